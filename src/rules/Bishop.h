#pragma once

#include "rules/ChessPiece.h"

// Slides along its four diagonals.
class Bishop : public ChessPiece {
 public:
  explicit Bishop(PieceType colour) : ChessPiece(colour, CharacterType::Bishop) {}

  // One per ray of the guarded-squares walk; live for one PossibleMove call.
  bool firstUpLeftPieceEncountered = false;
  bool firstUpRightPieceEncountered = false;
  bool firstDownLeftPieceEncountered = false;
  bool firstDownRightPieceEncountered = false;

  // The four diagonals until the first piece; checkingFreeKill adds guarded pieces.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // Empty grid off the king's diagonals, none when blocked.
  MaybeGrid PossibleMoveTowardsKing() override;
  // Squares of allowedMoves on the open diagonal to the king; none when blocked.
  MaybeGrid M_PotentialAttackMoves(const MoveGrid& allowedMoves) override;
  // Open diagonal to the king, looking through the selected piece.
  bool M_CanKillKing() override;
};
