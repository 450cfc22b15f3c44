#pragma once

#include <cstddef>

namespace zintor {

/// Bullet's heap. Every allocation Bullet makes (btAlignedAlloc: its tree nodes, pair arrays, shapes,
/// bodies) comes from free lists of blocks in powers of two, and a freed block waits in its list for the
/// next allocation of its size instead of going back to the C library. A collider that leaves the world
/// and enters it again (a pooled segment handed out anew) then finds its broadphase nodes waiting: once
/// the lists hold what the busiest frame so far needed, play allocates nothing; room for more blocks of
/// each size than a game scene holds is set aside at the start (and made resident only as it is used),
/// so not even a new peak takes from the heap. Blocks larger than the largest list (a big mesh's tree)
/// go straight to the C library. The lists serve every thread, under a lock; what they hold is kept until
/// the process ends.
class BulletMemory {
public:
    /// Hands Bullet's allocations to the lists; done once, before Bullet's first allocation (the
    /// physics world and the collision meshes call it; it is also done when the program starts).
    static void Install();

    struct Figures {
        size_t blocksInUse = 0;
        size_t blocksWaiting = 0;  ///< freed, kept for reuse
        size_t blocksFromHeap = 0; ///< blocks taken from the C library once the room set aside ran out
    };
    static Figures Current();
};

} // namespace zintor
