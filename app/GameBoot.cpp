/*
 * Sets up one run of the game and can drive it unattended from its first scene into play. A
 * session builds its parts in a fixed order and stops at the first failure with an error text. The
 * boot monitor learns of scene loads and unloads by subscription, while contexts, the game mode
 * and the consent view are compared with their last seen values on each poll. The scripted boot
 * steps the engine, polls after each frame and presses consent and Play through the same functions
 * that outside callers use.
 */
#include "app/GameBoot.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/SampleComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSubsystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/platform/Files.h"
#include "engine/platform/JavaBridge.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/framework/common/Utilties.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/FrameworkTypes.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/preferences/EngineStore.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/ui/PrivacyPolicyView.h"
#include "game/services/ServicesTypes.h"
#include "game/services/ui/StandInViews.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/world/FreeCamera.h"
#include "game/world/smartcars/SmartCarsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/actors/ActorsTypes.h"
#include "game/npc/NPCTypes.h"

#include <exception>
#include <iomanip>
#include <sstream>
#include <system_error>

namespace Zumbra::Velk::App {

namespace {

using Zumbra::Corvane::Core::GlobalContext;
using Zumbra::Corvane::Core::SceneContext;

/// A bean of the running global context; nullptr when there is no context or no such bean.
template <class T>
T* GlobalBean()
{
    // The bean is looked up again on every call, so callers need not hold one beyond the life of
    // its context. GetBean reports failure with an exception, which becomes the same nullptr as a
    // missing context, so one null check covers both.
    GlobalContext* context = GlobalContext::InstanceOrNull();
    if (context == nullptr) {
        return nullptr;
    }
    try {
        return context->GetBean<T>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

Zumbra::Velk::Global::Privacy::PrivacyPolicyView* ConsentView(engine::Engine& engine)
{
    return engine.FindObjectOfType<Zumbra::Velk::Global::Privacy::PrivacyPolicyView>(true);
}

} // namespace

void RegisterGameTypes()
{
    engine::RegisterAssetTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterParticleTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterTimelineTypes();
    Zumbra::Velk::Common::RegisterFrameworkTypes();
    Zumbra::Velk::Global::RegisterServicesTypes();
    Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    Zumbra::Velk::Mission::World::RegisterSmartCarTypes();
    Zumbra::Velk::Mission::Player::RegisterPlayerTypes();
    Zumbra::Velk::Mission::PlayerActors::RegisterActorsTypes();
    Zumbra::Velk::Mission::NPC::RegisterNPCTypes();
}

// ---- GameSession ----

GameSession::GameSession(const GameSetupSettings& settings, const engine::EngineSettings& engineSettings)
{
    // Registration comes before everything else because mounted databases and loaded scenes name
    // these types.
    RegisterGameTypes();
    // The platform's Java side in its desktop form: the app's own version, the desktop helper's calls.
    auto bridge = std::make_shared<engine::DesktopJavaBridge>();
    Zumbra::Utilties::DefineDesktopPlugin(*bridge, std::make_shared<engine::DesktopAndroidHelper>());
    Zumbra::Utilties::SetBridge(std::move(bridge));
    // The engine is made before the first check that can fail, so Engine() can be used even when
    // Ok() is false. Store() and Assets() may still be null then.
    engine_ = std::make_unique<engine::Engine>(engineSettings);
    engine::Engine& engine = *engine_;
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.contentFolder, ec)) {
        error_ = "no content folder at " + settings.contentFolder.string();
        return;
    }
    engine::Application::SetContentFolder(settings.contentFolder);
    // An empty dataFolder leaves the path already in force. The path must be set before
    // EnsureDataFolder and OpenDefault, which both work on the folder it selects.
    if (!settings.dataFolder.empty()) {
        engine::PlatformFiles::SetPersistentDataPath(settings.dataFolder);
    }
    if (!engine::Application::EnsureDataFolder()) {
        error_ = "cannot create the data folder " + engine::Application::DataFolder().string();
        return;
    }
    // The run's own store: closed with the session, so the next session reads what this one wrote.
    store_ = engine::KeyValueStore::OpenDefault();
    if (store_ == nullptr) {
        error_ = "cannot open the preference store in " + engine::Application::DataFolder().string();
        return;
    }
    // Override gets a bare pointer and store_ keeps the ownership, so the destructor has to take
    // the override back while the store still exists.
    Zumbra::Velk::Global::EngineStore::Override(store_.get());

