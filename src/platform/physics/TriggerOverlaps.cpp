/*
 * Turns each step's overlaps into exit and enter events by walking the kept list and the new list
 * side by side, both sorted.
 */
#include "platform/physics/TriggerOverlaps.h"

#include <algorithm>

namespace zintor {

void TriggerOverlaps::Update(std::vector<Pair>& found, std::vector<Event>& events) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    events.clear();
    auto differenceInto = [&](const std::vector<Pair>& from, const std::vector<Pair>& without, bool enter) {
        auto other = without.begin();
        for (const Pair& p : from) {
            // Both lists are sorted, so other only moves forward: from {1, 3} without {2, 3} gives
            // an event for 1 and none for 3.
            while (other != without.end() && *other < p) {
                ++other;
            }
            if (other == without.end() || !(*other == p)) {
                events.push_back({p, enter});
            }
        }
    };
    differenceInto(current, found, false);
    differenceInto(found, current, true);
    current.swap(found);
}

void TriggerOverlaps::Forget(const Collider* collider) {
    std::erase_if(current, [&](const Pair& p) { return p.trigger == collider || p.other == collider; });
}

} // namespace zintor
