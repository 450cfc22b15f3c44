#pragma once

#include "platform/core/Coroutine.h"
#include "platform/core/FramePhase.h"
#include "platform/core/SequenceFrames.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace zintor {

class Component;
class SequenceScheduler;

/// What a suspended sequence is waiting for.
enum class WaitKind { None, Frame, EndOfFrame, PhysicsStep, RealSeconds, Condition };

/// A routine that runs across frames, written as a coroutine returning Sequence and started with
/// Component::StartSequence. Starting runs it at once, inside the starting call, up to its first wait:
///   co_await WaitFrame(); co_await WaitEndOfFrame(); co_await WaitPhysicsStep();
///   co_await WaitRealSeconds(0.5f); co_await WaitUntil([&] { return ready; });
/// It stops when its owner's object is deactivated or destroyed, or when the owner stops all its sequences;
/// a stopped sequence never resumes.
class Sequence {
public:
    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        uint64_t waitSetInFrame = 0;
        uint64_t waitSetInPhysicsStep = 0;
        FramePhase waitSetInPhase = FramePhase::None;
        double resumeAtRealTime = 0;
        bool (*condition)(const void*) = nullptr;
        const void* conditionState = nullptr;

        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at creation so the scheduler can adopt it before its first step runs.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames are reused from sequence to sequence (SequenceFrames).
        static void* operator new(std::size_t size) { return SequenceFrames::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            SequenceFrames::Give(frame, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        std::swap(handle, other.handle);
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle) {
            handle.destroy();
        }
    }

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Sequence(Handle h) : handle(h) {}
    Handle handle;
};

namespace detail {
void MarkWait(Sequence::promise_type& promise, WaitKind kind, double seconds);
}

/// Resumes in the next frame, after the per-frame steps and delayed calls.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::MarkWait(h.promise(), WaitKind::Frame, 0); }
    void await_resume() const noexcept {}
};

/// Resumes once the current frame has been drawn.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::MarkWait(h.promise(), WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

/// Resumes in the next physics step, after the components' physics steps and before the simulation.
struct WaitPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::MarkWait(h.promise(), WaitKind::PhysicsStep, 0); }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame at least this many seconds of real time (unaffected by the time scale) later.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        detail::MarkWait(h.promise(), WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first later frame in which the condition holds; tested once a frame.
/// Let the condition capture only pointers and references (keep what it reads in named locals): the
/// compiler we build with (GCC 12) can destroy the temporaries of a co_await expression twice, which
/// is harmless only for captures that own nothing.
template <class Predicate> struct WaitUntil {
    static_assert(std::is_trivially_destructible_v<Predicate>,
                  "capture pointers or references only; see the note above WaitUntil");
    Predicate predicate;
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        // The awaiter lives in the coroutine frame while it is suspended, so pointing at it is safe.
        detail::MarkWait(h.promise(), WaitKind::Condition, 0);
        h.promise().condition = [](const void* self) {
            return static_cast<bool>(static_cast<const WaitUntil*>(self)->predicate());
        };
        h.promise().conditionState = this;
    }
    void await_resume() const noexcept {}
};

} // namespace zintor
