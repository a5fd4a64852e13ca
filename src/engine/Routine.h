#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineEntry;

// A timed routine: a coroutine that waits with co_await WaitForSeconds{s},
// NextFrame{} or WaitUntil{pred}, or co_awaits another Routine as a sub-step.
// It starts suspended; Behaviour::StartCoroutine runs its first step at once.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    RoutineEntry* entry = nullptr;         // shared by a routine and its sub-steps

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // Awaiting a routine runs it within the awaiting one and resumes after it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Resumes on the first frame at which at least `seconds` of stepped time passed.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes on the first frame at which the predicate holds (checked once a frame).
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Identifies a started routine so that it can be stopped.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
