#include "platform/physics/TriggerOverlaps.h"

#include <algorithm>
#include <iterator>

namespace zintor {

std::vector<TriggerOverlaps::Event> TriggerOverlaps::Update(std::vector<Pair> found) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Pair> gone;
    std::vector<Pair> added;
    std::set_difference(current.begin(), current.end(), found.begin(), found.end(), std::back_inserter(gone));
    std::set_difference(found.begin(), found.end(), current.begin(), current.end(),
                        std::back_inserter(added));
    current = std::move(found);

    std::vector<Event> events;
    events.reserve(gone.size() + added.size());
    for (const Pair& p : gone) {
        events.push_back({p, false});
    }
    for (const Pair& p : added) {
        events.push_back({p, true});
    }
    return events;
}

void TriggerOverlaps::Forget(const Collider* collider) {
    std::erase_if(current, [&](const Pair& p) { return p.trigger == collider || p.other == collider; });
}

} // namespace zintor
