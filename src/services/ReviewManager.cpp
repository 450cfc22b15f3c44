/*
 * Leads the player through at most two dialogs: a yes to the first opens the rating request, a no
 * opens the offer to write a mail. Each step is started by a button handler of the one before, and
 * the texts are copied from the manager's fields when a dialog is shown.
 */
#include "services/ReviewManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/services/Dialogs.h"
#include "platform/services/UrlOpener.h"
#include "settings/LocalizationManager.h"

namespace zintor {

namespace {
/// A handler that calls one of the manager's steps while the manager still exists.
template <class F> std::function<void()> While(ReviewManager* manager, F step) {
    // The Ref is looked up at the press, so a button pressed after the manager has gone does
    // nothing.
    return [self = Ref<ReviewManager>(manager), step] {
        if (ReviewManager* m = self.Get()) {
            step(*m);
        }
    };
}
} // namespace

ReviewTexts ReviewTexts::Localized() {
    using L = LocalizationManager;
    // The values are matched to ReviewTexts by position. Since each is a string, a changed field
    // order would still compile and show the wrong texts.
    return {L::Localize("review.title"),    L::Localize("review.yes"),        L::Localize("review.no"),
            L::Localize("review.rateText"), L::Localize("review.rate"),       L::Localize("review.decline"),
            L::Localize("review.remind"),   L::Localize("review.contactText")};
}

void ReviewManager::ShowDialog() {
    Dialogs* dialogs = GetEngine().GetSystem<Dialogs>();
    if (!dialogs) {
        return;
    }
    dialogs->Show({texts.title,
                   "",
                   {{texts.yes, While(this, [](ReviewManager& m) { m.ShowDialogRate(); })},
                    {texts.no, While(this, [](ReviewManager& m) { m.ShowDialogContact(); })}}});
}

void ReviewManager::ShowDialogRate() {
    if (Dialogs* dialogs = GetEngine().GetSystem<Dialogs>()) {
        RateRequest rate;
        rate.title = texts.title;
        rate.message = texts.rateMessage;
        rate.rateLabel = texts.rate;
        rate.declineLabel = texts.decline;
        rate.remindLabel = texts.remind;
        rate.appleId = appleId;
        rate.storeUrl = androidUrl;
        // The three answers need no work here, so they get handlers that do nothing instead of
        // empty functions, which would throw if called.
        rate.onRate = [] {};
        rate.onRemind = [] {};
        rate.onDecline = [] {};
        dialogs->ShowRate(rate);
    }
}

void ReviewManager::ShowDialogContact() {
    Dialogs* dialogs = GetEngine().GetSystem<Dialogs>();
    if (!dialogs) {
        return;
    }
    // The handler holds the engine and a copy of the address, not the manager, so it works after
    // the manager has gone.
    Engine* engine = &GetEngine();
    std::string mail = "mailto:" + contactEmail;
    dialogs->Show({texts.title,
                   texts.contactMessage,
                   {{texts.yes,
                     [engine, mail] {
                         if (UrlOpener* opener = engine->GetService<UrlOpener>()) {
                             opener->Open(mail);
                         }
                     }},
                    {texts.no, [] {}}}});
}

} // namespace zintor
