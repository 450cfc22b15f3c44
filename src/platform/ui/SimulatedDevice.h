#pragma once

#include <string>
#include <string_view>

namespace zintor {

class Screen;

/// Devices whose screen the desktop game can pretend to have (the --device flag), so that fitting the
/// interface to a notched phone can be seen and tested without one.
class SimulatedDevice {
public:
    /// "none" leaves the whole screen safe; "iphonex" gives a notched phone's safe area. An unknown
    /// name returns false and puts what is wrong in error.
    static bool Apply(std::string_view name, Screen& screen, std::string& error);
    /// The names Apply accepts, for the usage text: "none, iphonex".
    static const char* Names() { return "none, iphonex"; }
    /// Whether Apply accepts this name.
    static bool Known(std::string_view name) { return name == "none" || name == "iphonex"; }
};

} // namespace zintor
