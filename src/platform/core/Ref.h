#pragma once

#include "platform/core/Referenceable.h"

#include <memory>
#include <type_traits>

namespace zintor {

/// A handle to a scene object or component that tests as absent once its target has been destroyed
/// (deleted at the end of the frame in which it was destroyed). Copying a Ref never allocates.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            life = static_cast<const Referenceable*>(target)->LifeBlock();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or nullptr when there is none or it has been destroyed.
    T* Get() const {
        if (!life || !life->object) {
            return nullptr;
        }
        return static_cast<T*>(life->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { life.reset(); }
    /// It was given a target, whether or not that target still exists.
    bool WasSet() const { return life != nullptr; }

private:
    std::shared_ptr<Referenceable::Life> life;
};

} // namespace zintor
