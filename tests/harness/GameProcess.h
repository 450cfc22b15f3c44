#pragma once

#include "app/GameSetup.h"
#include "content/GameContent.h"
#include "harness/GameWorld.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/RectTransform.h"
#include "rules/GameNames.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace zintor::test {

/// The whole game in one headless engine, set up as the binary sets it up, with its data in a folder of
/// the test's own. The composed sounds and meshes are made once and shared.
class GameProcess {
public:
    /// stored: settings as a player left them, written to the store before the first scene loads;
    /// wiring: changes to the folders and the doubles the game is wired with (more shipped files, other
    /// content).
    explicit GameProcess(const std::filesystem::path& dataFolder,
                         const std::function<void(KeyValueStore&)>& stored = {},
                         const std::function<void(StoragePaths&, WiringDoubles&)>& wiring = {}) {
        engine.GetLog().SetQuiet(true);
        Options options;
        options.headless = true;
        std::string error;
        StoragePaths paths = StoragePaths::ForUser("zintor", dataFolder);
        WiringDoubles doubles{Content(), std::nullopt};
        if (wiring) {
            wiring(paths, doubles);
        }
        std::optional<GameWiring> wired = GameSetup::Wire(
            engine, options, paths, [](const std::string&) {}, error, doubles);
        EXPECT_TRUE(wired) << error;
        if (!wired) {
            return;
        }
        store = wired->settings;
        input = wired->input;
        events = wired->events;
        if (stored) {
            stored(*store);
        }
        engine.LoadScene(GameNames::kPreMenuScene);
    }

    static std::shared_ptr<GameContent> Content() {
        static std::shared_ptr<GameContent> content = GameContent::Create(SoundBank::Compose());
        return content;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(1.0f / 60.0f);
        }
    }
    /// Steps until the scene is active and the transition's cover has faded; false if it never came.
    bool StepUntilScene(const std::string& scene, int limit = 600) {
        for (int i = 0; i < limit && engine.ActiveSceneName() != scene; ++i) {
            Step();
        }
        Step(30);
        return engine.ActiveSceneName() == scene;
    }
    /// A finger taps the centre of the object's rectangle, as laid out; two frames run.
    void Tap(const SceneObject* object) {
        ASSERT_NE(object, nullptr);
        Rectangle r = object->GetComponent<RectTransform>()->ScreenRect();
        ASSERT_GT(r.width, 0) << object->Name() << " has not been laid out";
        TapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void Tap(const std::string& name) { Tap(engine.FindObject(name)); }
    void TapAt(Vector2 where) {
        input->PointerDown(Input::kMouseFinger, where);
        input->PointerUp(Input::kMouseFinger, where);
        Step(2);
    }

    Engine engine;
    KeyValueStore* store = nullptr;
    Input* input = nullptr;
    GameEventBus* events = nullptr;
};

} // namespace zintor::test
