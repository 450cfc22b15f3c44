#pragma once

#include "platform/services/UrlOpener.h"

#include <string>
#include <vector>

namespace zintor {

/// Stands in for the system's handler in tests and headless runs: keeps every address it was asked to
/// open, in order, and opens nothing.
class RecordingUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;
    std::vector<std::string> opened;

protected:
    bool OpenAllowed(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

} // namespace zintor
