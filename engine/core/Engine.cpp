/*
 * Drives an engine from construction to teardown: it runs frames, makes, copies and destroys scene
 * objects, and keeps the list of subsystems that are called at fixed points of a frame. Run calls
 * Tick, Tick measures the elapsed time for Step, and Step wraps RunFrameBody. Destroy only queues
 * a handle; RunFrameBody drains the queues at its end, and Step frees the memory after that, so
 * pointers used by callbacks stay readable during the frame. Everything works on the one
 * EngineState, whose inFrame flag decides whether a subsystem can be erased at once or must leave
 * a hole.
 */
#include "engine/core/Engine.h"

#include "engine/core/Application.h"
#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace engine {

namespace {

// In construction order and not owning: the constructor appends, the destructor removes.
std::vector<Engine*> g_engines;
Engine* g_running = nullptr;

/// Makes an engine the current one for the scope of a frame or of its own teardown.
class RunningScope {
public:
    // Keeping the previous engine lets scopes nest: if a callback of engine A steps engine B, A is
    // current again once B's frame ends.
    explicit RunningScope(Engine* engine) : previous_(g_running) { g_running = engine; }
    ~RunningScope() { g_running = previous_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Engine* previous_;
};

// Keeps an exception from one subsystem or component from skipping the rest of the pass: it is
// logged under the callback's name and the caller goes on with the next.
template <class Fn>
void Guarded(const char* what, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in ") + what + ": " + error.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + what);
    }
}

} // namespace

Engine::Engine(const EngineSettings& settings) : state_(std::make_unique<detail::EngineState>())
{
    detail::EngineState& s = *state_;
    s.settings = settings;
    if (settings.realClock) {
        s.realClock = std::make_unique<SteadyRealClock>();
    } else {
        // realClock owns the manual clock; the raw pointer is kept because Step must call Advance
        // on it. A null manualClock therefore means that real time is in use.
        auto manual = std::make_unique<ManualClock>();
        s.manualClock = manual.get();
        s.realClock = std::move(manual);
    }
    // Built after realClock because it takes a reference to it.
    s.clock = std::make_unique<GameClock>(*s.realClock);
    s.clock->SetFixedDeltaTime(settings.fixedDeltaTime);
    s.clock->SetMaximumDeltaTime(settings.maximumDeltaTime);
    s.scenes = std::make_unique<SceneManager>(*this);
    s.routines = std::make_unique<RoutineScheduler>(*this);
    s.templateScene.reset(new Scene(*this, "Templates", {}, -1));
    // Lets CreateObject and Instantiate accept this scene as a target although it is not a loaded
    // one.
    s.templateScene->templates_ = true;
    g_engines.push_back(this);
    // The quit request is held by Application, not by the engine. One left from an earlier engine
    // would make Run return 0 without running a frame.
    Application::ClearQuitRequest();
}

Engine::~Engine()
{
    // Callbacks run during teardown must find this engine through Current(), even when a newer one
    // exists.
    RunningScope running(this);
    detail::EngineState& s = *state_;
    s.shuttingDown = true;
    s.routines->Shutdown();
    s.scenes->Shutdown();
    // Destroy callbacks may create new roots here, so the pass repeats until none is left. Each
    // pass walks a copy, since destroying a root changes the list itself.
    while (!s.templateScene->roots_.Empty()) {
        std::vector<SceneObject*> roots = s.templateScene->roots_.Items();
        for (SceneObject* root : roots) {
            detail::Lifecycle::DestroyObjectNow(*root);
        }
    }
    // Anything left (objects never linked to a scene) goes without callbacks.
    // Discarding a tree empties the places of all its objects; nothing new is made meanwhile.
    for (std::size_t i = s.objects.size(); i-- > 0;) {
        if (i < s.objects.size() && s.objects[i] != nullptr) {
            detail::Lifecycle::DiscardObject(*s.objects[i]);
        }
    }
    // Callbacks run since the first Shutdown may have started routines or delayed calls again.
    s.routines->Shutdown();
    for (IEngineSubsystem* subsystem : s.subsystems) {
        if (subsystem != nullptr) {
            Guarded("OnDetached", [&] { subsystem->OnDetached(*this); });
        }
    }
    // Released only after OnDetached, so a subsystem can still read destroyed objects while it
    // lets go of them.
    s.deadObjects.clear();
    s.deadComponents.clear();
    s.deadScenes.clear();
    s.subsystems.clear();
    // Newest first: a subsystem may hold on to one added before it (input keeps the render window).
    while (!s.ownedSubsystems.empty()) {
        // Popping one by one fixes the order of destruction, which clear() would leave
        // unspecified.
        s.ownedSubsystems.pop_back();
    }
    g_engines.erase(std::remove(g_engines.begin(), g_engines.end(), this), g_engines.end());
}

