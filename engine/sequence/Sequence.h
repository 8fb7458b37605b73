#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// A timed sequence: a C++20 coroutine that waits with the awaitables below and is
/// run by the world's SequenceScheduler. Awaiting a Sequence runs it nested and
/// resumes the caller when it ends. Move-only; destroying it destroys the frame.
class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  ///< the sequence awaiting this one, if nested
        std::exception_ptr exception;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    /// True when there is a coroutine and it has run to its end.
    bool done() const { return !h_ || h_.done(); }
    /// True when this object holds a coroutine frame.
    bool valid() const { return bool(h_); }
    Handle handle() const { return h_; }

    /// Nesting: `co_await child;` runs the child now and resumes here when it ends.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// What a suspended sequence waits for.
enum class WaitKind { GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until };

/// Awaitable of one wait; made by the functions below.
struct Wait {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

/// Resumes after `seconds` of game time (scaled), measured from the previous timed
/// wait's target when chained, so waits do not drift; never earlier than next frame.
Wait waitSeconds(double seconds);
/// Resumes after `seconds` of real time (unscaled), chained like waitSeconds.
Wait waitRealSeconds(double seconds);
/// Resumes in the next frame, after the per-frame handlers.
Wait nextFrame();
/// Resumes at the end of this frame, after the late handlers.
Wait endOfFrame();
/// Resumes in the first frame (from the next one on) in which `condition` holds;
/// polled once per frame, without a time limit.
Wait waitUntil(std::function<bool()> condition);

}  // namespace engine
