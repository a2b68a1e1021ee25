// Routines: a Script's timed behaviour as C++ coroutines, with the waits they may use.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/coroutine.h"

namespace zk {

class WebRequest;

// What a suspended Routine waits for.
struct WaitSpec {
  enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Condition, Request };
  Kind kind = Kind::None;
  double seconds = 0;  // for GameSeconds and RealSeconds
  std::function<bool()> condition;
  std::shared_ptr<WebRequest> request;
};

// A resumable sequence owned by a Script. Give it to Script::StartRoutine, which has
// already run it up to its first wait (a Routine starts running when it is called).
class Routine {
 public:
  struct promise_type {
    WaitSpec wait;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_never initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitSpec what;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(what); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of game time (stands still while the time scale is 0). Resumes on a later frame.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {{WaitSpec::Kind::GameSeconds, seconds, {}, {}}};
}
// Waits `seconds` of real time (runs on while the game is paused). Resumes on a later frame.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return {{WaitSpec::Kind::RealSeconds, seconds, {}, {}}};
}
// Resumes in the next frame, after the per-frame hooks.
inline detail::WaitAwaiter NextFrame() { return {{WaitSpec::Kind::NextFrame, 0, {}, {}}}; }
// Resumes at the end of the current frame, after rendering.
inline detail::WaitAwaiter EndOfFrame() { return {{WaitSpec::Kind::EndOfFrame, 0, {}, {}}}; }
// Resumes in the first later frame in which `condition` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{WaitSpec::Kind::Condition, 0, std::move(condition), {}}};
}
// Resumes in the first later frame in which the web request has completed.
inline detail::WaitAwaiter WaitForRequest(std::shared_ptr<WebRequest> request) {
  return {{WaitSpec::Kind::Request, 0, {}, std::move(request)}};
}

}  // namespace zk
