// Routines: a Script's timed behaviour as C++ coroutines, with the waits they may use.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/coroutine.h"
#include "platform/ref.h"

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

namespace detail {
struct ChildAwaiter;
}

// A resumable sequence owned by a Script. Give it to Script::StartRoutine, which has
// already run it up to its first wait (a Routine starts running when it is called). Another
// Routine may await it instead (`co_await Blink();`): that one goes on once this one has
// finished, and both end together when their Script stops its Routines.
class Routine {
 public:
  struct promise_type {
    WaitSpec wait;
    // The Routine this one awaits, while it runs; its wait is the one that counts.
    co::coroutine_handle<promise_type> child;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_never initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { throw; }
    // A Routine's frame lives in the engine's block pool, beside its Script.
    static void* operator new(std::size_t size) { return detail::AllocateBlock(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::ReleaseBlock(p, size); }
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
  // Awaited by another Routine (see above).
  detail::ChildAwaiter operator co_await() && noexcept;

  // The innermost Routine that `h` waits in through the children it awaits.
  static Handle Innermost(Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
  }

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
// Keeps the awaited Routine for as long as the awaiting one waits on it: it is freed when the
// awaiting one goes on, or with it.
struct ChildAwaiter {
  Routine child;
  Routine::Handle handle;
  bool await_ready() const noexcept { return !handle || handle.done(); }
  void await_suspend(Routine::Handle parent) noexcept { parent.promise().child = handle; }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::ChildAwaiter Routine::operator co_await() && noexcept {
  Handle h = handle_;
  return detail::ChildAwaiter{std::move(*this), h};
}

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

// Sets `flag`, waits, clears it: the shape of a cool-down ("Waiting" while the ad walks off).
// The flag is the owning Script's field, which outlives the Routine.
Routine HoldFlag(bool& flag, detail::WaitAwaiter wait);

}  // namespace zk
