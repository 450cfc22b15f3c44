/*
 * Runs the engine's frame as a fixed sequence of phases over the world's components, the
 * scheduler's calls and sequences, and the systems. The phase field is the shared guard: while it
 * is not None, a nested Frame throws and LoadScene turns into a background load, which cleanup
 * picks up. Time values are set before any component step, so the whole frame sees the same frame
 * time. Physics steps draw on an accumulator and may run several times in a frame or not at all.
 */
#include "platform/core/Engine.h"

#include <algorithm>

namespace zintor {

Engine::Engine(EngineSettings settings) : random(settings.seed) {
    time.SetFixedStep(settings.fixedStep);
}

Engine::~Engine() {
    // Objects go first: their components may still talk to systems while they are torn down.
    world.TearDownAll();
    scheduler.DestroyAll();
    world.Clear();
    scenes.Clear();
    // Systems and services go last, so components torn down above can still look them up, and
    // services outlive the systems.
    systems.clear();
    services.clear();
}

void Engine::LoadScene(const std::string& name) {
    if (phase != FramePhase::None) {
        // Tearing the world down under a running step is not safe: it happens at this frame's end.
        LoadSceneInBackground(name)->allowActivation = true;
        return;
    }
    scenes.LoadNow(name);
}

void Engine::StartSequence(Component& owner, Sequence sequence) {
    SceneObject& object = owner.GetObject();
    if (owner.IsDestroyed() || !object.InPlay() || !object.ActiveInHierarchy()) {
        log.Warning("a sequence was started on the inactive object \"" + object.Name() +
                    "\" and was dropped");
        return;
    }
    scheduler.Start(owner, std::move(sequence));
}

// --- The frame -------------------------------------------------------------------------------------------

void Engine::Frame(float realFrameTime) {
    // Checked before anything changes, so the running frame keeps its phase and time values.
    if (phase != FramePhase::None) {
        throw ReentrantFrameError("a frame was asked for while one was running (in its " +
                                  std::string(FramePhaseName(phase)) +
                                  "); frames run one after another, from the driver's loop only");
    }
    phase = FramePhase::Input;
    for (const auto& system : systems) {
        system->BeginFrame(*this);
    }

    phase = FramePhase::TimeValues;
    // A negative time counts as 0 and a long stall as kMaxFrameTime. At scale 0 the scaled clock
    // stands still while the real one goes on.
    time.realFrameTime = std::clamp(realFrameTime, 0.0f, Time::kMaxFrameTime);
    time.frameTime = time.realFrameTime * time.scale;
    time.timeSinceStart += time.frameTime;
    time.realTimeSinceStart += time.realFrameTime;
    ++time.frameCount;

    phase = FramePhase::FirstFrameSteps;
    RunFirstFrameSteps();

    phase = FramePhase::PhysicsSteps;
    RunPhysicsSteps();

    phase = FramePhase::FrameSteps;
    RunFrameSteps();

    phase = FramePhase::DelayedCalls;
    scheduler.RunDueCalls();
    // Due calls have already run, so a sequence resumed here sees their effects in the same frame.
    scheduler.ResumeWaiting({WaitKind::Frame, WaitKind::RealSeconds, WaitKind::Condition});

    phase = FramePhase::Interface;
    for (const auto& system : systems) {
        system->UpdateInterface(*this);
    }

    phase = FramePhase::Rendering;
    for (const auto& system : systems) {
        system->Render(*this);
    }

    phase = FramePhase::EndOfFrame;
    scheduler.ResumeWaiting({WaitKind::EndOfFrame});
    for (const auto& system : systems) {
        system->Present(*this);
    }

    phase = FramePhase::Cleanup;
    CleanUp();
    phase = FramePhase::None;
}

void Engine::RunFirstFrameSteps() {
    if (!world.TakeFirstFramePending()) {
        return; // no component came to life since the last look: most frames
    }
    // By index, here and below: a step may create components, which join the list.
    const std::vector<Component*>& components = world.CreationOrder();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->live && !c->started) {
            c->started = true;
            c->OnFirstFrame();
        }
    }
}

void Engine::RunPhysicsSteps() {
    // Time left over carries to the next frame: with a 0.02 s step, 0.05 s in the accumulator
    // gives two steps and leaves 0.01. The cap limits how many steps a backlog can cause.
    time.accumulator = std::min(time.accumulator + time.frameTime, double(Time::kMaxFrameTime));
    // A small tolerance keeps float steps from losing one to rounding (three 1/60 s frames hold 2.5 steps).
    while (time.scale > 0 && time.accumulator >= time.fixedStep - 1e-7) {
        time.accumulator -= time.fixedStep;
        ++time.physicsStepCount;
        // At scale 0.5 a 0.02 s step lasts 0.04 real seconds. The loop tests the scale before each
        // step, so this never divides by zero, even if a step pauses the game.
        time.realPhysicsStepLength = time.fixedStep / time.scale;
        time.inPhysicsStep = true;
        const std::vector<Component*>& components = world.PhysicsStepOrder();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i];
            // A component that came to life after the first-frame pass is held back by started
            // until that pass has reached it.
            if (c->live && c->started) {
                c->OnPhysicsStep();
            }
        }
        // Done after the loop, because taking entries out during it would shift later components
        // past the index.
        world.DropEmptySteps();
        // Sequences resume before the systems simulate, so what they move counts in this same
        // step.
        scheduler.ResumeWaiting({WaitKind::PhysicsStep});
        for (const auto& system : systems) {
            system->Simulate(*this, time.fixedStep);
        }
        time.inPhysicsStep = false;
    }
    // The tolerance can let a step take slightly more than was there, leaving a tiny negative
    // rest.
    if (time.accumulator < 0) {
        time.accumulator = 0;
    }
}

void Engine::RunFrameSteps() {
    const std::vector<Component*>& components = world.FrameStepOrder();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->live && c->started) {
            c->OnFrame();
        }
    }
    world.DropEmptySteps();
}

void Engine::CleanUp() {
    // Destruction waits until here so that the component loops above do not lose an entry while
    // they run.
    world.DestroyPending();
    scenes.ProcessPendingLoad();
    scheduler.Compact();
    scenes.Compact();
}

void Engine::PrepareCamera(Camera& camera) {
    for (const auto& system : systems) {
        system->PrepareCamera(*this, camera);
    }
}

void Engine::RequestQuit(int code) {
    // Only records the request: the current frame still completes, and the driver's loop has to
    // ask QuitRequested. A later call replaces the exit code.
    quitRequested = true;
    exitCode = code;
}

} // namespace zintor
