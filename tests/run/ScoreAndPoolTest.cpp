/*
 * Checks score keeping, the object pool and the small components that retire, hide or animate
 * pieces, with each test working in a GameWorld of its own. Components are added and their public
 * fields set first, then a step lets them run, and only then are the results read. That order
 * matters, because the pool fills and leaving the view is noticed during a step. PoolTest and
 * UpkeepTest wrap it in helpers that end with a step, so a test receives objects that have already
 * started.
 */
#include "harness/GameWorld.h"
#include "platform/core/AllocationCounter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "run/BallTracker.h"
#include "run/ObjectPooler.h"
#include "run/ParticleSpeed.h"
#include "run/PickupRotation.h"
#include "run/RemoveTube.h"
#include "run/ReturnToPool.h"
#include "run/ScoreTrigger.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

TEST(ScoreKeeping, ShowsTheStoredBestAtOnceAndTheScoreOnlyOnceItGrows) {
    GameWorld w;
    // The best is stored before MakeRun so that it is there when the keeper starts, and one step
    // is enough to show 41. The dash in the score text is a marker: it proves that the keeper
    // leaves that text alone until a score is added.
    w.services->WriteCloudHighScore(41);
    Text* scoreText = w.Object("ScoreText")->AddComponent<Text>();
    scoreText->SetText("-");
    Text* bestText = w.Object("HighScoreText")->AddComponent<Text>();
    w.MakeRun();
    w.Step();
    EXPECT_EQ(w.scoreKeeper->highScore, 41);
    EXPECT_EQ(bestText->GetText(), "41");
    EXPECT_EQ(scoreText->GetText(), "-");

    // The calls add up to 2 + 1 - 5 = -2, so a negative total is kept and shown, not held at zero.
    // The second and third arguments feed two separate placement counters, which both end at 1,
    // and -2 does not beat the stored 41.
    w.scoreKeeper->UpdateScore(2, 0, 1);
    w.scoreKeeper->UpdateScore(1, 1, 0);
    w.scoreKeeper->UpdateScore(-5, 0, 0);
    EXPECT_EQ(scoreText->GetText(), "-2");
    EXPECT_EQ(w.scoreKeeper->goodPlacement, 1);
    EXPECT_EQ(w.scoreKeeper->perfectPlacement, 1);
    EXPECT_EQ(w.scoreKeeper->highScore, 41);
}

TEST(ScoreKeeping, ASecondKeeperRemovesItself) {
    GameWorld w;
    w.MakeRun();
    SceneObject* second = w.Object("Second");
    second->AddComponent<ScoreManager>();
    // The duplicate goes during this step and takes its whole object with it, so the name lookup
    // finds nothing, while the static instance still points at the keeper of the run.
    w.Step();
    EXPECT_EQ(ScoreManager::instance.Get(), w.scoreKeeper);
    EXPECT_EQ(w.engine.FindObject("Second"), nullptr);
}

TEST(ScoreKeeping, AVolumeWithBothTheTagAndTheComponentPaysBoth) {
    GameWorld w(PhysicsWorldSettings{Vector::Zero()});
    w.MakeRun();
    SceneObject* volume = w.Object("Volume", nullptr, {0, 0, 0});
    // This volume can pay in two ways: 5 through its component, and through its tag the amount the
    // ball's own BallTracker carries, which is 1. The plain one has no tag and can pay only its 3.
    volume->SetTag("ScoreTrigger");
    volume->AddComponent<BoxCollider>(Vector{2, 2, 2})->SetTrigger(true);
    volume->AddComponent<ScoreTrigger>()->scoreIncrease = 5;
    SceneObject* plain = w.Object("Plain", nullptr, {10, 0, 0});
    plain->AddComponent<BoxCollider>(Vector{2, 2, 2})->SetTrigger(true);
    plain->AddComponent<ScoreTrigger>()->scoreIncrease = 3;

    // A held ball is teleported in and out: kinematic bodies report volumes too.
    SceneObject* ball = w.Object("SM_Ball_01", nullptr, {0, 0, 0});
    ball->AddComponent<SphereCollider>(0.25f);
    ball->AddComponent<RigidBody>();
    ball->AddComponent<BallTracker>()->scoreIncrease = 1;
    // Any body scores with a ScoreTrigger; only the ball scores with the tag.
    SceneObject* crate = w.Object("Crate", nullptr, {10, 0, 0});
    crate->AddComponent<BoxCollider>(Vector{0.5f, 0.5f, 0.5f});
    crate->AddComponent<RigidBody>(RigidBodySettings{.kinematic = true});
    w.Step(3, 0.02f);
    // Three steps inside the volumes pay nothing, so the points can only come from leaving them.
    ASSERT_EQ(w.scoreKeeper->score, 0);

    // Both bodies jump 20 up, well clear of the boxes. The ball brings 5 + 1 = 6 and the crate 3,
    // which makes 9. Two volumes are left but ScoreVolumeLeft is counted once, so leaving a volume
    // does not by itself raise that event.
    ball->GetTransform().SetPosition({0, 20, 0});
    crate->GetTransform().SetPosition({10, 20, 0});
    w.Step(2, 0.02f);
    EXPECT_EQ(w.scoreKeeper->score, 6 + 3);
    EXPECT_EQ(w.Count<GameEvents::ScoreVolumeLeft>(), 1);
}

