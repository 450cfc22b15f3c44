#include "app/AutoplayBot.h"
#include "content/TrackGeometry.h"
#include "harness/WholeRun.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/MusicManager.h"
#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"
#include "run/BallTracker.h"
#include "run/GameManager.h"
#include "run/PathMovement.h"
#include "run/ScoreManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using namespace zintor;
using namespace zintor::test;

namespace {

/// Seconds of game time from a segment's appearance to the ball's front reaching the segment's joint,
/// the shortest seen at each slide speed, over rolling balls only (a held ball waits for the tap).
class LeadTimes {
public:
    void Watch(Engine& engine) {
        SceneObject* ballObject = engine.FindObject(GameNames::kBall);
        BallTracker* ball = ballObject ? ballObject->GetComponent<BallTracker>() : nullptr;
        if (!ball || !ball->rb) {
            return;
        }
        if (ball != watchedBall) { // a new run: a new ball on a new track
            watchedBall = ball;
            watched.clear();
        }
        double now = engine.GetTime().TimeSinceStart();
        bool held = ball->rb->IsKinematic();
        SceneObject* newest = ball->trackZ.Get();
        if (newest && newest != lastSeen) {
            lastSeen = newest;
            auto* path = newest->GetComponent<PathMovement>();
            watched.push_back({newest->GetTransform().Position().z, now, path->speed, path->offset, !held});
        }
        float front = ballObject->GetTransform().Position().z - TrackGeometry::kBallRadius;
        for (auto it = watched.begin(); it != watched.end();) {
            it->rolledThroughout = it->rolledThroughout && !held;
            if (front > it->jointZ) {
                ++it;
                continue;
            }
            if (it->rolledThroughout) {
                double lead = now - it->appearedAt;
                auto entry = shortest.try_emplace(it->speed, Entry{lead, it->offset}).first;
                entry->second.lead = std::min(entry->second.lead, lead);
            }
            it = watched.erase(it);
        }
    }

