#include "engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Division by a scale that may be zero: a flattened axis maps everything to 0
// instead of to infinity.
Vector3 DivideScale(const Vector3& v, const Vector3& scale) {
  Vector3 out(0);
  for (int i = 0; i < 3; ++i) {
    out[i] = scale[i] != 0 ? v[i] / scale[i] : 0;
  }
  return out;
}

}  // namespace

Transform::Transform(GameObject* owner) : owner_(owner) {}

Transform::~Transform() {
  if (parent_ != nullptr) {
    parent_->RemoveChild(this);
  }
  for (Transform* child : children_) {
    child->parent_ = nullptr;
  }
}

Vector3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::position(const Vector3& p) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::rotation(const Quaternion& q) {
  const Quaternion n = glm::normalize(q);
  localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
}

Vector3 Transform::lossyScale() const {
  return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const Vector3& eulerDegrees) {
  localRotation_ = glm::normalize(localRotation_ * Euler(eulerDegrees));
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion turn = AngleAxis(degrees, axis);
  position(point + turn * (position() - point));
  rotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  const Vector3 towards = worldPoint - position();
  if (towards == Vector3(0)) {
    return;
  }
  rotation(LookRotation(towards, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  return DivideScale(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& local) const {
  return rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(rotation()) * world;
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  return parent_ != nullptr ? parent_->localToWorldMatrix() * local : local;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) {
    return;
  }
  if (p != nullptr && p->IsChildOf(this)) {
    assert(!"a transform cannot become its own ancestor");
    return;
  }
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  if (parent_ != nullptr) {
    parent_->RemoveChild(this);
  }
  parent_ = p;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }

  if (worldPositionStays) {
    position(worldPosition);
    rotation(worldRotation);
    localScale_ = parent_ != nullptr ? DivideScale(worldScale, parent_->lossyScale()) : worldScale;
  }
}

Transform* Transform::GetChild(int i) const {
  assert(i >= 0 && i < childCount());
  return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) {
      return true;
    }
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) {
    t = t->parent_;
  }
  return t;
}

void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace engine
