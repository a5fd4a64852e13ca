#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Object;

// Stepped time in whole microseconds, so that ten steps of 0.1 s make exactly 1 s.
using Micros = std::int64_t;
Micros ToMicros(double seconds);

struct RoutineEntry {
  class Scheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  const Object* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost routine, resumed when its wait ends
  Micros wakeAt = 0;
  std::int64_t wakeFrame = 0;
  std::function<bool()> until;
  bool running = false;
  bool stopped = false;
  bool done = false;
};

// Runs timed routines and delayed calls on the stepped clock. Everything it
// runs belongs to an owner and dies with it.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  RoutineHandle Start(const Object* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Object* owner);
  bool IsRunning(RoutineHandle handle) const;
  // A mark of the present: StopSince(mark) stops every routine and cancels every
  // delayed call started after it, so that a rolled-back move leaves none behind.
  std::uint64_t Mark() const { return nextId_; }
  void StopSince(std::uint64_t mark);

  void Invoke(const Object* owner, std::function<void()> call, double delaySeconds);
  void CancelInvokes(const Object* owner);

  // Resumes every routine and call that is due at the present time and frame.
  void Step();
  void Advance(Micros dt) {
    now_ += dt;
    ++frame_;
  }

  Micros now() const { return now_; }
  std::int64_t frame() const { return frame_; }

  // Used by the awaitables.
  void WaitUntilTime(RoutineEntry& entry, std::coroutine_handle<> leaf, Micros at);
  void WaitUntilPredicate(RoutineEntry& entry, std::coroutine_handle<> leaf,
                          std::function<bool()> until);

 private:
  struct DelayedCall {
    std::uint64_t id;
    const Object* owner;
    Micros dueAt;
    std::int64_t dueFrame;
    std::function<void()> call;
  };

  void Resume(RoutineEntry& entry);
  void Collect();

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<DelayedCall> calls_;
  std::uint64_t nextId_ = 1;
  Micros now_ = 0;
  std::int64_t frame_ = 0;
};

}  // namespace engine
