/*
 * Checks which segment the track goes on from after a continue or a removal, and which segments
 * stay active. Each case builds its own Track, so pool, track list and event counts start afresh.
 * It teleports the ball and then calls the run: GameOver and HandlePhase2 for a continue,
 * HandleTrackRemoval with true and then false for a removal. The outcome is read from the active
 * flags, the newest entry of the run's list and its prevTrack link. Segments must be positioned
 * and linked before they are activated, because activation runs their enable step.
 */
#include "harness/GameWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "rules/GameNames.h"
#include "rules/SegmentKinds.h"
#include "run/BallTracker.h"
#include "run/ObjectPooler.h"
#include "run/PathSpawnpoint.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zintor;
using namespace zintor::test;

namespace {

constexpr float kLength = 10; // each segment's spawn point lies this far down the track (-z)

/// A straight track along -z on a headless world without gravity: the ball goes where the test puts it.
/// Every segment has a detection volume over its length and a ball spawn point near its exit; the pool
/// holds one inactive copy of each plain kind and may grow.
class Track {
public:
    Track() : w(PhysicsWorldSettings{Vector::Zero()}) {
        w.MakeRun();
        ball = w.Object(GameNames::kBall, nullptr, {0, 50, 50});
        ball->AddComponent<SphereCollider>(0.25f);
        ball->AddComponent<RigidBody>();
        tracker = ball->AddComponent<BallTracker>();
        w.MakeCamera({0, 10, 10}, ball);
        pool = w.Object("Pool")->AddComponent<ObjectPooler>();
        for (SegmentKind kind : {SegmentKind::Straight, SegmentKind::Bend, SegmentKind::Dip}) {
            std::string tag = SegmentKinds::RowOf(kind).tag;
            // The lambda keeps this, so a Track must stay at one address for as long as the engine
            // can build from the template.
            const Template* plain = w.engine.RegisterTemplate(
                {tag, tag, false, [this, tag](Engine&) { return Build(tag, {}).root; }});
            pool->itemsToPool.push_back({plain, 1, true});
        }
        w.Step();
    }

    /// Segment i of the track, placed or still sliding.
    PathMovement* Add(bool placed = true) {
        int i = int(segments.size());
        // Segment 2 lies at (0, -2, -20): one unit lower and ten further along -z per index. The
        // index is the number of segments so far, pool copies included.
        Segment s = Build(GameNames::kStraightSegment, {0, -float(i), -kLength * float(i)});
        if (i > 0) {
            s.path->prevTrack = segments.back();
        }
        s.root->SetActive(true);
        if (placed) {
            // Both flags off stand for a placed segment here; a sliding one is left as activation
            // made it.
            s.path->canMove = false;
            s.path->canPlace = false;
        }
        segments.push_back(s.path);
        return s.path;
    }
    /// A pool copy placed after the last segment, as the chain places one.
    PathMovement* AddFromPool() {
        // Unlike the segments from Add, this one belongs to the pool, so once deactivated it can
        // be handed out again. The retirement cases need that.
        SceneObject* copy = pool->GetPooledObject(GameNames::kStraightSegment);
        PathMovement* path = copy->GetComponent<PathMovement>();
        copy->GetTransform().SetPosition(segments.back()->spawnPoint->GetTransform().Position());
        path->prevTrack = segments.back();
        copy->SetActive(true);
        path->canMove = false;
        path->canPlace = false;
        segments.push_back(path);
        return path;
    }

    // Halfway along the ten units, where Build centres the detection volume: z -5 for segment 0,
    // -15 for segment 1.
    static Vector Inside(const PathMovement* s) { return s->GetTransform().Position() + Vector{0, 0, -5}; }
    static Vector BallSpawn(const PathMovement* s) {
        return s->GetObject().GetComponent<PathSpawnpoint>()->spawnPoint->GetTransform().Position();
    }
    void BallTo(Vector at) {
        // Going straight from one segment into another makes the ball leave the first volume and
        // enter the second, so no trip outside is needed between them.
        ball->GetTransform().SetPosition(at);
        w.Step(2, 0.02f);
    }
    void BallAway() { BallTo({0, 50, 50}); }
    SceneObject* Newest() const { return w.run->trackList.empty() ? nullptr : w.run->trackList.back().Get(); }

