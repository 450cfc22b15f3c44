// Sharing a run's result: the card captured into a 1080 x 1080 JPEG written off the main thread, and
// the share sheet opened once the file is there. Headless on the real game scene, and under real GL.
#include "app/GameSetup.h"
#include "content/GameContent.h"
#include "content/GameScene.h"
#include "harness/GameWorld.h"
#include "platform/app/PngWriter.h"
#include "platform/app/SdlApp.h"
#include "platform/render/JpegCodec.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/RecordingShareSheet.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"
#include "run/GameManager.h"
#include "run/ScoreManager.h"
#include "services/DesktopShareSheet.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace zintor;
using namespace zintor::test;

namespace {

std::shared_ptr<GameContent> Content() {
    static std::shared_ptr<GameContent> content = GameContent::Create(SoundBank::Compose());
    return content;
}

/// The game scene with every system main() adds (headless: a recording share sheet), the run over.
class ShareWorld {
public:
    explicit ShareWorld(bool window = false, std::optional<std::filesystem::path> dataFolder = {}) {
        world.engine.GetLog().SetQuiet(std::getenv("ZINTOR_TEST_LOG") == nullptr);
        Options options;
        options.headless = !window;
        std::string error;
        StoragePaths paths = StoragePaths::ForUser("zintor", folder.path);
        if (dataFolder) {
            paths.dataFolder = *dataFolder;
        }
        EXPECT_TRUE(GameSetup::Wire(world.engine, options, paths, {}, error, {Content(), std::nullopt}))
            << error;
        if (window) {
            SdlSettings settings;
            settings.width = 270;
            settings.height = 480;
            app = std::make_unique<SdlApp>(world.engine, settings);
        } else {
            sheet = world.engine.GetService<RecordingShareSheet>();
        }
        // The first scene brings the managers that live for the whole game (texts, settings) and goes on
        // to the menu; the run starts from there.
        world.engine.LoadScene("PreMenu");
        for (int i = 0; i < 600 && world.engine.ActiveSceneName() != "MainMenu"; ++i) {
            Step(1);
        }
        world.engine.LoadScene("Game");
        Step(3);
        run = GameManager::instance.Get();
        keeper = ScoreManager::instance.Get();
    }

    void Step(int frames, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            if (app) {
                app->Step();
            } else {
                world.engine.Frame(seconds);
            }
        }
    }
    /// Ends the run as the ball does and lets the time scale fall to 0.
    void EndRun(int score, int good, int perfect) {
        keeper->score = score;
        keeper->goodPlacement = good;
        keeper->perfectPlacement = perfect;
        run->GameOver("fellOff");
        for (int i = 0; i < 600 && world.engine.GetTime().Scale() > 0; ++i) {
            Step(1);
        }
    }
    std::filesystem::path Picture() const { return run->ScreenshotPath(); }
    /// Steps until the share has finished, giving the writer's thread real time (a headless frame
    /// takes none); false when it has not within five seconds.
    bool FinishShare() {
        for (int i = 0; i < 2500 && run->ShareRunning(); ++i) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !run->ShareRunning();
    }
    double RealTime() const { return world.engine.GetTime().RealTimeSinceStart(); }

    ScratchFolder folder;
    TestWorld world;
    std::unique_ptr<SdlApp> app;
    RecordingShareSheet* sheet = nullptr;
    GameManager* run = nullptr;
    ScoreManager* keeper = nullptr;
};

