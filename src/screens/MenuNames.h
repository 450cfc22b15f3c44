#pragma once

#include <array>
#include <string_view>

namespace zintor {

/// The names the scenes, the scene loader, the menus and the language files share.
namespace MenuNames {

// Scenes.
inline constexpr const char* kPreMenu = "PreMenu";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGame = "Game";

// Animation triggers of the menu panels and the end panel, and the states they lead to.
inline constexpr const char* kShowPanel = "ShowPanel";
inline constexpr const char* kHidePanel = "HidePanel";
inline constexpr const char* kPanelShownState = "Shown";

// Objects a player presses, by name.
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kEndMenuButton = "MenuButton";
inline constexpr const char* kLeftHandToggle = "L Toggle";
inline constexpr const char* kRightHandToggle = "R Toggle";

// Language files, shipped with the game; the first one is the default.
inline constexpr const char* kEnglishFile = "en_GB.json";
inline constexpr const char* kPolishFile = "pl_PL.json";
inline constexpr std::array<std::string_view, 2> kLanguageFiles{kEnglishFile, kPolishFile};

/// Whether name is one of the game's language files.
constexpr bool IsLanguageFile(std::string_view name) {
    for (std::string_view file : kLanguageFiles) {
        if (file == name) {
            return true;
        }
    }
    return false;
}

} // namespace MenuNames
} // namespace zintor
