// Routines: C++20 coroutines that run across frames.
//
//     host::Routine Blink(Handle<SceneObject> target) {
//         co_await host::WaitForSeconds{0.5f};   // scaled time
//         co_await host::WaitForFrame{};         // the next frame's routine phase
//         co_await host::WaitForEndOfFrame{};    // after this frame is drawn
//     }
//     startRoutine(Blink(target));
//
// A routine runs at once, inside startRoutine, up to its first wait. It belongs to the component
// that started it and is stopped, never to run again, when that component is destroyed or its
// object is deactivated, or when stopRoutine names it. An exception thrown by a step is logged
// and ends that routine only.
#pragma once

#include "host/core/Coroutine.h"

#include <exception>
#include <functional>
#include <utility>

namespace host {

enum class WaitKind { None, Seconds, Frame, EndOfFrame, Until };

class Routine {
public:
    // The awaiters below say what the routine waits for; the scheduler of the engine that runs
    // it stamps when (its own clock and frame), so no awaiter needs to know the engine.
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0.0;            // for Seconds: how long, as asked
        double until = 0.0;              // for Seconds: scaled engine time to resume at
        long long frame = 0;             // frame in which the routine suspended
        std::function<bool()> condition; // for Until
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    // Hands the coroutine to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        // A NaN would never be reached: it waits like zero seconds.
        h.promise().seconds = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    }
    void await_resume() const noexcept {}
};

struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase (from the next frame on) in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::Until;
        h.promise().condition = condition;
    }
    void await_resume() const noexcept {}
};

// Identifies a started routine; stopping a finished or unknown routine does nothing.
struct RoutineHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

} // namespace host
