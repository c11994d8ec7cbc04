#pragma once

#include "engine/core/FrameProfiler.h"

// Engine-private state and lifecycle machinery; not for use outside engine/core.

#include "engine/core/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

/// One per-frame callback list. Removal during a pass leaves a hole; holes are closed after the
/// pass, so the order of the remaining components is kept and nothing is allocated per frame.
struct CallbackListData {
    std::vector<Component*> items;
    bool holes = false;
    int iterating = 0;
};

struct EngineState {
    // First, so that it ends last: objects ending with the engine still reach their registries.
    std::vector<std::shared_ptr<void>> locals;
    EngineSettings settings;
    std::unique_ptr<IRealClock> realClock;
    ManualClock* manualClock = nullptr;
    std::unique_ptr<GameClock> clock;
    std::unique_ptr<SceneManager> scenes;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<Scene> templateScene;

    // Every live object at its storageIndex_; a destroyed object leaves its place empty for the next one made, so
    // that releasing it touches no other object.
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<std::int32_t> freeObjectPlaces;
    CallbackListData lists[kListCount];

    std::vector<std::unique_ptr<IEngineSubsystem>> ownedSubsystems;
    std::vector<IEngineSubsystem*> subsystems;
    std::vector<std::unique_ptr<IEngineSubsystem>> deadSubsystems;

    std::vector<Handle<SceneObject>> pendingObjectDestroys;
    std::vector<Handle<Component>> pendingComponentDestroys;
    std::vector<std::unique_ptr<SceneObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;
    std::vector<std::unique_ptr<Scene>> deadScenes;

    /// Reusable buffers for nested activation passes (index = nesting depth).
    std::vector<std::unique_ptr<std::vector<SceneObject*>>> objectScratch;
    std::vector<std::unique_ptr<std::vector<Component*>>> componentScratch;
    int scratchDepth = 0;
    ReferenceRemap remap;
    std::vector<Component*> copiedComponents;

    SteadyRealClock wallClock;
    /// Times each callback of a frame when set (benchmarks, tools).
    FrameProfiler* profiler = nullptr;
    bool inFrame = false;
    bool subsystemsDirty = false;
    bool shuttingDown = false;
    Engine* previousCurrent = nullptr;
    double lastTickSeconds = -1.0;
};

/// Runs the lifecycle rules: activation, enable/disable, start, destruction.
class Lifecycle {
public:
    /// Recomputes active-in-hierarchy below and including `object` and runs the callbacks.
    static void Refresh(SceneObject& object);
    /// Recomputes several roots as one activation (one creation pass, then one enable pass).
    static void RefreshRoots(const std::vector<SceneObject*>& roots);
    /// Runs OnCreate/OnEnable for a component just attached to an object active in the hierarchy.
    static void ActivateAttached(Component& component);
    static void GoLive(Component& component);
    static void GoDead(Component& component);
    /// Runs the pending OnStart calls (components that became live since the last pass).
    static void RunStarts(EngineState& state);
    static void RunList(EngineState& state, int list, void (Component::*callback)());

    /// Destruction now: disable, then destroy callbacks over the subtree, then release.
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);
    /// Drops an object tree that never ran (a failed scene build): no callbacks.
    static void DiscardObject(SceneObject& object);
    /// A new unlinked object owned by the engine (not yet a root or a child of anything).
    static SceneObject* NewObject(Engine& engine, Scene& scene, std::string name);
    /// Copies an object tree without running anything; fills state.remap and state.copiedComponents.
    static SceneObject* CopyTree(Engine& engine, const SceneObject& source, Scene& scene, Transform* parent);
    static void LinkRoot(SceneObject& object, Scene& scene) { scene.roots_.PushBack(&object); }
    static void LinkChild(Transform& child, Transform& parent);

    static EngineState& State(Engine& engine) { return *engine.state_; }
    static void Call(Component& component, void (Component::*callback)(), const char* what);

    static bool ComputeActive(const SceneObject& object);
    static void Collect(SceneObject& object, std::vector<SceneObject*>& becameActive,
                        std::vector<SceneObject*>& becameInactive);
    static void RunActivation(EngineState& state, std::vector<SceneObject*>& becameActive,
                              std::vector<SceneObject*>& becameInactive);
    static void AddToList(EngineState& state, int list, Component& component);
    static void RemoveFromList(EngineState& state, int list, Component& component);
    static void Compact(CallbackListData& data, int list);
    static void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out);
    static void Unlink(SceneObject& object);
    static void Release(SceneObject& object);

    /// Asks the memory for an object's transform and component list ahead of their use: after a large
    /// destruction the objects are no longer in the cache, and a loop over them would wait on each in turn.
    static void FetchAhead(const SceneObject& object);
    /// Deletes the frame's destroyed objects in order, fetching a few ahead.
    static void DeleteDead(std::vector<std::unique_ptr<SceneObject>>& dead);
};

/// Borrows a nested scratch buffer pair for the lifetime of the object.
class ScratchScope {
public:
    explicit ScratchScope(EngineState& state);
    ~ScratchScope();
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
    std::vector<SceneObject*>& Objects() { return *objects_; }
    std::vector<SceneObject*>& Objects2() { return *objects2_; }
    std::vector<Component*>& Components() { return *components_; }

private:
    EngineState& state_;
    std::vector<SceneObject*>* objects_;
    std::vector<SceneObject*>* objects2_;
    std::vector<Component*>* components_;
};

} // namespace engine::detail
