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

constexpr const char* kEllipsis = "\u2026";

// Where the block of `width` by `height` pixels lies in the rect.
Rect InkOf(const Text& text, const Rect& r, float width, float height) {
  // Rects are y up; the block's top sits where TopOfBlock puts it from the rect's top.
  const float fromTop = TopOfBlock(text.alignment, 0, r.size.y, height);
  const float x = r.min.x + (r.size.x - width) * Across(text.alignment);
  return {{x, r.max().y - fromTop - height}, {width, height}};
}

// Cuts a single line that is too wide at the last whole character that
// leaves room for the ellipsis.
void Ellipsize(TextBlock& b, const Text& text, const Rect& r) {
  const std::string& t = text.text;
  const float dots = b.font->CalcTextSizeA(b.size, FLT_MAX, 0, kEllipsis).x;
  std::size_t kept = 0;
  float width = dots;
  for (std::size_t next = 0; next < t.size();) {
    std::size_t end = next + 1;
    while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) {
      ++end;  // the rest of a UTF-8 character
    }
    const float w = b.font->CalcTextSizeA(b.size, FLT_MAX, 0, t.data(), t.data() + end).x + dots;
    if (w > r.size.x + 0.5f) {
      break;
    }
    kept = end;
    width = w;
    next = end;
  }
  while (kept > 0 && t[kept - 1] == ' ') {
    --kept;
  }
  b.kept = kept;
  b.ink = InkOf(text, r, width, b.ink.size.y);
  b.fits = b.ink.size.y <= r.size.y + 0.5f;
}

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
  const float width = text.singleLine ? -1 : r.size.x;
  WrapLines(*f.font, f.size, begin, end, width, [&](const char* s, const char* e) {
    ++b.lines;
    widest = std::max(widest, f.font->CalcTextSizeA(f.size, FLT_MAX, 0, s, e).x);
  });
  const float height = b.lineHeight * static_cast<float>(b.lines);
  b.ink = InkOf(text, r, widest, height);
  b.fits = widest <= r.size.x + 0.5f && height <= r.size.y + 0.5f;
  return b;
}

}  // namespace

TextBlock LayOutText(const Fonts& fonts, const Text& text, const Rect& r, float scale) {
  const float wanted = static_cast<float>(text.fontSize) * scale;
  TextBlock b = Measure(fonts.Pick(text.bold, wanted), text, r);
  // A best-fit text steps down until it fits, to a third of its size at least;
  // a single line only to what still reads well, and is cut after that.
  const float smallest = text.singleLine ? 0.7f : 0.33f;
  for (float shrink = 0.92f; text.bestFit && !b.fits && shrink > smallest; shrink *= 0.92f) {
    b = Measure(fonts.Pick(text.bold, wanted * shrink), text, r);
  }
  if (text.singleLine && !b.fits && b.font && b.size >= 1) {
    Ellipsize(b, text, r);
  }
  return b;
}

std::string ShownText(const Text& text, const TextBlock& block) {
  if (block.kept == std::string::npos) {
    return text.text;
  }
  return text.text.substr(0, block.kept) + kEllipsis;
}

}  // namespace engine