/// A pool of plain pieces tagged "A" and "B"; the piece template has no behaviour of its own.
class PoolTest : public ::testing::Test {
protected:
    const Template* Piece(const std::string& tag) {
        // The fields are the template's name, its tag, whether a copy is made active, and the
        // builder. The builder holds the tag by value because it runs later, when the reference
        // passed in may be gone.
        return w.engine.RegisterTemplate({tag, tag, true, [tag](Engine& e) { return e.CreateObject(tag); }});
    }
    ObjectPooler* MakePool(std::vector<ObjectPoolItem> rows) {
        ObjectPooler* pool = w.Object("Pool")->AddComponent<ObjectPooler>();
        // The rows must be in place before the step, since the pool makes its copies from them
        // during it. The caller gets a pool that is already filled.
        pool->itemsToPool = std::move(rows);
        w.Step();
        return pool;
    }
    GameWorld w;
};

TEST_F(PoolTest, HandsOutTheEarliestFreeCopyAndGrowsOnlyWhenAllAreInUse) {
    // A row gives the template, the number of copies made up front and whether more may be made
    // later. The fill therefore makes 2 + 1 + 0 = 3 copies in row order: A at indexes 0 and 1,
    // then B.
    ObjectPooler* pool = MakePool({{Piece("A"), 2, false}, {Piece("B"), 1, false}, {Piece("A"), 0, true}});
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    for (const auto& copy : pool->pooledObjects) {
        EXPECT_FALSE(copy->ActiveSelf());
    }
    SceneObject* firstA = pool->pooledObjects[0].Get();
    SceneObject* secondA = pool->pooledObjects[1].Get();
    // A copy counts as free while it is inactive, and handing it out does not change that. The
    // caller has to activate it before asking again, or it gets the same one twice.
    EXPECT_EQ(pool->GetPooledObject("A"), firstA);
    EXPECT_EQ(pool->GetPooledObject("A"), firstA) << "handed out still inactive";
    firstA->SetActive(true);
    EXPECT_EQ(pool->GetPooledObject("A"), secondA);
    secondA->SetActive(true);

    // Every A is in use: the first row may not grow, the third may.
    SceneObject* grown = pool->GetPooledObject("A");
    ASSERT_NE(grown, nullptr);
    EXPECT_FALSE(grown->ActiveSelf());
    ASSERT_EQ(pool->pooledObjects.size(), 4u);
    EXPECT_EQ(pool->pooledObjects.back().Get(), grown);
    // The list is now A, A, B and the grown A. With the first switched off again it is the only
    // free A, so it is reused and nothing grows.
    grown->SetActive(true);
    firstA->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject("A"), firstA) << "older copies are found first when free";

    SceneObject* b = pool->GetPooledObject("B");
    b->SetActive(true);
    EXPECT_EQ(pool->GetPooledObject("B"), nullptr) << "B's only row does not grow";
    EXPECT_EQ(pool->GetPooledObject("a"), nullptr) << "tags are case-sensitive";
    EXPECT_EQ(pool->GetPooledObject("C"), nullptr);
}

TEST_F(PoolTest, HandingOutACopyAllocatesNothingWhateverTheTagsLength) {
    constexpr const char* kLong = "P_TrackRemovalParticle_01"; // past a string's own small room
    ObjectPooler* pool = MakePool({{Piece("A"), 1, false}, {Piece(kLong), 1, false}});
    // The tag has 25 characters, more than the 15 or 22 that common std::string versions keep in
    // place, so building a string for the lookup would show up in this count. The row for A comes
    // first, which makes the search pass a copy with another tag.
    uint64_t before = AllocationsSoFar();
    SceneObject* copy = pool->GetPooledObject(kLong);
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Tag(), kLong);
}

TEST_F(PoolTest, TheFillLeavesTheTrackListEmpty) {
    // The run has to exist before the pool fills, because the copies go through their enable step
    // during the fill. Four enable events together with an empty trackList show that pooled copies
    // are not left behind as track.
    w.MakeRun();
    w.MakeCamera({0, 10, 10});
    const Template* segment = w.engine.RegisterTemplate(
        {"P_Tube_01", "P_Tube_01", true, [this](Engine&) { return w.MakeSegment("P_Tube_01").root; }});
    ObjectPooler* pool = MakePool({{segment, 4, true}});
    EXPECT_EQ(pool->pooledObjects.size(), 4u);
    EXPECT_TRUE(w.run->trackList.empty());
    EXPECT_EQ(w.Count<GameEvents::SegmentEnabled>(), 4)
        << "each copy ran its enable step before it was put away";
}

