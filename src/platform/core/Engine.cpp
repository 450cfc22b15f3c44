#include "platform/core/Engine.h"

#include <algorithm>

namespace zintor {

namespace {
// Times add up float frame lengths; a microsecond of slack keeps 5 x 0.02 s from falling short of 0.1 s.
constexpr double kTimeTolerance = 1e-6;
} // namespace

namespace detail {
void MarkWait(Sequence::promise_type& p, WaitKind kind, double seconds) {
    const Engine& engine = *p.engine;
    p.wait = kind;
    p.waitSetInFrame = engine.time.FrameCount();
    p.waitSetInPhysicsStep = engine.time.PhysicsStepCount();
    p.waitSetInPhase = engine.phase;
    p.resumeAtRealTime = engine.time.RealTimeSinceStart() + seconds;
    p.condition = nullptr;
    p.conditionState = nullptr;
}
} // namespace detail

Engine::Engine(EngineSettings settings) : random(settings.seed) {
    time.SetFixedStep(settings.fixedStep);
}

Engine::~Engine() {
    // Objects go first: their components may still talk to systems while they are torn down.
    for (const auto& object : objects) {
        if (!object->GetTransform().Parent() && !object->deleted) {
            TearDown(*object);
        }
    }
    for (auto& slot : sequences) {
        if (slot.handle) {
            slot.handle.destroy();
        }
    }
    sequences.clear();
    creationOrder.clear();
    index.Clear();
    objects.clear();
    pendingLoad.reset();
    systems.clear();
    services.clear();
}

// --- Objects ---------------------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    if (builds.empty()) {
        raw->inPlay = true;
        objects.push_back(std::move(object));
    } else {
        builds.back()->storage->push_back(std::move(object));
        builds.back()->made.push_back(raw);
    }
    if (parent) {
        raw->transform.SetParent(&parent->transform, false);
    }
    return raw;
}

void Engine::Build(const std::function<void()>& builder) {
    if (!builds.empty()) {
        builder(); // part of the build already under way
        return;
    }
    BuildContext context{&objects, {}};
    builds.push_back(&context);
    builder();
    builds.pop_back();
    BringIntoPlay(context.made);
}

void Engine::BringIntoPlay(const std::vector<SceneObject*>& made) {
    for (SceneObject* object : made) {
        object->inPlay = true;
    }
    for (SceneObject* object : made) {
        if (object->deleted || !object->ActiveInHierarchy()) {
            continue;
        }
        // By index: a creation step may add components to its own object.
        for (size_t i = 0; i < object->components.size(); ++i) {
            RefreshComponent(*object->components[i]);
        }
    }
}

void Engine::Destroy(SceneObject* object) {
    if (object && !object->pendingDestroy) {
        object->pendingDestroy = true;
        pendingObjects.emplace_back(object);
    }
}

void Engine::Destroy(Component* component) {
    if (component) {
        pendingComponents.emplace_back(component);
    }
}

SceneObject* Engine::FindObject(std::string_view name) const {
    for (const auto& object : objects) {
        if (object->name == name && object->inPlay && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects) {
        if (object->tag == tag && object->inPlay && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects) {
        if (object->tag == tag && object->inPlay && object->ActiveInHierarchy()) {
            found.push_back(object.get());
        }
    }
    return found;
}

// --- Lifecycle -------------------------------------------------------------------------------------------

void Engine::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
    out.push_back(&root);
    for (Transform* child : root.transform.Children()) {
        CollectSubtree(child->GetObject(), out);
    }
}

void Engine::RefreshHierarchy(SceneObject& root) {
    if (!root.inPlay) {
        return;
    }
    // Collected first: the steps below may re-parent, activate or copy objects. The list is the engine's
    // scratch, taken out while in use (a nested refresh makes its own), so a steady refresh allocates
    // nothing.
    std::vector<SceneObject*> subtree;
    subtree.swap(subtreeScratch);
    subtree.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* object : subtree) {
        for (size_t i = 0; i < object->components.size(); ++i) {
            RefreshComponent(*object->components[i]);
        }
    }
    subtree.clear();
    subtreeScratch.swap(subtree);
}

