#pragma once

namespace zintor {

class Engine;
struct GameContent;

/// The main menu: the title, the play button within thumb reach, settings, how-to-play and credits, the
/// data-privacy link, and their panels, all driven by UI_MainMenu.
struct MainMenuScene {
    /// The links of the credits panel: the libraries and the font the game is made with.
    static constexpr const char* kSdlUrl = "https://www.libsdl.org/";
    static constexpr const char* kBulletUrl = "https://pybullet.org/";
    static constexpr const char* kDejaVuUrl = "https://dejavu-fonts.github.io/";

    static void Build(Engine& engine, const GameContent& content);
};

} // namespace zintor
