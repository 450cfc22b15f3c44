#pragma once

#include "platform/core/EngineService.h"
#include "platform/core/Vector.h"
#include "rules/SoundEffect.h"

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace zintor {

class Engine;

/// What the game reports as it plays, one struct per kind of event, sent where it happens. The game
/// only reports; turning events into trace lines or into the bot's decisions happens at the app's edge.
namespace GameEvents {

/// A scene was activated.
struct SceneLoaded {
    std::string name;
};
/// A track segment set itself up for the score tier and started to slide.
struct SegmentEnabled {
    std::string tag;
    std::string name;
    int score = 0;
    float speed = 0;
    float offset = 0;
    /// The tube's local scale after the tier's width was applied.
    Vector tubeScale;
    float pitchTarget = 1;
    float setTimescale = 1;
};
/// How a stop was judged.
enum class Judgement { Perfect, Good, Miss };
/// A tap stopped a segment and the judge has paid out.
struct Placed {
    std::string tag;
    /// Where the tube stopped, from the previous segment's spawn point, along x (world units).
    float dx = 0;
    Judgement judgement = Judgement::Miss;
    int score = 0;
    int good = 0;
    int perfect = 0;
};
/// The ball was let go.
struct BallDropped {};
/// The ball left a score volume and scored.
struct ScoreVolumeLeft {
    int score = 0;
};
/// The run ended.
struct GameOver {
    /// GameNames::kBallStuck or GameNames::kFellOff.
    std::string endType;
    int score = 0;
    /// The best score as it stood when the game scene started.
    int highScore = 0;
};
/// The end panel started to show.
struct EndPanelShown {};
/// The run's continue was taken.
struct Continued {};
struct SlowdownStarted {
    /// Seconds of game time.
    float duration = 0;
};
/// A slow-down segment judged well while a slow-down runs: the running one goes on for longer.
struct SlowdownExtended {
    /// Seconds of game time added.
    float duration = 0;
};
struct SlowdownEnded {};
/// A track removal became available.
struct RemovalOffered {};
/// A track removal took away the segments ahead of the ball.
struct RemovalUsed {
    size_t taken = 0;
};
/// The share picture was found complete and the share sheet was opened.
struct Shared {};
/// A share stopped: the picture could not be made or written.
struct ShareFailed {};
/// An effect began to play.
struct EffectPlayed {
    SoundEffect effect = SoundEffect::PickupCollected;
};

} // namespace GameEvents

using GameEvent = std::variant<GameEvents::SceneLoaded, GameEvents::SegmentEnabled, GameEvents::Placed,
                               GameEvents::BallDropped, GameEvents::ScoreVolumeLeft, GameEvents::GameOver,
                               GameEvents::EndPanelShown, GameEvents::Continued, GameEvents::SlowdownStarted,
                               GameEvents::SlowdownExtended, GameEvents::SlowdownEnded,
                               GameEvents::RemovalOffered, GameEvents::RemovalUsed, GameEvents::Shared,
                               GameEvents::ShareFailed, GameEvents::EffectPlayed>;

/// Hands each reported event to its listeners, in the order they started to listen. An engine without a
/// bus drops its events.
class GameEventBus : public EngineService {
public:
    using Listener = std::function<void(const GameEvent&)>;

    void Listen(Listener listener) { listeners.push_back(std::move(listener)); }
    void Emit(const GameEvent& event) const {
        for (const Listener& listener : listeners) {
            listener(event);
        }
    }

private:
    std::vector<Listener> listeners;
};

/// Reports an event to the engine's bus, if it has one.
void Report(Engine& engine, const GameEvent& event);

} // namespace zintor