TEST_F(PoolTest, ACopyTakesItsOwnMaterialInPlayWithoutAllocating) {
    auto shared = std::make_shared<Material>("Tube", Colour{0.2f, 0.4f, 0.6f, 1});
    shared->EnableKeyword(Material::kEmissionKeyword);
    // Made inactive, as the track pieces are: nothing of theirs runs before they are handed out.
    const Template* piece =
        w.engine.RegisterTemplate({"A", "A", false, [shared](Engine& e) {
                                       SceneObject* root = e.CreateObject("A");
                                       SceneObject* tube = e.CreateObject("Tube");
                                       tube->GetTransform().SetParent(&root->GetTransform());
                                       tube->AddComponent<MeshRenderer>(nullptr, shared);
                                       return root;
                                   }});
    ObjectPooler* pool = MakePool({{piece, 1, true}});
    // The copy of the fill, then one the pool grows while that one is in use.
    for (int use = 0; use < 2; ++use) {
        SceneObject* copy = pool->GetPooledObject("A");
        ASSERT_NE(copy, nullptr);
        // The first pass leaves its copy active, so the second finds none free and the pool grows
        // from 1 to 2.
        ASSERT_EQ(pool->pooledObjects.size(), size_t(use + 1));
        copy->SetActive(true);
        auto* renderer = copy->GetComponentInChildren<MeshRenderer>();
        EXPECT_EQ(renderer->SharedMaterial(), shared) << "it draws with the shared material until asked";
        // Counting starts after activation, so whatever the material costs must have been paid by
        // then, for the filled copy and for the grown one.
        uint64_t before = AllocationsSoFar();
        Material* own = renderer->GetMaterial().get();
        EXPECT_EQ(AllocationsSoFar(), before) << "use " << use;
        // A different address means that a change to this material does not touch the shared one.
        // The name, colour and keyword show that it starts out as a copy of it.
        EXPECT_NE(own, shared.get());
        EXPECT_EQ(own->Name(), "Tube (Instance)");
        EXPECT_EQ(own->GetColour().b, 0.6f);
        EXPECT_TRUE(own->IsKeywordEnabled(Material::kEmissionKeyword));
    }
}

TEST_F(PoolTest, ARowWhoseTemplateBuildsNothingIsSkippedWithAWarning) {
    const Template* empty = w.engine.RegisterTemplate({"Broken", "A", true, [](Engine&) { return nullptr; }});
    // The first row asks for two copies but its builder returns null. No null entry is stored for
    // it, so the list holds just the B, at index 0.
    ObjectPooler* pool = MakePool({{empty, 2, true}, {Piece("B"), 1, false}});
    ASSERT_EQ(pool->pooledObjects.size(), 1u) << "the other rows fill";
    EXPECT_TRUE(pool->pooledObjects[0]->CompareTag("B"));
    const auto& warnings = w.engine.GetLog().Warnings();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
        return line.find("\"Broken\"") != std::string::npos;
    }));
    EXPECT_EQ(pool->GetPooledObject("A"), nullptr) << "its growth builds nothing either";
}

TEST_F(PoolTest, ALaterPoolIsNotRegisteredAndStays) {
    ObjectPooler* first = MakePool({});
    // Unlike a second ScoreManager, a second pool stays alive and enabled; the static instance
    // just keeps pointing at the first.
    ObjectPooler* second = MakePool({});
    EXPECT_EQ(ObjectPooler::instance.Get(), first);
    EXPECT_TRUE(second->IsActiveAndEnabled());
}

/// A camera at the origin looking down +z; pieces at z = 10 are in view at x = 0 and out of it at x = 20.
class UpkeepTest : public ::testing::Test {
protected:
    UpkeepTest() {
        w.MakeCamera({0, 0, 0});
        w.Step();
    }
    /// A segment root with an inert PathMovement and a drawn tube carrying the upkeep component T.
    template <class T> std::pair<SceneObject*, T*> Piece(PathMovement** path = nullptr) {
        SceneObject* root = w.Object("Piece", nullptr, {0, 0, 10});
        PathMovement* movement = root->AddComponent<PathMovement>();
        SceneObject* tube = w.Object("Tube", root);
        // The renderer and the upkeep component sit on the tube while the tests watch the root, so
        // retiring has to reach from the child up to the whole piece.
        tube->AddComponent<MeshRenderer>(UnitCube(), w.tubeMat);
        T* upkeep = tube->AddComponent<T>();
        if (path) {
            *path = movement;
        }
        // The piece stands at x = 0, so this step gives it a frame in view. It has to be seen
        // first for a later move to count as leaving.
        w.Step();
        return {root, upkeep};
    }
    void MoveX(SceneObject* root, float x) {
        // Move and step belong together, since the change of view is noticed only when a frame
        // runs.
        root->GetTransform().SetPosition({x, 0, 10});
        w.Step();
    }
    GameWorld w;
};

