#pragma once

#include <array>
#include <cstdint>

#include "rules/PieceTypes.h"

namespace rules {

class Position;

// Random keys of everything that decides a position's future: each piece on
// each square, each pawn's axis and start square, the unmoved rooks and kings,
// the side to move. A position's key is the exclusive or of the keys of what
// holds in it. The piece that moved last is left out: it decides only whether
// the position has ended, which the search asks before it looks the key up.
class Zobrist {
 public:
  static const Zobrist& Get() { return instance_; }

  std::uint64_t Piece(PieceType colour, CharacterType kind, int square) const {
    return piece_[static_cast<int>(colour)][static_cast<int>(kind)][square];
  }
  std::uint64_t AxisX(int square) const { return axisX_[square]; }
  std::uint64_t AxisY(int square) const { return axisY_[square]; }
  std::uint64_t UnmovedRook(int square) const { return unmovedRook_[square]; }
  // A pawn on `square` that started the match on `start`.
  std::uint64_t PawnStart(int square, int start) const { return pawnStart_[square][start]; }
  std::uint64_t KingMoved(PieceType colour) const { return kingMoved_[static_cast<int>(colour)]; }
  std::uint64_t BlackToMove() const { return blackToMove_; }

  // The key worked out from scratch, as the incremental one must always be.
  static std::uint64_t Recompute(const Position& position);

 private:
  Zobrist();
  static const Zobrist instance_;

  std::array<std::array<std::array<std::uint64_t, 64>, 6>, 2> piece_{};
  std::array<std::uint64_t, 64> axisX_{};
  std::array<std::uint64_t, 64> axisY_{};
  std::array<std::uint64_t, 64> unmovedRook_{};
  std::array<std::array<std::uint64_t, 64>, 64> pawnStart_{};
  std::array<std::uint64_t, 2> kingMoved_{};
  std::uint64_t blackToMove_ = 0;
};

}  // namespace rules