std::optional<JpegCodec::Image> ReadPicture(const std::filesystem::path& path) {
    std::optional<std::string> bytes = FileSystem::ReadFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    return JpegCodec::Decode(std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

TEST(ShareScore, WhileTheGameIsFrozenThePictureIsWrittenAndTheSheetOpensHalfASecondLater) {
    ShareWorld game;
    game.EndRun(57, 6, 3);
    ASSERT_EQ(game.world.engine.GetTime().Scale(), 0.0f);
    EXPECT_EQ(game.Picture(), game.folder.path / "ShareImage.jpg");

    double asked = game.RealTime();
    game.run->StartShareScore();
    game.keeper->score = 60; // the text takes the score when the file is found
    game.Step(29);           // 29/60 s: not yet looked again
    EXPECT_TRUE(game.sheet->requests.empty());
    ASSERT_TRUE(game.FinishShare());
    EXPECT_GE(game.RealTime() - asked, 0.5 - 1e-6);
    ASSERT_EQ(game.sheet->requests.size(), 1u);
    const ShareRequest& shared = game.sheet->requests[0];
    EXPECT_EQ(shared.text, "I just scored 60 in #zintor");
    EXPECT_EQ(shared.title, "Where would you like to share to?");
    ASSERT_EQ(shared.attachments.size(), 1u);
    EXPECT_EQ(shared.attachments[0].path, game.Picture());
    EXPECT_EQ(shared.attachments[0].mimeType, "image/jpeg");
    EXPECT_FALSE(game.run->ShareRunning());

    std::optional<JpegCodec::Image> picture = ReadPicture(game.Picture());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1080);
    // The card's camera is off again and its canvas gone from view: the game looks as it did.
    EXPECT_FALSE(game.run->shareCamera->Enabled());
    EXPECT_FALSE(game.run->shareCanvas->ActiveSelf());
    EXPECT_EQ(game.world.engine.FindObject("CardScore"), nullptr);
}

TEST(ShareScore, ASecondPressWhileOneRunsIsIgnoredAndALaterShareStartsFromAFreshFile) {
    ShareWorld game;
    game.EndRun(12, 1, 0);
    game.run->StartShareScore();
    game.run->StartShareScore();
    ASSERT_TRUE(game.FinishShare());
    EXPECT_EQ(game.sheet->requests.size(), 1u);

    // The earlier picture is deleted before the new one is captured.
    game.run->StartShareScore();
    EXPECT_FALSE(FileSystem::Exists(game.Picture()));
    ASSERT_TRUE(game.FinishShare());
    EXPECT_EQ(game.sheet->requests.size(), 2u);
    EXPECT_TRUE(ReadPicture(game.Picture()));
}

TEST(ShareScore, APictureThatCannotBeWrittenStopsTheShareAndSaysSo) {
    ScratchFolder scratch;
    struct Case {
        const char* name;
        std::filesystem::path folder;
        bool skip;
    };
    std::filesystem::path readOnly = scratch.path / "read-only";
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::path aFile = scratch.path / "a-file";
    ASSERT_TRUE(FileSystem::WriteFileAtomically(aFile, "not a folder"));
    // A folder under the picture's name cannot be replaced by it: no picture, however it looks.
    std::filesystem::path folderInItsPlace = scratch.path / "folder-in-its-place";
    std::filesystem::create_directories(folderInItsPlace.string() + GameNames::kShareImageFile + "/inside");
    const Case cases[] = {
        {"a read-only folder", readOnly, ::geteuid() == 0}, // root writes through permission bits
        {"a data folder that is a file", aFile, false},
        {"a folder named as the picture", folderInItsPlace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skip) {
            continue;
        }
        ShareWorld game(false, c.folder);
        game.EndRun(5, 0, 0);
        game.run->StartShareScore();
        EXPECT_TRUE(game.FinishShare()) << "the share stopped instead of polling for ever";
        game.Step(200); // the message's time
        EXPECT_TRUE(game.sheet->requests.empty());
        EXPECT_FALSE(game.run->shareMessage->GetObject().ActiveSelf()) << "the message went after a while";

        game.run->StartShareScore();
        ASSERT_TRUE(game.FinishShare());
        EXPECT_TRUE(game.run->shareMessage->GetObject().ActiveSelf());
        EXPECT_EQ(game.run->shareMessage->GetText(), "The picture could not be saved");
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST(ShareScore, TheShareButtonOnTheEndPanelStartsIt) {
    ShareWorld game;
    game.EndRun(3, 0, 0);
    SceneObject* button = game.world.engine.FindObject("ShareButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<Button>()->Click();
    EXPECT_TRUE(game.run->ShareRunning());
    ASSERT_TRUE(game.FinishShare());
    EXPECT_EQ(game.sheet->requests.size(), 1u);
}

struct Rgb {
    int r, g, b;
};
Rgb At(const JpegCodec::Image& image, int x, int yFromTop) {
    size_t i = (size_t(yFromTop) * size_t(image.width) + size_t(x)) * 3;
    return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}
/// Pixels in the box that are close to this colour.
int CountNear(const JpegCodec::Image& image, Rectangle box, Rgb colour, int tolerance = 40) {
    int n = 0;
    for (int y = int(box.y); y < int(box.YMax()); ++y) {
        for (int x = int(box.x); x < int(box.XMax()); ++x) {
            Rgb p = At(image, x, y);
            n += std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) < tolerance;
        }
    }
    return n;
}

TEST(ShareScore, UnderRealGlTheCardShowsTheScoreAndCountsInTheGamesColours) {
    ShareWorld game(true);
    game.EndRun(1234, 12, 7);
    game.run->StartShareScore();
    ASSERT_TRUE(game.FinishShare());
    // In a window the desktop's sheet opens over the game, showing the picture.
    auto* desktop = game.world.engine.GetService<DesktopShareSheet>();
    ASSERT_NE(desktop, nullptr);
    EXPECT_NE(desktop->Panel(), nullptr);
    game.Step(30);
    if (const char* keep = std::getenv("ZINTOR_KEEP_SHARE_SHEET")) {
        std::vector<uint8_t> rgb;
        RenderWorld* render = game.world.engine.GetSystem<RenderWorld>();
        int w = game.app->DrawableWidth(), h = game.app->DrawableHeight();
        std::string error;
        EXPECT_TRUE(render->ReadScreen({0, 0, float(w), float(h)}, rgb) && WritePng(keep, w, h, rgb, error));
    }
    std::optional<JpegCodec::Image> picture = ReadPicture(game.Picture());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 1080);
    ASSERT_EQ(picture->height, 1080);
    if (const char* keep = std::getenv("ZINTOR_KEEP_SHARE_IMAGE")) {
        std::filesystem::copy_file(game.Picture(), keep, std::filesystem::copy_options::overwrite_existing);
    }
    // The sky's dusk in the corners: blue at the top, violet at the bottom.
    Rgb top = At(*picture, 10, 10), bottom = At(*picture, 10, 1069);
    EXPECT_NEAR(top.b, 82, 12);
    EXPECT_NEAR(top.r, 18, 12);
    EXPECT_GT(bottom.r, top.r + 30);
    // The score's digits in white across the card's middle, GOOD in green and PERFECT in yellow below.
    EXPECT_GT(CountNear(*picture, {240, 340, 600, 260}, {255, 255, 255}), 5000) << "the score";
    EXPECT_GT(CountNear(*picture, {170, 660, 300, 80}, {0, 255, 0}, 90), 300) << "GOOD";
    EXPECT_GT(CountNear(*picture, {560, 660, 360, 80}, {255, 255, 0}, 90), 300) << "PERFECT";
    EXPECT_GT(CountNear(*picture, {240, 50, 600, 140}, {26, 217, 255}, 60), 1000) << "the title";
}

} // namespace
