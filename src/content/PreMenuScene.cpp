/*
 * Fills the first scene with a camera and the process-wide objects, each a scene object carrying
 * its own component. Build copies what the settings and music components need out of GameContent,
 * adds the table of texts and the scene-change cover, and creates the start-up object last, when
 * the others are already in place. The cover is a full-canvas image whose opacity is driven by
 * three animation states.
 */
#include "content/PreMenuScene.h"

#include "content/GameContent.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/MusicManager.h"
#include "rules/GameNames.h"
#include "screens/InterfaceBuilder.h"
#include "screens/SceneTransition.h"
#include "screens/StartupManager.h"
#include "settings/LocalizationManager.h"
#include "settings/SettingsManager.h"

namespace zintor {

namespace {

void BuildTransition(Engine& engine) {
    InterfaceBuilder ui(engine);
    Canvas* canvas = ui.MakeCanvas("SceneTransition", 100);
    SceneObject* root = &canvas->GetObject();
    RectTransform* cover = ui.Fill("Cover", root);
    ui.MakeImage(cover, Colour::FromBytes(14, 12, 38));
    // The game's name, the same in every language: the cover lives for the whole process, from before
    // the first table of texts has loaded.
    ui.MakeText(ui.Place("Title", &cover->GetObject(), {0.5f, 0.5f}, {0, 0}, {900, 200}),
                InterfaceBuilder::GameTitle(), 150, InterfaceBuilder::Cyan(), Text::Align::Centre, true);
    // One alpha on the cover serves both the fill and the title placed under it. It starts at 0,
    // so the cover is not seen until a fade raises it.
    auto* group = cover->GetObject().AddComponent<CanvasGroup>();
    group->alpha = 0;
    auto* anim = root->AddComponent<AnimationController>();
    anim->updateMode = AnimationController::UpdateMode::RealTime;
    Ref<SceneObject> target(&cover->GetObject());
    // The resting state: no length and a single stepped key that holds alpha at 0. Neither
    // transition below leads here.
    anim->AddState({GameNames::kClearState,
                    0,
                    false,
                    {{target, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Step}}}},
                    {}});
    // Fades in from 0 to 1. The last key sits at 0.5 s, the state's own length, so change the two
    // together.
    anim->AddState(
        {GameNames::kShowState,
         0.5f,
         false,
         {{target, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::InOut}, {0.5f, {1, 0}}}, true}},
         {}});
    // Fades out over 0.4 s, starting from the alpha of 1 at which the show state ends, so the
    // change of state makes no jump.
    anim->AddState(
        {GameNames::kHideState,
         0.4f,
         false,
         {{target, AnimatedProperty::GroupAlpha, {{0, {1, 0}, Ease::InOut}, {0.4f, {0, 0}}}, true}},
         {}});
    anim->AddTransition(GameNames::kShowTransition, GameNames::kShowState);
    anim->AddTransition(GameNames::kHideTransition, GameNames::kHideState);
    root->AddComponent<SceneTransition>();
}

} // namespace

void PreMenuScene::Build(Engine& engine, const GameContent& content) {
    SceneObject* cameraObject = engine.CreateObject(GameNames::kMainCamera);
    cameraObject->SetTag(GameNames::kMainCameraTag);
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->useGradient = true;
    camera->clearColour = Colour::FromBytes(18, 26, 82);
    camera->gradientBottom = Colour::FromBytes(74, 28, 102);

    SceneObject* settingsObject = engine.CreateObject("SettingsManager");
    auto* settings = settingsObject->AddComponent<SettingsManager>();
    // SettingsRows draws its swatches from these same two content ranges, so the store and the
    // panels must be given the same content to agree on the colours.
    settings->ballColourRange = content.ballColourRange;
    settings->pathColourRange = content.pathColourRange;
    settings->ballMat = content.ballMat;
    settings->tubeMat = content.tubeMat;
    settings->tubeMat2 = content.tubeMat2;
    settings->languages = content.languages;
    settings->settingRows = content.settingRows;

    SceneObject* musicObject = engine.CreateObject("MusicManager");
    auto* source = musicObject->AddComponent<AudioSource>();
    // Each music loop is 32 seconds long; without looping the music would stop there.
    source->SetLoop(true);
    auto* music = musicObject->AddComponent<MusicManager>();
    music->maxVolume = 0.7f;
    // With a bank composed in the background these clips may still be pending at this point.
    music->menuMusic = content.sounds.menuMusic;
    music->gameMusic = content.sounds.gameMusic;

    engine.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    BuildTransition(engine);
    // The scene name is set after AddComponent returns, so the component cannot read it while it
    // is being added.
    engine.CreateObject("StartupManager")->AddComponent<StartupManager>()->sceneToLoad = kSceneToLoad;
}

} // namespace zintor
