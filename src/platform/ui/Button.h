#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace zintor {

/// A control that invokes its bound operation when a touch that began on it ends on it.
class Button : public Selectable {
public:
    /// What a press does; empty does nothing.
    std::function<void()> onClick;

    /// Binds an operation of a scene component, optionally with a fixed argument as the scene data
    /// gives it (HandleTrackRemoval with false). Once the component is destroyed the press does nothing.
    template <class T> void Bind(T* target, void (T::*operation)()) {
        static_assert(std::is_base_of_v<Component, T>);
        onClick = [ref = Ref<T>(target), operation] {
            if (T* t = ref.Get()) {
                (t->*operation)();
            }
        };
    }
    template <class T, class A, class V> void Bind(T* target, void (T::*operation)(A), V argument) {
        static_assert(std::is_base_of_v<Component, T>);
        onClick = [ref = Ref<T>(target), operation, argument = std::decay_t<A>(std::move(argument))] {
            if (T* t = ref.Get()) {
                (t->*operation)(argument);
            }
        };
    }

    /// Invokes the bound operation as a completed press would, if the button is interactable.
    void Click();

protected:
    void OnPressed() override;
};

} // namespace zintor
