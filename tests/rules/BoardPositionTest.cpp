// The compact position of a board model, and the boards it refuses.
#include <functional>
#include <string>

#include "CompactTestSupport.h"

namespace {

class BoardPositionTest : public CompactFixture {};

TEST_F(BoardPositionTest, CarriesTheMovedFlagsTheAxesAndTheLastMover) {
  auto* king = Place<King>(W, 0, 0);
  auto* rook = Place<Rook>(W, 0, 3);
  Place<Rook>(W, 3, 0);
  auto* up = Place<Pawn>(W, 2, 2);
  auto* across = Place<Pawn>(B, 5, 5);
  auto* captured = Place<Pawn>(W, 1, 2);
  Place<Pawn>(B, 6, 5);
  Place<King>(B, 7, 7);
  king->isMove = true;
  rook->isMove = true;
  // Moved after their start: one committed up, one left, one by a capture.
  up->SetPosition(2, 3);
  board.m_Piece[2][2] = nullptr;
  board.m_Piece[2][3] = up;
  up->DirectionConfirmed = true;
  up->right = false;
  across->SetPosition(4, 5);
  board.m_Piece[5][5] = nullptr;
  board.m_Piece[4][5] = across;
  across->DirectionConfirmed = true;
  across->down = false;
  captured->SetPosition(2, 3 + 1);
  board.m_Piece[1][2] = nullptr;
  board.m_Piece[2][4] = captured;
  turn = B;

  const rules::Position p = Compact(Sq("c5"));
  EXPECT_TRUE(p.KingMoved(W));
  EXPECT_FALSE(p.KingMoved(B));
  EXPECT_TRUE(p.RookMoved(Sq("a4")));
  EXPECT_FALSE(p.RookMoved(Sq("d1")));
  EXPECT_EQ(p.PawnStateAt(Sq("c4")), rules::PawnState::AxisY);
  EXPECT_EQ(p.PawnStateAt(Sq("e6")), rules::PawnState::AxisX);
  EXPECT_EQ(p.PawnStateAt(Sq("c5")), rules::PawnState::Uncommitted);
  EXPECT_EQ(p.PawnStart(Sq("c5")), Sq("b3"));
  EXPECT_EQ(p.PawnStateAt(Sq("g6")), rules::PawnState::OnStart);
  EXPECT_EQ(p.SideToMove(), B);
  EXPECT_EQ(p.LastMoved(), Sq("c5"));
}

TEST_F(BoardPositionTest, RefusesBoardsItCannotHold) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* error;
  };
  const Case cases[] = {
      {"a promotion waiting for its piece: the pawn is listed but off the grid",
       [this] { Lift(At(3, 3)); },
       "the piece listed on (3, 3) is not on the board there (is a promotion waiting for its "
       "piece?)"},
      {"a piece on the grid that is not listed",
       [this] { std::erase(board.m_ActivePieces, At(3, 3)); },
       "the piece on (3, 3) is not in the piece list"},
      {"a second white king, which the board takes for its king instead",
       [this] { Place<King>(W, 5, 0); }, "the king on (0, 0) is not one of the board's kings"},
      {"a pawn whose flags no move leaves",
       [this] {
         auto* pawn = At<Pawn>(3, 3);
         pawn->up = pawn->right = false;
       },
       "the pawn on (3, 3) has axes no move leaves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    PlaceAll({{'K', W, 0, 0}, {'P', W, 3, 3}, {'K', B, 7, 7}});
    c.spoil();
    const BoardConversion converted = PositionOfBoard(board, rules::kNoSquare);
    EXPECT_FALSE(converted);
    EXPECT_EQ(converted.error, c.error);
  }
  Reset();
  PlaceAll({{'K', W, 0, 0}, {'K', B, 7, 7}});
  EXPECT_EQ(PositionOfBoard(board, 64 + 3).error, "the last move's square 67 is off the board");
}

}  // namespace
