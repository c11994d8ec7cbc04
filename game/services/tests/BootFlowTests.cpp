// The services started by the container from a boot scene, as the game starts them.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/data/Databases.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/scenes/LoadSceneManager.h"
#include "game/services/scenes/LoadingView.h"
#include "game/services/localisation/LocalizationManager.h"
#include "game/services/preferences/PreferenceManager.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/ServicesTypes.h"
#include "game/services/time/TimeServices.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global;
using Zumbra::Corvane::Core::GlobalContext;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;

// Gives the component a root object of its own. Components that belong together, such as the
// preference and time services, are added to one shared object instead.
template <class T>
T* AddRoot(engine::Scene& scene, const char* name)
{
    return scene.CreateObject(name)->AddComponent<T>();
}

/// One run of the game: the boot scene with the global context and the services, a splash that
/// reveals a logo and loads the menu.
struct GameRun {
    // Boot() hands out listeners that capture this object's address, so a GameRun must stay where
    // it was built once it has booted.
    engine::Engine engine;
    std::vector<std::string> events;

    GameRun()
    {
        engine.Scenes().RegisterScene("Boot", [](engine::Scene& scene) {
            AddRoot<Zumbra::Corvane::Core::GlobalContext>(scene, "Corvane");
            AddRoot<MainThread::MainThreadExecutor>(scene, "MainThread");
            AddRoot<Zumbra::Velk::Common::Database::DatabaseManager>(scene, "Databases");
            engine::SceneObject* prefs = scene.CreateObject("Preferences");
            prefs->AddComponent<Preferences::JSONSerializer>();
            // The serializer, the key builder and the preference manager sit on the same object,
            // and the postfix is set while the scene is still being built.
            prefs->AddComponent<Preferences::SerializationKeyBuilder>()->Postfix = "AllKeys";
            prefs->AddComponent<Preferences::PreferenceManager>();
            engine::SceneObject* time = scene.CreateObject("Time");
            time->AddComponent<Time::TimeScaleManager>();
            time->AddComponent<Time::TimeManager>();
            AddRoot<Time::On0TimeScaleHandler>(scene, "ZeroTimeScale");
            auto* scenes = AddRoot<Scenes::LoadSceneManager>(scene, "Scenes");
            Scenes::ScenesDatabase database;
            database.scenes = {{"Boot", Scenes::SceneType::Menu, ""},
                               {"Menu", Scenes::SceneType::Menu, ""},
                               {"TutorialMission", Scenes::SceneType::Mission, ""},
                               {"Mission0", Scenes::SceneType::Mission, ""},
                               {"MainLocation", Scenes::SceneType::Location, ""}};
            // A link ties a game mode to a mission scene and a location scene. Continuing in
            // "Tutorial" therefore loads TutorialMission and MainLocation, and "GlobalGame" loads
            // Mission0 with the same location.
            database.sceneLinks = {{"Tutorial", "TutorialMission", "MainLocation"},
                                   {"GlobalGame", "Mission0", "MainLocation"}};
            scenes->scenesDatabase = Scenes::ScenesDatabase::InCode(std::move(database));
            // Both managers get the same database, so the mode links and the scene list cannot
            // drift apart.
            AddRoot<GameMode::GameModeManager>(scene, "GameModes")->scenesDatabase = scenes->scenesDatabase;
            auto* localization = AddRoot<Localization::LocalizationManager>(scene, "Localization");
            localization->SetResourceReader([](const std::string& name) -> std::optional<std::string> {
                // Just this one resource exists, with a single key and its text; any other name is
                // answered with nullopt, meaning not found.
                if (name == "EnLocalizationFile") {
                    return std::string("Hint1;Tip\n");
                }
                return std::nullopt;
            });
            AddRoot<Loading::LoadingView>(scene, "LoadingView");
            AddRoot<RemoteConfig::RemoteConfigManager>(scene, "RemoteConfig");
            AddRoot<Slots::SlotsManager>(scene, "Slots");
            auto* storage = AddRoot<Storage::StorageManager>(scene, "Storage");
            // The 100 is seen only on the first run. The second run must find the saved 40, which
            // shows that starting items do not overwrite a stored balance.
            storage->defaultEquips = {{"Currency/Money", 100, false}};
            AddRoot<Stats::StatsManager>(scene, "Stats");

            engine::SceneObject* logo = scene.CreateObject("Logo");
            // The logo starts hidden, so that the splash has something to reveal.
            logo->SetActive(false);
            auto* splash = AddRoot<Loading::HandleGmLoading>(scene, "Splash");
            splash->sceneName = "Menu";
            splash->objectsToShow = {{0.5f, engine::Handle<engine::SceneObject>(logo)}};
        });
        // These scenes are empty because the test only asks which are loaded, which is active and
        // in what order events arrive.
        for (const char* name : {"Menu", "TutorialMission", "Mission0", "MainLocation"}) {
            engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
        }
    }
    template <class T>
    T* Bean()
    {
        // Goes through the static context instance, which the boot scene creates, so call it only
        // after Boot() has loaded that scene.
        return GlobalContext::Instance().GetBean<T>();
    }
    void Boot()
    {
        // A failed ASSERT returns from this function only, so the calling test would carry on
        // without listeners.
        ASSERT_TRUE(engine.Scenes().LoadScene("Boot").Ok());
        auto* scenes = Bean<Scenes::ILoadSceneManager>();
        // Listening starts after the boot scene has loaded, so that load is not recorded and the
        // first entry is "Unload:Boot". The prefix is copied into a std::string inside the
        // listener, which outlives this loop.
        for (auto [prefix, tag] : {std::pair{"Before:", 1}, std::pair{"Load:", 2}, std::pair{"Unload:", 3}}) {
            // The three listeners have the same owner, so the tag gives each one a different
            // number.
            auto listener = Listener<Scenes::SceneEventParametrs>::FromFunction(
                this, static_cast<std::uintptr_t>(tag),
                [this, p = std::string(prefix)](const Scenes::SceneEventParametrs& e) {
                    events.push_back(p + e.SceneContainer.SceneName);
                });
            // The event type is a template argument and cannot be picked at run time, hence one
            // branch per tag.
            if (tag == 1) {
                scenes->AddListener<Scenes::BeforeLoadSceneEvent>(listener, EventContextType::Global);
            } else if (tag == 2) {
                scenes->AddListener<Scenes::LoadSceneEvent>(listener, EventContextType::Global);
            } else {
                scenes->AddListener<Scenes::UnloadSceneEvent>(listener, EventContextType::Global);
            }
        }
    }
    void Frames(int count) { engine.RunFrames(count, 0.05f); }
};

