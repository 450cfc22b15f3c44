// A scene of 1,000 objects with 3 components each, stepped headless: the cost of one component step and
// the heap allocations of a steady-state frame (the goal is none).
#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zintor;

// Small but real work, so the loop is not optimised away.
class Spinner : public Component {
public:
    float angle = 0;

protected:
    void OnFrame() override { angle += GetTime().FrameTime(); }
};

class Mover : public Component {
protected:
    void OnPhysicsStep() override {
        Vector p = GetTransform().LocalPosition();
        GetTransform().SetLocalPosition({p.x, p.y, p.z - GetTime().FixedStep()});
    }
};

class Counter : public Component {
public:
    long frames = 0;

protected:
    void OnFrame() override { ++frames; }
};

void BuildScene(Engine& engine) {
    engine.Build([&] {
        for (int i = 0; i < 1000; ++i) {
            SceneObject* o = engine.CreateObject("Object");
            o->AddComponent<Spinner>();
            o->AddComponent<Mover>();
            o->AddComponent<Counter>();
        }
    });
}

void BM_ComponentSteps(benchmark::State& state) {
    Engine engine;
    BuildScene(engine);
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0f / 60); // warm up: first frames, vectors at their size
    }
    long long allocationsBefore = static_cast<long long>(AllocationsSoFar());
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            engine.Frame(1.0f / 60);
        }
        frames += 10000;
    }
    long long allocated = static_cast<long long>(AllocationsSoFar()) - allocationsBefore;
    // Per frame: 3,000 per-frame steps plus 1,000 physics steps in 5 frames out of 6.
    double componentSteps = frames * (3000.0 + 1000.0 * (50.0 / 60.0));
    state.counters["ns_per_component_step"] =
        benchmark::Counter(componentSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = double(allocated) / double(frames);
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_ComponentSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
