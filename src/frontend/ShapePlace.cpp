/*
 * Places a widget for the screen's shape at start, then re-places it on an update only when the
 * remembered shape differs; an empty memory differs from both shapes.
 */
#include "frontend/ShapePlace.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Widget.h"

void ShapePlace::Start() {
  Place();
}

void ShapePlace::Update() {
  if (placedUpright_ != Upright(engine().screenSize())) {
    Place();
  }
}

void ShapePlace::Place() {
  const bool turned = Upright(engine().screenSize());
  placedUpright_ = turned;
  if (auto* widget = gameObject().GetComponent<engine::Widget>()) {
    const At& at = turned ? upright : wide;
    widget->anchoredPosition = at.position;
    widget->sizeDelta = at.size;
  }
}
