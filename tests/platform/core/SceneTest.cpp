/*
 * Checks how scenes replace one another by comparing a log of component notifications with the
 * exact order expected. ScenesWorld registers two small scenes whose Listener components write to
 * one shared log. A background load goes through three states: loading, ready but held, and
 * swapped in at the end of a frame once allowActivation is set. The tests step the world between
 * these states and look at the load handle, the objects in play and the log.
 */
#include "harness/TestWorld.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

using Log = std::vector<std::string>;

/// Notes scene-loaded notifications in the shared log.
class Listener : public Recorder {
public:
    using Recorder::Recorder;
    void OnCreate() override {
        Recorder::OnCreate();
        GetEngine().OnSceneLoaded(this, &Listener::Loaded);
    }
    void Loaded(const std::string& scene) { log.push_back(name + ":Loaded " + scene); }

protected:
    // Empty, so that steps and frames add nothing and the log can be compared whole.
    void OnPhysicsStep() override {}
    void OnFrame() override {}
};

// The log is a base ahead of the world so it outlives the world's teardown, which still records.
struct LogHolder {
    Log log;
};

// The scene builders capture this and write through its log, so they are only good while this
// world stays where it is.
struct ScenesWorld : LogHolder, TestWorld {
    ScenesWorld() {
        engine.RegisterScene("One", [this](Engine& e) {
            SceneObject* keeper = e.CreateObject("Keeper");
            keeper->AddComponent<Listener>(log, "keeper");
            keeper->MarkSurvivesSceneLoads();
            e.CreateObject("OneOnly")->AddComponent<Listener>(log, "one");
        });
        engine.RegisterScene(
            "Two", [this](Engine& e) { e.CreateObject("TwoOnly")->AddComponent<Listener>(log, "two"); });
    }
};

TEST(Scenes, BackgroundLoadHeldUntilReleasedThenSwapsInOneFrame) {
    ScenesWorld world;
    world.engine.LoadScene("One");
    EXPECT_EQ(world.engine.ActiveSceneName(), "One");
    // LoadScene has built everything by the time it returns. Both components are created and
    // enabled before either hears that the scene is loaded.
    EXPECT_EQ(world.log, (Log{"keeper:Create", "keeper:Enable", "one:Create", "one:Enable",
                              "keeper:Loaded One", "one:Loaded One"}));
    // Lets the first frames pass before the log is cleared; otherwise their entries would turn up
    // while the load is held.
    world.Step();
    world.log.clear();

    auto load = world.engine.LoadSceneInBackground("Two");
    EXPECT_FALSE(load->IsReady());
    world.Step(3);
    EXPECT_TRUE(load->IsReady());
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_EQ(world.engine.FindObject("TwoOnly"), nullptr) << "a held scene is not in play";
    EXPECT_NE(world.engine.FindObject("OneOnly"), nullptr);
    EXPECT_TRUE(world.log.empty());

    load->allowActivation = true;
    EXPECT_FALSE(load->IsDone()) << "activation waits for the frame's end";
    world.Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(world.engine.ActiveSceneName(), "Two");
    // The old scene is taken down before the new one is built. The keeper is neither disabled nor
    // created again, yet it is told of the new scene, ahead of the newcomer.
    EXPECT_EQ(world.log, (Log{"one:Disable", "one:Destroy", "two:Create", "two:Enable", "keeper:Loaded Two",
                              "two:Loaded Two"}));
    EXPECT_EQ(world.engine.FindObject("OneOnly"), nullptr);
    EXPECT_NE(world.engine.FindObject("Keeper"), nullptr) << "marked to survive";
    world.log.clear();
    world.Step();
    EXPECT_EQ(world.log, (Log{"two:FirstFrame"})) << "first frames come in the next frame";
}

TEST(Scenes, UnknownSceneIsAnErrorNamingItAndTearsNothingDown) {
    ScenesWorld world;
    world.engine.LoadScene("One");
    try {
        world.engine.LoadSceneInBackground("Nowhere");
        FAIL() << "expected a SceneError";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Nowhere\""), std::string::npos);
    }
    EXPECT_THROW(world.engine.LoadScene("Nowhere"), SceneError);
    // A frame's end is where a pending swap would happen, so stepping once shows that the failed
    // requests left nothing queued.
    world.Step();
    EXPECT_EQ(world.engine.ActiveSceneName(), "One");
    EXPECT_NE(world.engine.FindObject("OneOnly"), nullptr);
}

TEST(Scenes, ReloadingBuildsFreshComponents) {
    ScenesWorld world;
    world.engine.LoadScene("One");
    // The Ref must turn false once its component is destroyed, even though a new object of the
    // same name takes its place.
    Ref<Listener> first(world.engine.FindObject("OneOnly")->GetComponent<Listener>());
    world.engine.LoadSceneInBackground("One")->allowActivation = true;
    world.Step();
    EXPECT_FALSE(first);
    ASSERT_NE(world.engine.FindObject("OneOnly"), nullptr);
    // The scene's builder runs again in full and makes a second Keeper beside the one that
    // survived; only the old OneOnly is gone.
    EXPECT_EQ(world.engine.FindAllWithTag("Untagged").size(), 3u)
        << "the keeper, its later copy, the new one";
}

} // namespace

namespace {

TEST(Scenes, ANewerBackgroundLoadSupersedesAHeldOne) {
    ScenesWorld world;
    world.engine.LoadScene("One");
    auto held = world.engine.LoadSceneInBackground("Two");
    world.Step(2);
    ASSERT_TRUE(held->IsReady());
    // One load is pending at a time: asking for another ends the held one, so its handle reports
    // done without being activated.
    auto newer = world.engine.LoadSceneInBackground("One");
    EXPECT_TRUE(held->IsSuperseded());
    EXPECT_TRUE(held->IsDone()) << "done, one way or the other: nothing waits on it for ever";
    EXPECT_FALSE(held->IsActivated());
    held->allowActivation = true; // too late: it is gone
    newer->allowActivation = true;
    world.Step();
    EXPECT_TRUE(newer->IsActivated());
    EXPECT_EQ(world.engine.ActiveSceneName(), "One");
    EXPECT_EQ(world.engine.FindObject("TwoOnly"), nullptr);
}

} // namespace
