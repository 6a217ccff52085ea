// Timed routines: C++20 coroutines started on a component. The first step runs at once, up to the
// first wait. Waits:
//   co_await engine::NextFrame{};       resume in the next frame, after Update
//   co_await engine::EndOfFrame{};      resume at the end of this frame
//   co_await engine::Seconds{s};        s seconds of game time
//   co_await engine::RealSeconds{s};    s seconds of the unscaled clock
//   co_await engine::Until{predicate};  tested once per frame, after Update
//   co_await SomeRoutine();             runs it at once, resumes when it has ended
// An exception escaping a routine is logged and ends that routine only.
#pragma once
#include <exception>
#include <functional>
#include <utility>

#include "core/Coroutine.h"

namespace engine {

class RoutineScheduler;
struct RoutineEntry;

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }
  Handle Release() { return std::exchange(_handle, {}); }
  explicit operator bool() const { return static_cast<bool>(_handle); }

  // Awaiting a routine from another routine starts it and waits for its end.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle _handle;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Child };

// Base of the wait awaitables: records the wait on the suspended routine's entry.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}

 protected:
  static void Record(Routine::Handle h, WaitKind kind, double time, std::function<bool()> pred);
};

struct NextFrame : WaitBase {
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::NextFrame, 0, nullptr); }
};
struct EndOfFrame : WaitBase {
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::EndOfFrame, 0, nullptr); }
};
struct Seconds : WaitBase {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::Seconds, seconds, nullptr); }
};
struct RealSeconds : WaitBase {
  double seconds;
  explicit RealSeconds(double s) : seconds(s) {}
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::RealSeconds, seconds, nullptr); }
};
struct Until : WaitBase {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  void await_suspend(Routine::Handle h) { Record(h, WaitKind::Until, 0, predicate); }
};

}  // namespace engine