    GameWorld w;
    SceneObject* ball = nullptr;
    BallTracker* tracker = nullptr;
    ObjectPooler* pool = nullptr;
    std::vector<PathMovement*> segments;

private:
    /// Built inactive: its enable step runs when it is activated, wired.
    Segment Build(const std::string& tag, Vector at) {
        Segment s = w.MakeSegment(tag, at, {}, false);
        s.root->AddComponent<PathSpawnpoint>()->spawnPoint = w.Object("BallSpawn", s.root, {0, 0.5f, -8});
        SceneObject* detect = w.Object(GameNames::kDetectionTrigger, s.root, {0, 0, -5});
        detect->SetTag(GameNames::kDetectionTrigger);
        detect->AddComponent<BoxCollider>(Vector{3, 3, 8})->SetTrigger(true);
        return s;
    }
};

TEST(Continue, PutsTheBallOnTheLastPlacedSegmentStillInPlayAndChainsOnlyAfterIt) {
    struct Case {
        const char* name;
        std::function<void(Track&)> play; // builds the track and rolls the ball
        int target;
    };
    // Segment 0 is the right answer in all five cases. Where the ball also reached segment 1,
    // something rules that one out: the ball has not left it, it still slides, it is inactive, or
    // it has been reused.
    const std::vector<Case> cases = {
        {"the ball last left a placed segment",
         [](Track& t) {
             t.Add();
             t.Add();
             t.BallTo(Track::Inside(t.segments[0]));
             t.BallTo(Track::Inside(t.segments[1])); // in the second, never out of it
         },
         0},
        {"a sliding segment swept over the ball after it left a placed one",
         [](Track& t) {
             t.Add();
             t.Add(false);
             t.BallTo(Track::Inside(t.segments[0]));
             t.BallTo(Track::Inside(t.segments[1]));
             t.BallAway();
         },
         0},
        {"the last segment the ball left has been retired",
         [](Track& t) {
             t.Add();
             t.AddFromPool();
             t.BallTo(Track::Inside(t.segments[0]));
             t.BallTo(Track::Inside(t.segments[1]));
             t.BallAway();
             t.segments[1]->GetObject().SetActive(false); // free in the pool: it must not follow itself
         },
         0},
        {"the last segment the ball left was retired and handed out again elsewhere",
         [](Track& t) {
             t.Add();
             t.AddFromPool();
             t.BallTo(Track::Inside(t.segments[0]));
             t.BallTo(Track::Inside(t.segments[1]));
             t.BallAway();
             // This is the same object the ball left, so its identity alone would still point
             // here; its new place at z -90 must not draw the ball.
             SceneObject& copy = t.segments[1]->GetObject();
             copy.SetActive(false);
             copy.GetTransform().SetPosition({0, -9, -90});
             copy.SetActive(true); // sliding far ahead
         },
         0},
        {"the ball never left the segment it is in",
         [](Track& t) {
             t.Add();
             t.Add();
             t.BallTo(Track::Inside(t.segments[0]));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t;
        c.play(t);
        PathMovement* target = t.segments[size_t(c.target)];
        t.w.run->GameOver(GameNames::kFellOff);
        t.w.run->HandlePhase2();
        EXPECT_EQ(t.ball->GetTransform().Position(), Track::BallSpawn(target));
        int enabled = t.w.Count<GameEvents::SegmentEnabled>();
        t.w.Step(70);
        EXPECT_TRUE(target->GetObject().ActiveSelf()) << "the ball's segment stays";
        ASSERT_EQ(t.w.Count<GameEvents::SegmentEnabled>(), enabled + 1) << "one new segment";
        PathMovement* fresh = t.Newest()->GetComponent<PathMovement>();
        EXPECT_EQ(fresh->prevTrack.Get(), target);
        EXPECT_NE(fresh, target);
        for (PathMovement* other : t.segments) {
            // A retired pool copy may come back as the fresh segment, so that one is exempt from
            // having to be hidden.
            if (other != target && other != fresh) {
                EXPECT_FALSE(other->GetObject().ActiveSelf()) << "the track ahead of the ball hid";
            }
        }
        EXPECT_EQ(fresh->GetTransform().Position(), target->spawnPoint->GetTransform().Position());
    }
}

TEST(Continue, ARetiredSegmentBuildsNothingAndLeavesTheTrackList) {
    Track t;
    PathMovement* first = t.Add();
    PathMovement* second = t.AddFromPool();
    PathMovement* sliding = t.Add(false);
    second->GetObject().SetActive(false);
    ASSERT_EQ(t.w.run->trackList.size(), 2u);
    EXPECT_EQ(t.w.run->trackList[0].Get(), &first->GetObject());
    EXPECT_EQ(t.w.run->trackList[1].Get(), &sliding->GetObject());
    int enabled = t.w.Count<GameEvents::SegmentEnabled>();
    // Called directly on a segment already retired: it must neither enable a new segment nor wake
    // this one.
    second->SpawnTrack();
    EXPECT_EQ(t.w.Count<GameEvents::SegmentEnabled>(), enabled);
    EXPECT_FALSE(second->GetObject().ActiveSelf());
}

TEST(TrackRemoval, NeverTakesTheSegmentHoldingTheBall) {
    struct Case {
        const char* name;
        int placed; // placed segments, then one sliding unless slidingToo is clear
        bool slidingToo;
        float ballZ;
        int base; // the segment the fresh one follows; -1: nothing happens and the offer stays
        std::vector<int> taken;
    };
    // Segments start at z 0, -10, -20 and -30, and the fresh one follows base. At -12 the ball is
    // in segment 1, so 2 goes; at -2 it is in segment 0, so 1 and 2 go. -9.7 is 0.3 short of
    // segment 1 yet already counts as on it. With four segments the list has dropped segment 0, so
    // its oldest entry, 1, is kept as base while 2 and 3 go.
    const std::vector<Case> cases = {
        {"in the last placed segment", 2, true, -12, 1, {2}},
        {"rolling onto the last placed segment", 2, true, -9.7f, 1, {2}},
        {"in the segment before the last placed one", 2, true, -2, 0, {1, 2}},
        {"behind every segment the list holds", 3, true, -2, 1, {2, 3}},
        {"in the last placed segment, nothing sliding yet", 3, false, -22, -1, {}},
        {"in the newest of two placed segments", 2, false, -12, -1, {}},
        {"in the segment before, the next not come yet", 2, false, -2, 0, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Track t;
        for (int i = 0; i < c.placed; ++i) {
            t.Add();
        }
        if (c.slidingToo) {
            t.Add(false);
        }
        // y stays 0 although segment 1 lies at -1 and segment 2 at -2; z is what places the ball
        // on the track.
        t.BallTo({0, 0, c.ballZ});
        int enabled = t.w.Count<GameEvents::SegmentEnabled>();
        // True makes the offer and false uses it. With no segment ahead of the ball the offer is
        // left standing.
        t.w.run->HandleTrackRemoval(true);
        t.w.run->HandleTrackRemoval(false);
        // An empty taken list has to go with base -1, since base is used as an index whenever
        // something was taken.
        bool nothing = c.taken.empty();
        EXPECT_EQ(t.w.run->pickupSpawned, nothing) << "the offer stays only when nothing was taken";
        for (size_t i = 0; i < t.segments.size(); ++i) {
            bool taken = std::find(c.taken.begin(), c.taken.end(), int(i)) != c.taken.end();
            EXPECT_EQ(t.segments[i]->GetObject().ActiveSelf(), !taken) << "segment " << i;
        }
        ASSERT_EQ(t.w.Count<GameEvents::SegmentEnabled>(), enabled + (nothing ? 0 : 1));
        if (!nothing) {
            EXPECT_EQ(t.Newest()->GetComponent<PathMovement>()->prevTrack.Get(), t.segments[size_t(c.base)]);
        }
    }
}

TEST(TrackRemoval, AfterAContinueBuildsOnTheSegmentTheBallWasPutBackOn) {
    Track t;
    PathMovement* kept = t.Add();
    // That makes four segments in all, so kept has fallen out of the list and the removal below
    // cannot find it there.
    for (int i = 0; i < 3; ++i) {
        t.Add(); // ahead of the ball; the list holds these three
    }
    t.BallTo(Track::Inside(kept));
    t.BallTo(Track::Inside(t.segments[1]));
    t.w.run->GameOver(GameNames::kFellOff);
    // Offered between the end of the run and the continue, so the offer has to outlast the
    // continue.
    t.w.run->HandleTrackRemoval(true);
    t.w.run->HandlePhase2();
    t.w.Step(70);
    // Only the segment that slid in after the continue is listed: the ones ahead hid and left the list.
    ASSERT_EQ(t.w.run->trackList.size(), 1u);
    SceneObject* afterContinue = t.Newest();
    ASSERT_EQ(afterContinue->GetComponent<PathMovement>()->prevTrack.Get(), kept);

    // The continue put the ball on kept's spawn point at z -8, so the segment after kept is the
    // one to take.
    t.w.run->HandleTrackRemoval(false);
    // The removed segment may be handed out again at once as the replacement. It counts as wrong
    // only if it is active without being the newest.
    EXPECT_FALSE(afterContinue->ActiveSelf() && t.Newest() != afterContinue);
    EXPECT_TRUE(kept->GetObject().ActiveSelf());
    PathMovement* fresh = t.Newest()->GetComponent<PathMovement>();
    EXPECT_EQ(fresh->prevTrack.Get(), kept);
    EXPECT_TRUE(fresh->GetObject().ActiveSelf());
    EXPECT_EQ(t.w.Count<GameEvents::RemovalUsed>(), 1);
}

} // namespace
