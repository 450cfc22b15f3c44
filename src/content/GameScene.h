#pragma once

#include "platform/core/Colour.h"

namespace zintor {

class Engine;
struct GameContent;
struct TrackPieces;

/// The game scene: the run controller, score keeper, pool, effect player, the ball with its rolling
/// sound, the follow camera with the speed streaks, the start piece and the first sliding segment, and
/// the interface of a run (score, best score, slow-down timer, removal buttons, end panel) and the result
/// card that a share captures.
struct GameScene {
    /// Where the camera sits from the ball, and how it looks down the track: low enough along the track
    /// that a whole sliding segment stands on the screen, clear of the tap hint.
    static constexpr float kCameraHeight = 5.9f;
    static constexpr float kCameraDistance = 1.0f;
    static constexpr float kCameraPitch = 30.0f;
    /// Where the end view comes to rest: this far from the ball, behind it and looking down at this
    /// many degrees, so that it sees the ball through the tube's open top and over the rims.
    static constexpr float kEndViewDistance = 3.0f;
    static constexpr float kEndViewTilt = 60.0f;
    /// For a ball fallen under the track the end view comes to rest beside the track, further out than a
    /// segment slides and its walls reach (3 units), a little above and behind the ball.
    static constexpr float kFallenViewAside = 3.5f;
    static constexpr float kFallenViewHeight = 0.8f;
    static constexpr float kFallenViewBehind = 2.0f;
    static constexpr float kPictureZoom = 1.5f;
    /// The result card's background, top to bottom: the dusk of the game's sky.
    static constexpr Colour kCardTop = Colour::FromBytes(18, 26, 82);
    static constexpr Colour kCardBottom = Colour::FromBytes(74, 28, 102);
    /// The first runs' lessons, warm white: the slide's centre marker and the end panel's line on a miss.
    static constexpr Colour kLessonColour = Colour::FromBytes(255, 242, 153);

    static void Build(Engine& engine, const GameContent& content, const TrackPieces& pieces);
};

} // namespace zintor
