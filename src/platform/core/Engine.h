#pragma once

#include "platform/core/EngineService.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FramePhase.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectWorld.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zintor {

struct EngineSettings {
    uint64_t seed = 1;
    float fixedStep = 0.02f;
};

/// Engine::Frame called while a frame is running (from a component's step, a sequence, a system): a
/// frame runs only from the driver's loop.
class ReentrantFrameError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// The world of scene objects and the frame that drives them. The engine is the one handle the game
/// holds: objects and their lifecycle live in an ObjectWorld, sequences and delayed calls in a
/// SequenceScheduler, scenes in a SceneLoader; the engine owns them, the time, the random numbers, the
/// systems (physics, rendering, input, audio) that take part in each frame and the services that do not,
/// and runs the frame's phases in order. Everything runs on the thread that calls Frame.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    Random& GetRandom() { return random; }
    Log& GetLog() { return log; }

    // --- Objects -------------------------------------------------------------------------------------

    /// A new active object at the origin. Outside a build it is in play at once (components added to it
    /// run their steps as they are added); inside a scene or template build it waits for the build's end.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr) {
        return world.CreateObject(std::move(name), parent);
    }
    /// Runs builder as one build: objects made inside it get their creation and enable steps together at
    /// the end, object by object in build order.
    void Build(const std::function<void()>& builder) { world.Build(builder); }
    /// Destroys the object and its subtree at the end of the frame (the cleanup phase).
    void Destroy(SceneObject* object) { world.Destroy(object); }
    void Destroy(Component* component) { world.Destroy(component); }

    /// The first active object with this name, in build order.
    SceneObject* FindObject(std::string_view name) const { return world.FindObject(name); }
    /// The first active object with this tag, and all of them.
    SceneObject* FindWithTag(std::string_view tag) const { return world.FindWithTag(tag); }
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const { return world.FindAllWithTag(tag); }
    /// The first T on an active object, in build order.
    template <class T> T* FindComponent() const { return world.FindComponent<T>(); }
    /// Calls visit with every active and enabled T, in creation order. Only the Ts are visited (a list per
    /// type, made on the first call); a steady call allocates nothing.
    template <class T, class Visit> void ForEachActive(Visit&& visit) const {
        world.ForEachActive<T>(std::forward<Visit>(visit));
    }
    size_t ObjectCount() const { return world.ObjectCount(); }

    // --- Templates -----------------------------------------------------------------------------------

    /// Registers a template; the returned pointer stays valid for the engine's life.
    const Template* RegisterTemplate(Template source) { return world.RegisterTemplate(std::move(source)); }
    const Template* FindTemplate(const std::string& name) const { return world.FindTemplate(name); }
    /// A fresh copy of the template, optionally under parent. A copy of an active template has run its
    /// creation and enable steps when this returns (unless made inside a scene build).
    SceneObject* Instantiate(const Template& source, SceneObject* parent = nullptr) {
        return world.Instantiate(source, parent);
    }

    // --- Scenes --------------------------------------------------------------------------------------

    void RegisterScene(std::string name, std::function<void(Engine&)> build) {
        scenes.Register(std::move(name), std::move(build));
    }
    bool HasScene(const std::string& name) const { return scenes.Has(name); }
    /// Replaces the current scene now: every object not marked to survive goes, the new scene is built
    /// and activated, and the scene-loaded notification is sent. Throws SceneError for an unknown name.
    /// Inside a frame the replacement waits for that frame's end.
    void LoadScene(const std::string& name);
    /// Starts a background load in single mode (see SceneLoad), superseding any earlier one not yet
    /// activated. Throws SceneError for an unknown name; nothing is torn down or superseded then.
    std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name) {
        return scenes.LoadInBackground(name);
    }
    const std::string& ActiveSceneName() const { return scenes.ActiveSceneName(); }
    /// The frame in which a scene was last built or activated (0 before any).
    uint64_t LastSceneLoadFrame() const { return scenes.LastLoadFrame(); }
    /// Calls handler on owner after each scene activation, with the scene's name; skipped once owner is
    /// destroyed.
    template <class T> void OnSceneLoaded(T* owner, void (T::*handler)(const std::string&)) {
        scenes.AddLoadedHandler(
            {Ref<Component>(owner), static_cast<void (Component::*)(const std::string&)>(handler)});
    }
    void RemoveSceneLoadedHandlers(Component* owner) { scenes.RemoveLoadedHandlers(owner); }
    /// Calls handler with the scene's name at each activation, between the old scene's going and the new
    /// one's creation steps: what the new scene draws from the engine (random numbers, physics, the
    /// fixed step) can be set up for it here. For the whole engine's life.
    void OnSceneStarting(std::function<void(const std::string&)> handler) {
        scenes.AddStartingHandler(std::move(handler));
    }

    // --- Systems -------------------------------------------------------------------------------------

    template <class T> T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems.push_back(std::move(system));
        systemsFound.clear(); // an earlier miss may be a hit now
        return raw;
    }
    /// The first system that is a T, in the order they were added, or nullptr. Remembered per type, so
    /// asking every frame costs a short search of pointers.
    template <class T> T* GetSystem() const {
        const void* key = &kSystemKey<T>;
        for (const FoundSystem& found : systemsFound) {
            if (found.key == key) {
                return static_cast<T*>(found.system);
            }
        }
        T* match = nullptr;
        for (const auto& s : systems) {
            if ((match = dynamic_cast<T*>(s.get()))) {
                break;
            }
        }
        systemsFound.push_back({key, match});
        return match;
    }

    // --- Services ------------------------------------------------------------------------------------

    /// Hands the engine a service; the returned pointer stays valid for the engine's life.
    template <class T> T* AddService(std::unique_ptr<T> service) {
        T* raw = service.get();
        services.push_back(std::move(service));
        return raw;
    }
    /// The first service of type T, or nullptr.
    template <class T> T* GetService() const {
        for (const auto& s : services) {
            if (auto* match = dynamic_cast<T*>(s.get())) {
                return match;
            }
        }
        return nullptr;
    }

    // --- The frame -----------------------------------------------------------------------------------

    /// Runs one frame of realFrameTime seconds of wall time, phase by phase (FramePhase). Throws
    /// ReentrantFrameError, running nothing, when called while a frame is running.
    void Frame(float realFrameTime);
    /// The phase the running frame is in; FramePhase::None between frames.
    FramePhase Phase() const { return phase; }
    void RequestQuit(int exitCode = 0);
    /// Lets every system prepare a camera that is about to draw on request (EngineSystem::PrepareCamera).
    void PrepareCamera(Camera& camera);
    bool QuitRequested() const { return quitRequested; }
    int ExitCode() const { return exitCode; }

    /// Called by Transform and SceneObject when activity in a hierarchy may have changed.
    void RefreshHierarchy(SceneObject& root) { world.RefreshHierarchy(root); }

private:
    friend class Component;
    friend class SceneObject;

    struct FoundSystem {
        const void* key;
        EngineSystem* system;
    };
    // One address per system type, compared as a pointer.
    template <class T> static constexpr char kSystemKey = 0;

    void StartSequence(Component& owner, Sequence sequence);
    void RunFirstFrameSteps();
    void RunPhysicsSteps();
    void RunFrameSteps();
    void CleanUp();

    Time time;
    Random random;
    Log log;
    FramePhase phase = FramePhase::None; // None exactly when no frame is running
    // Declared in this order: the world stops sequences, the scenes build into the world.
    SequenceScheduler scheduler{time, phase};
    ObjectWorld world{*this, scheduler};
    SceneLoader scenes{*this, world};
    mutable std::vector<FoundSystem> systemsFound;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<std::unique_ptr<EngineService>> services;
    bool quitRequested = false;
    int exitCode = 0;
};

} // namespace zintor
