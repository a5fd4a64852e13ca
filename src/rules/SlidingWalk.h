#pragma once

#include <span>

#include "rules/ChessPiece.h"
#include "rules/MoveGrid.h"

// The two walks shared by the queen, the rook and the bishop.
namespace slide {

// One direction of a sliding piece. The flag (absent for the queen) remembers
// that the guarded-squares walk has already stopped at a piece on this ray.
struct Direction {
  int dx = 0;
  int dy = 0;
  bool* firstPieceEncountered = nullptr;
};

// Ray walk: empty squares, then the first piece of each ray when it is an enemy.
// With checkingFreeKill the first piece is marked whatever its colour (what the
// piece guards), unless the ray's flag is already set; the walk sets the flag.
// The caller clears the flags before walking.
MoveGrid Rays(const ChessPiece& piece, std::span<const Direction> directions,
              bool checkingFreeKill);

// Which lines a piece attacks the king along.
enum class Lines { Straight, Diagonal, Both };

// How the walk from a piece towards the king to move ended.
enum class LineEnd {
  NotOnLine,    // the king is in none of the piece's directions (or there is no king)
  ReachedKing,  // the first occupied square is the king's
  Blocked,      // the first occupied square is another one
  Edge,         // nothing met before the board's edge: the king is not where it says
};

struct KingLine {
  LineEnd end = LineEnd::NotOnLine;
  int dx = 0;  // the line's step, when on a line
  int dy = 0;
  int kingX = 0;
  int kingY = 0;
  MoveGrid emptySquares;  // the empty squares visited, in front of where the walk stopped
};

// Walks from the piece towards the king of the side to move. With
// lookThroughSelected the square of m_SelectedPiece counts as empty, so a
// selected king is walked over and never reached.
KingLine TowardsKing(const ChessPiece& piece, Lines lines, bool lookThroughSelected);

// PossibleMoveTowardsKing: empty grid off the line, none when blocked, else the
// squares up to and including the king's.
MaybeGrid LineToKing(const KingLine& line);

// M_PotentialAttackMoves: the same, kept only where allowedMoves marks.
MaybeGrid BlockingSquares(const KingLine& line, const MoveGrid& allowedMoves);

// M_CanKillKing: the line is open, looking through the selected piece.
bool AttacksKing(const ChessPiece& piece, Lines lines);

}  // namespace slide
