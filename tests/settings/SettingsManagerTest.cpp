#include "settings/SettingsManager.h"
#include "harness/GameWorld.h"
#include "settings/OptionsStore.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    /// A settings store built as a scene builds it: its fields are set before its creation step.
    SettingsManager* MakeStore(const std::string& name = "Settings") {
        SettingsManager* store = nullptr;
        w.world.Build([&] {
            store = w.Object(name)->AddComponent<SettingsManager>();
            // The two ranges share no colour, so a value picked from the wrong one cannot pass
            // unnoticed.
            store->ballColourRange = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
            store->pathColourRange = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
            store->ballMat = ballMat;
            store->tubeMat = tubeMat;
            store->tubeMat2 = tubeMat2;
        });
        return store;
    }

    GameWorld w;
    // The fixture shares these materials with the component, which lets a test read back what was
    // written to them. They are new for each test, so no colour carries over.
    std::shared_ptr<Material> ballMat = std::make_shared<Material>("ballMat");
    std::shared_ptr<Material> tubeMat = std::make_shared<Material>("tubeMat");
    std::shared_ptr<Material> tubeMat2 = std::make_shared<Material>("tubeMat2");
};

TEST_F(SettingsTest, AnEmptyStoreGivesTheDefaultsAndAppliesTheFirstColours) {
    SettingsManager* s = MakeStore();
    EXPECT_TRUE(s->musicEnabled);
    EXPECT_TRUE(s->soundEnabled);
    EXPECT_TRUE(s->rightHanded);
    EXPECT_EQ(s->languageSet, "en_GB.json");
    EXPECT_EQ(s->ballColour, (Colour{1, 0, 0, 1}));
    EXPECT_EQ(ballMat->GetColour("_BaseColor"), (Colour{1, 0, 0, 1}));
    EXPECT_EQ(tubeMat->GetColour("_EmissionColor"), (Colour{1, 1, 0, 1}));
    EXPECT_EQ(tubeMat2->GetColour("_EmissionColor"), (Colour{1, 1, 0, 1}));
    EXPECT_TRUE(w.screen->KeepAwake());
    EXPECT_EQ(w.screen->TargetFrameRate(), 60);
    EXPECT_TRUE(s->GetObject().SurvivesSceneLoads());
    // The emission colour is already set at this point but the keyword is not; it is switched on
    // only during the first frame.
    EXPECT_FALSE(tubeMat->IsKeywordEnabled("_EmissionColor"));
    w.Step();
    EXPECT_TRUE(tubeMat->IsKeywordEnabled("_EmissionColor"));
    EXPECT_TRUE(tubeMat2->IsKeywordEnabled("_EmissionColor"));
}

TEST_F(SettingsTest, StoredValuesAreReadAndFlagsAreSetOnlyByOne) {
    w.store->SetInt("MusicEnabled", 0);
    // Only exactly 1 switches a flag on, so 2 reads as off although it is not zero.
    w.store->SetInt("SoundEnabled", 2);
    w.store->SetString("RightHanded", "no"); // a text where a flag belongs says nothing: the default
    // Swatch names count from one: "3" picks index 2 of the ball range, blue, and "2" below picks
    // index 1 of the path range, cyan.
    w.store->SetString("BallColour", "3");
    w.store->SetString("PathColour", "2");
    w.store->SetString("LanguageSet", "pl_PL.json");
    SettingsManager* s = MakeStore();
    EXPECT_FALSE(s->musicEnabled);
    EXPECT_FALSE(s->soundEnabled);
    EXPECT_TRUE(s->rightHanded);
    EXPECT_EQ(s->ballColour, (Colour{0, 0, 1, 1}));
    EXPECT_EQ(s->pathColour, (Colour{0, 1, 1, 1}));
    EXPECT_EQ(tubeMat->GetColour("_EmissionColor"), (Colour{0, 1, 1, 1}));
    EXPECT_EQ(s->languageSet, "pl_PL.json");

    w.store->SetInt("SoundEnabled", 1);
    w.store->SetString("BallColour", "9"); // no such swatch: the first colour
    // The flag is read before any Step, while the duplicate still exists.
    EXPECT_TRUE(MakeStore("Another")->soundEnabled) << "a duplicate still reads the store";
}

// Less motion and the text size live in the options beside the settings: off and 100 % when missing
// (a desktop has no browser to ask for reduced motion), a text size only one of its steps, and the
// interface's texts set at it.
TEST_F(SettingsTest, LessMotionAndTheTextSizeAreReadFromTheOptions) {
    KeyValueStore& options = w.engine.GetService<OptionsStore>()->Values();
    struct Case {
        const char* motion; // nullptr: missing
        int textSize;       // 0: missing
        bool reduced;
        int size;
    };
    // The missing case first: the later ones overwrite both keys.
    for (Case c : {Case{nullptr, 0, false, 100}, Case{"1", 150, true, 150}, Case{"0", 125, false, 125},
                   Case{"yes", 130, false, 100}, Case{"2", -5, false, 100}}) {
        SCOPED_TRACE(std::to_string(c.textSize));
        if (c.motion) {
            if (std::string(c.motion) == "yes") {
                options.SetString(GameNames::kReducedMotionKey, c.motion);
            } else {
                options.SetInt(GameNames::kReducedMotionKey, std::stoi(c.motion));
            }
        }
        if (c.textSize) {
            options.SetInt(GameNames::kTextSizeKey, c.textSize);
        }
        SettingsManager::instance.Reset();
        SettingsManager* s = MakeStore();
        EXPECT_EQ(s->reducedMotion, c.reduced);
        EXPECT_EQ(SettingsManager::MotionReduced(), c.reduced);
        EXPECT_EQ(s->textSize, c.size);
        EXPECT_FLOAT_EQ(w.ui->TextScale(), float(c.size) / 100);
        EXPECT_FALSE(w.store->HasKey(GameNames::kTextSizeKey)) << "not in the settings store";
    }
}

TEST_F(SettingsTest, ALaterStoreLeavesTheFirstOneAlone) {
    SettingsManager* first = MakeStore();
    // Both values differ from what an empty store gives (true and the first swatch), so a later
    // manager that reset or replaced the first one would show up here.
    first->musicEnabled = false;
    first->ballColour = {0.5f, 0.5f, 0.5f, 1};
    MakeStore("Later");
    w.Step();
    EXPECT_EQ(SettingsManager::instance.Get(), first);
    EXPECT_FALSE(first->musicEnabled);
    EXPECT_EQ(first->ballColour, (Colour{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(w.engine.FindObject("Later"), nullptr);
}

} // namespace
