/*
 * Wires a fresh engine for each case and checks whether GameServices comes out as
 * OnlineGameServices. A case sets the server by flag, by a stored options.json, by both or by
 * neither, and one case adds a bot. Every case also stores a signed-in profile, so in the online
 * cases running the pre-menu scene sends a sign-in to the scripted server. That server is shared
 * by all cases and refuses each request, which makes the count of requests and the logged warning
 * the evidence.
 */
#include "app/GameSetup.h"
#include "harness/GameProcess.h"
#include "harness/ScratchFolder.h"
#include "harness/ScriptedHttpServer.h"
#include "platform/core/Engine.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/storage/HostileFiles.h"
#include "platform/storage/StoragePaths.h"
#include "rules/GameNames.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

TEST(OnlineWiring, AServerByFlagOrOptionsMakesTheServicesOnlineAndBotsStayOnTheDevice) {
    // Atomic, so that the count holds even if the server runs its handler on another thread than
    // the test.
    std::atomic<int> playersMade{0};
    ScriptedHttpServer server([&](const ScriptedHttpServer::Request& r) {
        // Counts a request only if it carries the name from services.json, which shows that the
        // stored profile was sent.
        if (r.method == "POST" && r.path == "/v1/players" && r.body.find("\"Ada\"") != std::string::npos) {
            ++playersMade;
        }
        return ScriptedHttpServer::Json(503, R"({"error": "unavailable"})", "Retry-After: 60\r\n");
    });
    struct Case {
        const char* name;
        std::string flag, stored, autoplay;
        bool online;
    };
    const Case cases[] = {
        {"no server anywhere", "", "", "", false},
        {"--server", server.Url(), "", "", true},
        {"the options store's", "", server.Url(), "", true},
        {"--server none over the options store's", "none", server.Url(), "", false},
        {"a bot's runs", server.Url(), "", "perfect", false},
        {"a stored address that is not one", "", "ftp://example.org", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("online-wiring");
        StoragePaths paths = StoragePaths::ForUser("zintor", folder.path);
        if (!c.stored.empty()) {
            std::filesystem::create_directories(paths.configFolder);
            WriteText(paths.configFolder / "options.json", R"({"server": ")" + c.stored + "\"}");
        }
        std::filesystem::create_directories(paths.dataFolder);
        WriteText(paths.dataFolder / "services.json", R"({"profile": {"name": "Ada"}, "signedIn": true})");
        // The count runs on across cases, so each online case compares against its own starting
        // value.
        int madeBefore = playersMade;
        Engine engine;
        engine.GetLog().SetQuiet(true);
        Options options;
        options.headless = true;
        options.server = c.flag;
        options.autoplay = c.autoplay;
        std::string error;
        ASSERT_TRUE(
            GameSetup::Wire(engine, options, paths, {}, error, {GameProcess::Content(), std::nullopt}))
            << error;
        bool online = dynamic_cast<OnlineGameServices*>(engine.GetSystem<GameServices>()) != nullptr;
        EXPECT_EQ(online, c.online);
        if (c.online) {
            // The menu's sign-in signs the stored profile in, and the player is made on the server.
            engine.LoadScene(GameNames::kPreMenuScene);
            // Stops at the first warning. The sleeps leave real time for the HTTP exchange, at
            // least 6 s over 3000 frames.
            for (int frame = 0; frame < 3000 && engine.GetLog().Warnings().empty(); ++frame) {
                engine.Frame(1.0f / 60.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_EQ(playersMade, madeBefore + 1);
            EXPECT_EQ(engine.GetLog().Warnings().size(), 1u) << "the server's 503, once";
        }
        // rfind with position 0 matches only at the start, so this picks the ftp case.
        if (c.stored.rfind("ftp", 0) == 0) {
            ASSERT_FALSE(engine.GetLog().Warnings().empty());
            EXPECT_NE(engine.GetLog().Warnings().front().find("options.json"), std::string::npos);
        }
    }
}
