#include <optional>

#include "BoardFixture.h"

namespace {

using PawnTest = BoardFixture;

struct Directions {
  bool up = true;
  bool left = true;
  bool right = true;
  bool down = true;
};

struct PawnCase {
  const char* name;
  Spot pawn;
  std::vector<Spot> others;
  std::optional<std::pair<int, int>> startedOn;  // unset: the pawn is on its start square
  Directions open;
  bool checkingFreeKill;
  Squares expected;
};

TEST_F(PawnTest, PossibleMove) {
  const Directions upOnly{.up = true, .left = true, .right = false, .down = true};
  const Directions rightOnly{.up = false, .left = true, .right = true, .down = true};
  const Directions leftOnly{.up = true, .left = true, .right = true, .down = false};
  const std::vector<PawnCase> cases = {
      {"white on its start square, nothing around",
       {'P', W, 3, 3},
       {},
       {},
       {},
       false,
       {{3, 4}, {3, 5}, {4, 3}, {5, 3}}},
      {"a piece in front stops both steps up",
       {'P', W, 3, 3},
       {{'N', B, 3, 4}},
       {},
       {},
       false,
       {{4, 3}, {5, 3}}},
      {"a piece two squares up stops the double step only",
       {'P', W, 3, 3},
       {{'N', W, 3, 5}},
       {},
       {},
       false,
       {{3, 4}, {4, 3}, {5, 3}}},
      {"white captures on its three forward diagonals, not behind",
       {'P', W, 3, 3},
       {{'P', B, 2, 4}, {'P', B, 4, 4}, {'P', B, 4, 2}, {'P', B, 2, 2}},
       {},
       {},
       false,
       {{3, 4}, {3, 5}, {4, 3}, {5, 3}, {2, 4}, {4, 4}, {4, 2}}},
      {"an own piece on a diagonal is no capture",
       {'P', W, 3, 3},
       {{'P', W, 2, 4}},
       {},
       {},
       false,
       {{3, 4}, {3, 5}, {4, 3}, {5, 3}}},
      {"guarded form: all three diagonals whatever stands there",
       {'P', W, 3, 3},
       {{'P', W, 2, 4}},
       {},
       {},
       true,
       {{3, 4}, {3, 5}, {4, 3}, {5, 3}, {2, 4}, {4, 4}, {4, 2}}},
      {"guarded form near the edge stays on the board",
       {'P', W, 0, 4},
       {},
       {},
       {},
       true,
       {{0, 5}, {0, 6}, {1, 4}, {2, 4}, {1, 5}, {1, 3}}},
      {"double step to the edge", {'P', W, 6, 0}, {}, {}, {}, false, {{6, 1}, {6, 2}, {7, 0}}},
      {"black on its start square, nothing around",
       {'P', B, 4, 4},
       {},
       {},
       {},
       false,
       {{4, 3}, {4, 2}, {3, 4}, {2, 4}}},
      {"black captures white on its forward diagonals, not its own colour",
       {'P', B, 4, 4},
       {{'P', W, 3, 5}, {'P', W, 3, 3}, {'P', B, 5, 3}, {'P', W, 5, 5}},
       {},
       {},
       false,
       {{4, 3}, {4, 2}, {3, 4}, {2, 4}, {3, 5}, {3, 3}}},
      {"black ignores the guarded form",
       {'P', B, 4, 4},
       {{'P', B, 3, 3}},
       {},
       {},
       true,
       {{4, 3}, {4, 2}, {3, 4}, {2, 4}}},
      {"white committed up: one step, the two diagonals ahead",
       {'P', W, 3, 5},
       {{'P', B, 2, 6}, {'P', B, 4, 6}, {'P', B, 4, 4}},
       std::pair{3, 3},
       upOnly,
       false,
       {{3, 6}, {2, 6}, {4, 6}}},
      {"white committed right",
       {'P', W, 5, 3},
       {{'P', B, 6, 4}, {'P', B, 6, 2}, {'P', B, 4, 4}},
       std::pair{3, 3},
       rightOnly,
       false,
       {{6, 3}, {6, 4}, {6, 2}}},
      {"white uncommitted after a capture: both steps, three diagonals, no double step",
       {'P', W, 4, 4},
       {{'P', B, 3, 5}, {'P', B, 5, 5}, {'P', B, 5, 3}, {'P', B, 3, 3}},
       std::pair{3, 3},
       {},
       false,
       {{4, 5}, {5, 4}, {3, 5}, {5, 5}, {5, 3}}},
      {"white off its start square ignores the guarded form",
       {'P', W, 4, 4},
       {{'P', W, 5, 5}},
       std::pair{3, 3},
       {},
       true,
       {{4, 5}, {5, 4}}},
      {"a blocked step off the start square",
       {'P', W, 3, 5},
       {{'P', W, 3, 6}},
       std::pair{3, 3},
       upOnly,
       false,
       {}},
      {"black committed left",
       {'P', B, 3, 4},
       {{'P', W, 2, 3}, {'P', W, 2, 5}, {'P', W, 4, 3}},
       std::pair{4, 4},
       leftOnly,
       false,
       {{2, 4}, {2, 3}, {2, 5}}},
      {"black committed down at the bottom edge's neighbour",
       {'P', B, 0, 1},
       {{'P', W, 1, 0}},
       std::pair{0, 4},
       Directions{.up = true, .left = false, .right = true, .down = true},
       false,
       {{0, 0}, {1, 0}}},
  };
  for (const PawnCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    auto* pawn = static_cast<Pawn*>(Place(c.pawn));
    PlaceAll(c.others);
    if (c.startedOn) {
      pawn->StartX = static_cast<float>(c.startedOn->first);
      pawn->StartY = static_cast<float>(c.startedOn->second);
    }
    pawn->up = c.open.up;
    pawn->left = c.open.left;
    pawn->right = c.open.right;
    pawn->down = c.open.down;
    EXPECT_EQ(Marked(pawn->PossibleMove(c.checkingFreeKill)), c.expected);
  }
}

TEST_F(PawnTest, StartingPositionSquares) {
  PlaceStartingPosition();
  EXPECT_EQ(Marked(At<Pawn>(3, 3)->PossibleMove(false)),
            (Squares{{3, 4}, {3, 5}, {4, 3}, {5, 3}, {4, 4}}));
  EXPECT_EQ(Marked(At<Pawn>(1, 3)->PossibleMove(false)), (Squares{{1, 4}, {1, 5}, {2, 3}}));
  EXPECT_EQ(Marked(At<Pawn>(4, 4)->PossibleMove(false)),
            (Squares{{4, 3}, {4, 2}, {3, 4}, {2, 4}, {3, 3}}));
}

TEST_F(PawnTest, StartRecordsTheSquareOnce) {
  auto* pawn = Place<Pawn>(W, 2, 1);
  EXPECT_EQ(pawn->StartX, 2.0f);
  EXPECT_EQ(pawn->StartY, 1.0f);
  EXPECT_TRUE(pawn->up && pawn->left && pawn->right && pawn->down);
  EXPECT_FALSE(pawn->DirectionConfirmed);

  // Once moved, it is off its start square: no more double step.
  board.m_Piece[2][1] = nullptr;
  board.m_Piece[2][2] = pawn;
  pawn->SetPosition(2, 2);
  EXPECT_EQ(Marked(pawn->PossibleMove(false)), (Squares{{2, 3}, {3, 2}}));
}

TEST_F(PawnTest, AttacksTheKingOnAnyDiagonalNeighbour) {
  for (PieceType colour : {W, B}) {
    for (int kx = 1; kx <= 5; ++kx) {
      for (int ky = 1; ky <= 5; ++ky) {
        if (kx == 3 && ky == 3) {
          continue;
        }
        SCOPED_TRACE(testing::Message() << "king on (" << kx << ", " << ky << ")");
        Reset();
        auto* pawn = Place<Pawn>(colour, 3, 3);
        Place<King>(W, kx, ky);
        const bool diagonal = (kx == 2 || kx == 4) && (ky == 2 || ky == 4);
        EXPECT_EQ(pawn->M_CanKillKing(), diagonal);
        const MaybeGrid line = pawn->PossibleMoveTowardsKing();
        ASSERT_EQ(line.has_value(), diagonal);
        if (diagonal) {
          EXPECT_EQ(Marked(*line), (Squares{{kx, ky}}));
        }
      }
    }
  }
}

TEST_F(PawnTest, CheckCannotBeBlockedAndAMissingKingIsNoTarget) {
  auto* pawn = Place<Pawn>(B, 4, 4);
  Place<King>(W, 3, 3);
  ASSERT_TRUE(pawn->M_CanKillKing());
  const MaybeGrid attack = pawn->M_PotentialAttackMoves(Grid({{3, 3}, {4, 4}}));
  ASSERT_TRUE(attack.has_value());
  EXPECT_FALSE(attack->Any());
  turn = B;
  EXPECT_FALSE(pawn->M_CanKillKing());
  EXPECT_FALSE(pawn->PossibleMoveTowardsKing().has_value());
}

TEST_F(PawnTest, SquareTests) {
  auto* pawn = Place<Pawn>(W, 3, 3);
  Place<Knight>(B, 4, 4);
  Place<Knight>(W, 2, 2);
  EXPECT_TRUE(pawn->CheckIndex(0, 7));
  EXPECT_FALSE(pawn->CheckIndex(8, 0));
  EXPECT_FALSE(pawn->CheckIndex(0, -1));
  EXPECT_TRUE(pawn->CheckNullPosition(5, 5));
  EXPECT_FALSE(pawn->CheckNullPosition(4, 4));
  EXPECT_TRUE(pawn->CheckPieceType(4, 4));
  EXPECT_FALSE(pawn->CheckPieceType(2, 2));
  EXPECT_FALSE(pawn->CheckPieceType(5, 5)) << "an empty square holds no black piece";
}

}  // namespace
