#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class SceneManager;
class BuilderSceneSource;

/// How a load treats the scenes already loaded (numeric values are the game's).
enum class LoadSceneMode { Single = 0, Additive = 1 };

/// What a source knows about a scene it can build.
struct SceneInfo {
    std::string name;
    std::string path;
    int buildIndex = -1;
};

/// Outcome of building a scene's objects.
struct SceneBuildResult {
    bool ok = true;
    std::string error;

    static SceneBuildResult Success() { return {}; }
    static SceneBuildResult Failure(std::string message) { return {false, std::move(message)}; }
};

/// A provider of scene contents (builder functions in tests, JSON scene files in the game).
class ISceneSource {
public:
    virtual ~ISceneSource() = default;
    /// The scene this source builds for a name or path; nullopt when it has none.
    virtual std::optional<SceneInfo> Find(std::string_view nameOrPath) const = 0;
    /// Creates the scene's objects in `scene` (with scene.CreateObject). A failure (result or
    /// exception) discards everything built so far.
    virtual SceneBuildResult Build(const SceneInfo& info, Scene& scene) = 0;
};

/// Outcome of a synchronous load.
struct SceneLoadResult {
    Scene* scene = nullptr;
    std::string error;

    bool Ok() const { return scene != nullptr; }
};

/// Ends a scene notification subscription when destroyed (or on Reset).
class SceneSubscription {
public:
    SceneSubscription() = default;
    SceneSubscription(SceneSubscription&& other) noexcept;
    SceneSubscription& operator=(SceneSubscription&& other) noexcept;
    SceneSubscription(const SceneSubscription&) = delete;
    SceneSubscription& operator=(const SceneSubscription&) = delete;
    ~SceneSubscription() { Reset(); }

    /// Unsubscribes (safe during a notification; safe after the engine is gone).
    void Reset();
    /// True while subscribed.
    bool Active() const { return id_ != 0 && alive_ && *alive_; }

private:
    friend class SceneManager;
    SceneSubscription(SceneManager* manager, std::uint64_t id, std::shared_ptr<bool> alive);

    SceneManager* manager_ = nullptr;
    std::uint64_t id_ = 0;
    std::shared_ptr<bool> alive_;
};

/// Loads and unloads scenes, tracks the active scene and the persistent scene, and notifies
/// listeners. A Single load unloads every other scene (raising their unload notifications) before any
/// object of the new scene is created. Owned by the Engine.
class SceneManager {
public:
    using LoadedListener = std::function<void(Scene& scene, LoadSceneMode mode)>;
    using UnloadedListener = std::function<void(Scene& scene)>;
    using SceneBuilder = std::function<void(Scene& scene)>;

    /// A manager for `engine` (the Engine makes its own).
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Adds a source of scenes; later sources are asked first.
    void AddSource(std::shared_ptr<ISceneSource> source);
    /// Removes a source added before.
    void RemoveSource(const ISceneSource* source);
    /// Registers a scene built by a function (tests, generated scenes); replaces one of the same name.
    void RegisterScene(std::string name, SceneBuilder builder, std::string path = {});
    /// True when some source can build the scene.
    bool CanLoad(std::string_view nameOrPath) const;

    /// Loads a scene now. Single unloads every other loaded scene first. On failure (unknown name,
    /// a build that fails or throws) returns an error, logs it and leaves no part of the scene behind.
    SceneLoadResult LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads a scene over the next frames; the operation reports progress, then done (or failed with a
    /// message). An unknown name fails at once.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads the first loaded scene with that name now; false when none is loaded.
    bool UnloadScene(std::string_view name);
    /// Unloads this scene now; false when it is not loaded or is the persistent scene.
    bool UnloadScene(Scene* scene);
    /// Unloads over the next frame; a scene that is not loaded fails at once.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    /// The scene new objects go into; a default empty scene is made when none is loaded.
    Scene* GetActiveScene();
    /// Makes a loaded scene the active one; false when it is not loaded.
    bool SetActiveScene(Scene* scene);
    /// The first loaded scene with that name or path; nullptr when none.
    Scene* GetSceneByName(std::string_view name) const;
    /// Loaded scenes in load order (the persistent scene is not among them).
    int SceneCount() const { return static_cast<int>(loadedView_.size()); }
    /// The i-th loaded scene; nullptr when out of range.
    Scene* GetSceneAt(int index) const;
    /// The loaded scenes in load order.
    const std::vector<Scene*>& LoadedScenes() const { return loadedView_; }
    /// True when a scene with that name is loaded.
    bool IsLoaded(std::string_view name) const { return GetSceneByName(name) != nullptr; }

    /// The scene of objects that survive scene loads.
    Scene& PersistentScene() { return *persistent_; }
    /// Moves a root object (and its children) to the persistent scene; a non-root is refused (logged).
    void DontDestroyOnLoad(SceneObject* object);
    /// Moves a root object (and its children) to another loaded scene; false when refused.
    bool MoveObjectToScene(SceneObject* object, Scene& scene);

    /// Calls fn(scene, mode) after every scene load (after its objects were created and enabled).
    [[nodiscard]] SceneSubscription SubscribeLoaded(LoadedListener fn);
    /// Calls fn(scene) after every scene unload (its objects already destroyed), including scenes
    /// dropped by a Single load.
    [[nodiscard]] SceneSubscription SubscribeUnloaded(UnloadedListener fn);

    /// Game-time second at which the last Single load finished.
    double LevelLoadTime() const { return levelLoadTime_; }

    /// Engine side: advances the pending asynchronous operations by one frame.
    void ProcessAsyncOperations();
    /// Engine side: destroys every scene without notifications (engine shutdown).
    void Shutdown();

private:
    friend class SceneSubscription;
    struct Listener {
        std::uint64_t id = 0;
        LoadedListener loaded;
        UnloadedListener unloaded;
    };
    struct PendingOperation {
        enum class Kind { Load, Unload } kind = Kind::Load;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        SceneInfo info;
        ISceneSource* source = nullptr;
        std::shared_ptr<ISceneSource> sourceKeepAlive;
        std::shared_ptr<AsyncOperation> operation;
        int stage = 0;
    };

    ISceneSource* FindSource(std::string_view nameOrPath, SceneInfo& info,
                             std::shared_ptr<ISceneSource>* keepAlive) const;
    SceneLoadResult LoadResolved(ISceneSource& source, const SceneInfo& info, LoadSceneMode mode,
                                 bool unloadOthersFirst);
    void UnloadAllExceptPersistent();
    void UnloadNow(Scene& scene);
    void NotifyLoaded(Scene& scene, LoadSceneMode mode);
    void NotifyUnloaded(Scene& scene);
    void Unsubscribe(std::uint64_t id);
    void RebuildView();
    Scene& MakeDefaultScene();
    std::unique_ptr<Scene> NewScene(std::string name, std::string path, int buildIndex);

    Engine& engine_;
    std::vector<std::shared_ptr<ISceneSource>> sources_;
    std::shared_ptr<BuilderSceneSource> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<Scene*> loadedView_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::unique_ptr<Listener>> listeners_;
    std::uint64_t nextListenerId_ = 1;
    int notifyDepth_ = 0;
    bool listenersDirty_ = false;
    std::shared_ptr<bool> alive_;
    std::deque<PendingOperation> pending_;
    double levelLoadTime_ = 0.0;
    int nextSceneId_ = 1;
};

} // namespace engine
