#pragma once
// Routines: C++20 coroutines run by the engine on a behaviour, resumed after Update.
//
//   Routine Blink(float seconds) {
//       co_await WaitForSeconds(seconds);      // scaled game time
//       co_await NextFrame();                  // one frame
//       co_await WaitForSecondsRealtime(1);    // unscaled time
//       co_await WaitUntil([&] { return ready; });
//       co_await SceneManager::LoadSceneAsync("Level1");
//       co_await OtherRoutine();               // runs it to its end
//   }
//   StartRoutine(Blink(0.5f));
//
// A routine started on a behaviour runs at once up to its first wait, and ends when the
// behaviour's object is destroyed or deactivated.

#include <coroutine>
#include <functional>
#include <memory>
#include <variant>

#include "engine/core/AsyncOperation.h"

namespace engine {

// A wait whose condition the routine's author writes (the game's WaitForClock is one).
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool keepWaiting() const = 0;
};

namespace detail {
struct WaitFrame {};
struct WaitScaled {
    double until;
};
struct WaitReal {
    double until;
};
struct WaitPredicate {
    std::function<bool()> done;
};
struct WaitCustom {
    const CustomYieldInstruction* wait;
};
struct WaitAsync {
    AsyncOperationPtr op;
};
struct RoutineTask;
struct WaitTask {
    std::shared_ptr<RoutineTask> task;
};
using Wait = std::variant<std::monostate, WaitFrame, WaitScaled, WaitReal, WaitPredicate,
                          WaitCustom, WaitAsync, WaitTask>;

// One started routine: the outermost coroutine and whichever nested one is waiting.
struct RoutineTask {
    std::coroutine_handle<> leaf;
    Wait wait;
    bool finished = false;
    bool stopped = false;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.task) p.task->finished = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = o._handle;
            o._handle = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    bool valid() const { return static_cast<bool>(_handle); }
    bool done() const { return !_handle || _handle.done(); }
    std::coroutine_handle<promise_type> handle() const { return _handle; }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    struct Awaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().task = parent.promise().task;
            return child;
        }
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {_handle}; }

private:
    std::coroutine_handle<promise_type> _handle;
};

// A started routine: lets its owner stop it or others wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineTask> t) : _task(std::move(t)) {}
    bool running() const { return _task && !_task->finished && !_task->stopped; }
    const std::shared_ptr<detail::RoutineTask>& task() const { return _task; }

private:
    std::shared_ptr<detail::RoutineTask> _task;
};

namespace detail {
// Awaiter that parks the routine's task on `wait`.
struct ParkAwaiter {
    Wait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        auto* task = h.promise().task;
        task->leaf = h;
        task->wait = std::move(wait);
    }
    void await_resume() noexcept {}
};
double ScaledNow();
double RealNow();
}  // namespace detail

inline detail::ParkAwaiter NextFrame() {
    return {detail::WaitFrame{}};
}
inline detail::ParkAwaiter WaitForSeconds(double seconds) {
    return {detail::WaitScaled{detail::ScaledNow() + seconds}};
}
inline detail::ParkAwaiter WaitForSecondsRealtime(double seconds) {
    return {detail::WaitReal{detail::RealNow() + seconds}};
}
inline detail::ParkAwaiter WaitUntil(std::function<bool()> condition) {
    bool now = condition();
    return {detail::WaitPredicate{std::move(condition)}, now};
}

inline detail::ParkAwaiter operator co_await(const CustomYieldInstruction& wait) {
    return {detail::WaitCustom{&wait}, !wait.keepWaiting()};
}
inline detail::ParkAwaiter operator co_await(const AsyncOperationPtr& op) {
    return {detail::WaitAsync{op}, !op || op->isDone()};
}
inline detail::ParkAwaiter operator co_await(const RoutineHandle& h) {
    return {detail::WaitTask{h.task()}, !h.running()};
}

}  // namespace engine
