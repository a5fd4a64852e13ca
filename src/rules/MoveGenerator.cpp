#include "rules/MoveGenerator.h"

#include <array>

#include "rules/Attacks.h"
#include "rules/Castling.h"

namespace rules {
namespace {

constexpr std::array<CharacterType, 4> kPromotionKinds = {
    CharacterType::Bishop, CharacterType::Knight, CharacterType::Queen, CharacterType::Rook};

// The board as the side to move sees it.
struct View {
  explicit View(const Position& position)
      : p(position),
        at(Attacks::Get()),
        us(position.SideToMove()),
        them(Opposite(us)),
        own(position.Pieces(us)),
        enemy(position.Pieces(them)),
        occupied(own | enemy),
        king(position.KingSquare(us)),
        enemyStraight(
            enemy & (position.Pieces(CharacterType::Rook) | position.Pieces(CharacterType::Queen))),
        enemyDiagonal(enemy & (position.Pieces(CharacterType::Bishop) |
                               position.Pieces(CharacterType::Queen))),
        enemyKnights(position.Pieces(them, CharacterType::Knight)),
        enemyPawns(position.Pieces(them, CharacterType::Pawn)) {}

  const Position& p;
  const Attacks& at;
  PieceType us;
  PieceType them;
  Bitboard own;
  Bitboard enemy;
  Bitboard occupied;
  int king;
  Bitboard enemyStraight;  // rooks and queens
  Bitboard enemyDiagonal;  // bishops and queens
  Bitboard enemyKnights;
  Bitboard enemyPawns;
};

// The enemy pieces other than its king that attack our king: sliders on an open
// line over `occupied`, knights a jump away, pawns on any diagonal next to it.
Bitboard AttackersOfKing(const View& v, Bitboard occupied) {
  const Attacks& at = v.at;
  return (at.Knight(v.king) & v.enemyKnights) | (at.DiagonalNeighbours(v.king) & v.enemyPawns) |
         (at.Rook(v.king, occupied) & v.enemyStraight) |
         (at.Bishop(v.king, occupied) & v.enemyDiagonal);
}

// Every square on which an enemy knight, pawn or king would capture our king.
// A pawn captures only on the diagonals its axis leaves it.
Bitboard EnemyLeaperReach(const View& v) {
  Bitboard reach = 0;
  for (Bitboard knights = v.enemyKnights; knights;) {
    reach |= v.at.Knight(PopLowest(knights));
  }
  if (const int king = v.p.KingSquare(v.them); king != kNoSquare) {
    reach |= v.at.King(king);
  }
  const Bitboard pawns = v.enemyPawns;
  const Bitboard axisX = v.p.PawnsOnAxisX(v.them);
  const Bitboard axisY = v.p.PawnsOnAxisY(v.them);
  if (v.them == PieceType::White) {
    reach |= StepUp(StepRight(pawns)) | StepUp(StepLeft(axisY)) | StepDown(StepRight(axisX));
  } else {
    reach |= StepDown(StepLeft(pawns)) | StepDown(StepRight(axisY)) | StepUp(StepLeft(axisX));
  }
  return reach;
}

bool SafeForKing(const View& v, int square, Bitboard occupied, Bitboard leapers) {
  return !(leapers & Bit(square)) && !(v.at.Rook(square, occupied) & v.enemyStraight) &&
         !(v.at.Bishop(square, occupied) & v.enemyDiagonal);
}

// The king's squares: its steps and castlings, each tried with the king lifted
// from its own square, and for a castling with the rook on its new square too.
Bitboard KingTargets(const View& v) {
  if (v.king == kNoSquare) {
    return 0;
  }
  const Bitboard steps = v.at.King(v.king) & ~v.own;
  const CastlingRoute* routes[2] = {nullptr, nullptr};
  int castlings = 0;
  if (!v.p.KingMoved(v.us)) {
    for (const CastlingRoute& r : kCastlingRoutes) {
      const int rook = SquareAt(r.rookX, r.rookY);
      if (SquareAt(r.cornerX, r.cornerY) == v.king && (v.p.UnmovedRooks() & Bit(rook)) &&
          !(v.occupied & v.at.Between(v.king, rook))) {
        routes[castlings++] = &r;
      }
    }
  }
  if (!steps && castlings == 0) {
    return 0;
  }
  const Bitboard leapers = EnemyLeaperReach(v);
  const Bitboard lifted = v.occupied & ~Bit(v.king);
  Bitboard legal = 0;
  for (Bitboard b = steps; b;) {
    const int to = PopLowest(b);
    if (SafeForKing(v, to, lifted, leapers)) {
      legal |= Bit(to);
    }
  }
  for (int i = 0; i < castlings; ++i) {
    const CastlingRoute& r = *routes[i];
    const Bitboard trial =
        (lifted & ~Bit(SquareAt(r.rookX, r.rookY))) | Bit(SquareAt(r.rookToX, r.rookToY));
    const int to = SquareAt(r.kingX, r.kingY);
    if (SafeForKing(v, to, trial, leapers)) {
      legal |= Bit(to);
    }
  }
  return legal;
}

// The squares a knight, bishop, rook or queen on `square` reaches by itself.
Bitboard PieceReach(const View& v, CharacterType kind, int square) {
  switch (kind) {
    case CharacterType::Knight:
      return v.at.Knight(square) & ~v.own;
    case CharacterType::Bishop:
      return v.at.Bishop(square, v.occupied) & ~v.own;
    case CharacterType::Rook:
      return v.at.Rook(square, v.occupied) & ~v.own;
    case CharacterType::Queen:
      return (v.at.Rook(square, v.occupied) | v.at.Bishop(square, v.occupied)) & ~v.own;
    default:
      return 0;
  }
}

// What a set of our pawns reaches, one bitboard per way of moving, with the
// offset from a pawn's square to its target.
struct PawnStep {
  Bitboard targets;
  int offset;
};
std::array<PawnStep, 7> PawnSteps(const View& v, Bitboard pawns) {
  const Bitboard empty = ~v.occupied;
  const Bitboard onStart = pawns & v.p.PawnsOnStart(v.us);
  const Bitboard axisX = pawns & v.p.PawnsOnAxisX(v.us);
  const Bitboard axisY = pawns & v.p.PawnsOnAxisY(v.us);
  if (v.us == PieceType::White) {
    return {{{StepUp(axisY) & empty, 8},
             {StepUp(StepUp(onStart) & empty) & empty, 16},
             {StepRight(axisX) & empty, 1},
             {StepRight(StepRight(onStart) & empty) & empty, 2},
             {StepUp(StepRight(pawns)) & v.enemy, 9},
             {StepUp(StepLeft(axisY)) & v.enemy, 7},
             {StepDown(StepRight(axisX)) & v.enemy, -7}}};
  }
  return {{{StepDown(axisY) & empty, -8},
           {StepDown(StepDown(onStart) & empty) & empty, -16},
           {StepLeft(axisX) & empty, -1},
           {StepLeft(StepLeft(onStart) & empty) & empty, -2},
           {StepDown(StepLeft(pawns)) & v.enemy, -9},
           {StepDown(StepRight(axisY)) & v.enemy, -7},
           {StepUp(StepLeft(axisX)) & v.enemy, 7}}};
}

Bitboard PawnReach(const View& v, int square) {
  Bitboard reach = 0;
  for (const PawnStep& s : PawnSteps(v, Bit(square))) {
    reach |= s.targets;
  }
  return reach;
}

class ListSink {
 public:
  ListSink(MoveList& out, PieceType side) : out_(out), promotion_(Position::PromotionLine(side)) {}
  void Piece(int from, Bitboard targets) {
    while (targets) {
      out_.Add(Move::Plain(from, PopLowest(targets)));
    }
  }
  void Pawns(Bitboard targets, int offset) {
    while (targets) {
      const int to = PopLowest(targets);
      if (promotion_ & Bit(to)) {
        for (CharacterType kind : kPromotionKinds) {
          out_.Add(Move::Promoting(to - offset, to, kind));
        }
      } else {
        out_.Add(Move::Plain(to - offset, to));
      }
    }
  }