Engine* Engine::Current()
{
    // With A and then B created, Current() gives B between frames, but A while A is stepping.
    if (g_running != nullptr) {
        return g_running;
    }
    return g_engines.empty() ? nullptr : g_engines.back();
}

bool Engine::InFrame() const { return state_->inFrame; }
GameClock& Engine::Clock() { return *state_->clock; }
const GameClock& Engine::Clock() const { return *state_->clock; }
SceneManager& Engine::Scenes() { return *state_->scenes; }
const SceneManager& Engine::Scenes() const { return *state_->scenes; }
RoutineScheduler& Engine::Routines() { return *state_->routines; }
Scene& Engine::TemplateScene() { return *state_->templateScene; }
int Engine::ObjectCount() const
{
    // A destroyed object leaves its place empty for reuse, so the size alone counts too many: 10
    // places with 3 free are 7 objects.
    return static_cast<int>(state_->objects.size() - state_->freeObjectPlaces.size());
}
const std::vector<IEngineSubsystem*>& Engine::SubsystemList() const { return state_->subsystems; }

void Engine::SetFrameProfiler(FrameProfiler* profiler) { state_->profiler = profiler; }

std::size_t Engine::NextLocalSlot()
{
    // One counter serves every engine. Local<T>() asks once per type, so a type has the same slot
    // in each engine, and a slot may lie beyond the end of an engine's list.
    static std::size_t next = 0;
    return next++;
}

void* Engine::LocalAt(std::size_t slot) const
{
    const auto& locals = state_->locals;
    // Null covers both a slot past the end and one not filled yet; Local() then creates the state.
    return slot < locals.size() ? locals[slot].get() : nullptr;
}

void* Engine::SetLocal(std::size_t slot, std::shared_ptr<void> state)
{
    auto& locals = state_->locals;
    // Storing slot 5 in a list of 2 grows it to 6 and leaves slots 2 to 4 null. The
    // shared_ptr<void> still remembers how to delete the real type.
    if (locals.size() <= slot) {
        locals.resize(slot + 1);
    }
    locals[slot] = std::move(state);
    return locals[slot].get();
}

// ---- frames ----

void Engine::Step(float realDelta)
{
    detail::EngineState& s = *state_;
    // A nested frame would free the dead objects at its end while callbacks of the outer frame may
    // still hold pointers to them.
    if (s.inFrame) {
        Log::Error("Engine::Step called from inside a frame; ignored");
        return;
    }
    RunningScope running(this);
    if (s.manualClock != nullptr) {
        // A negative delta counts as zero here, so the manual clock is not turned back.
        s.manualClock->Advance(std::max(0.0f, realDelta));
    }
    s.clock->BeginFrame(realDelta);
    s.inFrame = true;
    RunFrameBody();
    s.inFrame = false;

    // Holes left by RemoveSubsystem are closed only now, when no loop of the frame is indexing the
    // list. The order of the others is kept.
    if (s.subsystemsDirty) {
        s.subsystems.erase(std::remove(s.subsystems.begin(), s.subsystems.end(), nullptr), s.subsystems.end());
        s.subsystemsDirty = false;
    }
    // An object destroyed between two frames also waits here until the end of the next one.
    detail::Lifecycle::DeleteDead(s.deadObjects);
    s.deadComponents.clear();
    s.deadScenes.clear();
    s.deadSubsystems.clear();
}