void Engine::RefreshComponent(Component& c) {
    if (c.destroyed) {
        return;
    }
    SceneObject& object = *c.owner;
    auto objectActive = [&] { return object.inPlay && object.ActiveInHierarchy(); };
    if (objectActive() && !c.created) {
        c.created = true;
        creationOrder.push_back(&c);
        index.Created(&c);
        c.OnCreate();
    }
    // Asked again after every step: each of them may change the state it depends on.
    bool shouldLive = objectActive() && c.enabled && c.created && !c.destroyed;
    if (shouldLive && !c.live) {
        c.live = true;
        c.OnEnable();
    } else if (!shouldLive && c.live) {
        c.live = false;
        c.OnDisable();
    }
    if (!objectActive()) {
        StopSequences(c);
    }
}

void Engine::TearDown(SceneObject& root) {
    std::vector<SceneObject*> subtree; // the scratch list, as in RefreshHierarchy
    subtree.swap(subtreeScratch);
    subtree.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* object : subtree) {
        object->inPlay = false;
    }
    for (SceneObject* object : subtree) {
        for (size_t i = 0; i < object->components.size(); ++i) {
            Component& c = *object->components[i];
            if (c.live) {
                c.live = false;
                c.OnDisable();
            }
            StopSequences(c);
        }
    }
    for (SceneObject* object : subtree) {
        for (size_t i = 0; i < object->components.size(); ++i) {
            Component& c = *object->components[i];
            if (c.created && !c.destroyed) {
                c.OnDestroy();
            }
            c.destroyed = true;
            StopSequences(c); // one may have been started from OnDisable or OnDestroy
        }
        object->deleted = true;
    }
    root.transform.Detach();
    subtree.clear();
    subtreeScratch.swap(subtree);
}

void Engine::TearDownComponent(Component& c) {
    if (c.destroyed) {
        return;
    }
    if (c.live) {
        c.live = false;
        c.OnDisable();
    }
    StopSequences(c);
    if (c.created) {
        c.OnDestroy();
    }
    c.destroyed = true;
    StopSequences(c);
    ForgetDestroyedCalls();
    creationOrder.erase(std::remove(creationOrder.begin(), creationOrder.end(), &c), creationOrder.end());
    index.RemoveDestroyed();
    auto& list = c.owner->components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }),
               list.end());
}

void Engine::ForgetDestroyedCalls() {
    for (auto& call : delayedCalls) {
        if (call.owner && call.owner->destroyed) {
            call.owner = nullptr;
        }
    }
}

void Engine::DestroyPending() {
    // By index: a destroy step may ask for more destruction, which happens in this same pass.
    for (size_t i = 0; i < pendingComponents.size(); ++i) {
        if (Component* c = pendingComponents[i].Get()) {
            TearDownComponent(*c);
        }
    }
    for (size_t i = 0; i < pendingObjects.size(); ++i) {
        if (SceneObject* object = pendingObjects[i].Get(); object && !object->deleted) {
            TearDown(*object);
        }
    }
    pendingComponents.clear();
    pendingObjects.clear();
    RemoveDeleted();
}

void Engine::RemoveDeleted() {
    ForgetDestroyedCalls();
    creationOrder.erase(std::remove_if(creationOrder.begin(), creationOrder.end(),
                                       [](const Component* c) { return c->destroyed; }),
                        creationOrder.end());
    index.RemoveDestroyed();
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->deleted; }),
                  objects.end());
}

// --- Templates -------------------------------------------------------------------------------------------

const Template* Engine::RegisterTemplate(Template source) {
    templates.push_back(std::make_unique<Template>(std::move(source)));
    return templates.back().get();
}

const Template* Engine::FindTemplate(const std::string& name) const {
    for (const auto& t : templates) {
        if (t->name == name) {
            return t.get();
        }
    }
    return nullptr;
}

SceneObject* Engine::Instantiate(const Template& source, SceneObject* parent) {
    SceneObject* root = nullptr;
    Build([&] {
        root = source.build(*this);
        if (!root) {
            return;
        }
        root->SetTag(source.tag);
        root->activeSelf = source.active;
        if (parent) {
            root->transform.SetParent(&parent->transform, false);
        }
    });
    return root;
}

// --- Sequences and delayed calls ---------------------------------------------------------------------------

void Engine::StartSequence(Component& owner, Sequence sequence) {
    SceneObject& object = *owner.owner;
    if (owner.destroyed || !object.inPlay || !object.ActiveInHierarchy()) {
        log.Warning("a sequence was started on the inactive object \"" + object.name + "\" and was dropped");
        return;
    }
    Sequence::Handle handle = sequence.Release();
    handle.promise().engine = this;
    sequences.push_back({handle, &owner});
    size_t index = sequences.size() - 1;
    sequences[index].running = true;
    handle.resume();
    // Re-read by index: the step may have started other sequences and grown the list.
    SequenceSlot& slot = sequences[index];
    slot.running = false;
    if (handle.done() || slot.stopped) {
        handle.destroy();
        slot.handle = {};
    }
}

