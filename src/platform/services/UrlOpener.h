#pragma once

#include "platform/core/EngineSystem.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zintor {

class Log;

/// Opens a web or mail address in the system's handler. Only http, https and mailto addresses are
/// opened: an address that comes from scene data or a service must never start a program or open a
/// local file. Anything else is refused with a warning.
class UrlOpener : public EngineSystem {
public:
    explicit UrlOpener(Log& log) : log(log) {}

    /// false: refused, or the system could not open it (a warning says which).
    bool Open(const std::string& url);
    /// Opens a file or folder that the game itself made (the share picture, the data folder) in the
    /// system's handler, as a file:// address. Never for a path that came from outside the game.
    bool OpenLocal(const std::filesystem::path& path);
    /// The file:// address of an absolute path, every byte but unreserved ones and '/' percent-encoded.
    static std::string FileAddress(const std::filesystem::path& path);
    /// An http:// or https:// address with a host, or a mailto: address (the bare "mailto:" too); no
    /// spaces or control bytes.
    static bool IsAllowed(std::string_view url);

protected:
    /// Hands an allowed address to the system; false when it could not.
    virtual bool OpenAllowed(const std::string& url) = 0;

    Log& log;
};

} // namespace zintor
