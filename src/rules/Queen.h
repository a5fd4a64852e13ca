#pragma once

#include "rules/ChessPiece.h"

// Slides in all eight directions. It never marks its own colour, so it guards nothing.
class Queen : public ChessPiece {
 public:
  explicit Queen(PieceType colour) : ChessPiece(colour, CharacterType::Queen) {}

  // Eight rays until the first piece, captures only; checkingFreeKill is ignored.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // Empty grid off the king's lines, none when blocked.
  MaybeGrid PossibleMoveTowardsKing() override;
  // Squares of allowedMoves on the open line to the king; none when blocked.
  MaybeGrid M_PotentialAttackMoves(const MoveGrid& allowedMoves) override;
  // Open line to the king, looking through the selected piece.
  bool M_CanKillKing() override;
};
