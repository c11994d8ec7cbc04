#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FrameProfiler;

namespace detail {
class Lifecycle;
struct EngineState;
} // namespace detail

/// How an engine is set up.
struct EngineSettings {
    /// Length of a physics step in game seconds.
    float fixedDeltaTime = 0.02f;
    /// Largest real delta one frame adds to game time (caps the physics steps per frame).
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Read real seconds from the machine's clock (the game) instead of a manual clock (tests).
    bool realClock = false;
};

/// Limits for Engine::Run.
struct RunSettings {
    /// Frames per second the loop aims at (it sleeps the rest of each frame); 0 runs flat out.
    float targetFrameRate = 60.0f;
    /// Stop after this many frames (0: no limit).
    std::int64_t maxFrames = 0;
    /// Stop after this many unscaled seconds (0: no limit).
    double maxSeconds = 0.0;
};

/// The runtime: owns the clocks, the scenes, every scene object, the frame loop, the routines and
/// the registered subsystems. Main thread only. Engine::Current() is the most recently created engine
/// still alive. Tests make one per fixture and step it by hand.
class Engine {
public:
    explicit Engine(const EngineSettings& settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or nullptr when none exists.
    static Engine* Current();

    // ---- frames ----
    /// Runs one frame of `realDelta` real seconds (advancing the manual clock by as much).
    void Step(float realDelta);
    /// Runs `count` frames of `realDelta` seconds each.
    void RunFrames(int count, float realDelta = 1.0f / 60.0f);
    /// Runs one frame whose length is read from the real clock (time since the previous Tick).
    void Tick();
    /// Runs frames on the real clock until Application::Quit or a limit; returns the frames run.
    std::int64_t Run(const RunSettings& settings = {});
    /// True while a frame is running.
    bool InFrame() const;

    /// The engine's clocks.
    GameClock& Clock();
    const GameClock& Clock() const;
    /// The scene manager.
    SceneManager& Scenes();
    const SceneManager& Scenes() const;
    /// The routine and delayed-call scheduler.
    RoutineScheduler& Routines();

    // ---- objects ----
    /// Creates an empty active object at the root of `scene` (the active scene when null).
    SceneObject* CreateObject(std::string name = "SceneObject", Scene* scene = nullptr);
    /// Copies `original` with its children and components. The copy keeps the template's active flag
    /// and is named "<name>(Clone)" and marked IsInstance(); handles inside the copied tree that point
    /// into the template tree are rewired to the copies. Components that cannot be cloned are logged
    /// and left out. Returns nullptr (logged) for an original that is being destroyed.
    SceneObject* Instantiate(const SceneObject& original, const InstantiateSettings& settings = {});
    /// Destroys the object and its children at the end of the frame (or after `delay` game seconds).
    void Destroy(SceneObject* object, float delay = 0.0f);
    /// Destroys a component at the end of the frame (or after `delay`); a Transform is refused.
    void Destroy(Component* component, float delay = 0.0f);
    /// Destroys the object and its children now (callbacks run at once; memory is released at the
    /// end of the next frame, so pointers held during this frame stay readable).
    void DestroyImmediate(SceneObject* object);
    /// Destroys a component now; a Transform is refused (logged).
    void DestroyImmediate(Component* component);
    /// Scene objects alive (all scenes, templates included).
    int ObjectCount() const;
    /// Holding scene for templates (prefabs): objects there keep their flags but never run callbacks.
    Scene& TemplateScene();

    /// First T on an object of any loaded scene (the persistent scene last), depth-first in hierarchy
    /// order; only active objects unless includeInactive; nullptr if none.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    /// All T across the loaded scenes in the same order (out is cleared first).
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

    // ---- subsystems ----
    /// Adds a subsystem owned by the engine; returns it.
    template <class T>
    T* AddSubsystem(std::unique_ptr<T> subsystem)
    {
        T* raw = subsystem.get();
        AddSubsystemImpl(std::move(subsystem), raw);
        return raw;
    }
    /// Adds a subsystem the caller keeps alive until it is removed or the engine ends.
    void AddSubsystem(IEngineSubsystem& subsystem) { AddSubsystemImpl(nullptr, &subsystem); }
    /// Removes a subsystem (destroying it if the engine owned it); false when it was not added.
    bool RemoveSubsystem(IEngineSubsystem* subsystem);
    /// First subsystem of type T; nullptr if none.
    template <class T>
    T* GetSubsystem() const
    {
        for (IEngineSubsystem* s : SubsystemList()) {
            if (T* match = dynamic_cast<T*>(s)) {
                return match;
            }
        }
        return nullptr;
    }
    /// Subsystems in calling order.
    const std::vector<IEngineSubsystem*>& SubsystemList() const;

    /// Times every callback of the following frames into `profiler` (kept alive by the caller); nullptr stops.
    void SetFrameProfiler(FrameProfiler* profiler);

    // ---- per-engine state ----
    /// State a facility keeps for this engine alone (the registries of live cameras, renderers and
    /// lights, the current input system): made on first use, ended after the engine's objects.
    template <class T>
    T& Local()
    {
        static const std::size_t slot = NextLocalSlot();
        if (void* found = LocalAt(slot)) {
            return *static_cast<T*>(found);
        }
        return *static_cast<T*>(SetLocal(slot, std::make_shared<T>()));
    }

private:
    friend class SceneObject;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Component;
    friend class RoutineScheduler;
    friend class detail::Lifecycle;

    void AddSubsystemImpl(std::unique_ptr<IEngineSubsystem> owned, IEngineSubsystem* subsystem);
    static std::size_t NextLocalSlot();
    void* LocalAt(std::size_t slot) const;
    void* SetLocal(std::size_t slot, std::shared_ptr<void> state);
    void RunFrameBody();
    template <class T>
    static bool Collect(const std::vector<SceneObject*>& roots, std::vector<T*>* out, T** first,
                        bool includeInactive);

    std::unique_ptr<detail::EngineState> state_;
};

template <class T>
bool Engine::Collect(const std::vector<SceneObject*>& roots, std::vector<T*>* out, T** first,
                     bool includeInactive)
{
    thread_local std::vector<T*> scratch;
    for (SceneObject* root : roots) {
        if (first != nullptr) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                *first = found;
                return true;
            }
        } else {
            root->GetComponentsInChildren<T>(scratch, includeInactive);
            out->insert(out->end(), scratch.begin(), scratch.end());
        }
    }
    return false;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive)
{
    T* found = nullptr;
    for (Scene* scene : Scenes().LoadedScenes()) {
        if (Collect<T>(scene->RootObjects(), nullptr, &found, includeInactive)) {
            return found;
        }
    }
    Collect<T>(Scenes().PersistentScene().RootObjects(), nullptr, &found, includeInactive);
    return found;
}

template <class T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive)
{
    out.clear();
    for (Scene* scene : Scenes().LoadedScenes()) {
        Collect<T>(scene->RootObjects(), &out, nullptr, includeInactive);
    }
    Collect<T>(Scenes().PersistentScene().RootObjects(), &out, nullptr, includeInactive);
}

} // namespace engine
