// A language file is outside input like every file the game reads: whatever is planted under its name,
// loading it neither crashes nor blocks, the table loaded before stays whole, and the file is left as
// it is (shipped files are read-only to the game).
#include "harness/GameWorld.h"
#include "platform/storage/HostileFiles.h"
#include "platform/storage/ShippedFiles.h"
#include "settings/LocalizationManager.h"

#include <gtest/gtest.h>

using namespace zintor;

namespace {

TEST(LocalizationFile, HostileFilesAreRefusedAndTheEarlierTableStays) {
    test::GameWorld w;
    w.engine.GetLog().SetQuiet(true);
    test::ScratchFolder folder("language-files");
    w.engine.AddService(std::make_unique<ShippedFiles>(std::vector{folder.path}));
    test::WriteText(folder.path / "en_GB.json", R"({"items":[{"key":"play","value":"PLAY"}]})");
    auto* manager = w.Object("LocalizationManager")->AddComponent<LocalizationManager>();
    auto load = [&](const std::string& name) {
        size_t warningsBefore = w.engine.GetLog().Warnings().size();
        manager->StartSequence(manager->LoadLocalizedText(name));
        return w.engine.GetLog().Warnings().size() == warningsBefore; // a refused file always warns
    };
    ASSERT_TRUE(load("en_GB.json"));

    auto file = folder.path / "pl_PL.json";
    for (const auto& hostile : test::HostileFiles("items")) {
        SCOPED_TRACE(hostile.name);
        std::filesystem::remove_all(file);
        hostile.plant(file);
        std::string planted = test::Snapshot(file);
        size_t warningsBefore = w.engine.GetLog().Warnings().size();
        EXPECT_FALSE(load("pl_PL.json"));
        EXPECT_EQ(manager->GetLocalizedValue("play"), "PLAY");
        ASSERT_GT(w.engine.GetLog().Warnings().size(), warningsBefore);
        EXPECT_NE(w.engine.GetLog().Warnings().back().find("pl_PL.json"), std::string::npos);
        EXPECT_EQ(test::Snapshot(file), planted) << "left as it was";
    }
    // Wrong kinds inside a document that parses: the whole file is refused, nothing half-loaded.
    for (const char* json :
         {R"({"items":[{"key":"play","value":"GRAJ"},{"key":7,"value":"x"}]})",
          R"({"items":[{"key":"play","value":"GRAJ"},{"key":"a","value":18446744073709551615}]})",
          R"({"items":[{"key":"play","value":"GRAJ"},{"key":"a","value":null}]})",
          R"({"items":[{"key":"play","value":"GRAJ"},{"key":"a","value":1e400}]})"}) {
        SCOPED_TRACE(json);
        test::WriteText(file, json);
        EXPECT_FALSE(load("pl_PL.json"));
        EXPECT_EQ(manager->GetLocalizedValue("play"), "PLAY");
    }
}

} // namespace
