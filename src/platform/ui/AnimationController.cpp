/*
 * Plays keyframed states on scene objects and switches between them by trigger, by name or when a
 * state ends. Entering a state rewinds the clock, records a starting value for each track and
 * applies time 0; Advance then moves the clock and Apply writes the sampled values to the targets.
 * Everything hangs on current, which stays -1 until the first state is entered, and on
 * entryValues, which runs parallel to the current state's tracks. While enabled, the controller is
 * registered with the UISystem that advances it.
 */
#include "platform/ui/AnimationController.h"

#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace zintor {

namespace {
Vector2 Mix(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

/// The track's value at time at; first stands in for the first key's value.
Vector2 Sample(const AnimationTrack& track, float at, Vector2 first) {
    // Needs at least one key, in time order: Apply skips tracks without keys and AddState does the
    // sorting.
    const std::vector<Keyframe>& keys = track.keys;
    auto value = [&](size_t k) { return k == 0 ? first : keys[k].value; };
    if (at <= keys.front().time) {
        return value(0);
    }
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        // The strict comparison makes the later of two keys at the same time win once that time is
        // reached, which allows a sudden jump.
        if (at < keys[k + 1].time) {
            // On and off cannot be blended, so the earlier key's value holds until the next key's
            // time.
            if (track.property == AnimatedProperty::Active) {
                return value(k);
            }
            float span = keys[k + 1].time - keys[k].time;
            // With keys of 10 at time 0 and 20 at time 2, time 0.5 gives u = 0.25; if the easing
            // leaves u as it is, the result is 12.5.
            float u = span > 0 ? (at - keys[k].time) / span : 1;
            return Mix(value(k), value(k + 1), Eased(keys[k].ease, u));
        }
    }
    return value(keys.size() - 1);
}
} // namespace

void AnimationController::AddState(AnimationState state) {
    for (auto& track : state.tracks) {
        // Stable, so keys sharing a time keep the order they were given in, on which a jump in
        // Sample depends.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }
    states.push_back(std::move(state));
    size_t most = 0;
    for (const auto& s : states) {
        most = std::max(most, s.tracks.size());
    }
    // Room for the state with the most tracks, so that the resize in Enter never has to allocate.
    entryValues.reserve(most);
}

void AnimationController::AddTransition(std::string trigger, std::string to, std::string from) {
    transitions.push_back({std::move(trigger), std::move(to), std::move(from)});
}

int AnimationController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

void AnimationController::EnsureStarted() {
    // The state added first is the entry state.
    if (current < 0 && !states.empty()) {
        Enter(0);
    }
}

void AnimationController::SetTrigger(std::string_view trigger) {
    EnsureStarted();
    if (current < 0) {
        return;
    }
    const std::string& here = states[current].name;
    for (const AnimationTransition& t : transitions) {
        // Transitions are tried in the order they were added, and an empty from matches every
        // state. One leading into the current state is passed over, so repeating a trigger does
        // not restart the animation; one naming an unknown state is passed over as well, and the
        // search continues.
        if (t.trigger == trigger && (t.from.empty() || t.from == here) && t.to != here) {
            if (int to = FindState(t.to); to >= 0) {
                Enter(to);
                return;
            }
        }
    }
}

bool AnimationController::Play(std::string_view state) {
    int index = FindState(state);
    if (index >= 0) {
        // Unlike a trigger, this restarts the state even when it is already the current one.
        Enter(index);
    }
    return index >= 0;
}

const std::string& AnimationController::CurrentStateName() const {
    static const std::string none;
    // Before the start this answers for the first state, the one EnsureStarted will enter.
    int index = current >= 0 ? current : (states.empty() ? -1 : 0);
    return index >= 0 ? states[index].name : none;
}

float AnimationController::CurrentStateLength() const {
    int index = current >= 0 ? current : (states.empty() ? -1 : 0);
    return index >= 0 ? LengthOf(states[index]) : 0;
}

bool AnimationController::IsPlaying() const {
    return current >= 0 && !finished;
}

float AnimationController::LengthOf(const AnimationState& state) {
    // A negative length means "as long as the keys": tracks ending at 0.3 and 0.5 give 0.5. Keys
    // are sorted, so the last one of each track is its latest.
    if (state.length >= 0) {
        return state.length;
    }
    float latest = 0;
    for (const auto& track : state.tracks) {
        if (!track.keys.empty()) {
            latest = std::max(latest, track.keys.back().time);
        }
    }
    return latest;
}

void AnimationController::Enter(int state) {
    current = state;
    time = 0;
    finished = false;
    const AnimationState& s = states[current];
    entryValues.resize(s.tracks.size());
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimationTrack& track = s.tracks[i];
        // All starting values are taken before Apply writes anything, so a fromCurrent track
        // starts from what the previous state left behind.
        entryValues[i] = track.fromCurrent || track.keys.empty() ? Capture(track) : track.keys.front().value;
    }
    // Has to stay last: applying can activate an object whose code makes this controller enter
    // another state.
    Apply(0);
}

