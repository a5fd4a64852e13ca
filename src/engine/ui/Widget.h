#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// A rectangle of the UI, laid out in its canvas's reference units against the
// nearest widget above it, as game UIs anchor their elements. An object holds
// at most one widget; controls (buttons, toggles...) sit beside it and take its
// rect. A plain Widget draws nothing: it groups and places its children.
class Widget : public Component {
 public:
  // Anchors and pivot are fractions of the parent's rect (0,0 bottom-left).
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  // The pivot's offset from the anchors' reference point, in canvas units.
  Vector2 anchoredPosition{0, 0};
  // The size beyond the anchors' span: with equal anchors, the size itself.
  Vector2 sizeDelta{100, 100};
  // Whether pointer presses land on this widget (and stop there).
  bool raycastTarget = false;

  // Fills the parent: anchors at the corners, no offset, no extra size.
  void Stretch();

  // The rect in canvas units, origin at the root canvas's bottom-left.
  Rect rectInCanvas() const;
  // The rect in screen pixels, origin bottom-left like touches.
  Rect screenRect() const;

  // The nearest widget on an ancestor object; null at the top.
  Widget* parentWidget() const;
  // The outermost canvas at or above this widget; null when there is none.
  Canvas* rootCanvas() const;

 protected:
  // The rect of a widget with no widget above it, in canvas units.
  virtual Rect TopRect() const;
};

}  // namespace engine
