#pragma once

#include "platform/core/ComponentIndex.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zintor {

class Engine;
class SequenceScheduler;

/// The engine's scene objects and their components' lifecycle: making objects (one by one or as one
/// build), running the creation, enable, disable and destroy steps as activity changes, deferred
/// destruction, look-ups, and templates. Components are kept in creation order, the order in which the
/// frame runs their steps.
class ObjectWorld {
public:
    ObjectWorld(Engine& engine, SequenceScheduler& scheduler);
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    // --- Objects -------------------------------------------------------------------------------------

    /// A new active object at the origin: in play at once outside a build, otherwise at the build's end.
    SceneObject* CreateObject(std::string name, SceneObject* parent);
    /// Runs builder as one build (nested builds join the outer one); its objects come into play together.
    void Build(const std::function<void()>& builder);
    /// Runs builder with the objects it makes held in storage, out of play (a scene being loaded).
    void BuildAside(std::vector<std::unique_ptr<SceneObject>>& storage, const std::function<void()>& builder);
    /// Tears down every root object that does not survive scene loads (a scene is going).
    void TearDownScene();
    /// Takes incoming's objects (a built scene) and brings them into play; incoming is left empty.
    void Adopt(std::vector<std::unique_ptr<SceneObject>>& incoming);

    /// Marks for destruction at the end of the frame (DestroyPending).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    /// Tears down what was marked, including what those destroy steps mark meanwhile.
    void DestroyPending();
    /// Tears down every object still in play (the engine is going).
    void TearDownAll();
    /// Drops every object and component without further steps (after TearDownAll).
    void Clear();

    SceneObject* FindObject(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindComponent() const {
        for (const auto& object : objects) {
            if (object->ActiveInHierarchy()) {
                if (T* match = object->GetComponent<T>()) {
                    return match;
                }
            }
        }
        return nullptr;
    }
    template <class T, class Visit> void ForEachActive(Visit&& visit) const {
        const std::vector<Component*>& members = index.Of<T>(creationOrder);
        // By index: a visit may create components, which join the list and are visited too.
        for (size_t i = 0; i < members.size(); ++i) {
            if (auto* match = static_cast<T*>(members[i]); match->IsActiveAndEnabled()) {
                visit(*match);
            }
        }
    }
    size_t ObjectCount() const { return objects.size(); }
    /// The components whose creation step has run and that are not destroyed, in creation order.
    const std::vector<Component*>& CreationOrder() const { return creationOrder; }
    /// The same, less the components whose class leaves its per-frame (or physics) step empty, found out
    /// the first time it is called: most components (layout, images, texts) have neither step, so the
    /// frame loops need not call them every frame.
    const std::vector<Component*>& FrameStepOrder() const { return frameStepOrder; }
    const std::vector<Component*>& PhysicsStepOrder() const { return physicsStepOrder; }
    /// Called by Component's own empty steps.
    void NoteEmptyStep() { emptyStepFound = true; }
    /// Takes the components found empty since the last call out of the step lists; nothing to do on
    /// most frames. Called between the loops over those lists, never inside one.
    void DropEmptySteps();
    /// Whether a component may have become live without its first-frame step since the last call (which
    /// clears it): while not, the engine need not look for such components.
    bool TakeFirstFramePending() { return std::exchange(firstFramePending, false); }

    // --- Lifecycle -----------------------------------------------------------------------------------

    /// Runs the steps that the activity of root's subtree now calls for.
    void RefreshHierarchy(SceneObject& root);
    /// Runs the creation, enable or disable step that c's state now calls for.
    void RefreshComponent(Component& c);

    // --- Templates -----------------------------------------------------------------------------------

    const Template* RegisterTemplate(Template source);
    const Template* FindTemplate(const std::string& name) const;
    SceneObject* Instantiate(const Template& source, SceneObject* parent);

private:
    struct BuildContext {
        std::vector<std::unique_ptr<SceneObject>>* storage;
        std::vector<SceneObject*> made;
    };

    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    void BringIntoPlay(const std::vector<SceneObject*>& made);
    void TearDown(SceneObject& root);
    void TearDownComponent(Component& component);
    void RemoveDeleted();

    Engine& engine;
    SequenceScheduler& scheduler;
    std::vector<SceneObject*> TakeSubtreeList();
    void GiveSubtreeList(std::vector<SceneObject*>&& list);

    std::vector<std::unique_ptr<SceneObject>> objects;    // every object in play or built, in build order
    std::vector<Component*> creationOrder;                // components whose creation step has run
    std::vector<Component*> frameStepOrder;               // the same, less those with an empty OnFrame
    std::vector<Component*> physicsStepOrder;             // the same, less those with an empty OnPhysicsStep
    mutable ComponentIndex index;                         // the same, by type, for the types looked up
    std::vector<std::vector<SceneObject*>> spareSubtrees; // lists for collecting a subtree, kept
    bool tornDown = false; // a subtree was torn down since RemoveDeleted last swept
    bool firstFramePending = false;
    bool emptyStepFound = false;
    std::vector<Ref<SceneObject>> pendingObjects;
    std::vector<Ref<Component>> pendingComponents;
    std::vector<BuildContext*> builds;
    std::deque<std::unique_ptr<Template>> templates;
};

} // namespace zintor
