#pragma once

#include "platform/core/EngineSystem.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zintor {

/// A file handed to the share sheet, with its MIME type ("image/jpeg").
struct ShareAttachment {
    std::filesystem::path path;
    std::string mimeType;
};

/// What the player is offered to share: a text, a title over the sheet, and files.
struct ShareRequest {
    std::string text;
    std::string title;
    std::vector<ShareAttachment> attachments;
};

/// The platform's share sheet: the phone's own sheet on Android and the web, a panel in the game on a
/// desktop. Opening it is all the game does; what the player then does is the platform's affair, and no
/// result comes back.
class ShareSheet : public EngineSystem {
public:
    virtual void Share(const ShareRequest& request) = 0;
};

} // namespace zintor
