#pragma once

#include "platform/core/Engine.h"

#include <functional>
#include <string>
#include <vector>

namespace zintor::test {

/// A headless engine for tests: build objects, step frames of a chosen length, read what happened.
class TestWorld {
public:
    explicit TestWorld(EngineSettings settings = {}) : engine(settings) {}

    /// Builds objects as one scene build: their creation and enable steps run together at the end.
    void Build(const std::function<void()>& builder) { engine.Build(builder); }
    /// Runs n frames of frameTime seconds each.
    void Step(int n = 1, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(frameTime);
        }
    }
    /// Runs frames until condition holds or maxFrames have run; true if it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) {
                return true;
            }
            engine.Frame(frameTime);
        }
        return condition();
    }

    Engine engine;
};

/// A component that writes each lifecycle step it receives into a shared list, as "name:Step".
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}

    std::vector<std::string>& log;
    std::string name;

protected:
    void Note(const char* step) { log.push_back(name + ":" + step); }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnPhysicsStep() override { Note("Physics"); }
    void OnFrame() override { Note("Frame"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};

} // namespace zintor::test
