#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rules/GameEvents.h"

namespace zintor {

class SceneObject;
class SlideCentreMarker;

/// What the first runs teach, with what is drawn and nothing of the rules changed. During the first
/// teachingRuns runs (runs played to their end, counted in the saved data by the ProgressStore) the
/// marker shows where to stop the sliding tube, fading out as the player lands landingsToLearn stops
/// GOOD or better in the run. The first time such a run ends after a miss, the end panel explains it in
/// one line (missLine, shown only then). Without a progress store nothing is taught and nothing is
/// counted. The game scene's instance is the newest one; a destroyed one counts as absent.
class FirstRunLessons : public Component {
public:
    static inline Ref<FirstRunLessons> instance;

    int teachingRuns = 3;
    int landingsToLearn = 2;
    /// Seconds of real time over which the marker fades to its new strength.
    float fadeSeconds = 0.4f;
    Ref<SlideCentreMarker> marker;
    /// The end panel's line that explains a miss; hidden unless it explains one.
    Ref<SceneObject> missLine;

    /// A stop was judged: PathMovement reports each one here.
    static void NoteStop(GameEvents::Judgement result);

    /// This run is one of the runs that teach.
    bool Teaching() const { return teaching; }
    /// How strongly the marker should show now, 0..1 (before its fade).
    float MarkerTarget() const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void RunEnded();

    bool teaching = false;
    int landed = 0;
    bool missed = false;
    bool ended = false;
    bool endCounted = false;
    float shown = 0;
};

} // namespace zintor
