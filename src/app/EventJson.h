#pragma once

#include "rules/GameEvents.h"

#include <nlohmann/json.hpp>

namespace zintor {

/// The trace's spelling of the game's events: each kind's name ("placed") and its fields as JSON.
class EventJson {
public:
    static const char* Name(const GameEvent& event);
    /// The event's fields as an object (empty for an event that carries none).
    static nlohmann::json Fields(const GameEvent& event);
    /// "PERFECT", "GOOD" or "miss".
    static const char* JudgementName(GameEvents::Judgement judgement);
};

} // namespace zintor
