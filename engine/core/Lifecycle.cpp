/*
 * Takes scene objects and their components through activation, list-driven callbacks, copying and
 * destruction. A change of active state is first gathered over a subtree as flags and two lists,
 * then turned into callbacks: disables, creations, enables. Live components sit in callback lists
 * walked by index; removal leaves a null hole, closed once no loop runs on that list. Destroyed
 * objects and components move to dead lists in the engine state instead of being freed at once, so
 * pointers held by running loops stay usable. Callbacks may re-enter this code, so flags are set
 * before the calls they guard.
 */
#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace engine::detail {

// Takes the vectors that belong to the current nesting depth, so a callback that triggers another
// activation or destruction does not overwrite lists an outer call is still walking.
ScratchScope::ScratchScope(EngineState& state) : state_(state)
{
    // Depth 1, for example, needs four object vectors and takes numbers 2 and 3, plus component
    // vector 1. The vectors are held by pointer, so growing the outer list does not move those
    // already handed out.
    const auto depth = static_cast<std::size_t>(state.scratchDepth++);
    while (state.objectScratch.size() < (depth + 1) * 2) {
        state.objectScratch.push_back(std::make_unique<std::vector<SceneObject*>>());
    }
    while (state.componentScratch.size() < depth + 1) {
        state.componentScratch.push_back(std::make_unique<std::vector<Component*>>());
    }
    objects_ = state.objectScratch[depth * 2].get();
    objects2_ = state.objectScratch[depth * 2 + 1].get();
    components_ = state.componentScratch[depth].get();
    objects_->clear();
    objects2_->clear();
    components_->clear();
}

// Scopes must end in reverse order of creation, because the depth is a plain counter.
ScratchScope::~ScratchScope()
{
    objects_->clear();
    objects2_->clear();
    components_->clear();
    --state_.scratchDepth;
}

// Logs whatever the callback throws, so a failing component neither stops the pass over the others
// nor leaves the caller's state change half done.
void Lifecycle::Call(Component& component, void (Component::*callback)(), const char* what)
{
    try {
        (component.*callback)();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in ") + component.TypeName() + "." + what + ": " + error.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + component.TypeName() + "." + what);
    }
}

// Reads the parent's cached flag instead of walking up to the root, so the parent must be up to
// date first. An object with activeSelf_ set under an inactive parent yields false.
bool Lifecycle::ComputeActive(const SceneObject& object)
{
    if (!object.activeSelf_ || object.destroying_) {
        return false;
    }
    const Transform* parent = object.transform_->Parent();
    if (parent != nullptr) {
        return parent->GetSceneObject()->activeInHierarchy_;
    }
    return object.scene_ != nullptr && object.scene_->RunsObjects();
}

void Lifecycle::Collect(SceneObject& object, std::vector<SceneObject*>& becameActive,
                        std::vector<SceneObject*>& becameInactive)
{
    const bool active = ComputeActive(object);
    if (active == object.activeInHierarchy_) {
        return;  // descendants only depend on this flag, so they are unchanged too
    }
    // Set before the recursion, because ComputeActive on a child reads this flag from its parent.
    object.activeInHierarchy_ = active;
    if (active) {
        becameActive.push_back(&object);
    } else {
        ++object.deactivationCount_;
        becameInactive.push_back(&object);
    }
    for (Transform* child : object.transform_->Children()) {
        Collect(*child->GetSceneObject(), becameActive, becameInactive);
    }
}

// The flags of the whole subtree are settled before the first callback runs, so no callback sees a
// half-updated hierarchy.
void Lifecycle::Refresh(SceneObject& object)
{
    EngineState& state = State(*object.engine_);
    ScratchScope scratch(state);
    Collect(object, scratch.Objects(), scratch.Objects2());
    RunActivation(state, scratch.Objects(), scratch.Objects2());
}

// Gathers all roots before running callbacks, so the creation and enable passes span them
// together. The engine is taken from the first root, so the roots must share one.
void Lifecycle::RefreshRoots(const std::vector<SceneObject*>& roots)
{
    if (roots.empty()) {
        return;
    }
    EngineState& state = State(*roots.front()->engine_);
    ScratchScope scratch(state);
    for (SceneObject* root : roots) {
        Collect(*root, scratch.Objects(), scratch.Objects2());
    }
    RunActivation(state, scratch.Objects(), scratch.Objects2());
}

