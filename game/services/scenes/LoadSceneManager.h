#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "game/framework/events/EventController.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/scenes/ScenesDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Scenes {

/// What the scene manager needs of the downloadable scene bundles.
class ISceneBundleSource : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISceneBundleSource, "Zumbra.Velk.Global.Scenes.ISceneBundleSource", Corvane::Core::IBean)
    /// True when the bundle is downloaded; with autoStartDownload a missing bundle starts downloading.
    virtual bool GetSceneBundleDownloadedStatus(std::string_view bundleName, bool autoStartDownload) = 0;
    /// The scene name the engine knows the bundle's scene by.
    virtual std::string GetSceneFromBundle(std::string_view bundleName) = 0;
};

/// Loads the game's scenes by database name, tracks the loaded mission and location, and raises the
/// scene events. A load that fails in the engine is reported and closes the loading view.
class LoadSceneManager final : public engine::Component, public ILoadSceneManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LoadSceneManager, engine::Component)

public:
    /// The base scenes and the location, in this order.
    static const std::vector<std::string>& GetAvailableScenes();

    LoadSceneManager() = default;
    LoadSceneManager(const LoadSceneManager& other);
    ~LoadSceneManager() override;

    /// The scenes database asset (in files its content path; in code ScenesDatabase::InCode); set before
    /// PostResolved. Without one no scene is known.
    engine::AssetRef<ScenesDatabase> scenesDatabase;
    /// Scene bundles; none means only built-in scenes are ready.
    void SetNetworkResourcesManager(ISceneBundleSource* source) { networkResourcesManager = source; }
    /// The bundle source in use (set, else the first injected), or nullptr.
    ISceneBundleSource* Bundles() const;

    bool IsAnyMissionSceneLoaded() const override { return !currentLoadedMission.empty(); }
    bool IsAnyMissionSceneLoaded(std::string& missionSceneName) const override;
    bool IsAnyLocationSceneLoaded() const override { return !currentLoadedLocation.empty(); }
    void LoadScene(std::string_view sceneName, engine::LoadSceneMode loadMode, bool activateAfterLoad) override;
    std::string GetCurrentLocationName() const override { return currentLoadedLocation; }
    void AddListenerOf(std::type_index eventClass, const Common::EventController::Listener<SceneEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<SceneEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;
    /// True for a built-in scene; for a bundle scene, whether its bundle is downloaded (starting the
    /// download when not). Throws "Not found scene with name: '{0}' in database!".
    bool IsSceneReady(std::string_view sceneName);
    bool IsMissionSceneLoaded(std::string_view name) const { return currentLoadedMission == name; }
    bool IsLocationSceneLoaded(std::string_view name) const { return currentLoadedLocation == name; }
    /// Starts the engine's unload of the scene of that name.
    void UnloadScene(std::string_view sceneName);
    /// Loads still running.
    std::size_t RunningLoads() const { return loads_.size(); }

    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct LoadingRoutine {
        std::string sceneName;
        std::string databaseName; ///< the tracked name (a bundle scene is loaded under the bundle's name for it)
        engine::LoadSceneMode loadSceneMode = engine::LoadSceneMode::Single;
        bool activateAfterLoad = false;
        std::shared_ptr<engine::AsyncOperation> operation;
    };
    const ScenesDatabase& Database() const { return ScenesDatabase::Of(scenesDatabase); }
    SceneContainer RecordFor(const std::string& sceneName) const;
    void OnSceneLoad(engine::Scene& scene, engine::LoadSceneMode mode);
    void OnSceneUnload(engine::Scene& scene);
    void StepRoutines();

    ISceneBundleSource* networkResourcesManager = nullptr;
    // Injected as a list: scene bundles are optional for a run.
    std::vector<ISceneBundleSource*> bundleSources;
    Loading::ILoadingView* loadingView = nullptr;
    std::unique_ptr<Common::EventController::EventController<SceneEvent, SceneEventParametrs>> eventController;
    std::string currentLoadedLocation;
    std::string currentLoadedMission;
    std::vector<LoadingRoutine> loads_;
    engine::SceneSubscription loadedSubscription_;
    engine::SceneSubscription unloadedSubscription_;
};

} // namespace Zumbra::Velk::Global::Scenes
