#include "engine/Behaviour.h"

#include "engine/Engine.h"

namespace engine {

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return engine().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
  engine().scheduler().Stop(handle);
}

// Delayed calls belong to the behaviour too, but only CancelInvoke ends them.
void Behaviour::StopAllCoroutines() {
  engine().scheduler().StopAll(this);
}

void Behaviour::Invoke(std::function<void()> call, double delaySeconds) {
  engine().scheduler().Invoke(this, std::move(call), delaySeconds);
}

void Behaviour::CancelInvoke() {
  engine().scheduler().CancelInvokes(this);
}

}  // namespace engine
