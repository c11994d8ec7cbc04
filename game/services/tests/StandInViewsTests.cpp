// The menu and gameplay canvases with the stand-in views, the consent popup and the container, driven by
// clicks on the drawn buttons: the first start shows the consent, accepting plays the tutorial, pause and
// resume switch canvases and the sound snapshot, and a later start goes straight to the menu.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/data/Databases.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/framework/views/Views.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/presentation/LightManager.h"
#include "game/services/scenes/LoadSceneManager.h"
#include "game/services/scenes/LoadingView.h"
#include "game/services/localisation/LocalizationManager.h"
#include "game/services/preferences/PreferenceManager.h"
#include "game/services/ui/PrivacyPolicyView.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/ui/StandInViews.h"
#include "game/services/time/TimeServices.h"
#include "game/services/tests/ServiceDoubles.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Zumbra::Velk::Global;
using Zumbra::Corvane::Core::GlobalContext;
namespace PM = Zumbra::Velk::Common::PanelManager;

template <class T>
T* AddRoot(engine::Scene& scene, const char* name)
{
    // The scene owns the object, and the returned pointer lets the caller fill in fields directly
    // after the component is added.
    return scene.CreateObject(name)->AddComponent<T>();
}

/// A UI canvas root with its panel manager.
engine::SceneObject* AddCanvasRoot(engine::Scene& scene, const char* name)
{
    // The canvas and the panel manager sit on the same object, and callers then add the global or
    // scene canvas component to it as well.
    engine::SceneObject* root = scene.CreateObject(name);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>();
    root->AddComponent<PM::PanelManager>();
    return root;
}

/// A view component on a plain child of a canvas, as a scene file places it: no settings.
template <class T>
T* AddView(engine::SceneObject& canvas, const char* name)
{
    engine::SceneObject* object = canvas.GetScene()->CreateObject(name);
    // The object is parented before the view component is added, so the view is already below its
    // canvas when its setup begins.
    object->GetTransform()->SetParent(canvas.GetTransform(), false);
    return object->AddComponent<T>();
}

/// One run of the game: the menu scene with the global context, the menu canvas and the services; a
/// mission scene per game mode with its gameplay canvas; the city location.
struct GameRun {
    engine::Engine engine;
    engine::InputSubsystem* input = nullptr;
    engine::UiSystem* ui = nullptr;
    services2_test::FakeMixer mixer;
    services2_test::FakeSourcePool sources;

