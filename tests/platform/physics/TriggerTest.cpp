/*
 * Checks which trigger events are sent, to whom and in what order, as bodies enter and leave
 * volumes. Objects carry a TriggerLog that writes into one list of the fixture; a test moves them,
 * steps the physics and compares what Take returns with the expected lines. Take empties the list,
 * so a comparison covers only the steps since the last one. The final test instead compares
 * overlap counts between two worlds that find them in different ways.
 */
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace zintor;
using namespace zintor::test;

namespace {

using Lines = std::vector<std::string>;

// Writes "receiver:Enter:other(tag)" for each trigger event its object receives, and can run a reaction.
class TriggerLog : public Component {
public:
    explicit TriggerLog(Lines& log) : log(log) {}
    std::function<void(Collider&)> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        // Runs after the line is written, so the log shows the event before anything the reaction
        // causes.
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        EXPECT_TRUE(GetTime().InPhysicsStep()) << "trigger events belong to the physics step";
        log.push_back(GetObject().Name() + ":" + what + ":" + other.GetObject().Name() + "(" +
                      other.GetObject().Tag() + ")");
    }
    // Shared by the logs of a test, so the events of different objects form one sequence whose
    // order can be compared.
    Lines& log;
};

class Triggers : public testing::Test {
protected:
    SceneObject* Volume(const std::string& name, Vector position, const std::string& tag) {
        // A unit cube, so its faces lie 0.5 from its position; the distances used in the tests
        // depend on this.
        SceneObject* v = f.Box(name, position, {1, 1, 1}, true);
        v->SetTag(tag);
        v->AddComponent<TriggerLog>(log);
        return v;
    }
    // Kinematic by default, so the ball stays where Move puts it instead of falling.
    SceneObject* Ball(const std::string& name, Vector position, bool kinematic = true) {
        RigidBodySettings settings;
        settings.kinematic = kinematic;
        SceneObject* b = f.Ball(name, position, settings);
        b->SetTag("Player");
        b->AddComponent<TriggerLog>(log);
        return b;
    }
    static void Move(SceneObject* o, Vector p) { o->GetTransform().SetPosition(p); }
    Lines Take() { return std::exchange(log, {}); }

    // Must stay declared above f. Members are destroyed in reverse order, so the components go
    // first, while the list they refer to still exists.
    Lines log; // outlives the world
    PhysicsFixture f;
};

} // namespace

TEST_F(Triggers, EnterAndExitReachBothSidesWithTheOthersTag) {
    Volume("Score", {0, 0, 0}, "ScoreTrigger");
    SceneObject* ball = Ball("Ball", {-3, 0, 0});
    f.Step(2);
    EXPECT_TRUE(Take().empty());

    Move(ball, {0.2f, 0, 0}); // a held ball put into the volume
    f.Step();
    // Within a pair, the volume is told before the body.
    EXPECT_EQ(Take(), (Lines{"Score:Enter:Ball(Player)", "Ball:Enter:Score(ScoreTrigger)"}));
    f.Step(5);
    EXPECT_TRUE(Take().empty()) << "staying inside is not news";

    Move(ball, {3, 0, 0});
    f.Step();
    EXPECT_EQ(Take(), (Lines{"Score:Exit:Ball(Player)", "Ball:Exit:Score(ScoreTrigger)"}));
}

TEST_F(Triggers, ADynamicBodyFallsThroughAVolumeAndReportsBothWays) {
    Volume("Detect", {0, 0, 0}, "DetectionTrigger");
    SceneObject* ball = Ball("Ball", {0, 2, 0}, false);
    for (int i = 0; i < 60; ++i) {
        f.Step();
    }
    EXPECT_LT(f.At(ball).y, -2) << "a volume does not stop what falls through it";
    // After 60 steps, 1.2 s, free fall gives -11.772. Any push from the volume would show as a
    // difference.
    EXPECT_NEAR(f.Body(ball).Velocity().y, -9.81f * 60 * PhysicsFixture::kStep, 1e-3);
    EXPECT_EQ(Take(), (Lines{"Detect:Enter:Ball(Player)", "Ball:Enter:Detect(DetectionTrigger)",
                             "Detect:Exit:Ball(Player)", "Ball:Exit:Detect(DetectionTrigger)"}));
}

