#pragma once

#include <string_view>

#include "rules/ChessPiece.h"

// Jumps; its attack cannot be blocked, so it keeps the base M_PotentialAttackMoves.
class Knight : public ChessPiece {
 public:
  explicit Knight(PieceType colour) : ChessPiece(colour, CharacterType::Knight) {}

  // One per jump; cleared by every PossibleMove and never set, so they hold nothing back.
  bool firstUpLeftPieceEncountered = false;
  bool firstUpRightPieceEncountered = false;
  bool firstRightUpPieceEncountered = false;
  bool firstRightDownPieceEncountered = false;
  bool firstLeftUpPieceEncountered = false;
  bool firstLeftDownPieceEncountered = false;
  bool firstDownLeftPieceEncountered = false;
  bool firstDownRightPieceEncountered = false;

  // The eight jumps; checkingFreeKill marks every jump square, whoever stands there.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // Marks one jump target (x, y) in r; direction is the jump's label ("UpLeft", ...).
  void KinghtMove(int x, int y, MoveGrid& r, bool checkKill, std::string_view direction);
  // Only the king's square when it is a jump away, else none.
  MaybeGrid PossibleMoveTowardsKing() override;
  // The king is a jump away.
  bool M_CanKillKing() override;

 private:
  bool KingInReach(int& kx, int& ky) const;
};
