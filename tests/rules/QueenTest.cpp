#include "BoardFixture.h"

namespace {

using QueenTest = BoardFixture;

TEST_F(QueenTest, EightRaysOnAnEmptyBoard) {
  auto* q = Place<Queen>(W, 3, 3);
  const MoveGrid g = q->PossibleMove(false);
  EXPECT_EQ(g.Count(), 27);
  EXPECT_TRUE(g(0, 0) && g(7, 7) && g(0, 6) && g(6, 0) && g(3, 0) && g(7, 3));
  EXPECT_FALSE(g(3, 3));
  EXPECT_FALSE(g(4, 5)) << "no knight jumps";
}

TEST_F(QueenTest, NeverGuardsItsOwnColour) {
  auto* q = Place<Queen>(W, 3, 3);
  Place<Pawn>(W, 5, 5);
  Place<Pawn>(B, 3, 5);
  const MoveGrid ordinary = q->PossibleMove(false);
  EXPECT_TRUE(ordinary(4, 4));
  EXPECT_FALSE(ordinary(5, 5));
  EXPECT_TRUE(ordinary(3, 5)) << "captures are marked";
  EXPECT_FALSE(ordinary(3, 6)) << "nothing beyond a capture";
  EXPECT_EQ(q->PossibleMove(true), ordinary) << "the guarded form is ignored";
}

TEST_F(QueenTest, StartingPositionQueensAndPiecesAreShutIn) {
  PlaceStartingPosition();
  EXPECT_FALSE(At<Queen>(1, 1)->PossibleMove(false).Any());
  EXPECT_FALSE(At<Queen>(6, 6)->PossibleMove(false).Any());
  // Only pawns move at the start, for either side.
  for (ChessPiece* p : board.m_ActivePieces) {
    if (p->m_CharacterType != CharacterType::Pawn) {
      EXPECT_FALSE(p->PossibleMove(false).Any()) << p->currentX << ", " << p->currentY;
    }
  }
}

}  // namespace
