#pragma once

#include "platform/core/ComponentIndex.h"
#include "platform/core/EngineService.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneLoad.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

/// Loading a scene whose name was never registered.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EngineSettings {
    uint64_t seed = 1;
    float fixedStep = 0.02f;
};

/// The world of scene objects and the frame that drives them: objects and their lifecycle, time and the
/// fixed physics step, sequences and delayed calls, scenes, templates, and the systems (physics,
/// rendering, input, audio) that take part in each frame. Everything runs on the thread that calls Frame.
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
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Runs builder as one build: objects made inside it get their creation and enable steps together at
    /// the end, object by object in build order.
    void Build(const std::function<void()>& builder);
    /// Destroys the object and its subtree at the end of the frame (phase 10).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    /// The first active object with this name, in build order.
    SceneObject* FindObject(std::string_view name) const;
    /// The first active object with this tag, and all of them.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// The first T on an active object, in build order.
    template <class T> T* FindComponent() const {
        for (const auto& object : objects) {
            if (object->ActiveInHierarchy()) {
                if (T* match = object->GetComponent<T>()) {
                    return match;
                }
            }
        }
        return nullptr;
    }
    /// Calls visit with every active and enabled T, in creation order. Only the Ts are visited (a list per
    /// type, made on the first call); a steady call allocates nothing.
    template <class T, class Visit> void ForEachActive(Visit&& visit) const {
        const std::vector<Component*>& members = index.Of<T>(creationOrder);
        // By index: a visit may create components, which join the list and are visited too.
        for (size_t i = 0; i < members.size(); ++i) {
            if (auto* match = static_cast<T*>(members[i]); match->IsActiveAndEnabled()) {
                visit(*match);
            }
        }
    }
    size_t ObjectCount() const { return objects.size(); }

    // --- Templates -----------------------------------------------------------------------------------

    /// Registers a template; the returned pointer stays valid for the engine's life.
    const Template* RegisterTemplate(Template source);
    const Template* FindTemplate(const std::string& name) const;
    /// A fresh copy of the template, optionally under parent. A copy of an active template has run its
    /// creation and enable steps when this returns (unless made inside a scene build).
    SceneObject* Instantiate(const Template& source, SceneObject* parent = nullptr);

    // --- Scenes --------------------------------------------------------------------------------------

    void RegisterScene(std::string name, std::function<void(Engine&)> build);
    bool HasScene(const std::string& name) const { return scenes.count(name) != 0; }
    /// Replaces the current scene now: every object not marked to survive goes, the new scene is built
    /// and activated, and the scene-loaded notification is sent. Throws SceneError for an unknown name.
    void LoadScene(const std::string& name);
    /// Starts a background load in single mode (see SceneLoad), superseding any earlier one not yet
    /// activated. Throws SceneError for an unknown name; nothing is torn down or superseded then.
    std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene; }
    /// Calls handler on owner after each scene activation, with the scene's name; skipped once owner is
    /// destroyed.
    template <class T> void OnSceneLoaded(T* owner, void (T::*handler)(const std::string&)) {
        sceneLoadedHandlers.push_back(
            {Ref<Component>(owner), static_cast<void (Component::*)(const std::string&)>(handler)});
    }
    void RemoveSceneLoadedHandlers(Component* owner);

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

    /// Runs one frame of realFrameTime seconds of wall time, in the ten phases of the engine's frame.
    void Frame(float realFrameTime);
    void RequestQuit(int exitCode = 0);
    /// Lets every system prepare a camera that is about to draw on request (EngineSystem::PrepareCamera).
    void PrepareCamera(Camera& camera);
    bool QuitRequested() const { return quitRequested; }
    int ExitCode() const { return exitCode; }

    /// Called by Transform and SceneObject when activity in a hierarchy may have changed.
    void RefreshHierarchy(SceneObject& root);

private:
    friend class Component;
    friend class SceneObject;

    struct SequenceSlot {
        Sequence::Handle handle;
        Component* owner;
        bool running = false;
        bool stopped = false;
    };
    struct DelayedCall {
        Component* owner;
        void (Component::*operation)();
        std::string name;
        double dueTime;
    };
    struct SceneLoadedHandler {
        Ref<Component> owner;
        void (Component::*handler)(const std::string&);
    };
    struct FoundSystem {
        const void* key;
        EngineSystem* system;
    };
    // One address per system type, compared as a pointer.
    template <class T> static constexpr char kSystemKey = 0;
    struct BuildContext {
        std::vector<std::unique_ptr<SceneObject>>* storage;
        std::vector<SceneObject*> made;
    };

    void RefreshComponent(Component& c);
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    void BringIntoPlay(const std::vector<SceneObject*>& made);
    void StartSequence(Component& owner, Sequence sequence);
    void StopSequences(Component& owner);
    /// Resumes, in start order, the sequences whose wait is one of kinds and is due.
    void ResumeWaiting(std::initializer_list<WaitKind> kinds);
    bool IsDue(const Sequence::promise_type& p, WaitKind kind) const;
    void RunDelayedCalls();
    void RunPhysicsSteps();
    void DestroyPending();
    void TearDown(SceneObject& object);
    void TearDownComponent(Component& component);
    void ForgetDestroyedCalls();
    void RemoveDeleted();
    void BuildScene(SceneLoad& load);
    void ActivateScene(SceneLoad& load);
    void ProcessSceneLoads();
    friend void detail::MarkWait(Sequence::promise_type&, WaitKind, double);

    Time time;
    Random random;
    Log log;
    std::vector<std::unique_ptr<SceneObject>> objects; // every object in play or built, in build order
    std::vector<Component*> creationOrder;             // components whose creation step has run
    mutable ComponentIndex index;                      // the same, by type, for the types looked up
    mutable std::vector<FoundSystem> systemsFound;
    std::vector<SceneObject*> subtreeScratch;
    std::vector<SequenceSlot> sequences;
    std::vector<DelayedCall> delayedCalls;
    std::vector<Ref<SceneObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<BuildContext*> builds;
    std::deque<std::unique_ptr<Template>> templates;
    std::map<std::string, std::function<void(Engine&)>> scenes;
    std::shared_ptr<SceneLoad> pendingLoad; // the one background load that can still activate
    std::vector<SceneLoadedHandler> sceneLoadedHandlers;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<std::unique_ptr<EngineService>> services;
    std::string activeScene;
    bool quitRequested = false;
    int exitCode = 0;
    bool inFrame = false;
    int phase = 0;
};

} // namespace zintor
