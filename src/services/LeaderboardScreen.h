#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/OnlineAnswers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zintor {

class Engine;
class OnlineGameServices;
class SceneObject;

/// The leaderboard screen: the "highScore" board's best kShownRows runs with place, name, score and date,
/// the signed-in player's own rows marked, over the game with a close button. With online services it
/// has three views, chosen by its tabs: World (all time: the best rows, and where the player's place is
/// further down, the rows around it), Today (today's runs) and This device (the rows kept here, the only
/// view without a server). REFRESH reads the view again; a view the server cannot give says "offline"
/// and shows the device's rows; runs still waiting for the server's verdict are counted under the rows.
class LeaderboardScreen : public EngineSystem {
public:
    static constexpr size_t kShownRows = 20;
    enum class View { World, Today, Device };

    explicit LeaderboardScreen(Engine& engine) : engine(engine) {}
    /// The server's views come from services (null: this device's alone).
    void SetOnline(OnlineGameServices* services) { online = services; }
    /// Opens the screen on its first view with the device's rows and the player's name.
    void Show(const std::vector<LeaderboardEntry>& entries, const std::string& player);
    void ShowView(View view);
    void Close();
    /// The open screen's root, or nullptr.
    SceneObject* Panel() const { return panel.Get(); }
    View CurrentView() const { return view; }

private:
    /// One row as the screen draws it.
    struct Row {
        int64_t place = 0;
        std::string name;
        int64_t score = 0;
        std::string date;
        bool own = false;
    };
    void Build();
    void Request();
    std::vector<Row> RowsOfView() const;
    std::vector<Row> DeviceRows() const;
    std::vector<Row> BoardRows(const OnlineBoard& board) const;
    std::string Status() const;
    void Tear();

    Engine& engine;
    OnlineGameServices* online = nullptr;
    Ref<SceneObject> panel;
    View view = View::Device;
    std::vector<LeaderboardEntry> entries;
    std::string player;
    /// The server's answer for the view on show; nothing while it is read or when it could not be.
    std::optional<OnlineBoard> board;
    bool reading = false;
    /// Answers to an earlier request (another view, a closed screen) are dropped.
    uint64_t request = 0;
};

} // namespace zintor