// Turns the lists from Collect into callbacks, deactivations first. Conditions are tested again
// right before each call, because an earlier callback may have disabled, destroyed or deactivated
// a later component.
void Lifecycle::RunActivation(EngineState& state, std::vector<SceneObject*>& becameActive,
                              std::vector<SceneObject*>& becameInactive)
{
    // One level deeper than the caller's scope, whose object vectors are the arguments here and
    // must not be cleared.
    ScratchScope scratch(state);
    std::vector<Component*>& ordered = scratch.Components();
    if (!becameInactive.empty()) {
        // A snapshot, so a callback that destroys a sibling cannot make the loop skip one.
        for (SceneObject* object : becameInactive) {
            for (std::size_t i = 1; i < object->components_.size(); ++i) {
                ordered.push_back(object->components_[i].get());
            }
        }
        for (Component* component : ordered) {
            if (component->live_ && component->IsAlive()) {
                GoDead(*component);
            }
        }
        ordered.clear();
    }
    if (becameActive.empty()) {
        return;
    }

    // One creation pass, then one enable pass, in hierarchy order (lower CreationOrder first).
    bool anyOrder = false;
    for (SceneObject* object : becameActive) {
        for (std::size_t i = 1; i < object->components_.size(); ++i) {
            Component* component = object->components_[i].get();
            ordered.push_back(component);
            anyOrder = anyOrder || component->CreationOrder() != 0;
        }
    }
    // The stable sort keeps hierarchy order among equals: orders 5, 0, 5 on A, B, C give B, A, C.
    // When all orders are zero the list is already right and the sort is skipped.
    if (anyOrder) {
        std::stable_sort(ordered.begin(), ordered.end(), [](const Component* a, const Component* b) {
            return a->CreationOrder() < b->CreationOrder();
        });
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        Component& component = *ordered[i];
        // enabled_ is not tested here, so a disabled component on an active object still gets
        // OnCreate but is passed over by the enable pass below.
        if (component.created_ || component.pendingDestroy_ || !component.IsAlive() ||
            !component.object_->activeInHierarchy_) {
            continue;
        }
        // Set before the call, so a nested activation started by OnCreate does not create the
        // component twice.
        component.created_ = true;
        Call(component, &Component::OnCreate, "OnCreate");
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        Component& component = *ordered[i];
        if (!component.created_ || component.live_ || !component.enabled_ || !component.IsAlive() ||
            component.pendingDestroy_ || !component.object_->activeInHierarchy_) {
            continue;
        }
        GoLive(component);
    }
}

// Runs both activation steps for a single component. On an inactive object it does nothing;
// RunActivation picks the component up when the object becomes active.
void Lifecycle::ActivateAttached(Component& component)
{
    SceneObject* object = component.object_;
    if (object == nullptr || !object->activeInHierarchy_) {
        return;
    }
    if (!component.created_) {
        component.created_ = true;
        Call(component, &Component::OnCreate, "OnCreate");
    }
    // Tested after OnCreate, which may have destroyed the component, disabled it or deactivated
    // its object.
    if (component.IsAlive() && !component.live_ && component.enabled_ && !component.pendingDestroy_ &&
        component.object_->activeInHierarchy_) {
        GoLive(component);
    }
}

// Fills the lists before OnEnable, so that if OnEnable disables the component again, GoDead finds
// the entries and removes them.
void Lifecycle::GoLive(Component& component)
{
    EngineState& state = State(*component.object_->engine_);
    component.live_ = true;
    // Without a start callback the component counts as started at once and goes straight to the
    // other lists. Otherwise it waits in the start list; started_ then stays set, so enabling it
    // again does not repeat OnStart.
    if (!(component.callbackMask_ & kCallStart)) {
        component.started_ = true;
    }
    if (component.started_) {
        if (component.callbackMask_ & kCallUpdate) {
            AddToList(state, kListUpdate, component);
        }
        if (component.callbackMask_ & kCallPhysics) {
            AddToList(state, kListPhysics, component);
        }
        if (component.callbackMask_ & kCallLate) {
            AddToList(state, kListLate, component);
        }
    } else {
        AddToList(state, kListStart, component);
    }
    Call(component, &Component::OnEnable, "OnEnable");
}

// Leaves the lists before OnDisable, so a loop already running over one of them meets a null
// instead of this component.
void Lifecycle::GoDead(Component& component)
{
    EngineState& state = State(*component.object_->engine_);
    component.live_ = false;
    for (int list = 0; list < kListCount; ++list) {
        RemoveFromList(state, list, component);
    }
    Call(component, &Component::OnDisable, "OnDisable");
}

