#include "engine/Camera.h"

#include "engine/CameraMath.h"
#include "engine/Engine.h"

namespace engine {

Ray Camera::ScreenPointToRay(const Vector2& screenPoint) const {
  return engine::ScreenPointToRay(transform().position(), transform().rotation(), fieldOfView,
                                  engine().screenSize(), screenPoint);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
  return engine::WorldToScreenPoint(transform().position(), transform().rotation(), fieldOfView,
                                    engine().screenSize(), worldPoint);
}

glm::mat4 Camera::viewMatrix() const {
  return ViewMatrix(transform().position(), transform().rotation());
}

glm::mat4 Camera::projectionMatrix() const {
  return ProjectionMatrix(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

float Camera::aspect() const {
  const Vector2 size = engine().screenSize();
  return size.y > 0 ? size.x / size.y : 1.0f;
}

Camera* Camera::main(const Engine& engine) {
  Camera* best = nullptr;
  for (Camera* c : engine.cameras()) {
    if (c->isActiveAndEnabled() && !c->gameObject().destroyPending() &&
        c->gameObject().tag == "MainCamera" && (!best || c->depth < best->depth)) {
      best = c;
    }
  }
  return best;
}

}  // namespace engine
