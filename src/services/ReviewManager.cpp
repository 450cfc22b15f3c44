/*
 * Runs a short chain of dialogs. ShowDialog asks the first question; "Yes" leads to ShowDialogRate
 * and "No" to ShowDialogContact, which can open a mail link. Each step looks up Dialogs again and
 * ends the chain quietly if there is none.
 */
#include "services/ReviewManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/services/Dialogs.h"
#include "platform/services/UrlOpener.h"
#include "run/GameNames.h"

namespace zintor {

namespace {
/// A handler that calls one of the manager's steps while the manager still exists.
template <class F> std::function<void()> While(ReviewManager* manager, F step) {
    // The handler keeps a Ref, because the answer may come after the manager has gone with its
    // scene; the step is then skipped.
    return [self = Ref<ReviewManager>(manager), step] {
        if (ReviewManager* m = self.Get()) {
            step(*m);
        }
    };
}
} // namespace

void ReviewManager::ShowDialog() {
    Dialogs* dialogs = GetEngine().GetSystem<Dialogs>();
    if (!dialogs) {
        return;
    }
    dialogs->Show({GameNames::kReviewTitle,
                   "",
                   {{"Yes", While(this, [](ReviewManager& m) { m.ShowDialogRate(); })},
                    {"No", While(this, [](ReviewManager& m) { m.ShowDialogContact(); })}}});
}

void ReviewManager::ShowDialogRate() {
    if (Dialogs* dialogs = GetEngine().GetSystem<Dialogs>()) {
        RateRequest rate;
        rate.title = GameNames::kReviewTitle;
        rate.message = "Would you mind taking a moment to rate the game?";
        rate.rateLabel = "Rate Zintor";
        rate.declineLabel = "No, Thanks";
        rate.remindLabel = "Maybe Later";
        // Both store references are handed over; the choice between them is not made here.
        rate.appleId = appleId;
        rate.storeUrl = androidUrl;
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
    // This handler holds the engine and a copy of the link, so it does not need the manager to
    // exist when the answer comes.
    Engine* engine = &GetEngine();
    std::string mail = "mailto:" + contactEmail;
    dialogs->Show({GameNames::kReviewTitle,
                   "Would you like to discuss why and help improve the game?",
                   {{"Yes",
                     [engine, mail] {
                         if (UrlOpener* opener = engine->GetSystem<UrlOpener>()) {
                             opener->Open(mail);
                         }
                     }},
                    {"No", [] {}}}});
}

} // namespace zintor
