/*
 * Loads and unloads the scenes of the database on top of the engine's asynchronous scene loading.
 * LoadScene checks the request, announces it, tracks it and queues a routine; OnUpdate steps the
 * queue until the engine reports each load done or failed. At most one mission and one location
 * are tracked by name, and a new one replaces the old. The engine's own load and unload notices
 * are passed on as scene events, so PostResolved must run before listeners are added.
 */
#include "game/services/scenes/LoadSceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::Scenes::LoadSceneManager, "Zumbra.Velk.Global.Scenes.LoadSceneManager")
{
    t.Implements<ILoadSceneManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(scenesDatabase);
    ENGINE_INJECT(loadingView);
    ENGINE_INJECT(bundleSources);
}

namespace Zumbra::Velk::Global::Scenes {

using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::Listener;

const std::vector<std::string>& LoadSceneManager::GetAvailableScenes()
{
    static const std::vector<std::string> GameplayScenes = {"Menu", "Mission0", "Shop", "MainLocation",
                                                            "TutorialMission"};
    return GameplayScenes;
}

// Takes over only the configuration. Event controller, engine subscriptions and running loads
// belong to one object, because their callbacks hold its address.
LoadSceneManager::LoadSceneManager(const LoadSceneManager& other)
    : engine::Component(other), scenesDatabase(other.scenesDatabase)
{
}

LoadSceneManager::~LoadSceneManager() = default;

// A source set directly wins over the injected ones, of which the first is used; nullptr when
// there is neither.
ISceneBundleSource* LoadSceneManager::Bundles() const
{
    if (networkResourcesManager != nullptr) {
        return networkResourcesManager;
    }
    return bundleSources.empty() ? nullptr : bundleSources.front();
}

// The name is set when LoadScene accepts a mission, so this is already true while the engine is
// still loading it.
bool LoadSceneManager::IsAnyMissionSceneLoaded(std::string& missionSceneName) const
{
    missionSceneName = currentLoadedMission;
    return !currentLoadedMission.empty();
}

void LoadSceneManager::AddListenerOf(std::type_index eventClass, const Listener<SceneEventParametrs>& listener,
                                     EventContextType context)
{
    // The controller exists from PostResolved on; an earlier listener is dropped with an error,
    // while an early removal below is simply ignored.
    if (eventController == nullptr) {
        engine::Log::Error("LoadSceneManager: listener added before start-up");
        return;
    }
    eventController->AddListenerOf(eventClass, listener, context);
}

void LoadSceneManager::RemoveListenerOf(std::type_index eventClass, const Listener<SceneEventParametrs>& listener,
                                        EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

void LoadSceneManager::PostResolved()
{
    GetSceneObject()->SetActive(true);
    // Faults in the database are logged and do not stop start-up; a bad entry shows up again when
    // its scene is requested.
    if (!scenesDatabase) {
        engine::Log::Error("LoadSceneManager: no scenes database is set; no scene can be loaded");
    } else if (const std::string fault = scenesDatabase->Validate(); !fault.empty()) {
        engine::Log::Error("LoadSceneManager: " + scenesDatabase.Path() + ": " + fault);
    }
    // Stored first: subscribing to the unload event goes through this manager's own AddListener.
    eventController = std::make_unique<EventController<SceneEvent, SceneEventParametrs>>(this, false);
    eventController->SubscribeOnSceneUnload();
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    loadedSubscription_ =
        engine->Scenes().SubscribeLoaded([this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoad(scene, mode); });
    unloadedSubscription_ = engine->Scenes().SubscribeUnloaded([this](engine::Scene& scene) { OnSceneUnload(scene); });
    // The scene that is active now was loaded before the subscription above, so no load notice
    // will come for it. Without this step a game started inside a mission would report none.
    if (engine::Scene* active = engine->Scenes().GetActiveScene()) {
        const SceneContainer* record = Database().GetSceneContainerByName(active->Name());
        if (record != nullptr && record->SceneType == SceneType::Mission) {
            currentLoadedMission = record->SceneName;
        }
    }
}

// Throws for an unknown name. A scene without a bundle is ready at once; one with a bundle needs a
// source that reports it downloaded, so without any source it is not ready.
bool LoadSceneManager::IsSceneReady(std::string_view sceneName)
{
    const SceneContainer* record = Database().GetSceneContainerByName(sceneName);
    if (record == nullptr) {
        throw std::runtime_error("Not found scene with name: '" + std::string(sceneName) + "' in database!");
    }
    if (record->BundleName.empty()) {
        return true;
    }
    ISceneBundleSource* bundles = Bundles();
    return bundles != nullptr && bundles->GetSceneBundleDownloadedStatus(record->BundleName, true);
}

void LoadSceneManager::LoadScene(std::string_view sceneName, engine::LoadSceneMode loadMode, bool activateAfterLoad)
{
    const SceneContainer* found = Database().GetSceneContainerByName(sceneName);
    if (found == nullptr) {
        throw std::runtime_error("Not found scene with name: '" + std::string(sceneName) + "' in database!");
    }
    if (!IsSceneReady(sceneName)) {
        throw std::runtime_error("Try load not downloaded scene");
    }
    // A copy, so the rest of the method does not depend on the database entry after the event
    // handlers have run.
    const SceneContainer record = *found;
    // Raised before the check for an already tracked scene, so a repeated request announces a load
    // that no LoadSceneEvent will follow.
    if (eventController != nullptr) {
        eventController->RaiseEvent<BeforeLoadSceneEvent>({nullptr, record, loadMode});
    }
    // Points at the name slot for the scene's type. Other types have no slot, so they are neither
    // skipped as duplicates nor replace anything.
    std::string* tracked = nullptr;
    if (record.SceneType == SceneType::Mission) {
        tracked = &currentLoadedMission;
    } else if (record.SceneType == SceneType::Location) {
        tracked = &currentLoadedLocation;
    }
    if (tracked != nullptr) {
        // With mission A tracked, a request for A ends here, even while A is still loading; a
        // request for mission B unloads A and puts B in the slot.
        if (*tracked == sceneName) {
            return;
        }
        if (!tracked->empty()) {
            UnloadScene(*tracked);
        }
        *tracked = std::string(sceneName);
    }
    std::string toLoad(sceneName);
    if (ISceneBundleSource* bundles = Bundles(); !record.BundleName.empty() && bundles != nullptr) {
        // A scene that never loads must not stay tracked as loaded.
        const auto untrack = [&] {
            if (tracked != nullptr && *tracked == sceneName) {
                tracked->clear();
            }
        };
        // The caller still gets the exception, but with the slot cleared, so that a retry is not
        // taken for a duplicate and ignored.
        try {
            toLoad = bundles->GetSceneFromBundle(record.BundleName);
        } catch (...) {
            untrack();
            throw;
        }
        if (toLoad.empty()) {
            untrack();
            engine::Log::Error("LoadSceneManager: the bundle '" + record.BundleName + "' gave no scene for '" +
                               std::string(sceneName) + "'");
            return;
        }
    }

    // First step of the loading routine, at once: cover the screen, then start the engine's load.
    if (loadingView != nullptr) {
        loadingView->Open();
    }
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    // Keeps both names, since a bundle may give the engine another scene name: the engine's name
    // finds the scene to activate, the database name finds the slot to clear on failure.
    loads_.push_back({toLoad, std::string(sceneName), loadMode, activateAfterLoad,
                      engine->Scenes().LoadSceneAsync(toLoad, loadMode)});
    StepRoutines(); // an unknown engine scene fails at once
}

// Does nothing for a scene that the engine does not have loaded. The slots are not touched here;
// OnSceneUnload clears them when the engine reports the unload.
void LoadSceneManager::UnloadScene(std::string_view sceneName)
{
    if (engine::Engine* engine = engine::Engine::Current()) {
        if (engine->Scenes().IsLoaded(sceneName)) {
            engine->Scenes().UnloadSceneAsync(sceneName);
        }
    }
}

void LoadSceneManager::OnUpdate()
{
    StepRoutines();
}

void LoadSceneManager::StepRoutines()
{
    // The index advances only past unfinished loads. With a finished load at 0 and a pending one
    // at 1, erasing 0 moves the pending one to 0, where the next pass looks at it.
    for (std::size_t i = 0; i < loads_.size();) {
        LoadingRoutine& routine = loads_[i];
        if (routine.operation == nullptr || !routine.operation->IsDone()) {
            ++i;
            continue;
        }
        if (!routine.operation->Succeeded()) {
            // A failed load would otherwise leave the game behind the loading view for ever.
            engine::Log::Error("LoadSceneManager: loading scene '" + routine.sceneName +
                               "' failed: " + routine.operation->Error());
            const SceneContainer* record = Database().GetSceneContainerByName(routine.databaseName);
            if (record != nullptr && record->SceneType == SceneType::Mission &&
                currentLoadedMission == routine.databaseName) {
                currentLoadedMission.clear();
            }
            if (record != nullptr && record->SceneType == SceneType::Location &&
                currentLoadedLocation == routine.databaseName) {
                currentLoadedLocation.clear();
            }
            // The view is closed here only on failure; after a successful load it stays open until
            // other code closes it.
            if (loadingView != nullptr) {
                loadingView->Close();
            }
        } else if (routine.activateAfterLoad) {
            // Activation waits for this point because the scene can be looked up by name only once
            // it is loaded.
            if (engine::Engine* engine = engine::Engine::Current()) {
                if (engine::Scene* scene = engine->Scenes().GetSceneByName(routine.sceneName)) {
                    engine->Scenes().SetActiveScene(scene);
                }
            }
        }
        loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

SceneContainer LoadSceneManager::RecordFor(const std::string& sceneName) const
{
    if (const SceneContainer* record = Database().GetSceneContainerByName(sceneName)) {
        return *record;
    }
    // Scenes outside the database (developer test scenes) are announced by name as plain scenes.
    SceneContainer unknown;
    unknown.SceneName = sceneName;
    return unknown;
}

// Runs for each scene the engine loads, including those not requested through LoadScene.
void LoadSceneManager::OnSceneLoad(engine::Scene& scene, engine::LoadSceneMode mode)
{
    if (eventController != nullptr) {
        eventController->RaiseEvent<LoadSceneEvent>({&scene, RecordFor(scene.Name()), mode});
    }
}

void LoadSceneManager::OnSceneUnload(engine::Scene& scene)
{
    const SceneContainer record = RecordFor(scene.Name());
    // The name is compared because LoadScene may already have put a successor in the slot: when A
    // unloads after B was requested, B must stay tracked.
    if (record.SceneType == SceneType::Mission && scene.Name() == currentLoadedMission) {
        currentLoadedMission.clear();
    }
    if (record.SceneType == SceneType::Location && scene.Name() == currentLoadedLocation) {
        currentLoadedLocation.clear();
    }
    // The slots are cleared first, so a listener that asks about the unloaded scene no longer
    // finds it tracked. An unload has no load mode; Single only fills the field.
    if (eventController != nullptr) {
        eventController->RaiseEvent<UnloadSceneEvent>({&scene, record, engine::LoadSceneMode::Single});
    }
}

// The callbacks capture this object, so they must be gone before it is.
void LoadSceneManager::OnDestroy()
{
    loadedSubscription_.Reset();
    unloadedSubscription_.Reset();
}

} // namespace Zumbra::Velk::Global::Scenes
