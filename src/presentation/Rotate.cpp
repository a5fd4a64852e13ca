#include "presentation/Rotate.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Transform.h"

void Rotate::Start() {
  angle = transform().eulerAngles();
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
  }
  transform().eulerAngles(angle);
}
