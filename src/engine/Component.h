#pragma once

#include "engine/Object.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Data or behaviour attached to an object. Plain components (texts, lights,
// colliders, audio sources) hold state that the backend draws or plays.
class Component : public Object {
 public:
  Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  // Whether the component takes part; an object's active flag rules over it.
  bool enabled() const { return enabled_; }
  void enabled(bool on);
  bool isActiveAndEnabled() const;

 protected:
  // Called when the component becomes enabled and active, and when it stops being so.
  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool destroyQueued_ = false;
  bool wasLive_ = false;  // the last state OnEnable/OnDisable reported
  void RefreshLive();
  virtual void RunAwake() {}
};

}  // namespace engine
