#pragma once

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Fonts;

// How a text sits in its rect, exactly as UiRenderer draws it: the font and
// pixel size (smaller for a best-fit text that would not fit), the lines it
// wraps into and the box its lines cover. Screen pixels, y up.
struct TextBlock {
  ImFont* font = nullptr;
  float size = 0;
  int lines = 0;
  float lineHeight = 0;
  Rect ink;           // the lines' box
  bool fits = false;  // no line wider than the rect, all lines within its height
  // A single-line text too wide for its rect is drawn as its first `kept`
  // bytes (whole characters) followed by an ellipsis.
  std::size_t kept = std::string::npos;
};

// The text a block draws: the whole text, or its kept part and "…".
std::string ShownText(const Text& text, const TextBlock& block);

TextBlock LayOutText(const Fonts& fonts, const Text& text, const Rect& r, float scale);

// Calls `line(begin, end)` for each line of `text` wrapped to `width` pixels
// (a negative width: one line, never wrapped).
template <class Line>
void WrapLines(const ImFont& font, float size, const char* text, const char* end, float width,
               Line line) {
  if (width < 0) {
    line(text, end);
    return;
  }
  const float scale = size / font.FontSize;
  const char* s = text;
  while (s < end) {
    // A line break ends the line: the font's wrapping would run past it.
    const char* breakAt = std::find(s, end, '\n');
    const char* stop = font.CalcWordWrapPositionA(scale, s, breakAt, std::max(width, 1.0f));
    if (stop == s) {
      stop = s + 1;  // a single glyph wider than the rect still shows
    }
    const char* lineEnd = stop;
    while (lineEnd > s && (lineEnd[-1] == ' ' || lineEnd[-1] == '\n')) {
      --lineEnd;
    }
    line(s, lineEnd);
    s = stop;
    while (s < end && *s == ' ') {
      ++s;
    }
    if (s < end && *s == '\n') {
      ++s;
    }
  }
}

// Where a block of `block` pixels sits vertically in a rect `height` tall
// whose top is `top` (y down); 0 left, 0.5 centre, 1 right across.
float TopOfBlock(TextAlignment alignment, float top, float height, float block);
float Across(TextAlignment alignment);

}  // namespace engine
