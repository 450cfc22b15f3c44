/*
 * Checks the order in which components receive their steps, from creation to destruction.
 * Components append "name:Step" to a shared log, and the tests compare it with the exact sequence,
 * clearing it between stages. Inside Build the steps are held back until the scene is wired;
 * outside it, creating or activating runs Create and Enable at once, while first-frame steps and
 * destruction wait for the next frame. Further tests cover templates, lookups, changes made from
 * inside a step, and activation without allocations.
 */
#include "harness/TestWorld.h"
#include "platform/core/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

using Log = std::vector<std::string>;

// Records only the steps that are not repeated every frame, so orders are easy to read.
class Steps : public Recorder {
public:
    using Recorder::Recorder;

protected:
    // Empty overrides keep the base class from logging these steps.
    void OnPhysicsStep() override {}
    void OnFrame() override {}
};

TEST(Lifecycle, SceneBuildRunsCreateThenEnableObjectByObjectAfterWiring) {
    Log log; // outlives the world, whose teardown still records
    TestWorld world;
    SceneObject* b = nullptr;
    world.Build([&] {
        SceneObject* a = world.engine.CreateObject("A");
        a->AddComponent<Steps>(log, "a1");
        a->AddComponent<Steps>(log, "a2");
        b = world.engine.CreateObject("B", a);
        b->AddComponent<Steps>(log, "b");
        SceneObject* hidden = world.engine.CreateObject("Hidden");
        hidden->AddComponent<Steps>(log, "h");
        // The object is inactive when the build ends, so its component gets no step at all, not
        // even Create.
        hidden->SetActive(false);
        EXPECT_TRUE(log.empty()) << "no step may run while the scene is being built";
    });
    // An object finishes Create and Enable for one component before the next begins, and a parent
    // comes before its child.
    EXPECT_EQ(log, (Log{"a1:Create", "a1:Enable", "a2:Create", "a2:Enable", "b:Create", "b:Enable"}));
    log.clear();
    world.Step();
    EXPECT_EQ(log, (Log{"a1:FirstFrame", "a2:FirstFrame", "b:FirstFrame"}));
}

