/*
 * Builds a type's member list on its first look-up by testing the created components, then appends
 * later ones that match and removes destroyed ones, keeping creation order.
 */
#include "platform/core/ComponentIndex.h"

#include "platform/core/Component.h"

#include <algorithm>

namespace zintor {

const std::vector<Component*>& ComponentIndex::Start(const void* key, Matches matches,
                                                     const std::vector<Component*>& created) {
    // The returned reference points into entries, so another type's first look-up may move it.
    Entry& entry = entries.emplace_back(Entry{key, matches, {}});
    // Room to grow: pooled pieces whose components first come to life in play join without allocating.
    constexpr size_t kRoom = 64;
    // 10 created components reserve 64 places, 100 reserve 200.
    entry.members.reserve(created.size() < kRoom ? kRoom : created.size() * 2);
    for (Component* c : created) {
        if (matches(c)) {
            entry.members.push_back(c);
        }
    }
    return entry.members;
}

void ComponentIndex::Created(Component* c) {
    for (Entry& entry : entries) {
        if (entry.matches(c)) {
            entry.members.push_back(c);
        }
    }
}

void ComponentIndex::RemoveDestroyed() {
    for (Entry& entry : entries) {
        std::erase_if(entry.members, [](const Component* c) { return c->IsDestroyed(); });
    }
}

} // namespace zintor
