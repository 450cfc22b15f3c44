/*
 * Owns the scene objects and drives their components through creation, enabling, disabling and
 * destruction. New objects come into play at once or, inside a build, together at its end; from
 * then on RefreshComponent compares what a component's state calls for with what has already run,
 * and runs the missing steps. Destruction has two stages: steps run and flags are set first,
 * memory is freed later by a sweep. The step lists and the index hold plain pointers into the
 * objects, so they must drop a component before its object is freed.
 */
#include "platform/core/ObjectWorld.h"

#include "platform/core/SequenceScheduler.h"

#include <algorithm>

namespace zintor {

ObjectWorld::ObjectWorld(Engine& engine, SequenceScheduler& scheduler)
    : engine(engine), scheduler(scheduler) {
    // Room for the components of the scenes and their pooled pieces: a piece whose components first come
    // to life in play does not grow the list.
    creationOrder.reserve(4096);
    frameStepOrder.reserve(4096);
    physicsStepOrder.reserve(4096);
    // Refreshes nest (an enable step activates a child): a few lists, each with room.
    constexpr int kNesting = 4;
    spareSubtrees.resize(kNesting);
    for (auto& list : spareSubtrees) {
        list.reserve(256);
    }
}

// Moving a list out takes its buffer along, so the reserved room survives the round trip through
// GiveSubtreeList. When nesting goes deeper than the spares, a fresh list is made, and it joins
// the spares when given back.
std::vector<SceneObject*> ObjectWorld::TakeSubtreeList() {
    if (spareSubtrees.empty()) {
        return {};
    }
    std::vector<SceneObject*> list = std::move(spareSubtrees.back());
    spareSubtrees.pop_back();
    list.clear();
    return list;
}

void ObjectWorld::GiveSubtreeList(std::vector<SceneObject*>&& list) {
    list.clear();
    spareSubtrees.push_back(std::move(list));
}

// --- Objects ---------------------------------------------------------------------------------------------

SceneObject* ObjectWorld::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(engine, std::move(name));
    SceneObject* raw = object.get();
    if (builds.empty()) {
        raw->inPlay = true;
        objects.push_back(std::move(object));
    } else {
        // The innermost build decides where the object is stored. The raw pointer in made stays
        // good while storage grows, since the object itself does not move.
        builds.back()->storage->push_back(std::move(object));
        builds.back()->made.push_back(raw);
    }
    if (parent) {
        raw->transform.SetParent(&parent->transform, false);
    }
    return raw;
}

void ObjectWorld::Build(const std::function<void()>& builder) {
    if (!builds.empty()) {
        builder(); // part of the build already under way
        return;
    }
    // The objects go straight into the world's list but are not in play yet, which is why the
    // look-ups by name and tag also test inPlay.
    BuildContext context{&objects, {}};
    builds.push_back(&context);
    builder();
    // Popped before the creation steps run, so that an object made by such a step comes into play
    // at once instead of joining a finished build.
    builds.pop_back();
    BringIntoPlay(context.made);
}

void ObjectWorld::BuildAside(std::vector<std::unique_ptr<SceneObject>>& storage,
                             const std::function<void()>& builder) {
    // Always opens its own context, even inside another build, so these objects never land in the
    // outer storage. The made list is dropped at the end; Adopt collects the objects again from
    // storage.
    BuildContext context{&storage, {}};
    builds.push_back(&context);
    builder();
    builds.pop_back();
}

