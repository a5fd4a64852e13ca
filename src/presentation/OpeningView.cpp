/*
 * Lifts the camera above its rig's tilt and eases it back down by rewriting its local rotation as
 * elapsed_ grows. Play resets that clock, and Update advances it until the time is up or the
 * overview is on.
 */
#include "presentation/OpeningView.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "presentation/Camera.h"

void OpeningView::Start() {
  Play();
}

void OpeningView::Play() {
  elapsed_ = 0;
  Pose();
}

void OpeningView::Update() {
  if (!Running()) {
    return;
  }
  if (const auto* view = gameObject().GetComponent<Camera>(); view && !view->m_IsCameraChanged) {
    elapsed_ = kSeconds;  // the overview has a pose of its own
    return;
  }
  elapsed_ += engine().deltaTime();
  Pose();
}

void OpeningView::Pose() {
  const engine::Transform* rig = transform().parent();
  if (!rig) {
    return;
  }
  // The rig's tilt, as the orbit keeps it, within 0 to 90 degrees.
  float tilt = rig->eulerAngles().x;
  tilt = tilt > 180 ? tilt - 360 : tilt;
  const auto t = static_cast<float>(std::clamp((elapsed_ - kHoldSeconds) / kTiltSeconds, 0.0, 1.0));
  const float eased = 1 - t * t * (3 - 2 * t);
  // For a tilt of 55 the lift starts at 53, is 26.5 halfway through the descent and ends at 0.
  const float lift = std::max(0.0f, tilt - kOutlookPitch) * eased;
  transform().localRotation(engine::Euler({-lift, 0, 0}));
}
