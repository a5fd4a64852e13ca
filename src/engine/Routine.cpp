#include "engine/Routine.h"

#include <cassert>

#include "engine/Scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) {
    return promise.continuation;
  }
  if (promise.entry) {
    promise.entry->done = true;
  }
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (h_) {
      h_.destroy();
    }
    h_ = std::exchange(other.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) {
    h_.destroy();
  }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  h_.promise().entry = parent.promise().entry;
  h_.promise().continuation = parent;
  return h_;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  RoutineEntry* entry = h.promise().entry;
  assert(entry && "waits only inside a started routine");
  entry->scheduler->WaitUntilTime(*entry, h, entry->scheduler->now() + ToMicros(seconds));
}

void NextFrame::await_suspend(Routine::Handle h) const {
  RoutineEntry* entry = h.promise().entry;
  assert(entry && "waits only inside a started routine");
  entry->scheduler->WaitUntilTime(*entry, h, entry->scheduler->now());
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  RoutineEntry* entry = h.promise().entry;
  assert(entry && "waits only inside a started routine");
  entry->scheduler->WaitUntilPredicate(*entry, h, predicate);
}

}  // namespace engine
