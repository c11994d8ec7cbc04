/*
 * Loads, unloads and tracks the scenes of one engine and tells subsystems and listeners about
 * loads and unloads. A load resolves a name to a source, builds objects into a scene not yet
 * marked loaded, then publishes the scene, activates its roots and notifies. An unload hides the
 * scene first and destroys its objects afterwards. scenes_ owns the scenes, loadedView_ is derived
 * from it for lookups, and the persistent scene stands outside both. Asynchronous requests wait in
 * pending_ until ProcessAsyncOperations sends them down the same paths.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>
#include <map>

namespace engine {

/// Scenes registered as builder functions.
class BuilderSceneSource final : public ISceneSource {
public:
    struct Entry {
        std::string path;
        SceneManager::SceneBuilder builder;
    };

    std::optional<SceneInfo> Find(std::string_view nameOrPath) const override
    {
        // Entries are tried in name order and the first match on name or path wins. The empty-path
        // test keeps an empty query from matching every scene registered without a path.
        for (const auto& [name, entry] : entries_) {
            if (name == nameOrPath || (!entry.path.empty() && entry.path == nameOrPath)) {
                return SceneInfo{name, entry.path, -1};
            }
        }
        return std::nullopt;
    }

    SceneBuildResult Build(const SceneInfo& info, Scene& scene) override
    {
        // Build looks the entry up again by info.name, so a scene found through its path still
        // reaches its builder. A builder reports failure only by throwing, which LoadResolved
        // catches.
        const auto it = entries_.find(info.name);
        if (it == entries_.end() || !it->second.builder) {
            return SceneBuildResult::Failure("no builder for scene '" + info.name + "'");
        }
        it->second.builder(scene);
        return SceneBuildResult::Success();
    }

    void Register(std::string name, SceneManager::SceneBuilder builder, std::string path)
    {
        entries_[std::move(name)] = Entry{std::move(path), std::move(builder)};
    }

private:
    std::map<std::string, Entry, std::less<>> entries_;
};

// ---- subscriptions ----

SceneSubscription::SceneSubscription(SceneManager* manager, std::uint64_t id, std::shared_ptr<bool> alive)
    : manager_(manager), id_(id), alive_(std::move(alive))
{
}

SceneSubscription::SceneSubscription(SceneSubscription&& other) noexcept
    : manager_(other.manager_), id_(other.id_), alive_(std::move(other.alive_))
{
    // With id_ at 0 the moved-from object is inactive and its destructor unsubscribes nothing, so
    // a listener has one subscription responsible for it.
    other.manager_ = nullptr;
    other.id_ = 0;
}

SceneSubscription& SceneSubscription::operator=(SceneSubscription&& other) noexcept
{
    if (this != &other) {
        // Ends the subscription held until now before taking over the other; otherwise its
        // listener would stay registered with nothing left to remove it.
        Reset();
        manager_ = other.manager_;
        id_ = other.id_;
        alive_ = std::move(other.alive_);
        other.manager_ = nullptr;
        other.id_ = 0;
    }
    return *this;
}

void SceneSubscription::Reset()
{
    // *alive_ is tested before manager_ is used, because the manager may already be destroyed and
    // manager_ would then dangle. Clearing the fields afterwards makes a second Reset do nothing.
    if (id_ != 0 && alive_ && *alive_ && manager_ != nullptr) {
        manager_->Unsubscribe(id_);
    }
    manager_ = nullptr;
    id_ = 0;
    alive_.reset();
}

// ---- manager ----

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), builders_(std::make_shared<BuilderSceneSource>()), alive_(std::make_shared<bool>(true))
{
    // The persistent scene is kept out of scenes_, so RebuildView never lists it, name lookups do
    // not find it and a Single load does not unload it. It is marked loaded so that
    // MoveObjectToScene accepts it as a target.
    persistent_ = NewScene("DontDestroyOnLoad", {}, -1);
    persistent_->persistent_ = true;
    persistent_->loaded_ = true;
}

// Subscriptions share this flag and may outlive the manager; once it is false their Reset no
// longer calls Unsubscribe.
SceneManager::~SceneManager() { *alive_ = false; }

std::unique_ptr<Scene> SceneManager::NewScene(std::string name, std::string path, int buildIndex)
{
    std::unique_ptr<Scene> scene(new Scene(engine_, std::move(name), std::move(path), buildIndex));
    scene->id_ = nextSceneId_++;
    return scene;
}

void SceneManager::AddSource(std::shared_ptr<ISceneSource> source)
{
    if (source != nullptr) {
        sources_.push_back(std::move(source));
    }
}

void SceneManager::RemoveSource(const ISceneSource* source)
{
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [source](const auto& s) { return s.get() == source; }),
                   sources_.end());
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder, std::string path)
{
    builders_->Register(std::move(name), std::move(builder), std::move(path));
}

// Registered builders are asked first, then the added sources from newest to oldest. On success
// info is filled in, and keepAlive, when given, receives shared ownership, so the returned raw
// pointer stays valid even if RemoveSource drops the source in the meantime.
ISceneSource* SceneManager::FindSource(std::string_view nameOrPath, SceneInfo& info,
                                       std::shared_ptr<ISceneSource>* keepAlive) const
{
    if (auto found = builders_->Find(nameOrPath)) {
        info = *found;
        if (keepAlive != nullptr) {
            *keepAlive = builders_;
        }
        return builders_.get();
    }
    for (auto it = sources_.rbegin(); it != sources_.rend(); ++it) {
        if (auto found = (*it)->Find(nameOrPath)) {
            info = *found;
            if (keepAlive != nullptr) {
                *keepAlive = *it;
            }
            return it->get();
        }
    }
    return nullptr;
}

bool SceneManager::CanLoad(std::string_view nameOrPath) const
{
    SceneInfo info;
    return FindSource(nameOrPath, info, nullptr) != nullptr;
}

SceneLoadResult SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode)
{
    SceneInfo info;
    // Unload listeners and the build itself can run code that calls RemoveSource, so this holds
    // the source until the load has returned.
    std::shared_ptr<ISceneSource> keepAlive;
    ISceneSource* source = FindSource(nameOrPath, info, &keepAlive);
    if (source == nullptr) {
        SceneLoadResult result;
        result.error = "Scene '" + std::string(nameOrPath) + "' cannot be loaded: no scene source knows it";
        Log::Error(result.error);
        return result;
    }
    return LoadResolved(*source, info, mode, true);
}

SceneLoadResult SceneManager::LoadResolved(ISceneSource& source, const SceneInfo& info, LoadSceneMode mode,
                                           bool unloadOthersFirst)
{
    // The old scenes go before the build starts, so a Single load that then fails does not bring
    // them back.
    if (mode == LoadSceneMode::Single && unloadOthersFirst) {
        UnloadAllExceptPersistent();
    }

    // The scene enters scenes_ with loaded_ still false, so lookups through loadedView_ cannot
    // return it while it is half built.
    scenes_.push_back(NewScene(info.name, info.path, info.buildIndex));
    Scene* scene = scenes_.back().get();
    scene->building_ = true;

    SceneBuildResult built;
    // Exceptions of any type become a failed result here, so the cleanup below runs for them as
    // well.
    try {
        built = source.Build(info, *scene);
    } catch (const std::exception& error) {
        built = SceneBuildResult::Failure(error.what());
    } catch (...) {
        built = SceneBuildResult::Failure("unknown exception");
    }

    if (!built.ok) {
        // Nothing of the scene ran yet: drop its objects without callbacks.
        while (!scene->roots_.Empty()) {
            // The loop relies on DiscardObject taking the object out of roots_; it works from the
            // back until none is left.
            detail::Lifecycle::DiscardObject(*scene->roots_.Back());
        }
        auto& state = detail::Lifecycle::State(engine_);
        for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
            if (it->get() == scene) {
                // Ownership passes to deadScenes, so the Scene outlives this call for code that
                // still holds a pointer to it. The erase invalidates the iterator, hence the
                // break.
                state.deadScenes.push_back(std::move(*it));
                scenes_.erase(it);
                break;
            }
        }
        RebuildView();
        SceneLoadResult result;
        result.error = "Scene '" + info.name + "' failed to load: " + (built.error.empty() ? "failed" : built.error);
        Log::Error(result.error);
        return result;
    }

    // The state is published before any object is activated, so component callbacks started below
    // can already find this scene by name or as the active one.
    scene->building_ = false;
    scene->loaded_ = true;
    scene->loadedAtGameTime_ = engine_.Clock().GameTime();
    // A Single load takes over as active scene and resets the level time. An Additive load becomes
    // active only when there is no active scene, as after the last scene was unloaded.
    if (mode == LoadSceneMode::Single) {
        active_ = scene;
        engine_.Clock().MarkLevelLoaded();
        levelLoadTime_ = engine_.Clock().GameTime();
    } else if (active_ == nullptr) {
        active_ = scene;
    }
    RebuildView();

    // Activation works on a copy of the root list, because callbacks may add or remove roots while
    // it runs.
    std::vector<SceneObject*> roots = scene->roots_.Items();
    detail::Lifecycle::RefreshRoots(roots);

    // Subsystems hear of the scene before the subscribed listeners, so a listener can count on
    // their OnSceneLoaded having run.
    for (IEngineSubsystem* subsystem : engine_.SubsystemList()) {
        if (subsystem != nullptr) {
            subsystem->OnSceneLoaded(engine_, *scene, mode);
        }
    }
    NotifyLoaded(*scene, mode);
    SceneLoadResult result;
    result.scene = scene;
    return result;
}

// The source and scene info are resolved at the time of the request and kept in the queue entry,
// so a source added later does not change what gets loaded.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode)
{
    PendingOperation pending;
    pending.source = FindSource(nameOrPath, pending.info, &pending.sourceKeepAlive);
    if (pending.source == nullptr) {
        const std::string error =
            "Scene '" + std::string(nameOrPath) + "' cannot be loaded: no scene source knows it";
        Log::Error(error);
        return AsyncOperation::Failed(error);
    }
    pending.kind = PendingOperation::Kind::Load;
    pending.name = std::string(nameOrPath);
    pending.mode = mode;
    pending.operation = AsyncOperation::Create();
    auto operation = pending.operation;
    pending_.push_back(std::move(pending));
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name)
{
    // Checked now so that a wrong name fails at once, and again when the request is processed,
    // since the scene may be gone by then.
    if (GetSceneByName(name) == nullptr) {
        const std::string error = "Scene '" + std::string(name) + "' cannot be unloaded: it is not loaded";
        Log::Error(error);
        return AsyncOperation::Failed(error);
    }
    PendingOperation pending;
    pending.kind = PendingOperation::Kind::Unload;
    pending.name = std::string(name);
    pending.operation = AsyncOperation::Create();
    auto operation = pending.operation;
    pending_.push_back(std::move(pending));
    return operation;
}

// Each call advances only the front request, so requests finish in the order they were made. A
// load takes two calls and an unload one: with a load and then an unload queued, call 1 sets
// progress to 0.5, call 2 builds the scene and call 3 unloads.
void SceneManager::ProcessAsyncOperations()
{
    if (pending_.empty()) {
        return;
    }
    PendingOperation& front = pending_.front();
    if (front.kind == PendingOperation::Kind::Load) {
        if (front.stage == 0) {
            // First frame: the request is accepted; the build happens on the next frame.
            front.operation->SetProgress(0.5f);
            front.stage = 1;
            return;
        }
        // The request leaves the queue before it runs, because loading runs callbacks that may
        // queue more requests or clear pending_. The local copy also holds the source alive during
        // the build.
        PendingOperation op = std::move(front);
        pending_.pop_front();
        const SceneLoadResult result = LoadResolved(*op.source, op.info, op.mode, true);
        if (result.Ok()) {
            op.operation->Complete();
        } else {
            op.operation->Fail(result.error);
        }
        return;
    }
    // The name is looked up afresh here, so this unloads whichever loaded scene matches it first
    // at this moment.
    PendingOperation op = std::move(front);
    pending_.pop_front();
    if (UnloadScene(op.name)) {
        op.operation->Complete();
    } else {
        const std::string error = "Scene '" + op.name + "' cannot be unloaded: it is not loaded";
        Log::Error(error);
        op.operation->Fail(error);
    }
}

bool SceneManager::UnloadScene(std::string_view name)
{
    Scene* scene = GetSceneByName(name);
    if (scene == nullptr) {
        return false;
    }
    return UnloadScene(scene);
}

bool SceneManager::UnloadScene(Scene* scene)
{
    // The loaded_ test also refuses a scene whose unload is in progress, since UnloadNow clears
    // the flag first; a callback cannot start the same unload again this way.
    if (scene == nullptr || scene->persistent_ || !scene->loaded_) {
        return false;
    }
    UnloadNow(*scene);
    return true;
}

void SceneManager::UnloadAllExceptPersistent()
{
    // The pointers are collected first because UnloadNow erases from scenes_, which would break a
    // loop running over it. A scene still being built is not loaded and is left alone.
    std::vector<Scene*> dropped;
    for (const auto& scene : scenes_) {
        if (scene->loaded_) {
            dropped.push_back(scene.get());
        }
    }
    for (Scene* scene : dropped) {
        UnloadNow(*scene);
    }
}

void SceneManager::UnloadNow(Scene& scene)
{
    // Hidden before its objects are destroyed, so callbacks that look up loaded scenes no longer
    // find this one.
    scene.loaded_ = false;
    scene.unloading_ = true;
    RebuildView();
    if (active_ == &scene) {
        // The oldest remaining scene becomes active. With none left active_ is null until a load
        // or GetActiveScene sets it.
        active_ = loadedView_.empty() ? nullptr : loadedView_.front();
    }
    // Objects created while the scene's objects are destroyed are destroyed too.
    for (int guard = 0; guard < 64 && !scene.roots_.Empty(); ++guard) {
        std::vector<SceneObject*> roots = scene.roots_.Items();
        for (SceneObject* root : roots) {
            detail::Lifecycle::DestroyObjectNow(*root);
        }
    }
    while (!scene.roots_.Empty()) {
        detail::Lifecycle::DiscardObject(*scene.roots_.Back());
    }

    auto& state = detail::Lifecycle::State(engine_);
    // The scene is out of scenes_ before anyone is notified, yet owned keeps it alive, so the
    // reference handed to subsystems and listeners is valid. Only afterwards does it move to
    // deadScenes.
    std::unique_ptr<Scene> owned;
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == &scene) {
            owned = std::move(*it);
            scenes_.erase(it);
            break;
        }
    }
    for (IEngineSubsystem* subsystem : engine_.SubsystemList()) {
        if (subsystem != nullptr) {
            subsystem->OnSceneUnloaded(engine_, scene);
        }
    }
    NotifyUnloaded(scene);
    if (owned) {
        state.deadScenes.push_back(std::move(owned));
    }
}

// Makes a loaded, empty scene without raising load notifications. It sits in scenes_ like the
// others, so the next Single load unloads it with the usual unload notifications.
Scene& SceneManager::MakeDefaultScene()
{
    scenes_.push_back(NewScene("Untitled", {}, -1));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    scene->loadedAtGameTime_ = engine_.Clock().GameTime();
    RebuildView();
    return *scene;
}

Scene* SceneManager::GetActiveScene()
{
    // active_ may be null after an unload, so this getter repairs it: the oldest loaded scene is
    // chosen, or a default one is created. Its result is therefore not null, but calling it can
    // add a scene.
    if (active_ == nullptr || !active_->loaded_) {
        active_ = loadedView_.empty() ? &MakeDefaultScene() : loadedView_.front();
    }
    return active_;
}

bool SceneManager::SetActiveScene(Scene* scene)
{
    // The persistent scene counts as loaded, so it needs its own test to be refused.
    if (scene == nullptr || !scene->loaded_ || scene->persistent_ || scene->templates_) {
        return false;
    }
    active_ = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    // The view is in load order, so when one scene was loaded additively twice the older copy is
    // returned, and unloading by name removes one copy per call.
    for (Scene* scene : loadedView_) {
        if (scene->name_ == name || (!scene->path_.empty() && scene->path_ == name)) {
            return scene;
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(loadedView_.size())) {
        return nullptr;
    }
    return loadedView_[static_cast<std::size_t>(index)];
}

// Has to run after a scene's loaded_ flag changes, because lookups read this list and not scenes_.
// The raw pointers in it are valid only while the scenes they name are alive.
void SceneManager::RebuildView()
{
    loadedView_.clear();
    for (const auto& scene : scenes_) {
        if (scene->loaded_) {
            loadedView_.push_back(scene.get());
        }
    }
}

void SceneManager::DontDestroyOnLoad(SceneObject* object)
{
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // A child belongs to the scene of its root, so it cannot be moved alone; the call leaves it
    // where it is.
    if (object->GetTransform()->Parent() != nullptr) {
        Log::Warning("DontDestroyOnLoad only works for root objects ('" + object->Name() + "' has a parent)");
        return;
    }
    MoveObjectToScene(object, *persistent_);
}

bool SceneManager::MoveObjectToScene(SceneObject* object, Scene& scene)
{
    if (object == nullptr || !object->IsAlive() || object->destroying_) {
        return false;
    }
    if (object->GetTransform()->Parent() != nullptr) {
        Log::Error("MoveObjectToScene: '" + object->Name() + "' is not a root object");
        return false;
    }
    // A templates_ scene is accepted as a target even though it is not loaded.
    if (!scene.loaded_ && !scene.templates_) {
        Log::Error("MoveObjectToScene: scene '" + scene.name_ + "' is not loaded");
        return false;
    }
    if (object->scene_ == &scene) {
        return true;
    }
    // Unlinked while scene_ still names the old scene; the new one is written to the object and
    // its descendants below.
    detail::Lifecycle::Unlink(*object);
    // Walks the subtree with an explicit stack, so deep hierarchies do not use up the call stack.
    // For a root with children B and C the order is root, C, B, which does not matter as each only
    // gets its scene_ set.
    std::vector<Transform*> stack{object->GetTransform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        at->GetSceneObject()->scene_ = &scene;
        stack.insert(stack.end(), at->Children().begin(), at->Children().end());
    }
    scene.roots_.PushBack(object);
    // Whether an object is active in the hierarchy depends on its scene, so the state is worked
    // out again after the move.
    detail::Lifecycle::Refresh(*object);
    return true;
}

SceneSubscription SceneManager::SubscribeLoaded(LoadedListener fn)
{
    Listener listener;
    listener.id = nextListenerId_++;
    listener.loaded = std::move(fn);
    const std::uint64_t id = listener.id;
    // Each listener is allocated separately, so its address holds when listeners_ grows, even if a
    // running listener subscribes another. Ids start at 1, which leaves 0 to mean no subscription.
    listeners_.push_back(std::make_unique<Listener>(std::move(listener)));
    return SceneSubscription(this, id, alive_);
}

SceneSubscription SceneManager::SubscribeUnloaded(UnloadedListener fn)
{
    Listener listener;
    listener.id = nextListenerId_++;
    listener.unloaded = std::move(fn);
    const std::uint64_t id = listener.id;
    listeners_.push_back(std::make_unique<Listener>(std::move(listener)));
    return SceneSubscription(this, id, alive_);
}

// Marks the listener by setting its id to 0 and erases it only when no notification is running. If
// listener 2 of 3 unsubscribes itself while being called, the slots stay put, listener 3 is still
// reached, and the erase follows when the outermost notification ends.
void SceneManager::Unsubscribe(std::uint64_t id)
{
    for (auto& listener : listeners_) {
        if (listener && listener->id == id) {
            listener->id = 0;
            listenersDirty_ = true;
        }
    }
    if (notifyDepth_ == 0 && listenersDirty_) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [](const auto& l) { return !l || l->id == 0; }),
                         listeners_.end());
        listenersDirty_ = false;
    }
}

void SceneManager::NotifyLoaded(Scene& scene, LoadSceneMode mode)
{
    ++notifyDepth_;
    // The count is fixed up front, so listeners added during this notification first hear of the
    // next one. Those unsubscribed during it have id 0 and are skipped.
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Listener* listener = listeners_[i].get();
        if (listener->id == 0 || !listener->loaded) {
            continue;
        }
        try {
            listener->loaded(scene, mode);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a scene-loaded listener: ") + e.what());
        }
    }
    --notifyDepth_;
    // No live listener has id 0, so this call only sweeps out the entries marked during the
    // notification. In a nested notification the depth is still above 0 and the sweep waits.
    Unsubscribe(0);
}

// Follows the same marking and sweeping scheme as NotifyLoaded; listeners registered for loads
// have an empty unloaded function and are passed over.
void SceneManager::NotifyUnloaded(Scene& scene)
{
    ++notifyDepth_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Listener* listener = listeners_[i].get();
        if (listener->id == 0 || !listener->unloaded) {
            continue;
        }
        try {
            listener->unloaded(scene);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a scene-unloaded listener: ") + e.what());
        }
    }
    --notifyDepth_;
    Unsubscribe(0);
}

void SceneManager::Shutdown()
{
    pending_.clear();
    std::vector<Scene*> all;
    for (const auto& scene : scenes_) {
        all.push_back(scene.get());
    }
    all.push_back(persistent_.get());
    // All scenes are marked unloaded before the first object is destroyed, so a callback in one
    // scene cannot find another as loaded or move an object into it. The persistent scene comes
    // last, so its objects outlive those of the scenes before it.
    for (Scene* scene : all) {
        scene->loaded_ = false;
        scene->unloading_ = true;
    }
    RebuildView();
    active_ = nullptr;
    for (Scene* scene : all) {
        for (int guard = 0; guard < 64 && !scene->roots_.Empty(); ++guard) {
            std::vector<SceneObject*> roots = scene->roots_.Items();
            for (SceneObject* root : roots) {
                detail::Lifecycle::DestroyObjectNow(*root);
            }
        }
        while (!scene->roots_.Empty()) {
            detail::Lifecycle::DiscardObject(*scene->roots_.Back());
        }
    }
    auto& state = detail::Lifecycle::State(engine_);
    // The scenes pass to deadScenes, while the persistent scene stays owned by the manager,
    // emptied and no longer loaded.
    for (auto& scene : scenes_) {
        state.deadScenes.push_back(std::move(scene));
    }
    scenes_.clear();
}

} // namespace engine
