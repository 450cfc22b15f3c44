/*
 * Queues dialogs and shows one at a time. Answer merely records the choice; BeginFrame runs the
 * handler and, in a later frame, opens the next dialog.
 */
#include "platform/services/Dialogs.h"

#include "platform/core/Engine.h"
#include "platform/services/UrlOpener.h"

namespace zintor {

void Dialogs::Show(DialogRequest request) {
    waiting.push_back(std::move(request));
}

void Dialogs::ShowRate(const RateRequest& rate) {
    // The store handler runs frames later, when rate may be gone, so it holds its own copies.
    Engine* owner = &engine;
    auto openStore = [owner, url = rate.storeUrl, then = rate.onRate] {
        if (UrlOpener* opener = owner->GetSystem<UrlOpener>()) {
            opener->Open(url);
        } else {
            owner->GetLog().Warning("no way to open the store page " + url);
        }
        if (then) {
            then();
        }
    };
    Show({rate.title,
          rate.message,
          {{rate.remindLabel, rate.onRemind},
           {rate.declineLabel, rate.onDecline},
           {rate.rateLabel, openStore}}});
}

void Dialogs::Answer(std::optional<size_t> pressed) {
    // The first answer stands: a second one, or one with no dialog up, changes nothing.
    if (current && !answered) {
        answered = true;
        choice = pressed;
    }
}

void Dialogs::BeginFrame(Engine&) {
    if (current && answered) {
        // Taken out first: a handler may show the next dialog.
        DialogRequest done = std::move(*current);
        current.reset();
        answered = false;
        if (choice && *choice < done.buttons.size() && done.buttons[*choice].onPress) {
            done.buttons[*choice].onPress();
        }
        return; // the next dialog comes up in the frame after, as a new one would
    }
    if (!current && !waiting.empty()) {
        // current is set before Open because Open may call Answer at once, which ignores answers
        // while current is empty.
        current = std::move(waiting.front());
        waiting.pop_front();
        Open(*current);
    }
}

} // namespace zintor
