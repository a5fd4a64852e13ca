#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void Animator::Play(std::string_view state) {
  if (std::ranges::find(states, state) == states.end()) {
    Log::Warning("Animator on '" + gameObject().name + "': state '" + std::string(state) +
                 "' could not be found");
    return;
  }
  current_ = state;
  enteredAt_ = engine().time();
}

std::string Animator::currentState() const {
  if (!current_.empty() || states.empty()) {
    return current_;
  }
  return states.front();
}

void Animator::OnEnable() {
  if (current_.empty()) {
    enteredAt_ = engine().time();
  }
}

double Animator::stateTime() const {
  return engine().time() - enteredAt_;
}

void Animator::ResetTrigger(std::string_view parameter) {
  if (auto it = triggers_.find(parameter); it != triggers_.end()) {
    triggers_.erase(it);
  }
}

bool Animator::IsTriggerSet(std::string_view parameter) const {
  return triggers_.contains(parameter);
}

bool Animator::GetBool(std::string_view parameter) const {
  auto it = bools_.find(parameter);
  return it != bools_.end() && it->second;
}

}  // namespace engine
