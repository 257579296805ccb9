#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// What a routine may wait for. Each names its time source: scaled game time, real time
// (runs on while the time scale is 0), or simply the next frame.
struct WaitForSeconds {
  double seconds = 0;
};
struct WaitForSecondsRealtime {
  double seconds = 0;
};
struct NextFrame {};

// Identifies a started routine. A handle whose routine has ended or was stopped is stale:
// stopping it again or asking about it is harmless (the slot's generation no longer matches).
struct RoutineHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0 = never started

  bool valid() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// The return type of a routine: a C++20 coroutine that co_awaits the waits above, or
// another routine, which then runs inside it to its end (its waits are the caller's).
//
//   Routine Blink() {
//     for (;;) { co_await WaitForSeconds{0.5}; sprite->SetEnabled(!sprite->enabled()); }
//   }
//   Routine Leave() { co_await FadeOut(0.3); gameObject().SetActive(false); }
//   handle = StartRoutine(Blink());
//
// Calling a routine function creates it suspended; StartRoutine runs it at once up to its
// first wait and then the scene resumes it once a frame when its wait is over. A Routine
// that is never started is destroyed unrun. The coroutine frame is allocated once per call
// from a recycling pool (so steady start/stop traffic does not touch the heap); waiting
// never allocates.
class Routine {
 public:
  enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime };

  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct Awaiter {
    promise_type* promise;
    WaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) const noexcept;
    void await_resume() const noexcept {}
  };

  // co_await of a nested routine: runs it now; the caller goes on when it has ended. The
  // nested frame belongs to this awaiter, so stopping the caller destroys it too.
  struct ChildAwaiter {
    Handle child;

    explicit ChildAwaiter(Handle h) noexcept : child(h) {}
    ChildAwaiter(ChildAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
    ChildAwaiter(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(ChildAwaiter&&) = delete;
    ~ChildAwaiter() {
      if (child) child.destroy();
    }

    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    int waitFrame = 0;  // frame in which the wait began; never resumed in that frame
    double waitUntil = 0;  // absolute game or real time for timed waits
    std::exception_ptr error;
    promise_type* root = this;  // outermost routine of a nest
    Handle caller;  // the routine awaiting this one, if nested
    Handle leaf;  // on the root: the innermost routine, the one to resume

    Routine get_return_object() noexcept {
      leaf = Handle::from_promise(*this);
      return Routine(leaf);
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    Awaiter await_transform(WaitForSeconds w) noexcept { return {this, WaitKind::GameTime, w.seconds}; }
    Awaiter await_transform(WaitForSecondsRealtime w) noexcept { return {this, WaitKind::RealTime, w.seconds}; }
    Awaiter await_transform(NextFrame) noexcept { return {this, WaitKind::NextFrame, 0}; }
    ChildAwaiter await_transform(Routine&& child) noexcept { return ChildAwaiter(child.Release()); }

    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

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

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the scheduler, which destroys it when it ends.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Coroutine frames currently parked in the recycling pool (for the benchmark and tests).
std::size_t RoutineFramesPooled();

}  // namespace engine