void Engine::RunFrameBody()
{
    detail::EngineState& s = *state_;
    GameClock& clock = *s.clock;

    // The subsystem loops use an index and read the size anew on each round, because a callback
    // may add a subsystem and so move the vector's storage. Null entries are subsystems removed
    // during this frame.
    for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
        if (IEngineSubsystem* subsystem = s.subsystems[i]) {
            Guarded("OnFrameBegin", [&] {
                ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnFrameBegin(*this); });
            });
        }
    }
    ProfiledCall(s.profiler, typeid(*s.scenes), [&] { s.scenes->ProcessAsyncOperations(); });

    // Runs zero or more times. With the default 0.02 s step at normal game speed, a 1/60 s frame
    // sometimes has no step due, while one capped at 1/3 s has about sixteen.
    while (clock.PhysicsStepDue()) {
        clock.BeginPhysicsStep();
        // Pending starts run before each step, so a component's OnStart comes before its first
        // OnPhysicsStep, even if it was created in the step before.
        detail::Lifecycle::RunStarts(s);
        const float step = clock.FixedDeltaTime();
        for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
            if (IEngineSubsystem* subsystem = s.subsystems[i]) {
                Guarded("OnPhysicsStepBegin", [&] {
                    ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnPhysicsStepBegin(*this, step); });
                });
            }
        }
        // Sits between the subsystems' begin and simulate calls, so what components set here can
        // count in the same step. The routine pass below comes after the simulation and can see
        // its result.
        detail::Lifecycle::RunList(s, detail::kListPhysics, &Component::OnPhysicsStep);
        for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
            if (IEngineSubsystem* subsystem = s.subsystems[i]) {
                Guarded("OnPhysicsSimulate", [&] {
                    ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnPhysicsSimulate(*this, step); });
                });
            }
        }
        ProfiledCall(s.profiler, typeid(*s.routines), [&] { s.routines->RunPhysicsStepPass(); });
        clock.EndPhysicsStep();
    }
    // Called once per frame, even when no physics step was due.
    for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
        if (IEngineSubsystem* subsystem = s.subsystems[i]) {
            Guarded("OnPhysicsStepsDone", [&] {
                ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnPhysicsStepsDone(*this); });
            });
        }
    }

    // Needed again for components that went live during the steps, and for frames without any
    // step.
    detail::Lifecycle::RunStarts(s);
    detail::Lifecycle::RunList(s, detail::kListUpdate, &Component::OnUpdate);
    ProfiledCall(s.profiler, typeid(*s.routines), [&] { s.routines->RunFramePass(); });

    const float delta = clock.DeltaTime();
    for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
        if (IEngineSubsystem* subsystem = s.subsystems[i]) {
            Guarded("OnAnimate", [&] {
                ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnAnimate(*this, delta); });
            });
        }
    }
    // Comes after updates, routines and animation but before rendering, so code that follows other
    // objects can read where they ended up this frame.
    detail::Lifecycle::RunList(s, detail::kListLate, &Component::OnLateUpdate);
    for (std::size_t i = 0; i < s.subsystems.size(); ++i) {
        if (IEngineSubsystem* subsystem = s.subsystems[i]) {
            Guarded("OnRender", [&] {
                ProfiledCall(s.profiler, typeid(*subsystem), [&] { subsystem->OnRender(*this); });
            });
        }
    }

    // End-of-frame destruction; destroy callbacks may destroy more, so run until settled.
    std::size_t objectIndex = 0;
    std::size_t componentIndex = 0;
    // Both lists can grow while they are drained: an object's callback may queue a component,
    // whose callback may queue another object. Indexes stay valid when the vectors reallocate, and
    // the loop ends once both have caught up.
    while (objectIndex < s.pendingObjectDestroys.size() || componentIndex < s.pendingComponentDestroys.size()) {
        while (objectIndex < s.pendingObjectDestroys.size()) {
            // A long list is fetched ahead: the objects' own lines two rounds ahead, what they point to one round.
            if (objectIndex + 16 < s.pendingObjectDestroys.size()) {
                // A prefetch is only a hint and does not fault on a stale address, so no check
                // that the object is alive is needed here.
                __builtin_prefetch(s.pendingObjectDestroys[objectIndex + 16].GetUnchecked());
            }
            if (objectIndex + 8 < s.pendingObjectDestroys.size()) {
                // FetchAhead reads the object itself, so this handle has to be checked. At index 0
                // it handles entry 8, whose own line was requested eight rounds earlier if the
                // list was already being drained.
                if (const SceneObject* ahead = s.pendingObjectDestroys[objectIndex + 8].Get()) {
                    detail::Lifecycle::FetchAhead(*ahead);
                }
            }
            // Null when the object is already gone, for example as the child of an earlier entry
            // or through DestroyImmediate.
            if (SceneObject* object = s.pendingObjectDestroys[objectIndex++].Get()) {
                detail::Lifecycle::DestroyObjectNow(*object);
            }
        }
        while (componentIndex < s.pendingComponentDestroys.size()) {
            if (Component* component = s.pendingComponentDestroys[componentIndex++].Get()) {
                detail::Lifecycle::DestroyComponentNow(*component);
            }
        }
    }
    s.pendingObjectDestroys.clear();
    s.pendingComponentDestroys.clear();
}