// listIndex_ holds the component's position in each list, or -1 when absent. That allows removal
// without a search and keeps a component from being listed twice.
void Lifecycle::AddToList(EngineState& state, int list, Component& component)
{
    if (component.listIndex_[list] >= 0) {
        return;
    }
    CallbackListData& data = state.lists[list];
    component.listIndex_[list] = static_cast<std::int32_t>(data.items.size());
    data.items.push_back(&component);
}

void Lifecycle::RemoveFromList(EngineState& state, int list, Component& component)
{
    const std::int32_t index = component.listIndex_[list];
    if (index < 0) {
        return;
    }
    CallbackListData& data = state.lists[list];
    // Nulled rather than erased: erasing would shift entries under a running loop and make the
    // positions stored in later components wrong.
    data.items[static_cast<std::size_t>(index)] = nullptr;
    data.holes = true;
    component.listIndex_[list] = -1;
}

// Closes the holes and keeps the order: [A, null, B] becomes [A, B], and B's index goes from 2 to
// 1. Must not run while a loop is on the list, since entries would move below its position.
void Lifecycle::Compact(CallbackListData& data, int list)
{
    std::size_t write = 0;
    for (std::size_t read = 0; read < data.items.size(); ++read) {
        Component* component = data.items[read];
        if (component != nullptr) {
            component->listIndex_[list] = static_cast<std::int32_t>(write);
            data.items[write++] = component;
        }
    }
    data.items.resize(write);
    data.holes = false;
}

void Lifecycle::RunStarts(EngineState& state)
{
    CallbackListData& data = state.lists[kListStart];
    if (data.items.empty()) {
        return;
    }
    ++data.iterating;
    // Fixed in advance: components added during these callbacks land past count and wait for the
    // next run. Entries are read by index because appending may reallocate the vector.
    const std::size_t count = data.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = data.items[i];
        if (component == nullptr) {
            continue;
        }
        // The list changes come before OnStart, so that a component disabled from there is taken
        // off its new lists by GoDead.
        RemoveFromList(state, kListStart, *component);
        component->started_ = true;
        if (component->callbackMask_ & kCallUpdate) {
            AddToList(state, kListUpdate, *component);
        }
        if (component->callbackMask_ & kCallPhysics) {
            AddToList(state, kListPhysics, *component);
        }
        if (component->callbackMask_ & kCallLate) {
            AddToList(state, kListLate, *component);
        }
        Call(*component, &Component::OnStart, "OnStart");
    }
    --data.iterating;
    if (data.iterating == 0 && data.holes) {
        Compact(data, kListStart);
    }
}

void Lifecycle::RunList(EngineState& state, int list, void (Component::*callback)())
{
    static const char* const names[kListCount] = {"OnStart", "OnUpdate", "OnPhysicsStep", "OnLateUpdate"};
    CallbackListData& data = state.lists[list];
    // A nested run on the same list finds iterating above zero and leaves the holes for the
    // outermost one to close.
    if (data.iterating == 0 && data.holes) {
        Compact(data, list);
    }
    ++data.iterating;
    const std::size_t count = data.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = data.items[i];
        if (component == nullptr) {
            continue;
        }
        try {
            if (state.profiler == nullptr) {
                (component->*callback)();
            } else {
                const std::type_info& type = typeid(*component);
                const std::int64_t start = FrameProfiler::Now();
                (component->*callback)();
                // Not reached when the callback throws, so a failed call adds no time.
                state.profiler->Add(type, FrameProfiler::Now() - start);
            }
        } catch (const std::exception& error) {
            Log::Error(std::string("Exception in ") + component->TypeName() + "." + names[list] + ": " +
                       error.what());
        } catch (...) {
            Log::Error(std::string("Unknown exception in ") + component->TypeName() + "." + names[list]);
        }
    }
    --data.iterating;
    if (data.iterating == 0 && data.holes) {
        Compact(data, list);
    }
}

// Puts parents before their children, which sets the callback order in DestroyObjectNow.
void Lifecycle::CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out)
{
    out.push_back(&object);
    for (Transform* child : object.transform_->Children()) {
        CollectSubtree(*child->GetSceneObject(), out);
    }
}

void Lifecycle::Unlink(SceneObject& object)
{
    Transform* transform = object.transform_;
    if (Transform* parent = transform->parent_) {
        parent->children_.Remove(transform);
        transform->parent_ = nullptr;
    } else if (object.scene_ != nullptr) {
        object.scene_->roots_.Remove(&object);
    }
}

