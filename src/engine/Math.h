#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

// Scene maths. The frame is left-handed as in most game engines: +X right, +Y up,
// +Z forward; the board lies in the X-Z plane. Angles are in degrees.
namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

// Euler angles (x, y, z) in degrees, applied z about Z, then x about X, then y
// about Y: q = qY * qX * qZ. A positive x tilts +Z downwards; a positive y turns
// +Z towards +X.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
  return Euler(Vector3(x, y, z));
}

// The inverse of Euler, each component in [0, 360). At the poles (x = 90 or 270)
// the roll is folded into y and z reads 0.
Vector3 EulerAngles(const Quaternion& q);

// A turn about an axis (normalised here); a zero axis gives the identity.
Quaternion AngleAxis(float degrees, const Vector3& axis);

// The rotation whose +Z is `forward` and whose +Y lies towards `up`. A zero
// forward gives the identity; a forward parallel to up turns +Z onto forward
// by the shortest arc.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});

// The shortest rotation taking the direction `from` onto `to`; opposite
// directions turn half way round an axis perpendicular to `from`.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// The angle in degrees between two orientations, in [0, 180].
float Angle(const Quaternion& a, const Quaternion& b);

// Critically damped easing towards a target (the spring smoothing of game
// engines). `velocity` carries from call to call. The result never passes the
// target, and it comes to rest exactly on the target with zero velocity: a
// step that float rounding stalls within 1e-3 of the target, or that ends
// within 1e-5 of it with the spring spent, lands there.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime,
                   float maxSpeed = std::numeric_limits<float>::infinity());
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Vector equality as scenes compare positions: within 1e-5.
bool Approximately(const Vector3& a, const Vector3& b);

// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

// The rotated frame's axes: +Z, +Y and +X turned by q.
Vector3 Forward(const Quaternion& q);
Vector3 Up(const Quaternion& q);
Vector3 Right(const Quaternion& q);

}  // namespace engine