void ObjectWorld::BringIntoPlay(const std::vector<SceneObject*>& made) {
    // All objects are marked before the first creation step runs, so a step can already find the
    // others of the same build. Objects that are inactive get no steps here; RefreshHierarchy runs
    // them once they are active.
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

void ObjectWorld::TearDownScene() {
    // By index, with the size read each time, because a disable or destroy step may add objects to
    // the list. Only a root's survives flag counts: children share the fate of their root. Nothing
    // is erased until RemoveDeleted, so positions hold during the loop.
    for (size_t i = 0; i < objects.size(); ++i) {
        SceneObject& object = *objects[i];
        if (!object.transform.Parent() && !object.survives && !object.deleted) {
            TearDown(object);
        }
    }
    RemoveDeleted();
}

void ObjectWorld::Adopt(std::vector<std::unique_ptr<SceneObject>>& incoming) {
    std::vector<SceneObject*> made;
    made.reserve(incoming.size());
    for (auto& object : incoming) {
        made.push_back(object.get());
        objects.push_back(std::move(object));
    }
    incoming.clear();
    // Comes after every object has been moved into the world's list, so creation steps can look up
    // the whole scene.
    BringIntoPlay(made);
}

void ObjectWorld::Destroy(SceneObject* object) {
    // The flag keeps an object from being queued twice. Null is ignored.
    if (object && !object->pendingDestroy) {
        object->pendingDestroy = true;
        pendingObjects.emplace_back(object);
    }
}

void ObjectWorld::Destroy(Component* component) {
    if (component) {
        pendingComponents.emplace_back(component);
    }
}

// Gives the first match in list order, or null; objects that are inactive or still being built are
// passed over.
SceneObject* ObjectWorld::FindObject(std::string_view name) const {
    for (const auto& object : objects) {
        if (object->name == name && object->inPlay && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

SceneObject* ObjectWorld::FindWithTag(std::string_view tag) const {
    for (const auto& object : objects) {
        if (object->tag == tag && object->inPlay && object->ActiveInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> ObjectWorld::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects) {
        if (object->tag == tag && object->inPlay && object->ActiveInHierarchy()) {
            found.push_back(object.get());
        }
    }
    return found;
}

// --- Lifecycle -------------------------------------------------------------------------------------------

void ObjectWorld::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
    // A parent comes before its children, so steps run from the root downwards.
    out.push_back(&root);
    for (Transform* child : root.transform.Children()) {
        CollectSubtree(child->GetObject(), out);
    }
}

void ObjectWorld::RefreshHierarchy(SceneObject& root) {
    // Objects still being built are left alone; BringIntoPlay runs their steps later.
    if (!root.inPlay) {
        return;
    }
    // Collected first: the steps below may re-parent, activate or copy objects. The list is one of the
    // world's spares, taken out while in use (a nested refresh takes another), so a steady refresh
    // allocates nothing.
    std::vector<SceneObject*> subtree = TakeSubtreeList();
    CollectSubtree(root, subtree);
    for (SceneObject* object : subtree) {
        for (size_t i = 0; i < object->components.size(); ++i) {
            RefreshComponent(*object->components[i]);
        }
    }
    GiveSubtreeList(std::move(subtree));
}

void ObjectWorld::RefreshComponent(Component& c) {
    if (c.destroyed) {
        return;
    }
    SceneObject& object = *c.owner;
    auto objectActive = [&] { return object.inPlay && object.ActiveInHierarchy(); };
    if (objectActive() && !c.created) {
        // Set before OnCreate, so a refresh from inside that step does not create the component
        // again. Joining the lists first also keeps the order: components created by the step come
        // after this one.
        c.created = true;
        creationOrder.push_back(&c);
        frameStepOrder.push_back(&c);
        physicsStepOrder.push_back(&c);
        index.Created(&c);
        c.OnCreate();
    }
    // Asked again after every step: each of them may change the state it depends on.
    bool shouldLive = objectActive() && c.enabled && c.created && !c.destroyed;
    if (shouldLive && !c.live) {
        c.live = true;
        // Only a component that has not had its first-frame step raises the flag; enabling a
        // started one again does not.
        firstFramePending = firstFramePending || !c.started;
        c.OnEnable();
    } else if (!shouldLive && c.live) {
        c.live = false;
        c.OnDisable();
    }
    // Depends on the object alone: a component that is merely disabled on an active object keeps
    // what it has scheduled.
    if (!objectActive()) {
        scheduler.Stop(c);
    }
}

void ObjectWorld::TearDown(SceneObject& root) {
    std::vector<SceneObject*> subtree = TakeSubtreeList(); // as in RefreshHierarchy
    CollectSubtree(root, subtree);
    // Taken out of play as a whole first, so that a refresh during the steps below cannot create
    // or enable anything in this subtree.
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
            scheduler.Stop(c);
        }
    }
    // A second pass, so every live component of the subtree has been disabled before the first
    // OnDestroy runs. A component that was never created gets no OnDestroy, but is still marked
    // destroyed.
    for (SceneObject* object : subtree) {
        for (size_t i = 0; i < object->components.size(); ++i) {
            Component& c = *object->components[i];
            if (c.created && !c.destroyed) {
                c.OnDestroy();
            }
            c.destroyed = true;
            scheduler.Stop(c); // one may have been started from OnDisable or OnDestroy
        }
        object->deleted = true;
    }
    tornDown = true;
    // Unhooks the root from its parent before the sweep frees it. The objects stay in memory until
    // then.
    root.transform.Detach();
    GiveSubtreeList(std::move(subtree));
}

void ObjectWorld::TearDownComponent(Component& c) {
    if (c.destroyed) {
        return;
    }
    if (c.live) {
        c.live = false;
        c.OnDisable();
    }
    scheduler.Stop(c);
    if (c.created) {
        c.OnDestroy();
    }
    c.destroyed = true;
    scheduler.Stop(c);
    scheduler.ForgetCallsOfDestroyed();
    std::erase(creationOrder, &c);
    std::erase(frameStepOrder, &c);
    std::erase(physicsStepOrder, &c);
    index.RemoveDestroyed();
    // The owner's pointer goes last: the lists and the index above must have let go of c by now,
    // and c must not be used afterwards.
    auto& list = c.owner->components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }),
               list.end());
}

