// The attack tables against a plain walk of the board.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "rules/Attacks.h"

namespace {

using rules::Bitboard;

Bitboard Walk(int square, const int (*directions)[2], Bitboard occupied) {
  Bitboard reach = 0;
  for (int d = 0; d < 4; ++d) {
    int x = rules::XOf(square) + directions[d][0];
    int y = rules::YOf(square) + directions[d][1];
    for (; x >= 0 && x < 8 && y >= 0 && y < 8; x += directions[d][0], y += directions[d][1]) {
      reach |= rules::Bit(rules::SquareAt(x, y));
      if (occupied & rules::Bit(rules::SquareAt(x, y))) {
        break;
      }
    }
  }
  return reach;
}

constexpr int kStraight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

TEST(AttacksTest, SlidersReachWhatAWalkReachesOnEveryOccupancy) {
  const rules::Attacks& at = rules::Attacks::Get();
  std::mt19937_64 random(5);
  for (int s = 0; s < 64; ++s) {
    for (int i = 0; i < 400; ++i) {
      // Sparse and dense boards alike.
      const Bitboard occupied = i % 2 ? random() & random() : random() | random();
      ASSERT_EQ(at.Rook(s, occupied), Walk(s, kStraight, occupied)) << s << " " << occupied;
      ASSERT_EQ(at.Bishop(s, occupied), Walk(s, kDiagonal, occupied)) << s << " " << occupied;
    }
    EXPECT_EQ(at.RookReach(s), Walk(s, kStraight, 0));
    EXPECT_EQ(at.BishopReach(s), Walk(s, kDiagonal, 0));
  }
}

TEST(AttacksTest, LeapersAndLines) {
  const rules::Attacks& at = rules::Attacks::Get();
  const int a1 = rules::SquareAt(0, 0);
  const int d4 = rules::SquareAt(3, 3);
  EXPECT_EQ(rules::Count(at.Knight(a1)), 2);
  EXPECT_EQ(rules::Count(at.Knight(d4)), 8);
  EXPECT_EQ(rules::Count(at.King(a1)), 3);
  EXPECT_EQ(rules::Count(at.King(d4)), 8);
  EXPECT_EQ(rules::Count(at.DiagonalNeighbours(d4)), 4);
  EXPECT_EQ(at.Between(a1, rules::SquareAt(0, 3)),
            rules::Bit(rules::SquareAt(0, 1)) | rules::Bit(rules::SquareAt(0, 2)));
  EXPECT_EQ(at.Between(a1, rules::SquareAt(1, 2)), 0u) << "no line";
  EXPECT_EQ(at.Between(a1, rules::SquareAt(1, 1)), 0u) << "neighbours";
  EXPECT_EQ(at.Beyond(a1, rules::SquareAt(5, 5)),
            rules::Bit(rules::SquareAt(6, 6)) | rules::Bit(rules::SquareAt(7, 7)));
  EXPECT_EQ(at.Beyond(a1, rules::SquareAt(7, 0)), 0u) << "at the edge";
}

}  // namespace
