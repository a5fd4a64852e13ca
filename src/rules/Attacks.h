#pragma once

#include <array>

#include "rules/Bitboard.h"

namespace rules {

// Precomputed attack sets. Sliders look their squares up by occupancy through
// multiply-and-shift tables, so an attack costs a few instructions and no walk.
class Attacks {
 public:
  static const Attacks& Get() { return instance_; }

  Bitboard Knight(int square) const { return knight_[square]; }
  Bitboard King(int square) const { return king_[square]; }
  // The four diagonal neighbours: where a pawn stands that checks a king here.
  Bitboard DiagonalNeighbours(int square) const { return diagonal_[square]; }

  Bitboard Rook(int square, Bitboard occupied) const {
    const Magic& m = rook_[square];
    return table_[m.offset + Index(m, occupied)];
  }
  Bitboard Bishop(int square, Bitboard occupied) const {
    const Magic& m = bishop_[square];
    return table_[m.offset + Index(m, occupied)];
  }
  // On an empty board.
  Bitboard RookReach(int square) const { return rookReach_[square]; }
  Bitboard BishopReach(int square) const { return bishopReach_[square]; }

  // The squares strictly between two squares on one row, column or diagonal;
  // nothing when they share no line.
  Bitboard Between(int a, int b) const { return between_[a][b]; }
  // The squares past `through` on the line from `from` through it, to the edge.
  Bitboard Beyond(int from, int through) const { return beyond_[from][through]; }

 private:
  struct Magic {
    Bitboard mask = 0;
    Bitboard factor = 0;
    int shift = 0;
    int offset = 0;
  };
  static int Index(const Magic& m, Bitboard occupied) {
    return static_cast<int>(((occupied & m.mask) * m.factor) >> m.shift);
  }

  Attacks();
  void BuildSlider(std::array<Magic, 64>& magics, const std::array<Bitboard, 64>& factors,
                   const int (*directions)[2], int& offset);

  static const Attacks instance_;

  std::array<Bitboard, 64> knight_{};
  std::array<Bitboard, 64> king_{};
  std::array<Bitboard, 64> diagonal_{};
  std::array<Bitboard, 64> rookReach_{};
  std::array<Bitboard, 64> bishopReach_{};
  std::array<Magic, 64> rook_{};
  std::array<Magic, 64> bishop_{};
  std::array<std::array<Bitboard, 64>, 64> between_{};
  std::array<std::array<Bitboard, 64>, 64> beyond_{};
  static constexpr int kTableSize = 102400 + 5248;  // every rook and bishop subset
  std::array<Bitboard, kTableSize> table_{};
};

}  // namespace rules
