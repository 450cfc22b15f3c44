#pragma once

namespace zintor {

/// Something the engine owns and hands out by type that takes no part in the frame (the settings store,
/// game services, the game's event bus). Services outlive every object and system of their engine.
class EngineService {
public:
    virtual ~EngineService() = default;
};

} // namespace zintor
