/*
 * Builds a scene by running its registered function with the new objects held out of play, then
 * swaps them in for the current scene. LoadNow does both in one call, while LoadInBackground only
 * records a request that ProcessPendingLoad carries out, building first and activating once
 * allowed.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/ObjectWorld.h"

namespace zintor {

SceneLoader::SceneLoader(Engine& engine, ObjectWorld& world) : engine(engine), world(world) {}

void SceneLoader::Register(std::string name, std::function<void(Engine&)> build) {
    scenes[std::move(name)] = std::move(build);
}

std::shared_ptr<SceneLoad> SceneLoader::LoadInBackground(const std::string& name) {
    if (!Has(name)) {
        throw SceneError("unknown scene \"" + name + "\"");
    }
    // Only the newest request can still be wanted: an older one held back would block it for ever.
    if (pendingLoad) {
        pendingLoad->superseded = true;
        pendingLoad->done = true;
        pendingLoad->objects.clear();
    }
    pendingLoad = std::make_shared<SceneLoad>(name);
    return pendingLoad;
}

// A pending background load is left alone, so it can still replace this scene later.
void SceneLoader::LoadNow(const std::string& name) {
    if (!Has(name)) {
        throw SceneError("unknown scene \"" + name + "\"");
    }
    SceneLoad load(name);
    Build(load);
    Activate(load);
}

void SceneLoader::Build(SceneLoad& load) {
    world.BuildAside(load.objects, [&] { scenes.at(load.sceneName)(engine); });
    load.built = true;
    lastLoadFrame = engine.GetTime().FrameCount();
}

void SceneLoader::Activate(SceneLoad& load) {
    world.TearDownScene();
    for (const auto& starting : startingHandlers) {
        starting(load.sceneName);
    }
    activeScene = load.sceneName;
    world.Adopt(load.objects);
    // Indexed with a fresh size check because a handler may add others, which can reallocate the
    // vector; those are told too.
    for (size_t i = 0; i < loadedHandlers.size(); ++i) {
        if (Component* owner = loadedHandlers[i].owner.Get()) {
            (owner->*loadedHandlers[i].handler)(load.sceneName);
        }
    }
    load.done = true;
    lastLoadFrame = engine.GetTime().FrameCount();
}

void SceneLoader::ProcessPendingLoad() {
    if (!pendingLoad) {
        return;
    }
    std::shared_ptr<SceneLoad> load = pendingLoad;
    if (!load->built) {
        Build(*load);
    }
    if (load->allowActivation) {
        // Cleared before activation so that a load requested by a handler stays pending; the local
        // pointer keeps this one alive.
        pendingLoad.reset();
        Activate(*load);
    }
}

void SceneLoader::RemoveLoadedHandlers(const Component* owner) {
    for (auto& h : loadedHandlers) {
        if (h.owner == owner) {
            // Emptied, not erased, so a handler can call this while Activate walks the list;
            // Compact erases the entry.
            h.owner.Reset();
        }
    }
}

void SceneLoader::Compact() {
    std::erase_if(loadedHandlers, [](const LoadedHandler& h) { return !h.owner; });
}

} // namespace zintor
