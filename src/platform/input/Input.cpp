/*
 * Gathers what backends queue between frames and turns it, once per frame, into touches, key
 * presses and text that hold still until the next frame. The queueing calls only append;
 * BeginFrame ages the fingers already down, runs the queued pointer events through Apply in order,
 * then swaps the queues with the frame's lists. Press times travel in a list of their own and
 * become fractions of the span between the last two MarkInputTime calls. What a frame consumed
 * also stays in taken, which Play can queue again.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <utility>

namespace zintor {

namespace {
// A frame's input at its busiest: a few fingers, each down, moving and up, a burst of typed keys. The
// queue and the frame's lists (two of each, swapped every frame) have this room from the start, so that
// a tap in play allocates nothing, however rarely the lists meet one so busy.
constexpr size_t kPointerRoom = 64;
constexpr size_t kFingerRoom = 10;
constexpr size_t kKeyRoom = 32;
} // namespace

Input::Input() {
    queued.reserve(kPointerRoom);
    // BeginFrame swaps this list with queued, so both need the room: either one may be the queue
    // in a given frame.
    taken.pointers.reserve(kPointerRoom);
    queuedDownTimes.reserve(kPointerRoom);
    fingers.reserve(kFingerRoom);
    touches.reserve(kFingerRoom);
    queuedKeys.reserve(kKeyRoom);
    editKeys.reserve(kKeyRoom);
    taken.editKeys.reserve(kKeyRoom);
    queuedDirections.reserve(kKeyRoom);
    directions.reserve(kKeyRoom);
    taken.directions.reserve(kKeyRoom);
    // UTF-8 takes at most four bytes a code point, so 32 * 4 = 128 bytes hold 32 typed characters
    // of any kind.
    queuedText.reserve(kKeyRoom * 4);
    typedText.reserve(kKeyRoom * 4);
    taken.text.reserve(kKeyRoom * 4);
}

void Input::Queue(PointerKind kind, int fingerId, Vector2 position) {
    if (!playback) {
        queued.push_back({kind, fingerId, position});
    }
}
void Input::PointerDown(int fingerId, Vector2 position, double at) {
    Queue(PointerKind::Down, fingerId, position);
    // The time waits beside the event, since PointerEvent holds a fraction of the frame and that
    // is known only once the frame's input time is marked.
    if (!playback && at != kNoTime) {
        queuedDownTimes.push_back({fingerId, at});
    }
}

void Input::MarkInputTime(double now) {
    previousInputTime = inputTime;
    inputTime = now;
}

float Input::FractionOfFrame(double at) const {
    if (!useEventTimes || at == kNoTime || previousInputTime == kNoTime || inputTime <= previousInputTime) {
        return 0;
    }
    double fraction = (at - previousInputTime) / (inputTime - previousInputTime);
    return float(std::clamp(fraction, 0.0, 1.0));
}

// Erases the oldest entry of the finger, so two timed presses of one finger within a frame are
// matched in the order they came.
double Input::TakeDownTime(int fingerId) {
    for (auto it = queuedDownTimes.begin(); it != queuedDownTimes.end(); ++it) {
        if (it->fingerId == fingerId) {
            double at = it->at;
            queuedDownTimes.erase(it);
            return at;
        }
    }
    return kNoTime;
}
void Input::PointerMove(int fingerId, Vector2 position) {
    Queue(PointerKind::Move, fingerId, position);
}
void Input::PointerUp(int fingerId, Vector2 position) {
    Queue(PointerKind::Up, fingerId, position);
}
void Input::PointerCancel(int fingerId) {
    Queue(PointerKind::Cancel, fingerId, {});
}

void Input::StartPlayback() {
    playback = true;
    queued.clear();
    queuedText.clear();
    queuedKeys.clear();
    queuedDirections.clear();
    backQueued = tapKeyQueued = interruptQueued = false;
    queuedDownTimes.clear();
}

// Appends directly because Queue drops events during playback. The recorded moments of presses
// count only after StartPlayback; without it they are worked out anew from queued times.
void Input::Play(const FrameInput& recorded) {
    queued.insert(queued.end(), recorded.pointers.begin(), recorded.pointers.end());
    backQueued = backQueued || recorded.back;
    if (recorded.tapKey && !tapKeyQueued) {
        playedTapKeyAt = recorded.tapKeyAt;
    }
    tapKeyQueued = tapKeyQueued || recorded.tapKey;
    interruptQueued = interruptQueued || recorded.interrupted;
    queuedText += recorded.text;
    queuedKeys.insert(queuedKeys.end(), recorded.editKeys.begin(), recorded.editKeys.end());
    queuedDirections.insert(queuedDirections.end(), recorded.directions.begin(), recorded.directions.end());
}

Input::Finger* Input::FindFinger(int fingerId) {
    for (auto& finger : fingers) {
        if (finger.touch.fingerId == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

// Writes beganAt into the event itself, which BeginFrame then hands to taken, so a recording
// carries the moment the press landed at.
void Input::Apply(PointerEvent& event) {
    Finger* finger = FindFinger(event.fingerId);
    switch (event.kind) {
    case PointerKind::Down: {
        // A played press brings its moment; a backend's is worked out from the time it queued.
        double at = TakeDownTime(event.fingerId);
        if (!playback) {
            event.beganAt = FractionOfFrame(at);
        }
        // A second down of a finger still listed adds no second touch.
        if (!finger) {
            fingers.push_back({Touch{event.fingerId, TouchPhase::Began, event.position, event.beganAt}});
        }
        break;
    }
    case PointerKind::Move:
        if (finger) {
            finger->touch.position = event.position;
            finger->movedThisFrame = true;
        }
        break;
    case PointerKind::Up:
    case PointerKind::Cancel:
        if (!finger) {
            break;
        }
        // A cancel carries no position, so the touch keeps its last one.
        if (event.kind == PointerKind::Up) {
            finger->touch.position = event.position;
        }
        if (finger->touch.phase == TouchPhase::Began) {
            // Keep the press for this frame so the tap is seen; it ends next frame.
            (event.kind == PointerKind::Up ? finger->endPending : finger->cancelPending) = true;
        } else {
            finger->touch.phase = event.kind == PointerKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        break;
    }
}

// Ageing comes before the queued events, or a new press would lose its Began at once. A down and
// up queued together show as Began in this frame with endPending set, Ended in the next, and are
// removed in the one after.
void Input::BeginFrame(Engine&) {
    // Fingers that ended last frame are gone; the others carry on.
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(),
                                 [](const Finger& f) {
                                     return f.touch.phase == TouchPhase::Ended ||
                                            f.touch.phase == TouchPhase::Canceled;
                                 }),
                  fingers.end());
    for (auto& finger : fingers) {
        finger.movedThisFrame = false;
        if (finger.endPending || finger.cancelPending) {
            finger.touch.phase = finger.endPending ? TouchPhase::Ended : TouchPhase::Canceled;
            finger.endPending = finger.cancelPending = false;
        } else {
            finger.touch.phase = TouchPhase::Stationary;
        }
    }
    for (PointerEvent& event : queued) {
        Apply(event);
    }
    queuedDownTimes.clear(); // only presses queued for this frame have times
    // Swapped, not moved: each list keeps its room for the next frame's events.
    taken.pointers.swap(queued);
    queued.clear();
    typedText.swap(queuedText);
    queuedText.clear();
    editKeys.swap(queuedKeys);
    queuedKeys.clear();
    directions.swap(queuedDirections);
    queuedDirections.clear();
    taken.text = typedText;
    taken.editKeys = editKeys;
    taken.directions = directions;
    touches.clear();
    for (auto& finger : fingers) {
        // Only Stationary turns into Moved: a finger that went down and moved in one frame stays
        // Began, at its newest position.
        if (finger.touch.phase == TouchPhase::Stationary && finger.movedThisFrame) {
            finger.touch.phase = TouchPhase::Moved;
        }
        touches.push_back(finger.touch);
    }
    backThisFrame = std::exchange(backQueued, false);
    backTaken = false;
    tapKeyThisFrame = std::exchange(tapKeyQueued, false);
    // Both times are reset whether used or not, so none carries over to a later press.
    double tapKeyTime = std::exchange(tapKeyQueuedAt, kNoTime);
    float playedAt = std::exchange(playedTapKeyAt, 0.0f);
    tapKeyAt = !tapKeyThisFrame ? 0 : playback ? playedAt : FractionOfFrame(tapKeyTime);
    interruptThisFrame = std::exchange(interruptQueued, false);
    taken.back = backThisFrame;
    taken.tapKey = tapKeyThisFrame;
    taken.tapKeyAt = tapKeyAt;
    taken.interrupted = interruptThisFrame;
}

} // namespace zintor
