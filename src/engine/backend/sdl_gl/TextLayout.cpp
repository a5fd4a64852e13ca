#include "engine/backend/sdl_gl/TextLayout.h"

#include <imgui.h>

#include <cfloat>

#include "engine/backend/sdl_gl/Fonts.h"

namespace engine {

float TopOfBlock(TextAlignment alignment, float top, float height, float block) {
  switch (alignment) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight:
      return top;
    case TextAlignment::MiddleLeft:
    case TextAlignment::MiddleCenter:
    case TextAlignment::MiddleRight:
      return top + (height - block) * 0.5f;
    default:
      return top + height - block;
  }
}

float Across(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft:
      return 0;
    case TextAlignment::UpperCenter:
    case TextAlignment::MiddleCenter:
    case TextAlignment::LowerCenter:
      return 0.5f;
    default:
      return 1;
  }
}

namespace {

TextBlock Measure(const Fonts::Choice& f, const Text& text, const Rect& r) {
  TextBlock b;
  b.font = f.font;
  b.size = f.size;
  b.lineHeight = f.size * 1.1f;
  if (!f.font || f.size < 1) {
    return b;
  }
  const char* begin = text.text.data();
  const char* end = begin + text.text.size();
  float widest = 0;
  WrapLines(*f.font, f.size, begin, end, r.size.x, [&](const char* s, const char* e) {
    ++b.lines;
    widest = std::max(widest, f.font->CalcTextSizeA(f.size, FLT_MAX, 0, s, e).x);
  });
  const float height = b.lineHeight * static_cast<float>(b.lines);
  // Rects are y up; the block's top sits where TopOfBlock puts it from the rect's top.
  const float fromTop = TopOfBlock(text.alignment, 0, r.size.y, height);
  const float x = r.min.x + (r.size.x - widest) * Across(text.alignment);
  b.ink = {{x, r.max().y - fromTop - height}, {widest, height}};
  b.fits = widest <= r.size.x + 0.5f && height <= r.size.y + 0.5f;
  return b;
}

}  // namespace

TextBlock LayOutText(const Fonts& fonts, const Text& text, const Rect& r, float scale) {
  const float wanted = static_cast<float>(text.fontSize) * scale;
  TextBlock b = Measure(fonts.Pick(text.bold, wanted), text, r);
  // A best-fit text steps down until it fits, to a third of its size at least.
  for (float shrink = 0.92f; text.bestFit && !b.fits && shrink > 0.33f; shrink *= 0.92f) {
    b = Measure(fonts.Pick(text.bold, wanted * shrink), text, r);
  }
  return b;
}

}  // namespace engine