TEST_F(UpkeepTest, RemoveTubeRetiresOnlyStoppedSegmentsAndOnlyWhenTheyLeave) {
    PathMovement* path = nullptr;
    auto [root, remove] = Piece<RemoveTube>(&path);
    remove->pathMovement = path;
    path->canMove = true;

    MoveX(root, 20);
    EXPECT_TRUE(root->ActiveSelf()) << "still sliding";
    path->canMove = false;
    // Stopping the path once the piece is already out of view brings no new exit, so five more
    // steps change nothing. It must return to x = 0 and leave again to be retired.
    w.Step(5);
    EXPECT_TRUE(root->ActiveSelf()) << "leaving the view is an event, not a state";
    MoveX(root, 0);
    EXPECT_TRUE(root->ActiveSelf());
    MoveX(root, 20);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(UpkeepTest, RemoveTubeKeepsEveryPieceWhileTheRunIsOver) {
    // The end view flies the camera down to the ball: the segment a continue puts the ball back on must
    // not be retired as it leaves the view.
    w.MakeRun();
    w.Step();
    PathMovement* path = nullptr;
    auto [root, remove] = Piece<RemoveTube>(&path);
    remove->pathMovement = path;
    // A stopped piece would be retired on leaving, so here only the ended run holds it back.
    path->canMove = false;
    w.run->GameOver("fellOff");
    MoveX(root, 20);
    EXPECT_TRUE(root->ActiveSelf());
    w.run->HandlePhase2();
    // The piece is still out at x = 20, so it comes back into view first to have a new exit.
    MoveX(root, 0);
    MoveX(root, 20);
    EXPECT_FALSE(root->ActiveSelf()) << "in play again, it retires as before";
}

TEST_F(UpkeepTest, ReturnToPoolRetiresWhateverLeavesTheView) {
    auto [root, upkeep] = Piece<ReturnToPool>();
    // A step in view must not retire it. This component is given no PathMovement, so the exit
    // alone decides.
    MoveX(root, 0);
    EXPECT_TRUE(root->ActiveSelf());
    MoveX(root, 20);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST(PieceUpkeep, ClearPathHidesOnlyEnabledPiecesWhileTheFlagIsSet) {
    GameWorld w;
    w.MakeRun();
    SceneObject* ahead = w.Object("Ahead");
    ahead->AddComponent<ClearPath>();
    SceneObject* passed = w.Object("Passed");
    passed->AddComponent<ClearPath>()->SetEnabled(false);
    w.Step(3);
    EXPECT_TRUE(ahead->ActiveSelf());
    // Three steps with the flag unset hid nothing; once it is set, one step is enough. The
    // disabled component spares its object.
    w.run->clearPath = true;
    w.Step();
    EXPECT_FALSE(ahead->ActiveSelf());
    EXPECT_TRUE(passed->ActiveSelf());
}

TEST(PieceUpkeep, PickupsSpinAndStreaksTakeTheirSpeed) {
    GameWorld w;
    SceneObject* gem = w.Object("Gem");
    gem->AddComponent<PickupRotation>()->rotationSpeed = 3;
    // One step of 0.02 turns the gem by the full 3 degrees, so the speed is an amount per step.
    // Taken per second it would give only 3 x 0.02 = 0.06.
    w.Step(1, 0.02f);
    Vector euler = gem->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.y, 3, 0.01f);

    SceneObject* streaks = w.Object("Particle System");
    ParticleSystem* particles = streaks->AddComponent<ParticleSystem>();
    ParticleSpeed* speed = streaks->AddComponent<ParticleSpeed>();
    float before = particles->SimulationSpeed();
    speed->UpdateSpeed(9); // before its first frame: nothing to set
    EXPECT_EQ(particles->SimulationSpeed(), before);
    // After this first frame the component has its particle system, and UpdateSpeed passes its
    // value straight on.
    w.Step();
    speed->UpdateSpeed(4.5f);
    EXPECT_EQ(particles->SimulationSpeed(), 4.5f);

    ParticleSpeed* bare = w.Object("Bare")->AddComponent<ParticleSpeed>();
    w.Step();
    bare->UpdateSpeed(2); // no particle system: nothing happens, nothing breaks
    EXPECT_EQ(bare->particles.Get(), nullptr);
}

} // namespace
