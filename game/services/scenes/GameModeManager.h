#pragma once

#include "engine/core/Component.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/scenes/ScenesDatabase.h"

#include <string>
#include <string_view>

namespace Zumbra::Velk::Global::GameMode {

/// The names of the game modes.
struct GameModeType {
    static constexpr const char* None = "None";
    static constexpr const char* Tutorial = "Tutorial";
    static constexpr const char* GlobalGame = "GlobalGame";
    static constexpr const char* AssaultMission = "Mission/Assault";
};

/// Starts and remembers what the player plays.
class IGameModeManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IGameModeManager, "Zumbra.Velk.Global.GameMode.IGameModeManager", Corvane::Core::IBean)
    /// Starts the first mode of the run (the tutorial once ever, then the global game) when none runs.
    virtual void ContinueGame() = 0;
    /// Starts the named mode unless it is current; throws "Not found scenes for game mode '{0}'.".
    virtual void RunGameMode(std::string_view modeType) = 0;
    /// The current mode's name ("None" before the first).
    virtual std::string CurrentGameMode() const = 0;
};

/// Loads a mode's mission scene alone, then adds its location once the mission has loaded.
class GameModeManager final : public engine::Component, public IGameModeManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(GameModeManager, engine::Component)

public:
    static constexpr const char* TutorialIsPassedKey = "TutorialIsPassedKey";

    GameModeManager() = default;
    GameModeManager(const GameModeManager& other) : engine::Component(other), scenesDatabase(other.scenesDatabase) {}

    /// The scenes database asset (the scene manager's; in code Scenes::ScenesDatabase::InCode).
    engine::AssetRef<Scenes::ScenesDatabase> scenesDatabase;

    void ContinueGame() override;
    void RunGameMode(std::string_view modeType) override;
    std::string CurrentGameMode() const override { return currentGameMode; }
    void PostResolved() override;

private:
    void OnSceneLoad(const Scenes::SceneEventParametrs& sceneEvent);
    const Scenes::ScenesDatabase& Database() const { return Scenes::ScenesDatabase::Of(scenesDatabase); }

    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    std::string currentGameMode = GameModeType::None;
    Scenes::SceneLink lastSceneLink;
};

} // namespace Zumbra::Velk::Global::GameMode