TEST(Lifecycle, ActivationDeactivationAndDestruction) {
    Log log; // outlives the world, whose teardown still records
    TestWorld world;
    SceneObject* parent = nullptr;
    Steps* childSteps = nullptr;
    world.Build([&] {
        parent = world.engine.CreateObject("Parent");
        parent->AddComponent<Steps>(log, "p");
        SceneObject* child = world.engine.CreateObject("Child", parent);
        childSteps = child->AddComponent<Steps>(log, "c");
        // An inactive parent holds back its child too, although the child itself was never
        // switched off.
        parent->SetActive(false);
    });
    EXPECT_TRUE(log.empty());
    // Creation was put off until now, the first time the objects are active.
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"p:Create", "p:Enable", "c:Create", "c:Enable"}));
    log.clear();

    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(log, (Log{"p:Disable", "c:Disable", "p:Enable", "c:Enable"})) << "creation runs once";
    log.clear();

    childSteps->SetEnabled(false);
    // Disabling twice logs one Disable, because the second call changes nothing.
    childSteps->SetEnabled(false);
    EXPECT_EQ(log, (Log{"c:Disable"}));
    log.clear();

    // These handles turn false once their target is destroyed, whereas the raw pointers would
    // dangle.
    Ref<SceneObject> ref(parent);
    Ref<Component> childRef(childSteps);
    world.engine.Destroy(parent);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    world.Step();
    // The parent still gets its first frame, since it is alive until the frame ends. The child's
    // component was disabled before, so it has neither a FirstFrame nor a second Disable, but it
    // is still destroyed.
    EXPECT_EQ(log, (Log{"p:FirstFrame", "p:Disable", "p:Destroy", "c:Destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.engine.FindObject("Child"), nullptr);
}

TEST(Lifecycle, FirstFrameOnlyOnceAndBeforeFrameSteps) {
    Log log; // outlives the world, whose teardown still records
    TestWorld world;
    SceneObject* object = nullptr;
    world.Build([&] {
        object = world.engine.CreateObject("A");
        // The plain Recorder is used here because Steps would hide the physics and frame entries.
        object->AddComponent<Recorder>(log, "a");
    });
    log.clear();
    // Each frame of 0.02 s holds one physics step, which gives two equal rounds after the single
    // FirstFrame.
    world.Step(2, 0.02f);
    EXPECT_EQ(log, (Log{"a:FirstFrame", "a:Physics", "a:Frame", "a:Physics", "a:Frame"}));
}

// Components without per-frame or physics steps drop out of the frame loops; the ones with steps keep
// their creation order, a component made during a step is stepped in that same loop, and one that
// overrides only a step of its own keeps it.
TEST(Lifecycle, StepsRunInCreationOrderAmongComponentsThatHaveNone) {
    struct Quiet : Component {};
    // It overrides just the frame step, so it must appear in the frame loop and be absent from the
    // physics loop.
    struct FrameOnly : Component {
        explicit FrameOnly(Log& log) : log(log) {}
        void OnFrame() override { log.push_back("f:Frame"); }
        Log& log;
    };
    // Adds a component while the frame loop is running, so the list being walked grows under the
    // loop.
    struct Spawner : Recorder {
        using Recorder::Recorder;
        void OnFrame() override {
            Recorder::OnFrame();
            // The flag limits this to one new component; otherwise every frame would add another.
            if (!spawned) {
                spawned = true;
                GetObject().AddComponent<Recorder>(log, "new");
            }
        }
        bool spawned = false;
    };
    Log log;
    TestWorld world;
    Recorder* first = nullptr;
    world.Build([&] {
        SceneObject* object = world.engine.CreateObject("A");
        object->AddComponent<Quiet>();
        first = object->AddComponent<Recorder>(log, "a");
        object->AddComponent<Quiet>();
        object->AddComponent<FrameOnly>(log);
        object->AddComponent<Spawner>(log, "s");
        object->AddComponent<Quiet>();
    });
    // These frames get the spawning and the first-frame steps out of the way, so the next one
    // shows the steady order.
    world.Step(2, 0.02f);
    log.clear();
    world.Step(1, 0.02f);
    EXPECT_EQ(log,
              (Log{"a:Physics", "s:Physics", "new:Physics", "a:Frame", "f:Frame", "s:Frame", "new:Frame"}));
    log.clear();
    // Removing a component from the middle of the lists must leave the order of the others
    // unchanged.
    world.engine.Destroy(first);
    world.Step(2, 0.02f);
    log.clear();
    // Made outside Build, the component runs Create and Enable at once. It then joins the end of
    // both loops, behind "new".
    first = world.engine.CreateObject("B")->AddComponent<Recorder>(log, "b");
    world.Step(1, 0.02f);
    EXPECT_EQ(log, (Log{"b:Create", "b:Enable", "b:FirstFrame", "s:Physics", "new:Physics", "b:Physics",
                        "f:Frame", "s:Frame", "new:Frame", "b:Frame"}));
}

TEST(Lifecycle, CopyOfActiveTemplateHasRunItsStepsWhenInstantiateReturns) {
    Log log; // outlives the world, whose teardown still records
    TestWorld world;
    // The fields are the name, the tag, whether copies start active, and the function that builds
    // one copy and returns its root.
    const Template* piece = world.engine.RegisterTemplate({"Piece", "P_Tube_01", true, [&](Engine& e) {
                                                               SceneObject* root = e.CreateObject("Piece");
                                                               root->AddComponent<Steps>(log, "root");
                                                               SceneObject* part =
                                                                   e.CreateObject("Part", root);
                                                               part->AddComponent<Steps>(log, "part");
                                                               return root;
                                                           }});
    // No Build surrounds this call, so the steps of the whole copy have run before it returns.
    SceneObject* copy = world.engine.Instantiate(*piece);
    EXPECT_EQ(log, (Log{"root:Create", "root:Enable", "part:Create", "part:Enable"}));
    SceneObject* second = world.engine.Instantiate(*piece);
    EXPECT_NE(copy, second);
    EXPECT_NE(copy->GetComponent<Steps>(), second->GetComponent<Steps>())
        << "each copy has its own components";
    EXPECT_EQ(world.engine.FindAllWithTag("P_Tube_01").size(), 2u);
    // The search begins at the object itself, so the part finds its own component and not the
    // root's.
    EXPECT_EQ(copy->GetTransform().Child(0)->GetObject().GetComponentInParent<Steps>()->name, "part");

    log.clear();
    const Template* hidden = world.engine.RegisterTemplate({"Hidden", "Burst", false, [&](Engine& e) {
                                                                SceneObject* root = e.CreateObject("Hidden");
                                                                root->AddComponent<Steps>(log, "hidden");
                                                                return root;
                                                            }});
    SceneObject* burst = world.engine.Instantiate(*hidden);
    EXPECT_TRUE(log.empty()) << "a copy of an inactive template runs no steps";
    EXPECT_EQ(burst->Tag(), "Burst");
    // The steps held back for the inactive copy run on its first activation.
    burst->SetActive(true);
    EXPECT_EQ(log, (Log{"hidden:Create", "hidden:Enable"}));
}

TEST(Lifecycle, LookupsSkipInactiveObjectsAndFindNearestAncestor) {
    TestWorld world;
    struct Marker : Component {
        int id;
        explicit Marker(int i) : id(i) {}
    };
    SceneObject *grandchild = nullptr, *first = nullptr;
    world.Build([&] {
        first = world.engine.CreateObject("Twin");
        SceneObject* second = world.engine.CreateObject("Twin");
        second->SetTag("Second");
        SceneObject* root = world.engine.CreateObject("Root");
        root->AddComponent<Marker>(1);
        SceneObject* child = world.engine.CreateObject("Child", root);
        child->AddComponent<Marker>(2);
        grandchild = world.engine.CreateObject("Grandchild", child);
    });
    // GetComponent looks at the object alone; the next line climbs to the nearest ancestor, which
    // holds 2, and stops before the root's 1.
    EXPECT_EQ(grandchild->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(grandchild->GetComponentInParent<Marker>()->id, 2);
    // With two active objects of the same name, the one created first is found.
    EXPECT_EQ(world.engine.FindObject("Twin"), first);
    first->SetActive(false);
    // Both objects share a name, so the tag tells which one was found.
    EXPECT_EQ(world.engine.FindObject("Twin")->Tag(), "Second");
    EXPECT_EQ(world.engine.FindWithTag("Nothing"), nullptr);
}

TEST(Lifecycle, LookupsByFinalAndByBaseTypeFindTheSameComponents) {
    TestWorld world;
    struct Base : Component {};
    // A final type can be matched by its exact type, while a base type needs a test for derived
    // ones. Both ways have to give the same component.
    struct Exact final : Base {};
    struct Other final : Base {};
    SceneObject* object = nullptr;
    Exact *exact = nullptr, *second = nullptr;
    world.Build([&] {
        object = world.engine.CreateObject("Object");
        exact = object->AddComponent<Exact>();
        second = object->AddComponent<Exact>();
    });
    EXPECT_EQ(object->GetComponent<Exact>(), exact);
    EXPECT_EQ(object->GetComponent<Base>(), exact) << "a base type still finds what derives from it";
    EXPECT_EQ(object->GetComponent<Other>(), nullptr) << "a sibling type of the same base is not a match";
    std::vector<Exact*> all;
    // The components are listed in the order they were added.
    object->GetComponents(all);
    EXPECT_EQ(all, (std::vector<Exact*>{exact, second}));
    // This destroys one component and leaves its object alive; the step lets the removal take
    // effect.
    world.engine.Destroy(exact);
    world.Step();
    EXPECT_EQ(object->GetComponent<Exact>(), second) << "a destroyed component is passed over";
}

TEST(Lifecycle, DeactivatingInsideEnableKeepsStepsPaired) {
    Log log; // outlives the world, whose teardown still records
    TestWorld world;
    // Logs Enable first and then hides its own object, so the Disable is logged while OnEnable is
    // still running.
    struct SelfHider : Recorder {
        using Recorder::Recorder;
        void OnEnable() override {
            Recorder::OnEnable();
            GetObject().SetActive(false);
        }
    };
    world.Build([&] {
        SceneObject* a = world.engine.CreateObject("A");
        a->AddComponent<SelfHider>(log, "a");
        a->AddComponent<Steps>(log, "b");
    });
    // The object is already inactive when b's turn comes, so b does not even get its Create.
    EXPECT_EQ(log, (Log{"a:Create", "a:Enable", "a:Disable"})) << "b never became active";
}

// Shows its pickup when it is enabled, as a placed segment does: a refresh inside a refresh.
class ShowsChild : public Component {
public:
    SceneObject* child = nullptr;

protected:
    void OnEnable() override { child->SetActive(true); }
    void OnDisable() override { child->SetActive(false); }
};

TEST(Lifecycle, ActivatingAPieceWhoseEnableStepActivatesAChildAllocatesNothingOnceUnderWay) {
    TestWorld world;
    SceneObject* piece = nullptr;
    world.Build([&] {
        piece = world.engine.CreateObject("Piece");
        SceneObject* pickup = world.engine.CreateObject("Pickup", piece);
        world.engine.CreateObject("Glow", pickup);
        pickup->SetActive(false);
        // The pointer can be set after AddComponent because Build holds OnEnable back until the
        // wiring is done.
        piece->AddComponent<ShowsChild>()->child = pickup;
    });
    // Each round switches the piece off and on, and its steps do the same to the pickup and the
    // glow below it.
    auto cycle = [&] {
        piece->SetActive(false);
        piece->SetActive(true);
    };
    // One round runs uncounted, so that storage which grows on first use has its size before
    // counting starts.
    cycle();
    uint64_t before = AllocationsSoFar();
    for (int i = 0; i < 5; ++i) {
        cycle();
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    // Shows that the rounds really activated the pickup, as doing nothing would not allocate
    // either.
    EXPECT_TRUE(piece->GetTransform().Children()[0]->GetObject().ActiveInHierarchy());
}

} // namespace
