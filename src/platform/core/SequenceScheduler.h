#pragma once

#include "platform/core/FramePhase.h"
#include "platform/core/Sequence.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace zintor {

class Component;
class Time;

/// The engine's running sequences and pending delayed calls: it adopts a started sequence, resumes each
/// one when its wait is due, and runs delayed calls at their time. It reads the frame's time and phase
/// from the engine and never owns a component; the engine tells it when components stop or go.
class SequenceScheduler {
public:
    SequenceScheduler(const Time& time, const FramePhase& phase);
    /// Destroys the frames of the sequences still suspended.
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Adopts the sequence and runs it at once, up to its first wait. The caller has checked that owner
    /// is in play and active.
    void Start(Component& owner, Sequence sequence);
    /// Stops owner's sequences: a suspended one's frame goes at once, a running one's as it suspends.
    void Stop(const Component& owner);
    /// Resumes, in start order, the sequences whose wait is one of kinds and is due.
    void ResumeWaiting(std::initializer_list<WaitKind> kinds);
    /// Destroys the frame of every sequence; none resumes after this.
    void DestroyAll();

    /// Calls operation on owner once its scaled time reaches dueTime (seconds since start).
    void RequestCall(Component& owner, void (Component::*operation)(), std::string name, double dueTime);
    void CancelCalls(const Component& owner, const std::string& name);
    bool HasCall(const Component& owner, const std::string& name) const;
    /// Runs the calls that are due, in the order requested; calls requested meanwhile wait a frame.
    void RunDueCalls();
    /// Drops the calls whose owner has run its destroy step (before its memory goes).
    void ForgetCallsOfDestroyed();

    /// Forgets finished sequences and spent calls (end of frame).
    void Compact();

    /// Records what a suspending sequence waits for, stamped with the current frame, step and phase.
    void MarkWait(Sequence::promise_type& promise, WaitKind kind, double seconds) const;

private:
    struct SequenceSlot {
        Sequence::Handle handle;
        const Component* owner;
        bool running = false;
        bool stopped = false;
        // What it waits for, copied from its frame whenever it suspends, so that a look for the
        // sequences of one kind of wait need not open every frame.
        WaitKind wait = WaitKind::None;
    };
    struct DelayedCall {
        Component* owner;
        void (Component::*operation)();
        std::string name;
        double dueTime;
    };

    bool IsDue(const Sequence::promise_type& p, WaitKind kind) const;
    /// Resumes the sequence in slot index and destroys its frame if it finished or was stopped meanwhile.
    void Resume(size_t index);

    const Time& time;
    const FramePhase& phase;
    std::vector<SequenceSlot> sequences;
    std::vector<DelayedCall> delayedCalls;
};

} // namespace zintor
