/*
 * Sequences and delayed calls sit in two vectors that may change while they are being walked,
 * because a resumed sequence or a called operation can start, stop, request or cancel others.
 * Entries are therefore only emptied in place (null handle or null owner), and Compact erases them
 * later. A suspending sequence reports through MarkWait, which stamps its promise; Resume copies
 * the kind of wait into the slot, and ResumeWaiting uses that copy as a filter before IsDue
 * compares the stamps with the clock.
 */
#include "platform/core/SequenceScheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <utility>

namespace zintor {

namespace {
// Times add up float frame lengths; a microsecond of slack keeps 5 x 0.02 s from falling short of 0.1 s.
constexpr double kTimeTolerance = 1e-6;
} // namespace

namespace detail {
// Reaches the scheduler through the promise, so it works only after Start has set that pointer.
void MarkWait(Sequence::promise_type& p, WaitKind kind, double seconds) {
    p.scheduler->MarkWait(p, kind, seconds);
}
} // namespace detail

SequenceScheduler::SequenceScheduler(const Time& time, const FramePhase& phase) : time(time), phase(phase) {
    // Room for every sequence and delayed call a run has going at once, so starting one allocates nothing.
    sequences.reserve(64);
    delayedCalls.reserve(32);
}

SequenceScheduler::~SequenceScheduler() {
    DestroyAll();
}

void SequenceScheduler::MarkWait(Sequence::promise_type& p, WaitKind kind, double seconds) const {
    p.wait = kind;
    p.waitSetInFrame = time.FrameCount();
    p.waitSetInPhysicsStep = time.PhysicsStepCount();
    p.waitSetInPhase = phase;
    // Filled in for every kind of wait, but IsDue reads it only for RealSeconds.
    p.resumeAtRealTime = time.RealTimeSinceStart() + seconds;
    // Clears what an earlier wait left behind. A Condition wait has to set its condition after
    // this call; while it is null the sequence is never due.
    p.condition = nullptr;
    p.conditionState = nullptr;
}

// --- Sequences -------------------------------------------------------------------------------------------

void SequenceScheduler::Start(Component& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.Release();
    // Must come before Resume, since the first wait inside the sequence already goes through this
    // pointer.
    handle.promise().scheduler = this;
    // Listed before it runs, so that a Stop called from its own first step finds it.
    sequences.push_back({handle, &owner});
    Resume(sequences.size() - 1);
}

void SequenceScheduler::Resume(size_t index) {
    Sequence::Handle handle = sequences[index].handle;
    sequences[index].running = true;
    handle.resume();
    // Re-read by index: the step may have started other sequences and grown the list.
    SequenceSlot& slot = sequences[index];
    slot.running = false;
    // The coroutine has suspended or finished once resume returns, so its frame may be destroyed
    // here, also when Stop asked for it during the step.
    if (handle.done() || slot.stopped) {
        handle.destroy();
        slot.handle = {};
    } else {
        slot.wait = handle.promise().wait;
    }
}

void SequenceScheduler::Stop(const Component& owner) {
    for (auto& slot : sequences) {
        if (slot.owner != &owner || !slot.handle) {
            continue;
        }
        // A sequence can cause its own owner to be stopped. Destroying a frame that is still
        // executing is undefined behaviour, so Resume does it when control is back.
        if (slot.running) {
            slot.stopped = true; // its frame goes as soon as it suspends
        } else {
            slot.handle.destroy();
            slot.handle = {};
        }
    }
}

bool SequenceScheduler::IsDue(const Sequence::promise_type& p, WaitKind kind) const {
    switch (kind) {
    case WaitKind::Frame:
        return time.FrameCount() > p.waitSetInFrame;
    case WaitKind::EndOfFrame:
        // A wait set in an earlier phase of frame 7 is due at the end of frame 7; one set during
        // the EndOfFrame phase itself is due in frame 8.
        return time.FrameCount() > p.waitSetInFrame || p.waitSetInPhase < FramePhase::EndOfFrame;
    case WaitKind::PhysicsStep:
        return time.PhysicsStepCount() > p.waitSetInPhysicsStep;
    case WaitKind::RealSeconds:
        // The frame test makes even a wait of 0 seconds last until the next frame.
        return time.FrameCount() > p.waitSetInFrame &&
               time.RealTimeSinceStart() >= p.resumeAtRealTime - kTimeTolerance;
    case WaitKind::Condition:
        // The condition is asked last, so it is not called in the frame that set the wait.
        return time.FrameCount() > p.waitSetInFrame && p.condition && p.condition(p.conditionState);
    case WaitKind::None:
        return false;
    }
    return false;
}

void SequenceScheduler::ResumeWaiting(std::initializer_list<WaitKind> kinds) {
    // One bit for each wanted kind: kinds with the values 1 and 3 give 2 | 8 = 10.
    unsigned wanted = 0;
    for (WaitKind kind : kinds) {
        wanted |= 1u << static_cast<unsigned>(kind);
    }
    // The size is read afresh each time round, so sequences started during the walk are looked at
    // too; their own stamps decide whether they are due.
    for (size_t i = 0; i < sequences.size(); ++i) {
        const SequenceSlot& slot = sequences[i];
        if (!slot.handle || slot.running || slot.stopped ||
            !((wanted >> static_cast<unsigned>(slot.wait)) & 1u)) {
            continue;
        }
        const auto& promise = slot.handle.promise();
        if (!IsDue(promise, promise.wait)) {
            continue;
        }
        // slot and promise may dangle after this call, as the list can grow and the frame can go.
        Resume(i);
    }
}

void SequenceScheduler::DestroyAll() {
    for (auto& slot : sequences) {
        if (slot.handle) {
            slot.handle.destroy();
        }
    }
    sequences.clear();
}

// --- Delayed calls ---------------------------------------------------------------------------------------

void SequenceScheduler::RequestCall(Component& owner, void (Component::*operation)(), std::string name,
                                    double dueTime) {
    // Names need not be unique: two requests with one name both run, and CancelCalls drops both.
    delayedCalls.push_back({&owner, operation, std::move(name), dueTime});
}

void SequenceScheduler::CancelCalls(const Component& owner, const std::string& name) {
    for (auto& call : delayedCalls) {
        if (call.owner == &owner && call.name == name) {
            // Emptied rather than erased, so an operation may cancel calls while RunDueCalls is
            // counting through the list.
            call.owner = nullptr;
        }
    }
}

bool SequenceScheduler::HasCall(const Component& owner, const std::string& name) const {
    for (const auto& call : delayedCalls) {
        if (call.owner == &owner && call.name == name) {
            return true;
        }
    }
    return false;
}

void SequenceScheduler::RunDueCalls() {
    // Calls requested while these run wait for the next frame.
    size_t count = delayedCalls.size();
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& call = delayedCalls[i];
        if (!call.owner || call.dueTime > time.TimeSinceStart() + kTimeTolerance) {
            continue;
        }
        // Cleared before the call, so the entry cannot run twice and HasCall no longer reports it
        // from inside the operation.
        Component* owner = std::exchange(call.owner, nullptr);
        // Copied out because the operation may request calls and so move the list that call refers
        // to.
        auto operation = call.operation;
        (owner->*operation)();
    }
}

void SequenceScheduler::ForgetCallsOfDestroyed() {
    for (auto& call : delayedCalls) {
        if (call.owner && call.owner->IsDestroyed()) {
            call.owner = nullptr;
        }
    }
}

void SequenceScheduler::Compact() {
    // remove_if keeps the order of what stays, which keeps sequences resuming in start order. Must
    // not run during a walk: the indices held there would then mean other entries.
    sequences.erase(
        std::remove_if(sequences.begin(), sequences.end(), [](const auto& s) { return !s.handle; }),
        sequences.end());
    delayedCalls.erase(
        std::remove_if(delayedCalls.begin(), delayedCalls.end(), [](const auto& c) { return !c.owner; }),
        delayedCalls.end());
}

} // namespace zintor
