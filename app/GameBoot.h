#pragma once

// The game's start: the types content names, the engine's subsystems, the player's data folder, and a
// scripted boot from the splash to the city for headless runs, tests and the boot benchmark.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/KeyValueStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::App {

/// Registers every type that scenes and databases name (engine modules, framework, services, world).
/// Safe to call more than once.
void RegisterGameTypes();

/// What the game needs around an engine.
struct GameSetupSettings {
    /// No window, no GPU: the null render backend.
    bool headless = true;
    /// The content folder (scenes, databases, localisation, generated city).
    std::filesystem::path contentFolder;
    /// The player's data folder (preference store, caches); created when missing.
    std::filesystem::path dataFolder;
};

/// One run of the game: the player's store, the engine with its subsystems and the mounted content. The store
/// is the run's own (opened in the data folder, closed after the engine has ended, so the services' last writes
/// land), and a second session on the same folder starts like the game started again.
class GameSession {
public:
    /// Makes the engine; Ok() is false (with Error()) when the content or data folder is unusable.
    explicit GameSession(const GameSetupSettings& settings, const engine::EngineSettings& engineSettings = {});
    /// Makes the preference store's emergency save (as the game's exits do), ends the engine (its objects are
    /// destroyed), then flushes and closes the store.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    engine::Engine& Engine() { return *engine_; }
    engine::AssetDatabase* Assets() const { return assets_.get(); }
    engine::KeyValueStore* Store() const { return store_.get(); }

private:
    std::string error_;
    std::unique_ptr<engine::KeyValueStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::AssetDatabase> assets_;
};

/// One step of a boot: what happened and when (unscaled seconds since the boot began).
struct BootStep {
    double time = 0.0;
    std::string text;
};

/// Follows a running game and records its boot: each scene loaded or unloaded, each context started, each game
/// mode entered, the consent view shown. Prints each step as it is seen when given a stream.
class BootMonitor {
public:
    explicit BootMonitor(engine::Engine& engine, std::ostream* out = nullptr);
    ~BootMonitor();
    BootMonitor(const BootMonitor&) = delete;
    BootMonitor& operator=(const BootMonitor&) = delete;

    /// Looks at the contexts, the game mode and the consent view; call after every frame.
    void Poll();
    /// Records a step of the caller's own (a scripted press).
    void Note(std::string text);
    const std::vector<BootStep>& Steps() const { return steps_; }
    /// Unscaled time of the first step with exactly this text; -1 when there is none.
    double TimeOf(std::string_view text) const;
    /// Unscaled seconds since the monitor started.
    double Now() const;

private:
    engine::Engine& engine_;
    std::ostream* out_ = nullptr;
    double start_ = 0.0;
    std::vector<BootStep> steps_;
    engine::SceneSubscription loaded_;
    engine::SceneSubscription unloaded_;
    const void* globalContext_ = nullptr;
    const void* sceneContext_ = nullptr;
    std::string mode_ = "None";
    bool consentOpen_ = false;
};

/// How the scripted boot plays.
struct ScriptedBootSettings {
    std::string firstScene = "Splash";
    /// Length of a frame of simulated time.
    float frameDelta = 1.0f / 30.0f;
    /// Simulated seconds before giving up on the location.
    double maxSeconds = 90.0;
    /// Simulated seconds run once the location has loaded.
    double settleSeconds = 1.0;
    /// Simulated seconds the menu stays idle (no consent view) before Play is pressed.
    double playDelay = 0.5;
    /// Press the consent view's accept button when it shows.
    bool acceptConsent = true;
    /// Press Play in the menu.
    bool pressPlay = true;
    /// Where steps are printed (nullptr: nowhere).
    std::ostream* out = nullptr;
    /// Called after every frame (tests look at the game between frames); nullptr: nothing.
    std::function<void(engine::Engine&, const BootMonitor&)> afterFrame;
};

/// What the scripted boot saw.
struct ScriptedBootResult {
    bool ok = false;
    std::string error;
    std::vector<BootStep> steps;
    bool consentShown = false;
    bool consentAccepted = false;
    bool playPressed = false;
    /// The game mode when the boot ended ("None" when play was never entered).
    std::string gameMode = "None";
    /// Unscaled seconds from the start to the location's load; -1 when it never loaded.
    double locationLoadedAt = -1.0;
    std::int64_t frames = 0;
};

/// The scene a game mode plays in once its mission has loaded.
inline constexpr const char* LocationSceneName = "MainLocation";

/// Boots the game on `engine` (prepared by a GameSession) from settings.firstScene on the manual clock: waits
/// for the menu, presses the consent view's accept when it shows, presses Play when the menu is idle, and runs
/// until the location has loaded, then settleSeconds more. Not ok, with the reason, when the first scene does
/// not load or the location has not loaded within maxSeconds.
ScriptedBootResult RunScriptedBoot(engine::Engine& engine, const ScriptedBootSettings& settings);

/// Presses Play as the player would: the menu's own Play operation when the stand-in menu is there, otherwise
/// the canvas switch's entry into play. False when the game has no menu running (no global context).
bool PressPlay(engine::Engine& engine);

/// The consent view when it is open; accepts it as its button would. False when no consent view is open.
bool PressConsentAccept(engine::Engine& engine);

/// True while the consent view is open.
bool ConsentViewOpen(engine::Engine& engine);

} // namespace Zumbra::Velk::App