void Engine::StopSequences(Component& owner) {
    for (auto& slot : sequences) {
        if (slot.owner != &owner || !slot.handle) {
            continue;
        }
        if (slot.running) {
            slot.stopped = true; // its frame goes as soon as it suspends
        } else {
            slot.handle.destroy();
            slot.handle = {};
        }
    }
}

bool Engine::IsDue(const Sequence::promise_type& p, WaitKind kind) const {
    switch (kind) {
    case WaitKind::Frame:
        return time.frameCount > p.waitSetInFrame;
    case WaitKind::EndOfFrame:
        return time.frameCount > p.waitSetInFrame || p.waitSetInPhase < 9;
    case WaitKind::PhysicsStep:
        return time.physicsStepCount > p.waitSetInPhysicsStep;
    case WaitKind::RealSeconds:
        return time.frameCount > p.waitSetInFrame &&
               time.realTimeSinceStart >= p.resumeAtRealTime - kTimeTolerance;
    case WaitKind::Condition:
        return time.frameCount > p.waitSetInFrame && p.condition && p.condition(p.conditionState);
    case WaitKind::None:
        return false;
    }
    return false;
}

void Engine::ResumeWaiting(std::initializer_list<WaitKind> kinds) {
    for (size_t i = 0; i < sequences.size(); ++i) {
        SequenceSlot& slot = sequences[i];
        if (!slot.handle || slot.running || slot.stopped) {
            continue;
        }
        const auto& promise = slot.handle.promise();
        if (std::find(kinds.begin(), kinds.end(), promise.wait) == kinds.end() ||
            !IsDue(promise, promise.wait)) {
            continue;
        }
        Sequence::Handle handle = slot.handle;
        slot.running = true;
        handle.resume();
        SequenceSlot& after = sequences[i];
        after.running = false;
        if (handle.done() || after.stopped) {
            handle.destroy();
            after.handle = {};
        }
    }
}

void Engine::RunDelayedCalls() {
    // Calls requested while these run wait for the next frame.
    size_t count = delayedCalls.size();
    for (size_t i = 0; i < count; ++i) {
        DelayedCall& call = delayedCalls[i];
        if (!call.owner || call.dueTime > time.timeSinceStart + kTimeTolerance) {
            continue;
        }
        Component* owner = std::exchange(call.owner, nullptr);
        auto operation = call.operation;
        (owner->*operation)();
    }
}

// --- Scenes ----------------------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, std::function<void(Engine&)> build) {
    scenes[std::move(name)] = std::move(build);
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(const std::string& name) {
    if (!HasScene(name)) {
        throw SceneError("unknown scene \"" + name + "\"");
    }
    // Only the newest request can still be wanted: an older one held back would block it for ever.
    if (pendingLoad) {
        pendingLoad->superseded = true;
        pendingLoad->done = true;
        pendingLoad->objects.clear();
    }
    pendingLoad = std::make_shared<SceneLoad>(name);
    return pendingLoad;
}

void Engine::LoadScene(const std::string& name) {
    if (inFrame) {
        // Tearing the world down under a running step is not safe: it happens at this frame's end.
        LoadSceneInBackground(name)->allowActivation = true;
        return;
    }
    if (!HasScene(name)) {
        throw SceneError("unknown scene \"" + name + "\"");
    }
    SceneLoad load(name);
    BuildScene(load);
    ActivateScene(load);
}

void Engine::BuildScene(SceneLoad& load) {
    BuildContext context{&load.objects, {}};
    builds.push_back(&context);
    scenes.at(load.sceneName)(*this);
    builds.pop_back();
    load.built = true;
}

void Engine::ActivateScene(SceneLoad& load) {
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject& object = *objects[i];
        if (!object.transform.Parent() && !object.survives && !object.deleted) {
            TearDown(object);
        }
    }
    RemoveDeleted();
    std::vector<SceneObject*> made;
    made.reserve(load.objects.size());
    for (auto& object : load.objects) {
        made.push_back(object.get());
        objects.push_back(std::move(object));
    }
    load.objects.clear();
    activeScene = load.sceneName;
    BringIntoPlay(made);
    for (size_t i = 0; i < sceneLoadedHandlers.size(); ++i) {
        if (Component* owner = sceneLoadedHandlers[i].owner.Get()) {
            (owner->*sceneLoadedHandlers[i].handler)(load.sceneName);
        }
    }
    load.done = true;
}

