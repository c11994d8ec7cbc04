/*
 * Turns a game mode's name into a pair of scenes: the mission is loaded alone, then the location
 * is added to it and made active. RunGameMode starts the mission load and leaves the second step
 * to OnSceneLoad, which waits for that mission's load event; lastSceneLink carries the pair from
 * one to the other. PostResolved handles a start with a mission already loaded, and ContinueGame
 * picks the first mode when none runs.
 */
#include "game/services/scenes/GameModeManager.h"

ENGINE_REFLECT(Zumbra::Velk::Global::GameMode::GameModeManager, "Zumbra.Velk.Global.GameMode.GameModeManager")
{
    t.Implements<IGameModeManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved below asks which mission is loaded, and the scene manager records that in its
    // own PostResolved, so that one has to run first.
    t.Mark<Scenes::ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(scenesDatabase);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(preferenceManager);
}

namespace Zumbra::Velk::Global::GameMode {

using Common::EventController::EventContextType;
using Common::EventController::Listener;

void GameModeManager::PostResolved()
{
    std::string missionName;
    if (!loadSceneManager->IsAnyMissionSceneLoaded(missionName)) {
        return;
    }
    currentGameMode = Database().GetGameModeForMissionScene(missionName);
    const Scenes::SceneLink& link = Database().GetScenesForGameMode(currentGameMode);
    loadSceneManager->LoadScene(link.LocationScene, engine::LoadSceneMode::Additive, true);
}

void GameModeManager::ContinueGame()
{
    if (currentGameMode != GameModeType::None) {
        return;
    }
    if (preferenceManager->LoadValue<bool>(TutorialIsPassedKey, false)) {
        RunGameMode(GameModeType::GlobalGame);
    } else {
        RunGameMode(GameModeType::Tutorial);
        // Stored once the tutorial has been started, not finished, and not at all if RunGameMode
        // throws.
        preferenceManager->SaveValue<bool>(TutorialIsPassedKey, true);
    }
}

void GameModeManager::RunGameMode(std::string_view modeType)
{
    if (modeType == currentGameMode) {
        return;
    }
    lastSceneLink = Database().GetScenesForGameMode(modeType); // throws before anything changes
    loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
        Listener<Scenes::SceneEventParametrs>::Bind(this, &GameModeManager::OnSceneLoad), EventContextType::Global);
    // Asked before LoadScene, which tracks the requested mission at once; afterwards the answer
    // would be true for a fresh load as well.
    std::string loadedMission;
    const bool missionAlreadyLoaded = loadSceneManager->IsAnyMissionSceneLoaded(loadedMission) &&
                                      loadedMission == lastSceneLink.MissionScene;
    loadSceneManager->LoadScene(lastSceneLink.MissionScene, engine::LoadSceneMode::Single, false);
    currentGameMode = std::string(modeType);
    if (missionAlreadyLoaded) {
        // The scene manager does not reload the current mission, so no load event will come for it:
        // add the mode's location now instead of waiting for ever.
        loadSceneManager->RemoveListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &GameModeManager::OnSceneLoad), EventContextType::Global);
        loadSceneManager->LoadScene(lastSceneLink.LocationScene, engine::LoadSceneMode::Additive, true);
    }
}

void GameModeManager::OnSceneLoad(const Scenes::SceneEventParametrs& sceneEvent)
{
    // Load events arrive for other scenes too, so both type and name must match the awaited
    // mission.
    if (sceneEvent.SceneContainer.SceneType != Scenes::SceneType::Mission ||
        sceneEvent.SceneContainer.SceneName != lastSceneLink.MissionScene) {
        return;
    }
    // Removed so that a later load of the same mission does not add the location again.
    loadSceneManager->RemoveListener<Scenes::LoadSceneEvent>(
        Listener<Scenes::SceneEventParametrs>::Bind(this, &GameModeManager::OnSceneLoad), EventContextType::Global);
    loadSceneManager->LoadScene(lastSceneLink.LocationScene, engine::LoadSceneMode::Additive, true);
}

} // namespace Zumbra::Velk::Global::GameMode