void Engine::RunFrames(int count, float realDelta)
{
    for (int i = 0; i < count; ++i) {
        Step(realDelta);
    }
}

void Engine::Tick()
{
    detail::EngineState& s = *state_;
    const double now = s.wallClock.Seconds();
    // The first Tick has no predecessor and gives a delta of 0. Ticks at 5.000 and 5.016 s then
    // give 0 and 0.016. Time spent between two Run calls counts towards the next delta.
    const double previous = s.lastTickSeconds < 0.0 ? now : s.lastTickSeconds;
    s.lastTickSeconds = now;
    Step(static_cast<float>(now - previous));
}

std::int64_t Engine::Run(const RunSettings& settings)
{
    detail::EngineState& s = *state_;
    const double start = s.wallClock.Seconds();
    const double frameLength = settings.targetFrameRate > 0.0f ? 1.0 / settings.targetFrameRate : 0.0;
    std::int64_t frames = 0;
    // Tested only between frames, so a quit requested inside a frame lets that frame finish. The
    // limits are checked after a frame, so at least one runs unless a quit is already pending.
    while (!Application::IsQuitRequested()) {
        const double frameStart = s.wallClock.Seconds();
        Tick();
        ++frames;
        if (settings.maxFrames > 0 && frames >= settings.maxFrames) {
            break;
        }
        if (settings.maxSeconds > 0.0 && s.wallClock.Seconds() - start >= settings.maxSeconds) {
            break;
        }
        // At 60 frames per second the budget is about 16.7 ms, so a 5 ms frame sleeps about 11.7
        // ms. An overlong frame gives a negative rest and no sleep; the lost time is not made up
        // later.
        const double remaining = frameLength - (s.wallClock.Seconds() - frameStart);
        if (remaining > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
        }
    }
    return frames;
}

// ---- objects ----

