#pragma once
// Stepped routines as C++20 coroutines. A routine is a function returning
// Routine that co_awaits one of the waits below:
//
//   engine::Routine Blink(Component& self) {
//     co_await engine::WaitForSeconds{0.5f};
//     co_await engine::WaitForFrame{};
//     co_await engine::WaitForEndOfFrame{};
//   }
//
// Routines are started on a component (Component::StartRoutine) or through
// the engine, run at once up to their first wait, and resume at the point of
// the frame that their wait names. They stop with the object that runs them.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class RoutineWait { None, Frame, Seconds, SecondsRealtime, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    float seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_Handle(h) {}
  Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_Handle) m_Handle.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(m_Handle); }
  Handle Release() { return std::exchange(m_Handle, {}); }

 private:
  Handle m_Handle;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = kind;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame, after the updates.
struct WaitForFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::Frame, 0}; }
};
// Resumes in the first frame whose engine (scaled) time is at least `seconds`
// after the wait began; never in the frame the wait began.
struct WaitForSeconds {
  float seconds = 0;
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::Seconds, seconds}; }
};
// As WaitForSeconds, on unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0;
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::SecondsRealtime, seconds}; }
};
// Resumes after this frame has been rendered.
struct WaitForEndOfFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::EndOfFrame, 0}; }
};

// Identifies a started routine; 0 is "no routine".
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
