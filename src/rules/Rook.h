#pragma once

#include "rules/ChessPiece.h"

// Slides along its row and column; the king's castling partner.
class Rook : public ChessPiece {
 public:
  explicit Rook(PieceType colour) : ChessPiece(colour, CharacterType::Rook) {}

  bool isMove = false;  // moved by itself; castling leaves it as it was
  // One per ray of the guarded-squares walk; live for one PossibleMove call.
  bool firstRightPieceEncountered = false;
  bool firstLeftPieceEncountered = false;
  bool firstDownPieceEncountered = false;
  bool firstUpPieceEncountered = false;

  // Right, left, up, down until the first piece; checkingFreeKill adds guarded pieces.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // Empty grid off the king's row and column, none when blocked.
  MaybeGrid PossibleMoveTowardsKing() override;
  // Squares of allowedMoves on the open line to the king; none when blocked.
  MaybeGrid M_PotentialAttackMoves(const MoveGrid& allowedMoves) override;
  // Open row or column to the king, looking through the selected piece.
  bool M_CanKillKing() override;
};
