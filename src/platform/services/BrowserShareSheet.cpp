/*
 * Turns a share request into one offer, the texts plus at most one attachment's bytes, and hands
 * it to the page's script in a web build. The script tries the browser's share sheet with
 * everything in the offer and falls back to downloading the picture. Outside a browser the request
 * ends in a warning.
 */
#include "platform/services/BrowserShareSheet.h"

#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace zintor {

#ifdef __EMSCRIPTEN__
namespace {
// clang-format off
EM_JS(void, zintor_share_js, (const char* text, const char* title, const char* name, const char* mime,
                              const char* bytes, size_t size), {
    var data = { text: UTF8ToString(text), title: UTF8ToString(title) };
    var fileName = UTF8ToString(name);
    var file = size ? new File([HEAPU8.slice(bytes, bytes + size)], fileName, { type: UTF8ToString(mime) }) : null;
    if (file) data.files = [file];
    var download = function() {
        // A size of 0 made no file, so an empty attachment ends here just like a request without
        // one.
        if (!file) {
            console.warn("zintor: this browser has no share sheet, and there is no picture to download");
            return;
        }
        console.info("zintor: the share picture is offered as the download " + fileName);
        var address = URL.createObjectURL(file);
        var link = document.createElement("a");
        link.href = address;
        link.download = fileName;
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The download has taken its copy long before this.
        setTimeout(function() { URL.revokeObjectURL(address); }, 60000);
    };
    if (navigator.share && navigator.canShare && navigator.canShare(data)) {
        console.info("zintor: the share picture goes to the browser's share sheet");
        navigator.share(data).catch(function(error) {
            // Closing the sheet is the player's answer; a sheet that could not open falls back.
            if (error.name === "AbortError") return;
            console.warn("zintor: the share sheet did not open (" + error.name + "): " + error.message);
            download();
        });
    } else {
        // canShare was asked with the file included, so a browser that shares text but not this
        // file lands here too.
        download();
    }
});
// clang-format on
} // namespace
#endif

BrowserShareSheet::Offer BrowserShareSheet::Prepare(const ShareRequest& request, Log& log) {
    Offer offer{request.text, request.title, "", "", ""};
    for (const ShareAttachment& attachment : request.attachments) {
        // The limit is 16 << 20 = 16777216 bytes. Any status but Read moves on to the next
        // attachment.
        FileSystem::ReadResult file = FileSystem::ReadRegularFile(attachment.path, kMaxAttachmentBytes);
        if (file.status != FileSystem::ReadStatus::Read) {
            std::string why =
                file.status == FileSystem::ReadStatus::Missing ? "it does not exist" : file.reason;
            log.Warning("the share sheet cannot offer " + attachment.path.string() + ": " + why);
            continue;
        }
        offer.fileName = attachment.path.filename().string();
        offer.mimeType = attachment.mimeType;
        offer.bytes = std::move(file.text);
        // Attachments after the first readable one are not looked at, so they cause no warning
        // either.
        break;
    }
    return offer;
}

void BrowserShareSheet::Share(const ShareRequest& request) {
    Offer offer = Prepare(request, log);
#ifdef __EMSCRIPTEN__
    // These pointers are valid until offer is destroyed at the end of Share, while the sheet and
    // the download go on afterwards. That works because the script copies the texts and slices the
    // bytes out of the heap during the call.
    zintor_share_js(offer.text.c_str(), offer.title.c_str(), offer.fileName.c_str(), offer.mimeType.c_str(),
                    offer.bytes.data(), offer.bytes.size());
#else
    log.Warning("there is no browser to share \"" + offer.text + "\" through");
#endif
}

} // namespace zintor