// Removes the object's components from the callback lists and hands ownership to deadObjects, so
// the memory outlives this call. The vacated place is queued for NewObject.
void Lifecycle::Release(SceneObject& object)
{
    EngineState& state = State(*object.engine_);
    object.transform_->ForgetChanges();
    for (auto& component : object.components_) {
        for (int list = 0; list < kListCount; ++list) {
            RemoveFromList(state, list, *component);
        }
        component->ReleaseIdentity();
    }
    object.ReleaseIdentity();
    const auto index = static_cast<std::size_t>(object.storageIndex_);
    // Checks that the place really holds this object; with storageIndex_ set to -1 afterwards, a
    // place is not queued twice.
    if (object.storageIndex_ >= 0 && index < state.objects.size() && state.objects[index].get() == &object) {
        state.deadObjects.push_back(std::move(state.objects[index]));
        state.freeObjectPlaces.push_back(object.storageIndex_);
        object.storageIndex_ = -1;
    }
}

// Reads the object itself to find the two addresses, so it must not be deleted yet.
void Lifecycle::FetchAhead(const SceneObject& object)
{
    __builtin_prefetch(object.transform_);
    __builtin_prefetch(object.components_.data());
}

void Lifecycle::DeleteDead(std::vector<std::unique_ptr<SceneObject>>& dead)
{
    // The object's own line two rounds ahead, then what it points to one round ahead.
    constexpr std::size_t kFar = 16;
    constexpr std::size_t kNear = 8;
    // At i = 8, entry 24 is requested, and entry 16, requested at i = 0, is read for its transform
    // and component array.
    for (std::size_t i = 0; i < dead.size(); ++i) {
        if (i + kFar < dead.size()) {
            __builtin_prefetch(dead[i + kFar].get());
        }
        if (i + kNear < dead.size()) {
            FetchAhead(*dead[i + kNear]);
        }
        dead[i].reset();
    }
    dead.clear();
}

void Lifecycle::DestroyObjectNow(SceneObject& object)
{
    // Makes a destroy call from a callback on a node already in this tree return at once.
    if (object.destroying_ || !object.IsAlive()) {
        return;
    }
    EngineState& state = State(*object.engine_);
    ScratchScope scratch(state);
    std::vector<SceneObject*>& tree = scratch.Objects();
    CollectSubtree(object, tree);
    for (SceneObject* node : tree) {
        node->destroying_ = true;
        node->pendingDestroy_ = true;
    }
    // Disable first, over the whole tree, then the destroy callbacks. The components are taken as a
    // snapshot (their memory stays valid until the end of the frame even if a callback destroys one).
    std::vector<Component*>& components = scratch.Components();
    for (SceneObject* node : tree) {
        // Only nodes that were still active are counted, as in Collect.
        if (node->activeInHierarchy_) {
            node->activeInHierarchy_ = false;
            ++node->deactivationCount_;
        }
        for (std::size_t i = 1; i < node->components_.size(); ++i) {
            components.push_back(node->components_[i].get());
        }
    }
    for (Component* component : components) {
        if (component->live_ && component->IsAlive()) {
            GoDead(*component);
        }
    }
    for (Component* component : components) {
        // Components that never got OnCreate get no OnDestroy. Clearing created_ before the call
        // keeps it from running twice.
        if (component->created_ && component->IsAlive()) {
            component->pendingDestroy_ = true;
            component->created_ = false;
            Call(*component, &Component::OnDestroy, "OnDestroy");
        }
    }
    // Done after the callbacks, so they can still reach the parent. Links inside the tree may
    // stay, since its nodes are released together.
    Unlink(object);
    for (SceneObject* node : tree) {
        Release(*node);
    }
}

// Removes a subtree silently: neither OnDisable nor OnDestroy runs, and deactivationCount_ stays
// as it is.
void Lifecycle::DiscardObject(SceneObject& object)
{
    if (!object.IsAlive()) {
        return;
    }
    EngineState& state = State(*object.engine_);
    ScratchScope scratch(state);
    std::vector<SceneObject*>& tree = scratch.Objects();
    CollectSubtree(object, tree);
    for (SceneObject* node : tree) {
        node->destroying_ = true;
        node->pendingDestroy_ = true;
        node->activeInHierarchy_ = false;
    }
    Unlink(object);
    for (SceneObject* node : tree) {
        Release(*node);
    }
}

