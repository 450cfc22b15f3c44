#pragma once

#include "platform/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace zintor {

/// A scene being loaded in the background. It is built in the frame it was asked for, then waits
/// (IsReady) until allowActivation is set; in the next end of frame after that the old scene goes, this one
/// is activated and the load is done. A newer background load supersedes one that has not been activated
/// yet: the older one is dropped unbuilt or unshown, and reports done and superseded.
class SceneLoad {
public:
    explicit SceneLoad(std::string name) : sceneName(std::move(name)) {}

    /// Set to release a held activation.
    bool allowActivation = false;

    const std::string& SceneName() const { return sceneName; }
    /// Built and waiting to be activated.
    bool IsReady() const { return built && !done; }
    bool IsDone() const { return done; }
    /// A later load took its place before it was activated; it never will be.
    bool IsSuperseded() const { return superseded; }
    /// 0 when asked for, 0.9 once built (waiting for release), 1 once activated.
    float Progress() const { return done ? 1.0f : built ? 0.9f : 0.0f; }
    bool IsActivated() const { return done && !superseded; }

private:
    friend class SceneLoader;
    std::string sceneName;
    std::vector<std::unique_ptr<SceneObject>> objects;
    bool built = false;
    bool done = false;
    bool superseded = false;
};

} // namespace zintor