void ObjectWorld::DestroyPending() {
    // By index: a destroy step may ask for more destruction, which happens in this same pass.
    for (size_t i = 0; i < pendingComponents.size(); ++i) {
        if (Component* c = pendingComponents[i].Get()) {
            TearDownComponent(*c);
        }
    }
    for (size_t i = 0; i < pendingObjects.size(); ++i) {
        // An object may have been torn down already with its parent in this same pass; it is still
        // in memory, so its deleted flag can be read.
        if (SceneObject* object = pendingObjects[i].Get(); object && !object->deleted) {
            TearDown(*object);
        }
    }
    pendingComponents.clear();
    pendingObjects.clear();
    RemoveDeleted();
}

void ObjectWorld::RemoveDeleted() {
    if (!tornDown) {
        return; // nothing was torn down since the last sweep: most frames
    }
    tornDown = false;
    // The scheduler, lists and index are cleared of destroyed components while these still exist,
    // as the filters read their flags; only then are the objects freed.
    scheduler.ForgetCallsOfDestroyed();
    auto destroyed = [](const Component* c) { return c->destroyed; };
    std::erase_if(creationOrder, destroyed);
    std::erase_if(frameStepOrder, destroyed);
    std::erase_if(physicsStepOrder, destroyed);
    index.RemoveDestroyed();
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->deleted; }),
                  objects.end());
}

// Unlike TearDownScene, this takes surviving roots too and does not sweep, so the objects remain
// until Clear.
void ObjectWorld::TearDownAll() {
    for (const auto& object : objects) {
        if (!object->GetTransform().Parent() && !object->deleted) {
            TearDown(*object);
        }
    }
}

void ObjectWorld::DropEmptySteps() {
    if (!std::exchange(emptyStepFound, false)) {
        return;
    }
    // The two lists are filtered apart: a component with only a per-frame step leaves
    // physicsStepOrder and stays in frameStepOrder. Neither removal touches creationOrder.
    std::erase_if(frameStepOrder, [](const Component* c) { return c->emptyFrameStep; });
    std::erase_if(physicsStepOrder, [](const Component* c) { return c->emptyPhysicsStep; });
}

void ObjectWorld::Clear() {
    // The pointer lists and the index are emptied before the objects they point into are freed.
    creationOrder.clear();
    frameStepOrder.clear();
    physicsStepOrder.clear();
    index.Clear();
    objects.clear();
}

// --- Templates -------------------------------------------------------------------------------------------

const Template* ObjectWorld::RegisterTemplate(Template source) {
    // Each template has its own allocation, so the returned pointer stays valid as more are
    // registered. Names are not checked for duplicates; FindTemplate returns the one registered
    // first.
    templates.push_back(std::make_unique<Template>(std::move(source)));
    return templates.back().get();
}

const Template* ObjectWorld::FindTemplate(const std::string& name) const {
    for (const auto& t : templates) {
        if (t->name == name) {
            return t.get();
        }
    }
    return nullptr;
}

SceneObject* ObjectWorld::Instantiate(const Template& source, SceneObject* parent) {
    SceneObject* root = nullptr;
    // Tag, active flag and parent are set inside the build, so creation steps already see them,
    // and an inactive template runs none. Within an outer build the steps wait until that one
    // ends. The result is null when the template's builder returns null.
    Build([&] {
        root = source.build(engine);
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

} // namespace zintor
