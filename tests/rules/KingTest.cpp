#include "BoardFixture.h"

namespace {

using KingTest = BoardFixture;

struct KingCase {
  const char* name;
  std::vector<Spot> spots;  // the first is the king under test
  bool kingMoved;
  bool rooksMoved;
  Squares expected;
};

TEST_F(KingTest, StepAndCastlingSquares) {
  const std::vector<KingCase> cases = {
      {"unmoved rook up the column, knight on the row",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'N', W, 1, 0}},
       false,
       false,
       {{0, 1}, {0, 2}, {1, 1}}},
      {"a queen is no castling partner",
       {{'K', W, 0, 0}, {'Q', W, 0, 3}, {'N', W, 1, 0}},
       false,
       false,
       {{0, 1}, {1, 1}}},
      {"the rook has moved",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'N', W, 1, 0}},
       false,
       true,
       {{0, 1}, {1, 1}}},
      {"the king has moved",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'N', W, 1, 0}},
       true,
       false,
       {{0, 1}, {1, 1}}},
      {"a rook of the other colour still serves",
       {{'K', W, 0, 0}, {'R', B, 0, 3}, {'N', W, 1, 0}},
       false,
       false,
       {{0, 1}, {0, 2}, {1, 1}}},
      {"along the row, the column held by its own knight",
       {{'K', W, 0, 0}, {'R', W, 3, 0}, {'N', W, 0, 1}},
       false,
       false,
       {{1, 0}, {2, 0}, {1, 1}}},
      {"a piece between blocks castling; an enemy beside the king is a capture",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'N', B, 0, 1}, {'R', W, 3, 0}, {'B', W, 2, 0}},
       false,
       false,
       {{0, 1}, {1, 0}, {1, 1}}},
      {"black corner, both sides",
       {{'K', B, 7, 7}, {'R', B, 7, 4}, {'R', B, 4, 7}},
       false,
       false,
       {{6, 6}, {6, 7}, {7, 6}, {7, 5}, {5, 7}}},
      {"colours are not examined: a white king in black's corner",
       {{'K', W, 7, 7}, {'R', B, 7, 4}, {'R', B, 4, 7}},
       false,
       false,
       {{6, 6}, {6, 7}, {7, 6}, {7, 5}, {5, 7}}},
      {"no castling from the other corners",
       {{'K', W, 7, 0}, {'R', W, 7, 3}, {'R', W, 4, 0}},
       false,
       false,
       {{6, 0}, {6, 1}, {7, 1}}},
      {"on the top edge five neighbours",
       {{'K', W, 3, 7}},
       false,
       false,
       {{2, 7}, {4, 7}, {2, 6}, {3, 6}, {4, 6}}},
      {"own pieces are never marked, enemies are",
       {{'K', W, 3, 3}, {'P', W, 3, 4}, {'P', B, 4, 4}, {'N', W, 2, 2}},
       false,
       false,
       {{2, 3}, {2, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}}},
  };
  for (const KingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    PlaceAll(c.spots);
    auto* king = At<King>(c.spots[0].x, c.spots[0].y);
    king->isMove = c.kingMoved;
    for (ChessPiece* p : board.m_ActivePieces) {
      if (auto* rook = dynamic_cast<Rook*>(p)) {
        rook->isMove = c.rooksMoved;
      }
    }
    EXPECT_EQ(Marked(king->PossibleMove(false)), c.expected);
    EXPECT_EQ(king->PossibleMove(true), king->PossibleMove(false)) << "the flag is ignored";
  }
}

TEST_F(KingTest, WalledInByItsOwnArmyAtTheStart) {
  PlaceStartingPosition();
  EXPECT_FALSE(At<King>(0, 0)->PossibleMove(false).Any());
  turn = B;
  EXPECT_FALSE(At<King>(7, 7)->PossibleMove(false).Any());
}

TEST_F(KingTest, TowardsKingIsTheStepSquaresWithoutCastling) {
  auto* king = Place<King>(W, 0, 0);
  Place<Rook>(W, 0, 3);
  Place<Rook>(W, 3, 0);
  ASSERT_EQ(Marked(king->PossibleMove(false)), (Squares{{0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 1}}));
  const MaybeGrid steps = king->PossibleMoveTowardsKing();
  ASSERT_TRUE(steps.has_value());
  EXPECT_EQ(Marked(*steps), (Squares{{0, 1}, {1, 0}, {1, 1}}));
}

TEST_F(KingTest, NeverGivesCheck) {
  auto* white = Place<King>(W, 3, 3);
  Place<King>(B, 4, 4);
  turn = B;
  EXPECT_FALSE(white->M_CanKillKing());
  const MaybeGrid attack = white->M_PotentialAttackMoves(Grid({{4, 4}, {3, 4}}));
  ASSERT_TRUE(attack.has_value());
  EXPECT_FALSE(attack->Any());
}

}  // namespace