SceneObject* Engine::CreateObject(std::string name, Scene* scene)
{
    // A scene that is neither loaded, being built nor the template scene cannot take objects, so
    // the active scene replaces it, without a log entry.
    if (scene == nullptr || (!scene->loaded_ && !scene->building_ && !scene->templates_)) {
        scene = Scenes().GetActiveScene();
    }
    SceneObject* object = detail::Lifecycle::NewObject(*this, *scene, std::move(name));
    detail::Lifecycle::LinkRoot(*object, *scene);
    // Set directly instead of through Refresh, as the new object has no children to pass the state
    // on to.
    object->activeInHierarchy_ = scene->RunsObjects();
    return object;
}

SceneObject* Engine::Instantiate(const SceneObject& original, const InstantiateSettings& settings)
{
    detail::EngineState& s = *state_;
    // An original that is merely queued by Destroy passes this test and can still be copied until
    // the end of the frame.
    if (!original.IsAlive() || original.destroying_) {
        Log::Error("Instantiate: the original '" + original.Name() + "' is destroyed");
        return nullptr;
    }
    if (original.engine_ != this) {
        Log::Error("Instantiate: the original '" + original.Name() + "' belongs to another engine");
        return nullptr;
    }
    Transform* parent = settings.parent;
    if (parent != nullptr && (!parent->IsAlive() || parent->GetSceneObject()->destroying_)) {
        Log::Error("Instantiate: the parent for '" + original.Name() + "' is destroyed");
        return nullptr;
    }
    Scene* scene = settings.scene;
    // The parent's scene wins over settings.scene, so a child is in the same scene as its parent.
    if (parent != nullptr) {
        scene = parent->GetSceneObject()->GetScene();
    } else if (scene == nullptr || (!scene->loaded_ && !scene->building_ && !scene->templates_)) {
        scene = Scenes().GetActiveScene();
    }

    s.remap.Clear();
    s.copiedComponents.clear();
    SceneObject* copy = detail::Lifecycle::CopyTree(*this, original, *scene, nullptr);
    // Waits for the whole tree, because a component may refer to an object that is copied after
    // it.
    for (Component* component : s.copiedComponents) {
        Guarded("RemapReferences", [&] { component->RemapReferences(s.remap); });
    }
    // The map and the list are shared by all calls on this engine. They are emptied before
    // Refresh, whose callbacks may call Instantiate again.
    s.remap.Clear();
    s.copiedComponents.clear();

    copy->name_ += "(Clone)";
    copy->isInstance_ = true;
    Transform* transform = copy->transform_;
    if (parent != nullptr) {
        detail::Lifecycle::LinkChild(*transform, *parent);
    } else {
        detail::Lifecycle::LinkRoot(*copy, *scene);
        // A copy at the root starts where the original is in the world.
        transform->SetLocalPositionAndRotation(original.GetTransform()->Position(), original.GetTransform()->Rotation());
    }
    // World-space values, so they are applied after linking, when the parent is known; they
    // replace the pose set above.
    if (settings.position && settings.rotation) {
        transform->SetPositionAndRotation(*settings.position, *settings.rotation);
    } else if (settings.position) {
        transform->SetPosition(*settings.position);
    } else if (settings.rotation) {
        transform->SetRotation(*settings.rotation);
    }
    // Last, so that OnCreate and OnEnable see the final name, parent and pose.
    detail::Lifecycle::Refresh(*copy);
    return copy;
}

void Engine::Destroy(SceneObject* object, float delay)
{
    if (object == nullptr || !object->IsAlive() || object->engine_ != this) {
        return;
    }
    if (delay > 0.0f) {
        // Holds a handle, not the pointer, because the object may be gone when the delay ends. The
        // object is not marked as pending meanwhile, so an earlier Destroy still takes effect.
        Routines().Invoke(nullptr, delay, [this, handle = Handle<SceneObject>(object)] {
            if (SceneObject* target = handle.Get()) {
                Destroy(target);
            }
        });
        return;
    }
    // Keeps a second call in the same frame from queuing the object twice.
    if (object->pendingDestroy_) {
        return;
    }
    object->pendingDestroy_ = true;
    ++detail::g_componentChanges;
    state_->pendingObjectDestroys.emplace_back(object);
}

