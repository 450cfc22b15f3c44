#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/input/Touch.h"

#include <functional>
#include <string>
#include <vector>

namespace zintor {

/// Touches and shortcuts of the current frame. Backends (SDL, tests, the autoplay bot) queue pointer
/// events at any time; phase 1 of each frame turns them into this frame's touches. A finger that goes
/// down and up between two frames still makes a tap: Began in one frame, Ended in the next.
/// The mouse's left button is finger 0 when no real touch is down.
class Input : public EngineSystem {
public:
    static constexpr int kMouseFinger = 0;
    /// What a queued press carries when the backend gives no time for it.
    static constexpr double kNoTime = -1;

    Input();

    // --- Queued by backends ---
    /// A finger went down; at is when, in seconds on the backend's clock (the clock of MarkInputTime),
    /// or kNoTime.
    void PointerDown(int fingerId, Vector2 position, double at = kNoTime);
    void PointerMove(int fingerId, Vector2 position);
    void PointerUp(int fingerId, Vector2 position);
    void PointerCancel(int fingerId);
    /// Escape on a keyboard, the back key on Android, a gamepad's B or Start.
    void BackPressed() { backQueued = backQueued || !playback; }
    /// A tap that names no place on the screen: Space, Enter, a gamepad's A. It stops the sliding segment
    /// as a finger on the play field does, and presses nothing on the interface.
    /// at is when, as for PointerDown.
    void TapKeyPressed(double at = kNoTime) {
        if (!tapKeyQueued && !playback) {
            tapKeyQueuedAt = at; // two presses in one frame: the first one counts
        }
        tapKeyQueued = tapKeyQueued || !playback;
    }
    /// Tells the time on the backend's clock (seconds) at which the coming frame's input was gathered,
    /// once per frame before the frame runs: the times of presses are placed between the previous
    /// frame's and this one. A backend that never calls it gives every press 0 (see Touch::beganAt).
    void MarkInputTime(double now);
    /// Whether presses keep their times (on by default). Off, every tap lands exactly on its frame.
    /// Played input (Play) lands at the moments it was taken at.
    void UseEventTimes(bool use) { useEventTimes = use; }
    /// The player was taken away from the game: the window lost focus, was minimised, or the app went to
    /// the background. A run in play pauses.
    void Interrupted() { interruptQueued = interruptQueued || !playback; }

    /// Keys that edit typed text.
    enum class EditKey { Backspace, Enter };
    /// The arrow keys and a gamepad's pad: they move the focus through an open panel's controls.
    enum class Direction { Up, Down, Left, Right };
    void DirectionPressed(Direction direction) {
        if (!playback) {
            queuedDirections.push_back(direction);
        }
    }

    /// One pointer event as a backend queued it (positions in drawable pixels, origin lower left; a
    /// cancel has none).
    enum class PointerKind { Down, Move, Up, Cancel };
    struct PointerEvent {
        PointerKind kind = PointerKind::Down;
        int fingerId = 0;
        Vector2 position;
        /// A press's moment within its frame, as Touch::beganAt: filled in as the frame takes the press,
        /// and what a played press lands at.
        float beganAt = 0;
        bool operator==(const PointerEvent&) const = default;
    };
    /// Everything the backends queued for one frame, in the order it came: what a recording of the
    /// player keeps, and what Play queues again.
    struct FrameInput {
        std::vector<PointerEvent> pointers;
        bool back = false;
        bool tapKey = false;
        /// The tap key's moment within the frame, as TapKeyPressedAt.
        float tapKeyAt = 0;
        bool interrupted = false;
        std::string text;
        std::vector<EditKey> editKeys;
        std::vector<Direction> directions;
        bool Empty() const {
            return pointers.empty() && !back && !tapKey && !interrupted && text.empty() && editKeys.empty() &&
                   directions.empty();
        }
        bool operator==(const FrameInput&) const = default;
    };
    /// What this frame took in from the backends.
    const FrameInput& TakenThisFrame() const { return taken; }
    /// From now on only Play queues input: what the backends queue (the window's mouse and keys) is
    /// dropped, so a replay plays in place of the player. What they queued before is dropped too.
    void StartPlayback();
    /// Queues one frame's recorded input as the backends would have, for the next frame.
    void Play(const FrameInput& recorded);
    /// Text the keyboard (or an input method) produced, UTF-8; it belongs to the next frame.
    void TextTyped(const std::string& utf8) {
        if (!playback) {
            queuedText += utf8;
        }
    }
    void EditKeyPressed(EditKey key) {
        if (!playback) {
            queuedKeys.push_back(key);
        }
    }
    /// This frame's typed text and editing keys, in the order they came.
    const std::string& TypedText() const { return typedText; }
    const std::vector<EditKey>& EditKeys() const { return editKeys; }
    /// This frame's arrow-key and pad presses, in the order they came.
    const std::vector<Direction>& Directions() const { return directions; }
    /// Whether a text field has the focus: the window then turns the keyboard's text input (and a
    /// phone's on-screen keyboard) on.
    bool WantsText() const { return wantsText; }
    void SetWantsText(bool wanted) { wantsText = wanted; }

