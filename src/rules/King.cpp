#include "rules/King.h"

#include <utility>

#include "rules/Rook.h"

MoveGrid King::PossibleMove(bool) {
  MoveGrid grid = StepSquares();
  AddCastlingSquares(grid);
  return grid;
}

MaybeGrid King::PossibleMoveTowardsKing() {
  return StepSquares();
}

MoveGrid King::StepSquares() const {
  const BoardModel& board = Board();
  MoveGrid grid;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const int x = currentX + dx;
      const int y = currentY + dy;
      if ((dx == 0 && dy == 0) || !MoveGrid::OnBoard(x, y)) {
        continue;
      }
      const ChessPiece* other = board.At(x, y);
      if (other == nullptr || other->m_PieceType != m_PieceType) {
        grid(x, y) = true;
      }
    }
  }
  return grid;
}

void King::AddCastlingSquares(MoveGrid& grid) const {
  const bool lowCorner = currentX == 0 && currentY == 0;
  const bool highCorner = currentX == 7 && currentY == 7;
  if (isMove || !(lowCorner || highCorner)) {
    return;
  }
  const BoardModel& board = Board();
  const int in = lowCorner ? +1 : -1;  // from the corner into the board
  auto castlingRook = [&](int x, int y) {
    const auto* rook = dynamic_cast<const Rook*>(board.At(x, y));
    return rook != nullptr && !rook->isMove;
  };
  // Along the column first, then along the row.
  for (const auto& [ex, ey] : {std::pair{0, in}, std::pair{in, 0}}) {
    const int x = currentX;
    const int y = currentY;
    if (board.IsEmpty(x + ex, y + ey) && board.IsEmpty(x + 2 * ex, y + 2 * ey) &&
        castlingRook(x + 3 * ex, y + 3 * ey)) {
      grid(x + 2 * ex, y + 2 * ey) = true;
    }
  }
}
