#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/services/LocalGameServices.h"

#include <string>
#include <vector>

namespace zintor {

class Engine;
class SceneObject;

/// The leaderboard screen of the local game services: the "highScore" board's best kShownRows runs with
/// rank, name, score and date, the signed-in player's own rows marked, over the game with a close button.
class LeaderboardScreen : public EngineSystem {
public:
    static constexpr size_t kShownRows = 20;

    explicit LeaderboardScreen(Engine& engine) : engine(engine) {}
    void Show(const std::vector<LeaderboardEntry>& entries, const std::string& player);
    void Close();
    /// The open screen's root, or nullptr.
    SceneObject* Panel() const { return panel.Get(); }

private:
    Engine& engine;
    Ref<SceneObject> panel;
};

} // namespace zintor
