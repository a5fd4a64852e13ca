#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

Micros ToMicros(double seconds) {
  return static_cast<Micros>(std::llround(seconds * 1e6));
}

Scheduler::~Scheduler() {
  for (auto& r : routines_) {
    if (r->root && !r->running) {
      r->root.destroy();
    }
  }
}

RoutineHandle Scheduler::Start(const Object* owner, Routine routine) {
  auto entry = std::make_unique<RoutineEntry>();
  entry->scheduler = this;
  entry->id = nextId_++;
  entry->owner = owner;
  entry->root = routine.release();
  if (!entry->root) {
    return {};
  }
  entry->root.promise().entry = entry.get();
  entry->leaf = entry->root;
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  // The first step runs inside the starting call.
  Resume(e);
  const RoutineHandle handle{e.id};
  Collect();
  return handle;
}

void Scheduler::Stop(RoutineHandle handle) {
  for (auto& r : routines_) {
    if (r->id == handle.id) {
      r->stopped = true;
    }
  }
  Collect();
}

void Scheduler::StopAll(const Object* owner) {
  for (auto& r : routines_) {
    if (r->owner == owner) {
      r->stopped = true;
    }
  }
  Collect();
}

void Scheduler::StopSince(std::uint64_t mark) {
  for (auto& r : routines_) {
    if (r->id >= mark) {
      r->stopped = true;
    }
  }
  std::erase_if(calls_, [mark](const DelayedCall& c) { return c.id >= mark; });
  Collect();
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  return std::ranges::any_of(
      routines_, [&](const auto& r) { return r->id == handle.id && !r->stopped && !r->done; });
}

void Scheduler::Invoke(const Object* owner, std::function<void()> call, double delaySeconds) {
  calls_.push_back({nextId_++, owner, now_ + ToMicros(delaySeconds), frame_ + 1, std::move(call)});
}

void Scheduler::CancelInvokes(const Object* owner) {
  std::erase_if(calls_, [owner](const DelayedCall& c) { return c.owner == owner; });
}

void Scheduler::WaitUntilTime(RoutineEntry& entry, std::coroutine_handle<> leaf, Micros at) {
  entry.leaf = leaf;
  entry.wakeAt = at;
  entry.wakeFrame = frame_ + 1;  // never within the frame that started the wait
  entry.until = nullptr;
}

void Scheduler::WaitUntilPredicate(RoutineEntry& entry, std::coroutine_handle<> leaf,
                                   std::function<bool()> until) {
  WaitUntilTime(entry, leaf, now_);
  entry.until = std::move(until);
}

void Scheduler::Resume(RoutineEntry& entry) {
  entry.running = true;
  entry.leaf.resume();
  entry.running = false;
}

void Scheduler::Step() {
  // Routines started during this step wait for the next frame: take the ids first.
  std::vector<std::uint64_t> due;
  for (auto& r : routines_) {
    if (!r->stopped && !r->done && r->wakeFrame <= frame_ && r->wakeAt <= now_) {
      due.push_back(r->id);
    }
  }
  for (std::uint64_t id : due) {
    auto it = std::ranges::find_if(routines_, [id](const auto& r) { return r->id == id; });
    if (it == routines_.end()) {
      continue;
    }
    RoutineEntry& r = **it;
    if (r.stopped || r.done) {
      continue;
    }
    if (r.until) {
      // The predicate may stop this very routine: keep its entry alive meanwhile.
      r.running = true;
      const bool ready = r.until();
      r.running = false;
      if (!ready || r.stopped) {
        continue;
      }
    }
    Resume(r);
  }

  std::vector<std::uint64_t> dueCalls;
  for (const auto& c : calls_) {
    if (c.dueFrame <= frame_ && c.dueAt <= now_) {
      dueCalls.push_back(c.id);
    }
  }
  for (std::uint64_t id : dueCalls) {
    auto it = std::ranges::find_if(calls_, [id](const DelayedCall& c) { return c.id == id; });
    if (it == calls_.end()) {
      continue;  // cancelled by an earlier call
    }
    auto call = std::move(it->call);
    calls_.erase(it);
    call();
  }
  Collect();
}

void Scheduler::Collect() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
    if (r->running || !(r->stopped || r->done)) {
      return false;
    }
    r->root.destroy();
    return true;
  });
}

}  // namespace engine
