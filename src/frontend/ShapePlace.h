#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "engine/Math.h"

// On a widget: moves it between two places, one for a screen wider than tall
// and one for a screen held upright, so that a page can lay itself out along
// the longer side (a picture beside its text, or above it). It keeps the
// widget's anchors and pivot.
class ShapePlace : public engine::Behaviour {
 public:
  struct At {
    engine::Vector2 position;  // the widget's anchored position, canvas units
    engine::Vector2 size;
  };
  At wide;
  At upright;

  // Takes the place for the screen's shape as the widget first shows.
  void Start() override;
  // Takes the other place once the screen turns.
  void Update() override;
  // Takes the place for the screen's shape now: for a widget made hidden,
  // which takes no frames until it shows.
  void Place();

  static bool Upright(const engine::Vector2& screen) { return screen.y > screen.x; }

 private:
  std::optional<bool> placedUpright_;
};