void Engine::ProcessSceneLoads() {
    if (!pendingLoad) {
        return;
    }
    std::shared_ptr<SceneLoad> load = pendingLoad;
    if (!load->built) {
        BuildScene(*load);
    }
    if (load->allowActivation) {
        pendingLoad.reset();
        ActivateScene(*load);
    }
}

void Engine::RemoveSceneLoadedHandlers(Component* owner) {
    for (auto& h : sceneLoadedHandlers) {
        if (h.owner == owner) {
            h.owner.Reset();
        }
    }
}

// --- The frame -------------------------------------------------------------------------------------------

void Engine::RunPhysicsSteps() {
    time.accumulator = std::min(time.accumulator + time.frameTime, double(Time::kMaxFrameTime));
    // A small tolerance keeps float steps from losing one to rounding (three 1/60 s frames hold 2.5 steps).
    while (time.scale > 0 && time.accumulator >= time.fixedStep - 1e-7) {
        time.accumulator -= time.fixedStep;
        ++time.physicsStepCount;
        time.realPhysicsStepLength = time.fixedStep / time.scale;
        time.inPhysicsStep = true;
        for (size_t i = 0; i < creationOrder.size(); ++i) {
            Component* c = creationOrder[i];
            if (c->live && c->started) {
                c->OnPhysicsStep();
            }
        }
        ResumeWaiting({WaitKind::PhysicsStep});
        for (const auto& system : systems) {
            system->Simulate(*this, time.fixedStep);
        }
        time.inPhysicsStep = false;
    }
    if (time.accumulator < 0) {
        time.accumulator = 0;
    }
}

void Engine::Frame(float realFrameTime) {
    inFrame = true;
    phase = 1;
    for (const auto& system : systems) {
        system->BeginFrame(*this);
    }

    phase = 2;
    time.realFrameTime = std::clamp(realFrameTime, 0.0f, Time::kMaxFrameTime);
    time.frameTime = time.realFrameTime * time.scale;
    time.timeSinceStart += time.frameTime;
    time.realTimeSinceStart += time.realFrameTime;
    ++time.frameCount;

    phase = 3;
    for (size_t i = 0; i < creationOrder.size(); ++i) {
        Component* c = creationOrder[i];
        if (c->live && !c->started) {
            c->started = true;
            c->OnFirstFrame();
        }
    }

    phase = 4;
    RunPhysicsSteps();

    phase = 5;
    for (size_t i = 0; i < creationOrder.size(); ++i) {
        Component* c = creationOrder[i];
        if (c->live && c->started) {
            c->OnFrame();
        }
    }

    phase = 6;
    RunDelayedCalls();
    ResumeWaiting({WaitKind::Frame, WaitKind::RealSeconds, WaitKind::Condition});

    phase = 7;
    for (const auto& system : systems) {
        system->UpdateInterface(*this);
    }

    phase = 8;
    for (const auto& system : systems) {
        system->Render(*this);
    }

    phase = 9;
    ResumeWaiting({WaitKind::EndOfFrame});
    for (const auto& system : systems) {
        system->Present(*this);
    }

    phase = 10;
    DestroyPending();
    ProcessSceneLoads();
    sequences.erase(
        std::remove_if(sequences.begin(), sequences.end(), [](const auto& s) { return !s.handle; }),
        sequences.end());
    delayedCalls.erase(
        std::remove_if(delayedCalls.begin(), delayedCalls.end(), [](const auto& c) { return !c.owner; }),
        delayedCalls.end());
    sceneLoadedHandlers.erase(std::remove_if(sceneLoadedHandlers.begin(), sceneLoadedHandlers.end(),
                                             [](const auto& h) { return !h.owner; }),
                              sceneLoadedHandlers.end());
    phase = 0;
    inFrame = false;
}

void Engine::PrepareCamera(Camera& camera) {
    for (const auto& system : systems) {
        system->PrepareCamera(*this, camera);
    }
}

void Engine::RequestQuit(int code) {
    quitRequested = true;
    exitCode = code;
}

} // namespace zintor
