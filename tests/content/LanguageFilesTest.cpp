// The shipped language files against each other and against every text the scenes show.
#include "harness/GameProcess.h"
#include "platform/services/ScriptedDialogs.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/StoragePaths.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rules/GameNames.h"
#include "run/FirstRunLessons.h"
#include "run/GameManager.h"
#include "screens/InterfaceBuilder.h"
#include "services/DesktopShareSheet.h"
#include "services/ReviewManager.h"
#include "settings/Languages.h"
#include "settings/LocalizationData.h"
#include "settings/LocalizedText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace zintor;
using namespace zintor::test;

namespace {

// Finds, reads and parses one shipped file, reporting a failed step under the file's name. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value, so a file
// that is not found or not readable still goes to the parser, as empty text, and the caller gets
// whatever table comes of it.
std::unordered_map<std::string, std::string> ShippedTable(const std::string& name) {
    std::optional<std::filesystem::path> path = StoragePaths::Shipped().FindShippedFile(name);
    EXPECT_TRUE(path) << name << " is not shipped";
    std::optional<std::string> bytes = path ? FileSystem::ReadFile(*path) : std::nullopt;
    EXPECT_TRUE(bytes) << name;
    LocalizationData::Parsed parsed = LocalizationData::Parse(bytes.value_or(""));
    EXPECT_TRUE(parsed.Ok()) << name << ": " << parsed.error;
    return parsed.table;
}

std::set<std::string> Keys(const std::unordered_map<std::string, std::string>& table) {
    std::set<std::string> keys;
    for (const auto& [key, value] : table) {
        keys.insert(key);
    }
    return keys;
}

/// The letters of a row's letters (UTF-8), one string each.
std::vector<std::string> Letters(std::string_view letters) {
    std::vector<std::string> out;
    for (size_t i = 0; i < letters.size();) {
        size_t length = 1;
        // UTF-8 continuation bytes have the form 10xxxxxx, so they are taken along with the lead
        // byte before them. For "aé", the bytes 61 C3 A9, the first letter has length 1 and the
        // second length 2. The bound on the size ends the last letter.
        while (i + length < letters.size() &&
               (static_cast<unsigned char>(letters[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        out.emplace_back(letters.substr(i, length));
        i += length;
    }
    return out;
}

TEST(LanguageFiles, EveryLanguageHoldsTheDefaultsKeysNoEmptyTextAndItsOwnLetters) {
    // The first shipped language is the yardstick. Key sets are compared whole, so a key too many
    // fails as much as one too few.
    auto first = ShippedTable(Languages::kShipped.front().file);
    for (const LanguageRow& language : Languages::kShipped) {
        SCOPED_TRACE(language.file);
        auto table = ShippedTable(language.file);
        EXPECT_EQ(Keys(table), Keys(first));
        EXPECT_TRUE(first.contains(language.labelKey)) << "its choice's name is a text of every language";
        // Texts are joined in the table's hash order, which does not matter: a letter is searched
        // for as its whole byte sequence, and in valid UTF-8 no letter can arise across the seam
        // of two texts.
        std::string all;
        for (const auto& [key, value] : table) {
            EXPECT_FALSE(value.empty()) << key;
            all += value;
        }
        for (const std::string& letter : Letters(language.letters)) {
            EXPECT_NE(all.find(letter), std::string::npos) << "the texts are written with " << letter;
        }
    }
}

// The judged words over a placed tube are the game's own and the same in every language; whatever names
// them (the how-to, the end panel's and the result card's counts) names them as play shows them.
TEST(LanguageFiles, EveryLanguageNamesTheJudgedWordsAsPlayShowsThem) {
    for (const LanguageRow& language : Languages::kShipped) {
        SCOPED_TRACE(language.file);
        auto table = ShippedTable(language.file);
        EXPECT_EQ(table.at("end.perfect"), GameNames::kPerfectText);
        EXPECT_EQ(table.at("end.good"), GameNames::kGoodText);
        const std::string& howTo = table.at("howToPlay.2");
        EXPECT_NE(howTo.find(GameNames::kPerfectText), std::string::npos) << howTo;
        EXPECT_NE(howTo.find(GameNames::kGoodText), std::string::npos) << howTo;
    }
}

/// A text that needs no translation: numbers (scores, counts) and the game's name.
bool NeedsNoTranslation(const std::string& text) {
    // Digits alone pass, so "12" needs no key while "12 m" or "-3" does. An empty text passes as
    // well, because all_of holds for an empty range.
    return text == InterfaceBuilder::GameTitle() ||
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Every text on screen is the table's text for its key, or needs no translation.
void ExpectEveryTextTranslated(Engine& engine, const std::unordered_map<std::string, std::string>& table,
                               const std::string& scene) {
    SCOPED_TRACE(scene);
    int seen = 0;
    // Inactive texts are not visited, so a caller has to bring up what it wants checked first, and
    // step the game so that the texts are filled in.
    engine.ForEachActive<Text>([&](Text& text) {
        ++seen;
        const std::string& name = text.GetObject().Name();
        const LocalizedText* localized = text.GetObject().GetComponent<LocalizedText>();
        if (!localized) {
            EXPECT_TRUE(NeedsNoTranslation(text.GetText())) << name << " shows \"" << text.GetText() << "\"";
            return;
        }
        auto found = table.find(localized->key);
        // ASSERT returns from the lambda alone: found is then not dereferenced, and the walk goes
        // on with the next text.
        ASSERT_NE(found, table.end()) << name << " names the unknown key " << localized->key;
        EXPECT_EQ(text.GetText(), found->second) << name;
    });
    // Without this a scene that came up with no texts would pass, as there would be nothing to
    // check.
    EXPECT_GT(seen, 0);
}

TEST(LanguageFiles, EveryTextOfEveryScenePassesThroughTheChosenLanguage) {
    for (const LanguageRow& row : Languages::kShipped) {
        const char* language = row.file;
        SCOPED_TRACE(language);
        ScratchFolder folder;
        GameProcess game(folder.path,
                         [&](KeyValueStore& store) { store.SetString("LanguageSet", language); });
        auto table = ShippedTable(language);
        // PreMenu is not loaded by name: it is the scene the game is expected to start in. The
        // steps come before the check here and after each load below, giving the scene time to
        // come up and fill its texts.
        game.Step(2);
        ExpectEveryTextTranslated(game.engine, table, "PreMenu");
        game.engine.LoadScene("MainMenu");
        game.Step(2);
        ExpectEveryTextTranslated(game.engine, table, "MainMenu");
        game.engine.LoadScene("Game");
        game.Step(2);
        ExpectEveryTextTranslated(game.engine, table, "Game");
        // The end reasons are set from code, out of the same table.
        GameManager* run = GameManager::instance.Get();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->fellOffPath, table.at("end.fellOff"));
        EXPECT_EQ(run->gotStuck, table.at("end.stuck"));
    }
}

/// The dialog on screen, as the player reads it: title, message, then the buttons in order.
std::vector<std::string> Shown(const ScriptedDialogs& dialogs) {
    // With no dialog up the list is empty, so a comparison with an expected dialog fails instead
    // of reading through a null pointer. The message comes second even when empty, which keeps the
    // buttons' places fixed.
    const DialogRequest* up = dialogs.Current();
    std::vector<std::string> texts;
    if (up) {
        texts = {up->title, up->message};
        for (const DialogButton& button : up->buttons) {
            texts.push_back(button.label);
        }
    }
    return texts;
}

// What code puts on screen (the review dialogs, the share's text and title, the result card) comes out
// of the chosen language's file as well.
TEST(LanguageFiles, TheReviewDialogsTheShareAndTheResultCardAreInTheChosenLanguage) {
    for (const LanguageRow& row : Languages::kShipped) {
        const char* language = row.file;
        SCOPED_TRACE(language);
        ScratchFolder folder;
        GameProcess game(folder.path,
                         [&](KeyValueStore& store) { store.SetString("LanguageSet", language); });
        auto t = ShippedTable(language);
        game.Step(2);
        game.engine.LoadScene("MainMenu");
        game.Step(2);
        auto* review = game.engine.FindObject("ReviewManager")->GetComponent<ReviewManager>();
        auto* dialogs = game.engine.GetSystem<ScriptedDialogs>();
        ASSERT_NE(dialogs, nullptr);
        // The first question has no message, hence the empty second entry. The two passes below
        // cover both answers: yes leads to the rating dialog, no to the contact one.
        review->ShowDialog();
        game.Step(2);
        using Texts = std::vector<std::string>;
        EXPECT_EQ(Shown(*dialogs), (Texts{t["review.title"], "", t["review.yes"], t["review.no"]}));
        dialogs->Press(t["review.yes"]);
        game.Step(2);
        EXPECT_EQ(Shown(*dialogs), (Texts{t["review.title"], t["review.rateText"], t["review.remind"],
                                          t["review.decline"], t["review.rate"]}));
        dialogs->Dismiss();
        review->ShowDialog();
        game.Step(2);
        dialogs->Press(t["review.no"]);
        game.Step(2);
        EXPECT_EQ(Shown(*dialogs),
                  (Texts{t["review.title"], t["review.contactText"], t["review.yes"], t["review.no"]}));

        game.engine.LoadScene("Game");
        game.Step(2);
        GameManager* run = GameManager::instance.Get();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->shareText, t["share.text"]);
        EXPECT_NE(run->shareText.find("{0}"), std::string::npos) << "the score has its place";
        EXPECT_EQ(run->shareTitle, t["share.title"]);
        // The card is switched on by hand, because the text check visits active objects alone, and
        // one step lets its labels take their texts. Other texts active at that moment are checked
        // along with it.
        run->shareCanvas->SetActive(true);
        game.Step();
        ExpectEveryTextTranslated(game.engine, t, "result card");
        run->shareCanvas->SetActive(false);
    }
}

/// Every label of every control under root, shown or not, against the control's own rectangle: on one
/// line, clear of the pill's rounded ends (a quarter of its height each side).
void ExpectEveryControlLabelFits(const Transform& root,
                                 const std::unordered_map<std::string, std::string>& table,
                                 const std::string& scene) {
    // Walks down from root through Children, testing a control's direct children as its labels. A
    // label deeper inside a control is not measured against it.
    SceneObject& object = root.GetObject();
    const Selectable* control = object.GetComponent<Selectable>();
    const RectTransform* rect = object.GetComponent<RectTransform>();
    // Size is read from SizeDelta, which stands for the full width where the left and right
    // anchors coincide. A control with spread anchors is passed over, though its children are
    // still visited.
    if (control && rect && rect->anchorMin.x == rect->anchorMax.x) {
        Vector2 size = rect->SizeDelta();
        // Two quarters of the height come off the width: a control of 200 by 60 leaves 200 - 30 =
        // 170 for the label.
        float room = size.x - 0.5f * size.y;
        for (const Transform* child : root.Children()) {
            Text* label = child->GetObject().GetComponent<Text>();
            const LocalizedText* localized = child->GetObject().GetComponent<LocalizedText>();
            if (label && localized && table.contains(localized->key)) {
                label->SetText(table.at(localized->key)); // a hidden label has not been given its text yet
            }
            if (label && !label->GetText().empty()) {
                EXPECT_LE(label->PreferredWidth(1), room)
                    << scene << ": \"" << label->GetText() << "\" on " << object.Name() << " (" << size.x
                    << " x " << size.y << ")";
            }
        }
    }
    // Outside the condition above, so that objects that are no controls still lead to the controls
    // inside them.
    for (const Transform* child : root.Children()) {
        ExpectEveryControlLabelFits(*child, table, scene);
    }
}

// Starts the walk above at each active canvas. The canvas has to be active, but what hangs below
// it need not be, which is how hidden controls get measured too. The count keeps a scene without
// an active canvas from passing unchecked.
void ExpectEveryControlLabelFits(Engine& engine, const std::unordered_map<std::string, std::string>& table,
                                 const std::string& scene) {
    int canvases = 0;
    engine.ForEachActive<Canvas>([&](Canvas& canvas) {
        ++canvases;
        ExpectEveryControlLabelFits(canvas.GetObject().GetTransform(), table, scene);
    });
    EXPECT_GT(canvases, 0) << scene;
}

TEST(LanguageFiles, TheEndPanelsLessonOnAMissIsOneLineInEveryLanguage) {
    for (const LanguageRow& row : Languages::kShipped) {
        SCOPED_TRACE(row.file);
        ScratchFolder folder;
        GameProcess game(folder.path,
                         [&](KeyValueStore& store) { store.SetString("LanguageSet", row.file); });
        game.engine.LoadScene("Game");
        game.Step(2);
        ASSERT_TRUE(FirstRunLessons::instance);
        SceneObject* line = FirstRunLessons::instance->missLine.Get();
        ASSERT_NE(line, nullptr);
        Text* text = line->GetComponent<Text>();
        const std::string lesson = ShippedTable(row.file).at("end.missLesson");
        text->SetText(lesson); // hidden, it has not been given its text yet
        // The full width of the rectangle is allowed here, with nothing taken off for rounded ends
        // as there is for controls.
        EXPECT_LE(text->PreferredWidth(1), line->GetComponent<RectTransform>()->SizeDelta().x) << lesson;
    }
}

TEST(LanguageFiles, EveryControlsLabelFitsOnOneLineInsideItInBothLanguages) {
    for (const LanguageRow& row : Languages::kShipped) {
        const char* language = row.file;
        SCOPED_TRACE(language);
        ScratchFolder folder;
        GameProcess game(folder.path,
                         [&](KeyValueStore& store) { store.SetString("LanguageSet", language); });
        auto table = ShippedTable(language);
        game.engine.LoadScene("MainMenu");
        game.Step(2);
        ExpectEveryControlLabelFits(game.engine, table, "MainMenu");
        game.engine.LoadScene("Game");
        game.Step(2);
        ExpectEveryControlLabelFits(game.engine, table, "Game");
        // The desktop's share sheet is built when a result is shared, over the game.
        DesktopShareSheet* sheet = game.engine.GetService<DesktopShareSheet>();
        // A sheet the engine already has is used; otherwise one is added, and the engine takes
        // ownership while sheet stays a plain pointer to it.
        if (!sheet) {
            sheet = game.engine.AddService(std::make_unique<DesktopShareSheet>(game.engine));
        }
        // The sheet has to be asked to share, and the game stepped, before its panel is measured.
        // The words passed in are samples and do not come from the table.
        sheet->Share({"I just scored 7 in #zintor", "Where would you like to share to?", {}});
        game.Step(2);
        ASSERT_NE(sheet->Panel(), nullptr);
        ExpectEveryControlLabelFits(game.engine, table, "share sheet");
    }
}

} // namespace
