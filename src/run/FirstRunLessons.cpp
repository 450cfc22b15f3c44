/*
 * Turns judged stops into a marker strength and, when the run ends, into saved progress. Stops
 * arrive through the static NoteStop and only change counters; OnFrame reads these each frame and
 * polls the run controller for the moment a run ends or is continued. Whether the run teaches is
 * settled once, on the first frame.
 */
#include "run/FirstRunLessons.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "run/GameManager.h"
#include "run/SlideCentreMarker.h"
#include "settings/ProgressStore.h"

#include <algorithm>

namespace zintor {

void FirstRunLessons::NoteStop(GameEvents::Judgement result) {
    FirstRunLessons* lessons = instance.Get();
    if (!lessons) {
        return;
    }
    if (result == GameEvents::Judgement::Miss) {
        lessons->missed = true;
    } else {
        ++lessons->landed;
    }
}

void FirstRunLessons::OnCreate() {
    instance = this;
}

void FirstRunLessons::OnFirstFrame() {
    const ProgressStore* progress = GetEngine().GetService<ProgressStore>();
    teaching = progress && progress->RunsEnded() < teachingRuns;
    // Starting at the target avoids a fade-in as the run opens.
    shown = MarkerTarget();
    if (missLine) {
        missLine->SetActive(false);
    }
    if (marker) {
        marker->strength = shown;
        if (!teaching) {
            marker->GetObject().SetActive(false); // nothing to follow for the rest of the run
        }
    }
}

float FirstRunLessons::MarkerTarget() const {
    if (!teaching || ended || landingsToLearn <= 0) {
        return 0;
    }
    // With landingsToLearn at 2, one landing gives 0.5 and two give 0; the clamp holds further
    // landings at 0.
    return Clamp01(1.0f - static_cast<float>(landed) / static_cast<float>(landingsToLearn));
}

void FirstRunLessons::OnFrame() {
    const GameManager* run = GameManager::instance.Get();
    bool over = run && run->GameEnded();
    if (over && !ended) {
        ended = true;
        RunEnded();
    } else if (!over && ended) {
        ended = false; // continued
    }
    // Real time, because game over eases the time scale to 0. At 0.4 s, a 0.1 s frame moves the
    // strength by 0.25.
    float step = fadeSeconds > 0 ? GetTime().RealFrameTime() / fadeSeconds : 1.0f;
    shown = MoveTowards(shown, MarkerTarget(), step);
    if (marker) {
        marker->strength = shown;
    }
}

void FirstRunLessons::RunEnded() {
    ProgressStore* progress = GetEngine().GetService<ProgressStore>();
    if (!progress) {
        return;
    }
    // The miss may date from before a continue: missed is never reset.
    bool explain = teaching && missed && !progress->MissExplained();
    if (missLine) {
        missLine->SetActive(explain);
    }
    if (explain) {
        progress->NoteMissExplained();
    }
    // A continued run ends again, but it is one run.
    if (!endCounted) {
        endCounted = true;
        progress->NoteRunEnded();
    }
}

} // namespace zintor
