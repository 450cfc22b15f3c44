#pragma once

#include <memory>

namespace zintor {

/// Base of everything a Ref can point at: scene objects and components. The life block is shared with
/// every Ref to this object and cleared when the object is deleted, so handles see the deletion.
class Referenceable {
public:
    struct Life {
        Referenceable* object;
    };

    Referenceable() : life(std::make_shared<Life>(Life{this})) {}
    Referenceable(const Referenceable&) = delete;
    Referenceable& operator=(const Referenceable&) = delete;
    virtual ~Referenceable() { life->object = nullptr; }

    const std::shared_ptr<Life>& LifeBlock() const { return life; }

private:
    std::shared_ptr<Life> life;
};

} // namespace zintor
