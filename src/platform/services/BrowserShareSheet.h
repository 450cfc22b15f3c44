#pragma once

#include "platform/services/ShareSheet.h"

#include <string>

namespace zintor {

class Log;

/// The share sheet of a web page (web build). Where the browser can share files (the Web Share API:
/// navigator.canShare with the file), the phone's own sheet opens with the picture, the text and the
/// title; where it cannot, or the sheet could not open (no recent touch to allow it), the picture is
/// offered as a download under its own file name. The player closing the phone's sheet is an answer
/// like any other: nothing is downloaded then. Outside a browser nothing is shown, with a warning.
class BrowserShareSheet : public ShareSheet {
public:
    /// What the page is handed: the texts and, when one could be read, the first attachment's bytes
    /// (empty when none).
    struct Offer {
        std::string text;
        std::string title;
        std::string fileName;
        std::string mimeType;
        std::string bytes;
    };
    /// Larger attachments are not the game's own picture: they are not offered.
    static constexpr size_t kMaxAttachmentBytes = size_t(16) << 20;

    explicit BrowserShareSheet(Log& log) : log(log) {}

    /// The offer for request: the first attachment that can be read whole, with a warning for each one
    /// before it that cannot.
    static Offer Prepare(const ShareRequest& request, Log& log);
    void Share(const ShareRequest& request) override;

private:
    Log& log;
};

} // namespace zintor
