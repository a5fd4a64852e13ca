#pragma once

#include <functional>
#include <memory>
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
      Own().push_back(std::move(listener));
    }
  }
  void RemoveAllListeners() { Own().clear(); }
  int listenerCount() const { return static_cast<int>(list_->size()); }

  void Invoke(Args... args) const {
    // The round holds the list it started with; a change meanwhile copies it.
    const std::shared_ptr<const std::vector<Listener>> round = list_;
    for (const Listener& listener : *round) {
      listener(args...);
    }
  }

 private:
  // The list to change: copied first while a round is using it, so a press
  // never copies the listeners unless one of them changes the list.
  std::vector<Listener>& Own() {
    if (list_.use_count() > 1) {
      list_ = std::make_shared<std::vector<Listener>>(*list_);
    }
    return *list_;
  }

  std::shared_ptr<std::vector<Listener>> list_ = std::make_shared<std::vector<Listener>>();
};

}  // namespace engine
