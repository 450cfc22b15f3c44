#pragma once

#include "platform/core/Component.h"
#include "platform/ui/AnimationState.h"

#include <string>
#include <string_view>
#include <vector>

namespace zintor {

class UISystem;

/// Drives interface panels and pieces through states on named triggers ("ShowPanel", "HidePanel").
/// The first state added is where it starts. A trigger whose transition leads away from the current
/// state switches at once, inside the call: the new state's first pose is applied and its length is
/// readable in the same frame. A trigger with no such transition is ignored. States advance in phase 7
/// while the controller is active and enabled, in scaled or real time (a pause panel shown while the
/// time scale is 0 uses real time); a state that has reached its end holds its last pose and stops
/// writing, so code may move things freely between animations. A controller activated again (its object or
/// itself) starts over from its entry state, as a new one would.
class AnimationController : public Component {
public:
    enum class UpdateMode { ScaledTime, RealTime };
    UpdateMode updateMode = UpdateMode::ScaledTime;

    void AddState(AnimationState state);
    void AddTransition(std::string trigger, std::string to, std::string from = {});

    /// Takes the first transition for trigger from the current state (or from any state) to another one.
    void SetTrigger(std::string_view trigger);
    /// Enters a state by name at its start; false if there is none.
    bool Play(std::string_view state);

    /// Empty while there are no states.
    const std::string& CurrentStateName() const;
    /// Seconds; 0 while there are no states.
    float CurrentStateLength() const;
    /// Seconds since the current state was entered (wrapped for looping states).
    float CurrentStateTime() const { return time; }
    /// The current state has not reached its end (looping states always play).
    bool IsPlaying() const;

    /// Moves the current state on by the frame's time; called by the interface system each frame.
    void Advance(float realDeltaTime, float scaledDeltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int FindState(std::string_view name) const;
    void EnsureStarted();
    void Enter(int state);
    void Apply(float at);
    Vector2 Capture(const AnimationTrack& track) const;
    SceneObject* TargetOf(const AnimationTrack& track) const;
    static float LengthOf(const AnimationState& state);

    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    std::vector<Vector2> entryValues; ///< per track of the current state, for fromCurrent tracks
    int current = -1;
    float time = 0;
    bool finished = false;
    UISystem* system = nullptr;
};

} // namespace zintor
