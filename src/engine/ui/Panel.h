#pragma once

#include "engine/Color.h"
#include "engine/ui/Image.h"

namespace engine {

// A backdrop that groups a screen's widgets. It fills its parent and, being a
// raycast target, keeps presses from reaching what lies behind it.
class Panel : public Image {
 public:
  Panel() {
    Stretch();
    color = Color::white.WithAlpha(100.0f / 255.0f);
  }
};

}  // namespace engine
