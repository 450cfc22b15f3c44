// What a web page's share sheet hands the browser: the texts and the first attachment it can read.
#include "platform/services/BrowserShareSheet.h"
#include "platform/core/Log.h"
#include "platform/storage/HostileFiles.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// The order of the attachments is the point: a path that does not exist, a folder and only then a
// real file, so Prepare has to get past two kinds of failure.
TEST(BrowserShareSheet, OffersTheFirstReadableAttachmentWhole) {
    ScratchFolder folder("browser-share");
    // The explicit length is needed because building from the bare literal would stop at the first
    // zero, after four bytes. 18 covers the 17 bytes written out and the literal's own closing
    // zero.
    std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0rest\xff\xd9", 18); // bytes kept as they are, zeros too
    WriteText(folder.path / "ShareImage.jpg", jpeg);
    // This path exists but is no file, so checking for existence alone would wrongly pick it.
    std::filesystem::create_directory(folder.path / "a folder.jpg");
    Log log;
    log.SetQuiet(true);

    ShareRequest request{"I just scored 7 in #zintor",
                         "Where would you like to share to?",
                         {{folder.path / "missing.jpg", "image/jpeg"},
                          {folder.path / "a folder.jpg", "image/jpeg"},
                          {folder.path / "ShareImage.jpg", "image/jpeg"}}};
    BrowserShareSheet::Offer offer = BrowserShareSheet::Prepare(request, log);
    EXPECT_EQ(offer.text, request.text);
    EXPECT_EQ(offer.title, request.title);
    EXPECT_EQ(offer.fileName, "ShareImage.jpg");
    EXPECT_EQ(offer.mimeType, "image/jpeg");
    EXPECT_EQ(offer.bytes, jpeg);
    ASSERT_EQ(log.Warnings().size(), 2u) << "one for each attachment passed over";
    EXPECT_NE(log.Warnings()[0].find("missing.jpg: it does not exist"), std::string::npos)
        << log.Warnings()[0];

    // Nothing readable: the texts alone.
    request.attachments.resize(1);
    // Only missing.jpg is left after the resize, so the name and bytes must come back empty while
    // the text is still offered.
    offer = BrowserShareSheet::Prepare(request, log);
    EXPECT_EQ(offer.text, request.text);
    EXPECT_TRUE(offer.fileName.empty());
    EXPECT_TRUE(offer.bytes.empty());
}

} // namespace
