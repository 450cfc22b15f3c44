#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

#include <functional>
#include <type_traits>

namespace zintor {

/// An on/off control. A press flips it. Setting its state notifies the handler only when the state
/// changes; setting it without notifying never does. The handler receives the toggle that changed.
/// Its look: onLook is active while it is on, offLook while it is off (either may be absent).
class Toggle : public Selectable {
public:
    std::function<void(Toggle&)> onValueChanged;
    Ref<SceneObject> onLook;
    Ref<SceneObject> offLook;
    /// false: pressing it while on leaves it on (for a choice of one among several, the hand toggles).
    bool pressSwitchesOff = true;

    bool IsOn() const { return isOn; }
    /// Notifies onValueChanged if value differs from the state; the handler sees the new state.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    /// Binds a handler of a scene component that takes the toggle or its new state.
    template <class T> void Bind(T* target, void (T::*handler)(Toggle&)) {
        static_assert(std::is_base_of_v<Component, T>);
        onValueChanged = [ref = Ref<T>(target), handler](Toggle& toggle) {
            if (T* t = ref.Get()) {
                (t->*handler)(toggle);
            }
        };
    }
    template <class T> void Bind(T* target, void (T::*handler)(bool)) {
        static_assert(std::is_base_of_v<Component, T>);
        onValueChanged = [ref = Ref<T>(target), handler](Toggle& toggle) {
            if (T* t = ref.Get()) {
                (t->*handler)(toggle.IsOn());
            }
        };
    }

protected:
    void OnCreate() override { ShowLook(); }
    void OnPressed() override;

private:
    void ShowLook();
    bool isOn = true;
};

} // namespace zintor
