#include "app/WebProbe.h"

#include "platform/app/SdlApp.h"
#include "platform/core/Engine.h"
#include "platform/services/Dialogs.h"
#include "platform/storage/PersistentStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "rules/GameNames.h"
#include "run/PathMovement.h"

#include <nlohmann/json.hpp>

namespace zintor {

namespace {

/// The text of the interface object of this name, or "" when the scene has none.
std::string TextOf(Engine& engine, const std::string& name) {
    SceneObject* object = engine.FindObject(name);
    Text* text = object ? object->GetComponent<Text>() : nullptr;
    return text ? text->GetText() : "";
}

/// Where the active interface object of this name was drawn last (pixels, origin lower left), or null.
nlohmann::json ScreenRectOf(Engine& engine, const std::string& name) {
    SceneObject* object = engine.FindObject(name);
    RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        return nullptr;
    }
    const Rectangle& r = rect->ScreenRect();
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

/// Where the sliding segment's tube stands across from the end of the track (world units), how far it
/// moved in the last frame and how fast it moves (units a second of game time, signed by where it is
/// heading); null while none slides.
nlohmann::json SlideOf(Engine& engine) {
    nlohmann::json slide = nullptr;
    engine.ForEachActive<PathMovement>([&](PathMovement& segment) {
        if (segment.canPlace && segment.canMove && segment.tubeObj && segment.prevTrack &&
            segment.prevTrack->spawnPoint) {
            float x = segment.tubeObj->GetTransform().Position().x;
            float direction = segment.nextPos.x > x ? 1.0f : -1.0f;
            slide = {{"dx", x - segment.prevTrack->spawnPoint->GetTransform().Position().x},
                     {"step", direction * segment.speed * engine.GetTime().FrameTime()},
                     {"velocity", direction * segment.speed}};
        }
    });
    return slide;
}

/// How opaque the object is drawn: the product of the fades of the groups it lies in (0 takes no
/// touches).
float AlphaOf(SceneObject& object) {
    float alpha = 1;
    for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        if (CanvasGroup* group = t->GetObject().GetComponent<CanvasGroup>()) {
            alpha *= group->alpha;
        }
    }
    return alpha;
}

/// The dialog on screen (its title, message and buttons, each with where it was drawn), or null.
nlohmann::json DialogOf(Engine& engine) {
    Dialogs* dialogs = engine.GetSystem<Dialogs>();
    const DialogRequest* up = dialogs ? dialogs->Current() : nullptr;
    if (!up) {
        return nullptr;
    }
    nlohmann::json buttons = nlohmann::json::array();
    for (size_t i = 0; i < up->buttons.size(); ++i) {
        buttons.push_back({{"label", up->buttons[i].label},
                           {"rect", ScreenRectOf(engine, "DialogButton " + std::to_string(i + 1))}});
    }
    return {{"title", up->title}, {"message", up->message}, {"buttons", buttons}};
}

} // namespace

std::string WebProbe::State() const {
    nlohmann::json state = {{"scene", engine.ActiveSceneName()},
                            {"score", TextOf(engine, GameNames::kScoreText)},
                            {"highScore", TextOf(engine, GameNames::kHighScoreText)},
                            {"slide", SlideOf(engine)},
                            {"playButton", ScreenRectOf(engine, GameNames::kPlayButton)},
                            {"restartButton", ScreenRectOf(engine, GameNames::kRestartButton)},
                            {"screenHeight", window ? window->DrawableHeight() : 0},
                            {"frames", window ? window->FramesRun() : 0},
                            {"dialog", DialogOf(engine)},
                            {"pendingStores", PersistentStore::PendingFlushes()}};
    return state.dump();
}

std::string WebProbe::Object(const std::string& name) const {
    SceneObject* object = engine.FindObject(name);
    nlohmann::json found = nullptr;
    if (object) {
        Text* label = object->GetComponent<Text>();
        if (!label && object->GetTransform().ChildCount() > 0) {
            label = object->GetTransform().Child(0)->GetObject().GetComponent<Text>();
        }
        Toggle* toggle = object->GetComponent<Toggle>();
        found = {{"active", object->ActiveInHierarchy()},
                 {"alpha", AlphaOf(*object)},
                 {"rect", ScreenRectOf(engine, name)},
                 {"text", label ? label->GetText() : ""},
                 {"on", toggle ? nlohmann::json(toggle->IsOn()) : nlohmann::json(nullptr)}};
    }
    return found.dump();
}

} // namespace zintor
