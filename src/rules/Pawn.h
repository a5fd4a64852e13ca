#pragma once

#include "rules/ChessPiece.h"

// White advances up or right, black down or left; the first straight move picks
// the axis for good. Captures go diagonally; no double step off the start square.
class Pawn : public ChessPiece {
 public:
  // A pawn of `side` reaching (x, y) promotes: white on the far column or row,
  // black on the near ones.
  static bool OnPromotionLine(PieceType side, int x, int y) {
    return side == PieceType::White ? (x == 7 || y == 7) : (x == 0 || y == 0);
  }

  explicit Pawn(PieceType colour) : ChessPiece(colour, CharacterType::Pawn) {}

  // The square the pawn started the match on; -1 until its object has started.
  float StartX = -1.0f;
  float StartY = -1.0f;
  bool DirectionConfirmed = false;  // committed to one axis; written by move execution
  // Directions still open: white reads up and right, black down and left.
  bool up = true;
  bool left = true;
  bool right = true;
  bool down = true;

  // Records the start square, once: a board set up again calls it before the
  // piece's object starts, with the pawn maybe moved on since.
  void OnStart() override;

  // Steps, double steps from the start square, diagonal captures. checkingFreeKill
  // matters only for a white pawn on its start square: its three diagonals, guarded.
  MoveGrid PossibleMove(bool checkingFreeKill) override;
  // Only the king's square when it is a diagonal neighbour (any of the four), else none.
  MaybeGrid PossibleMoveTowardsKing() override;
  // The king is a diagonal neighbour, whatever the pawn's colour and direction.
  bool M_CanKillKing() override;

  bool CheckIndex(int x, int y) const;         // on the board
  bool CheckNullPosition(int x, int y) const;  // on the board and empty
  bool CheckPieceType(int x, int y) const;     // holds a black piece

  // Still on the square it started the match on: pawns never move back.
  bool OnStartSquare() const;

 private:
  bool HoldsEnemy(int x, int y) const;
  bool KingAdjacentDiagonally(int& kx, int& ky) const;
  void WhiteOnStart(MoveGrid& grid, bool checkingFreeKill) const;
  void BlackOnStart(MoveGrid& grid) const;
  void OffStart(MoveGrid& grid) const;
};
