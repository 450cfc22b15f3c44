// The layers' boundaries, read from the sources: the engine knows nothing of the game, the game's folders
// are layers that include only their own and lower ones, nothing in gameplay builds JSON, and the game
// and the server stand apart.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The folder under src/ a file or an include lives in ("platform", "run"); "" for src/main.cpp.
std::string LayerOf(const std::string& path) {
    size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

/// The game's folders, lowest first: each may include the engine, itself and the folders before it.
/// "" is src/main.cpp.
const std::vector<std::string> kGameLayers = {"rules",    "settings", "presentation", "run", "screens",
                                              "services", "content",  "app",          ""};

/// Where a game folder stands in kGameLayers; -1 for the engine, the server or anything else.
int RankOf(const std::string& layer) {
    for (size_t i = 0; i < kGameLayers.size(); ++i) {
        if (kGameLayers[i] == layer) {
            return int(i);
        }
    }
    return -1;
}

/// Why a file under src/ may not include this, or "" when it may. Both are paths relative to src/
/// (a system include is given in angle brackets).
std::string Forbidden(const std::string& file, const std::string& include) {
    const std::string from = LayerOf(file);
    const std::string to = LayerOf(include);
    const bool gameplay = from == "rules" || from == "run" || from == "presentation" || from == "screens";
    if (from == "platform" && !include.starts_with("<") && to != "platform") {
        return "the engine knows nothing of the game";
    }
    // An include without a folder is a header the build writes (GameConfig.h), not main.cpp.
    const bool inFolder = include.find('/') != std::string::npos;
    if (inFolder && RankOf(from) >= 0 && RankOf(to) > RankOf(from)) {
        return "a game folder includes only itself and the folders below it (" + to + " is above " +
               (from.empty() ? "main.cpp" : from) + ")";
    }
    if (from != "server" && to == "server") {
        return "the game never includes the server";
    }
    if (from == "server" && !include.starts_with("<") && to != "server" &&
        include != "platform/core/Utf8.h" && include != "platform/services/PlayerName.h" &&
        include != "ServerBuild.h") {
        return "the server stands apart from the game: it shares only the name cleaning and UTF-8";
    }
    if (gameplay && include.starts_with("<nlohmann/")) {
        return "gameplay reports typed events; JSON is written at the app's edge";
    }
    return "";
}

TEST(IncludeRules, ForbiddenEdgesAreNamed) {
    struct Case {
        const char* file;
        const char* include;
        bool forbidden;
    };
    const std::vector<Case> cases = {
        {"platform/core/Engine.cpp", "run/GameManager.h", true},
        {"platform/core/Engine.cpp", "platform/core/Time.h", false},
        {"platform/storage/JsonFile.h", "<nlohmann/json.hpp>", false},
        {"run/PathMovement.cpp", "screens/SceneTransition.h", true},
        {"run/PathMovement.cpp", "content/GameScene.h", true},
        {"run/PathMovement.cpp", "presentation/MusicManager.h", false},
        {"presentation/MusicManager.cpp", "run/PathMovement.h", true},
        {"settings/SettingsManager.cpp", "screens/SettingsChoices.h", true},
        {"run/GameManager.cpp", "services/LeaderboardScreen.h", true},
        {"services/DialogPanel.cpp", "content/GameScene.h", true},
        {"services/DialogPanel.cpp", "screens/InterfaceBuilder.h", false},
        {"screens/UI_MainMenu.cpp", "content/GameScene.h", true},
        {"screens/UI_MainMenu.cpp", "services/ReviewManager.h", true},
        {"screens/UI_MainMenu.cpp", "rules/GameNames.h", false},
        {"content/GameScene.cpp", "app/AutoplayBot.h", true},
        {"run/GameManager.cpp", "<nlohmann/json.hpp>", true},
        {"app/RunTrace.cpp", "<nlohmann/json.hpp>", false},
        {"main.cpp", "app/GameSetup.h", false},
        {"app/GameSetup.cpp", "server/Storage.h", true},
        {"server/ApiServer.cpp", "rules/GameNames.h", true},
        {"server/ApiServer.cpp", "platform/services/PlayerName.h", false},
        {"server/ApiServer.cpp", "platform/services/LocalGameServices.h", true},
        {"platform/services/PlayerName.cpp", "server/ApiServer.h", true},
        {"server/ApiServer.cpp", "server/Storage.h", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!Forbidden(c.file, c.include).empty(), c.forbidden) << c.file << " -> " << c.include;
    }
}

TEST(IncludeRules, TheSourcesKeepTheLayersApart) {
    const fs::path src = fs::path(ZINTOR_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        ++files;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, includeLine)) {
                continue;
            }
            const std::string include = match[1] == "<" ? "<" + match[2].str() + ">" : match[2].str();
            const std::string why = Forbidden(file, include);
            EXPECT_TRUE(why.empty()) << file << ":" << number << " includes " << include << ": " << why;
        }
    }
    EXPECT_GT(files, 100) << "the sources were found";
}

} // namespace
