#include "BoardFixture.h"

namespace {

using RookTest = BoardFixture;
using BishopTest = BoardFixture;

TEST_F(RookTest, EmptyBoardFromTheCorner) {
  auto* rook = Place<Rook>(W, 0, 0);
  const MoveGrid g = rook->PossibleMove(false);
  EXPECT_EQ(g.Count(), 14);
  for (int i = 1; i < 8; ++i) {
    EXPECT_TRUE(g(i, 0) && g(0, i)) << i;
  }
}

TEST_F(RookTest, RaysStopAtTheFirstPieceAndTheGuardedFormAddsOwnPieces) {
  auto* rook = Place<Rook>(W, 3, 3);
  Place<Pawn>(W, 3, 5);
  Place<Pawn>(B, 6, 3);
  Place<Pawn>(B, 7, 3);  // behind the capture, never reached
  const Squares ordinary = {{3, 4}, {4, 3}, {5, 3}, {6, 3}, {2, 3},
                            {1, 3}, {0, 3}, {3, 2}, {3, 1}, {3, 0}};
  EXPECT_EQ(Marked(rook->PossibleMove(false)), ordinary);

  Squares guarded = ordinary;
  guarded.emplace(3, 5);
  const MoveGrid first = rook->PossibleMove(true);
  EXPECT_EQ(Marked(first), guarded);
  EXPECT_TRUE(rook->firstUpPieceEncountered && rook->firstRightPieceEncountered);
  EXPECT_FALSE(rook->firstLeftPieceEncountered || rook->firstDownPieceEncountered);
  EXPECT_EQ(rook->PossibleMove(true), first) << "the flags are cleared by each call";

  rook->PossibleMove(false);
  EXPECT_FALSE(rook->firstUpPieceEncountered || rook->firstRightPieceEncountered)
      << "the ordinary walk never sets a flag";
}

TEST_F(BishopTest, RaysStopAtTheFirstPieceAndTheGuardedFormAddsOwnPieces) {
  auto* bishop = Place<Bishop>(W, 2, 0);
  Place<Pawn>(W, 3, 1);
  EXPECT_EQ(Marked(bishop->PossibleMove(false)), (Squares{{1, 1}, {0, 2}}));
  const MoveGrid first = bishop->PossibleMove(true);
  EXPECT_EQ(Marked(first), (Squares{{1, 1}, {0, 2}, {3, 1}}));
  EXPECT_TRUE(bishop->firstUpRightPieceEncountered);
  EXPECT_EQ(bishop->PossibleMove(true), first);

  Reset();
  bishop = Place<Bishop>(B, 4, 4);
  Place<Pawn>(W, 6, 6);
  Place<Pawn>(B, 2, 2);
  Place<Pawn>(W, 1, 7);
  EXPECT_EQ(Marked(bishop->PossibleMove(false)),
            (Squares{{5, 5}, {6, 6}, {3, 5}, {2, 6}, {1, 7}, {3, 3}, {5, 3}, {6, 2}, {7, 1}}));
}

TEST_F(RookTest, StartingPositionRooksAndBishopsAreShutIn) {
  PlaceStartingPosition();
  for (auto [x, y] : {std::pair{0, 3}, {3, 0}, {0, 2}, {2, 0}, {4, 7}, {7, 4}, {5, 7}, {7, 5}}) {
    EXPECT_FALSE(At(x, y)->PossibleMove(false).Any()) << x << ", " << y;
  }
}

}  // namespace
