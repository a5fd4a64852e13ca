#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Widget;

// The part every control shares: whether the player may use it, selection in
// the event system, and what a tap or a drag does. A control takes its rect
// from the widget on its object.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Whether a press would act now: interactable, enabled, and its object active.
  bool IsInteractive() const;
  // Makes this control's object the event system's selected object.
  void Select();
  // The widget on the same object, which gives the control its rect; may be null.
  Widget* widget() const;

  // The player's tap (down and up on this control) or Return while it is
  // selected. Acts only while interactive and returns whether it did; a plain
  // control just takes the selection.
  virtual bool OnPointerClick();

  // Whether a pointer that goes down here and then travels drags the control
  // (a scrolling list) instead of tapping it. The drag calls follow only then,
  // each with the pointer's screen position; the release then is no tap.
  virtual bool wantsDrag() const { return false; }
  virtual void OnBeginDrag(const Vector2& /*position*/) {}
  // `delta` is the travel since the last call (since the press for the first).
  virtual void OnDrag(const Vector2& /*position*/, const Vector2& /*delta*/) {}
  // Also called when the drag is cut short (the control goes, the touch is cancelled).
  virtual void OnEndDrag(const Vector2& /*position*/) {}
  // An arrow key while this control is selected; `direction` is a unit step
  // (up is +y). Returns whether the control used it; otherwise the selection
  // moves to the nearest control that way.
  virtual bool OnMove(const Vector2& /*direction*/) { return false; }
  // Page Up (-1) or Page Down (+1) while this control is selected; whether it used it.
  virtual bool OnPage(int /*pages*/) { return false; }
  // Wheel steps with the mouse over this control, positive away from the
  // player; whether it used them.
  virtual bool OnScroll(float /*steps*/) { return false; }
};

}  // namespace engine
