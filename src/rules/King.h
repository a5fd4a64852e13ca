#pragma once

#include "rules/ChessPiece.h"

// Steps one square; castles along the two edges that meet at its corner.
class King : public ChessPiece {
 public:
  explicit King(PieceType colour) : ChessPiece(colour, CharacterType::King) {}

  bool isMove = false;  // set on the king's first move; no castling after that

  // One-step squares plus the castling squares; checkingFreeKill is ignored.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // The one-step squares alone.
  MaybeGrid PossibleMoveTowardsKing() override;

 private:
  MoveGrid StepSquares() const;
  // Castling goes by squares alone: an unmoved Rook on the fourth square of the
  // edge, the two between empty. Neither colour is examined.
  void AddCastlingSquares(MoveGrid& grid) const;
};
