#include "rules/Position.h"

#include <cassert>

#include "rules/Castling.h"
#include "rules/InitialSetUp.h"
#include "rules/MoveGenerator.h"
#include "rules/MoveRecord.h"
#include "rules/Zobrist.h"

namespace rules {

Position Position::Initial() {
  Position p = Empty(PieceType::White);
  for (const SetUpPiece& s : kInitialSetUp) {
    const auto kind = piece_template::KindOf(s.templateIndex);
    assert(kind);
    p.Put(SquareAt(s.x, s.y), kind->colour, kind->kind);
  }
  return p;
}

Position Position::Empty(PieceType sideToMove) {
  Position p;
  p.SetSideToMove(sideToMove);
  return p;
}

void Position::SetSideToMove(PieceType side) {
  if (side != side_) {
    key_ ^= Zobrist::Get().BlackToMove();
    side_ = side;
  }
}

void Position::SetStart(int square, std::uint8_t start) {
  const Zobrist& z = Zobrist::Get();
  if (pawnStart_[square] != kNoSquare) {
    key_ ^= z.PawnStart(square, pawnStart_[square]);
  }
  pawnStart_[square] = start;
  if (start != kNoSquare) {
    key_ ^= z.PawnStart(square, start);
  }
}

void Position::SetBit(Bitboard& field, int square, bool on, std::uint64_t key) {
  const Bitboard b = Bit(square);
  if (((field & b) != 0) != on) {
    field ^= b;
    key_ ^= key;
  }
}

void Position::Put(int square, PieceType colour, CharacterType kind) {
  Lift(square);
  Place(square, colour, kind);
}

void Position::Remove(int square) {
  Lift(square);
}

void Position::SetPawnState(int square, PawnState state) {
  assert(kind_[Kind(CharacterType::Pawn)] & Bit(square));
  const Zobrist& z = Zobrist::Get();
  SetBit(pawnAxisX_, square, state == PawnState::AxisX, z.AxisX(square));
  SetBit(pawnAxisY_, square, state == PawnState::AxisY, z.AxisY(square));
  if (state == PawnState::OnStart) {
    SetStart(square, static_cast<std::uint8_t>(square));
  } else if (state == PawnState::Uncommitted && pawnStart_[square] == square) {
    SetStart(square, kNoSquare);
  }
  UpdateOnStart(square);
}

void Position::SetPawnStart(int square, int start) {
  assert(kind_[Kind(CharacterType::Pawn)] & Bit(square));
  SetStart(square, static_cast<std::uint8_t>(start));
  UpdateOnStart(square);
}

void Position::UpdateOnStart(int square) {
  const Bitboard b = Bit(square);
  const bool uncommitted = !((pawnAxisX_ | pawnAxisY_) & b);
  if (uncommitted && pawnStart_[square] == square) {
    pawnOnStart_ |= b;
  } else {
    pawnOnStart_ &= ~b;
  }
}

void Position::SetRookMoved(int square, bool moved) {
  assert(kind_[Kind(CharacterType::Rook)] & Bit(square));
  SetBit(unmovedRooks_, square, !moved, Zobrist::Get().UnmovedRook(square));
}

void Position::SetKingMoved(PieceType colour, bool moved) {
  if (kingMoved_[Side(colour)] != moved) {
    kingMoved_[Side(colour)] = moved;
    key_ ^= Zobrist::Get().KingMoved(colour);
  }
}

std::optional<PlacedPiece> Position::At(int square) const {
  const Bitboard b = Bit(square);
  if (!(Occupied() & b)) {
    return std::nullopt;
  }
  const PieceType colour = (colour_[0] & b) ? PieceType::White : PieceType::Black;
  for (int k = 0; k < 6; ++k) {
    if (kind_[k] & b) {
      return PlacedPiece{colour, static_cast<CharacterType>(k)};
    }
  }
  assert(false && "every occupied square holds one kind");
  return std::nullopt;
}

PawnState Position::PawnStateAt(int square) const {
  const Bitboard b = Bit(square);
  if (pawnOnStart_ & b) {
    return PawnState::OnStart;
  }
  if (pawnAxisX_ & b) {
    return PawnState::AxisX;
  }
  return (pawnAxisY_ & b) ? PawnState::AxisY : PawnState::Uncommitted;
}

void Position::Lift(int square) {
  if (const auto piece = At(square)) {
    key_ ^= Zobrist::Get().Piece(piece->colour, piece->kind, square);
  }
  const Zobrist& z = Zobrist::Get();
  SetBit(pawnAxisX_, square, false, z.AxisX(square));
  SetBit(pawnAxisY_, square, false, z.AxisY(square));
  SetBit(unmovedRooks_, square, false, z.UnmovedRook(square));
  SetStart(square, kNoSquare);
  const Bitboard keep = ~Bit(square);
  for (Bitboard& b : colour_) {
    b &= keep;
  }
  for (Bitboard& b : kind_) {
    b &= keep;
  }
  pawnOnStart_ &= keep;
}

void Position::Place(int square, PieceType colour, CharacterType kind) {
  const Bitboard b = Bit(square);
  const Zobrist& z = Zobrist::Get();
  colour_[Side(colour)] |= b;
  kind_[Kind(kind)] |= b;
  key_ ^= z.Piece(colour, kind, square);
  if (kind == CharacterType::Pawn) {
    SetStart(square, static_cast<std::uint8_t>(square));  // where it was put
    pawnOnStart_ |= b;
  } else if (kind == CharacterType::Rook) {
    SetBit(unmovedRooks_, square, true, z.UnmovedRook(square));
  }
}

void Position::Shift(int from, int to) {
  const Zobrist& z = Zobrist::Get();
  if (const auto piece = At(from)) {
    key_ ^= z.Piece(piece->colour, piece->kind, from) ^ z.Piece(piece->colour, piece->kind, to);
  }
  if (pawnAxisX_ & Bit(from)) {
    key_ ^= z.AxisX(from) ^ z.AxisX(to);
  }
  if (pawnAxisY_ & Bit(from)) {
    key_ ^= z.AxisY(from) ^ z.AxisY(to);
  }
  if (unmovedRooks_ & Bit(from)) {
    key_ ^= z.UnmovedRook(from) ^ z.UnmovedRook(to);
  }
  const std::uint8_t start = pawnStart_[from];
  SetStart(from, kNoSquare);
  const Bitboard both = Bit(from) | Bit(to);
  const auto move = [&](Bitboard& b) {
    if (b & Bit(from)) {
      b ^= both;
    }
  };
  for (Bitboard& b : colour_) {
    move(b);
  }
  for (Bitboard& b : kind_) {
    move(b);
  }
  move(pawnOnStart_);
  move(pawnAxisX_);
  move(pawnAxisY_);
  move(unmovedRooks_);
  SetStart(to, start);
}

MoveEffect Position::Apply(Move move) {
  const int from = move.from;
  const int to = move.to;
  const Bitboard fromBit = Bit(from);
  const Bitboard toBit = Bit(to);
  assert(colour_[Side(side_)] & fromBit);
  MoveEffect effect;
  effect.captured = At(to);

  if (kind_[Kind(CharacterType::Pawn)] & fromBit) {
    const bool committed = (pawnAxisX_ | pawnAxisY_) & fromBit;
    const bool straight = XOf(from) == XOf(to) || YOf(from) == YOf(to);
    if (!committed && straight) {
      effect.committedAxis = XOf(from) != XOf(to) ? PawnAxis::X : PawnAxis::Y;
    }
    if (PromotionLine(side_) & toBit) {
      assert(move.Promotes() && move.PromotionKind() != CharacterType::King);
      effect.promotion = true;
      Lift(from);
      Lift(to);
      Place(to, side_, move.PromotionKind());
    } else {
      Lift(to);
      Shift(from, to);
      if (effect.committedAxis) {
        const Zobrist& z = Zobrist::Get();
        if (*effect.committedAxis == PawnAxis::X) {
          SetBit(pawnAxisX_, to, true, z.AxisX(to));
        } else {
          SetBit(pawnAxisY_, to, true, z.AxisY(to));
        }
      }
      UpdateOnStart(to);
    }
  } else {
    Lift(to);
    Shift(from, to);
    if (kind_[Kind(CharacterType::Rook)] & toBit) {
      // Its own move; castling leaves the flag as it was.
      SetBit(unmovedRooks_, to, false, Zobrist::Get().UnmovedRook(to));
    } else if (kind_[Kind(CharacterType::King)] & toBit) {
      // Whatever stands on the rook's square goes along; legal castling has
      // only ever an unmoved rook there.
      const CastlingRoute* route =
          KingMoved(side_) ? nullptr : FindCastlingRoute(XOf(from), YOf(from), XOf(to), YOf(to));
      const int rook = route ? SquareAt(route->rookX, route->rookY) : kNoSquare;
      if (route && (Occupied() & Bit(rook))) {
        const int rookTo = SquareAt(route->rookToX, route->rookToY);
        Lift(rookTo);
        Shift(rook, rookTo);
        effect.castlingRook = std::array<int, 2>{rook, rookTo};
      }
      SetKingMoved(side_, true);
    }
  }
  SetSideToMove(Opposite(side_));
  lastMoved_ = static_cast<std::uint8_t>(to);
  return effect;
}

bool Position::InCheck() const {
  return MoveGenerator::Checkers(*this) != 0;
}

Ending Position::Outcome() const {
  if (Count(Pieces(side_)) == 1) {
    return Ending::Draw;
  }
  return MoveGenerator::HasMoveAfterLastMove(*this) ? Ending::None : Ending::NoMove;
}

}  // namespace rules
