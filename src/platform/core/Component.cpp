#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace zintor {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}
Engine& Component::GetEngine() const {
    return owner->GetEngine();
}
const Time& Component::GetTime() const {
    return owner->GetEngine().GetTime();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    if (owner && owner->InPlay()) {
        GetEngine().RefreshComponent(*this);
    }
}

void Component::StartSequence(Sequence sequence) {
    GetEngine().StartSequence(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    GetEngine().StopSequences(*this);
}

void Component::RequestDelayedCall(void (Component::*operation)(), const char* name, float seconds) {
    Engine& engine = GetEngine();
    if (destroyed) {
        return;
    }
    engine.delayedCalls.push_back({this, operation, name, engine.GetTime().TimeSinceStart() + seconds});
}

void Component::CancelInvoke(const std::string& name) {
    for (auto& call : GetEngine().delayedCalls) {
        if (call.owner == this && call.name == name) {
            call.owner = nullptr;
        }
    }
}

bool Component::IsInvoking(const std::string& name) const {
    for (const auto& call : GetEngine().delayedCalls) {
        if (call.owner == this && call.name == name) {
            return true;
        }
    }
    return false;
}

} // namespace zintor
