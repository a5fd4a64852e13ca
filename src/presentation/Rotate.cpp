#include "presentation/Rotate.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Transform.h"

void Rotate::Start() {
  angle = transform().eulerAngles();
  startYaw_ = angle.y;
}

void Rotate::Update() {
  // Kept within one turn: a yaw that grew for hours would lose the precision
  // that a smooth spin needs.
  angle.y =
      std::fmod(angle.y + static_cast<float>(engine().deltaTime()) * kDegreesPerSecond, 360.0f);
  if (stepSeconds > 0) {
    // A little slack, so that three sixtieths make a twentieth.
    sinceStep_ += engine().deltaTime();
    if (sinceStep_ < stepSeconds - 1e-6) {
      return;
    }
    sinceStep_ = sinceStep_ > 2 * stepSeconds ? 0 : sinceStep_ - stepSeconds;
    // Shown on whole steps from where it started, so that every turn goes
    // through the very same poses, whose pictures the renderer keeps.
    const double step = stepSeconds * kDegreesPerSecond;
    const double steps = std::round(std::fmod(angle.y - startYaw_ + 360.0, 360.0) / step);
    engine::Vector3 shown = angle;
    shown.y = static_cast<float>(std::fmod(startYaw_ + steps * step, 360.0));
    transform().eulerAngles(shown);
    return;
  }
  transform().eulerAngles(angle);
}
