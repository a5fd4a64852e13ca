#include "engine/ui/Widget.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Widget::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

Widget* Widget::parentWidget() const {
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (auto* w = t->gameObject()->GetComponent<Widget>()) {
      return w;
    }
  }
  return nullptr;
}

Canvas* Widget::rootCanvas() const {
  Canvas* root = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
      root = c;
    }
  }
  return root;
}

Rect Widget::TopRect() const {
  // Outside any canvas, a widget lays out against the screen at one unit per pixel.
  return {{0, 0}, engine().screenSize()};
}

Rect Widget::rectInCanvas() const {
  const Widget* parent = parentWidget();
  if (!parent) {
    return TopRect();
  }
  const Rect p = parent->rectInCanvas();
  const Vector2 lo = p.min + anchorMin * p.size;
  const Vector2 hi = p.min + anchorMax * p.size;
  const Vector2 size = hi - lo + sizeDelta;
  const Vector2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  return {pivotAt - size * pivot, size};
}

Rect Widget::screenRect() const {
  const Rect r = rectInCanvas();
  const Canvas* canvas = rootCanvas();
  const float scale = canvas ? canvas->ScaleFactor(engine().screenSize()) : 1.0f;
  return {r.min * scale, r.size * scale};
}

}  // namespace engine
