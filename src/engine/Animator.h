#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Named animation states of an object. It records which state plays and since
// when, and the parameters behaviours set; the backend or a presentation
// behaviour turns that into motion.
class Animator : public Component {
 public:
  // The states, scene data; the first is where the animator starts.
  std::vector<std::string> states;

  // Enters a state from its start; an unknown name is logged and ignored.
  void Play(std::string_view state);
  // The state playing: the last one entered, else the first of `states`.
  std::string currentState() const;
  // Engine seconds since the current state was entered; the starting state
  // counts from when the animator was first enabled.
  double stateTime() const;

  void SetTrigger(std::string_view parameter) { triggers_.emplace(parameter); }
  void ResetTrigger(std::string_view parameter);
  bool IsTriggerSet(std::string_view parameter) const;
  void SetBool(std::string_view parameter, bool value) { bools_[std::string(parameter)] = value; }
  // False for a parameter never set.
  bool GetBool(std::string_view parameter) const;

 protected:
  void OnEnable() override;

 private:
  std::string current_;
  double enteredAt_ = 0;
  std::set<std::string, std::less<>> triggers_;
  std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
