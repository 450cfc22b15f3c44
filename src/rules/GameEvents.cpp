/*
 * Passes an event straight to the bus, whose listeners have all run before Report returns.
 */
#include "rules/GameEvents.h"

#include "platform/core/Engine.h"

namespace zintor {

void Report(Engine& engine, const GameEvent& event) {
    if (const GameEventBus* bus = engine.GetService<GameEventBus>()) {
        bus->Emit(event);
    }
}

} // namespace zintor
