/*
 * Runs one track segment from activation to retirement: its tube slides from side to side until a
 * tap stops it, the stop is judged against the previous segment's exit, and a successor is placed
 * at its own exit. OnEnable resets the pooled copy, OnFrame moves the tube and looks for the tap,
 * and HandleTap starts EndUse, which carries the rest across later frames. canMove and canPlace
 * tell the stages apart, while prevTrack links each segment to the one it is measured against.
 * Score, streak, pickups and time scale are shared through the run's singletons, which are mostly
 * tested for null before use.
 */
#include "run/PathMovement.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Text.h"
#include "presentation/BeatAnalyser.h"
#include "presentation/CameraFollow.h"
#include "presentation/MusicManager.h"
#include "presentation/PlacementFeedback.h"
#include "presentation/SFXManager.h"
#include "presentation/TapHint.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/BallTracker.h"
#include "run/ClearPath.h"
#include "run/FirstRunLessons.h"
#include "run/GameManager.h"
#include "run/ObjectPooler.h"
#include "run/ParticleSpeed.h"
#include "run/ScoreManager.h"

namespace zintor {

namespace {
constexpr Colour kMissTint{0.5f, 0, 0, 1};
} // namespace

std::string PathMovement::NextKind(int tubeSelection, float chancePercentage, bool pickupSpawned, int score,
                                   float timeScale, SegmentKindTable kinds) {
    const char* tag =
        SegmentKinds::NextKind(kinds, tubeSelection, chancePercentage, pickupSpawned, score, timeScale);
    // A std::string must not be built from a null pointer, so a missing tag becomes an empty
    // string.
    return tag ? tag : "";
}

const SegmentKindRow* PathMovement::Kind() const {
    return SegmentKinds::RowOfTag(kinds, GetObject().Tag());
}

// Runs on every activation, not once per object: a pooled copy comes back with the state its last
// use left, so the flags, collider, pickup, references and tier values are set again here. Without
// a tube or its renderer it stops early, and the segment joins neither the track list nor the
// camera.
void PathMovement::OnEnable() {
    ++activation;
    Engine& engine = GetEngine();
    if (!tubeRender || !tubeObj) {
        return;
    }
    sharedMat = tubeRender->SharedMaterial();
    canPlace = true;
    Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
    // Alpha 0 has to be set before FadeIn starts, because the fade reads its starting alpha from
    // this material.
    tubeRender->GetMaterial()->SetColour({base.r, base.g, base.b, 0});
    StartSequence(FadeIn());
    canMove = true;
    if (tubeCollider) {
        // The collider stays off while the tube slides; HandleTap turns it on once the tube has
        // stopped.
        tubeCollider->SetEnabled(false);
    }
    if (clearPath) {
        clearPath->SetEnabled(true);
    }
    if (const SegmentKindRow* kind = Kind(); kind && kind->pickup == Pickup::Removal && removePickupObj) {
        // TakeRemovalPickup hides this object, so a reused copy has to show it again.
        removePickupObj->SetActive(true);
    }
    SceneObject* ball = engine.FindObject(GameNames::kBall);
    ballTracker = ball ? ball->GetComponent<BallTracker>() : nullptr;
    SceneObject* streaks = engine.FindObject(GameNames::kSpeedStreaks);
    particleSpeed = streaks ? streaks->GetComponent<ParticleSpeed>() : nullptr;
    if (!camFollow) {
        camFollow = CameraFollow::OnMainCamera(engine);
    }
    if (camFollow) {
        // Each activation overwrites this reference, as it does trackZ below, so both point to the
        // segment activated last.
        camFollow->xObj = &GetObject();
    }
    if (GameManager::instance) {
        GameManager::instance->HandleTrackList(&GetObject());
    }
    if (ballTracker) {
        ballTracker->trackZ = &GetObject();
    }
    // Has to come before the lines below: the end points use offset, and the streaks and the
    // report use speed.
    ApplyTier();

    Vector root = GetTransform().Position();
    if (leftPoint && rightPoint) {
        Vector left = leftPoint->GetTransform().Position();
        Vector right = rightPoint->GetTransform().Position();
        // The end points are measured from the segment's root, so a reused copy gets the width of
        // the current tier. With the root at x = 3 and an offset of 2, the tube slides between 1
        // and 5. It starts at a random x in that range and heads for a randomly chosen end.
        leftPoint->GetTransform().SetPosition({root.x - offset, left.y, left.z});
        rightPoint->GetTransform().SetPosition({root.x + offset, right.y, right.z});
        Vector tube = tubeObj->GetTransform().Position();
        float x = engine.GetRandom().Range(leftPoint->GetTransform().Position().x,
                                           rightPoint->GetTransform().Position().x);
        tubeObj->GetTransform().SetPosition({x, tube.y, tube.z});
        nextPos = engine.GetRandom().RangeInt(0, 1) == 1 ? rightPoint->GetTransform().Position()
                                                         : leftPoint->GetTransform().Position();
    }
    if (particleSpeed) {
        particleSpeed->UpdateSpeed(speed * GameRules::kStreakSpeedFactor);
    }
    Vector scale = tubeObj->GetTransform().LocalScale();
    Report(engine, GameEvents::SegmentEnabled{
                       GetObject().Tag(), GetObject().Name(),
                       ScoreManager::instance ? ScoreManager::instance->score : 0, speed, offset, scale,
                       MusicManager::instance ? MusicManager::instance->setPitch : 1.0f,
                       GameManager::instance ? GameManager::instance->setTimescale : 1.0f});
}

// Reads the score once per activation, so a segment already sliding keeps its speed and width when
// the score enters a new tier.
void PathMovement::ApplyTier() {
    int score = ScoreManager::instance ? ScoreManager::instance->score : 0;
    const GameRules::Tier& tier = GameRules::TierFor(score);
    speed = tier.speed;
    offset = tier.offset;
    // The tier sets the pitch only while the target time scale is exactly 1; at any other value
    // setPitch is left as it stands.
    if (GameManager::instance && GameManager::instance->setTimescale == 1.0f && MusicManager::instance) {
        MusicManager::instance->setPitch = tier.pitch;
    }
    // A tier with a scale of zero or less leaves the tube's size alone. Otherwise x takes the
    // tier's scale, y is kept, and z follows only for kinds that narrow along it.
    if (tier.tubeScale > 0) {
        Vector scale = tubeObj->GetTransform().LocalScale();
        const SegmentKindRow* kind = SegmentKinds::RowInName(kinds, GetObject().Name());
        bool narrowsAlongZ = kind && kind->narrowsAlongZ;
        tubeObj->GetTransform().SetLocalScale(
            {tier.tubeScale, scale.y, narrowsAlongZ ? tier.tubeScale : scale.z});
    }
}

void PathMovement::OnFrame() {
    // The tap goes first: it clears canMove, so the Slide after it does nothing and the tube stays
    // where the tap stopped it.
    HandleTap();
    Slide(GetTime().FrameTime());
}

// Accepts one tap per activation, since canPlace is cleared here and set again only by OnEnable.
void PathMovement::HandleTap() {
    Input* input = GetEngine().GetSystem<Input>();
    if (!input || !canPlace) {
        return;
    }
    GameManager* run = GameManager::instance.Get();
    // A frozen game (paused) takes no tap: the pause panel that covers it takes touches only from the
    // frame after it opened, and a key names no place for a panel to stand in the way of.
    if (GetTime().Scale() <= 0) {
        return;
    }
    bool fingerTap = input->TouchCount() > 0 && input->GetTouch(0).BeganThisFrame() &&
                     !input->IsOverInterface(input->GetTouch(0).position);
    if (!fingerTap && !input->TapKeyPressedThisFrame()) {
        return;
    }
    // Once the run is over the end panel has counted the score; a tap in that very frame places nothing.
    if (run && run->GameEnded()) {
        return;
    }
    // The tube stops where it was when the finger went down: at the top tier a whole frame moves it
    // further than the PERFECT band is wide. A tap without a time lands where the last frame left it.
    float tapAt = fingerTap ? input->GetTouch(0).beganAt : input->TapKeyPressedAt();
    if (tapAt > 0) {
        // tapAt is used as a fraction of the frame: with a frame of 0.02 s and tapAt 0.25, the
        // tube moves on for 0.005 s. This has to run before canMove is cleared, or Slide would
        // return at once.
        Slide(GetTime().FrameTime() * tapAt);
    }
    canMove = false;
    canPlace = false;
    if (tubeCollider) {
        tubeCollider->SetEnabled(true);
    }
    StartSequence(EndUse());
    // Only a ball still held kinematic is dropped, so later placements leave a rolling ball alone.
    if (ballTracker && ballTracker->rb && ballTracker->rb->IsKinematic() && run && run->setTimescale > 0) {
        ballTracker->Invoke(&BallTracker::DropBall, "DropBall", GameRules::kDropDelay);
    }
    if (anim) {
        anim->SetTrigger(GameNames::kPlacePath);
    }
}

void PathMovement::Slide(float seconds) {
    if (!canMove || !tubeObj || !leftPoint || !rightPoint) {
        return;
    }
    Transform& tube = tubeObj->GetTransform();
    // The step ends at the target instead of passing it, and what is left of it is not spent on
    // the way back. With the right end at 2, a tube at 1.9 and a step of 0.2, the tube lands on 2
    // and turns there.
    tube.SetPosition(MoveTowards(tube.Position(), nextPos, speed * seconds));
    float x = tube.Position().x;
    if (x <= leftPoint->GetTransform().Position().x) {
        nextPos = rightPoint->GetTransform().Position();
    } else if (x >= rightPoint->GetTransform().Position().x) {
        nextPos = leftPoint->GetTransform().Position();
    }
}

// Undoes the listing made in OnEnable and overwrites a miss tint with the opaque original colour,
// so neither outlasts this use of the copy.
void PathMovement::OnDisable() {
    if (GameManager::instance) {
        GameManager::instance->HandleTrackRetired(&GetObject());
    }
    if (tubeRender) {
        tubeRender->GetMaterial()->SetColour(Material::kBaseColour,
                                             {originalColour.r, originalColour.g, originalColour.b, 1});
    }
}

// Adds the frame time to alpha, so a fade from 0 takes about one second: 50 frames of 0.02 s. The
// shared colour is read again on each pass, and the shared material itself is put back at the end.
Sequence PathMovement::FadeIn() {
    float alpha = tubeRender->GetMaterial()->GetColour().a;
    while (alpha < 1) {
        alpha += GetTime().FrameTime();
        Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
        tubeRender->GetMaterial()->SetColour(Material::kBaseColour, {base.r, base.g, base.b, Clamp01(alpha)});
        co_await WaitFrame();
    }
    Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
    tubeRender->GetMaterial()->SetColour(Material::kBaseColour, {base.r, base.g, base.b, 1});
    tubeRender->SetMaterial(sharedMat);
}

void PathMovement::ShowBurst() {
    if (!ObjectPooler::instance || !removePickupObj) {
        return;
    }
    if (SceneObject* burst = ObjectPooler::instance->GetPooledObject(GameNames::kRemovalBurst)) {
        burst->GetTransform().SetPosition(removePickupObj->GetTransform().Position());
        burst->SetActive(true);
    }
}

// Updates the streak before anything uses it: after two PERFECTs a third returns 3, while a Good
// or a Miss returns 0. EndUse hands the result to Pay for the label.
int PathMovement::AnswerTap(GameEvents::Judgement result) {
    using GameEvents::Judgement;
    int streak = 0;
    if (ScoreManager* keeper = ScoreManager::instance.Get()) {
        keeper->perfectStreak = result == Judgement::Perfect ? keeper->perfectStreak + 1 : 0;
        streak = keeper->perfectStreak;
    }
    if (SFXManager* sfx = SFXManager::instance.Get()) {
        // Played before the pickup's and the slow-down's own effects, which cut it off and answer instead.
        sfx->PlaySound(result == Judgement::Perfect ? PerfectChime(std::max(streak, 1))
                       : result == Judgement::Good  ? SoundEffect::Good
                                                    : SoundEffect::Miss);
    }
    if (result == Judgement::Perfect) {
        if (BeatAnalyser* glow = BeatAnalyser::OnMainCamera(GetEngine())) {
            glow->Flash();
        }
    }
    return streak;
}

void PathMovement::TintMissed() {
    tubeRender->GetMaterial()->SetColour(Material::kBaseColour, kMissTint);
}

GameEvents::Judgement PathMovement::Judge(float x, float h) {
    using GameEvents::Judgement;
    if (x <= h + GameRules::kPerfectBand && x >= h - GameRules::kPerfectBand) {
        return Judgement::Perfect;
    }
    if (x <= h + GameRules::kGoodBand && x >= h - GameRules::kGoodBand) {
        return Judgement::Good;
    }
    return Judgement::Miss;
}

void PathMovement::Pay(GameEvents::Judgement result, int streak) {
    if (result == GameEvents::Judgement::Miss) {
        return; // no text, trigger or score
    }
    bool perfect = result == GameEvents::Judgement::Perfect;
    if (pathText) {
        pathText->SetText(perfect ? GameNames::kPerfectText : GameNames::kGoodText);
        pathText->colour = perfect ? kPerfectColour : kGoodColour;
    }
    if (streakText) {
        // The label appears from the second PERFECT in a row, as "x2". In other paid cases it is
        // emptied, because a reused copy may still hold an old one.
        streakText->SetText(perfect && streak >= 2 ? "x" + std::to_string(streak) : "");
    }
    if (anim) {
        anim->SetTrigger(GameNames::kShowText);
    }
    if (ScoreManager::instance) {
        perfect ? ScoreManager::instance->UpdateScore(GameRules::kPerfectPoints, 0, 1)
                : ScoreManager::instance->UpdateScore(GameRules::kGoodPoints, 1, 0);
    }
}

// Starts once the tube is at rest, judges and pays straight away, then waits twice: for the camera
// before placing the successor, and for destroyThis before retiring. Leaving at the first test
// also means that no successor is placed from here.
Sequence PathMovement::EndUse() {
    if (!prevTrack || !prevTrack->spawnPoint || !tubeObj) {
        co_return; // nothing to judge against: the scene forgot this segment's predecessor
    }
    float x = tubeObj->GetTransform().Position().x;
    float h = prevTrack->spawnPoint->GetTransform().Position().x;
    const GameEvents::Judgement result = Judge(x, h);
    const int streak = AnswerTap(result);
    if (feedback) {
        // Where the two tubes meet: this one's entry, beside the previous one's exit.
        Vector joint = prevTrack->spawnPoint->GetTransform().Position();
        // The effect sits halfway between the two tubes in x: for x = 1 and h = 1.5 that is 1.25.
        feedback->Answer(result, {(x + h) * 0.5f, joint.y, joint.z});
    }
    TapHint::NotePlacement(GetEngine());
    FirstRunLessons::NoteStop(result);
    Pay(result, streak);
    ApplyPickup(result);
    if (ScoreManager* keeper = ScoreManager::instance.Get()) {
        // Reported after Pay, so the score and placement counts already include this tap.
        Report(GetEngine(), GameEvents::Placed{GetObject().Tag(), x - h, result, keeper->score,
                                               keeper->goodPlacement, keeper->perfectPlacement});
    }
    // The sequence's own roll: a SpawnTrack on this segment meanwhile draws its own.
    const Roll roll = RollNextKind();

    // Holds the successor back until the camera's z minus the tube's is within the limit. While
    // either reference is empty the wait goes on.
    co_await WaitUntil([this] {
        return camFollow && tubeObj &&
               camFollow->GetTransform().Position().z - tubeObj->GetTransform().Position().z <=
                   GameRules::kChainCameraDistance;
    });

    PlaceNext(ChosenKind(roll));

    co_await WaitUntil([this] { return destroyThis; });
    // Deactivating is what returns the copy to the pool, and it brings on OnDisable. Nothing in
    // this sequence sets destroyThis, so the segment stays in play until other code does.
    GetObject().SetActive(false);
}

// The kind and the judgement together decide the effect, and its parts are tested separately, so
// one tap may set off several. A tag without a row has no effect.
void PathMovement::ApplyPickup(GameEvents::Judgement result) {
    const SegmentKindRow* kind = Kind();
    if (!kind) {
        return;
    }
    const SegmentKinds::PickupEffect effect = SegmentKinds::EffectOf(kind->pickup, result);
    GameManager* run = GameManager::instance.Get();
    if (effect.slowdownSeconds > 0 && run) {
        run->StartSlowdown(effect.slowdownSeconds);
    }
    if (effect.offersRemoval) {
        if (SFXManager::instance) {
            SFXManager::instance->PlaySound(SoundEffect::PickupCollected);
        }
        if (run) {
            run->HandleTrackRemoval(true);
        }
    }
    if (effect.takesPickup) {
        TakeRemovalPickup();
    }
    if (effect.tintsMissed) {
        TintMissed();
    }
}

// Places a successor at once, without the camera wait in EndUse.
void PathMovement::SpawnTrack() {
    PlaceNext(ChosenKind(RollNextKind()));
}

// canMove is cleared by the tap and set again by OnEnable, so an active segment that no longer
// moves has been placed.
bool PathMovement::StandsPlaced() const {
    return GetObject().ActiveInHierarchy() && !canMove;
}

PathMovement::Roll PathMovement::RollNextKind() {
    Random& random = GetEngine().GetRandom();
    // The upper bound is included, hence the minus one: four plain kinds give 0 to 3.
    int tubeSelection = random.RangeInt(0, SegmentKinds::PlainKindCount(kinds) - 1);
    float chancePercentage = random.Range(0.0f, 100.0f);
    return {tubeSelection, chancePercentage};
}

std::string PathMovement::ChosenKind(Roll roll) const {
    // The roll may have been made earlier; the run's state is read now.
    const GameManager* run = GameManager::instance.Get();
    int score = ScoreManager::instance ? ScoreManager::instance->score : 0;
    return NextKind(roll.tubeSelection, roll.chancePercentage, run && run->pickupSpawned, score,
                    GetTime().Scale(), kinds);
}

void PathMovement::TakeRemovalPickup() {
    ShowBurst();
    if (removePickupObj) {
        removePickupObj->SetActive(false);
    }
}

void PathMovement::PlaceNext(const std::string& tag) {
    // A retired segment is free in the pool: it could be handed back as its own successor.
    if (!ObjectPooler::instance || !spawnPoint || !GetObject().ActiveInHierarchy()) {
        return;
    }
    SceneObject* next = ObjectPooler::instance->GetPooledObject(tag);
    // The pool returns null when no copy is free and the tag may not grow; the chain is then not
    // extended by this call.
    if (!next || next == &GetObject()) {
        return;
    }
    // Position, rotation and prevTrack are set before activation, because OnEnable works out the
    // sliding range from the root's position and a tap is judged against prevTrack.
    next->GetTransform().SetPosition(spawnPoint->GetTransform().Position());
    next->GetTransform().SetRotation(spawnPoint->GetTransform().Rotation());
    if (auto* segment = next->GetComponent<PathMovement>()) {
        segment->prevTrack = this;
    }
    next->SetActive(true);
}

} // namespace zintor