 private:
  MoveList& out_;
  Bitboard promotion_;
};

class CountSink {
 public:
  explicit CountSink(PieceType side) : promotion_(Position::PromotionLine(side)) {}
  void Piece(int, Bitboard targets) { count += Count(targets); }
  void Pawns(Bitboard targets, int) {
    count += Count(targets) + (kPromotionKinds.size() - 1) * Count(targets & promotion_);
  }
  std::uint64_t count = 0;

 private:
  Bitboard promotion_;
};

template <class Sink>
void Generate(const Position& p, Sink& sink) {
  const View v(p);
  if (const Bitboard king = KingTargets(v)) {
    sink.Piece(v.king, king);
  }
  Bitboard mask = ~Bitboard{0};
  Bitboard checkers = 0;
  Bitboard pinned = 0;
  std::array<Bitboard, 64> pinLine;  // set only for the pinned squares
  if (v.king != kNoSquare) {
    checkers = AttackersOfKing(v, v.occupied);
    if (Count(checkers) >= 2) {
      return;  // only the king can answer two attackers
    }
    if (checkers) {
      mask = v.at.Between(v.king, Lowest(checkers)) | checkers;
    }
    // A piece of ours alone between our king and an enemy slider on its line:
    // lifted, it would let that slider attack.
    Bitboard snipers =
        (v.at.RookReach(v.king) & v.enemyStraight) | (v.at.BishopReach(v.king) & v.enemyDiagonal);
    while (snipers) {
      const int sniper = PopLowest(snipers);
      const Bitboard between = v.at.Between(v.king, sniper);
      const Bitboard blockers = between & v.occupied;
      if (Count(blockers) == 1 && (blockers & v.own)) {
        pinned |= blockers;
        pinLine[Lowest(blockers)] = between | Bit(sniper);
      }
    }
  }
  // Against a checker a pinned piece faces two attackers: it cannot move.
  const Bitboard movable = checkers ? v.own & ~pinned : v.own;
  for (CharacterType kind :
       {CharacterType::Knight, CharacterType::Bishop, CharacterType::Rook, CharacterType::Queen}) {
    for (Bitboard pieces = movable & p.Pieces(kind); pieces;) {
      const int from = PopLowest(pieces);
      const Bitboard line = (pinned & Bit(from)) ? pinLine[from] : mask;
      sink.Piece(from, PieceReach(v, kind, from) & line);
    }
  }
  const Bitboard pawns = movable & p.Pieces(CharacterType::Pawn);
  for (const PawnStep& s : PawnSteps(v, pawns & ~pinned)) {
    sink.Pawns(s.targets & mask, s.offset);
  }
  for (Bitboard held = pawns & pinned; held;) {
    const int from = PopLowest(held);
    for (const PawnStep& s : PawnSteps(v, Bit(from))) {
      sink.Pawns(s.targets & pinLine[from], s.offset);
    }
  }
}

}  // namespace

void MoveGenerator::LegalMoves(const Position& position, MoveList& out) {
  out.Clear();
  ListSink sink(out, position.SideToMove());
  Generate(position, sink);
}

std::uint64_t MoveGenerator::CountLegalMoves(const Position& position) {
  CountSink sink(position.SideToMove());
  Generate(position, sink);
  return sink.count;
}

std::optional<MoveEffect> MoveGenerator::PlayIfLegal(Position& position, Move move) {
  if (move.from >= 64 || move.to >= 64 || position.Outcome() != Ending::None) {
    return std::nullopt;
  }
  if (move.Promotes() && (move.promotion > static_cast<std::uint8_t>(CharacterType::Pawn) ||
                          move.PromotionKind() == CharacterType::King)) {
    return std::nullopt;
  }
  // The generator lists each promotion once per usual piece; any piece the
  // match accepts stands for the same squares.
  const Move listed =
      move.Promotes() ? Move::Promoting(move.from, move.to, CharacterType::Queen) : move;
  MoveList moves;
  LegalMoves(position, moves);
  for (const Move& m : moves) {
    if (m == listed) {
      return position.Apply(move);
    }
  }
  return std::nullopt;
}

Bitboard MoveGenerator::Checkers(const Position& position) {
  const View v(position);
  return v.king == kNoSquare ? 0 : AttackersOfKing(v, v.occupied);
}

bool MoveGenerator::HasMoveAfterLastMove(const Position& position) {
  return LastMoverMatters(position) ? HasMoveLookingThroughLastMover(position)
                                    : CountLegalMoves(position) > 0;
}

bool MoveGenerator::LastMoverMatters(const Position& position) {
  const int king = position.KingSquare(position.SideToMove());
  const int through = position.LastMoved();
  if (king == kNoSquare || through == kNoSquare) {
    return false;
  }
  const Attacks& at = Attacks::Get();
  const Bitboard enemy = position.Pieces(Opposite(position.SideToMove()));
  const Bitboard queens = position.Pieces(CharacterType::Queen);
  if (at.RookReach(king) & Bit(through)) {
    return at.Beyond(king, through) & enemy & (position.Pieces(CharacterType::Rook) | queens);
  }
  if (at.BishopReach(king) & Bit(through)) {
    return at.Beyond(king, through) & enemy & (position.Pieces(CharacterType::Bishop) | queens);
  }
  return false;
}

bool MoveGenerator::HasMoveLookingThroughLastMover(const Position& position) {
  const View v(position);
  const int through = position.LastMoved();
  // Piece by piece, as the match's search goes: lifted, a piece is restricted
  // by the attackers its king really has; it cannot move at all when, looking
  // through the last mover, there are two.
  if (KingTargets(v)) {
    return true;
  }
  for (Bitboard pieces = v.own & ~position.Pieces(CharacterType::King); pieces;) {
    const int from = PopLowest(pieces);
    const auto placed = position.At(from);
    const Bitboard reach = placed->kind == CharacterType::Pawn ? PawnReach(v, from)
                                                               : PieceReach(v, placed->kind, from);
    if (!reach) {
      continue;
    }
    const Bitboard lifted = v.occupied & ~Bit(from);
    const Bitboard real = AttackersOfKing(v, lifted);
    if (!real) {
      return true;
    }
    if (Count(AttackersOfKing(v, lifted & ~Bit(through))) >= 2) {
      continue;
    }
    if (reach & (v.at.Between(v.king, Lowest(real)) | real)) {
      return true;
    }
  }
  return false;
}

}  // namespace rules
