/*
 * Registers a renderer with the engine's RenderWorld on enable and removes it on disable,
 * resetting it to unseen both times.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace zintor {

void Renderer::OnEnable() {
    visible = false;
    world = GetEngine().GetSystem<RenderWorld>();
    if (world) {
        world->Add(*this);
    }
}

bool Renderer::LeavingWatched() const {
    for (const auto& component : GetObject().Components()) {
        if (component->WatchesLeavingView()) {
            return true;
        }
    }
    return false;
}

void Renderer::OnDisable() {
    // Null without a RenderWorld, or once its destructor has run.
    if (world) {
        world->Remove(*this);
        world = nullptr;
    }
    visible = false;
}

} // namespace zintor
