#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "presentation/AnimationSpeed.h"
#include "rules/PieceTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Eases a piece towards a target pose every frame, so that pieces never jump.
// Move routines only set the target; sliding pieces keep to the board, the
// others hop over whatever stands in their way.
class SmoothMovement : public engine::Behaviour {
 public:
  // Where captured pieces stand beside the board, just below its surface.
  static constexpr float kBesideBoardHeight = -0.3f;
  // A pawn that must turn first waits this long before it sets off.
  static constexpr double kTurnWait = 0.5;
  // Share of the remaining turn made per second of frame time.
  static constexpr float kRotationRate = 5.0f;
  // The position's smoothing time at the normal pace.
  static constexpr float kNormalDamp = 0.2f;
  // The fast pace's share of the smoothing time and of a pawn's turn wait (a
  // knight's hop with the animations off too).
  static constexpr float kFastShare = 0.3f;

  bool m_CanSlide = false;   // keeps to the board (true) or hops (false)
  bool m_CanRotate = false;  // waits for its turn before moving
 private:
  engine::Ref<engine::GameObject> _targetTransform;

 public:
  float _positionDamp = kNormalDamp;  // smoothing time of the position, seconds
  float _rotationDamp = 0.1f;         // kept for scene data; no step reads it

  // Gives a freshly spawned piece its smooth movement, aimed at its own pose:
  // pawns turn before they move, knights hop instead of sliding.
  static SmoothMovement& AttachTo(engine::GameObject& piece, CharacterType kind,
                                  AnimationSpeed pace = AnimationSpeed::Normal);
  // Sets how fast the piece moves from now on. With the animations off it
  // stands on its target at once, turned, unless it hops.
  void Pace(AnimationSpeed pace);

  // The target pose's object ("<piece>Target"), made on first use at the
  // piece's position, facing the piece's forward direction. Setting its pose
  // directly moves the target at once, with no wait for a pawn's turn.
  engine::Transform& TargetTransform();
  // Moves the target, after the pawn's turn when it still has to turn.
  void TargetPosition(const engine::Vector3& point);
  // The smoothing times at the normal pace; the piece's pace shortens them.
  void SetDamp(float newPositionDamp, float newRotationDamp);

  void Update() override { SmoothToTargetPositionRotation(); }
  // The target object goes with the piece.
  void OnDestroy() override;

  // One frame's easing towards the target. Within 1e-5 of the target pose the
  // piece settles exactly on it and eases no more.
  void SmoothToTargetPositionRotation();
  // One easing step towards a point and a rotation; rotSmooth is unused.
  void SmoothToPointAndDirection(const engine::Vector3& point, float moveSmooth,
                                 const engine::Quaternion& rotation, float rotSmooth);
  // The height the piece aims at on its way to `point`: 0 when sliding; while
  // hopping, its distance to the point in the board plane (at most 1), or the
  // height beside the board once a captured piece is within 0.1 of its place.
  float AimHeight(const engine::Vector3& point) const;

 private:
  engine::Routine WaitforRotation(engine::Vector3 point);

  engine::Vector3 _smoothVelocity{0};
  float paceShare_ = 1;  // of the normal pace's times
  double turnWait_ = kTurnWait;
  bool atOnce_ = false;
  engine::Quaternion _smoothRotationVelocity{0, 0, 0, 0};  // kept for scene data; no step reads it
};
