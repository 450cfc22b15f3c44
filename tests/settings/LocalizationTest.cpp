/*
 * Exercises language tables from raw bytes up to the label on screen. The parser test hands text
 * straight to LocalizationData::Parse, while the fixture tests write files into a temporary
 * folder, run the manager's load sequence and read the result back through the manager or the
 * static Localize. A load either replaces the whole table or changes nothing, and most checks
 * compare the table before and after. The last test covers the step before a load, where the
 * stored language name is checked; there the store must be filled before the settings component is
 * added.
 */
#include "harness/GameWorld.h"
#include "platform/storage/ShippedFiles.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "settings/LocalizationData.h"
#include "settings/LocalizationManager.h"
#include "settings/LocalizedText.h"
#include "settings/SettingsManager.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(LocalizationData, ReadsTheItemsAndRefusesAnythingElse) {
    // The unknown "note" inside an item and "version" beside the list are ignored rather than
    // refused, so the size stays 2. The first value holds multi-byte UTF-8 and must come back byte
    // for byte.
    auto good = LocalizationData::Parse(
        R"({"items":[{"key":"a","value":"Zażółć gęślą jaźń"},{"key":"b","value":"","note":1}],"version":2})");
    ASSERT_TRUE(good.Ok()) << good.error;
    EXPECT_EQ(good.table.size(), 2u);
    EXPECT_EQ(good.table["a"], "Zażółć gęślą jaźń");
    EXPECT_EQ(good.table["b"], "") << "an empty text is a text";
    EXPECT_TRUE(LocalizationData::Parse(R"({"items":[]})").Ok());

    struct Case {
        const char* what;
        std::string bytes;
        const char* errorMentions;
    };
    // Each row breaks one rule, and errorMentions is only a fragment of the message. Item numbers
    // count from zero, so the bad second entry is "item 1". An object as a value is reported as
    // "deeper", not as a bad item, so the depth limit speaks first. The 100000 brackets could
    // exhaust the stack of a parser that recursed without a limit. In the last row the value alone
    // is kMaxFileBytes long, so the JSON around it pushes the input over the limit.
    const std::vector<Case> cases = {
        {"empty", "", "JSON"},
        {"truncated", R"({"items":[{"key":"a","val)", "JSON"},
        {"not UTF-8", "{\"items\":[{\"key\":\"a\",\"value\":\"\xff\xfe\"}]}", "JSON"},
        {"an array", R"([{"key":"a","value":"b"}])", "items"},
        {"no items", R"({"texts":[]})", "items"},
        {"items not an array", R"({"items":{"key":"a","value":"b"}})", "items"},
        {"an item not an object", R"({"items":["a"]})", "item 0"},
        {"a number for a value", R"({"items":[{"key":"a","value":"x"},{"key":"b","value":3}]})", "item 1"},
        {"no value", R"({"items":[{"key":"a"}]})", "item 0"},
        {"a repeated key", R"({"items":[{"key":"a","value":"1"},{"key":"a","value":"2"}]})",
         "\"a\" appears twice"},
        {"nested too deep", R"({"items":[{"key":"a","value":{"x":"y"}}]})", "deeper"},
        {"very deep", std::string(100000, '[') + std::string(100000, ']'), "deeper"},
        {"too big",
         R"({"items":[{"key":"a","value":")" + std::string(LocalizationData::kMaxFileBytes, 'x') + "\"}]}",
         "larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = LocalizationData::Parse(c.bytes);
        EXPECT_FALSE(parsed.Ok());
        // Holds even when good items come before the bad one: in "a number for a value" the entry
        // "a" is fine, yet it must not be left in the table.
        EXPECT_TRUE(parsed.table.empty());
        EXPECT_NE(parsed.error.find(c.errorMentions), std::string::npos) << parsed.error;
    }
}

