#include "content/TrackPieces.h"

#include "content/GameContent.h"
#include "content/TrackGeometry.h"
#include "content/TubeMeshBuilder.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/AnimationController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "presentation/PlacementFeedback.h"
#include "presentation/WorldSpaceLabel.h"
#include "rules/GameNames.h"
#include "run/ClearPath.h"
#include "run/ObjectPooler.h"
#include "run/PathMovement.h"
#include "run/PathSpawnpoint.h"
#include "run/PickupRotation.h"
#include "run/RemoveTube.h"
#include "run/ReturnToPool.h"
#include "screens/InterfaceBuilder.h"

namespace zintor {

namespace {

constexpr float kUnits = TrackGeometry::kMeshUnitsPerWorldUnit;

/// A trigger volume under the tube, in the tube's own units.
SceneObject* Volume(Engine& engine, SceneObject* parent, const char* tag, Vector centre, Vector size) {
    SceneObject* volume = engine.CreateObject(tag, parent);
    volume->SetTag(tag);
    volume->GetTransform().SetLocalPosition(centre);
    volume->AddComponent<BoxCollider>(size)->SetTrigger(true);
    return volume;
}

/// A spinning gem floating over the middle of the tube.
SceneObject* PickupGem(Engine& engine, SceneObject* tube, const char* name, TubeShape shape,
                       const std::shared_ptr<const Mesh>& mesh, const std::shared_ptr<Material>& material) {
    SceneObject* pickup = engine.CreateObject(name, tube);
    Vector middle = TubeMeshBuilder::Centreline(shape, 0.5f);
    pickup->GetTransform().SetLocalPosition({middle.x, middle.y - 5, middle.z});
    pickup->GetTransform().SetLocalScale(Vector::One() * kUnits); // undo the tube's native scale
    pickup->AddComponent<MeshRenderer>(mesh, material);
    pickup->AddComponent<PickupRotation>()->rotationSpeed = 3;
    return pickup;
}

// Room kept in each judged label's texts: a streak count to "x999", on at most two lines.
constexpr size_t kStreakCharacters = 4;
constexpr size_t kJudgedLines = 2;

/// The judged text over the tube, on its own small canvas, faded in and out by the segment's controller.
SceneObject* JudgedLabel(Engine& engine, SceneObject* root, SceneObject* tube, PathMovement& path) {
    InterfaceBuilder ui(engine);
    SceneObject* holder = engine.CreateObject("Judged Text", root);
    holder->AddComponent<RectTransform>();
    Canvas* canvas = holder->AddComponent<Canvas>();
    canvas->sortOrder = 1;
    canvas->matchWidthOrHeight = 0.5f;
    RectTransform* rect = ui.Place("PathText", holder, {0, 0}, {0, 0}, {600, 140});
    rect->GetObject().AddComponent<CanvasGroup>()->alpha = 0;
    path.pathText = ui.MakeText(rect, "", 96, Colour::White(), Text::Align::Centre, true);
    // The count of a PERFECT streak, a second line under the judged text that fades and pops with it.
    path.streakText = ui.MakeText(ui.Place("StreakText", &rect->GetObject(), {0.5f, 0}, {0, -40}, {600, 90}),
                                  "", 64, Colour{1, 0.85f, 0.2f, 1}, Text::Align::Centre, true);
    // Room for the longest judged text and a streak count up to "x999" now, while the pool fills.
    path.pathText->Reserve(std::max(std::string_view(GameNames::kPerfectText).size(),
                                    std::string_view(GameNames::kGoodText).size()),
                           kJudgedLines);
    path.streakText->Reserve(kStreakCharacters, kJudgedLines);
    path.pathText->ExpectCharacters(std::string(GameNames::kPerfectText) + GameNames::kGoodText);
    path.streakText->ExpectCharacters("x0123456789");
    auto* label = rect->GetObject().AddComponent<WorldSpaceLabel>();
    label->target = tube;
    label->worldOffset = {0, 1.2f, -1.5f};
    label->canvas = canvas;
    return &rect->GetObject();
}

void Animate(PathMovement& path, SceneObject* root, SceneObject* label) {
    auto* anim = root->AddComponent<AnimationController>();
    Ref<SceneObject> text(label);
    anim->AddState({GameNames::kSlidingState,
                    0,
                    false,
                    {{text, AnimatedProperty::GroupAlpha, {{0, {0, 0}, Ease::Step}}}},
                    {}});
    anim->AddState({GameNames::kPlacedState, 0, false, {}, {}});
    anim->AddState({GameNames::kShowTextState,
                    1.1f,
                    false,
                    {{text,
                      AnimatedProperty::GroupAlpha,
                      {{0, {0, 0}, Ease::Out}, {0.12f, {1, 0}}, {0.7f, {1, 0}, Ease::In}, {1.1f, {0, 0}}}},
                     {text,
                      AnimatedProperty::Scale,
                      {{0, {0.5f, 0.5f}, Ease::Out}, {0.18f, {1.15f, 1.15f}}, {0.35f, {1, 1}}}}},
                    {}});
    // The judge sends "ShowText" before the tap sends "PlacePath"; the text must not be cut short.
    anim->AddTransition(GameNames::kPlacePath, GameNames::kPlacedState, GameNames::kSlidingState);
    anim->AddTransition(GameNames::kShowText, GameNames::kShowTextState);
    anim->AddTransition(GameNames::kResetSegment, GameNames::kSlidingState);
    path.anim = anim;
}

} // namespace

SceneObject* TrackPieces::BuildSegment(Engine& engine, const GameContent& content, SegmentKindTable kinds,
                                       size_t kind) {
    return BuildSegment(engine, content, kinds, kind, kinds[kind].shape);
}

SceneObject* TrackPieces::BuildSegment(Engine& engine, const GameContent& content, SegmentKindTable kinds,
                                       size_t kind, TubeShape shape) {
    const SegmentKindRow& row = kinds[kind];
    SceneObject* root = engine.CreateObject(row.tag);
    root->SetTag(row.tag);
    auto* path = root->AddComponent<PathMovement>();
    path->kinds = kinds;
    path->clearPath = root->AddComponent<ClearPath>();
    const std::shared_ptr<Material>& material =
        row.material == SegmentMaterial::Plain ? content.tubeMat : content.tubeMat2;
    path->originalColour = material->GetColour();

    SceneObject* tube = engine.CreateObject("Tube", root);
    tube->GetTransform().SetLocalScale(Vector::One() * TrackGeometry::kNativeTubeScale);
    path->tubeObj = tube;
    path->tubeRender = tube->AddComponent<MeshRenderer>(content.tubeMeshes[int(shape)], material);
    path->tubeCollider = tube->AddComponent<MeshCollider>(content.tubeCollision[int(shape)]);
    tube->AddComponent<RemoveTube>()->pathMovement = path;
    path->feedback = root->AddComponent<PlacementFeedback>();
    path->feedback->tubeRender = path->tubeRender;
    path->feedback->takeSparks = [] {
        return ObjectPooler::instance ? ObjectPooler::instance->GetPooledObject(GameNames::kPlacementSparks)
                                      : nullptr;
    };

    SceneObject* spawn = engine.CreateObject("SpawnPoint", tube);
    spawn->GetTransform().SetLocalPosition(TrackGeometry::kSpawnPointLocal);
    path->spawnPoint = spawn;
    SceneObject* ballSpawn = engine.CreateObject("BallSpawn", tube);
    Vector nearExit = TubeMeshBuilder::Centreline(shape, 0.8f);
    ballSpawn->GetTransform().SetLocalPosition(
        {nearExit.x, nearExit.y + TrackGeometry::kBallRestHeight * kUnits + 5, nearExit.z});
    root->AddComponent<PathSpawnpoint>()->spawnPoint = ballSpawn;

    // Volumes in the tube's units: the whole tube, and its last sixth where the ball scores on leaving.
    float length = TrackGeometry::kSegmentLength * kUnits;
    float drop = TrackGeometry::kSegmentDrop * kUnits;
    // Narrow, and starting half a unit into the tube: a ball that only brushes a misplaced segment at the
    // joint must not count as having passed through it (a continue would put it back on that segment).
    float swing = shape == TubeShape::Bend ? TrackGeometry::kBendAmplitude * kUnits : 0;
    float width = 50 + swing;
    float entry = 50;
    float rise = shape == TubeShape::Chute ? TrackGeometry::kChuteRise * kUnits : 0;
    Volume(engine, tube, GameNames::kDetectionTrigger,
           {swing / 2, (rise - drop) / 2 - 30, -(length + entry) / 2},
           {width, drop + rise + 160, length - entry});
    Volume(engine, tube, GameNames::kScoreTrigger, {swing / 2, -drop - 10, -length * 11 / 12},
           {width, 160, length / 6});

    path->leftPoint = engine.CreateObject("LeftPoint", root);
    path->rightPoint = engine.CreateObject("RightPoint", root);
    SceneObject* end = engine.CreateObject("EndVolume", root);
    end->SetTag(GameNames::kEndTrigger);
    // Under the whole tube and reaching on past its exit, where a ball that missed the next one falls.
    constexpr float kEndVolumeOverhang = 4;
    end->GetTransform().SetLocalPosition({0, -5, -(TrackGeometry::kSegmentLength / 2 + kEndVolumeOverhang)});
    end->AddComponent<BoxCollider>(Vector{18, 2, TrackGeometry::kSegmentLength + 2 * kEndVolumeOverhang})
        ->SetTrigger(true);

    switch (row.pickup) {
    case Pickup::None:
        break;
    case Pickup::Slowdown:
        PickupGem(engine, tube, "SlowdownPickup", shape, content.slowdownPickupMesh,
                  content.slowdownPickupMat);
        break;
    case Pickup::Removal: {
        SceneObject* pickup = PickupGem(engine, tube, GameNames::kRemovePickup, shape,
                                        content.removalPickupMesh, content.removalPickupMat);
        pickup->SetTag(GameNames::kRemovePickup);
        pickup->AddComponent<BoxCollider>(Vector{0.5f, 0.5f, 0.5f})->SetTrigger(true);
        pickup->SetActive(false);
        path->removePickupObj = pickup;
        break;
    }
    }
    Animate(*path, root, JudgedLabel(engine, root, tube, *path));
    return root;
}

TrackPieces TrackPieces::Register(Engine& engine, const GameContent& content, SegmentKindTable kinds) {
    TrackPieces pieces;
    pieces.kinds = kinds;
    // Inactive templates: a pooled copy runs its enable step only when it is handed out and placed, never
    // at the pool's fill (where it would register in the track list and draw the camera and the ball).
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        const char* tag = kinds[kind].tag;
        pieces.segments.push_back(
            engine.RegisterTemplate({tag, tag, false, [&content, kinds, kind](Engine& e) {
                                         return BuildSegment(e, content, kinds, kind);
                                     }}));
    }
    pieces.removalBurst =
        engine.RegisterTemplate({GameNames::kRemovalBurst, GameNames::kRemovalBurst, false, [](Engine& e) {
                                     SceneObject* burst = e.CreateObject(GameNames::kRemovalBurst);
                                     ParticleSettings settings;
                                     settings.burstCount = 60;
                                     settings.lifetime = 0.7f;
                                     settings.speed = 3;
                                     settings.speedSpread = 3;
                                     settings.direction = Vector::Zero();
                                     settings.boxSize = {0.6f, 0.6f, 0.6f};
                                     settings.size = 0.08f;
                                     settings.stretch = 0.04f;
                                     settings.colour = Colour::FromBytes(255, 120, 200);
                                     burst->AddComponent<ParticleSystem>(settings);
                                     burst->AddComponent<ReturnToPool>();
                                     return burst;
                                 }});
    pieces.placementSparks = engine.RegisterTemplate(
        {GameNames::kPlacementSparks, GameNames::kPlacementSparks, false, [](Engine& e) {
             SceneObject* sparks = e.CreateObject(GameNames::kPlacementSparks);
             ParticleSettings settings;
             settings.burstCount = PlacementFeedback::kPerfectSparks; // the most a burst throws
             settings.lifetime = 0.5f;
             settings.speed = 3.5f;
             settings.speedSpread = 3.5f;
             settings.direction = Vector::Zero();
             settings.acceleration = {0, -9.81f, 0};
             settings.boxSize = {0.35f, 0.1f, 0.1f};
             settings.size = 0.1f;
             settings.stretch = 0.045f;
             settings.maxParticles = settings.burstCount;
             settings.seed = 11;
             sparks->AddComponent<ParticleSystem>(settings);
             sparks->AddComponent<ReturnToPool>();
             return sparks;
         }});
    return pieces;
}

} // namespace zintor
