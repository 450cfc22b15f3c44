#pragma once

#include "app/AutoplayBot.h"
#include "app/GameSetup.h"
#include "harness/GameProcess.h"
#include "harness/ScratchFolder.h"
#include "platform/app/HeadlessApp.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/RectTransform.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "run/PathMovement.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <variant>
#include <vector>

namespace zintor::test {

/// The game's real scenes on a headless engine with every system main() adds, driven in-process.
/// The composed sounds and meshes are made once for the whole file.
class WholeRun {
public:
    /// stored: settings as a player left them, written to the store before the game starts.
    explicit WholeRun(uint64_t seed, const AutoplayBot::Settings* botSettings = nullptr,
                      const std::function<void(KeyValueStore&)>& stored = {})
        : engine(EngineSettings{seed}) {
        engine.GetLog().SetQuiet(true);
        Options options;
        options.headless = true;
        std::string error;
        StoragePaths paths = StoragePaths::ForUser("zintor", folder.path);
        WiringDoubles doubles{Content(), std::nullopt};
        if (botSettings) {
            doubles.bot = *botSettings;
        }
        std::optional<GameWiring> wired = GameSetup::Wire(
            engine, options, paths, [this](const std::string& line) { lines.push_back(line); }, error,
            doubles);
        EXPECT_TRUE(wired) << error;
        if (!wired) {
            return;
        }
        store = wired->settings;
        input = wired->input;
        bot = wired->bot;
        if (stored) {
            stored(*store);
        }
        wired->events->Listen([this](const GameEvent& event) {
            events.push_back(event);
            eventFrames.push_back(engine.GetTime().FrameCount());
        });
        engine.LoadScene(GameNames::kPreMenuScene);
    }

    static std::shared_ptr<GameContent> Content() { return GameProcess::Content(); }

    /// Runs frames until the game quits or `frames` have run.
    void Play(uint64_t frames) {
        HeadlessApp app(engine, HeadlessSettings{1.0f / 60.0f, frames, false});
        app.Run();
    }
    template <class Event> int Count() const {
        int n = 0;
        for (const GameEvent& event : events) {
            n += std::holds_alternative<Event>(event) ? 1 : 0;
        }
        return n;
    }
    /// Frames until the scene is active (and has had its first frame); false if not within the limit.
    bool PlayUntilScene(const std::string& scene, int limit = 600) {
        for (int i = 0; i < limit && engine.ActiveSceneName() != scene; ++i) {
            Play(1);
        }
        Play(2);
        return engine.ActiveSceneName() == scene;
    }
    /// Taps the centre of the named control, as a player's finger would.
    void TapControl(const std::string& name) {
        SceneObject* object = engine.FindObject(name);
        ASSERT_NE(object, nullptr) << name;
        Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
        ASSERT_GT(r.width, 0) << name << " has not been laid out";
        input->PointerDown(Input::kMouseFinger, {r.x + r.width / 2, r.y + r.height / 2});
        input->PointerUp(Input::kMouseFinger, {r.x + r.width / 2, r.y + r.height / 2});
        Play(2);
    }
    /// From the start of the process to a run: the main menu, then its play button.
    void StartRunFromMenu() {
        ASSERT_TRUE(PlayUntilScene("MainMenu"));
        Play(30); // the transition's cover fades away
        TapControl("PlayButton");
        ASSERT_TRUE(PlayUntilScene("Game"));
    }
    /// The sliding segment that a tap would place, as the bot finds it.
    PathMovement* Sliding() {
        PathMovement* sliding = nullptr;
        engine.ForEachActive<PathMovement>([&](PathMovement& s) {
            if (s.canPlace && s.canMove && s.prevTrack && s.tubeObj && s.prevTrack->spawnPoint) {
                sliding = &s;
            }
        });
        return sliding;
    }
    /// Taps in the next frame when the sliding tube is within half a frame's move of `offset` from
    /// the centre of its range.
    void TapAtOffset(float offset) {
        PathMovement* s = Sliding();
        if (!s) {
            return;
        }
        float dx =
            s->tubeObj->GetTransform().Position().x - s->prevTrack->spawnPoint->GetTransform().Position().x;
        if (std::fabs(dx - offset) <= s->speed * engine.GetTime().FrameTime() * 0.5f + 1e-4f) {
            input->PointerDown(Input::kMouseFinger, {270, 600});
            input->PointerUp(Input::kMouseFinger, {270, 600});
        }
    }

    /// Plays the run into its end panel by stopping every segment far off centre; false if it never ends.
    bool PlayToEndPanel() {
        for (int frame = 0; frame < 60 * 30 && Count<GameEvents::EndPanelShown>() == 0; ++frame) {
            TapAtOffset(0.6f);
            Play(1);
        }
        return Count<GameEvents::EndPanelShown>() == 1;
    }
    /// The centre of the named control on the screen, as laid out last.
    Vector2 CentreOf(const std::string& name) {
        SceneObject* object = engine.FindObject(name);
        EXPECT_NE(object, nullptr) << name;
        Rectangle r = object ? object->GetComponent<RectTransform>()->ScreenRect() : Rectangle{};
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    /// A finger's tap on the named control, queued for the next frame (not played).
    void QueueTap(const std::string& name, int finger = Input::kMouseFinger) {
        Vector2 at = CentreOf(name);
        input->PointerDown(finger, at);
        input->PointerUp(finger, at);
    }

    ScratchFolder folder;
    Engine engine;
    AutoplayBot* bot = nullptr;
    Input* input = nullptr;
    KeyValueStore* store = nullptr;
    std::vector<std::string> lines;
    std::vector<GameEvent> events;
    std::vector<uint64_t> eventFrames;
};

} // namespace zintor::test