/// A manager in a world whose shipped files are a temporary folder of language files.
class LocalizationTest : public ::testing::Test {
protected:
    // pl.json has no "quit" while en.json does, which lets a test tell a replaced table from a
    // merged one. Quiet or not, the log still records warnings, and Warned depends on that.
    LocalizationTest() {
        w.engine.GetLog().SetQuiet(true);
        w.engine.AddSystem(std::make_unique<ShippedFiles>(std::vector{w.folder.path}));
        Write("en.json", R"({"items":[{"key":"play","value":"PLAY"},{"key":"quit","value":"QUIT"}]})");
        Write("pl.json", R"({"items":[{"key":"play","value":"GRAJ"}]})");
        manager = w.Object("LocalizationManager")->AddComponent<LocalizationManager>();
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // Load right after it sees the full text.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(w.folder.path / name, std::ios::binary) << text;
    }
    // Tests check the result straight after this call without a Step, so the sequence has to
    // finish inside StartSequence.
    void Load(const std::string& name) { manager->StartSequence(manager->LoadLocalizedText(name)); }
    // Searches every warning the log holds, not just the newest, so a second failure of the same
    // file would also match the first one's warning.
    bool Warned(const std::string& about) const {
        for (const std::string& line : w.engine.GetLog().Warnings()) {
            if (line.find(about) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    GameWorld w;
    LocalizationManager* manager = nullptr;
};

TEST_F(LocalizationTest, LoadsATableAndGivesTheMissingTextForAnUnknownKey) {
    EXPECT_FALSE(manager->GetIsReady()) << "nothing has loaded yet";
    EXPECT_EQ(LocalizationManager::Localize("play"), "***No Text");
    Load("en.json");
    EXPECT_TRUE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("play"), "PLAY");
    EXPECT_EQ(manager->GetLocalizedValue("nothing"), "***No Text");
    EXPECT_EQ(manager->GetLocalizedValue(""), "***No Text");

    Load("pl.json");
    EXPECT_EQ(LocalizationManager::Localize("play"), "GRAJ");
    EXPECT_EQ(LocalizationManager::Localize("quit"), "***No Text") << "a new load replaces the whole table";
}

TEST_F(LocalizationTest, AFailedLoadKeepsTheTableItHadAndNamesTheFile) {
    // The text stops after a complete first item, so a loader that filled the table as it read
    // would leave "X" behind.
    Write("broken.json", R"({"items":[{"key":"play","value":"X"},)");
    Write("twice.json", R"({"items":[{"key":"play","value":"X"},{"key":"play","value":"Y"}]})");
    std::filesystem::create_directory(w.folder.path / "folder.json");
    // This loop has to run before the first good load, because it expects the ready flag to be
    // still false. "../en.json" points to the parent of the shipped folder, so the en.json inside
    // it must not be found that way. For the empty name the expected warning simply has two spaces
    // in a row.
    for (const char* name : {"missing.json", "broken.json", "twice.json", "folder.json", "../en.json", ""}) {
        SCOPED_TRACE(name);
        Load(name);
        EXPECT_FALSE(manager->GetIsReady()) << "no load has completed";
        EXPECT_TRUE(manager->localizedText.empty());
        EXPECT_TRUE(Warned(std::string("language file ") + name + " not loaded"));
    }
    Load("en.json");
    // The ready flag stays true through these failures: it tells that a table has been loaded, not
    // that the latest load worked.
    for (const char* name : {"missing.json", "broken.json", "twice.json"}) {
        SCOPED_TRACE(name);
        Load(name);
        EXPECT_TRUE(manager->GetIsReady());
        EXPECT_EQ(manager->GetLocalizedValue("play"), "PLAY") << "the earlier table stays whole";
        EXPECT_EQ(manager->GetLocalizedValue("quit"), "QUIT");
    }
}

TEST_F(LocalizationTest, ALaterManagerGoesAndLeavesTheFirstOneAndItsTable) {
    Load("en.json");
    auto* later = w.Object("Later")->AddComponent<LocalizationManager>();
    // The second object has to be gone by the end of this frame, so from here on it is looked up
    // by name and the pointer is not followed.
    w.Step();
    EXPECT_EQ(LocalizationManager::instance.Get(), manager);
    EXPECT_EQ(w.engine.FindObject("Later"), nullptr);
    EXPECT_EQ(manager->GetLocalizedValue("quit"), "QUIT");
    EXPECT_TRUE(manager->GetObject().SurvivesSceneLoads());
    (void)later;
}

TEST_F(LocalizationTest, ATextElementShowsItsKeysTextOnItsFirstFrameOrKeepsItsOwnBeforeAnyLoad) {
    // The key is assigned after the component is added, so LocalizedText can only see it if it
    // reads the key on its first frame and not while being created.
    auto makeLabel = [&](const char* name, const char* key) {
        SceneObject* o = w.Object(name);
        o->AddComponent<RectTransform>();
        Text* text = o->AddComponent<Text>();
        text->SetText("as built");
        o->AddComponent<LocalizedText>()->key = key;
        return text;
    };
    Text* early = makeLabel("Early", "play");
    w.Step();
    EXPECT_EQ(early->GetText(), "as built");
    // Early has already had its first frame, so this table comes too late for it; the two labels
    // built next have theirs with the table in place. "quit" is missing from pl.json, which makes
    // Unknown swap its built text for the missing-text marker.
    Load("pl.json");
    Text* known = makeLabel("Known", "play");
    Text* unknown = makeLabel("Unknown", "quit");
    w.Step();
    EXPECT_EQ(known->GetText(), "GRAJ");
    EXPECT_EQ(unknown->GetText(), "***No Text");
    EXPECT_EQ(early->GetText(), "as built") << "the first frame only";
}

TEST(StoredLanguage, OnlyAShippedLanguageFileIsTakenFromTheStore) {
    struct Case {
        const char* stored;
        const char* expected;
        bool warned;
    };
    // The third name is shaped like the accepted ones and is still turned down, so the form of the
    // name is not enough. The empty string counts as a stored value and falls back with a warning.
    const std::vector<Case> cases = {{"pl_PL.json", "pl_PL.json", false},
                                     {"en_GB.json", "en_GB.json", false},
                                     {"de_DE.json", "en_GB.json", true},
                                     {"../../etc/passwd", "en_GB.json", true},
                                     {"", "en_GB.json", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new world for each case starts the warning count at zero and keeps the manager of the
        // previous case out of the way.
        GameWorld w;
        w.engine.GetLog().SetQuiet(true);
        w.store->SetString("LanguageSet", c.stored);
        auto* settings = w.Object("Settings")->AddComponent<SettingsManager>();
        EXPECT_EQ(settings->languageSet, c.expected);
        EXPECT_EQ(w.engine.GetLog().Warnings().size(), c.warned ? 1u : 0u);
    }
}

} // namespace
