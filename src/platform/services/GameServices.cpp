#include "platform/services/GameServices.h"

namespace zintor {

void GameServices::RaiseInitialised() {
    // A copy: handlers unsubscribe themselves while this runs.
    std::vector<Subscription> current = initialisedHandlers;
    for (const auto& s : current) {
        if (Component* owner = s.owner.Get()) {
            (owner->*s.handler)();
        }
    }
}

} // namespace zintor
