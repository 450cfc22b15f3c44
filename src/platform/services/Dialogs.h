#pragma once

#include "platform/core/EngineSystem.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

class Engine;

/// One button of a dialog: its label and what pressing it does.
struct DialogButton {
    std::string label;
    std::function<void()> onPress;
};

/// A plain dialog: a title, a message (which may be empty) and buttons in the order they were added.
struct DialogRequest {
    std::string title;
    std::string message;
    std::vector<DialogButton> buttons;
};

/// The rate dialog's texts, the game's store identifiers and one handler per button.
struct RateRequest {
    std::string title;
    std::string message;
    std::string rateLabel;
    std::string declineLabel;
    std::string remindLabel;
    /// The game's identifier in Apple's store, and the address of its page in the Android store (the
    /// page a desktop or web build opens too).
    std::string appleId;
    std::string storeUrl;
    std::function<void()> onRate;
    std::function<void()> onRemind;
    std::function<void()> onDecline;
};

/// The platform's dialogs, shown over the game, which does not wait for them. Asynchronous on every
/// platform: Show returns at once, the dialog appears in a later frame, and the handler of the pressed
/// button runs on the main thread in a frame after the press (phase 1). A dialog closed without a press
/// runs no handler. Dialogs asked for while one is up wait their turn.
class Dialogs : public EngineSystem {
public:
    explicit Dialogs(Engine& engine) : engine(engine) {}

    void Show(DialogRequest request);
    /// A plain dialog with the buttons remind, decline, rate, in that order; rate opens the game's store
    /// page (through the UrlOpener) and then runs onRate.
    void ShowRate(const RateRequest& request);

    /// Runs the handler of a dialog answered earlier, then opens the next waiting dialog.
    void BeginFrame(Engine&) override;

    /// The dialog on screen, if any (for tests and the in-game form).
    const DialogRequest* Current() const { return current ? &*current : nullptr; }

protected:
    /// Puts request on screen; the implementation calls Answer once the player has chosen (now or in a
    /// later frame).
    virtual void Open(const DialogRequest& request) = 0;
    /// The index of the pressed button, or nothing when the dialog was closed without one.
    void Answer(std::optional<size_t> pressed);

    Engine& engine;

private:
    std::deque<DialogRequest> waiting;
    std::optional<DialogRequest> current;
    bool answered = false;
    std::optional<size_t> choice;
};

} // namespace zintor