void Engine::Destroy(Component* component, float delay)
{
    if (component == nullptr || !component->IsAlive() || component->GetEngine() != this) {
        return;
    }
    // Tested before the delay, so a refused call is logged at once and not when the delay ends.
    if (dynamic_cast<Transform*>(component) != nullptr) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own (destroy its object)");
        return;
    }
    if (delay > 0.0f) {
        Routines().Invoke(nullptr, delay, [this, handle = Handle<Component>(component)] {
            if (Component* target = handle.Get()) {
                Destroy(target);
            }
        });
        return;
    }
    if (component->pendingDestroy_) {
        return;
    }
    component->pendingDestroy_ = true;
    ++detail::g_componentChanges;
    state_->pendingComponentDestroys.emplace_back(component);
}

void Engine::DestroyImmediate(SceneObject* object)
{
    // pendingDestroy_ is not tested, so an object already queued can be destroyed early; the queue
    // then skips its handle.
    if (object != nullptr && object->IsAlive() && object->engine_ == this) {
        detail::Lifecycle::DestroyObjectNow(*object);
    }
}

void Engine::DestroyImmediate(Component* component)
{
    if (component == nullptr || !component->IsAlive() || component->GetEngine() != this) {
        return;
    }
    if (dynamic_cast<Transform*>(component) != nullptr) {
        Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own (destroy its object)");
        return;
    }
    detail::Lifecycle::DestroyComponentNow(*component);
}

// ---- subsystems ----

void Engine::AddSubsystemImpl(std::unique_ptr<IEngineSubsystem> owned, IEngineSubsystem* subsystem)
{
    if (subsystem == nullptr) {
        return;
    }
    detail::EngineState& s = *state_;
    if (std::find(s.subsystems.begin(), s.subsystems.end(), subsystem) != s.subsystems.end()) {
        Log::Warning("AddSubsystem: the subsystem is already added");
        return;
    }
    const int priority = subsystem->Priority();
    // Goes before the first entry of higher priority, so equal priorities keep the order in which
    // they were added: adding 10 to 0, 10, 20 gives 0, 10, 10, 20 with the new one third.
    auto at = std::find_if(s.subsystems.begin(), s.subsystems.end(), [priority](IEngineSubsystem* other) {
        return other != nullptr && other->Priority() > priority;
    });
    s.subsystems.insert(at, subsystem);
    if (owned) {
        s.ownedSubsystems.push_back(std::move(owned));
    }
    // Runs once the subsystem is listed, so OnAttached can already find it through GetSubsystem.
    Guarded("OnAttached", [&] { subsystem->OnAttached(*this); });
}

bool Engine::RemoveSubsystem(IEngineSubsystem* subsystem)
{
    detail::EngineState& s = *state_;
    const auto it = std::find(s.subsystems.begin(), s.subsystems.end(), subsystem);
    if (subsystem == nullptr || it == s.subsystems.end()) {
        return false;
    }
    Guarded("OnDetached", [&] { subsystem->OnDetached(*this); });
    // Erasing during a frame would shift the later entries under a running index loop, which would
    // then skip one. Step closes the hole.
    if (s.inFrame) {
        *it = nullptr;
        s.subsystemsDirty = true;
    } else {
        s.subsystems.erase(it);
    }
    // An owned subsystem is freed after the frame so a running callback is not cut short.
    for (auto owned = s.ownedSubsystems.begin(); owned != s.ownedSubsystems.end(); ++owned) {
        if (owned->get() == subsystem) {
            std::unique_ptr<IEngineSubsystem> removed = std::move(*owned);
            s.ownedSubsystems.erase(owned);
            // Outside a frame, removed frees the subsystem at the end of this block, after it has
            // left both lists.
            if (s.inFrame) {
                s.deadSubsystems.push_back(std::move(removed));
            }
            break;
        }
    }
    return true;
}

} // namespace engine
