/*
 * Takes a small engine with hand-built scenes through SceneTransition, which covers the screen,
 * waits in real time and then activates the scene asked for. The fixture loads "PreMenu", whose
 * start-up component asks for "MainMenu", so the tests first wait for that scene before asking for
 * loads of their own. The loader of the first scene survives each change and replaces later
 * copies, which lets the tests keep one pointer to it throughout. Frames stepped measure how long
 * the cover held, and the count of SceneLoaded events shows whether a request was carried out,
 * ignored or doubled. The music player is checked along the way, since it lives across the same
 * changes.
 */
#include "screens/SceneTransition.h"
#include "harness/GameWorld.h"
#include "platform/ui/AnimationController.h"
#include "presentation/MusicManager.h"
#include "screens/StartupManager.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

/// A loader whose "Show" state lasts half a second, as the scene data gives it.
void BuildLoader(Engine& e) {
    SceneObject* o = e.CreateObject("SceneLoader");
    auto* anim = o->AddComponent<AnimationController>();
    // Real time keeps the cover moving when the game's time scale is 0; in game time a load from a
    // frozen run would never finish.
    anim->updateMode = AnimationController::UpdateMode::RealTime;
    anim->AddState({"Hidden", 0.25f, false, {}, {}});
    // This length sets the frame counts in the tests: 0.5 seconds at 60 frames a second is 30
    // frames of cover.
    anim->AddState({"Shown", 0.5f, false, {}, {}});
    anim->AddTransition("Show", "Shown");
    anim->AddTransition("Hide", "Hidden");
    o->AddComponent<SceneTransition>();
}

/// "PreMenu" holds the loader, the music player and the start-up component that asks for "MainMenu";
/// "MainMenu" brings a second loader of its own.
class SceneFlowTest : public ::testing::Test {
protected:
    SceneFlowTest() {
        // Scenes are registered before the first load, which looks them up by name.
        w.engine.RegisterScene("PreMenu", [](Engine& e) {
            BuildLoader(e);
            SceneObject* music = e.CreateObject("Music");
            music->AddComponent<AudioSource>();
            music->AddComponent<MusicManager>();
            e.CreateObject("Startup")->AddComponent<StartupManager>()->sceneToLoad = "MainMenu";
        });
        w.engine.RegisterScene("MainMenu", [](Engine& e) { BuildLoader(e); });
        // Has no loader of its own, so leaving it again depends on the one that came from
        // "PreMenu".
        w.engine.RegisterScene("Game", [](Engine& e) { e.CreateObject("GameThing"); });
        w.engine.LoadScene("PreMenu");
        // The scene is already built when the engine's LoadScene returns, so the instance is set
        // here. The pointer stays good because this loader outlives its scene.
        loader = SceneTransition::instance.Get();
    }
    /// Frames until the named scene is active; -1 if it never was within the limit.
    int FramesUntil(const std::string& scene, int limit = 200) {
        // Looks before it steps, so an already active scene gives 0. At most limit frames are
        // stepped, and a scene that becomes active in the very last of them still counts as
        // missed.
        for (int frame = 0; frame < limit; ++frame) {
            if (w.engine.ActiveSceneName() == scene) {
                return frame;
            }
            w.Step();
        }
        return -1;
    }

    GameWorld w;
    SceneTransition* loader = nullptr;
};

TEST_F(SceneFlowTest, StartupHandsOverBehindTheTransitionAndAnyLoaderCopyGoes) {
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->CurrentSceneName(), "PreMenu") << "the first scene's own notice";
    int frames = FramesUntil("MainMenu");
    // Half a second of real time at 60 frames a second, then the activation.
    EXPECT_GE(frames, 30);
    // Three frames of slack above the 30 that the cover lasts.
    EXPECT_LE(frames, 33);
    // Gives the second loader, brought by "MainMenu", time to remove itself.
    w.Step(2);
    EXPECT_EQ(SceneTransition::instance.Get(), loader);
    EXPECT_EQ(loader->CurrentSceneName(), "MainMenu");
    EXPECT_EQ(w.Count<GameEvents::SceneLoaded>(), 2) << "one handler, not one per loader";
    auto* music = MusicManager::instance.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->audioSrc->Volume(), music->maxVolume);
    EXPECT_EQ(loader->GetObject().GetComponent<AnimationController>()->CurrentStateName(), "Hidden");
}

