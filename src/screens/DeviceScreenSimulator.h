#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rectangle.h"
#include "platform/core/Ref.h"

#include <array>

namespace zintor {

/// Holds the safe area of a simulated device, for building scenes against a notched phone. In the game
/// it removes itself when created: nothing reads it, and after its first frame the registered one counts
/// as absent. (The desktop game simulates a device's screen with --device instead.)
class DeviceScreenSimulator : public Component {
public:
    enum class SimDevice { None = 0, iPhoneX = 1 };

    static inline Ref<DeviceScreenSimulator> instance;

    SimDevice Device = SimDevice::None;
    /// Fractions of the screen (x, y, width, height): portrait first, landscape second.
    std::array<Rectangle, 2> NSA_iPhoneX{Rectangle{0, 0.04187192f, 1, 0.9039409f},
                                         Rectangle{0.054187194f, 0.056f, 0.89162564f, 0.944f}};

protected:
    void OnCreate() override;
};

} // namespace zintor
