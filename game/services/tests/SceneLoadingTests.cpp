/*
 * Checks how LoadSceneManager loads, tracks and unloads menu, mission and location scenes, how
 * GameModeManager picks the scenes of a mode, and how ScenesDatabase, which both managers read,
 * comes from JSON. SceneRig registers scenes with the engine, resolves the scene manager and then
 * the mode manager, and records the before, load and unload events. Loads asked of the manager
 * finish in later frames, so tests request one, run frames and then compare events, tracked names
 * and loading view counts. The database tests use inline text, the shipped asset and temporary
 * content folders.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/assets/Texture.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/scenes/LoadSceneManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global;
using namespace Zumbra::Velk::Global::Scenes;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;
using services_test::FakeLoadingView;
using services_test::FakePreferences;
using services_test::SetInjected;

ScenesDatabase GameScenes()
{
    ScenesDatabase db;
    // The names double as engine scene names, except Remote, whose engine scene is named by its
    // bundle.
    db.scenes = {{"Menu", SceneType::Menu, ""},
                 {"Shop", SceneType::Shop, ""},
                 {"TutorialMission", SceneType::Mission, ""},
                 {"Mission0", SceneType::Mission, ""},
                 {"MainLocation", SceneType::Location, ""},
                 {"SecondLocation", SceneType::Location, ""},
                 {"Broken", SceneType::Mission, ""},
                 {"Remote", SceneType::Location, "remote_bundle"}};
    // Two links share Mission0, so the order counts: a game found running in Mission0 is taken for
    // GlobalGame, the first link that names it. Mission/Assault differs from GlobalGame only in
    // its location, which lets a test swap the location under a loaded mission.
    db.sceneLinks = {{"Tutorial", "TutorialMission", "MainLocation"},
                     {"GlobalGame", "Mission0", "MainLocation"},
                     {"Mission/Assault", "Mission0", "SecondLocation"}};
    return db;
}

/// The engine with the game's scenes, the scene manager and the game-mode manager on a persistent object.
struct SceneRig {
    engine::Engine engine;
    FakeLoadingView loadingView;
    FakePreferences prefs;
    LoadSceneManager* scenes = nullptr;
    GameMode::GameModeManager* modes = nullptr;
    std::vector<std::string> events;

    SceneRig()
    {
        // Remote is not registered, so it can load only through the scene name a bundle source
        // gives.
        for (const char* name : {"Menu", "Shop", "TutorialMission", "Mission0", "MainLocation", "SecondLocation"}) {
            engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
        }
        // The scene is known to the engine but its builder throws, which separates a failed load
        // from an unknown name.
        engine.Scenes().RegisterScene("Broken", [](engine::Scene&) { throw std::runtime_error("corrupt scene"); });
        // The engine loads Menu before the scene manager exists, so Menu is there to be unloaded
        // but was never announced by a load event.
        engine.Scenes().LoadScene("Menu");
        engine::SceneObject* object = engine.CreateObject("Services");
        // A mission replaces the loaded scenes; without this the managers would be destroyed
        // together with Menu.
        engine.Scenes().DontDestroyOnLoad(object);
        scenes = object->AddComponent<LoadSceneManager>();
        scenes->scenesDatabase = ScenesDatabase::InCode(GameScenes());
        SetInjected(*scenes, "loadingView", static_cast<Loading::ILoadingView*>(&loadingView));
        scenes->PostResolved();
        modes = object->AddComponent<GameMode::GameModeManager>();
        // Both managers must use the same database, since the mode manager passes scene names on
        // for the scene manager to look up.
        modes->scenesDatabase = scenes->scenesDatabase;
        SetInjected(*modes, "loadSceneManager", static_cast<ILoadSceneManager*>(scenes));
        SetInjected(*modes, "preferenceManager", static_cast<Preferences::IPreferenceManager*>(&prefs));
        modes->PostResolved();
        // The recorder joins after both managers are resolved, so events holds nothing from the
        // setup.
        Record<BeforeLoadSceneEvent>("Before:", 1);
        Record<LoadSceneEvent>("Load:", 2);
        Record<UnloadSceneEvent>("Unload:", 3);
    }
    // Appends prefix and scene name, such as "Load:Mission0". The prefix pointer is kept in the
    // listener, so it must outlive the rig, as a string literal does.
    template <class E>
    void Record(const char* prefix, std::uintptr_t tag)
    {
        scenes->AddListener<E>(Listener<SceneEventParametrs>::FromFunction(
                                   this, tag,
                                   [this, prefix](const SceneEventParametrs& p) {
                                       events.push_back(prefix + p.SceneContainer.SceneName);
                                   }),
                               EventContextType::Global);
    }
    void Frames(int count = 10) { engine.RunFrames(count, 0.02f); }
    std::string Active() { return engine.Scenes().GetActiveScene()->Name(); }
    bool Loaded(const char* name) const { return engine.Scenes().IsLoaded(name); }
};

TEST(GameModes, ContinueRunsTheTutorialOnceWithTheEventsInOrder)
{
    SceneRig rig;
    // No passed key is stored, so the tutorial is chosen; the key is written at its start, not its
    // end, so leaving midway does not bring it back.
    rig.modes->ContinueGame();
    EXPECT_EQ(rig.modes->CurrentGameMode(), "Tutorial");
    EXPECT_TRUE(rig.prefs.LoadValue<bool>("TutorialIsPassedKey", false)) << "set as soon as the tutorial starts";
    EXPECT_EQ(rig.loadingView.opens, 1);
    rig.Frames();
    // The recorder hears each event after the game-mode manager (listeners run newest first), so
    // compare the order of the raises that matter.
    auto at = [&](const char* e) { return std::find(rig.events.begin(), rig.events.end(), e) - rig.events.begin(); };
    // Two scenes arrive but only Menu leaves, which makes five: before and load for the mission
    // and for the location, and one unload. The position of Before:MainLocation against
    // Load:TutorialMission is not compared.
    ASSERT_EQ(rig.events.size(), 5u);
    EXPECT_EQ(rig.events.front(), "Before:TutorialMission");
    EXPECT_LT(at("Unload:Menu"), at("Load:TutorialMission")) << "the menu is dropped before the mission arrives";
    EXPECT_LT(at("Unload:Menu"), at("Before:MainLocation"));
    EXPECT_LT(at("Load:TutorialMission"), at("Load:MainLocation"));
    EXPECT_LT(at("Before:MainLocation"), at("Load:MainLocation"));
    // The location, though loaded on top of the mission, ends up as the active scene.
    EXPECT_EQ(rig.Active(), "MainLocation");
    EXPECT_TRUE(rig.scenes->IsAnyMissionSceneLoaded());
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "MainLocation");

    rig.events.clear();
    rig.modes->ContinueGame();
    rig.Frames();
    EXPECT_TRUE(rig.events.empty()) << "entering play again resumes the running mode";
}

TEST(GameModes, LaterRunsStartTheGlobalGameAndSwitchingReloadsBothScenes)
{
    SceneRig rig;
    // The stored key is all that tells a first run from a later one.
    rig.prefs.SaveValue("TutorialIsPassedKey", true);
    rig.modes->ContinueGame();
    rig.Frames();
    EXPECT_EQ(rig.modes->CurrentGameMode(), "GlobalGame");
    EXPECT_TRUE(rig.Loaded("Mission0") && rig.Loaded("MainLocation"));

    rig.events.clear();
    rig.modes->RunGameMode("GlobalGame");
    EXPECT_TRUE(rig.events.empty()) << "the current mode is not started again";

    // Mission0 is loaded already and belongs to this mode as well, so no new mission name shows
    // the change; the location must still be swapped.
    rig.modes->RunGameMode("Mission/Assault");
    EXPECT_EQ(rig.modes->CurrentGameMode(), "Mission/Assault");
    rig.Frames();
    EXPECT_EQ(rig.events.front(), "Before:Mission0");
    EXPECT_TRUE(rig.Loaded("SecondLocation")) << "a mode sharing the loaded mission still gets its location";
    EXPECT_FALSE(rig.Loaded("MainLocation")) << "the old location was replaced";
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "SecondLocation");

    EXPECT_THROW(
        {
            try {
                // The inner handler checks the text and rethrows, because EXPECT_THROW checks only
                // the type and has to see the exception itself.
                rig.modes->RunGameMode("NoSuchMode");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Not found scenes for game mode 'NoSuchMode'.");
                throw;
            }
        },
        std::runtime_error);
    // A refused mode must leave the current one in place.
    EXPECT_EQ(rig.modes->CurrentGameMode(), "Mission/Assault");
}

TEST(GameModes, OtherScenesLoadingDoNotTriggerTheLocation)
{
    SceneRig rig;
    rig.modes->RunGameMode("GlobalGame");
    // Requested while the mission is still on its way. If the mode manager reacted to this scene's
    // load event as to the mission's, MainLocation would be loaded a second time.
    rig.scenes->LoadScene("SecondLocation", engine::LoadSceneMode::Additive, false);
    rig.Frames();
    EXPECT_TRUE(rig.Loaded("MainLocation"));
    const auto locationLoads = std::count(rig.events.begin(), rig.events.end(), "Load:MainLocation");
    EXPECT_EQ(locationLoads, 1);
}

TEST(SceneLoading, RefusesUnknownAndNotDownloadedScenesBeforeAnyEvent)
{
    SceneRig rig;
    // No bundle source is set in this rig, so a scene with a bundle name counts as not downloaded.
    // Both refusals throw before the first event and before the loading view opens.
    const struct {
        const char* scene;
        const char* message;
    } cases[] = {
        {"Nowhere", "Not found scene with name: 'Nowhere' in database!"},
        {"Remote", "Try load not downloaded scene"},
    };
    for (const auto& c : cases) {
        try {
            rig.scenes->LoadScene(c.scene, engine::LoadSceneMode::Additive, false);
            ADD_FAILURE() << c.scene << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.loadingView.opens, 0);
}

class FakeBundles final : public ISceneBundleSource {
public:
    ENGINE_TYPE_INLINE(FakeBundles, void, "Test.FakeSceneBundles") { t.Implements<ISceneBundleSource>(); }
    FakeBundles() = default;
    FakeBundles(const FakeBundles&) : FakeBundles() {}
    // Records each question, with "+download" added when the caller asks to start the download,
    // and answers with the downloaded flag; nothing is downloaded here.
    bool GetSceneBundleDownloadedStatus(std::string_view bundleName, bool autoStartDownload) override
    {
        asked.push_back(std::string(bundleName) + (autoStartDownload ? "+download" : ""));
        return downloaded;
    }
    std::string GetSceneFromBundle(std::string_view) override
    {
        if (fails) {
            throw std::runtime_error("the bundle cannot be read");
        }
        return scene;
    }
    // The default is a scene the rig registers, so the Remote record loads the engine scene
    // SecondLocation.
    std::string scene = "SecondLocation";
    bool fails = false;
    bool downloaded = false;
    std::vector<std::string> asked;
};

TEST(SceneLoading, BundleScenesLoadOnlyOnceDownloadedUnderTheBundlesName)
{
    SceneRig rig;
    FakeBundles bundles;
    rig.scenes->SetNetworkResourcesManager(&bundles);
    EXPECT_FALSE(rig.scenes->IsSceneReady("Remote"));
    EXPECT_EQ(bundles.asked, (std::vector<std::string>{"remote_bundle+download"})) << "asking starts the download";
    // LoadScene refuses while the download is unfinished; after the flag turns true the same call
    // goes through.
    EXPECT_THROW(rig.scenes->LoadScene("Remote", engine::LoadSceneMode::Additive, false), std::runtime_error);
    bundles.downloaded = true;
    rig.scenes->LoadScene("Remote", engine::LoadSceneMode::Additive, false);
    rig.Frames();
    EXPECT_TRUE(rig.Loaded("SecondLocation"));
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "Remote") << "tracked by its database name";
}

// The location is tracked before its bundle hands out the scene: when nothing loads, it is not tracked any more.
TEST(SceneLoading, AFailedBundleSceneLoadLeavesNoTrackedName)
{
    // The three ways to fail differ in when they show: an unreadable bundle throws out of
    // LoadScene, the other two fail without an exception and are seen after the frames.
    const struct {
        const char* label;
        const char* scene;
        bool fails;
    } cases[] = {
        {"the engine cannot load the bundle's scene", "Bundle/NoSuchScene", false},
        {"the bundle names no scene", "", false},
        {"the bundle cannot be read", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SceneRig rig;
        FakeBundles bundles;
        bundles.downloaded = true;
        bundles.scene = c.scene;
        bundles.fails = c.fails;
        rig.scenes->SetNetworkResourcesManager(&bundles);
        // A location is loaded first so that a tracked name exists. After the failure neither
        // MainLocation nor Remote may be tracked.
        rig.scenes->LoadScene("MainLocation", engine::LoadSceneMode::Additive, false);
        rig.Frames();
        ASSERT_EQ(rig.scenes->GetCurrentLocationName(), "MainLocation");
        engine::ScopedLogCapture log;
        // Taken after the first load, so the final comparison counts only the failing one: as many
        // closes as opens, even if that is none.
        const int opens = rig.loadingView.opens;
        const int closes = rig.loadingView.closes;
        if (c.fails) {
            EXPECT_THROW(rig.scenes->LoadScene("Remote", engine::LoadSceneMode::Additive, false), std::runtime_error);
        } else {
            rig.scenes->LoadScene("Remote", engine::LoadSceneMode::Additive, false);
        }
        rig.Frames();
        EXPECT_FALSE(rig.scenes->IsAnyLocationSceneLoaded());
        EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "");
        EXPECT_EQ(rig.loadingView.opens - opens, rig.loadingView.closes - closes) << "no loading view left open";
    }
}

TEST(SceneLoading, CurrentMissionAgainRaisesOnlyBeforeLoad)
{
    SceneRig rig;
    rig.scenes->LoadScene("Mission0", engine::LoadSceneMode::Single, false);
    rig.Frames();
    rig.events.clear();
    // The mission is current already, so the call stops after the before event: no load event, and
    // the count of loading view openings stays at 1. A listener must not wait for a load after
    // each before event.
    rig.scenes->LoadScene("Mission0", engine::LoadSceneMode::Single, false);
    rig.Frames();
    EXPECT_EQ(rig.events, (std::vector<std::string>{"Before:Mission0"}));
    EXPECT_EQ(rig.loadingView.opens, 1);
}

TEST(SceneLoading, MenuScenesAreNotTrackedAndUnloadsClearTheTrackedNames)
{
    SceneRig rig;
    rig.scenes->LoadScene("Mission0", engine::LoadSceneMode::Single, false);
    rig.Frames();
    rig.scenes->LoadScene("MainLocation", engine::LoadSceneMode::Additive, true);
    rig.Frames();
    // Shop has neither the mission nor the location type, so loading it must leave both tracked
    // names alone.
    rig.scenes->LoadScene("Shop", engine::LoadSceneMode::Additive, false);
    rig.Frames();
    std::string mission;
    EXPECT_TRUE(rig.scenes->IsAnyMissionSceneLoaded(mission));
    EXPECT_EQ(mission, "Mission0");
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "MainLocation");

    rig.scenes->LoadScene("SecondLocation", engine::LoadSceneMode::Additive, false);
    rig.Frames();
    EXPECT_FALSE(rig.Loaded("MainLocation")) << "a second location replaces the first";
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "SecondLocation");

    // Single mode drops the loaded mission and location, which clears both names. The mission
    // argument is emptied too, so it can't keep the earlier Mission0.
    rig.scenes->LoadScene("Menu", engine::LoadSceneMode::Single, false);
    rig.Frames();
    EXPECT_FALSE(rig.scenes->IsAnyMissionSceneLoaded(mission));
    EXPECT_EQ(mission, "");
    EXPECT_EQ(rig.scenes->GetCurrentLocationName(), "");
}

// A load the engine cannot finish must not leave the game behind the loading view.
TEST(SceneLoading, FailedLoadIsReportedAndClosesTheLoadingView)
{
    SceneRig rig;
    engine::ScopedLogCapture log;
    // The builder throws "corrupt scene" inside the engine; the manager has to end the load
    // itself, with an error line, a closed view and no running load.
    rig.scenes->LoadScene("Broken", engine::LoadSceneMode::Single, false);
    rig.Frames();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "loading scene 'Broken' failed"));
    EXPECT_EQ(rig.loadingView.closes, 1);
    EXPECT_FALSE(rig.loadingView.open);
    EXPECT_EQ(rig.scenes->RunningLoads(), 0u);
    EXPECT_FALSE(rig.scenes->IsAnyMissionSceneLoaded()) << "a mission that never loaded is not tracked";
}

TEST(GameModes, AGameStartedInAMissionSceneAddsItsLocation)
{
    engine::Engine engine;
    for (const char* name : {"Mission0", "MainLocation"}) {
        engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
    }
    // Mission0 is loaded before the managers exist, as when the game is started straight from a
    // mission scene. SceneRig cannot serve here, as it starts in Menu.
    engine.Scenes().LoadScene("Mission0");
    FakeLoadingView loadingView;
    FakePreferences prefs;
    engine::SceneObject* object = engine.CreateObject("Services");
    engine.Scenes().DontDestroyOnLoad(object);
    auto* scenes = object->AddComponent<LoadSceneManager>();
    scenes->scenesDatabase = ScenesDatabase::InCode(GameScenes());
    SetInjected(*scenes, "loadingView", static_cast<Loading::ILoadingView*>(&loadingView));
    scenes->PostResolved();
    auto* modes = object->AddComponent<GameMode::GameModeManager>();
    modes->scenesDatabase = scenes->scenesDatabase;
    SetInjected(*modes, "loadSceneManager", static_cast<ILoadSceneManager*>(scenes));
    SetInjected(*modes, "preferenceManager", static_cast<Preferences::IPreferenceManager*>(&prefs));
    modes->PostResolved();
    // The mode is known right after PostResolved: the database maps the running mission back to
    // its mode. The location needs the frames that follow.
    EXPECT_EQ(modes->CurrentGameMode(), "GlobalGame");
    engine.RunFrames(5, 0.02f);
    EXPECT_TRUE(engine.Scenes().IsLoaded("MainLocation"));
    EXPECT_EQ(scenes->GetCurrentLocationName(), "MainLocation");
    modes->ContinueGame();
    // Starting the tutorial would have written this key, so its absence shows that ContinueGame
    // kept the running mode.
    EXPECT_FALSE(prefs.Has("TutorialIsPassedKey")) << "the running mode is resumed";
}

TEST(ScenesDatabase, ReadsItsJsonForm)
{
    ScenesDatabase db;
    // SceneType may be a number or a name: 20 reads as Mission here and "Location" as Location
    // below. The second text also shows that sceneLinks may be absent.
    ASSERT_TRUE(db.LoadFromJson(R"({"scenes":[{"SceneName":"Mission0","SceneType":20}],
        "sceneLinks":[{"GameMode":"GlobalGame","MissionScene":"Mission0","LocationScene":"MainLocation"}]})"));
    EXPECT_EQ(db.GetSceneContainerByName("Mission0")->SceneType, SceneType::Mission);
    EXPECT_EQ(db.GetGameModeForMissionScene("Mission0"), "GlobalGame");
    // No link uses Menu as a mission, so the reverse lookup throws rather than answering an empty
    // mode.
    EXPECT_THROW(db.GetGameModeForMissionScene("Menu"), std::runtime_error);
    ASSERT_TRUE(db.LoadFromJson(R"({"scenes":[{"SceneName":"City","SceneType":"Location"}]})"));
    EXPECT_EQ(db.GetSceneContainerByName("City")->SceneType, SceneType::Location);
    for (const char* bad : {R"({"scenes":[{"SceneName":"X","SceneType":5}]})",
                            R"({"scenes":[{"SceneName":"X","SceneType":"Garage"}]})"}) {
        std::string error;
        EXPECT_FALSE(db.LoadFromJson(bad, &error)) << bad;
        EXPECT_NE(error.find("unknown SceneType"), std::string::npos) << bad;
    }
}

TEST(ScenesDatabase, TheShippedAssetListsTheGameScenesAndModes)
{
    engine::Engine engine; // the city's record names its map model, a prefab
    // Reads the real content folder, so a change to the shipped asset has to be matched in the
    // tables below.
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "content"};
    std::string error;
    const auto db = assets.Load<ScenesDatabase>("Velk/Global/Scenes/ScenesDatabase.asset.json", &error);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(db->Validate(), "");
    const struct {
        const char* name;
        SceneType type;
    } scenes[] = {{"Menu", SceneType::Menu},           {"Shop", SceneType::Shop},        {"TutorialMission", SceneType::Mission},
                  {"Mission0", SceneType::Mission}, {"MainLocation", SceneType::Location}};
    // The exact count makes a scene added to the asset fail here until it has a row.
    ASSERT_EQ(db->scenes.size(), std::size(scenes));
    // The splash is the first scene: it is gone before the scene manager exists, so it is not a record (its name
    // is no id of the scene lists either).
    EXPECT_EQ(db->GetSceneContainerByName("Splash"), nullptr);
    for (const auto& scene : scenes) {
        const SceneContainer* record = db->GetSceneContainerByName(scene.name);
        ASSERT_NE(record, nullptr) << scene.name;
        EXPECT_EQ(record->SceneType, scene.type) << scene.name;
        EXPECT_EQ(record->BundleName, "") << scene.name << " is built in";
    }
    const struct {
        const char* mode;
        const char* mission;
        const char* location;
    } links[] = {{"Tutorial", "TutorialMission", "MainLocation"}, {"GlobalGame", "Mission0", "MainLocation"}};
    for (const auto& link : links) {
        const SceneLink& found = db->GetScenesForGameMode(link.mode);
        EXPECT_EQ(found.MissionScene, link.mission) << link.mode;
        EXPECT_EQ(found.LocationScene, link.location) << link.mode;
        EXPECT_EQ(db->GetGameModeForMissionScene(link.mission), link.mode);
    }
    // Every scene a link names is a scene of the database, of the kind the link needs.
    for (const SceneLink& link : db->sceneLinks) {
        // Runs over the asset's own links, so a link added later is checked without a row above.
        // The null checks are fatal because the next line dereferences the record.
        ASSERT_NE(db->GetSceneContainerByName(link.MissionScene), nullptr) << link.MissionScene;
        EXPECT_EQ(db->GetSceneContainerByName(link.MissionScene)->SceneType, SceneType::Mission);
        ASSERT_NE(db->GetSceneContainerByName(link.LocationScene), nullptr) << link.LocationScene;
        EXPECT_EQ(db->GetSceneContainerByName(link.LocationScene)->SceneType, SceneType::Location);
    }
}

/// A content folder holding a scenes database and a scene whose managers name it by path.
struct ContentFolder {
    services_test::TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(folder.path / name) << text; }
};

TEST(ScenesDatabase, BothManagersShareTheAssetTheirSceneFileNames)
{
    ContentFolder content;
    content.Write("Scenes.asset.json", R"({"$type": "Zumbra.Velk.Global.Scenes.ScenesDatabase",
        "scenes": [{"SceneName": "Boot", "SceneType": 0}, {"SceneName": "Mission0", "SceneType": 20},
                   {"SceneName": "MainLocation", "SceneType": 30, "BundleName": ""}],
        "sceneLinks": [{"GameMode": "GlobalGame", "MissionScene": "Mission0", "LocationScene": "MainLocation"}]})");
    // Both components name the same path, which is what lets the asset database give them one
    // shared object.
    content.Write("Boot.scene.json", R"({"objects": [{"name": "Services", "components": [
        {"$type": "Zumbra.Velk.Global.Scenes.LoadSceneManager", "scenesDatabase": "Scenes.asset.json"},
        {"$type": "Zumbra.Velk.Global.GameMode.GameModeManager", "scenesDatabase": "Scenes.asset.json"}]}]})");
    engine::Engine engine;
    engine::AssetDatabase assets(content.folder.path, &engine);
    engine.Scenes().RegisterScene("Boot", [&](engine::Scene& scene) {
        const engine::SceneBuildResult built = assets.BuildScene("Boot.scene.json", scene);
        // A fatal assertion only returns from this lambda; the test itself goes on, and the checks
        // after LoadScene stop it if the components are missing.
        ASSERT_TRUE(built.ok) << built.error;
    });
    for (const char* name : {"Mission0", "MainLocation"}) {
        engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
    }
    ASSERT_TRUE(engine.Scenes().LoadScene("Boot").Ok());
    engine::SceneObject* object = engine.Scenes().GetActiveScene()->RootObjects().at(0);
    auto* scenes = object->GetComponent<LoadSceneManager>();
    auto* modes = object->GetComponent<GameMode::GameModeManager>();
    ASSERT_NE(scenes, nullptr);
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(scenes->scenesDatabase);
    EXPECT_EQ(scenes->scenesDatabase.Path(), "Scenes.asset.json");
    EXPECT_EQ(scenes->scenesDatabase.Get(), modes->scenesDatabase.Get()) << "one asset, loaded once";

    // Needed before a mission is run, because it replaces Boot and would take the managers with
    // it.
    engine.Scenes().DontDestroyOnLoad(object);
    FakeLoadingView loadingView;
    FakePreferences prefs;
    SetInjected(*scenes, "loadingView", static_cast<Loading::ILoadingView*>(&loadingView));
    scenes->PostResolved();
    SetInjected(*modes, "loadSceneManager", static_cast<ILoadSceneManager*>(scenes));
    SetInjected(*modes, "preferenceManager", static_cast<Preferences::IPreferenceManager*>(&prefs));
    modes->PostResolved();
    modes->RunGameMode("GlobalGame");
    engine.RunFrames(10, 0.02f);
    EXPECT_TRUE(engine.Scenes().IsLoaded("Mission0"));
    EXPECT_TRUE(engine.Scenes().IsLoaded("MainLocation"));
    EXPECT_EQ(scenes->GetCurrentLocationName(), "MainLocation");

    // The written form reads back as the same database.
    const nlohmann::json written = engine::AssetWriter::WriteAsset(engine::ObjectView::From(scenes->scenesDatabase.Get()));
    std::string error;
    engine::ObjectPtr reread = assets.ReadAsset(written.dump(), "written", &error);
    ASSERT_TRUE(reread) << error;
    // The copy pointer refers into reread, so reread has to stay alive for the checks that follow.
    const auto* copy = reread.View().As<ScenesDatabase>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->scenes.size(), 3u);
    EXPECT_EQ(copy->scenes[2].SceneName, "MainLocation");
    EXPECT_EQ(copy->scenes[2].SceneType, SceneType::Location);
    EXPECT_EQ(copy->GetScenesForGameMode("GlobalGame").LocationScene, "MainLocation");
}

// The map manager reads a location's map picture, or its mesh map, from the record its load event carries.
TEST(ScenesDatabase, ASceneRecordCarriesItsMapPictureOrMeshTemplateToItsLoadEvent)
{
    engine::RegisterRenderTypes(); // picture files
    ContentFolder content;
    // The shipped picture is 256 pixels wide, which the width check below depends on.
    std::filesystem::copy_file(std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Global/Scenes/LoadingBackground1.png",
                               content.folder.path / "Map.png");
    content.Write("MapMesh.prefab.json", R"({"root": {"name": "MapMesh", "active": false}})");
    // Each location has one kind of map and leaves the other out, so the checks also show that a
    // left-out reference reads as unset.
    content.Write("Scenes.asset.json", R"({"$type": "Zumbra.Velk.Global.Scenes.ScenesDatabase",
        "scenes": [{"SceneName": "MainLocation", "SceneType": "Location",
                    "MapTexture": {"Texture": "Map.png", "CenterPosition": [10, 0, -20], "Size": [800, 600]}},
                   {"SceneName": "Harbour", "SceneType": "Location", "MeshMapTemplate": "MapMesh.prefab.json"}]})");
    engine::Engine engine;
    engine::AssetDatabase assets(content.folder.path, &engine);
    std::string error;
    const auto db = assets.Load<ScenesDatabase>("Scenes.asset.json", &error);
    ASSERT_NE(db, nullptr) << error;

    auto* scenes = engine.CreateObject("Scenes")->AddComponent<LoadSceneManager>();
    scenes->scenesDatabase = engine::AssetRef<ScenesDatabase>("Scenes.asset.json", db);
    FakeLoadingView loadingView;
    SetInjected(*scenes, "loadingView", static_cast<Loading::ILoadingView*>(&loadingView));
    scenes->PostResolved();
    std::vector<SceneContainer> loaded;
    // The record is copied out of the event, so its references can be checked after the event is
    // over.
    scenes->AddListener<LoadSceneEvent>(
        Zumbra::Velk::Common::EventController::Listener<SceneEventParametrs>::FromFunction(
            &loaded, 1, [&](const SceneEventParametrs& e) { loaded.push_back(e.SceneContainer); }),
        Zumbra::Velk::Common::EventController::EventContextType::Global);
    for (const char* name : {"MainLocation", "Harbour"}) {
        engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
        // One load is finished before the next is requested, so loaded[0] is MainLocation and
        // loaded[1] is Harbour.
        scenes->LoadScene(name, engine::LoadSceneMode::Additive, false);
        engine.RunFrames(10, 0.02f);
    }
    ASSERT_EQ(loaded.size(), 2u);
    const auto& map = loaded[0].MapTexture;
    ASSERT_TRUE(map.Texture);
    ASSERT_NE(map.Texture->texture, nullptr);
    EXPECT_EQ(map.Texture->texture->Width(), 256);
    EXPECT_EQ(map.CenterPosition, engine::Vector3(10, 0, -20));
    EXPECT_EQ(map.Size, engine::Vector2(800, 600));
    EXPECT_FALSE(loaded[0].MeshMapTemplate);
    EXPECT_FALSE(loaded[1].MapTexture.Texture) << "no picture: the map comes from the mesh template";
    ASSERT_TRUE(loaded[1].MeshMapTemplate);
    ASSERT_NE(loaded[1].MeshMapTemplate->Root(), nullptr);
    EXPECT_EQ(loaded[1].MeshMapTemplate->Root()->Name(), "MapMesh");
}

TEST(ScenesDatabase, AManagerWithoutADatabaseOrWithABadSceneTypeSaysSo)
{
    engine::Engine engine;
    const struct {
        const char* what;
        engine::AssetRef<ScenesDatabase> database;
        const char* logged;
    } cases[] = {
        {"none", {}, "no scenes database is set"},
        {"bad type", ScenesDatabase::InCode([] {
             ScenesDatabase db;
             // The JSON reader would refuse type 5, so the cast puts it in directly; this reaches
             // the check made in PostResolved.
             db.scenes = {{"Odd", static_cast<SceneType>(5), ""}};
             return db;
         }()),
         "scene 'Odd' has an unknown SceneType 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* scenes = engine.CreateObject("Services")->AddComponent<LoadSceneManager>();
        scenes->scenesDatabase = c.database;
        engine::ScopedLogCapture log;
        scenes->PostResolved();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
        // PostResolved only logs, so the manager lives on; a load then fails by exception. Menu is
        // not in the second database either.
        EXPECT_THROW(scenes->LoadScene("Menu", engine::LoadSceneMode::Single, false), std::runtime_error);
    }
}

} // namespace
