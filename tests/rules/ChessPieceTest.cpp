#include "BoardFixture.h"

namespace {

// The base class stands in for any kind that does not override a query.
class PlainPiece : public ChessPiece {
 public:
  explicit PlainPiece(PieceType t) : ChessPiece(t, CharacterType::Pawn) {}
};

using BasePieceTest = BoardFixture;

TEST_F(BasePieceTest, BaseAnswersMarkNothingAndNeverAttack) {
  auto* p = Place<PlainPiece>(PieceType::Black, 1, 1);
  Place<PlainPiece>(PieceType::White, 0, 0);
  EXPECT_FALSE(p->PossibleMove(false).Any());
  EXPECT_FALSE(p->PossibleMove(true).Any());
  auto towards = p->PossibleMoveTowardsKing();
  ASSERT_TRUE(towards.has_value()) << "the base answer is an empty grid, not none";
  EXPECT_FALSE(towards->Any());
  auto attack = p->M_PotentialAttackMoves(Grid({{0, 0}, {2, 2}}));
  ASSERT_TRUE(attack.has_value());
  EXPECT_FALSE(attack->Any()) << "the argument is ignored";
  EXPECT_FALSE(p->M_CanKillKing());
}

TEST(MoveGridTest, NoneDiffersFromEmptyAndGridsCompareByMarks) {
  MaybeGrid none;
  MaybeGrid empty = MoveGrid{};
  EXPECT_FALSE(none.has_value());
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->Count(), 0);

  MoveGrid a;
  EXPECT_TRUE(a.MarkIfOnBoard(7, 0));
  EXPECT_FALSE(a.MarkIfOnBoard(8, 0));
  EXPECT_FALSE(a.MarkIfOnBoard(0, -1));
  EXPECT_TRUE(a(7, 0));
  EXPECT_FALSE(a(0, 7)) << "indexing is [x, y], not transposed";
  EXPECT_EQ(a.Count(), 1);
  MoveGrid b = a;
  b(0, 7) = true;
  EXPECT_NE(a, b) << "a copy is the caller's own";
  b(0, 7) = false;
  EXPECT_EQ(a, b);
}

TEST_F(BasePieceTest, KingToMoveFollowsTheTurn) {
  auto* wk = Place<PlainPiece>(PieceType::White, 0, 0);
  auto* bk = Place<PlainPiece>(PieceType::Black, 7, 7);
  board.m_WhiteKing = wk;
  board.m_BlackKing = bk;
  EXPECT_EQ(board.KingToMove(), wk);
  turn = PieceType::Black;
  EXPECT_EQ(board.KingToMove(), bk);
}

}  // namespace