void AnimationController::Advance(float realDeltaTime, float scaledDeltaTime) {
    EnsureStarted();
    if (current < 0 || finished) {
        return;
    }
    const AnimationState& s = states[current];
    float length = LengthOf(s);
    time += updateMode == UpdateMode::RealTime ? realDeltaTime : scaledDeltaTime;
    // A zero length is excluded because fmod by zero gives NaN. With length 2, a time of 2.2 wraps
    // to 0.2, keeping the overshoot; a looping state returns here and so never moves on to its
    // next state.
    if (s.loop && length > 0) {
        time = std::fmod(time, length);
        Apply(time);
        return;
    }
    if (time < length) {
        Apply(time);
        return;
    }
    // Clamped so that the end of the state is applied exactly, however far a long frame overshot
    // it.
    time = length;
    Apply(length);
    finished = true;
    if (!s.next.empty()) {
        if (int next = FindState(s.next); next >= 0 && next != current) {
            Enter(next);
        }
    }
}

SceneObject* AnimationController::TargetOf(const AnimationTrack& track) const {
    return track.target ? track.target.Get() : &GetObject();
}

Vector2 AnimationController::Capture(const AnimationTrack& track) const {
    SceneObject* target = TargetOf(track);
    if (!target) {
        return {};
    }
    switch (track.property) {
    case AnimatedProperty::GroupAlpha: {
        // Single-number properties travel in x. Without a CanvasGroup the value is 1, fully
        // opaque.
        CanvasGroup* group = target->GetComponent<CanvasGroup>();
        return {group ? group->alpha : 1.0f, 0};
    }
    case AnimatedProperty::Scale: {
        Vector scale = target->GetTransform().LocalScale();
        return {scale.x, scale.y};
    }
    case AnimatedProperty::Position: {
        RectTransform* rect = target->GetComponent<RectTransform>();
        return rect ? rect->AnchoredPosition() : Vector2{};
    }
    case AnimatedProperty::Active:
        return {target->ActiveSelf() ? 1.0f : 0.0f, 0};
    }
    return {};
}

void AnimationController::Apply(float at) {
    // Remembered so that a state change made from within the loop can be noticed.
    const int applying = current;
    const AnimationState& s = states[current];
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimationTrack& track = s.tracks[i];
        SceneObject* target = TargetOf(track);
        if (!target || track.keys.empty()) {
            continue;
        }
        Vector2 v = Sample(track, at, entryValues[i]);
        switch (track.property) {
        case AnimatedProperty::GroupAlpha:
            if (CanvasGroup* group = target->GetComponent<CanvasGroup>()) {
                group->alpha = v.x;
            }
            break;
        case AnimatedProperty::Scale:
            if (Vector old = target->GetTransform().LocalScale(); old.x != v.x || old.y != v.y) {
                // Tracks hold two numbers, so the object's own z scale is carried over.
                target->GetTransform().SetLocalScale({v.x, v.y, old.z});
            }
            break;
        case AnimatedProperty::Position:
            if (RectTransform* rect = target->GetComponent<RectTransform>()) {
                rect->SetAnchoredPosition(v);
            }
            break;
        case AnimatedProperty::Active:
            // Activity is sampled as a number, with 0.5 and above meaning active. SetActive is
            // called only on a real change, because it can run other code.
            if (bool active = v.x >= 0.5f; target->ActiveSelf() != active) {
                target->SetActive(active);
            }
            break;
        }
        // Activating an object may have run code that sent this controller a trigger of its own.
        if (current != applying) {
            // entryValues now belongs to the new state, so going on would index it with the old
            // state's tracks and overwrite what the new state has applied.
            return;
        }
    }
}

void AnimationController::OnEnable() {
    // Activated again (a pooled copy handed out anew): start over from the entry state, so that the
    // first trigger of its new life is not one into the state it was left in.
    if (current >= 0) {
        // Skipped on the very first activation, when current is still -1 and EnsureStarted will do
        // the entering.
        Enter(0);
    }
    if (!system) {
        system = GetEngine().GetSystem<UISystem>();
    }
    if (system) {
        system->Register(*this);
    } else {
        GetEngine().GetLog().Warning("animation controller on \"" + GetObject().Name() +
                                     "\" has no UISystem to advance it");
    }
}

void AnimationController::OnDisable() {
    // system stays null when OnEnable found no UISystem, and there is then nothing to unregister
    // from.
    if (system) {
        system->Unregister(*this);
    }
}

} // namespace zintor
