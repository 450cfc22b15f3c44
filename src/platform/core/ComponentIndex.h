#pragma once

#include <cstddef>
#include <vector>

namespace zintor {

class Component;

/// The created components of each type that the game looks up by type, in creation order: a look-up
/// visits just those instead of testing every component with a type check. A type's list is made on its
/// first request, from the components created so far, and from then on kept up to date as components
/// are created and destroyed (ObjectWorld calls Created and RemoveDestroyed).
class ComponentIndex {
public:
    /// The components that are a T (T itself or derived), in creation order.
    template <class T> const std::vector<Component*>& Of(const std::vector<Component*>& created) {
        const void* key = &kKey<T>;
        for (Entry& entry : entries) {
            if (entry.key == key) {
                return entry.members;
            }
        }
        return Start(
            key, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, created);
    }

    /// c has had its creation step: it joins the lists of its types.
    void Created(Component* c);
    /// Drops every component whose destroy step has run (before its memory goes).
    void RemoveDestroyed();
    void Clear() { entries.clear(); }

private:
    using Matches = bool (*)(const Component*);
    struct Entry {
        const void* key;
        Matches matches;
        std::vector<Component*> members;
    };
    // One address per type: a key compared as a pointer, without the type names' string compare.
    template <class T> static constexpr char kKey = 0;

    const std::vector<Component*>& Start(const void* key, Matches matches,
                                         const std::vector<Component*>& created);

    std::vector<Entry> entries;
};

} // namespace zintor
