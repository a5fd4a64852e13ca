#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The calls a control makes when it acts (a click, a new value). Listeners run
// in the order added; a listener that adds or removes listeners changes the
// next round, not the one under way.
template <class... Args>
class Listeners {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    if (listener) {
      listeners_.push_back(std::move(listener));
    }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const std::vector<Listener> round = listeners_;
    for (const Listener& listener : round) {
      listener(args...);
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