    // Nothing is loaded here: each scene is registered as a function that builds it, and the menu
    // is built only when Start loads it. The tests can therefore take the engine through a real
    // scene load.
    GameRun()
    {
        input = engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
        ui = &engine::UiSystem::Ensure(engine);
        ui->SetScreenSize(800, 600);
        // The builder captures this run to reach the fake mixer and pool, so a GameRun has to stay
        // at its address while the engine can load the scene.
        engine.Scenes().RegisterScene("Menu", [this](engine::Scene& scene) {
            AddRoot<GlobalContext>(scene, "Corvane");
            AddRoot<MainThread::MainThreadExecutor>(scene, "MainThread");
            // The menu music is the only sound known to this world, so one source out means that
            // the music plays and none out means that it has stopped. Its 60 s outlast the waits
            // in the tests.
            auto sounds = std::make_shared<Sound::SoundDatabase>();
            auto music = std::make_unique<Sound::SoundInfo>();
            music->soundType = "Music/MenuMusic";
            music->clips = {{"MenuMusic", 60.0f}};
            sounds->entities.push_back(std::move(music));
            AddRoot<Zumbra::Velk::Common::Database::DatabaseManager>(scene, "Databases")
                ->databases.emplace_back("", std::move(sounds));
            // These are the real preference services, not fakes, so a second run reads what the
            // first one saved to disk.
            engine::SceneObject* prefs = scene.CreateObject("Preferences");
            prefs->AddComponent<Preferences::JSONSerializer>();
            prefs->AddComponent<Preferences::SerializationKeyBuilder>()->Postfix = "AllKeys";
            prefs->AddComponent<Preferences::PreferenceManager>();
            engine::SceneObject* time = scene.CreateObject("Time");
            time->AddComponent<Time::TimeScaleManager>();
            time->AddComponent<Time::TimeManager>();
            AddRoot<Time::On0TimeScaleHandler>(scene, "ZeroTimeScale");
            auto* scenes = AddRoot<Scenes::LoadSceneManager>(scene, "Scenes");
            Scenes::ScenesDatabase database;
            database.scenes = {{"Menu", Scenes::SceneType::Menu, ""},
                               {"TutorialMission", Scenes::SceneType::Mission, ""},
                               {"Mission0", Scenes::SceneType::Mission, ""},
                               {"MainLocation", Scenes::SceneType::Location, ""}};
            // Each link ties a game mode to its mission and location. The scene names have to
            // match those registered with the engine, and the mode names are the ones the tests
            // expect from the game mode manager.
            database.sceneLinks = {{"Tutorial", "TutorialMission", "MainLocation"},
                                   {"GlobalGame", "Mission0", "MainLocation"}};
            scenes->scenesDatabase = Scenes::ScenesDatabase::InCode(std::move(database));
            // The scene loader and the game mode manager share one database, so both resolve a
            // mode to the same scenes.
            AddRoot<GameMode::GameModeManager>(scene, "GameModes")->scenesDatabase = scenes->scenesDatabase;
            auto* localization = AddRoot<Localization::LocalizationManager>(scene, "Localization");
            // Only the English file exists, and a request for any other name gets an empty result.
            localization->SetResourceReader([](const std::string& name) -> std::optional<std::string> {
                return name == "EnLocalizationFile" ? std::optional<std::string>("Hint1;Tip\n") : std::nullopt;
            });
            AddRoot<Loading::LoadingView>(scene, "LoadingView");
            AddRoot<RemoteConfig::RemoteConfigManager>(scene, "RemoteConfig");
            AddRoot<Ads::DisabledAdsManager>(scene, "Ads");
            AddRoot<Zumbra::Velk::Common::UICameraManager>(scene, "MenuCamera");
            // Sound and lights ride on the canvas manager's root, which the context scans.
            engine::SceneObject* canvases = scene.CreateObject("Canvases");
            canvases->AddComponent<Canvas::CanvasManager>();
            auto* sound = canvases->AddComponent<Sound::SoundManager>();
            // The fakes let the tests read the current snapshot and count the sources in use,
            // without an audio backend.
            sound->Mixer = &mixer;
            sound->poolManager = &sources;
            canvases->AddComponent<Lights::LightManager>();

            engine::SceneObject* menu = AddCanvasRoot(scene, "MenuCanvas");
            menu->AddComponent<Canvas::GlobalCanvas>();
            AddView<Canvas::StandInMainMenuView>(*menu, "MainMenu");
            AddView<Privacy::PrivacyPolicyView>(*menu, "Consent")->policyLink = "https://example.org/privacy";
        });
        // Both missions have the same content, so the tests tell them apart by the scene name and
        // the game mode.
        for (const char* mission : {"TutorialMission", "Mission0"}) {
            engine.Scenes().RegisterScene(mission, [](engine::Scene& scene) {
                AddRoot<Zumbra::Corvane::Core::SceneContext>(scene, "Context");
                engine::SceneObject* gameplay = AddCanvasRoot(scene, "GameplayCanvas");
                gameplay->AddComponent<Canvas::SceneCanvas>();
                AddView<Canvas::StandInGameplayView>(*gameplay, "Gameplay");
            });
        }
        // The location needs no content: its being loaded is what opens the gameplay canvas.
        engine.Scenes().RegisterScene("MainLocation", [](engine::Scene&) {});
    }

    template <class T>
    T* Bean()
    {
        // The context is reached through a global accessor, so only one run should be alive at a
        // time. The tests put each run in its own block to end it before the next begins.
        return GlobalContext::Instance().GetBean<T>();
    }
    template <class T>
    T* Find()
    {
        // Inactive objects are included, since a view has to be found while it is still hidden,
        // like the consent in its first moments.
        return engine.FindObjectOfType<T>(true);
    }
    // A failed assertion leaves only this function, not the test that called it, so later checks
    // in the test still run.
    void Start() { ASSERT_TRUE(engine.Scenes().LoadScene("Menu").Ok()); }
    void Frames(int count) { engine.RunFrames(count, 0.05f); }
    // Adding 0.5 rounds to the nearest frame, so a quotient slightly below a whole number does not
    // lose one. 4.5 s gives 90 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 0.05f + 0.5f)); }

