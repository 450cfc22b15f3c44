#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneLoad.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zintor {

class Component;
class Engine;
class ObjectWorld;

/// Loading a scene whose name was never registered.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The registered scenes and the loading of one: building it aside, replacing the current scene with it,
/// the one background load that can still be activated, and the scene-loaded notifications.
class SceneLoader {
public:
    /// What is told the scene's name after each activation; skipped once owner is destroyed.
    struct LoadedHandler {
        Ref<Component> owner;
        void (Component::*handler)(const std::string&);
    };

    SceneLoader(Engine& engine, ObjectWorld& world);
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void Register(std::string name, std::function<void(Engine&)> build);
    bool Has(const std::string& name) const { return scenes.count(name) != 0; }
    /// Builds the scene and activates it now. Throws SceneError for an unknown name.
    void LoadNow(const std::string& name);
    /// Starts a background load, superseding any earlier one not yet activated. Throws SceneError for an
    /// unknown name; nothing is superseded then.
    std::shared_ptr<SceneLoad> LoadInBackground(const std::string& name);
    /// Builds the pending background load if it is not built yet, and activates it once released.
    void ProcessPendingLoad();
    const std::string& ActiveSceneName() const { return activeScene; }
    /// The engine's frame (Time::FrameCount) in which a scene was last built or activated; 0 before any.
    uint64_t LastLoadFrame() const { return lastLoadFrame; }

    void AddLoadedHandler(LoadedHandler handler) { loadedHandlers.push_back(std::move(handler)); }
    /// What is told the scene's name as it activates: the old scene has gone, the new one's creation
    /// steps have not run yet.
    void AddStartingHandler(std::function<void(const std::string&)> handler) {
        startingHandlers.push_back(std::move(handler));
    }
    void RemoveLoadedHandlers(const Component* owner);
    /// Forgets the handlers of destroyed or removed owners (end of frame).
    void Compact();
    /// Drops the pending background load (the engine is going).
    void Clear() { pendingLoad.reset(); }

private:
    void Build(SceneLoad& load);
    void Activate(SceneLoad& load);

    Engine& engine;
    ObjectWorld& world;
    std::map<std::string, std::function<void(Engine&)>> scenes;
    std::shared_ptr<SceneLoad> pendingLoad; // the one background load that can still activate
    std::vector<LoadedHandler> loadedHandlers;
    std::vector<std::function<void(const std::string&)>> startingHandlers;
    std::string activeScene;
    uint64_t lastLoadFrame = 0;
};

} // namespace zintor
