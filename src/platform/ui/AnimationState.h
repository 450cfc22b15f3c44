#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Vector.h"
#include "platform/ui/Easing.h"

#include <string>
#include <vector>

namespace zintor {

/// What a track of an animation state moves.
enum class AnimatedProperty {
    /// The alpha of the CanvasGroup on the target (value.x, 0..1).
    GroupAlpha,
    /// The target's Transform local scale (x, y; z stays 1).
    Scale,
    /// The anchored position of the target's RectTransform (canvas units).
    Position,
    /// The target's active flag (value.x >= 0.5 is active); steps at each key, never eases.
    Active,
};

/// A value at a time (seconds from the start of the state); ease shapes the way to the next key.
struct Keyframe {
    float time = 0;
    Vector2 value;
    Ease ease = Ease::InOut;
};

/// One property of one object over the length of a state. Keys in time order.
struct AnimationTrack {
    /// nullptr: the controller's own object.
    Ref<SceneObject> target;
    AnimatedProperty property = AnimatedProperty::GroupAlpha;
    std::vector<Keyframe> keys;
    /// The first key's value is replaced by the property's value when the state is entered, so a state
    /// entered part-way through another moves on from where things are, without a jump.
    bool fromCurrent = false;
};

/// A state of an animation controller: tracks played over its length.
struct AnimationState {
    std::string name;
    /// Seconds; negative: the time of the latest key of any track.
    float length = -1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    /// Entered when this state reaches its end (not for looping states); empty: stay, holding the end.
    std::string next;
};

/// A named trigger moves the controller from state from (empty: from any state) to state to.
struct AnimationTransition {
    std::string trigger;
    std::string to;
    std::string from;
};

} // namespace zintor
