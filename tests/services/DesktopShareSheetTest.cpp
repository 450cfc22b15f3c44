// The desktop's share sheet: a panel over the game with the picture and what can be done with it.
#include "services/DesktopShareSheet.h"
#include "harness/GameWorld.h"
#include "platform/render/JpegCodec.h"
#include "platform/services/RecordingUrlOpener.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

// Drives the desktop share sheet inside a test world and checks its panel through named scene
// objects. The fixture adds a URL opener that keeps the addresses it is given, then the sheet, and
// writes a real 16 by 16 JPEG for requests to attach. Each test calls Share, steps the game until
// the panel can be found, then reads texts, texture and addresses back from the scene and the
// opener.
class DesktopShareSheetTest : public ::testing::Test {
protected:
    DesktopShareSheetTest() {
        game.engine.GetLog().SetQuiet(true);
        opener = game.engine.AddService(std::make_unique<RecordingUrlOpener>(game.engine.GetLog()));
        sheet = game.engine.AddService(std::make_unique<DesktopShareSheet>(game.engine));
        // The folder's name has a space in it so that the opened addresses have something to
        // encode: "my pictures" has to come out as "my%20pictures".
        picture = game.folder.path / "my pictures" / "ShareImage.jpg";
        std::vector<uint8_t> rgb(size_t(16) * 16 * 3, 200);
        std::vector<uint8_t> jpeg = *JpegCodec::Encode(rgb, 16, 16, 75);
        EXPECT_TRUE(FileSystem::WriteFileAtomically(picture, std::string(jpeg.begin(), jpeg.end())));
    }
    ShareRequest Request() const {
        return {"I just scored 7 in #zintor", "Where would you like to share to?", {{picture, "image/jpeg"}}};
    }
    // ASSERT_NE returns from this helper only. A missing button is recorded as a failure, but the
    // calling test carries on with its next line.
    void Press(const std::string& name) {
        SceneObject* object = game.engine.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<Button>()->Click();
    }
    std::string TextOf(const std::string& name) {
        SceneObject* object = game.engine.FindObject(name);
        return object ? object->GetComponent<Text>()->GetText() : "(none)";
    }

    GameWorld game;
    RecordingUrlOpener* opener;
    DesktopShareSheet* sheet;
    std::filesystem::path picture;
};

TEST_F(DesktopShareSheetTest, ShowsThePictureTextAndPathAndOpensThemThroughTheSystemsHandler) {
    sheet->Share(Request());
    game.Step();
    ASSERT_NE(sheet->Panel(), nullptr);
    EXPECT_EQ(TextOf("ShareTitle"), "Where would you like to share to?");
    EXPECT_EQ(TextOf("ShareText"), "I just scored 7 in #zintor");
    EXPECT_EQ(TextOf("SharePath"), picture.string());
    const OverlayTexture* shown = game.engine.FindObject("SharePicture")->GetComponent<Image>()->texture;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 16);
    // The texture holds four bytes per pixel where the JPEG's source had three: 1024 bytes against
    // 768.
    EXPECT_EQ(shown->pixels.size(), size_t(16) * 16 * 4);

    Press("ShareOpenPicture");
    Press("ShareShowFolder");
    std::string folder = "file://" + (game.folder.path / "my%20pictures").string();
    ASSERT_EQ(opener->opened.size(), 2u);
    EXPECT_EQ(opener->opened[0], folder + "/ShareImage.jpg") << "percent-encoded";
    EXPECT_EQ(opener->opened[1], folder);

    // Without a window there is no clipboard: the panel says so rather than pretending.
    Press("ShareCopyText");
    EXPECT_FALSE(TextOf("ShareStatus").empty());

    Press("ShareClose");
    game.Step();
    EXPECT_EQ(sheet->Panel(), nullptr);
    EXPECT_EQ(game.engine.FindObject("ShareTitle"), nullptr);
}

TEST_F(DesktopShareSheetTest, ANewShareReplacesTheOpenPanelAndABadPictureIsNotShown) {
    sheet->Share(Request());
    game.Step();
    // The same path now holds bytes that are no JPEG, so the two requests are equal and only the
    // file differs. A null texture below therefore also shows that the first picture was not
    // reused.
    ASSERT_TRUE(FileSystem::WriteFileAtomically(picture, "not a jpeg"));
    sheet->Share(Request());
    game.Step(2);
    int panels = 0;
    // Counts every active canvas of that name, because FindObject hands back a single object and
    // would not reveal a leftover panel.
    game.engine.ForEachActive<Canvas>([&](Canvas& c) { panels += c.GetObject().Name() == "ShareSheet"; });
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(game.engine.FindObject("SharePicture")->GetComponent<Image>()->texture, nullptr);
}

} // namespace