    // --- Read by the game, valid for the whole frame ---
    int TouchCount() const { return static_cast<int>(touches.size()); }
    /// Touches in the order their fingers went down; index 0 is the first touch.
    const Touch& GetTouch(int index) const { return touches.at(index); }
    const std::vector<Touch>& Touches() const { return touches; }
    bool BackPressedThisFrame() const { return backThisFrame; }
    bool TapKeyPressedThisFrame() const { return tapKeyThisFrame; }
    /// When this frame's tap key was pressed, as Touch::beganAt.
    float TapKeyPressedAt() const { return tapKeyAt; }
    bool InterruptedThisFrame() const { return interruptThisFrame; }
    /// Answers "back" once: true if it was pressed this frame and nobody has taken it yet. The open panel
    /// takes it before the game's own use of the key (quitting), so one press does one thing.
    bool TakeBackPress() {
        bool pressed = backThisFrame && !backTaken;
        backTaken = backTaken || pressed;
        return pressed;
    }

    /// Whether a screen position lies over an interface control that takes touches; the interface
    /// layer installs the test. Without one nothing is over a control.
    bool IsOverInterface(Vector2 position) const { return overInterface && overInterface(position); }
    void SetInterfaceHitTest(std::function<bool(Vector2)> test) { overInterface = std::move(test); }

    void BeginFrame(Engine&) override;

private:
    struct Finger {
        Touch touch;
        bool movedThisFrame = false;
        bool endPending = false; // went up in the frame it went down
        bool cancelPending = false;
    };
    Finger* FindFinger(int fingerId);
    void Queue(PointerKind kind, int fingerId, Vector2 position);
    void Apply(PointerEvent& event);
    /// Where a press at this time falls in the frame being gathered (Touch::beganAt).
    float FractionOfFrame(double at) const;
    /// The time queued with the press of this finger, taken out of the queue; kNoTime if none.
    double TakeDownTime(int fingerId);

    std::vector<PointerEvent> queued;
    std::string queuedText, typedText;
    std::vector<EditKey> queuedKeys, editKeys;
    std::vector<Direction> queuedDirections, directions;
    bool wantsText = false;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    std::function<bool(Vector2)> overInterface;
    bool backQueued = false;
    bool tapKeyQueued = false;
    bool tapKeyThisFrame = false;
    bool interruptQueued = false;
    bool interruptThisFrame = false;
    bool backThisFrame = false;
    bool backTaken = false;
    bool playback = false;
    FrameInput taken;
    // Times of the queued presses, by finger, beside the events (a recording keeps none).
    struct DownTime {
        int fingerId;
        double at;
    };
    std::vector<DownTime> queuedDownTimes;
    double tapKeyQueuedAt = kNoTime;
    float playedTapKeyAt = 0;
    float tapKeyAt = 0;
    bool useEventTimes = true;
    // The backend's clock at the previous frame's input and at this one's; kNoTime until told.
    double previousInputTime = kNoTime;
    double inputTime = kNoTime;
};

} // namespace zintor
