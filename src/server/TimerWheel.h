#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "server/Actions.h"

namespace server {

// The keep-alive visits of one event loop's connections. Each connection sits
// in one slot of a ring that the loop sweeps a slot per tick, so every one is
// visited once a period with no timer of its own, and the slots by phase
// spread connections opened together over the whole period.
class TimerWheel {
 public:
  TimerWheel(std::chrono::milliseconds period, std::chrono::milliseconds tick);

  void Add(ConnId id);
  void Remove(ConnId id);
  // Visits the connections of every slot due since the last call (each slot
  // at most once); `visit` may remove connections.
  template <class Visit>
  void Advance(std::int64_t nowMs, Visit&& visit) {
    if (!started_) {
      started_ = true;
      dueMs_ = nowMs;
    }
    for (std::size_t n = 0; nowMs >= dueMs_ && n < slots_.size(); ++n) {
      visiting_ = slots_[cursor_];
      for (ConnId id : visiting_) {
        visit(id);
      }
      cursor_ = (cursor_ + 1) % slots_.size();
      dueMs_ += tickMs_;
    }
    if (nowMs >= dueMs_) {
      dueMs_ = nowMs + tickMs_;  // a stall longer than a period is not made up
    }
  }
  std::size_t Size() const { return size_; }

 private:
  std::size_t SlotOf(ConnId id) const;

  std::int64_t tickMs_;
  std::vector<std::vector<ConnId>> slots_;
  std::vector<ConnId> visiting_;
  std::size_t cursor_ = 0;
  std::size_t size_ = 0;
  std::int64_t dueMs_ = 0;
  bool started_ = false;
};

}  // namespace server
