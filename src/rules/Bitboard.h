#pragma once

#include <bit>
#include <cstdint>

namespace rules {

// One bit per square; square (x, y) is bit x + 8 y, so a1 = (0, 0) is bit 0
// and h8 = (7, 7) bit 63.
using Bitboard = std::uint64_t;

inline constexpr int kNoSquare = 64;

constexpr int SquareAt(int x, int y) {
  return x + 8 * y;
}
constexpr int XOf(int square) {
  return square & 7;
}
constexpr int YOf(int square) {
  return square >> 3;
}
constexpr Bitboard Bit(int square) {
  return Bitboard{1} << square;
}

inline constexpr Bitboard kColumn0 = 0x0101010101010101ULL;  // x = 0
inline constexpr Bitboard kColumn7 = kColumn0 << 7;          // x = 7
inline constexpr Bitboard kRow0 = 0xFFULL;                   // y = 0
inline constexpr Bitboard kRow7 = kRow0 << 56;               // y = 7

constexpr int Count(Bitboard b) {
  return std::popcount(b);
}
constexpr int Lowest(Bitboard b) {
  return std::countr_zero(b);
}
// The lowest square of b, removed from it; b must not be empty.
constexpr int PopLowest(Bitboard& b) {
  const int square = Lowest(b);
  b &= b - 1;
  return square;
}

// Every square moved one step; squares that would leave the board drop off.
constexpr Bitboard StepUp(Bitboard b) {  // +y
  return b << 8;
}
constexpr Bitboard StepDown(Bitboard b) {  // -y
  return b >> 8;
}
constexpr Bitboard StepRight(Bitboard b) {  // +x
  return (b & ~kColumn7) << 1;
}
constexpr Bitboard StepLeft(Bitboard b) {  // -x
  return (b & ~kColumn0) >> 1;
}

}  // namespace rules
