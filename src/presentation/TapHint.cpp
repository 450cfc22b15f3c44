/*
 * Runs the tap hint from a placement count in the key-value store. OnFirstFrame remembers the
 * count and hides the hint once enough are learnt; NotePlacement raises the count, and OnFrame
 * takes any difference as the run's first placement and hides the hint. Until then one real-time
 * pulse drives the object, finger and ripple together.
 */
#include "presentation/TapHint.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "rules/GameNames.h"

#include <cmath>

namespace zintor {

int TapHint::PlacementsLearnt(Engine& engine) {
    const KeyValueStore* store = engine.GetService<KeyValueStore>();
    return store ? store->GetInt(GameNames::kTapHintPlacementsKey, 0) : 0;
}

void TapHint::NotePlacement(Engine& engine, int placementsToLearn) {
    KeyValueStore* store = engine.GetService<KeyValueStore>();
    if (!store) {
        return;
    }
    int learnt = store->GetInt(GameNames::kTapHintPlacementsKey, 0);
    // The count stops at the limit, so this limit should match the hint's own: a count that no
    // longer moves would not hide a hint still showing.
    if (learnt < placementsToLearn) {
        // A negative stored count is treated as 0, so this placement makes it 1.
        store->SetInt(GameNames::kTapHintPlacementsKey, learnt < 0 ? 1 : learnt + 1);
    }
}

void TapHint::OnFirstFrame() {
    learntAtStart = PlacementsLearnt(GetEngine());
    if (!GetEngine().GetService<KeyValueStore>() || learntAtStart >= placementsToLearn) {
        GetObject().SetActive(false);
    }
    // OnFrame overwrites the ripple's alpha, so the starting value is kept as the full strength to
    // fade from.
    if (ripple) {
        rippleAlpha = ripple->colour.a;
    }
}

void TapHint::OnFrame() {
    Engine& engine = GetEngine();
    bool placed = PlacementsLearnt(engine) != learntAtStart;
    if (placed) {
        GetObject().SetActive(false);
        return;
    }
    pulseTime += engine.GetTime().RealFrameTime();
    float cycles = pulseHz * static_cast<float>(pulseTime);
    float pulse = 0.5f - 0.5f * std::cos(kTwoPi * cycles);
    float s = 1.0f + 0.08f * pulse;
    Vector old = GetObject().GetTransform().LocalScale();
    GetObject().GetTransform().SetLocalScale({s, s, old.z});
    // The press lands at the pulse's height (half way through a cycle); the ring spreads from then on
    // and has faded out by the next press.
    if (finger) {
        float press = 1 - pressShrink * pulse * pulse;
        finger->GetObject().GetTransform().SetLocalScale({press, press, 1});
    }
    if (ripple) {
        // Half a cycle ahead of the pulse: at cycles 0.5 spread is 0 and the ring starts at scale
        // 0.7 and full alpha; at cycles 1 spread is 0.5, giving scale 1.05 and a quarter of the
        // alpha.
        float spread = cycles + 0.5f - std::floor(cycles + 0.5f);
        float r = 0.7f + 0.7f * spread;
        ripple->GetObject().GetTransform().SetLocalScale({r, r, 1});
        ripple->colour.a = rippleAlpha * (1 - spread) * (1 - spread);
    }
}

} // namespace zintor
