#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of one object, relative to its parent. World
// values are derived from the parent chain on each read, so moving a parent
// moves its children with no bookkeeping.
class Transform {
 public:
  explicit Transform(GameObject* owner);
  // Leaves the parent's child list and orphans the children: no pointer to a
  // destroyed transform survives.
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  const Vector3& localPosition() const { return localPosition_; }
  void localPosition(const Vector3& p) { localPosition_ = p; }
  const Quaternion& localRotation() const { return localRotation_; }
  void localRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
  const Vector3& localScale() const { return localScale_; }
  void localScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void localEulerAngles(const Vector3& degrees) { localRotation_ = Euler(degrees); }

  Vector3 position() const;
  void position(const Vector3& p);
  Quaternion rotation() const;
  void rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void eulerAngles(const Vector3& degrees) { rotation(Euler(degrees)); }
  // Product of the scales up the chain; exact while no rotated parent is
  // scaled unevenly.
  Vector3 lossyScale() const;

  Vector3 forward() const { return Forward(rotation()); }
  Vector3 up() const { return Up(rotation()); }
  Vector3 right() const { return Right(rotation()); }

  // Turns by Euler angles about the object's own axes.
  void Rotate(const Vector3& eulerDegrees);
  // Turns position and rotation about a world axis through a world point.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  // Points +Z at a world point; looking at its own position changes nothing.
  void LookAt(const Vector3& worldPoint, const Vector3& up = {0, 1, 0});

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // Directions turn with the rotation only; scale does not stretch them.
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  Transform* parent() const { return parent_; }
  // A null parent makes this a root. With worldPositionStays the world pose is
  // kept and the local values recomputed; otherwise the local values are kept.
  // Making a transform its own ancestor is refused.
  void SetParent(Transform* p, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  // True when `ancestor` is this transform or lies above it.
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

 private:
  void RemoveChild(Transform* child);

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1};
};

}  // namespace engine
