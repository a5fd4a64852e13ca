#pragma once

#include "engine/Math.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A list that scrolls by whole rows and leaves the rows to its owner: a drag
// with the finger or the mouse, the wheel over it, and Up, Down, Page Up and
// Page Down while it is selected all come out as onScroll(rows), positive
// toward the end of the list. Its own widget is the area that takes presses.
class RowScroller : public Selectable {
 public:
  // Canvas units of drag that move the list by one row.
  float rowHeight = 88;
  // Rows a page key or a wheel step moves.
  int pageRows = 8;
  int wheelRows = 3;
  Listeners<int> onScroll;

  bool wantsDrag() const override { return true; }
  void OnBeginDrag(const Vector2& position) override;
  // Dragging up brings the later rows into view, as on a phone.
  void OnDrag(const Vector2& position, const Vector2& delta) override;
  void OnEndDrag(const Vector2& position) override;
  // Up and Down move a row; sideways goes on to the next control.
  bool OnMove(const Vector2& direction) override;
  bool OnPage(int pages) override;
  bool OnScroll(float steps) override;

 private:
  float CanvasUnitsPerPixel() const;
  float pull_ = 0;   // canvas units dragged and not yet turned into rows
  float wheel_ = 0;  // wheel rows not yet whole
};

}  // namespace engine
