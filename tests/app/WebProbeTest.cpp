/*
 * Checks the JSON that a WebProbe gives for a small UI scene, with no browser and a null second
 * argument. ProbeFixture builds the scene and steps it once; each test then puts a probe on that
 * engine, asks for one object or for the whole state, and parses the answer. What the scene lacks
 * is part of the contract, as the reader must be able to tell it from a real value.
 */
#include "app/WebProbe.h"
#include "ui/UIWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "rules/GameNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

// A faded panel in a faded canvas, holding the score text, a button with its label on a child and a
// switch: what the browser test reads through the probe.
struct ProbeFixture {
    UIWorld world;

    ProbeFixture() {
        world.Build([&] {
            SceneObject* canvas = world.MakeCanvas();
            // This 0.5 and the panel's 0.5 multiply to the 0.25 that the test expects for the
            // button, which has no CanvasGroup of its own.
            canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
            RectTransform* panel = world.MakeRect("Panel", canvas);
            panel->Stretch();
            panel->GetObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
            RectTransform* score = world.MakeRect(GameNames::kScoreText, &panel->GetObject());
            score->GetObject().AddComponent<Text>()->SetText("12");
            RectTransform* button = world.MakeRect(GameNames::kPlayButton, &panel->GetObject());
            button->Place({0.5f, 0.5f}, {0, 0}, {200, 100});
            button->GetObject().AddComponent<Image>();
            RectTransform* label = world.MakeRect("Label", &button->GetObject());
            label->GetObject().AddComponent<Text>()->SetText("PLAY");
            RectTransform* toggle = world.MakeRect("Switch", &panel->GetObject());
            toggle->GetObject().AddComponent<Image>();
            toggle->GetObject().AddComponent<Toggle>();
        });
        world.Step();
    }
};

TEST(WebProbe, AnObjectReadsItsFadeLabelPlaceAndSwitchOrNullWhenAbsent) {
    ProbeFixture f;
    WebProbe probe(f.world.engine, nullptr);

    nlohmann::json button = nlohmann::json::parse(probe.Object(GameNames::kPlayButton));
    EXPECT_EQ(button["active"], true);
    EXPECT_FLOAT_EQ(button["alpha"].get<float>(), 0.25f) << "the fades multiply down the hierarchy";
    EXPECT_EQ(button["text"], "PLAY") << "a button's label is its first child's text";
    // The button has no Toggle, so its switch state is null, which keeps it apart from a switch
    // that is off.
    EXPECT_EQ(button["on"], nullptr);
    EXPECT_GT(button["rect"]["width"].get<float>(), 0);

    // The fixture never sets the Toggle, so true is the state a new one starts in.
    EXPECT_EQ(nlohmann::json::parse(probe.Object("Switch"))["on"], true);
    EXPECT_EQ(probe.Object("No Such Object"), "null");
}

TEST(WebProbe, TheStateReadsTheScoreAndButtonsWithoutAWindowOrASlidingSegment) {
    ProbeFixture f;
    nlohmann::json state = nlohmann::json::parse(WebProbe(f.world.engine, nullptr).State());
    EXPECT_EQ(state["score"], "12");
    EXPECT_EQ(state["highScore"], "") << "a text the scene lacks reads empty";
    // The state holds just the rectangle of the button, and it must equal the one Object gives for
    // the same name.
    EXPECT_EQ(
        state["playButton"],
        nlohmann::json::parse(WebProbe(f.world.engine, nullptr).Object(GameNames::kPlayButton))["rect"]);
    // A missing button reads null, unlike a missing text, which reads as an empty string.
    EXPECT_EQ(state["restartButton"], nullptr);
    EXPECT_EQ(state["slide"], nullptr);
    EXPECT_EQ(state["dialog"], nullptr);
    EXPECT_EQ(state["frames"], 0);
    EXPECT_EQ(state["pendingStores"], 0);
}

} // namespace
