#pragma once

#include "rules/BoardModel.h"
#include "rules/MoveGrid.h"

class ChessPiece;

// Turns the pieces' own squares into legal ones: king safety, pins and answers
// to check. Every filter works on the king of the side to move and counts as
// enemies the pieces of the other colour, also when it is handed a grid of a
// piece of the side not to move (the computer asks about white pieces that way).
// The trials lift pieces or put the king on other squares for the length of one
// call; the board is exactly as before when any of them returns.
class MoveLegality {
 public:
  explicit MoveLegality(BoardModel& board) : board_(board) {}

  // allowedmove: the king's PossibleMove(false). Clears every square on which the
  // king to move would be attacked and returns the same grid. A castling square
  // is tried with its rook already on its castling square.
  MoveGrid& PossibleKingMove(MoveGrid& allowedmove);

  // currentPiece: a piece of the side to move other than its king; allowedMoves:
  // its PossibleMove(false). None when no enemy restricts it (callers keep their
  // grid); else the squares that block or capture a single attacker, or an empty
  // grid against two attackers.
  MaybeGrid M_AllowedMovesInPotentialAttack(ChessPiece& currentPiece, const MoveGrid& allowedMoves);

  // The side to move has nothing left but its king.
  bool M_Draw() const;

  // The squares selection offers for a piece: PossibleMove(false), filtered by
  // PossibleKingMove for a King, else replaced by the pin and check filter's grid
  // when it gives one. Sets nothing on the board.
  MoveGrid LegalSquares(ChessPiece& piece);

  // Whether any piece of the side to move, in m_ActivePieces order, has a legal
  // square. Leaves board.allowedMoves holding the last grid it tested.
  bool SideToMoveHasAMove();

 private:
  BoardModel& board_;
};
