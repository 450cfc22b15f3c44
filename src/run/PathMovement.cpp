#include "run/PathMovement.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Text.h"
#include "presentation/CameraFollow.h"
#include "presentation/MusicManager.h"
#include "presentation/SFXManager.h"
#include "run/BallTracker.h"
#include "run/ClearPath.h"
#include "run/GameManager.h"
#include "run/ObjectPooler.h"
#include "run/ParticleSpeed.h"
#include "run/RunTrace.h"
#include "run/ScoreManager.h"

namespace zintor {

namespace {
constexpr const char* kBaseColour = "_BaseColor";
constexpr Colour kMissTint{0.5f, 0, 0, 1};
} // namespace

PathMovement::Tier PathMovement::TierFor(int score) {
    if (score <= 9)
        return {2.5f, 2.0f, 1.0f, 0};
    if (score <= 29)
        return {2.75f, 2.0f, 1.01f, 0};
    if (score <= 39)
        return {3.0f, 2.25f, 1.02f, 0.00975f};
    if (score <= 49)
        return {3.5f, 2.25f, 1.03f, 0.0095f};
    if (score <= 59)
        return {4.25f, 2.5f, 1.04f, 0.00925f};
    if (score <= 69)
        return {5.0f, 2.5f, 1.05f, 0.009f};
    if (score <= 79)
        return {6.0f, 2.75f, 1.06f, 0.00875f};
    if (score <= 89)
        return {7.0f, 2.75f, 1.07f, 0.0085f};
    if (score <= 99)
        return {8.0f, 3.0f, 1.08f, 0.00825f};
    return {10.0f, 3.0f, 1.09f, 0.008f};
}

std::string PathMovement::NextKind(int tubeSelection, float chancePercentage, bool pickupSpawned, int score,
                                   float timeScale) {
    if (!pickupSpawned && chancePercentage <= 5 && score >= 10) {
        return "P_Tube_05";
    }
    if (chancePercentage <= 10 && score >= 20 && timeScale == 1.0f) {
        return "P_Tube_04";
    }
    return "P_Tube_0" + std::to_string(tubeSelection + 1);
}

void PathMovement::OnEnable() {
    Engine& engine = GetEngine();
    if (!tubeRender || !tubeObj) {
        return;
    }
    sharedMat = tubeRender->SharedMaterial();
    canPlace = true;
    Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
    tubeRender->GetMaterial()->SetColour({base.r, base.g, base.b, 0});
    StartSequence(FadeIn());
    canMove = true;
    if (clearPath) {
        clearPath->SetEnabled(true);
    }
    if (GetObject().CompareTag("P_Tube_05") && removePickupObj) {
        removePickupObj->SetActive(true);
    }
    SceneObject* ball = engine.FindObject("SM_Ball_01");
    ballTracker = ball ? ball->GetComponent<BallTracker>() : nullptr;
    SceneObject* streaks = engine.FindObject("Particle System");
    particleSpeed = streaks ? streaks->GetComponent<ParticleSpeed>() : nullptr;
    if (!camFollow) {
        camFollow = CameraFollow::OnMainCamera(engine);
    }
    if (camFollow) {
        camFollow->xObj = &GetObject();
    }
    if (GameManager::instance) {
        GameManager::instance->HandleTrackList(&GetObject());
    }
    if (ballTracker) {
        ballTracker->trackZ = &GetObject();
    }
    ApplyTier();

    Vector root = GetTransform().Position();
    if (leftPoint && rightPoint) {
        Vector left = leftPoint->GetTransform().Position();
        Vector right = rightPoint->GetTransform().Position();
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
        particleSpeed->UpdateSpeed(speed * 1.5f);
    }
    Vector scale = tubeObj->GetTransform().LocalScale();
    Trace(engine, "segmentEnabled", [&] {
        return nlohmann::json(
            {{"tag", GetObject().Tag()},
             {"name", GetObject().Name()},
             {"score", ScoreManager::instance ? ScoreManager::instance->score : 0},
             {"speed", speed},
             {"offset", offset},
             {"tubeScale", {scale.x, scale.y, scale.z}},
             {"pitchTarget", MusicManager::instance ? MusicManager::instance->setPitch : 1.0f},
             {"setTimescale", GameManager::instance ? GameManager::instance->setTimescale : 1.0f}});
    });
}

void PathMovement::ApplyTier() {
    int score = ScoreManager::instance ? ScoreManager::instance->score : 0;
    Tier tier = TierFor(score);
    speed = tier.speed;
    offset = tier.offset;
    if (GameManager::instance && GameManager::instance->setTimescale == 1.0f && MusicManager::instance) {
        MusicManager::instance->setPitch = tier.pitch;
    }
    if (tier.tubeScale > 0) {
        Vector scale = tubeObj->GetTransform().LocalScale();
        const std::string& name = GetObject().Name();
        bool narrowsAlongZ =
            name.find("P_Tube_02") != std::string::npos || name.find("P_Tube_03") != std::string::npos;
        tubeObj->GetTransform().SetLocalScale(
            {tier.tubeScale, scale.y, narrowsAlongZ ? tier.tubeScale : scale.z});
    }
}

void PathMovement::OnFrame() {
    HandleTap();
    Slide();
}

void PathMovement::HandleTap() {
    Input* input = GetEngine().GetSystem<Input>();
    if (!input || input->TouchCount() == 0) {
        return;
    }
    const Touch& touch = input->GetTouch(0);
    if (!touch.BeganThisFrame() || input->IsOverInterface(touch.position) || !canPlace) {
        return;
    }
    canMove = false;
    canPlace = false;
    StartSequence(EndUse());
    GameManager* run = GameManager::instance.Get();
    if (ballTracker && ballTracker->rb && ballTracker->rb->IsKinematic() && run && run->setTimescale > 0) {
        ballTracker->Invoke(&BallTracker::DropBall, "DropBall", 3.0f);
    }
    if (anim) {
        anim->SetTrigger("PlacePath");
    }
}

void PathMovement::Slide() {
    if (!canMove || !tubeObj || !leftPoint || !rightPoint) {
        return;
    }
    Transform& tube = tubeObj->GetTransform();
    tube.SetPosition(MoveTowards(tube.Position(), nextPos, speed * GetTime().FrameTime()));
    float x = tube.Position().x;
    if (x <= leftPoint->GetTransform().Position().x) {
        nextPos = rightPoint->GetTransform().Position();
    } else if (x >= rightPoint->GetTransform().Position().x) {
        nextPos = leftPoint->GetTransform().Position();
    }
}

void PathMovement::OnDisable() {
    if (tubeRender) {
        tubeRender->GetMaterial()->SetColour(kBaseColour,
                                             {originalColour.r, originalColour.g, originalColour.b, 1});
    }
}

Sequence PathMovement::FadeIn() {
    float alpha = tubeRender->GetMaterial()->GetColour().a;
    while (alpha < 1) {
        alpha += GetTime().FrameTime();
        Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
        tubeRender->GetMaterial()->SetColour(kBaseColour, {base.r, base.g, base.b, Clamp01(alpha)});
        co_await WaitFrame();
    }
    Colour base = sharedMat ? sharedMat->GetColour() : Colour::White();
    tubeRender->GetMaterial()->SetColour(kBaseColour, {base.r, base.g, base.b, 1});
    tubeRender->SetMaterial(sharedMat);
}

void PathMovement::ShowBurst() {
    if (!ObjectPooler::instance || !removePickupObj) {
        return;
    }
    if (SceneObject* burst = ObjectPooler::instance->GetPooledObject("P_TrackRemovalParticle_01")) {
        burst->GetTransform().SetPosition(removePickupObj->GetTransform().Position());
        burst->SetActive(true);
    }
}

void PathMovement::TintMissed() {
    tubeRender->GetMaterial()->SetColour(kBaseColour, kMissTint);
}

Sequence PathMovement::EndUse() {
    if (!prevTrack || !prevTrack->spawnPoint || !tubeObj) {
        co_return; // nothing to judge against: the scene forgot this segment's predecessor
    }
    float x = tubeObj->GetTransform().Position().x;
    float h = prevTrack->spawnPoint->GetTransform().Position().x;
    enum class Result { Perfect, Good, Miss };
    Result result = Result::Miss;
    if (x <= h + 0.025f && x >= h - 0.025f) {
        result = Result::Perfect;
    } else if (x <= h + 0.15f && x >= h - 0.15f) {
        result = Result::Good;
    }
    bool judgedWell = result != Result::Miss;
    bool perfect = result == Result::Perfect;
    GameManager* run = GameManager::instance.Get();
    if (judgedWell) {
        if (pathText) {
            pathText->SetText(perfect ? "PERFECT" : "GOOD");
            pathText->colour = perfect ? Colour{1, 1, 0, 1} : Colour{0, 1, 0, 1};
        }
        if (anim) {
            anim->SetTrigger("ShowText");
        }
        if (ScoreManager::instance) {
            perfect ? ScoreManager::instance->UpdateScore(2, 0, 1)
                    : ScoreManager::instance->UpdateScore(1, 1, 0);
        }
        if (GetObject().CompareTag("P_Tube_04")) {
            if (run) {
                run->StartSlowdown(perfect ? 10.0f : 5.0f);
            }
        } else if (GetObject().CompareTag("P_Tube_05")) {
            if (SFXManager::instance) {
                SFXManager::instance->PlaySound(0);
            }
            if (run) {
                run->HandleTrackRemoval(true);
            }
            TakeRemovalPickup();
        }
    } else if (GetObject().CompareTag("P_Tube_04")) {
        TintMissed();
    } else if (GetObject().CompareTag("P_Tube_05")) {
        TakeRemovalPickup();
        TintMissed();
    }
    if (ScoreManager* keeper = ScoreManager::instance.Get()) {
        Trace(GetEngine(), "placed", [&] {
            return nlohmann::json({{"tag", GetObject().Tag()},
                                   {"dx", x - h},
                                   {"result", perfect      ? "PERFECT"
                                              : judgedWell ? "GOOD"
                                                           : "miss"},
                                   {"score", keeper->score},
                                   {"good", keeper->goodPlacement},
                                   {"perfect", keeper->perfectPlacement}});
        });
    }
    RollNextKind();

    co_await WaitUntil([this] {
        return camFollow && tubeObj &&
               camFollow->GetTransform().Position().z - tubeObj->GetTransform().Position().z <= 4;
    });

    PlaceNext(ChosenKind());

    co_await WaitUntil([this] { return destroyThis; });
    GetObject().SetActive(false);
}

void PathMovement::SpawnTrack() {
    RollNextKind();
    PlaceNext(ChosenKind());
}

void PathMovement::RollNextKind() {
    Random& random = GetEngine().GetRandom();
    tubeSelection = random.RangeInt(0, 2);
    chancePercentage = random.Range(0.0f, 100.0f);
}

std::string PathMovement::ChosenKind() const {
    // The rolls were made earlier; the run's state is read now.
    const GameManager* run = GameManager::instance.Get();
    int score = ScoreManager::instance ? ScoreManager::instance->score : 0;
    return NextKind(tubeSelection, chancePercentage, run && run->pickupSpawned, score, GetTime().Scale());
}

void PathMovement::TakeRemovalPickup() {
    ShowBurst();
    if (removePickupObj) {
        removePickupObj->SetActive(false);
    }
}

void PathMovement::PlaceNext(const std::string& tag) {
    if (!ObjectPooler::instance || !spawnPoint) {
        return;
    }
    SceneObject* next = ObjectPooler::instance->GetPooledObject(tag);
    if (!next) {
        return;
    }
    next->GetTransform().SetPosition(spawnPoint->GetTransform().Position());
    next->GetTransform().SetRotation(spawnPoint->GetTransform().Rotation());
    if (auto* segment = next->GetComponent<PathMovement>()) {
        segment->prevTrack = this;
    }
    next->SetActive(true);
}

} // namespace zintor
