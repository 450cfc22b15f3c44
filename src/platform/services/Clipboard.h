#pragma once

#include <string>

namespace zintor {

/// The system's clipboard (through SDL, whose video must be running).
namespace Clipboard {
/// Puts UTF-8 text on the clipboard; false, with the reason in error, when there is no clipboard.
bool SetText(const std::string& text, std::string* error = nullptr);
} // namespace Clipboard

} // namespace zintor
