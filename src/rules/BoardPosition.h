#pragma once

#include <optional>
#include <string>

#include "rules/BoardModel.h"
#include "rules/Position.h"

// The compact position of a board model between moves: its pieces with their
// moved-flags and axes, the side to move, and the square of the piece that
// moved last (kNoSquare before the first move). A board the compact position
// cannot hold (a promotion waiting for its piece, a piece list that disagrees
// with the grid, a king that is not the board's king, a pawn with no axis
// left) gives an error line instead.
struct BoardConversion {
  std::optional<rules::Position> position;
  std::string error;
  explicit operator bool() const { return position.has_value(); }
};
BoardConversion PositionOfBoard(const BoardModel& board, int lastMovedSquare);
