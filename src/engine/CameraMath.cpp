#include "engine/CameraMath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Half the view's height at unit depth. The field of view is kept short of 0
// and 180 degrees, where the view would collapse or unfold.
float HalfHeight(float verticalFovDegrees) {
  const float fov = std::clamp(verticalFovDegrees, 0.01f, 179.0f);
  return std::tan(glm::radians(fov) * 0.5f);
}

Vector2 UsableSize(const Vector2& screenSize) {
  return {screenSize.x > 0 ? screenSize.x : 1.0f, screenSize.y > 0 ? screenSize.y : 1.0f};
}

}  // namespace

Ray ScreenPointToRay(const Vector3& camPos, const Quaternion& camRot, float verticalFovDegrees,
                     const Vector2& screenSize, const Vector2& screenPoint) {
  const Vector2 size = UsableSize(screenSize);
  const float halfHeight = HalfHeight(verticalFovDegrees);
  const float halfWidth = halfHeight * size.x / size.y;
  const Vector2 ndc = screenPoint / size * 2.0f - 1.0f;
  const Vector3 local(ndc.x * halfWidth, ndc.y * halfHeight, 1.0f);
  return Ray{camPos, glm::normalize(camRot * local)};
}

Vector3 WorldToScreenPoint(const Vector3& camPos, const Quaternion& camRot,
                           float verticalFovDegrees, const Vector2& screenSize,
                           const Vector3& worldPoint) {
  const Vector2 size = UsableSize(screenSize);
  const float halfHeight = HalfHeight(verticalFovDegrees);
  const float halfWidth = halfHeight * size.x / size.y;
  const Vector3 local = glm::inverse(camRot) * (worldPoint - camPos);
  // A point in the camera's own plane has no projection; treat it as just in
  // front so the answer is far off screen rather than infinite.
  const float depth = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
  const Vector2 ndc(local.x / (depth * halfWidth), local.y / (depth * halfHeight));
  const Vector2 pixels = (ndc + 1.0f) * 0.5f * size;
  return {pixels.x, pixels.y, local.z};
}

glm::mat4 ViewMatrix(const Vector3& camPos, const Quaternion& camRot) {
  const glm::mat4 flipZ = glm::scale(glm::mat4(1), Vector3(1, 1, -1));
  return flipZ * glm::mat4_cast(glm::inverse(camRot)) * glm::translate(glm::mat4(1), -camPos);
}

glm::mat4 ProjectionMatrix(float verticalFovDegrees, float aspect, float nearPlane,
                           float farPlane) {
  const float fov = 2.0f * std::atan(HalfHeight(verticalFovDegrees));
  const float safeAspect = aspect > 0 ? aspect : 1.0f;
  const float safeNear = nearPlane > 0 ? nearPlane : 0.01f;
  const float safeFar = farPlane > safeNear ? farPlane : safeNear * 2.0f;
  return glm::perspectiveRH_NO(fov, safeAspect, safeNear, safeFar);
}

}  // namespace engine