void Lifecycle::DestroyComponentNow(Component& component)
{
    SceneObject* object = component.object_;
    // A Transform is refused, because the object keeps using it through transform_.
    if (object == nullptr || !component.IsAlive() || dynamic_cast<Transform*>(&component) != nullptr) {
        return;
    }
    EngineState& state = State(*object->engine_);
    // Set first, so an activation triggered by the callbacks below does not enable the component
    // again.
    component.pendingDestroy_ = true;
    if (component.live_) {
        GoDead(component);
    }
    if (component.created_) {
        component.created_ = false;
        Call(component, &Component::OnDestroy, "OnDestroy");
    }
    for (int list = 0; list < kListCount; ++list) {
        RemoveFromList(state, list, component);
    }
    component.ReleaseIdentity();
    auto& components = object->components_;
    for (auto it = components.begin(); it != components.end(); ++it) {
        if (it->get() == &component) {
            // Moved out before the erase, so snapshots held by outer loops still point to valid
            // memory. The erase shifts later components down one slot, hence those snapshots.
            state.deadComponents.push_back(std::move(*it));
            components.erase(it);
            break;
        }
    }
}

} // namespace engine::detail

namespace engine::detail {

SceneObject* Lifecycle::NewObject(Engine& engine, Scene& scene, std::string name)
{
    EngineState& state = State(engine);
    std::unique_ptr<SceneObject> object(new SceneObject(engine, scene, std::move(name)));
    SceneObject* raw = object.get();
    if (!state.freeObjectPlaces.empty()) {
        // The place freed last is reused first: with 3 and 7 queued, the new object takes 7. Other
        // objects keep their indices.
        raw->storageIndex_ = state.freeObjectPlaces.back();
        state.freeObjectPlaces.pop_back();
        state.objects[static_cast<std::size_t>(raw->storageIndex_)] = std::move(object);
    } else {
        raw->storageIndex_ = static_cast<std::int32_t>(state.objects.size());
        state.objects.push_back(std::move(object));
    }
    return raw;
}

// Sets both sides of the link and nothing else; active flags are not recomputed.
void Lifecycle::LinkChild(Transform& child, Transform& parent)
{
    child.parent_ = &parent;
    parent.children_.PushBack(&child);
}

// Copies depth first, parent before children, and runs no lifecycle callbacks. Pairs of source and
// copy go into state.remap for objects, transforms and components alike.
SceneObject* Lifecycle::CopyTree(Engine& engine, const SceneObject& source, Scene& scene, Transform* parent)
{
    EngineState& state = State(engine);
    SceneObject* copy = NewObject(engine, scene, source.name_);
    copy->tag_ = source.tag_;
    copy->layer_ = source.layer_;
    copy->hideFlags_ = source.hideFlags_;
    copy->activeSelf_ = source.activeSelf_;
    // Starts inactive whatever the source was, so a later Collect sees the change and lists the
    // copy for activation.
    copy->activeInHierarchy_ = false;
    copy->missingComponentSlot_ = source.missingComponentSlot_;

    Transform& transform = *copy->transform_;
    const Transform& from = *source.transform_;
    transform.localPosition_ = from.localPosition_;
    transform.localRotation_ = from.localRotation_;
    transform.localScale_ = from.localScale_;
    transform.Touch();
    state.remap.Add(&source, copy);
    state.remap.Add(source.transform_, copy->transform_);

    for (std::size_t i = 1; i < source.components_.size(); ++i) {
        const Component& original = *source.components_[i];
        if (original.pendingDestroy_ || !original.IsAlive()) {
            continue;
        }
        std::unique_ptr<Component> clone;
        try {
            clone = original.Clone();
        } catch (const std::exception& error) {
            Log::Error("Instantiate: copying " + original.TypeName() + " failed: " + error.what());
        }
        if (clone == nullptr) {
            // A failed or null clone leaves no entry, so the slot it would have had is noted,
            // keeping the lowest. With the Transform and one component already copied, that is
            // slot 2.
            const int slot = static_cast<int>(copy->components_.size());
            if (copy->missingComponentSlot_ < 0 || slot < copy->missingComponentSlot_) {
                copy->missingComponentSlot_ = slot;
            }
            continue;
        }
        clone->object_ = copy;
        state.remap.Add(&original, clone.get());
        state.copiedComponents.push_back(clone.get());
        copy->components_.push_back(std::move(clone));
        ++g_componentChanges;
    }
    if (parent != nullptr) {
        LinkChild(transform, *parent);
    }
    for (const Transform* child : from.children_.Items()) {
        CopyTree(engine, *child->GetSceneObject(), scene, &transform);
    }
    return copy;
}

} // namespace engine::detail
