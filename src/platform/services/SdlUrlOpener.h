#pragma once

#include "platform/services/UrlOpener.h"

namespace zintor {

/// Opens addresses through SDL, which hands them to the desktop's (or the phone's) own handler.
class SdlUrlOpener : public UrlOpener {
public:
    using UrlOpener::UrlOpener;

protected:
    bool OpenAllowed(const std::string& url) override;
};

} // namespace zintor
