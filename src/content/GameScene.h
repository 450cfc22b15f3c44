#pragma once

namespace zintor {

class Engine;
struct GameContent;
struct TrackPieces;

/// The game scene: the run controller, score keeper, pool, effect player, the ball with its rolling
/// sound, the follow camera with the speed streaks, the start piece and the first sliding segment, and
/// the interface of a run (score, best score, slow-down timer, removal buttons, end panel).
struct GameScene {
    /// Where the camera sits from the ball, and how it looks down the track.
    static constexpr float kCameraHeight = 7.0f;
    static constexpr float kCameraDistance = 1.0f;
    static constexpr float kCameraPitch = 45.0f;

    static void Build(Engine& engine, const GameContent& content, const TrackPieces& pieces);
};

} // namespace zintor
