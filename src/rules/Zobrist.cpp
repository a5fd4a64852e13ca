#include "rules/Zobrist.h"

#include "rules/Position.h"

namespace rules {
namespace {

// SplitMix64: a fixed sequence, so keys are the same in every run and build.
class KeyStream {
 public:
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_ = 0x6C62272E07BB0142ULL;
};

}  // namespace

const Zobrist Zobrist::instance_;

Zobrist::Zobrist() {
  KeyStream keys;
  for (auto& colour : piece_) {
    for (auto& kind : colour) {
      for (auto& key : kind) {
        key = keys.Next();
      }
    }
  }
  for (int s = 0; s < 64; ++s) {
    axisX_[s] = keys.Next();
    axisY_[s] = keys.Next();
    unmovedRook_[s] = keys.Next();
    for (auto& key : pawnStart_[s]) {
      key = keys.Next();
    }
  }
  kingMoved_ = {keys.Next(), keys.Next()};
  blackToMove_ = keys.Next();
}

std::uint64_t Zobrist::Recompute(const Position& p) {
  const Zobrist& z = Get();
  std::uint64_t key = 0;
  for (int s = 0; s < 64; ++s) {
    const auto piece = p.At(s);
    if (!piece) {
      continue;
    }
    key ^= z.Piece(piece->colour, piece->kind, s);
    if (piece->kind == CharacterType::Pawn) {
      switch (p.PawnStateAt(s)) {
        case PawnState::AxisX:
          key ^= z.AxisX(s);
          break;
        case PawnState::AxisY:
          key ^= z.AxisY(s);
          break;
        default:
          break;
      }
      if (p.PawnStart(s) != kNoSquare) {
        key ^= z.PawnStart(s, p.PawnStart(s));
      }
    } else if (piece->kind == CharacterType::Rook && !p.RookMoved(s)) {
      key ^= z.UnmovedRook(s);
    }
  }
  for (PieceType colour : {PieceType::White, PieceType::Black}) {
    if (p.KingMoved(colour)) {
      key ^= z.KingMoved(colour);
    }
  }
  if (p.SideToMove() == PieceType::Black) {
    key ^= z.BlackToMove();
  }
  return key;
}

}  // namespace rules
