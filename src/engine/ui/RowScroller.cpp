#include "engine/ui/RowScroller.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

namespace engine {

float RowScroller::CanvasUnitsPerPixel() const {
  const Widget* own = widget();
  const Canvas* canvas = own ? own->rootCanvas() : nullptr;
  const float scale = canvas ? canvas->ScaleFactor(engine().screenSize()) : 1.0f;
  return scale > 0 ? 1.0f / scale : 1.0f;
}

void RowScroller::OnBeginDrag(const Vector2& /*position*/) {
  pull_ = 0;
}

void RowScroller::OnDrag(const Vector2& /*position*/, const Vector2& delta) {
  if (rowHeight <= 0) {
    return;
  }
  pull_ += delta.y * CanvasUnitsPerPixel();
  const int rows = static_cast<int>(pull_ / rowHeight);  // whole rows, toward zero
  if (rows != 0) {
    pull_ -= static_cast<float>(rows) * rowHeight;
    onScroll.Invoke(rows);
  }
}

void RowScroller::OnEndDrag(const Vector2& /*position*/) {
  pull_ = 0;
}

bool RowScroller::OnMove(const Vector2& direction) {
  if (direction.y == 0) {
    return false;
  }
  onScroll.Invoke(direction.y > 0 ? -1 : 1);
  return true;
}

bool RowScroller::OnPage(int pages) {
  onScroll.Invoke(pages * pageRows);
  return true;
}

bool RowScroller::OnScroll(float steps) {
  // A wheel turned away from the player (positive) shows the earlier rows. A
  // trackpad sends fractions of a step: they add up to rows.
  wheel_ -= steps * static_cast<float>(wheelRows);
  // Whole rows, toward zero, forgiving the rounding of a whole step.
  const int rows = static_cast<int>(wheel_ + (wheel_ > 0 ? 1e-3f : -1e-3f));
  if (rows != 0) {
    wheel_ -= static_cast<float>(rows);
    onScroll.Invoke(rows);
  }
  return true;
}

}  // namespace engine
