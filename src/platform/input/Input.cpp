#include "platform/input/Input.h"

#include <algorithm>
#include <utility>

namespace zintor {

void Input::PointerDown(int fingerId, Vector2 position, double at) {
    queued.push_back({EventKind::Down, fingerId, position, at});
}

void Input::FrameInput(double now) {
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
void Input::PointerMove(int fingerId, Vector2 position) {
    queued.push_back({EventKind::Move, fingerId, position});
}
void Input::PointerUp(int fingerId, Vector2 position) {
    queued.push_back({EventKind::Up, fingerId, position});
}
void Input::PointerCancel(int fingerId) {
    queued.push_back({EventKind::Cancel, fingerId, {}});
}

Input::Finger* Input::FindFinger(int fingerId) {
    for (auto& finger : fingers) {
        if (finger.touch.fingerId == fingerId) {
            return &finger;
        }
    }
    return nullptr;
}

void Input::Apply(const Event& event) {
    Finger* finger = FindFinger(event.fingerId);
    switch (event.kind) {
    case EventKind::Down:
        if (!finger) {
            fingers.push_back(
                {Touch{event.fingerId, TouchPhase::Began, event.position, FractionOfFrame(event.at)}});
        }
        break;
    case EventKind::Move:
        if (finger) {
            finger->touch.position = event.position;
            finger->movedThisFrame = true;
        }
        break;
    case EventKind::Up:
    case EventKind::Cancel:
        if (!finger) {
            break;
        }
        if (event.kind == EventKind::Up) {
            finger->touch.position = event.position;
        }
        if (finger->touch.phase == TouchPhase::Began) {
            // Keep the press for this frame so the tap is seen; it ends next frame.
            (event.kind == EventKind::Up ? finger->endPending : finger->cancelPending) = true;
        } else {
            finger->touch.phase = event.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        break;
    }
}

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
    for (const Event& event : queued) {
        Apply(event);
    }
    queued.clear();
    typedText = std::move(queuedText);
    queuedText.clear();
    editKeys = std::move(queuedKeys);
    queuedKeys.clear();
    touches.clear();
    for (auto& finger : fingers) {
        if (finger.touch.phase == TouchPhase::Stationary && finger.movedThisFrame) {
            finger.touch.phase = TouchPhase::Moved;
        }
        touches.push_back(finger.touch);
    }
    backThisFrame = std::exchange(backQueued, false);
    backTaken = false;
    tapKeyThisFrame = std::exchange(tapKeyQueued, false);
    tapKeyAt = tapKeyThisFrame ? FractionOfFrame(tapKeyQueuedAt) : 0;
    interruptThisFrame = std::exchange(interruptQueued, false);
}

} // namespace zintor
