#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

// Where a text sits in its rect.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A label. The backend wraps it within the rect, unless it is single-line; UTF-8.
class Text : public Widget {
 public:
  Text() { raycastTarget = true; }

  std::string text;
  int fontSize = 14;  // canvas units
  Color color = Color::black;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool bold = false;
  // Drawn smaller when it would not fit its rect (a long name, a big
  // balance); never larger than fontSize.
  bool bestFit = false;
  // Kept to one line: what does not fit (after best fit) ends in "…".
  bool singleLine = false;
};

}  // namespace engine
