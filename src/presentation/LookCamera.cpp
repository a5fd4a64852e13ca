#include "presentation/LookCamera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Transform.h"

namespace {
constexpr int kRightButton = 1;
}  // namespace

void LookCamera::Update() {
  const engine::Input& input = engine().input();
  if (input.GetMouseButton(kRightButton)) {
    const float yaw =
        transform().localEulerAngles().y + input.GetAxis("Mouse X") * mouseSensitivityX;
    rotY = std::clamp(rotY + input.GetAxis("Mouse Y") * mouseSensitivityY, -kMaxPitch, kMaxPitch);
    // A positive x tilts the view down, so looking up is a negative x.
    transform().localEulerAngles({-rotY, yaw, 0});
  }
  if (input.GetKey("u")) {
    transform().localPosition({0, kLiftHeight, 0});
  }
}
