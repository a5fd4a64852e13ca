#include "presentation/CameraTest.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/ui/UiTree.h"

namespace {

// Euler angles read back lie in 0..360; a tilt just past the horizontal reads
// near 360 and must count as below the range, not above it.
float SignedAngle(float degrees) {
  return degrees > 180 ? degrees - 360 : degrees;
}

}  // namespace

void CameraTest::Awake() {
  mainCamera = gameObject().GetComponentInChildren<engine::Camera>();
}

void CameraTest::Update() {
  M_CameraRotation();
  M_CameraZoom();
}

void CameraTest::M_CameraRotation() {
  const engine::Input& input = engine().input();
  // A finger that came down on the interface (a popup, a panel, a button) is
  // the interface's: dragging it on does not turn the board behind.
  if (input.touchCount() == 1 && input.GetTouch(0).phase == engine::TouchPhase::Began) {
    dragOnUi_ = engine::IsPointerOverUi(engine(), input.GetTouch(0).position);
  }
  if (input.touchCount() == 1 && input.GetTouch(0).phase == engine::TouchPhase::Moved &&
      !dragOnUi_) {
    const engine::Vector2 delta = input.GetTouch(0).deltaPosition;
    xMovement = std::clamp(delta.x, -kMaxDragStep, kMaxDragStep) * xRotationSpeed;
    yMovement = std::clamp(delta.y, -kMaxDragStep, kMaxDragStep) * yRotationSpeed;
    xRotation += xMovement;
    yRotation += yMovement;
  }
  xRotation = engine::Lerp(xRotation, 0, m_XLerpRate);
  yRotation = engine::Lerp(yRotation, 0, m_YLerpRate);

  const engine::Vector3 e = transform().eulerAngles();
  clampAngles = {std::clamp(SignedAngle(e.x), kMinTilt, kMaxTilt), e.y, 0};
  // Dragging up lowers the tilt: the view rises towards the horizon.
  transform().eulerAngles(clampAngles + engine::Vector3(-yRotation, xRotation, 0));
}

void CameraTest::M_CameraZoom() {
  engine::Camera* camera = mainCamera.get();
  if (!camera) {
    return;
  }
  const engine::Input& input = engine().input();
  if (input.touchCount() == 2) {
    const engine::Touch& t0 = input.GetTouch(0);
    const engine::Touch& t1 = input.GetTouch(1);
    const float before =
        glm::distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
    const float now = glm::distance(t0.position, t1.position);
    const float step = glm::length(t0.deltaPosition - t1.deltaPosition);
    if (before > now) {
      camera->fieldOfView += step * m_ZoomModifireSpeed;
    } else if (before < now) {
      camera->fieldOfView -= step * m_ZoomModifireSpeed;
    }
  }
  camera->fieldOfView = std::clamp(camera->fieldOfView, kMinFieldOfView, kMaxFieldOfView);
}
