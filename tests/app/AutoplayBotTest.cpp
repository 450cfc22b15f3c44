#include "app/AutoplayBot.h"
#include "harness/GameWorld.h"
#include "rules/GameNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(AutoplayBot, ARunThatStandsStillEndsAsStuckInsteadOfHanging) {
    // A sliding segment whose tube never moves relative to its hand-over point, and no event at all:
    // the human bot waits for it to come towards the centre, for ever unless it gives up.
    GameWorld w;
    AutoplayBot::Settings settings;
    settings.mode = AutoplayBot::Mode::Human;
    std::vector<std::string> lines;
    AutoplayBot* bot = w.engine.AddSystem(
        std::make_unique<AutoplayBot>(settings, [&](const std::string& line) { lines.push_back(line); }));
    w.MakeRun();
    bot->OnEvent(w.engine, GameEvents::SceneLoaded{GameNames::kGameScene});
    Segment previous = w.MakePrevious({0, -1, 0});
    Segment frozen = w.MakeSegment("P_Tube_01", {}, "Frozen", false);
    frozen.path->prevTrack = previous.path;
    frozen.root->SetActive(true);
    frozen.path->speed = 0;
    frozen.tube->GetTransform().SetPosition({1, 0, 0});

    w.Step(60 * 29);
    EXPECT_TRUE(lines.empty()) << "not before 30 s";
    w.Step(60 * 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["endType"], "stuck");
    const auto& warnings = w.engine.GetLog().Warnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const std::string& line) { return line.find("stuck") != std::string::npos; }));
}

} // namespace