    engine::RenderSystemSettings render;
    render.headless = settings.headless;
    // The render system is added before input because the windowed input subsystem is built from
    // its Window(). A headless run has no window and uses the constructor without one.
    auto* renderSystem = engine.AddSubsystem(std::make_unique<engine::RenderSystem>(render));
    if (settings.headless) {
        engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    } else {
        engine.AddSubsystem(std::make_unique<engine::InputSubsystem>(renderSystem->Window()));
    }
    engine::UiSystem::Ensure(engine);
    engine::AudioSystemSettings audio;
    audio.backend = settings.headless ? engine::AudioBackendKind::Null : engine::AudioBackendKind::Device;
    engine.AddSubsystem(std::make_unique<engine::AudioSystem>(audio));
    engine::NavigationSystem::Ensure(engine).SetContentRoot(settings.contentFolder.string());
    assets_ = engine::MountContent(engine, settings.contentFolder);
    // Gravity, the collision matrix and the step length come with the content.
    std::string physicsError;
    if (!engine::ApplyPhysicsSettings(engine, *assets_, &physicsError)) {
        error_ = "physics settings: " + physicsError;
        return;
    }
}

GameSession::~GameSession()
{
    // Leaving the game saves first, as the game's own exits do; otherwise the last seconds of progress are lost.
    if (auto* prefs = GlobalBean<Zumbra::Velk::Global::Preferences::IPreferenceManager>()) {
        prefs->EmergencySave();
    }
    // Content goes first, then the engine, the bridge and the store. Objects destroyed with the
    // engine can still write preferences, so the flush waits until engine_ is gone. The store
    // itself is destroyed with the members, after this body has cleared the override.
    assets_.reset();
    engine_.reset();
    Zumbra::Utilties::SetBridge(nullptr);
    if (store_ != nullptr) {
        store_->Flush();
        Zumbra::Velk::Global::EngineStore::Override(nullptr);
    }
}

// ---- BootMonitor ----

BootMonitor::BootMonitor(engine::Engine& engine, std::ostream* out) : engine_(engine), out_(out)
{
    // Step times count from this moment, and a scene loaded before the subscriptions below is not
    // recorded. Both handlers capture this, which ties them to the monitor's address.
    start_ = engine.Clock().UnscaledTime();
    loaded_ = engine.Scenes().SubscribeLoaded(
        [this](engine::Scene& scene, engine::LoadSceneMode) { Note("scene loaded: " + scene.Name()); });
    unloaded_ = engine.Scenes().SubscribeUnloaded([this](engine::Scene& scene) { Note("scene unloaded: " + scene.Name()); });
}

BootMonitor::~BootMonitor() = default;

double BootMonitor::Now() const
{
    return engine_.Clock().UnscaledTime() - start_;
}

void BootMonitor::Note(std::string text)
{
    BootStep step{Now(), std::move(text)};
    if (out_ != nullptr) {
        *out_ << "[" << std::fixed << std::setprecision(2) << std::setw(6) << step.time << " s] " << step.text << "\n"
              << std::flush;
    }
    steps_.push_back(std::move(step));
}

double BootMonitor::TimeOf(std::string_view text) const
{
    for (const BootStep& step : steps_) {
        if (step.text == text) {
            return step.time;
        }
    }
    return -1.0;
}

void BootMonitor::Poll()
{
    // The new pointer is remembered even when it is null. The end of a context is therefore not
    // noted, but it resets the comparison, so the next context is reported as started.
    GlobalContext* global = GlobalContext::InstanceOrNull();
    if (global != globalContext_) {
        globalContext_ = global;
        if (global != nullptr) {
            Note("context started: GlobalContext (" + global->GetSceneObject()->Name() + ")");
        }
    }
    SceneContext* local = SceneContext::InstanceOrNull();
    if (local != sceneContext_) {
        sceneContext_ = local;
        if (local != nullptr) {
            const engine::Scene* scene = local->GetSceneObject()->GetScene();
            Note("context started: SceneContext (" + (scene != nullptr ? scene->Name() : std::string("?")) + ")");
        }
    }
    if (auto* modes = GlobalBean<Zumbra::Velk::Global::GameMode::IGameModeManager>()) {
        const std::string mode = modes->CurrentGameMode();
        // mode_ begins as "None", so the first note comes when another mode is entered; a later
        // return to "None" is noted as well.
        if (mode != mode_) {
            mode_ = mode;
            Note("mode entered: " + mode);
        }
    }
    const bool consent = ConsentViewOpen(engine_);
    if (consent != consentOpen_) {
        consentOpen_ = consent;
        Note(consent ? "consent view shown" : "consent view closed");
    }
}

// ---- presses ----

bool ConsentViewOpen(engine::Engine& engine)
{
    // A view that exists but is inactive, by itself or through a parent, counts as closed.
    auto* view = ConsentView(engine);
    return view != nullptr && view->GetSceneObject()->ActiveInHierarchy();
}

bool PressConsentAccept(engine::Engine& engine)
{
    if (!ConsentViewOpen(engine)) {
        return false;
    }
    ConsentView(engine)->AcceptButtonClicked();
    return true;
}

bool PressPlay(engine::Engine& engine)
{
    if (GlobalContext::InstanceOrNull() == nullptr) {
        return false;
    }
    auto* menu = engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInMainMenuView>();
    if (menu != nullptr) {
        menu->PlayClicked();
        return true;
    }
    auto* canvas = GlobalBean<Zumbra::Velk::Global::Canvas::ICanvasSwitch>();
    if (canvas == nullptr) {
        return false;
    }
    canvas->OpenSceneView();
    return true;
}

// ---- the scripted boot ----

ScriptedBootResult RunScriptedBoot(engine::Engine& engine, const ScriptedBootSettings& settings)
{
    ScriptedBootResult result;
    BootMonitor monitor(engine, settings.out);
    const engine::SceneLoadResult first = engine.Scenes().LoadScene(settings.firstScene);
    if (!first.Ok()) {
        result.error = first.error;
        result.steps = monitor.Steps();
        return result;
    }
    monitor.Poll();
    // In both variables -1 means "not running". The first holds when the menu became idle, the
    // second when the boot may end.
    double menuIdleSince = -1.0;
    double settleUntil = -1.0;
    while (monitor.Now() < settings.maxSeconds) {
        try {
            engine.Step(settings.frameDelta);
        } catch (const std::exception& fault) {
            // A fault that escapes the frame ends the boot with its message instead of the program.
            result.error = std::string("the frame failed: ") + fault.what();
            break;
        }
        ++result.frames;
        monitor.Poll();
        if (settings.afterFrame) {
            settings.afterFrame(engine, monitor);
        }
        if (engine::Application::IsQuitRequested()) {
            result.error = "the game quit during the boot";
            break;
        }
        const double now = monitor.Now();
        if (result.locationLoadedAt < 0.0 && engine.Scenes().IsLoaded(LocationSceneName)) {
            // The load time comes from the monitor's note, made when the scene was reported
            // loaded, not from now, which is read after the frame. If now is 12.0 and
            // settleSeconds is 1.0, the boot succeeds on the first frame at 13.0 or later.
            result.locationLoadedAt = monitor.TimeOf(std::string("scene loaded: ") + LocationSceneName);
            settleUntil = now + settings.settleSeconds;
        }
        if (settleUntil >= 0.0) {
            if (now >= settleUntil) {
                result.ok = true;
                break;
            }
            continue;
        }
        if (ConsentViewOpen(engine)) {
            result.consentShown = true;
            // An open consent view restarts the idle wait, so playDelay counts only from after it
            // has closed. The consentAccepted flag limits the script to one accept.
            menuIdleSince = -1.0;
            if (settings.acceptConsent && !result.consentAccepted && PressConsentAccept(engine)) {
                result.consentAccepted = true;
                monitor.Note("consent accepted");
            }
            continue;
        }
        // Play from the menu: once the menu is up, no consent is pending and no mode runs yet.
        auto* modes = GlobalBean<Zumbra::Velk::Global::GameMode::IGameModeManager>();
        // After the script has accepted consent this stays false, so it presses Play only in a run
        // where it accepted nothing.
        const bool menuIdle = modes != nullptr && modes->CurrentGameMode() == "None" && !result.consentAccepted;
        if (!menuIdle || !settings.pressPlay || result.playPressed) {
            menuIdleSince = -1.0;
            continue;
        }
        if (menuIdleSince < 0.0) {
            // With playDelay 0.5 and a menu idle since 4.0, Play is tried on the first frame at
            // 4.5 or later. When PressPlay returns false the start time is kept, so the next idle
            // frame tries again.
            menuIdleSince = now;
        } else if (now - menuIdleSince >= settings.playDelay && PressPlay(engine)) {
            result.playPressed = true;
            monitor.Note("play pressed");
        }
    }
    if (!result.ok && result.error.empty()) {
        std::ostringstream why;
        why << "the location did not load within " << settings.maxSeconds << " s";
        result.error = why.str();
    }
    if (auto* modes = GlobalBean<Zumbra::Velk::Global::GameMode::IGameModeManager>()) {
        result.gameMode = modes->CurrentGameMode();
    }
    result.steps = monitor.Steps();
    return result;
}

} // namespace Zumbra::Velk::App