    /// Taps the middle of a button as a finger would; false when the button is not on screen.
    bool Tap(engine::Button* button)
    {
        // The result only says that a tap was sent. A visible button lying under a popup also
        // gives true, though the popup takes the tap.
        if (button == nullptr || !button->GetSceneObject()->ActiveInHierarchy()) {
            return false;
        }
        // The layout is brought up to date first, because the corners read below would otherwise
        // be those of an earlier layout.
        ui->UpdateLayout();
        engine::Vector3 corners[4];
        button->GetSceneObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        // Corners 0 and 2 lie on a diagonal, so their average is the centre. For (300, 250) and
        // (500, 350) that is (400, 300).
        const engine::Vector2 middle((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        input->Script().Tap(input->System().Frame(), 0, middle);
        // The press and release need frames to be handled. These three also move the game on by
        // 0.15 s, which counts towards the delays the tests wait for.
        Frames(3);
        return true;
    }

    bool Shown(const Zumbra::Velk::Common::PanelManager::UI::BaseView* view) const
    {
        // A missing view counts as not shown, so a check for hidden also passes when the view was
        // never found.
        return view != nullptr && view->GetSceneObject()->ActiveInHierarchy();
    }
};

TEST(StandInViews, FirstStartConsentThenTutorialPauseAndResumeThenTheGlobalGameNextTime)
{
    // The store is created outside both blocks, so it lasts across the two runs while everything
    // else is rebuilt.
    services_test::TempStore disk;
    {
        GameRun run;
        engine::ScopedLogCapture log;
        run.Start();
        run.Frames(1);
        // Levels are compared by rank, so warnings pass, and the first error or worse from the
        // menu's start fails the test with its text.
        for (const auto& line : log.Lines()) {
            EXPECT_LT(static_cast<int>(line.level), static_cast<int>(engine::LogLevel::Error)) << line.text;
        }
        auto* menu = run.Find<Canvas::StandInMainMenuView>();
        auto* consent = run.Find<Privacy::PrivacyPolicyView>();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(consent, nullptr);
        EXPECT_TRUE(run.Shown(menu)) << "the menu opens at once";
        EXPECT_EQ(run.sources.OutCount(), 1) << "the menu music plays";
        EXPECT_FALSE(run.Shown(consent)) << "the consent waits 0.1 s";
        // One frame of 0.05 s was still within the consent's delay. With these three, 0.2 s have
        // passed.
        run.Frames(3);
        ASSERT_TRUE(run.Shown(consent));

        // The popup lies over the menu: a tap on Play does nothing while it is up.
        ASSERT_TRUE(run.Tap(menu->PlayButton()));
        // The mode is still None although the tap was sent, which shows that the popup kept it
        // from the Play button.
        EXPECT_EQ(run.Bean<GameMode::IGameModeManager>()->CurrentGameMode(), "None");

        ASSERT_TRUE(run.Tap(consent->AcceptButton()));
        EXPECT_FALSE(run.Shown(consent));
        EXPECT_TRUE(run.Bean<Preferences::IPreferenceManager>()->LoadValue<bool>("PrivacyPolicyAcceptedKey", false));
        auto* loading = run.Bean<Loading::ILoadingView>();
        EXPECT_TRUE(loading->IsActive()) << "the loading view covers the screen";
        EXPECT_EQ(run.Bean<GameMode::IGameModeManager>()->CurrentGameMode(), "None") << "play starts 4.1 s later";

        // With the 0.15 s spent in the tap, 4.65 s have passed since the acceptance, beyond the
        // 4.1 s delay.
        run.Seconds(4.5f);
        EXPECT_EQ(run.Bean<GameMode::IGameModeManager>()->CurrentGameMode(), "Tutorial");
        // The mode changes before its scenes are in place, so ten more frames are given to load
        // the mission and the location.
        run.Frames(10);
        ASSERT_TRUE(run.engine.Scenes().IsLoaded("TutorialMission"));
        ASSERT_TRUE(run.engine.Scenes().IsLoaded("MainLocation"));
        loading->Close(); // the player manager's part once the player stands in the city
        auto* gameplay = run.Find<Canvas::StandInGameplayView>();
        ASSERT_NE(gameplay, nullptr);
        EXPECT_TRUE(run.Shown(gameplay)) << "the location's load opens the gameplay canvas";
        EXPECT_FALSE(run.Shown(menu));
        EXPECT_EQ(run.mixer.snapshot, 0) << "the Main snapshot";
        EXPECT_EQ(run.sources.OutCount(), 0) << "the menu music stops in play";

        // Pausing has to change the canvases, the snapshot and the time scale together. The later
        // tap on Play shows that the UI still answers with game time at 0.
        ASSERT_TRUE(run.Tap(gameplay->PauseButton()));
        EXPECT_TRUE(run.Shown(menu));
        EXPECT_FALSE(run.Shown(gameplay));
        EXPECT_EQ(run.mixer.snapshot, 1) << "the Pause snapshot";
        EXPECT_TRUE(run.Bean<Time::ITimeScaleManager>()->IsPause());
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);

        // In a paused mission the same Play button resumes the game instead of starting a new one,
        // so the mode must not change.
        ASSERT_TRUE(run.Tap(menu->PlayButton()));
        EXPECT_FALSE(run.Shown(menu));
        EXPECT_TRUE(run.Shown(gameplay));
        EXPECT_EQ(run.mixer.snapshot, 0);
        EXPECT_FALSE(run.Bean<Time::ITimeScaleManager>()->IsPause());
        EXPECT_EQ(run.Bean<GameMode::IGameModeManager>()->CurrentGameMode(), "Tutorial") << "resuming keeps the mode";
        // The preferences are written out explicitly before the run ends, because the second run
        // knows of the consent only through the disk.
        run.Bean<Preferences::IPreferenceManager>()->EmergencySave();
    }
    // Reopened only after the first run is destroyed, so the second one starts from what was
    // saved.
    disk.Reopen();
    {
        GameRun run;
        run.Start();
        // A full second is well past the 0.1 s delay, so a consent still hidden is not merely
        // late.
        run.Seconds(1.0f);
        auto* menu = run.Find<Canvas::StandInMainMenuView>();
        EXPECT_TRUE(run.Shown(menu));
        EXPECT_FALSE(run.Shown(run.Find<Privacy::PrivacyPolicyView>())) << "consent was given in the first run";
        ASSERT_TRUE(run.Tap(menu->PlayButton()));
        // Play starts the mode without the long wait of the first start: these ten frames and the
        // tap's three come to 0.65 s.
        run.Frames(10);
        EXPECT_EQ(run.Bean<GameMode::IGameModeManager>()->CurrentGameMode(), "GlobalGame");
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("Mission0"));
    }
}

