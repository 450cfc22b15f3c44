// CPU time of one interface update (layout, animation, touches, draw list) for a canvas of 60 controls
// and 20 texts that do not change between frames, and the heap allocations such a frame makes.

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/OverlayDrawList.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace zintor;

namespace {

// Gives each button something to call, so binding costs what it does for a real handler. The press
// does nothing, and neither benchmark sends a touch.
class Noop : public Component {
public:
    void Pressed() {}
};

// 60 controls: 20 panels of a button image, a toggle image and a label text.
void BuildCanvas(Engine& engine) {
    engine.Build([&] {
        SceneObject* canvasObject = engine.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        // One handler serves all 20 buttons. Bind takes its raw pointer, so it sits on the canvas
        // object above them.
        Noop* handler = canvasObject->AddComponent<Noop>();
        for (int i = 0; i < 20; ++i) {
            SceneObject* row = engine.CreateObject("Row", canvasObject);
            auto* rowRect = row->AddComponent<RectTransform>();
            // Rows are stacked down from the top edge, 90 units apart and 80 high: row 0 spans -10
            // to -90, row 1 spans -100 to -180, row 19 ends at -1800.
            rowRect->Set({0, 1}, {1, 1}, {40, -90.0f * (i + 1)}, {-40, -90.0f * i - 10});
            row->AddComponent<CanvasGroup>();
            auto* anim = row->AddComponent<AnimationController>();
            anim->AddState({"Idle", 0, false, {}, {}});

            SceneObject* button = engine.CreateObject("Button", row);
            // Button, label and toggle share the row's width without overlapping: 0 to 0.3, 0.32
            // to 0.83 and 0.85 to 1.
            button->AddComponent<RectTransform>()->Set({0, 0}, {0.3f, 1}, {0, 0}, {0, 0});
            button->AddComponent<Image>()->cornerRadius = 12;
            button->AddComponent<Button>()->Bind(handler, &Noop::Pressed);

            SceneObject* toggle = engine.CreateObject("Toggle", row);
            toggle->AddComponent<RectTransform>()->Set({0.85f, 0}, {1, 1}, {0, 0}, {0, 0});
            toggle->AddComponent<Image>();
            toggle->AddComponent<Toggle>();

            SceneObject* label = engine.CreateObject("Label", row);
            label->AddComponent<RectTransform>()->Set({0.32f, 0}, {0.83f, 1}, {0, 0}, {0, 0});
            Text* text = label->AddComponent<Text>();
            // The number makes each label's string different, and the last word adds letters
            // outside ASCII.
            text->SetText("Ustawienie " + std::to_string(i) + ": zażółć");
            text->fontSize = 44;
        }
    });
}

// Times the interface update alone, on a canvas that the warm-up frames have already brought to
// rest.
void BM_InterfaceFrameUnchanged(benchmark::State& state) {
    Engine engine;
    engine.AddSystem(std::make_unique<Screen>(1080, 1920));
    engine.AddSystem(std::make_unique<Input>());
    UISystem* ui = UISystem::AddTo(engine);
    BuildCanvas(engine);
    for (int i = 0; i < 5; ++i) {
        engine.Frame(1.0f / 60); // warm up: glyphs rasterised, buffers grown
    }
    long frames = 0;
    // The counter is a running total, so it is read after the warm-up to leave first-time
    // allocations out.
    uint64_t before = AllocationsSoFar();
    for (auto _ : state) {
        ui->UpdateInterface(engine);
        ++frames;
    }
    // Taken before the counters are filled in, because adding an entry to them can itself
    // allocate.
    uint64_t made = AllocationsSoFar() - before;
    state.counters["allocs_per_frame"] = double(made) / double(frames);
    state.counters["quads"] = double(engine.GetSystem<OverlayDrawList>()->quads.size());
}
BENCHMARK(BM_InterfaceFrameUnchanged);

// Same canvas and warm-up, but each iteration runs a whole engine frame, so the gap to the other
// benchmark shows what the rest of the frame adds.
void BM_WholeEngineFrameWithInterface(benchmark::State& state) {
    Engine engine;
    engine.AddSystem(std::make_unique<Screen>(1080, 1920));
    engine.AddSystem(std::make_unique<Input>());
    UISystem::AddTo(engine);
    BuildCanvas(engine);
    for (int i = 0; i < 5; ++i) {
        engine.Frame(1.0f / 60);
    }
    long frames = 0;
    uint64_t before = AllocationsSoFar();
    for (auto _ : state) {
        // The fixed step makes every iteration advance by the same 1/60 s, however fast the
        // machine is.
        engine.Frame(1.0f / 60);
        ++frames;
    }
    // The right side of the assignment is evaluated first (C++17), so the new counter entry is not
    // counted.
    state.counters["allocs_per_frame"] = double(AllocationsSoFar() - before) / double(frames);
}
BENCHMARK(BM_WholeEngineFrameWithInterface);

} // namespace

BENCHMARK_MAIN();
