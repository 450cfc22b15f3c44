#include "content/MainMenuScene.h"

#include "GameConfig.h"
#include "content/GameContent.h"
#include "content/SettingsRows.h"
#include "content/TrackGeometry.h"
#include "content/TubeMeshBuilder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "presentation/BackdropBlur.h"
#include "presentation/CameraFraming.h"
#include "presentation/PreviewRoll.h"
#include "presentation/SFXManager.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "screens/UI_MainMenu.h"
#include "services/GameServicesInit.h"
#include "services/ReviewManager.h"

#include <cmath>

namespace zintor {

namespace {

const Colour kWhite = Colour::White();
const Colour kDim{1, 1, 1, 0.7f};
const Colour kLight{1, 1, 1, 0.9f};

// The panels' card: no taller than a landscape window's 1080 canvas units.
constexpr Vector2 kPanelSize{960, 1070};
// Taller than the others, short of the menu's bottom row of buttons, which stays beside it.
constexpr Vector2 kCreditsPanelSize{960, 1290};
// The bottom row's three pills are narrow: their labels stay clear of the rounded ends in both languages.
constexpr float kMenuRowLabel = 34;

void BuildCamera(Engine& engine) {
    SceneObject* object = engine.CreateObject(GameNames::kMainCamera);
    object->SetTag(GameNames::kMainCameraTag);
    // The track in the empty band between the services row and PLAY. A landscape window shows that band
    // as high but far wider: the same side view from a little further back keeps the track clear of the
    // pills above and below, in the middle (beside the buttons, it sat alone at the screen's far edge).
    auto* framing = object->AddComponent<CameraFraming>();
    framing->portrait = {{2.6f, 3.4f, 5.4f}, {0.5f, -1.2f, -5.0f}};
    framing->landscape = {{2.9f, 4.1f, 7.0f}, {0.15f, -1.0f, -5.0f}};
    Camera* camera = object->AddComponent<Camera>();
    camera->useGradient = true;
    camera->clearColour = Colour::FromBytes(18, 26, 82);
    camera->gradientBottom = Colour::FromBytes(74, 28, 102);
}

/// A short run of track with the ball resting in it, drawn with the shared materials: the colours
/// chosen in the settings show on it at once.
void BuildTrackPreview(Engine& engine, const GameContent& content) {
    SceneObject* preview = engine.CreateObject("TrackPreview");
    for (int i = 0; i < 3; ++i) {
        SceneObject* tube = engine.CreateObject("PreviewTube", preview);
        tube->GetTransform().SetLocalPosition(
            {0, -TrackGeometry::kSegmentDrop * i, -TrackGeometry::kSegmentLength * i});
        tube->GetTransform().SetLocalScale(Vector::One() * TrackGeometry::kNativeTubeScale);
        tube->AddComponent<MeshRenderer>(content.tubeMeshes[int(TubeShape::Straight)], content.tubeMat);
    }
    // From past the first tube's entry mouth the ball rolls down the track, a little way up the far wall
    // (the camera looks across from +x): at the bottom the near lip hides most of it.
    SceneObject* ball = engine.CreateObject("PreviewBall", preview);
    auto* roll = ball->AddComponent<PreviewRoll>();
    roll->startZ = -2.5f;
    roll->length = 6.5f; // down to the services row, which would hide it
    roll->slope = TrackGeometry::kSegmentDrop / TrackGeometry::kSegmentLength;
    roll->acceleration = 9.81f * std::sin(std::atan(roll->slope)) * 5 / 7;
    roll->fromAxis = -TrackGeometry::kBallRestHeight;
    ball->GetTransform().SetLocalPosition(roll->PositionAt(roll->growSeconds));
    ball->AddComponent<MeshRenderer>(content.ballMesh, content.ballMat);
}

void BuildSettingsPanel(InterfaceBuilder& ui, SceneObject* canvas, UI_MainMenu& menu,
                        const GameContent& content) {
    InterfaceBuilder::Panel panel = ui.MakePanel("SettingsPanel", canvas, kPanelSize);
    menu.settingsPanelAnim = panel.anim;
    SceneObject* body = panel.body;
    Button* close = ui.FramePanel(body, "settings.title");
    close->Bind(&menu, &UI_MainMenu::SettingsClosedPressed);
    float y = SettingsRows::Build(ui, body, menu, content);

    SettingsRows::Label(ui, body, "LanguageLabel", {-290, y}, 300, "settings.language");
    // One choice per language, two to a row.
    menu.languages = content.languages;
    for (size_t i = 0; i < content.languages.size(); ++i) {
        const LanguageRow& language = content.languages[i];
        const size_t row = i / 2, column = i % 2;
        Vector2 at{column == 0 ? SettingsRows::kFirstChoiceX : SettingsRows::kSecondChoiceX,
                   y - SettingsRows::kChoiceRowStep * float(row)};
        Toggle* choice = ui.MakeChoice(language.choiceName, body, {0.5f, 1}, at, SettingsRows::kChoiceSize,
                                       language.labelKey);
        choice->Bind(&menu, &UI_MainMenu::LanguageToggle);
        menu.languageToggles.push_back(choice);
        if (language.file == std::string_view(GameNames::kEnglishFile)) {
            menu.languageEnglishToggle = choice;
        } else if (language.file == std::string_view(GameNames::kPolishFile)) {
            menu.languagePolishToggle = choice;
        }
    }
    size_t languageRows = (content.languages.size() + 1) / 2;
    SettingsRows::FitCard(body, y - SettingsRows::kChoiceRowStep * float(languageRows));
}

void BuildHowToPlayPanel(InterfaceBuilder& ui, SceneObject* canvas, UI_MainMenu& menu) {
    InterfaceBuilder::Panel panel = ui.MakePanel("HowToPlayPanel", canvas, kPanelSize);
    menu.howToPlayPanelAnim = panel.anim;
    Button* close = ui.FramePanel(panel.body, "howToPlay.title");
    close->Bind(&menu, &UI_MainMenu::HowToPlayPressed, false);
    const char* pages[] = {"howToPlay.1", "howToPlay.2", "howToPlay.3", "howToPlay.4"};
    for (int i = 0; i < 4; ++i) {
        RectTransform* rect = ui.Place(std::string("Page") + char('1' + i), panel.body, {0.5f, 1},
                                       {0, -230 - 180.0f * i}, {840, 175});
        Text* text = ui.MakeLabel(rect, pages[i], 36, i % 2 ? kLight : kWhite, Text::Align::Left);
        text->verticalAlign = Text::VerticalAlign::Middle;
    }
}

void BuildCreditsPanel(InterfaceBuilder& ui, SceneObject* canvas, UI_MainMenu& menu) {
    // Under the links it names every part the game is built on, with its licence.
    InterfaceBuilder::Panel panel = ui.MakePanel("CreditsPanel", canvas, kCreditsPanelSize);
    menu.creditsPanelAnim = panel.anim;
    SceneObject* body = panel.body;
    Button* close = ui.FramePanel(body, "credits.title");
    close->Bind(&menu, &UI_MainMenu::CreditsPressed, false);
    ui.MakeLabel(ui.Place("Made", body, {0.5f, 1}, {0, -200}, {840, 130}), "credits.made", 44, kWhite);
    Button* website = ui.MakeButton("Website", body, {0.5f, 1}, {0, -330}, {480, 100}, "credits.website",
                                    InterfaceBuilder::Cyan());
    website->Bind(&menu, &UI_MainMenu::CreditsWebsitePressed);
    ui.MakeLabel(ui.Place("BuiltWith", body, {0.5f, 1}, {0, -440}, {840, 70}), "credits.builtWith", 38, kDim);
    struct Link {
        const char* name;
        const char* key;
        const char* url;
    };
    const Link links[] = {{"SdlLink", "credits.sdl", MainMenuScene::kSdlUrl},
                          {"BulletLink", "credits.bullet", MainMenuScene::kBulletUrl},
                          {"DejaVuLink", "credits.font", MainMenuScene::kDejaVuUrl}};
    for (int i = 0; i < 3; ++i) {
        Button* link = ui.MakeButton(links[i].name, body, {0.5f, 1}, {0, -540 - 108.0f * i}, {780, 92},
                                     links[i].key, Colour{1, 1, 1, 0.85f}, 36);
        link->Bind(&menu, &UI_MainMenu::Weblink, std::string(links[i].url));
    }
    ui.MakeLabel(ui.Place("Licences", body, {0.5f, 1}, {0, -985}, {900, 350}), "credits.licences", 23, kDim);
}

void BuildFront(InterfaceBuilder& ui, SceneObject* canvas, UI_MainMenu& menu) {
    // Title at the top; everything a thumb presses at the bottom, where a portrait phone is held.
    ui.MakeText(ui.Place("Title", canvas, {0.5f, 1}, {0, -260}, {1000, 220}), InterfaceBuilder::GameTitle(),
                190, InterfaceBuilder::Cyan(), Text::Align::Centre, true);
    ui.MakeLabel(ui.Place("Tagline", canvas, {0.5f, 1}, {0, -410}, {960, 90}), "menu.tagline", 42, kDim);
    Button* play = ui.MakeButton(GameNames::kPlayButton, canvas, {0.5f, 0}, {0, 500}, {600, 200}, "menu.play",
                                 InterfaceBuilder::Cyan(), 96);
    play->Bind(&menu, &UI_MainMenu::PlayPressed);
    // The keys move a focus through the menu, starting on PLAY.
    auto* keys = canvas->AddComponent<CanvasGroup>();
    keys->navigable = true;
    keys->focusOnOpen = true;
    keys->firstFocus = play;
    Button* settings = ui.MakeButton("SettingsButton", canvas, {0.5f, 0}, {-360, 270}, {340, 120},
                                     "menu.settings", kLight, kMenuRowLabel);
    settings->Bind(&menu, &UI_MainMenu::SettingsPressed);
    Button* howTo = ui.MakeButton("HowToPlayButton", canvas, {0.5f, 0}, {0, 270}, {340, 120},
                                  "menu.howToPlay", kLight, kMenuRowLabel);
    howTo->Bind(&menu, &UI_MainMenu::HowToPlayPressed, true);
    Button* credits = ui.MakeButton("CreditsButton", canvas, {0.5f, 0}, {360, 270}, {340, 120},
                                    "menu.credits", kLight, kMenuRowLabel);
    credits->Bind(&menu, &UI_MainMenu::CreditsPressed, true);
    Button* privacy = ui.MakeButton("PrivacyButton", canvas, {0.5f, 0}, {0, 100}, {460, 80}, "menu.privacy",
                                    Colour{1, 1, 1, 0.18f}, 34);
    privacy->Bind(&menu, &UI_MainMenu::OpenDPOptOut);
    // A pale label on the dark pill.
    privacy->GetObject().GetTransform().Child(0)->GetObject().GetComponent<Text>()->colour = kDim;
}

/// Sign-in and the leaderboard under the title, clear of the track; the services decide which show.
void BuildServicesRow(Engine& engine, InterfaceBuilder& ui, SceneObject* canvas) {
    Button* signIn =
        ui.MakeButton("SignInButton", canvas, {0.5f, 1}, {0, -540}, {460, 110}, "menu.signIn", kLight, 40);
    Button* signOut = ui.MakeButton("SignOutButton", canvas, {0.5f, 1}, {-250, -540}, {440, 110},
                                    "menu.signOut", kLight, 40);
    Button* board = ui.MakeButton("LeaderboardsButton", canvas, {0.5f, 1}, {250, -540}, {440, 110},
                                  "menu.leaderboard", InterfaceBuilder::Pink(), 40);
    // Until the services answer, only the way in shows.
    signOut->GetObject().SetActive(false);
    board->GetObject().SetActive(false);
    auto* services = engine.CreateObject("GameServicesInit")->AddComponent<GameServicesInit>();
    services->signInButton = &signIn->GetObject();
    services->signOutButton = &signOut->GetObject();
    services->leaderboardsButton = &board->GetObject();
    signIn->Bind(services, &GameServicesInit::SignInPressed);
    signOut->Bind(services, &GameServicesInit::SignOutPressed);
    board->Bind(services, &GameServicesInit::LeaderboardsPressed);

    auto* review = engine.CreateObject("ReviewManager")->AddComponent<ReviewManager>();
    review->contactEmail = build::kContactEmail;
    review->appleId = build::kAppleId;
    review->androidUrl = build::kStoreUrl;
    review->texts = ReviewTexts::Localized();
    Button* ask = ui.MakeButton("ReviewButton", canvas, {0.5f, 1}, {0, -670}, {520, 80}, "menu.review",
                                Colour{1, 1, 1, 0.18f}, 34);
    ask->GetObject().GetTransform().Child(0)->GetObject().GetComponent<Text>()->colour = kDim;
    ask->Bind(review, &ReviewManager::ShowDialog);
}

} // namespace

void MainMenuScene::Build(Engine& engine, const GameContent& content) {
    BuildCamera(engine);
    BuildTrackPreview(engine, content);
    auto* menu = engine.CreateObject("UI_MainMenu")->AddComponent<UI_MainMenu>();
    // The menu's own effect player, for its controls' presses.
    SceneObject* effects = engine.CreateObject("SFXManager");
    effects->AddComponent<AudioSource>();
    effects->AddComponent<SFXManager>()->audioClips.assign(content.sounds.effects.begin(),
                                                           content.sounds.effects.end());
    InterfaceBuilder ui(engine);
    Canvas* menuCanvas = ui.MakeCanvas("Menu Canvas", 10);
    SceneObject* canvas = &menuCanvas->GetObject();
    SceneObject* safe = ui.SafeArea(menuCanvas);
    BuildFront(ui, safe, *menu);
    BuildServicesRow(engine, ui, safe);
    // Panels after the front, so an open one lies over it and its backdrop takes the touches.
    BuildSettingsPanel(ui, canvas, *menu, content);
    BuildHowToPlayPanel(ui, canvas, *menu);
    BuildCreditsPanel(ui, canvas, *menu);
    // The track behind an open panel blurs as the panel fades in, as the game's does.
    auto* backdrop = engine.CreateObject("BackdropBlur")->AddComponent<BackdropBlur>();
    for (SceneObject* panel : ui.Panels()) {
        backdrop->panels.emplace_back(panel->GetComponent<CanvasGroup>());
    }
}

} // namespace zintor
