#include <cstdlib>

#include "BoardFixture.h"

namespace {

using KnightTest = BoardFixture;

const std::vector<std::pair<int, int>> kJumpsFrom33 = {{2, 5}, {4, 5}, {5, 4}, {5, 2},
                                                       {1, 4}, {1, 2}, {2, 1}, {4, 1}};

TEST_F(KnightTest, JumpsStayOnTheBoard) {
  auto* n = Place<Knight>(W, 0, 0);
  EXPECT_EQ(Marked(n->PossibleMove(false)), (Squares{{1, 2}, {2, 1}}));
  EXPECT_EQ(Marked(n->PossibleMove(true)), (Squares{{1, 2}, {2, 1}}));
  Reset();
  n = Place<Knight>(B, 7, 6);
  EXPECT_EQ(Marked(n->PossibleMove(false)), (Squares{{6, 4}, {5, 7}, {5, 5}}));
}

TEST_F(KnightTest, GuardedFormMarksEveryJumpWhoeverStandsThere) {
  auto* n = Place<Knight>(W, 3, 3);
  for (auto [x, y] : kJumpsFrom33) {
    Place<Pawn>(W, x, y);
  }
  EXPECT_FALSE(n->PossibleMove(false).Any());
  const MoveGrid guarded = n->PossibleMove(true);
  EXPECT_EQ(guarded.Count(), 8);
  EXPECT_EQ(n->PossibleMove(true), guarded) << "the guarded form is repeatable";

  // Mixed colours: the ordinary form takes only the enemies.
  Reset();
  n = Place<Knight>(W, 3, 3);
  Place<Pawn>(B, 2, 5);
  Place<Pawn>(W, 4, 5);
  Place<Pawn>(B, 5, 2);
  EXPECT_EQ(Marked(n->PossibleMove(false)),
            (Squares{{2, 5}, {5, 4}, {5, 2}, {1, 4}, {1, 2}, {2, 1}, {4, 1}}));
}

TEST_F(KnightTest, KinghtMoveConsultsTheFlagOfItsLabel) {
  auto* n = Place<Knight>(W, 3, 3);
  Place<Pawn>(W, 2, 5);
  MoveGrid r;
  n->KinghtMove(2, 5, r, true, "NoSuchJump");
  EXPECT_FALSE(r(2, 5)) << "an unknown label holds an occupied square back";
  n->KinghtMove(2, 5, r, true, "UpLeft");
  EXPECT_TRUE(r(2, 5));

  r.Clear();
  n->firstUpLeftPieceEncountered = true;
  n->KinghtMove(2, 5, r, true, "UpLeft");
  EXPECT_FALSE(r(2, 5)) << "a set flag holds the square back";
  n->KinghtMove(2, 4, r, true, "NoSuchJump");
  EXPECT_TRUE(r(2, 4)) << "an empty square is marked whatever the label";
  n->KinghtMove(8, 4, r, true, "RightUp");
  n->KinghtMove(-1, 4, r, false, "LeftUp");
  EXPECT_EQ(r.Count(), 1);

  // PossibleMove starts from clear flags.
  EXPECT_TRUE(n->PossibleMove(true)(2, 5));
  EXPECT_FALSE(n->firstUpLeftPieceEncountered);
}

TEST_F(KnightTest, AttacksTheKingExactlyAJumpAway) {
  for (int kx = 0; kx < 8; ++kx) {
    for (int ky = 0; ky < 8; ++ky) {
      if (kx == 4 && ky == 4) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "king on (" << kx << ", " << ky << ")");
      Reset();
      auto* n = Place<Knight>(W, 4, 4);
      Place<King>(W, kx, ky);  // the colour is not examined
      const int ax = std::abs(kx - 4);
      const int ay = std::abs(ky - 4);
      const bool jump = (ax == 2 && ay == 1) || (ax == 1 && ay == 2);
      EXPECT_EQ(n->M_CanKillKing(), jump);
      const MaybeGrid line = n->PossibleMoveTowardsKing();
      ASSERT_EQ(line.has_value(), jump) << "out of reach is none, not an empty grid";
      if (jump) {
        EXPECT_EQ(Marked(*line), (Squares{{kx, ky}}));
      }
    }
  }
}

TEST_F(KnightTest, CheckCannotBeBlockedAndFollowsTheSideToMove) {
  auto* n = Place<Knight>(B, 4, 5);
  Place<King>(W, 3, 3);
  Place<Pawn>(W, 3, 4);  // between, irrelevant to a jump
  EXPECT_TRUE(n->M_CanKillKing());
  const MaybeGrid attack = n->M_PotentialAttackMoves(Grid({{3, 4}, {4, 5}}));
  ASSERT_TRUE(attack.has_value()) << "an empty grid, never none";
  EXPECT_FALSE(attack->Any());

  turn = B;  // no black king on the board
  EXPECT_FALSE(n->M_CanKillKing());
  EXPECT_FALSE(n->PossibleMoveTowardsKing().has_value());
}

}  // namespace
