#include "engine/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/norm.hpp>

namespace engine {
namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
// How close smoothing must be before a stalled step may land it on the target.
constexpr float kLandingRange = 1e-3f;

glm::dquat AxisTurn(double degrees, const glm::dvec3& axis) {
  return glm::angleAxis(degrees * kDegToRad, axis);
}

// Degrees into [0, 360). Rounding noise just below a full turn reads as 0, so an
// unturned axis never reads back as 359.99999.
float WrapDegrees(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r < 0) {
    r += 360.0;
  }
  if (r > 360.0 - 1e-4) {
    r = 0;
  }
  return static_cast<float>(r);
}

Vector3 NormalisedOrZero(const Vector3& v) {
  const float len2 = glm::length2(v);
  return len2 > 1e-20f ? v / std::sqrt(len2) : Vector3(0);
}

}  // namespace

Quaternion Euler(const Vector3& degrees) {
  const glm::dquat q = AxisTurn(degrees.y, {0, 1, 0}) * AxisTurn(degrees.x, {1, 0, 0}) *
                       AxisTurn(degrees.z, {0, 0, 1});
  return Quaternion(q);
}

Vector3 EulerAngles(const Quaternion& q) {
  glm::dquat d(q);
  const double len = glm::length(d);
  if (!(len > 1e-12)) {
    return Vector3(0);
  }
  d /= len;
  const glm::dvec3 f = d * glm::dvec3(0, 0, 1);
  const double horizontal = std::hypot(f.x, f.z);
  const double x = std::atan2(-f.y, horizontal);
  double y = 0;
  double z = 0;
  // Float quaternions leave about 1e-7 of noise in the forward vector; closer to
  // the pole than that, yaw and roll cannot be told apart.
  if (horizontal < 2e-6) {
    const glm::dvec3 r = d * glm::dvec3(1, 0, 0);
    y = std::atan2(-r.z, r.x);
  } else {
    y = std::atan2(f.x, f.z);
    // The roll is what remains once yaw and tilt are undone; reading it this way
    // keeps the three angles an exact decomposition even near the poles.
    const glm::dquat yx =
        glm::angleAxis(y, glm::dvec3(0, 1, 0)) * glm::angleAxis(x, glm::dvec3(1, 0, 0));
    const glm::dquat roll = glm::inverse(yx) * d;
    z = 2.0 * std::atan2(roll.z, roll.w);
  }
  return Vector3(WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg),
                 WrapDegrees(z * kRadToDeg));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = NormalisedOrZero(axis);
  if (n == Vector3(0)) {
    return Quaternion(1, 0, 0, 0);
  }
  return Quaternion(AxisTurn(degrees, glm::dvec3(n)));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = NormalisedOrZero(forward);
  if (f == Vector3(0)) {
    return Quaternion(1, 0, 0, 0);
  }
  const Vector3 side = glm::cross(up, f);
  // An up (nearly) along forward leaves the roll undefined.
  if (!(glm::length2(side) > 1e-12f * glm::length2(up))) {
    return FromToRotation({0, 0, 1}, f);
  }
  const Vector3 r = glm::normalize(side);
  const Vector3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  const glm::dvec3 a(from);
  const glm::dvec3 b(to);
  const double la = glm::length(a);
  const double lb = glm::length(b);
  if (!(la > 1e-10) || !(lb > 1e-10)) {
    return Quaternion(1, 0, 0, 0);
  }
  const glm::dvec3 u = a / la;
  const glm::dvec3 v = b / lb;
  const glm::dvec3 c = glm::cross(u, v);
  const double d = glm::dot(u, v);
  if (glm::length2(c) < 1e-24) {
    if (d > 0) {
      return Quaternion(1, 0, 0, 0);
    }
    // Opposite: any axis perpendicular to `from` will do; take the one least
    // parallel to it.
    glm::dvec3 axis = glm::cross(u, glm::dvec3(1, 0, 0));
    if (glm::length2(axis) < 1e-6) {
      axis = glm::cross(u, glm::dvec3(0, 1, 0));
    }
    return Quaternion(glm::angleAxis(3.14159265358979323846, glm::normalize(axis)));
  }
  // The half-way quaternion; exact for small turns, where 1 + d rounds but the
  // cross product does not.
  return Quaternion(glm::normalize(glm::dquat(1.0 + d, c.x, c.y, c.z)));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quaternion end = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0) {
    end = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 1.0f - 1e-6f) {
    // Nearly equal: the arc is a straight line, and sin(theta) would vanish.
    return glm::normalize(a * (1.0f - t) + end * t);
  }
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + end * (std::sin(t * theta) / s));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  const glm::dquat delta = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  const double vec = glm::length(glm::dvec3(delta.x, delta.y, delta.z));
  // atan2 keeps small angles exact, where acos of a dot product near 1 would not.
  return static_cast<float>(2.0 * std::atan2(vec, std::abs(delta.w)) * kRadToDeg);
}

namespace {

struct Damping {
  float omega;  // the spring's natural frequency
  float decay;  // its fall-off over one step
};

// One step of the critically damped spring (Game Programming Gems 4); the
// smoothing time is raised to 0.1 ms at least, in place.
Damping CriticalDamping(float& smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0)) {
    return current;
  }
  const auto [omega, decay] = CriticalDamping(smoothTime, deltaTime);

  Vector3 change = current - target;
  const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
  const float change2 = glm::length2(change);
  if (change2 > maxChange * maxChange) {
    change *= maxChange / std::sqrt(change2);
  }
  const Vector3 aim = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 output = aim + (change + temp) * decay;

  // Passing the target would be an overshoot: stop on it instead.
  if (glm::dot(target - current, output - target) > 0) {
    output = target;
    velocity = Vector3(0);
  }
  // Close in, a step can round to nothing and the spring stalls some units in
  // the last place short for ever; near zero it creeps on without end. Land in
  // either case: the jump is far below anything visible.
  const float before2 = glm::length2(current - target);
  const float after2 = glm::length2(output - target);
  const bool stalled = before2 < kLandingRange * kLandingRange && after2 >= before2;
  const bool spent = after2 < 1e-10f && glm::length2(velocity * smoothTime) < 1e-10f;
  if (stalled || spent) {
    output = target;
    velocity = Vector3(0);
  }
  return output;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  if (!(deltaTime > 0)) {
    return current;
  }
  const auto [omega, decay] = CriticalDamping(smoothTime, deltaTime);

  const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float aim = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = aim + (change + temp) * decay;

  if ((target - current) * (output - target) > 0) {
    output = target;
    velocity = 0;
  }
  const float before = std::abs(current - target);
  const float after = std::abs(output - target);
  const bool stalled = before < kLandingRange && after >= before;
  const bool spent = after < 1e-5f && std::abs(velocity * smoothTime) < 1e-5f;
  if (stalled || spent) {
    output = target;
    velocity = 0;
  }
  return output;
}

bool Approximately(const Vector3& a, const Vector3& b) {
  return glm::length2(a - b) < 1e-10f;
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

Vector3 Forward(const Quaternion& q) {
  return q * Vector3(0, 0, 1);
}
Vector3 Up(const Quaternion& q) {
  return q * Vector3(0, 1, 0);
}
Vector3 Right(const Quaternion& q) {
  return q * Vector3(1, 0, 0);
}

}  // namespace engine