TEST_F(Triggers, EventsComeExitsFirstThenInTheOrderVolumesAndBodiesJoined) {
    // B joins before A, and the two overlap.
    Volume("B", {0.3f, 0, 0}, "EndTrigger");
    Volume("A", {0, 0, 0}, "ScoreTrigger");
    SceneObject* first = Ball("Ball1", {-5, 0, 0});
    SceneObject* second = Ball("Ball2", {-5, 0, 3});
    Move(first, {0.15f, 0, 0});
    // B spans x from -0.2 to 0.8 and A from -0.5 to 0.5, so both balls are now inside both
    // volumes.
    Move(second, {0.15f, 0, 0.2f});
    f.Step();
    // Sorted by volume first and by body within a volume: B with both balls, then A with both.
    EXPECT_EQ(Take(),
              (Lines{"B:Enter:Ball1(Player)", "Ball1:Enter:B(EndTrigger)", "B:Enter:Ball2(Player)",
                     "Ball2:Enter:B(EndTrigger)", "A:Enter:Ball1(Player)", "Ball1:Enter:A(ScoreTrigger)",
                     "A:Enter:Ball2(Player)", "Ball2:Enter:A(ScoreTrigger)"}));
    // The ball's right side is at -0.6 + 0.25 = -0.35, short of B's face at -0.2 but past A's at
    // -0.5. The second ball's left side will be at 0.65, beyond A's 0.5 and within B's 0.8.
    Move(first, {-0.6f, 0, 0}); // leaves B, stays in A
    Move(second, {0.9f, 0, 0}); // leaves A, stays in B
    f.Step();
    EXPECT_EQ(Take(), (Lines{"B:Exit:Ball1(Player)", "Ball1:Exit:B(EndTrigger)", "A:Exit:Ball2(Player)",
                             "Ball2:Exit:A(ScoreTrigger)"}));
}

TEST_F(Triggers, LeavingTheWorldWhileInsideReportsNoExitAndComingBackReportsEnter) {
    SceneObject* volume = Volume("Score", {0, 0, 0}, "ScoreTrigger");
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    f.Step();
    // Discards the enter lines of the starting overlap.
    Take();
    int inWorld = f.physics->SimulatedObjectCount();

    volume->SetActive(false);
    EXPECT_EQ(f.physics->SimulatedObjectCount(), inWorld - 1);
    f.Step(3);
    // Moving away from where the inactive volume stands must not bring out a late exit either.
    Move(ball, {5, 0, 0});
    f.Step(3);
    EXPECT_TRUE(Take().empty()) << "a deactivated volume reports no exit";

    // The ball is back in place before the volume returns, so both are there for the same step.
    Move(ball, {0, 0, 0});
    volume->SetActive(true);
    f.Step();
    EXPECT_EQ(Take(), (Lines{"Score:Enter:Ball(Player)", "Ball:Enter:Score(ScoreTrigger)"}));

    // The same with the sides swapped: the body leaves the world and the volume stays.
    ball->SetActive(false);
    f.Step(2);
    ball->SetActive(true);
    f.Step();
    EXPECT_EQ(Take(), (Lines{"Score:Enter:Ball(Player)", "Ball:Enter:Score(ScoreTrigger)"}))
        << "the body left and came back: no exit, a new enter";
}

TEST_F(Triggers, ABodyOnTheBoundaryIsNeverReportedTwice) {
    Volume("Score", {0, 0, 0}, "ScoreTrigger");
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    f.Step();
    Take();
    // The ball's surface touches the face x = 0.5 when its centre is at 0.75; wobble around it.
    int enters = 0, exits = 0;
    // The enter was taken above, so the first event in the loop has to be an exit.
    std::string last = "Enter";
    for (int i = 0; i < 200; ++i) {
        // The remainder runs from 0 to 20, so the offset stays within -0.001 to 0.001 and repeats
        // exactly on each run. Steps 0, 1 and 2 give -10, -8 and -6 times 1e-4.
        float wobble = 1e-4f * float((i * 7919) % 21 - 10);
        Move(ball, {0.75f + wobble, 0, 0});
        f.Step();
        for (const std::string& line : Take()) {
            // The ball logs each event as well; counting both sides would show every event twice.
            if (line.rfind("Score:", 0) != 0) {
                continue;
            }
            // Cuts out the word between the first two colons. In "Score:Exit:Ball(Player)" the
            // second colon is at 10, and 10 - 6 = 4 characters give "Exit".
            std::string kind = line.substr(6, line.find(':', 6) - 6);
            ASSERT_NE(kind, last) << "two " << kind << " events in a row at step " << i;
            last = kind;
            (kind == "Enter" ? enters : exits) += 1;
        }
    }
    EXPECT_GT(exits, 10) << "the wobble should cross the boundary";
    // The ball starts inside and the kinds alternate from an exit on, so exits equal enters or are
    // one ahead.
    EXPECT_LE(enters, exits);
    EXPECT_GE(enters + 1, exits);

    // Changing the body's kind while it is inside is not an event either.
    Move(ball, {0, 0, 0});
    // Absorbs the enter that comes if the wobble ended with the ball outside.
    f.Step();
    Take();
    // Switched there and back between two steps, so the ball is kinematic again, and still at the
    // centre, when the next step runs.
    f.Body(ball).SetKinematic(false);
    f.Body(ball).SetKinematic(true);
    f.Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Triggers, AVolumeDeactivatedByAnEarlierEventOfTheSameStepIsSilent) {
    SceneObject* first = Volume("First", {0, 0, 0}, "ScoreTrigger");
    SceneObject* second = Volume("Second", {0, 0, 0}, "RemovePickup");
    // Runs while the events of the step are being sent. First joined earlier, so its event comes
    // first, and Second is already inactive when its turn would come. The ball's own line for
    // First still follows.
    first->GetComponent<TriggerLog>()->onEnter = [&](Collider&) { second->SetActive(false); };
    SceneObject* ball = Ball("Ball", {5, 0, 0});
    Move(ball, {0, 0, 0});
    f.Step();
    EXPECT_EQ(Take(), (Lines{"First:Enter:Ball(Player)", "Ball:Enter:First(ScoreTrigger)"}));
}

