#pragma once

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <functional>
#include <optional>
#include <string>

namespace zintor {

class Engine;
class InterfaceBuilder;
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
/// a text field, OK and CANCEL (the local game services' name prompt). Online it also says that the name
/// is shown on the world board and offers a switch to show it or stay unlisted.
class ProfilePrompt : public EngineSystem {
public:
    explicit ProfilePrompt(Engine& engine) : engine(engine) {}
    /// Offers the world board's listing: listed() is what the switch shows, setListed hears each change.
    void SetListing(std::function<bool()> listed, std::function<void(bool)> setListed) {
        isListed = std::move(listed);
        listedChanged = std::move(setListed);
    }
    void Ask(std::function<void(std::optional<std::string>)> reply);
    /// The open panel's root, or nullptr.
    SceneObject* Panel() const { return panel.Get(); }

private:
    void AddListing(InterfaceBuilder& ui, SceneObject* body);

    Engine& engine;
    Ref<SceneObject> panel;
    std::function<bool()> isListed;
    std::function<void(bool)> listedChanged;
};

} // namespace zintor
