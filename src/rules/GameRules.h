#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace zintor {

/// The rules' numbers, each in one place with its unit. Lengths are world units, times seconds of game
/// time unless they say real time, speeds world units per second.
namespace GameRules {

// The judge: how far the stopped tube may stand from the previous segment's spawn point, either side.
inline constexpr float kPerfectBand = 0.025f;
inline constexpr float kGoodBand = 0.15f;
// Points and counts for a judged placement, and for each score volume the ball leaves.
inline constexpr int kPerfectPoints = 2;
inline constexpr int kGoodPoints = 1;
inline constexpr int kScoreVolumePoints = 1;

// Slow-downs: their length after a judged slow-down segment, the time scale and music pitch they hold,
// and how fast the timer runs down (per physics step, in fixed steps).
inline constexpr float kPerfectSlowdownLength = 10.0f;
inline constexpr float kGoodSlowdownLength = 5.0f;
inline constexpr float kSlowdownTimeScale = 0.5f;
inline constexpr float kSlowdownPitch = 0.5f;
inline constexpr float kSlowdownStepsPerFixedStep = 2.0f;

/// The time scale and the music pitch ease towards their targets at this rate, per second of real time.
inline constexpr float kEasingRate = 4.0f;
/// Closer than this the eased time scale is taken as its target.
inline constexpr float kTimeScaleSnap = 1e-6f;

// The ball: the first tap drops it after kDropDelay; it may end the run as stuck kAllowEndDelay after
// it dropped; it is stuck below kRestSpeed. Near the newest segment (within kNearSegmentDistance along
// z) and rolling at kNearSegmentSpeed or more it takes the stronger drag.
inline constexpr float kDropDelay = 3.0f;
inline constexpr float kAllowEndDelay = 1.0f;
inline constexpr float kRestSpeed = 0.1f;
inline constexpr float kNearSegmentDistance = 3.0f;
inline constexpr float kNearSegmentSpeed = 0.5f;
inline constexpr float kNearSegmentDrag = 0.5f;
inline constexpr float kRollingDrag = 0.075f;
/// After a continue the next segment comes this long after the ball is put back.
inline constexpr float kSpawnAfterContinueDelay = 1.0f;

/// A placed segment chains the next one once the camera is this close behind its tube, along z.
inline constexpr float kChainCameraDistance = 4.0f;
/// The speed streaks run this many times as fast as the segment slides.
inline constexpr float kStreakSpeedFactor = 1.5f;
/// The run controller remembers this many of the newest segments; a track removal takes those after the
/// one holding the ball (the two after the oldest while the ball is further back).
inline constexpr size_t kRememberedSegments = 3;
/// A ball within this distance (along z) of a segment's start is rolling onto it: a track removal
/// leaves that segment in place.
inline constexpr float kRemovalReachMargin = 0.5f;

/// The speed tier of a range of scores: how fast the tube slides, how far either side of the segment it
/// goes, the music pitch, and the tube's width (0: the tube keeps its width).
struct Tier {
    int maxScore;
    float speed;
    float offset;
    float pitch;
    float tubeScale;
};
/// In order of score; the last row holds every score above the one before it.
inline constexpr std::array<Tier, 10> kTiers = {{
    {9, 2.5f, 2.0f, 1.0f, 0},
    {29, 2.75f, 2.0f, 1.01f, 0},
    {39, 3.0f, 2.25f, 1.02f, 0.00975f},
    {49, 3.5f, 2.25f, 1.03f, 0.0095f},
    {59, 4.25f, 2.5f, 1.04f, 0.00925f},
    {69, 5.0f, 2.5f, 1.05f, 0.009f},
    {79, 6.0f, 2.75f, 1.06f, 0.00875f},
    {89, 7.0f, 2.75f, 1.07f, 0.0085f},
    {99, 8.0f, 3.0f, 1.08f, 0.00825f},
    {std::numeric_limits<int>::max(), 10.0f, 3.0f, 1.09f, 0.008f},
}};
/// The tier a score falls in.
constexpr const Tier& TierFor(int score) {
    for (size_t i = 0; i + 1 < kTiers.size(); ++i) {
        if (score <= kTiers[i].maxScore) {
            return kTiers[i];
        }
    }
    return kTiers.back();
}

/// A panel that comes up by itself (the end panel, the quit question) takes no press, touch, key or
/// gamepad button until it has stood fully shown this long, seconds of real time: taps meant for the
/// run do not press it.
inline constexpr float kUnaskedPanelSettleSeconds = 0.4f;

// Sharing the result.
/// The captured card, pixels.
inline constexpr int kCaptureWidth = 1080;
inline constexpr int kCaptureHeight = 1080;
inline constexpr int kShareJpegQuality = 75;
/// How often the share looks for the finished picture, seconds of real time.
inline constexpr float kSharePollInterval = 0.5f;
/// How long a message about a failed share stays up, seconds of real time.
inline constexpr float kShareMessageSeconds = 3.0f;

} // namespace GameRules

} // namespace zintor