TEST(StandInViews, LeavingFromTheConsentQuitsAndTheNextStartAsksAgain)
{
    services_test::TempStore disk;
    // With no handler set, the test relies on a quit being recorded and not carried out, since it
    // goes on in the same process. The handler is device-wide state and is cleared again after the
    // first run.
    engine::Device::SetQuitHandler(nullptr);
    {
        GameRun run;
        run.Start();
        run.Seconds(0.5f);
        auto* consent = run.Find<Privacy::PrivacyPolicyView>();
        ASSERT_TRUE(run.Shown(consent));
        ASSERT_TRUE(run.Tap(consent->LeaveButton()));
        EXPECT_TRUE(engine::Device::QuitRequested());
        // Leaving must not count as an answer, so the stored key still reads as the default false.
        EXPECT_FALSE(run.Bean<Preferences::IPreferenceManager>()->LoadValue<bool>("PrivacyPolicyAcceptedKey", false));
    }
    engine::Device::SetQuitHandler(nullptr);
    disk.Reopen();
    {
        GameRun run;
        run.Start();
        run.Seconds(0.5f);
        // After the same 0.5 s as in the first run, the popup has to be back, since no acceptance
        // was stored.
        EXPECT_TRUE(run.Shown(run.Find<Privacy::PrivacyPolicyView>()));
    }
}

} // namespace
