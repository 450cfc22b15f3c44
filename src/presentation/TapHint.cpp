#include "presentation/TapHint.h"

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/KeyValueStore.h"
#include "run/GameNames.h"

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
    if (learnt < placementsToLearn) {
        store->SetInt(GameNames::kTapHintPlacementsKey, learnt < 0 ? 1 : learnt + 1);
    }
}

void TapHint::OnFirstFrame() {
    learntAtStart = PlacementsLearnt(GetEngine());
    if (!GetEngine().GetService<KeyValueStore>() || learntAtStart >= placementsToLearn) {
        GetObject().SetActive(false);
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
    float pulse = 0.5f - 0.5f * std::cos(kTwoPi * pulseHz * static_cast<float>(pulseTime));
    float s = 1.0f + 0.08f * pulse;
    Vector old = GetObject().GetTransform().LocalScale();
    GetObject().GetTransform().SetLocalScale({s, s, old.z});
}

} // namespace zintor
