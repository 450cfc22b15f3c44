// The fonts and content that a windowed start makes on a worker thread while its window opens.
#include "app/StartupAssets.h"
#include "GameConfig.h"
#include "content/GameContent.h"
#include "harness/ScratchFolder.h"
#include "platform/core/Log.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/UISystem.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace zintor;

namespace {

TEST(StartupAssets, MadeOnAWorkerTheFontsGoToTheInterfaceAndTheContentIsWhole) {
    Log log;
    StoragePaths shipped = StoragePaths::Shipped();
    StartupAssets assets(shipped, log, true);
    UISettings ui;
    // Emptied first, so that the paths compared below can only have come from TakeFonts().
    ui.fontPath = ui.boldFontPath = "";
    std::string error;
    ASSERT_TRUE(assets.TakeFonts(ui, error)) << error;
    EXPECT_EQ(ui.fontPath, shipped.FindShippedFile(build::kFontFile));
    EXPECT_EQ(ui.boldFontPath, shipped.FindShippedFile(build::kBoldFontFile));
    ASSERT_TRUE(ui.regularFont && ui.boldFont);
    // Kept to compare addresses later: the interface must use this very face, not an equal one
    // loaded again.
    const FontFace* regular = ui.regularFont.get();
    // The interface takes the faces as they are: it reads no file (these paths would fail).
    ui.fontPath = ui.boldFontPath = "no such font.ttf";
    UISystem system(ui);
    EXPECT_EQ(&system.Font(false), regular);
    EXPECT_GT(system.Font(true).Advance('M', 40), 0);

    std::shared_ptr<GameContent> content = assets.Content();
    ASSERT_TRUE(content);
    // A null entry would mean that the content was handed over before every tube mesh was made.
    for (const auto& mesh : content->tubeMeshes) {
        EXPECT_TRUE(mesh);
    }
    EXPECT_TRUE(content->ballMesh && content->tubeMat && content->swatchRing);
    ASSERT_TRUE(content->sounds.menuMusic);
    // Content() may return while the music is still being composed, so the length is read only
    // after this wait.
    content->sounds.menuMusic->WaitUntilReady(); // composed on the sounds' own worker
    EXPECT_GT(content->sounds.menuMusic->Length(), 0);
}

TEST(StartupAssets, AMissingOrBrokenFontIsReportedAsTheWiringWouldAndGivesNoContent) {
    test::ScratchFolder folder("startup-assets");
    std::filesystem::path missing = folder.path / "missing", broken = folder.path / "broken";
    // This folder exists but stays empty, so the search itself works and finds no font.
    std::filesystem::create_directories(missing);
    std::filesystem::create_directories(broken);
    StoragePaths shipped = StoragePaths::Shipped();
    // The bold font here is a real one, which leaves the regular font as the only cause of the
    // error.
    std::filesystem::copy_file(*shipped.FindShippedFile(build::kBoldFontFile), broken / build::kBoldFontFile);
    // The unnamed stream closes at the end of the statement, so the text is on disk before any
    // loading starts.
    std::ofstream(broken / build::kFontFile) << "not a font at all";
    struct Case {
        std::filesystem::path folder;
        std::string says;
    };
    for (const Case& c : {Case{missing, std::string("cannot find the font ") + build::kFontFile + " in "},
                          Case{broken, "is not a usable TrueType font"}}) {
        // Loading on a worker and loading in place must give the same error text, so a failure
        // does not depend on how the game was started.
        for (bool threaded : {true, false}) {
            Log log;
            StoragePaths paths;
            // Replaces the whole search list. With the real shipped folder still in it, the good
            // font would be found and no error raised.
            paths.shippedFolders = {c.folder};
            StartupAssets assets(paths, log, threaded);
            UISettings ui;
            std::string error;
            EXPECT_FALSE(assets.TakeFonts(ui, error)) << c.folder;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            // Asking for the content after a failure must return null rather than wait for
            // something that will not come.
            EXPECT_FALSE(assets.Content());
        }
    }
}

} // namespace
