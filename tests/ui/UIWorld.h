#pragma once

#include "harness/TestWorld.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <memory>

namespace zintor::test {

/// A headless engine with a screen, input and the interface system, and helpers that build
/// interface objects and tap them.
class UIWorld : public TestWorld {
public:
    explicit UIWorld(int width = 1080, int height = 1920) {
        screen = engine.AddSystem(std::make_unique<Screen>(width, height));
        input = engine.AddSystem(std::make_unique<Input>());
        ui = UISystem::AddTo(engine);
        drawList = engine.GetSystem<OverlayDrawList>();
    }

    /// A canvas at the reference resolution 1080 x 1920, matched by width.
    SceneObject* MakeCanvas(const char* name = "Canvas") {
        SceneObject* object = engine.CreateObject(name);
        object->AddComponent<RectTransform>();
        canvas = object->AddComponent<Canvas>();
        return object;
    }
    /// An object with a layout rectangle under parent.
    RectTransform* MakeRect(const char* name, SceneObject* parent) {
        return engine.CreateObject(name, parent)->AddComponent<RectTransform>();
    }

    /// Finger 0 down at from, moved to to, up there; a frame after each.
    void Tap(Vector2 from, Vector2 to) {
        input->PointerDown(0, from);
        Step();
        if (!(to == from)) {
            input->PointerMove(0, to);
            Step();
        }
        input->PointerUp(0, to);
        Step();
    }
    void Tap(Vector2 at) { Tap(at, at); }

    Screen* screen;
    Input* input;
    UISystem* ui;
    OverlayDrawList* drawList;
    Canvas* canvas = nullptr;
};

} // namespace zintor::test