TEST_F(SceneFlowTest, ReturnToMenuGuardsItself) {
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    w.Step(2);
    loader->ReturnToMenu(); // already there
    // Twice the length of a transition, so a load wrongly started would have been counted by now.
    w.Step(60);
    EXPECT_EQ(w.Count<GameEvents::SceneLoaded>(), 2);

    loader->LoadScene("Game");
    ASSERT_NE(FramesUntil("Game"), -1);
    w.Step(2);
    loader->ReturnToMenu();
    // Five frames into a cover of 30, so the first return is still waiting when the second is
    // asked for.
    w.Step(5);
    loader->ReturnToMenu(); // the first one is still under way
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    w.Step(60);
    // PreMenu, MainMenu, Game and MainMenu again: the repeated return added no fifth load.
    EXPECT_EQ(w.Count<GameEvents::SceneLoaded>(), 4);
    EXPECT_EQ(w.engine.ActiveSceneName(), "MainMenu");
}

TEST_F(SceneFlowTest, TheTransitionWaitsInRealTimeWhenTheGameIsFrozen) {
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    w.Step(2);
    // Game time stands still from here, while the steps still advance real time.
    w.engine.GetTime().SetScale(0);
    loader->LoadScene("Game");
    int frames = FramesUntil("Game");
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33);
}

} // namespace

namespace {

TEST_F(SceneFlowTest, ReturnToMenuDuringAHeldRestartStillReachesTheMenu) {
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    w.Step(2);
    loader->LoadScene("Game");
    ASSERT_NE(FramesUntil("Game"), -1);
    w.Step(2);
    loader->ReloadScene(); // a restart, held while its transition shows...
    w.Step(5);
    loader->ReturnToMenu(); // ...and the player quits before it activates
    EXPECT_EQ(FramesUntil("MainMenu", 120) >= 0, true) << "the held restart must not block the menu";
    // More frames after the menu has arrived, so that the restart, if it were still pending, would
    // show by replacing it.
    w.Step(60);
    EXPECT_EQ(w.engine.ActiveSceneName(), "MainMenu");
}

} // namespace

namespace {

TEST_F(SceneFlowTest, AnUnknownSceneChangesNothingAndTheNextLoadStillWorks) {
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    // Lets the cover from the start-up load go down completely, so the state recorded below is one
    // at rest.
    w.Step(40);
    // The warning is expected, so it is kept out of the test's output; it is still recorded and
    // read below.
    w.engine.GetLog().SetQuiet(true);
    auto* anim = loader->GetObject().GetComponent<AnimationController>();
    auto* music = MusicManager::instance.Get();
    std::string stateBefore = anim->CurrentStateName();
    // An unregistered name is refused at once, before the cover or the music is touched.
    EXPECT_FALSE(loader->LoadScene("Nowhere"));
    loader->ReturnToMenu(); // in the menu already: nothing either
    w.Step(60);
    EXPECT_EQ(anim->CurrentStateName(), stateBefore) << "no cover left up";
    EXPECT_EQ(music->audioSrc->Volume(), music->maxVolume) << "the music plays on";
    EXPECT_EQ(w.engine.ActiveSceneName(), "MainMenu");
    ASSERT_FALSE(w.engine.GetLog().Warnings().empty());
    EXPECT_NE(w.engine.GetLog().Warnings().back().find("\"Nowhere\""), std::string::npos);

    EXPECT_TRUE(loader->LoadScene("Game"));
    ASSERT_NE(FramesUntil("Game"), -1);
    w.Step(2);
    loader->ReturnToMenu();
    EXPECT_NE(FramesUntil("MainMenu"), -1) << "no return was left marked as under way";
}

TEST_F(SceneFlowTest, MusicOnStartsTheTrackAfterAPause) {
    ASSERT_NE(FramesUntil("MainMenu"), -1);
    auto* music = MusicManager::instance.Get();
    // Four seconds of mono sound at 48000 samples a second, far longer than the half second played
    // here, so the position cannot wrap round.
    music->menuMusic = AudioClip::Create("menu", std::vector<float>(48000 * 4, 0.1f), 1, 48000);
    // The clip was put in after the menu had loaded, so the notice is given again by hand to start
    // it.
    music->OnSceneWasLoaded("MainMenu");
    w.Step(30);
    // Thirty frames are about half a second, well past the 0.3 that the last check relies on to
    // tell a restart from a resume.
    ASSERT_GT(music->audioSrc->Time(), 0.3);
    music->MusicControl(false);
    EXPECT_FALSE(music->audioSrc->IsPlaying());
    EXPECT_EQ(music->audioSrc->Volume(), 0);
    music->MusicControl(true);
    EXPECT_TRUE(music->audioSrc->IsPlaying());
    EXPECT_EQ(music->audioSrc->Volume(), music->maxVolume);
    // No frame has passed since the music was switched on: a restart reads near 0, a resume would
    // read above 0.3.
    EXPECT_LT(music->audioSrc->Time(), 0.05) << "started again, not resumed";
}

} // namespace
