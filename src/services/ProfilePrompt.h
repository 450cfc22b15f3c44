#pragma once

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <functional>
#include <optional>
#include <string>

namespace zintor {

class Engine;
class SceneObject;
class TextField;

/// The panel of an open name prompt: answers once, with the name or with nothing (cancel, the back key,
/// or the panel going with its scene), and then closes.
class ProfilePromptPanel : public Component {
public:
    std::function<void(std::optional<std::string>)> reply;
    Ref<TextField> field;

    void Submit();
    void Cancel();

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Answer(std::optional<std::string> name);
};

/// Asks a player without a local profile for the name the leaderboard shows: a panel over the game with
/// a text field, OK and CANCEL (the local game services' name prompt).
class ProfilePrompt : public EngineSystem {
public:
    explicit ProfilePrompt(Engine& engine) : engine(engine) {}
    void Ask(std::function<void(std::optional<std::string>)> reply);
    /// The open panel's root, or nullptr.
    SceneObject* Panel() const { return panel.Get(); }

private:
    Engine& engine;
    Ref<SceneObject> panel;
};

} // namespace zintor
