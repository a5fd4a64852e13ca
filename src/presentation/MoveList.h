#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace engine {
class Text;
class Widget;
}  // namespace engine

// A list of the moves of a match, two to a row (white's, then black's) under
// their move number, with one move marked. It shows a window of whole rows:
// the marked move comes into view whenever the moves or the mark change, and
// the player may scroll elsewhere in between.
class MoveList : public engine::Behaviour {
 public:
  // One row on screen: "12." and the two moves of that number.
  struct Row {
    engine::Ref<engine::Text> number;
    engine::Ref<engine::Text> white;
    engine::Ref<engine::Text> black;
  };
  // Top to bottom; the builder fills them in.
  std::vector<Row> rows;
  // Lies behind the marked move's text; hidden while no move is marked.
  engine::Ref<engine::Widget> marker;
  // The moves' colour, and the marked one's over the marker.
  engine::Color moveColour = engine::Color::white;
  engine::Color markedColour = engine::Color::black;

  // Shows `moves` (white's first) with moves[current] marked; a current
  // outside the moves marks none and shows the last row.
  void Show(const std::vector<std::string>& moves, int current);
  // Moves the window by whole rows, positive toward the later moves; it stops
  // at either end.
  void Scroll(int by);

  // The move number's index (0 for move 1) of the top row on screen.
  int firstRow() const { return first_; }
  int current() const { return current_; }

 private:
  void Draw();
  int LastFirstRow() const;

  std::vector<std::string> moves_;
  int current_ = -1;
  int first_ = 0;
};
