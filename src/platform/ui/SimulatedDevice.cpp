#include "platform/ui/SimulatedDevice.h"

#include "platform/core/Screen.h"

namespace zintor {

bool SimulatedDevice::Apply(std::string_view name, Screen& screen, std::string& error) {
    if (name == "none") {
        screen.SetSafeArea({0, 0, float(screen.Width()), float(screen.Height())});
        return true;
    }
    if (name == "iphonex") {
        // The phone's safe area as shares of the screen: the home indicator strip below and the notch
        // above in portrait; the notch side and the indicator in landscape.
        screen.SimulateSafeArea({0, 0.04187192f, 1, 0.9039409f}, {0.054187194f, 0.056f, 0.89162564f, 0.944f});
        return true;
    }
    error = "unknown device \"" + std::string(name) + "\" (known: " + Names() + ")";
    return false;
}

} // namespace zintor
