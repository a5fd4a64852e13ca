#pragma once

#include <glm/glm.hpp>

#include "engine/Math.h"
#include "engine/Ray.h"

// A perspective camera looks along its own +Z with +Y up. Screen points are in
// pixels from the bottom-left corner, y up; the field of view is vertical, in
// degrees.
namespace engine {

// The ray from the camera's position through a screen point.
Ray ScreenPointToRay(const Vector3& camPos, const Quaternion& camRot, float verticalFovDegrees,
                     const Vector2& screenSize, const Vector2& screenPoint);

// Pixel position (x, y) of a world point, with z its depth along the camera's
// forward axis (negative behind the camera).
Vector3 WorldToScreenPoint(const Vector3& camPos, const Quaternion& camRot,
                           float verticalFovDegrees, const Vector2& screenSize,
                           const Vector3& worldPoint);

// World to OpenGL eye space. The eye looks down -Z there, so this flips Z and
// is a reflection: triangles wound counter-clockwise in the scene arrive
// clockwise, and the renderer sets its front face to match.
glm::mat4 ViewMatrix(const Vector3& camPos, const Quaternion& camRot);

// OpenGL perspective projection (clip depth -1 to 1) matching ScreenPointToRay.
glm::mat4 ProjectionMatrix(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

}  // namespace engine
