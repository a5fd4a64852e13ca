/*
 * Eases a piece toward a separate target object that holds the pose it should reach.
 * TargetPosition moves that target, at once or after a wait for a turn, and
 * SmoothToTargetPositionRotation brings the piece one frame's step closer. The pace set by Pace
 * scales both the damping and the wait. The target is created on first use and destroyed along
 * with this component.
 */
#include "presentation/SmoothMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {
// Within this a pawn already faces its new way and needs no turn first; the
// tail of its last turn (which eases out slowly) must not hold it back.
constexpr float kSameRotationDegrees = 0.1f;
}  // namespace

SmoothMovement& SmoothMovement::AttachTo(engine::GameObject& piece, CharacterType kind,
                                         AnimationSpeed pace) {
  auto& movement = piece.AddComponent<SmoothMovement>();
  movement.m_CanRotate = kind == CharacterType::Pawn;
  // Knights jump, so they hop over the pieces in their way.
  movement.m_CanSlide = kind != CharacterType::Knight;
  // Pace reads m_CanSlide, so it must follow the flags above.
  movement.Pace(pace);
  engine::Transform& target = movement.TargetTransform();
  target.position(piece.transform().position());
  target.rotation(piece.transform().rotation());
  return movement;
}

// Creates the target on first need, at the piece's own place, so that a piece with no orders yet
// has nowhere to go.
engine::Transform& SmoothMovement::TargetTransform() {
  if (!_targetTransform) {
    engine::GameObject& target = engine().CreateObject(gameObject().name + "Target");
    target.transform().position(transform().position());
    target.transform().rotation(engine::LookRotation(transform().forward()));
    _targetTransform = engine::Ref<engine::GameObject>(target);
  }
  return _targetTransform->transform();
}

void SmoothMovement::TargetPosition(const engine::Vector3& point) {
  StartCoroutine(WaitforRotation(point));
}

// Takes the point by value because the coroutine may resume after the caller's reference is gone.
engine::Routine SmoothMovement::WaitforRotation(engine::Vector3 point) {
  if (m_CanRotate && turnWait_ > 0 &&
      engine::Angle(TargetTransform().rotation(), transform().rotation()) > kSameRotationDegrees) {
    co_await engine::WaitForSeconds{turnWait_};
  }
  TargetTransform().position(point);
}

void SmoothMovement::Pace(AnimationSpeed pace) {
  // A knight still hops when the pace is Off, at the fast share and without a turn wait.
  atOnce_ = pace == AnimationSpeed::Off && m_CanSlide;
  paceShare_ = pace == AnimationSpeed::Normal ? 1.0f : kFastShare;
  _positionDamp = kNormalDamp * paceShare_;
  turnWait_ = pace == AnimationSpeed::Off ? 0 : kTurnWait * paceShare_;
}

// Takes the position damping as for the normal pace and scales it; a later call to Pace puts
// kNormalDamp back in its place.
void SmoothMovement::SetDamp(float newPositionDamp, float newRotationDamp) {
  _positionDamp = newPositionDamp * paceShare_;
  _rotationDamp = newRotationDamp;
}

// The target is an object of its own, so it would outlive the piece if it were not destroyed here.
void SmoothMovement::OnDestroy() {
  if (engine::GameObject* target = _targetTransform.get()) {
    engine().Destroy(*target);
  }
}

void SmoothMovement::SmoothToTargetPositionRotation() {
  engine::Transform& target = TargetTransform();
  if (atOnce_ || (engine::Approximately(transform().position(), target.position()) &&
                  engine::Approximately(transform().eulerAngles(), target.eulerAngles()))) {
    // Close enough to stop easing: settle exactly on the pose, with no speed
    // left over to carry into the next move.
    transform().position(target.position());
    transform().rotation(target.rotation());
    _smoothVelocity = engine::Vector3(0);
    return;
  }
  SmoothToPointAndDirection(target.position(), _positionDamp, target.rotation(), 0);
}

// For a piece that cannot slide, the height aimed at is its level distance to the point, capped at
// 1: 3 away gives 1, 0.4 away gives 0.4, and 0 on arrival. It thus rises at first and comes down
// as it closes in. A point at kBesideBoardHeight keeps that height once the piece is within 0.1 of
// it.
float SmoothMovement::AimHeight(const engine::Vector3& point) const {
  if (m_CanSlide) {
    return 0;
  }
  const engine::Vector3 here = transform().position();
  const float d = std::min(1.0f, std::hypot(point.x - here.x, point.z - here.z));
  if (point.y == kBesideBoardHeight && d < 0.1f) {
    return kBesideBoardHeight;
  }
  return d;
}

void SmoothMovement::SmoothToPointAndDirection(const engine::Vector3& point, float moveSmooth,
                                               const engine::Quaternion& rotation,
                                               float /*rotSmooth*/) {
  const auto dt = static_cast<float>(engine().deltaTime());
  const engine::Vector3 aim(point.x, AimHeight(point), point.z);
  transform().position(
      engine::SmoothDamp(transform().position(), aim, _smoothVelocity, moveSmooth, dt));
  // The cap at 1 keeps a long frame from turning the piece past its target rotation.
  transform().rotation(
      engine::Slerp(transform().rotation(), rotation, std::min(1.0f, kRotationRate * dt)));
}