TEST_F(Triggers, StaticCollidersAndOtherVolumesDoNotTrigger) {
    Volume("Score", {0, 0, 0}, "ScoreTrigger");
    Volume("Overlapping", {0.2f, 0, 0}, "EndTrigger");
    SceneObject* wall = f.Box("Wall", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    wall->AddComponent<TriggerLog>(log);
    f.Step();
    // The wall has a collider but no RigidBody. It now sits inside both volumes, which overlap
    // each other too, and still nothing may be logged.
    Move(wall, {0, 0, 0});
    f.Step(2);
    EXPECT_TRUE(Take().empty());
}

namespace {

// A sphere body among box and sphere volumes is tested against them directly, not by a contact query. Both
// must agree everywhere, the rounded edges and corners of a box's collision margin included: a world
// that also holds a mesh volume (far away) falls back to the contact query for comparison.
TEST(TriggerShapes, DirectTestsAgreeWithTheContactQuery) {
    // One function builds both worlds, so the mesh volume is the only difference between them.
    auto build = [](PhysicsFixture& f, bool withMeshVolume) {
        SceneObject* box = f.Box("Box", {0, 0, 0}, {1, 0.6f, 2}, true);
        box->GetTransform().SetEulerAngles({0, 30, 10});
        box->GetTransform().SetLocalScale({2, 1, 0.5f});
        SceneObject* round = f.world.engine.CreateObject("Round");
        round->GetTransform().SetPosition({2.5f, 0, 0});
        round->AddComponent<SphereCollider>(0.4f)->SetTrigger(true);
        if (withMeshVolume) {
            MeshData square;
            square.positions = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
            square.indices = {0, 2, 1, 0, 3, 2};
            SceneObject* far = f.world.engine.CreateObject("Far");
            // Far out of the ball's reach, so it adds no overlap of its own and the counts stay
            // comparable.
            far->GetTransform().SetPosition({0, 100, 0});
            far->AddComponent<MeshCollider>(CollisionMesh::Create(square))->SetTrigger(true);
        }
        RigidBodySettings held;
        held.kinematic = true;
        return f.Ball("Ball", {-5, 0, 0}, held);
    };
    PhysicsFixture direct, queried;
    SceneObject* ball = build(direct, false);
    SceneObject* probe = build(queried, true);
    int touching = 0;
    for (float x = -1.6f; x <= 3.2f; x += 0.037f) {
        // Before its tilt the box has a half height of 0.3, and with the ball's radius that makes
        // 0.55. The heights around it put many positions near the edge of contact, where two
        // methods would differ first.
        for (float y : {0.0f, 0.52f, 0.55f, 0.58f}) {
            for (float z : {0.0f, 0.35f, 0.41f, 0.6f}) {
                for (SceneObject* b : {ball, probe}) {
                    b->GetTransform().SetPosition({x, y, z});
                }
                direct.Step();
                queried.Step();
                ASSERT_EQ(direct.physics->Overlaps().size(), queried.physics->Overlaps().size())
                    << "ball at " << x << ", " << y << ", " << z;
                // Counted so that two worlds that agree on finding nothing cannot pass.
                touching += int(direct.physics->Overlaps().size());
            }
        }
    }
    EXPECT_GT(touching, 100) << "the probe passes through both volumes";
}

} // namespace
