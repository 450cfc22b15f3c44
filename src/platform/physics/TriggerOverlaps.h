#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zintor {

class Collider;

/// The pairs (trigger volume, collider of a rigid body) that overlapped after the latest step, and the
/// events that a new step's pairs make of them. Pairs are ordered by the colliders' serials (the order in
/// which they joined the world), so events come in the same order on every run.
class TriggerOverlaps {
public:
    struct Pair {
        Collider* trigger;
        Collider* other;
        uint64_t triggerSerial;
        uint64_t otherSerial;

        bool operator==(const Pair& p) const {
            return triggerSerial == p.triggerSerial && otherSerial == p.otherSerial;
        }
        bool operator<(const Pair& p) const {
            return triggerSerial != p.triggerSerial ? triggerSerial < p.triggerSerial
                                                    : otherSerial < p.otherSerial;
        }
    };
    struct Event {
        Pair pair;
        bool enter;
    };

    /// Makes found (any order, duplicates allowed) the current pairs. events gets the exits (pairs that
    /// were there and are gone), then the enters (pairs that are new), each in pair order. A pair that
    /// stays makes no event, so a body resting on a boundary is never reported twice. found is left with
    /// the old pairs: both vectors keep their capacity, so a steady step allocates nothing.
    void Update(std::vector<Pair>& found, std::vector<Event>& events);
    /// Drops every pair with this collider, without events (it left the world).
    void Forget(const Collider* collider);

    const std::vector<Pair>& Current() const { return current; }
    /// Room for this many pairs (Update swaps the found list with its own: give both room).
    void Reserve(std::size_t pairs) { current.reserve(pairs); }

private:
    std::vector<Pair> current; // sorted, unique
};

} // namespace zintor
