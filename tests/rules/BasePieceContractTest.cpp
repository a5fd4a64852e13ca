#include "BoardFixture.h"

namespace {

// The contract every piece keeps: no query moves a piece or changes m_Piece,
// whatever the turn or the selection.
using BasePieceContractTest = BoardFixture;

TEST_F(BasePieceContractTest, NoQueryChangesTheBoard) {
  // Pins, checks, open and blocked lines towards both kings, castling partners.
  PlaceAll({{'K', W, 0, 0},
            {'R', W, 3, 0},
            {'P', W, 0, 3},
            {'B', W, 2, 2},
            {'Q', W, 7, 3},
            {'N', W, 5, 6},
            {'P', W, 6, 6},
            {'R', W, 3, 7},
            {'P', W, 4, 1},
            {'K', B, 7, 7},
            {'R', B, 0, 6},
            {'B', B, 5, 5},
            {'N', B, 1, 2},
            {'P', B, 1, 1},
            {'B', B, 5, 7},
            {'Q', B, 4, 4},
            {'R', B, 4, 7},
            {'P', B, 3, 4}});
  const auto before = board.m_Piece;
  std::vector<std::pair<int, int>> squares;
  for (ChessPiece* p : board.m_ActivePieces) {
    squares.emplace_back(p->currentX, p->currentY);
  }
  const MoveGrid allowed = Grid({{0, 1}, {0, 4}, {1, 1}, {3, 3}, {7, 5}, {6, 7}});
  int attacks = 0;
  for (PieceType side : {W, B}) {
    turn = side;
    for (ChessPiece* selected :
         {static_cast<ChessPiece*>(nullptr), board.KingToMove(), At(0, 3), At(5, 7)}) {
      board.m_SelectedPiece = selected;
      for (ChessPiece* p : board.m_ActivePieces) {
        p->PossibleMove(false);
        p->PossibleMove(true);
        p->PossibleMoveTowardsKing();
        p->M_PotentialAttackMoves(allowed);
        attacks += p->M_CanKillKing() ? 1 : 0;
      }
    }
  }
  EXPECT_GT(attacks, 0) << "the position should exercise the attack walks";
  EXPECT_EQ(board.m_Piece, before);
  for (std::size_t i = 0; i < squares.size(); ++i) {
    EXPECT_EQ(std::pair(board.m_ActivePieces[i]->currentX, board.m_ActivePieces[i]->currentY),
              squares[i]);
  }
}

}  // namespace
