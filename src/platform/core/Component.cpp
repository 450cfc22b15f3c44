/*
 * Passes a component's requests on to its owner's engine, world and scheduler, and keeps the
 * enabled flag and the marks for steps left empty.
 */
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

// Reaching this body marks the component as having no physics step of its own, so an override must
// not call it.
void Component::OnPhysicsStep() {
    emptyPhysicsStep = true;
    GetEngine().world.NoteEmptyStep();
}

void Component::OnFrame() {
    emptyFrameStep = true;
    GetEngine().world.NoteEmptyStep();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // Before its object is in play only the flag changes.
    if (owner && owner->InPlay()) {
        GetEngine().world.RefreshComponent(*this);
    }
}

void Component::StartSequence(Sequence sequence) {
    GetEngine().StartSequence(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    GetEngine().scheduler.Stop(*this);
}

void Component::RequestDelayedCall(void (Component::*operation)(), const char* name, float seconds) {
    Engine& engine = GetEngine();
    if (destroyed) {
        return;
    }
    // The due time is absolute in scaled time: 2.5 s asked for at 10 s is due at 12.5.
    engine.scheduler.RequestCall(*this, operation, name, engine.GetTime().TimeSinceStart() + seconds);
}

void Component::CancelInvoke(const std::string& name) {
    GetEngine().scheduler.CancelCalls(*this, name);
}

bool Component::IsInvoking(const std::string& name) const {
    return GetEngine().scheduler.HasCall(*this, name);
}

} // namespace zintor
