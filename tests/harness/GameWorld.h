#pragma once

#include "app/GameSetup.h"
#include "harness/ScratchFolder.h"
#include "harness/TestWorld.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProjectionBlend.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/LocalGameServices.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/UISystem.h"
#include "presentation/CameraFollow.h"
#include "rules/GameEvents.h"
#include "run/ClearPath.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zintor::test {

/// A unit cube about the origin: something a camera can see and lose sight of.
inline std::shared_ptr<const Mesh> UnitCube() {
    MeshData d;
    for (int i = 0; i < 8; ++i) {
        d.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    }
    d.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
    return std::make_shared<Mesh>(d);
}

/// The local game services, counting the cloud writes and saves that the game asks for.
class RecordingServices : public LocalGameServices {
public:
    using LocalGameServices::LocalGameServices;
    void WriteCloudHighScore(int value) override {
        ++writes;
        LocalGameServices::WriteCloudHighScore(value);
    }
    void SaveCloudData() override {
        ++saves;
        LocalGameServices::SaveCloudData();
    }
    int writes = 0;
    int saves = 0;
};

/// The parts of a track segment that the game's code touches.
struct Segment {
    SceneObject* root = nullptr;
    PathMovement* path = nullptr;
    SceneObject* tube = nullptr;
    SceneObject* spawn = nullptr;
    MeshRenderer* renderer = nullptr;
};

/// A headless engine wired as the game wires itself, bare (GameSetup::Wire with WiringDoubles::bare):
/// screen, input, physics, the headless renderer, the interface, a mixer over a headless device, recording
/// game services and a settings store on temporary files, and the event bus, whose events are collected
/// in `events`; no scenes and none of the outside world's services (a test adds the doubles it needs).
/// Objects are built one at a time, outside a scene build, so each is in play as soon as it is made.
class GameWorld {
public:
    explicit GameWorld(PhysicsWorldSettings physicsSettings = {}, EngineSettings settings = {})
        : world(settings), engine(world.engine) {
        Options options;
        options.headless = true;
        StoragePaths paths = StoragePaths::Shipped(); // the fonts
        paths.dataFolder = paths.stateFolder = paths.configFolder = folder.path;
        WiringDoubles doubles;
        doubles.bare = true;
        doubles.physics = physicsSettings;
        doubles.gameServices = [](const std::filesystem::path& file, Log& log) {
            return std::make_unique<RecordingServices>(file, log);
        };
        std::string error;
        std::optional<GameWiring> wired = GameSetup::Wire(engine, options, paths, {}, error, doubles);
        if (!wired) {
            throw std::runtime_error("the test world cannot be wired: " + error);
        }
        input = wired->input;
        store = wired->settings;
        bus = wired->events;
        screen = engine.GetSystem<Screen>();
        services = engine.GetSystem<RecordingServices>();
        physics = engine.GetSystem<PhysicsWorld>();
        ui = engine.GetSystem<UISystem>();
        render = engine.GetSystem<RenderWorld>();
        mixer = engine.GetSystem<AudioMixer>();
        bus->Listen([this](const GameEvent& event) { events.push_back(event); });
    }

    void Step(int frames = 1, float frameTime = 1.0f / 60.0f) { world.Step(frames, frameTime); }
    /// A finger goes down and up between two frames: it began in the next frame and ends in the one
    /// after; both run.
    void Tap(Vector2 at = {270, 600}, int finger = Input::kMouseFinger) {
        input->PointerDown(finger, at);
        input->PointerUp(finger, at);
        Step(2);
    }

    /// How many events of this kind the game has reported.
    template <class Event> int Count() const {
        int n = 0;
        for (const GameEvent& event : events) {
            n += std::holds_alternative<Event>(event) ? 1 : 0;
        }
        return n;
    }
    /// The latest event of this kind; nothing when there was none.
    template <class Event> std::optional<Event> Last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (const auto* match = std::get_if<Event>(&*it)) {
                return *match;
            }
        }
        return std::nullopt;
    }

    SceneObject* Object(const std::string& name, SceneObject* parent = nullptr, Vector at = {}) {
        SceneObject* o = engine.CreateObject(name, parent);
        if (parent) {
            o->GetTransform().SetLocalPosition(at);
        } else {
            o->GetTransform().SetPosition(at);
        }
        return o;
    }

    /// The run controller and the score keeper, with nothing else wired.
    GameManager* MakeRun() {
        scoreKeeper = Object("ScoreManager")->AddComponent<ScoreManager>();
        run = Object("GameManager")->AddComponent<GameManager>();
        return run;
    }

    /// The main camera at `at`, with its projection blend and follow component.
    CameraFollow* MakeCamera(Vector at, SceneObject* ball = nullptr) {
        SceneObject* o = Object("Main Camera", nullptr, at);
        o->SetTag("MainCamera");
        o->AddComponent<Camera>();
        o->AddComponent<ProjectionBlend>();
        CameraFollow* follow = o->AddComponent<CameraFollow>();
        follow->ball = ball;
        return follow;
    }

    /// A segment: root (tag, name) at `at` with PathMovement and ClearPath, a tube drawn with a private
    /// material, end points, and a spawn point 10 units further down the track (-z).
    Segment MakeSegment(const std::string& tag, Vector at = {}, std::string name = {}, bool active = true) {
        Segment s;
        s.root = engine.CreateObject(name.empty() ? tag : name);
        s.root->SetTag(tag);
        if (!active) {
            s.root->SetActive(false);
        }
        s.root->GetTransform().SetPosition(at);
        s.path = s.root->AddComponent<PathMovement>();
        s.path->clearPath = s.root->AddComponent<ClearPath>();
        s.path->originalColour = {0.2f, 0.3f, 0.4f, 1};
        s.tube = Object("Tube", s.root);
        s.tube->GetTransform().SetLocalScale(Vector::One() * 0.01f);
        s.renderer = s.tube->AddComponent<MeshRenderer>(UnitCube(), tubeMat);
        s.path->tubeObj = s.tube;
        s.path->tubeRender = s.renderer;
        s.spawn = Object("SpawnPoint", s.root, {0, -1, -10});
        s.path->spawnPoint = s.spawn;
        s.path->leftPoint = Object("LeftPoint", s.root);
        s.path->rightPoint = Object("RightPoint", s.root);
        return s;
    }
    /// A placed segment whose spawn point a new one is judged against; it stays inactive.
    Segment MakePrevious(Vector spawnAt) {
        Segment s = MakeSegment("P_Tube_01", {}, "Previous", false);
        s.spawn->GetTransform().SetPosition(spawnAt);
        return s;
    }

    ScratchFolder folder;
    TestWorld world;
    Engine& engine;
    Screen* screen = nullptr;
    Input* input = nullptr;
    KeyValueStore* store = nullptr;
    RecordingServices* services = nullptr;
    PhysicsWorld* physics = nullptr;
    UISystem* ui = nullptr;
    RenderWorld* render = nullptr;
    AudioMixer* mixer = nullptr;
    GameEventBus* bus = nullptr;
    GameManager* run = nullptr;
    ScoreManager* scoreKeeper = nullptr;
    std::shared_ptr<Material> tubeMat = std::make_shared<Material>("tubeMat", Colour{0.1f, 0.2f, 0.9f, 1});
    std::vector<GameEvent> events;
};

} // namespace zintor::test
