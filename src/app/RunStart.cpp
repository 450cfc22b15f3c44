/*
 * Hooks the engine's scene start and, for the game scene alone, picks a seed, resets random
 * numbers, time and physics, then calls the listeners in the order they were added.
 */
#include "app/RunStart.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "rules/GameNames.h"

namespace zintor {

RunStart::RunStart(Engine& engine) : engine(engine) {
    engine.OnSceneStarting([this](const std::string& scene) { SceneStarting(scene); });
}

void RunStart::SceneStarting(const std::string& scene) {
    if (scene != GameNames::kGameScene) {
        return;
    }
    std::optional<Seed> given = seedSource ? seedSource() : std::nullopt;
    // The fallback is drawn before the generator is reseeded, so it still follows from the
    // session's earlier draws.
    Seed seed = given ? *given : Seed{engine.GetRandom().Next(), ""};
    engine.GetRandom().Seed(seed.seed);
    engine.GetTime().SetScale(1);
    engine.GetTime().RestartFixedSteps();
    if (PhysicsWorld* physics = engine.GetSystem<PhysicsWorld>(); physics && !physics->StartAfresh()) {
        engine.GetLog().Warning("the physics world still holds objects as a run starts; the run may not "
                                "replay the same");
    }
    ++runsStarted;
    for (const auto& listener : listeners) {
        listener(engine, seed);
    }
}

} // namespace zintor