    struct Entry {
        double lead;
        float offset;
    };
    std::map<float, Entry> shortest;

private:
    struct Watched {
        float jointZ;
        double appearedAt;
        float speed, offset;
        bool rolledThroughout;
    };
    std::vector<Watched> watched;
    SceneObject* lastSeen = nullptr;
    BallTracker* watchedBall = nullptr;
};

/// The perfect bot's runs on a seed: every run line, and the lead times seen.
struct PerfectRuns {
    std::vector<nlohmann::json> lines;
    LeadTimes leads;
    int gameOvers = 0;
};

PerfectRuns PlayPerfect(uint64_t seed, int runs, int segments) {
    AutoplayBot::Settings settings;
    settings.runs = runs;
    settings.maxSegments = segments;
    settings.seed = seed;
    WholeRun run(seed, &settings);
    PerfectRuns result;
    for (int frame = 0; frame < runs * segments * 300 && int(run.lines.size()) < runs; ++frame) {
        run.Play(1);
        result.leads.Watch(run.engine);
    }
    for (const std::string& line : run.lines) {
        result.lines.push_back(nlohmann::json::parse(line));
    }
    result.gameOvers = run.Count<GameEvents::GameOver>();
    return result;
}

// Seeds on which a centred tap used to lose the ball (the next segment came too late to be centred
// before the ball reached its joint).
TEST(FairRuns, APerfectPlayerNeverLosesTheBall) {
    std::map<float, LeadTimes::Entry> shortest;
    for (uint64_t seed : {1u, 7u, 15u, 32u, 40u, 47u, 50u, 63u, 70u, 74u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PerfectRuns runs = PlayPerfect(seed, 2, 150);
        ASSERT_EQ(runs.lines.size(), 2u);
        for (const nlohmann::json& line : runs.lines) {
            EXPECT_EQ(line["endType"], "cap");
            EXPECT_EQ(line["continues"], 0);
        }
        EXPECT_EQ(runs.gameOvers, 0);
        for (auto [speed, entry] : runs.leads.shortest) {
            auto at = shortest.try_emplace(speed, entry).first;
            at->second.lead = std::min(at->second.lead, entry.lead);
        }
    }
    // At every tier the slide has time to bring the tube once across and back to the centre, and a
    // player a third of a second more to judge it.
    EXPECT_EQ(shortest.size(), GameRules::kTiers.size());
    for (auto [speed, entry] : shortest) {
        double crossing = 2 * entry.offset / speed;
        EXPECT_GE(entry.lead, crossing + 0.35) << "slide speed " << speed;
    }
}

// The player waits: the ball reaches the joint while the tube still slides, and the tube is centred a
// moment later. The moving tube must not shove the ball back uphill, where it comes to rest: the ball
// rolls on into a tube centred in time, or falls past the joint. The run never ends "ballStuck".
TEST(FairRuns, ATubeCentredAfterTheBallReachedTheJointNeverStopsTheBall) {
    enum class Outcome { RollsOn, FallsOff, Either };
    struct Case {
        float late; // seconds from the ball's front reaching the joint to the tube reaching the centre
        Outcome outcome;
    };
    for (Case c : {Case{0.0f, Outcome::RollsOn}, Case{0.1f, Outcome::RollsOn}, Case{0.2f, Outcome::RollsOn},
                   Case{0.3f, Outcome::Either}, Case{0.45f, Outcome::Either}, Case{0.6f, Outcome::FallsOff},
                   Case{1.0f, Outcome::FallsOff}}) {
        SCOPED_TRACE("tube centred " + std::to_string(c.late) + " s after the ball reached the joint");
        WholeRun run(5);
        run.StartRunFromMenu();
        BallTracker* ball = run.engine.FindObject(GameNames::kBall)->GetComponent<BallTracker>();
        for (int frame = 0; frame < 60 * 30 && run.Count<GameEvents::Placed>() < 3; ++frame) {
            run.TapAtOffset(0.0f);
            run.Play(1);
        }
        ASSERT_EQ(run.Count<GameEvents::Placed>(), 3);
        // The fourth tube slides on until the ball is half a unit from its joint; then it is set to come
        // to the centre `late` seconds after the ball gets there.
        bool set = false;
        for (int frame = 0; frame < 60 * 10 && !set; ++frame) {
            run.Play(1);
            PathMovement* s = run.Sliding();
            if (!s || ball->rb->IsKinematic()) {
                continue;
            }
            float front = ball->GetTransform().Position().z - TrackGeometry::kBallRadius;
            float toJoint = front - s->GetTransform().Position().z;
            float closing = -ball->rb->Velocity().z;
            if (toJoint <= 0.5f && closing > 0) {
                float centre = s->prevTrack->spawnPoint->GetTransform().Position().x;
                Vector at = s->tubeObj->GetTransform().Position();
                s->tubeObj->GetTransform().SetPosition(
                    {centre - s->speed * (toJoint / closing + c.late), at.y, at.z});
                s->nextPos = s->rightPoint->GetTransform().Position();
                set = true;
            }
        }
        ASSERT_TRUE(set) << "the ball never came near the fourth joint";
        float fastestUphill = 0;
        int placedAt = -1;
        for (int frame = 0; frame < 60 * 3 && run.Count<GameEvents::GameOver>() == 0; ++frame) {
            if (placedAt < 0) {
                run.TapAtOffset(0.0f);
            }
            run.Play(1);
            fastestUphill = std::max(fastestUphill, ball->rb->Velocity().z);
            if (placedAt < 0 && run.Count<GameEvents::Placed>() == 4) {
                placedAt = frame;
                const auto* placed = std::get_if<GameEvents::Placed>(&run.events.back());
                ASSERT_NE(placed, nullptr);
                EXPECT_NE(placed->judgement, GameEvents::Judgement::Miss);
            }
            if (placedAt >= 0 && frame > placedAt + 60) {
                break;
            }
        }
        EXPECT_LT(fastestUphill, 0.2f) << "the ball was pushed back uphill";
        const GameEvents::GameOver* over = nullptr;
        for (const GameEvent& event : run.events) {
            over = over ? over : std::get_if<GameEvents::GameOver>(&event);
        }
        if (over) {
            EXPECT_EQ(over->endType, GameNames::kFellOff);
        }
        if (c.outcome == Outcome::RollsOn) {
            EXPECT_EQ(over, nullptr) << "the ball did not roll on into the centred tube";
            EXPECT_GE(placedAt, 0);
        } else if (c.outcome == Outcome::FallsOff) {
            EXPECT_NE(over, nullptr) << "the ball was caught by a tube centred long after it arrived";
        }
    }
}

// The human bot takes a track removal after a miss only while a fresh segment can still be centred
// before the ball reaches its joint; a removal taken too late used to end the run soon after it. Of
// the misses made while a removal was on offer, those it answered with a removal end the run within
// 1.5 s no more often than those it did not.
TEST(FairRuns, TheHumanBotCutsOnlyWhileAFreshSegmentCanStillBePlaced) {
    constexpr uint64_t kWindow = 90; // 1.5 s of frames
    struct Tally {
        int misses = 0;
        int endedSoon = 0;
    };
    Tally cut, notCut;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        AutoplayBot::Settings settings;
        settings.mode = AutoplayBot::Mode::Human;
        settings.runs = 6;
        settings.seed = seed;
        WholeRun run(seed, &settings);
        for (int frame = 0; frame < 60 * 60 * 30 && int(run.lines.size()) < settings.runs; ++frame) {
            run.Play(1);
        }
        ASSERT_EQ(int(run.lines.size()), settings.runs);
        bool offered = false;
        for (size_t i = 0; i < run.events.size(); ++i) {
            const GameEvent& event = run.events[i];
            offered = std::holds_alternative<GameEvents::RemovalOffered>(event) ||
                      (offered && !std::holds_alternative<GameEvents::RemovalUsed>(event) &&
                       !std::holds_alternative<GameEvents::SceneLoaded>(event));
            const auto* placed = std::get_if<GameEvents::Placed>(&event);
            if (!offered || !placed || placed->judgement != GameEvents::Judgement::Miss) {
                continue;
            }
            // What came next: a removal, or not, and the run's end within the window or not.
            uint64_t decidedAt = run.eventFrames[i];
            bool removed = false, endedSoon = false;
            for (size_t j = i + 1; j < run.events.size(); ++j) {
                const GameEvent& next = run.events[j];
                if (std::holds_alternative<GameEvents::RemovalUsed>(next) && !removed) {
                    removed = true;
                    decidedAt = run.eventFrames[j];
                }
                if (run.eventFrames[j] > decidedAt + kWindow ||
                    std::holds_alternative<GameEvents::SceneLoaded>(next)) {
                    break;
                }
                if (std::holds_alternative<GameEvents::GameOver>(next)) {
                    endedSoon = true;
                    break;
                }
                if (std::holds_alternative<GameEvents::Placed>(next) && !removed) {
                    break; // the next tube was stopped before any removal: this miss was not cut
                }
            }
            Tally& tally = removed ? cut : notCut;
            ++tally.misses;
            tally.endedSoon += endedSoon ? 1 : 0;
        }
    }
    ASSERT_GT(cut.misses, 0) << "the bot never took a removal";
    ASSERT_GT(notCut.misses, 0) << "the bot took every removal";
    EXPECT_LE(double(cut.endedSoon) / cut.misses, double(notCut.endedSoon) / notCut.misses)
        << cut.endedSoon << " of " << cut.misses << " removals ended the run within 1.5 s, against "
        << notCut.endedSoon << " of " << notCut.misses << " misses left as they were";
}

TEST(FairRuns, TheHudsBestLineFollowsANewBestIntoTheContinuedRun) {
    WholeRun run(2);
    run.StartRunFromMenu();
    for (int frame = 0; frame < 60 * 60 && run.Count<GameEvents::EndPanelShown>() == 0; ++frame) {
        run.TapAtOffset(run.Count<GameEvents::Placed>() < 4 ? 0.0f : 0.6f);
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
    ScoreManager* keeper = ScoreManager::instance.Get();
    ASSERT_NE(keeper, nullptr);
    int score = keeper->score;
    ASSERT_GT(score, 0) << "a first run's score is a new best";
    EXPECT_EQ(keeper->highScoreText->GetText(), "0") << "the best as the run began";
    GameManager::instance->retryTokenButton->Click();
    run.Play(2);
    EXPECT_EQ(keeper->highScoreText->GetText(), std::to_string(score));
    EXPECT_EQ(keeper->highScore, score);
}

/// The loudest sample of every frame's worth of the mix (800 stereo frames at 48 kHz and 60 fps).
class LoudestPerFrame : public AudioSink {
public:
    explicit LoudestPerFrame(std::vector<float>& peaks, size_t framesPerFrame)
        : peaks(peaks), framesPerFrame(framesPerFrame) {}
    void Write(const float* stereo, size_t frames) override {
        for (size_t i = 0; i < frames * 2; ++i) {
            if (filled == 0) {
                peaks.push_back(0);
            }
            peaks.back() = std::max(peaks.back(), std::fabs(stereo[i]));
            filled = (filled + 1) % (framesPerFrame * 2);
        }
    }
    bool Finish(std::string&) override { return true; }

private:
    std::vector<float>& peaks;
    size_t framesPerFrame;
    size_t filled = 0;
};

// At a game over from a faster tier the music slows down with the game and falls silent: its pitch goes
// on falling in real time once the physics has stopped, and the loop does not drone on under the end
// panel. The sound effects are switched off, so the mix holds the music alone.
TEST(FairRuns, TheMusicFallsSilentAfterAGameOver) {
    WholeRun run(3, nullptr, [](KeyValueStore& s) { s.SetInt(GameNames::kSoundEnabledKey, 0); });
    run.StartRunFromMenu();
    auto* mixer = run.engine.GetSystem<AudioMixer>();
    ASSERT_NE(mixer, nullptr);
    std::vector<float> peaks;
    mixer->RecordTo(std::make_unique<LoudestPerFrame>(peaks, size_t(mixer->SampleRate() / 60)));
    const uint64_t recordedFrom = run.engine.GetTime().FrameCount() + 1;
    ScoreManager* keeper = ScoreManager::instance.Get();
    ASSERT_NE(keeper, nullptr);
    // Centred placements up to the tier where the music plays at 1.04, then one far off.
    for (int frame = 0; frame < 60 * 120 && run.Count<GameEvents::GameOver>() == 0; ++frame) {
        run.TapAtOffset(keeper->score < 55 ? 0.0f : 0.7f);
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::GameOver>(), 1);
    ASSERT_GE(keeper->score, 55);
    const uint64_t overAt = run.engine.GetTime().FrameCount();
    for (int frame = 0; frame < 60 * 10 && run.Count<GameEvents::EndPanelShown>() == 0; ++frame) {
        run.Play(1);
    }
    ASSERT_EQ(run.Count<GameEvents::EndPanelShown>(), 1);
    run.Play(120); // the end panel stands
    std::string error;
    ASSERT_TRUE(mixer->StopRecording(error)) << error;

    MusicManager* music = MusicManager::instance.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->audioSrc->Pitch(), 0.0f);
    auto loudest = [&](uint64_t from, uint64_t to) {
        float peak = 0;
        for (uint64_t f = from; f < to && f - recordedFrom < peaks.size(); ++f) {
            peak = std::max(peak, peaks[size_t(f - recordedFrom)]);
        }
        return peak;
    };
    EXPECT_GT(loudest(overAt - 120, overAt), 0.05f) << "the music was not heard in play";
    // The music slows down as the game does, and has fallen silent half a second after the end panel
    // began to show; it stays silent under it.
    uint64_t panelAt = 0;
    for (size_t i = 0; i < run.events.size(); ++i) {
        panelAt =
            std::holds_alternative<GameEvents::EndPanelShown>(run.events[i]) ? run.eventFrames[i] : panelAt;
    }
    EXPECT_GT(loudest(overAt, overAt + 10), 0.05f) << "the music stopped dead at the game over";
    EXPECT_LT(loudest(panelAt + 30, recordedFrom + peaks.size()), 1e-4f);
}

} // namespace
