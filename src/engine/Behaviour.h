#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

// A component with hooks that the engine calls over its life.
class Behaviour : public Component {
 public:
  // Once, when the object is created (or first activated), before any Start.
  virtual void Awake() {}
  // Once, before the first frame in which the behaviour is active and enabled.
  virtual void Start() {}
  // Every frame while active and enabled, after every pending Start.
  virtual void Update() {}
  // Every frame after all Updates and routines.
  virtual void LateUpdate() {}
  // When the application goes to the background (true) or comes back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  // When the application gains (true) or loses (false) the focus.
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // Once, when the object or this behaviour is destroyed (only if it was awake).
  virtual void OnDestroy() {}

  // Runs the routine's first step now; later steps resume on the stepped clock.
  // The routine dies with this behaviour.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls `call` on the first frame at least `delaySeconds` from now.
  void Invoke(std::function<void()> call, double delaySeconds);
  void CancelInvoke();

 private:
  friend class Engine;
  bool started_ = false;
  void RunAwake() override { Awake(); }
};

}  // namespace engine