TEST(BootFlow, SplashLoadsTheMenuAndContinueRunsTheTutorialOnceThenTheGlobalGame)
{
    // The store outlives both runs, while each GameRun lives in its own block. The first engine
    // and its services are gone before the second starts, so the second knows only what was saved.
    services_test::TempStore disk;
    {
        GameRun run;
        engine::ScopedLogCapture log;
        run.Boot();
        // The empty text matches any message, so a single Error line during boot fails the test.
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(run.Bean<Storage::IStorageManager>()->Money(), 100) << "starting items on the first run";
        EXPECT_EQ(run.Bean<Localization::ILocalizationManager>()->Translate("Hint1"), "Tip");

        // Fifteen frames of 0.05 s make 0.75 s, past the 0.5 given with the logo, so the splash
        // has time to finish and load the menu.
        run.Frames(15);
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("Menu"));
        EXPECT_FALSE(run.engine.Scenes().IsLoaded("Boot"));
        // The whole list is compared: the boot scene is unloaded before the menu's load is
        // announced, and no other event may come between. Beans are still fetched after this
        // point, so the services must survive the unloading of the scene that created them.
        EXPECT_EQ(run.events, (std::vector<std::string>{"Unload:Boot", "Load:Menu"}));

        // Dropping the menu's events makes front() below the first event caused by ContinueGame.
        run.events.clear();
        auto* modes = run.Bean<GameMode::IGameModeManager>();
        modes->ContinueGame();
        run.Frames(10);
        EXPECT_EQ(modes->CurrentGameMode(), "Tutorial");
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("TutorialMission"));
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("MainLocation"));
        EXPECT_EQ(run.engine.Scenes().GetActiveScene()->Name(), "MainLocation");
        // Calling front() or back() on an empty vector is undefined, so the test stops here if
        // nothing was recorded. Only the first and last events are fixed; those between may vary.
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.front(), "Before:TutorialMission");
        EXPECT_EQ(run.events.back(), "Load:MainLocation");
        EXPECT_TRUE(run.Bean<Loading::ILoadingView>()->IsActive()) << "the player manager closes it on the location";

        run.Bean<Storage::IStorageManager>()->Money(40);
        // Saves now, while the run is still alive; the new balance and the progress past the
        // tutorial have to reach the store before the block ends.
        run.Bean<Preferences::IPreferenceManager>()->EmergencySave();
    }
    disk.Reopen();
    {
        GameRun run;
        run.Boot();
        run.Frames(15);
        EXPECT_EQ(run.Bean<Storage::IStorageManager>()->Money(), 40);
        auto* modes = run.Bean<GameMode::IGameModeManager>();
        modes->ContinueGame();
        run.Frames(10);
        // The same call chose "Tutorial" in the first run. The different answer shows that the
        // choice depends on saved state and not on the boot scene, which is built identically both
        // times.
        EXPECT_EQ(modes->CurrentGameMode(), "GlobalGame");
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("Mission0"));
        EXPECT_TRUE(run.engine.Scenes().IsLoaded("MainLocation"));
    }
}

} // namespace

namespace {

// A root object carrying one of these is scanned into its scene's context (the ambience into the mission's).
TEST(BootFlow, TheServiceBeansAreScannedAsSingletons)
{
    // This test loads no scene, so it registers the types itself before looking them up by their
    // dotted names.
    Zumbra::Velk::Global::RegisterServicesTypes();
    for (const char* name :
         {"Zumbra.Velk.Global.Bundles.NetworkResourcesManager", "Zumbra.Velk.Global.Quality.QualityManager",
          "Zumbra.Velk.Global.Sound.SoundManager", "Zumbra.Velk.Global.Ambient.AmbientManager",
          "Zumbra.Velk.Global.VFX.VFXManager", "Zumbra.Velk.Global.Lights.LightManager",
          "Zumbra.Velk.Global.Achievements.AchievementManager", "Zumbra.Velk.Global.Analytics.AnalyticsManager",
          "Zumbra.Velk.Global.TimeTracking.GameplayTrackingManager"}) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        // Stops before the null pointer would be used on the next line, and prints the name that
        // was not found.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->HasOwnMark(engine::TypeMark::Singleton)) << name;
    }
}

} // namespace
