// What a player sees of the menus and of the first run's lessons, drawn for real under
// SDL_VIDEODRIVER=offscreen. With ZINTOR_KEEP_PICTURES=DIR the pictures are kept there to be looked at.
#include "content/TubeMeshBuilder.h"
#include "harness/GameProcess.h"
#include "harness/GlErrors.h"
#include "platform/app/SdlApp.h"
#include "platform/app/SdlWindow.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/SimulatedDevice.h"
#include "run/FirstRunLessons.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/SlideCentreMarker.h"
#include "screens/InterfaceBuilder.h"
#include "screens/UI_MainMenu.h"
#include "services/DesktopShareSheet.h"
#include "services/DialogPanel.h"
#include "services/LeaderboardScreen.h"
#include "services/ProfilePrompt.h"
#include "settings/ProgressStore.h"

#include <cstdlib>
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace zintor;
using namespace zintor::test;

namespace {

/// Does what a script says at the frames it names: taps on controls, a run's end.
class Script : public EngineSystem {
public:
    // Frame numbers and the actions due in them. Steps for the same frame run in list order, and a
    // number the frame count never takes is dropped without a word, so a step has to lie within
    // the frames the Shot runs.
    std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps;
    void BeginFrame(Engine& engine) override {
        for (auto& [frame, step] : steps) {
            // Equality lets a step run in its own frame and not again; with >= a tap would be
            // repeated in each later frame.
            if (frame == engine.GetTime().FrameCount()) {
                step(engine);
            }
        }
    }
};

// Presses and releases the mouse at the middle of the control's rectangle, as it is laid out at
// that moment, so the control has to have arrived on screen by the step's frame. A missing control
// fails the test by name, but ASSERT returns from this function alone: the game plays on without
// the tap, and later checks may fail because of it.
void TapControl(Engine& engine, const char* name) {
    SceneObject* object = engine.FindObject(name);
    ASSERT_NE(object, nullptr) << name;
    Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
    Input* input = engine.GetSystem<Input>();
    input->PointerDown(Input::kMouseFinger, {r.x + r.width / 2, r.y + r.height / 2});
    input->PointerUp(Input::kMouseFinger, {r.x + r.width / 2, r.y + r.height / 2});
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    /// The pixel at a screen position (origin lower left, as the interface lays out).
    Colour At(Vector2 p) const {
        // Picture rows run from the top and screen positions from the bottom, so y is turned over:
        // in a picture 960 high, p.y = 0 reads row 959 and p.y = 959.5 reads row 0. A position
        // outside is clamped to the nearest edge pixel, so a colour check alone does not show that
        // a control is on screen.
        int x = std::clamp(int(p.x), 0, width - 1), y = std::clamp(height - 1 - int(p.y), 0, height - 1);
        // Three bytes a pixel and no padding between rows: at width 540, pixel (10, 2) starts at
        // byte (2 * 540 + 10) * 3 = 3270.
        const unsigned char* c = &rgb[(size_t(y) * width + x) * 3];
        return Colour::FromBytes(c[0], c[1], c[2]);
    }
};

/// The window the pictures are drawn in, kept open from one picture to the next while the size stays
/// the same: opening a window and its GL context costs more than the frames drawn in it.
std::unique_ptr<SdlWindow>& SharedWindow(const SdlSettings& settings, Engine& engine) {
    // Statics, so the window outlasts the single Shot and the single test. The function returns a
    // reference to this slot because a Shot moves the window out of it and has to put it back.
    static std::unique_ptr<SdlWindow> window;
    static std::pair<int, int> size;
    // An empty slot counts as a change of size: if a window was moved out and not returned, the
    // next picture opens a new one.
    if (!window || size != std::pair{settings.width, settings.height}) {
        window.reset(); // SDL keeps one window of this test's at a time
        window = std::make_unique<SdlWindow>(settings, engine.GetLog());
        size = {settings.width, settings.height};
    }
    return window;
}

/// Frames of a picture that are drawn: the first draws with the programs it needs, the next with all of
/// them. Those before run headless at the window's size, as they would play in it: the picture shows
/// what the game has laid out and animated by then, which the drawing does not change.
constexpr uint64_t kDrawnFrames = 2;

/// Runs the game in a window of this size, in this language, until frames have run, with the script;
/// the picture of the last frame. The engine is left as it was then.
class Shot {
public:
    /// device: the phone whose safe area the screen pretends to have.
    Shot(const std::string& language, int width, int height, uint64_t frames,
         std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps, const std::string& name,
         const std::string& device = "none")
        : game(folder.path, [&](KeyValueStore& s) { s.SetString("LanguageSet", language); }) {
        // The script is in place before the first Step, so its frame numbers count from the start
        // of the game and cover the headless frames as well as the drawn ones.
        game.engine.AddSystem(std::make_unique<Script>())->steps = std::move(steps);
        Screen& screen = *game.engine.GetSystem<Screen>();
        // No window exists yet in the headless frames, so the screen gets the coming window's size
        // by hand; otherwise the interface would be laid out for another shape than the one drawn.
        screen.Resize(width, height);
        std::string error;
        EXPECT_TRUE(SimulatedDevice::Apply(device, screen, error)) << error;
        // With frames = 110, 108 run here and the last 2 in the window. The subtraction is
        // unsigned, so frames must be at least kDrawnFrames.
        game.Step(int(frames - kDrawnFrames));
        const char* keep = std::getenv("ZINTOR_KEEP_PICTURES");
        // The name has to be unique among the pictures when they are kept, since they all go into
        // one folder and a second picture of the same name would replace the first.
        std::filesystem::path png = (keep ? std::filesystem::path(keep) : folder.path) / (name + ".png");
        SdlSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        // Ends app.Run() after the drawn frames, with nobody there to close the window.
        settings.maxFrames = kDrawnFrames;
        settings.screenshot = png;
        // A reference to the shared slot, not a window of this Shot's own: the app takes the
        // window out of it, and the assignment from ReleaseWindow() fills it again for the next
        // picture.
        std::unique_ptr<SdlWindow>& window = SharedWindow(settings, game.engine);
        {
            SdlApp app(game.engine, settings, std::move(window));
            EXPECT_EQ(app.Run(), 0);
            // Asked for while the app still holds the window, and so before the GL context can
            // pass on to another picture; an error found here belongs to this one.
            EXPECT_EQ(GlErrorsReadBack(), "") << "GL errors while drawing " << name;
            window = app.ReleaseWindow();
        }
        int channels = 0;
        // The last argument asks for three channels whatever the PNG holds, which is what
        // Picture::At counts on; channels receives the file's own number and is not needed. A
        // failed load returns null. It is reported with EXPECT because GoogleTest's ASSERT macros
        // cannot be used in a constructor.
        unsigned char* pixels = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3);
        EXPECT_NE(pixels, nullptr) << png;
        if (pixels) {
            picture.rgb.assign(pixels, pixels + size_t(picture.width) * picture.height * 3);
            stbi_image_free(pixels);
        }
    }
    // The result has its origin at the lower left, so it can be handed to Picture::At as it is.
    Vector2 CentreOf(const SceneObject& object) const {
        Rectangle r = object.GetComponent<RectTransform>()->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // The order of these members matters: game is built from folder.path, so folder has to be
    // declared first, and on destruction the game goes before the folder it was given.
    ScratchFolder folder;
    GameProcess game;
    Picture picture;
};

// The largest difference in any one channel, not a sum or a mean: (0.9, 0.5, 0.2) against (0.88,
// 0.5, 0.26) gives 0.06. On this scale a limit of 0.05 is about 13 steps of 255.
float Difference(Colour a, Colour b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

TEST(MenuPictures, TheSettingsPanelShowsEverySwatchInItsColourAtEveryWindowShape) {
    struct Case {
        const char* language;
        int width, height;
    };
    // The two cases of 1920x1080 follow each other and so share one window; each other change of
    // size opens a new one.
    for (Case c : {Case{"en_GB.json", 540, 960}, Case{"pl_PL.json", 1080, 1920},
                   Case{"pl_PL.json", 1920, 1080}, Case{"en_GB.json", 1920, 1080}}) {
        std::string name = std::string("settings-") + c.language + "-" + std::to_string(c.width) + "x" +
                           std::to_string(c.height);
        SCOPED_TRACE(name);
        // The tap comes at frame 80, once the menu is up, and leaves 30 frames for the panel to
        // open before the picture is taken.
        Shot shot(c.language, c.width, c.height, 110,
                  {{80, [](Engine& e) { TapControl(e, "SettingsButton"); }}}, name);
        const UI_MainMenu* menu = shot.game.engine.FindComponent<UI_MainMenu>();
        ASSERT_NE(menu, nullptr);
        const GameContent& content = *GameProcess::Content();
        // One index serves both rows of swatches and both colour ranges, so the test relies on
        // there being at least as many track swatches and colours as ball swatches.
        for (size_t i = 0; i < menu->ballSelection.size(); ++i) {
            Vector2 ball = shot.CentreOf(*menu->ballSelection[i]),
                    path = shot.CentreOf(*menu->pathSelection[i]);
            EXPECT_LT(Difference(shot.picture.At(ball), content.ballColourRange[i]), 0.05f)
                << "ball swatch " << i + 1;
            EXPECT_LT(Difference(shot.picture.At(path), content.pathColourRange[i]), 0.05f)
                << "track swatch " << i + 1;
            // Picture::At clamps to the edge, so a swatch off the screen could still happen to
            // match in colour; these bounds are what notice it.
            EXPECT_GE(ball.x, 0);
            EXPECT_LE(ball.x, c.width);
            EXPECT_GE(path.y, 0) << "on screen";
        }
    }
}

TEST(MenuPictures, TheMenuItsPanelsAndTheEndPanelAreDrawnInBothLanguages) {
    struct Case {
        const char* name;
        uint64_t frames;
        std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps;
        /// A button that shows on top, drawn in its own colour.
        const char* shown;
        Colour colour;
    };
    const Colour light = Colour::FromBytes(230, 230, 230), cyan = InterfaceBuilder::Cyan();
    // The step keeps the bare pointer until its frame comes, so the name has to live that long;
    // the string literals passed here do.
    auto tap = [](const char* control) { return [control](Engine& e) { TapControl(e, control); }; };
    std::vector<Case> cases;
    auto endRun = [](Engine&) { GameManager::instance->GameOver("fellOff"); };
    cases.push_back({"menu", 80, {}, "PlayButton", cyan});
    cases.push_back({"howtoplay", 110, {{80, tap("HowToPlayButton")}}, "HowToPlayPanel Body Close", light});
    cases.push_back({"credits", 110, {{80, tap("CreditsButton")}}, "Website", cyan});
    // The run is ended 120 frames after PLAY is tapped, when the game scene must already be up for
    // GameManager::instance to be there. The remaining 130 frames are for the end panel to come
    // in.
    cases.push_back({"endpanel", 330, {{80, tap("PlayButton")}, {200, endRun}}, "RetryToken", cyan});
    for (const char* language : {"en_GB.json", "pl_PL.json"}) {
        for (const Case& c : cases) {
            std::string name = std::string(c.name) + "-" + language;
            SCOPED_TRACE(name);
            // Shot takes its steps by value, so the same case can be played again in the second
            // language.
            Shot shot(language, 540, 960, c.frames, c.steps, name);
            const SceneObject* shown = shot.game.engine.FindObject(c.shown);
            ASSERT_NE(shown, nullptr);
            Rectangle r = shown->GetComponent<RectTransform>()->ScreenRect();
            // Beside the label, inside the rounded end.
            Colour drawn = shot.picture.At({r.x + r.width * 0.12f, r.y + r.height * 0.5f});
            // A panel or cover lying over the button would change the colour at this point. The
            // limit is looser than for the swatches: 0.12 is about 30 steps of 255.
            EXPECT_LT(Difference(drawn, c.colour), 0.12f) << c.shown << " is not drawn on top";
        }
    }
}

TEST(MenuPictures, TheInGameMenusKeepEveryControlOnScreenAtEveryWindowShape) {
    struct Case {
        const char* name;
        const char* opened; // pressed on the pause panel, or nothing
        const char* card;   // the card the controls stand on
        std::vector<const char*> controls;
    };
    const Case cases[] = {
        {"pause",
         nullptr,
         "PausePanel Body",
         {"ResumeButton", "PauseSettingsButton", "PauseRestartButton", "QuitButton"}},
        {"quitwarning", "QuitButton", "QuitWarning Body", {"QuitConfirmButton", "QuitCancelButton"}},
        {"ingamesettings",
         "PauseSettingsButton",
         "InGameSettings Body",
         {"MusicToggle", "SoundToggle", "VibrationToggle", "L Toggle", "R Toggle",
          "InGameSettings Body Close"}},
    };
    auto tap = [](const char* control) { return [control](Engine& e) { TapControl(e, control); }; };
    for (auto [width, height] : {std::pair{540, 960}, {1920, 1080}}) {
        for (const Case& c : cases) {
            std::string name =
                std::string("ingame-") + c.name + "-" + std::to_string(width) + "x" + std::to_string(height);
            SCOPED_TRACE(name);
            // PLAY at 80, pause at 200, then the panel opened from the pause menu at 300. The
            // picture at frame 340 leaves that panel 40 frames to settle, and the pause panel 140
            // when nothing more is opened.
            std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps = {
                {80, tap("PlayButton")}, {200, tap("PauseButton")}};
            if (c.opened) {
                steps.push_back({300, tap(c.opened)});
            }
            Shot shot("en_GB.json", width, height, 340, steps, name);
            const SceneObject* cardObject = shot.game.engine.FindObject(c.card);
            ASSERT_NE(cardObject, nullptr) << c.card;
            Rectangle card = cardObject->GetComponent<RectTransform>()->ScreenRect();
            for (const char* control : c.controls) {
                const SceneObject* object = shot.game.engine.FindObject(control);
                ASSERT_NE(object, nullptr) << control;
                Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
                EXPECT_GE(r.x, 0) << control;
                EXPECT_GE(r.y, 0) << control;
                EXPECT_LE(r.x + r.width, width) << control;
                EXPECT_LE(r.y + r.height, height) << control;
                // Clear of the card's rounded corners too: a control at its very edge looks cut off.
                float margin = card.width * 0.02f;
                // Measured against the card sideways only; upwards and downwards the control is
                // held to the window. On a card 500 pixels wide the margin is 10, so a control may
                // start 10 pixels in from the left edge but not 9.
                EXPECT_GE(r.x, card.x + margin) << control << " reaches the card's left edge";
                EXPECT_LE(r.x + r.width, card.x + card.width - margin)
                    << control << " reaches its right edge";
            }
            // This is the last control of the list, such as QuitButton for the pause panel. It
            // alone is checked in the drawn picture; the others are checked by their rectangles.
            const SceneObject* first = shot.game.engine.FindObject(c.controls.back());
            Rectangle r = first->GetComponent<RectTransform>()->ScreenRect();
            // The rectangles would be right even if nothing were drawn, so the pixel has to differ
            // from this dark colour by more than 0.2 in at least one channel.
            EXPECT_GT(Difference(shot.picture.At({r.x + r.width * 0.12f, r.y + r.height * 0.5f}),
                                 Colour::FromBytes(16, 14, 44)),
                      0.2f)
                << c.controls.back() << " is drawn over its card";
        }
    }
}

TEST(MenuPictures, TheEndPanelAndTheServicePanelsKeepEveryControlInTheSafeArea) {
    struct Case {
        const char* name;
        uint64_t frames;
        std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps;
        std::vector<const char*> controls;
    };
    auto endRun = [](Engine&) { GameManager::instance->GameOver("fellOff"); };
    auto board = [](Engine& e) {
        // Twenty rows, so that the "LeaderboardRow 20" checked below exists and the list is at its
        // tallest in this test; the long name and six-digit score make the rows wide too.
        std::vector<LeaderboardEntry> entries(20,
                                              LeaderboardEntry{123456, "A long player name", "2026-12-24"});
        e.GetSystem<LeaderboardScreen>()->Show(entries, "A long player name");
    };
    auto share = [](Engine& e) {
        e.AddService(std::make_unique<DesktopShareSheet>(e))->Share({"I scored 42 in Zintor!", "Share", {}});
    };
    // The engine takes over the prompt, which therefore outlives this step and still has its panel
    // up when the rectangles are read. The reply is ignored.
    auto prompt = [](Engine& e) { e.AddSystem(std::make_unique<ProfilePrompt>(e))->Ask([](auto) {}); };
    const std::vector<Case> cases = {
        {"endpanel",
         330,
         {{80, [](Engine& e) { TapControl(e, "PlayButton"); }}, {200, endRun}},
         {"RetryToken", "ShareButton", "Restart", "MenuButton", "EndScore"}},
        {"leaderboard", 110, {{80, board}}, {"LeaderboardTitle", "LeaderboardRow 20", "LeaderboardClose"}},
        {"share", 110, {{80, share}}, {"ShareTitle", "ShareCopyText", "ShareOpenPicture", "ShareClose"}},
        {"profile", 110, {{80, prompt}}, {"ProfileTitle", "ProfileName", "ProfileOk", "ProfileCancel"}},
    };
    struct Display {
        int width, height;
        const char* device;
    };
    // A portrait window's safe area is the whole window, which the other pictures cover already. The
    // layout depends on the shape only, so a wide window and the phone are drawn small (to keep it quick).
    for (Display d : {Display{960, 540, "none"}, Display{375, 812, "iphonex"}}) {
        for (const Case& c : cases) {
            std::string name = std::string(c.name) + "-" + d.device + "-" + std::to_string(d.width) + "x" +
                               std::to_string(d.height);
            SCOPED_TRACE(name);
            Shot shot("en_GB.json", d.width, d.height, c.frames, c.steps, name, d.device);
            Rectangle safe = shot.game.engine.GetSystem<Screen>()->SafeArea();
            for (const char* control : c.controls) {
                const SceneObject* object = shot.game.engine.FindObject(control);
                ASSERT_NE(object, nullptr) << control;
                Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
                // Half a pixel of slack on each side allows for rounding in the layout: with
                // safe.x = 0, a control at -0.5 passes and one at -0.6 does not.
                EXPECT_GE(r.x, safe.x - 0.5f) << control;
                EXPECT_GE(r.y, safe.y - 0.5f) << control;
                EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << control;
                EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << control;
            }
        }
    }
}

/// Where a text's lines reach on screen (pixels): they stand in the middle of its rectangle.
std::pair<float, float> LinesOf(const SceneObject& object, float canvasScale) {
    Rectangle r = object.GetComponent<RectTransform>()->ScreenRect();
    // PreferredHeight wraps the text at a width in canvas units, so pixels are divided by the
    // scale going in and multiplied by it coming out. At a scale of 0.5, a rectangle 400 pixels
    // wide is 800 units; a height of 120 units is then 60 pixels, and around a middle of 700 the
    // lines reach from 670 to 730. The lower edge comes first in the pair.
    float height =
        object.GetComponent<Text>()->PreferredHeight(r.width / canvasScale, canvasScale) * canvasScale;
    float middle = r.y + r.height / 2;
    return {middle - height / 2, middle + height / 2};
}

TEST(MenuPictures, TheQuitQuestionAndTheDialogPanelFitTheirCardsWithoutABandBeforeTheButtons) {
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::pair<uint64_t, std::function<void(Engine&)>>> steps;
        uint64_t frames;
        const char* card;
        std::vector<const char*> texts; // from the top
        std::vector<const char*> buttons;
    };
    auto tap = [](const char* control) { return [control](Engine& e) { TapControl(e, control); }; };
    auto dialog = [](DialogRequest request) {
        // The request is captured by copy because the step runs long after this call, and again
        // for each window size.
        return [request](Engine& e) { DialogPanel::Show(e, request, [](std::optional<size_t>) {}); };
    };
    std::vector<Case> cases;
    // The question is measured in both languages, since translated texts can wrap into a different
    // number of lines and the card has to fit either.
    for (const char* language : {"en_GB.json", "pl_PL.json"}) {
        cases.push_back({"quitwarning",
                         language,
                         {{80, tap("PlayButton")}, {150, tap("PauseButton")}, {190, tap("QuitButton")}},
                         230,
                         "QuitWarning Body",
                         {"QuitWarningTitle", "QuitWarningText"},
                         {"QuitConfirmButton", "QuitCancelButton"}});
    }
    // A title alone (the first question of the review prompt), and one with a message over three lines.
    cases.push_back({"dialog-title",
                     "en_GB.json",
                     {{80, dialog({"Are you enjoying Zintor?", "", {{"Yes", [] {}}, {"No", [] {}}}})}},
                     120,
                     "DialogPanelBody Body",
                     {"DialogTitle"},
                     {"DialogButton 1", "DialogButton 2"}});
    cases.push_back(
        {"dialog-message",
         "en_GB.json",
         {{80, dialog({"Are you enjoying Zintor?",
                       "Would you mind taking a moment to rate the game? It helps others find it "
                       "and keeps it growing, one run at a time.",
                       {{"Rate Zintor", [] {}}, {"No, Thanks", [] {}}, {"Maybe Later", [] {}}}})}},
         120,
         "DialogPanelBody Body",
         {"DialogTitle", "DialogMessage"},
         {"DialogButton 1", "DialogButton 2", "DialogButton 3"}});
    for (auto [width, height] : {std::pair{540, 960}, {1080, 1920}, {1920, 1080}}) {
        for (const Case& c : cases) {
            std::string name = std::string(c.name) + "-" + c.language + "-" + std::to_string(width) + "x" +
                               std::to_string(height);
            SCOPED_TRACE(name);
            Shot shot(c.language, width, height, c.frames, c.steps, name);
            Engine& engine = shot.game.engine;
            const SceneObject* cardObject = engine.FindObject(c.card);
            ASSERT_NE(cardObject, nullptr) << c.card;
            Rectangle card = cardObject->GetComponent<RectTransform>()->ScreenRect();
            float scale = InterfaceBuilder::ScreenCanvasScale(width, height);
            std::vector<std::pair<float, float>> lines;
            for (const char* text : c.texts) {
                const SceneObject* object = engine.FindObject(text);
                ASSERT_NE(object, nullptr) << text;
                lines.push_back(LinesOf(*object, scale));
            }
            // Start values that the first button replaces. Taking the highest top and the lowest
            // bottom works for buttons side by side as well as stacked.
            float buttonsTop = 0, buttonsBottom = 1e9f;
            for (const char* button : c.buttons) {
                const SceneObject* object = engine.FindObject(button);
                ASSERT_NE(object, nullptr) << button;
                Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
                buttonsTop = std::max(buttonsTop, r.y + r.height);
                buttonsBottom = std::min(buttonsBottom, r.y);
            }
            // Both margins in pixels, with y growing upwards. For a card from 200 to 600, a title
            // whose lines end at 570 gives top = 30, and a lowest button starting at 232 gives
            // bottom = 32, which is just within the 2 allowed.
            float top = card.y + card.height - lines.front().second, bottom = buttonsBottom - card.y;
            EXPECT_GT(bottom, 0) << "the buttons stand on the card";
            EXPECT_NEAR(top, bottom, 2) << "the same margin above the title as below the buttons";
            // The card's own bottom margin is the measure for the gap: with bottom = 32, the last
            // text may stand at most 33 pixels above the highest button.
            EXPECT_LE(lines.back().first - buttonsTop, bottom + 1)
                << "a band between the text and the buttons";
            EXPECT_GT(lines.back().first, buttonsTop) << "the text is clear of the buttons";
            // Compares each text with the one above it, where first is the upper text's lower edge
            // and second the lower text's upper edge. With a title alone there is no pair and the
            // loop does not run.
            for (size_t i = 1; i < lines.size(); ++i) {
                EXPECT_LE(lines[i - 1].first - lines[i].second, bottom)
                    << c.texts[i - 1] << " and " << c.texts[i];
                EXPECT_GE(lines[i - 1].first, lines[i].second)
                    << c.texts[i - 1] << " overlaps " << c.texts[i];
            }
        }
    }
}

/// Where the middles of the centre marker's dashes lie on the screen (pixels, origin lower left) for the
/// tube that slides now, whether the marker is drawn or not.
std::vector<Vector2> MarkerDashesOnScreen(Engine& engine, int width, int height) {
    std::vector<Vector2> dashes;
    const SlideCentreMarker* marker =
        FirstRunLessons::instance ? FirstRunLessons::instance->marker.Get() : nullptr;
    const PathMovement* segment = marker ? marker->SlidingSegment() : nullptr;
    const Camera* camera = engine.GetSystem<RenderWorld>()->MainCamera();
    // EXPECT, because ASSERT needs a function that returns void. The empty list returned below
    // then fails the caller's check of the number of dashes.
    EXPECT_NE(segment, nullptr) << "a tube slides";
    if (!segment || !camera) {
        return dashes;
    }
    // The dashes are built anew from the mesh builder instead of being read from the marker, so
    // their places are known even when the marker is not showing, as after the third run.
    MeshData mesh = TubeMeshBuilder::BuildCentreMarker(TubeShape::Straight);
    // The positions below go through the segment's own transform, which does not include the scale
    // of tubeObj inside it; that scale is therefore applied to each point by hand.
    Vector scale = segment->tubeObj->GetTransform().LocalScale();
    // Each dash is four vertices in a row, with the first and third at opposite corners, so half
    // their sum is the middle. The ten dashes the test expects are 40 vertices.
    for (size_t corner = 0; corner + 3 < mesh.positions.size(); corner += 4) {
        Vector middle = (mesh.positions[corner] + mesh.positions[corner + 2]) * 0.5f;
        Vector world = segment->GetTransform().TransformPoint(
            {middle.x * scale.x, middle.y * scale.y, middle.z * scale.z});
        Vector ndc = camera->PictureViewProjection().MultiplyPoint(world);
        // Turns -1..1 into pixels: at 540x960, ndc (0, 0.5) becomes (270, 720). y is not turned
        // over here because Picture::At does that itself.
        dashes.push_back({(ndc.x * 0.5f + 0.5f) * float(width), (ndc.y * 0.5f + 0.5f) * float(height)});
    }
    return dashes;
}

float Brightness(Colour c) {
    return (c.r + c.g + c.b) / 3;
}

// The first run's first tube, drawn as a new player sees it and as one who has played three runs does:
// the same seed and frames, so the pictures differ only where the marker is.
TEST(FirstRunPictures, TheSlidesCentreIsMarkedInAFirstRunAndNotAfterTheThird) {
    // Index 0 holds the first run and index 1 the player with three runs ended. Both lists are in
    // dash order, so equal indices are the same spot of the picture.
    std::vector<float> brightness[2];
    for (int ended : {0, 3}) {
        std::string name = "first-tube-after-" + std::to_string(ended) + "-runs";
        SCOPED_TRACE(name);
        // Written at frame 2, long before PLAY is tapped at 80, so the count is in the store when
        // the run begins.
        auto played = [ended](Engine& e) {
            e.GetService<ProgressStore>()->Values().SetInt(ProgressStore::kRunsEndedKey, ended);
        };
        Shot shot("en_GB.json", 540, 960, 200,
                  {{2, played}, {80, [](Engine& e) { TapControl(e, "PlayButton"); }}}, name);
        ASSERT_TRUE(FirstRunLessons::instance);
        EXPECT_EQ(FirstRunLessons::instance->marker->Showing(), ended < 3);
        std::vector<Vector2> dashes = MarkerDashesOnScreen(shot.game.engine, 540, 960);
        // Stops the test before the comparison if a dash is missing, so both brightness lists have
        // ten entries by the time they are compared index by index.
        ASSERT_EQ(dashes.size(), 10u);
        for (Vector2 dash : dashes) {
            EXPECT_GT(dash.y, 0);
            EXPECT_LT(dash.y, 960) << "on screen";
            brightness[ended ? 1 : 0].push_back(Brightness(shot.picture.At(dash)));
        }
    }
    int marked = 0, dark = 0;
    for (size_t i = 0; i < brightness[0].size(); ++i) {
        // A dash must be bright in itself and also clearly brighter than the same spot without the
        // marker: 0.9 against 0.3 counts, 0.9 against 0.7 does not, since light scenery would
        // explain it.
        marked += brightness[0][i] > 0.7f && brightness[0][i] - brightness[1][i] > 0.3f ? 1 : 0;
        dark += brightness[1][i] < 0.5f ? 1 : 0;
    }
    // Eight of the ten are enough, here and for the dark spots, so up to two points may miss the
    // limits without failing the test.
    EXPECT_GE(marked, 8) << "the dashes shine in the first run";
    EXPECT_GE(dark, 8) << "nothing is drawn there after the third";
}

} // namespace
