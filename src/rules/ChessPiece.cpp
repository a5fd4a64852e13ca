#include "rules/ChessPiece.h"

#include <cassert>

void ChessPiece::SetPosition(int x, int y) {
  currentX = x;
  currentY = y;
}

BoardModel& ChessPiece::Board() const {
  assert(board_ != nullptr && "a piece answers queries only once it is on a board");
  return *board_;
}

MoveGrid ChessPiece::PossibleMove(bool) {
  return MoveGrid{};
}

MaybeGrid ChessPiece::PossibleMoveTowardsKing() {
  return MoveGrid{};
}

MaybeGrid ChessPiece::M_PotentialAttackMoves(const MoveGrid&) {
  return MoveGrid{};
}

bool ChessPiece::M_CanKillKing() {
  return false;
}
