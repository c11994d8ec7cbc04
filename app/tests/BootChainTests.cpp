// The whole boot through the shipped scenes and content, headless on the manual clock: splash, menu with the
// global context, consent, the tutorial mode with its mission and the city, and a second start on the same data.

#include "app/GameBoot.h"
#include "app/tests/AppTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Device.h"
#include "engine/ui/Graphic.h"
#include "game/framework/common/Utilties.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/data/Databases.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/ui/StandInViews.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StorageManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Zumbra::Corvane::Core::GlobalContext;
using Zumbra::Corvane::Core::SceneContext;
using Zumbra::Velk::App::GameSession;
using Zumbra::Velk::App::ScriptedBootResult;
using Zumbra::Velk::App::ScriptedBootSettings;

// Every global bean of the framework and the services, by the interface the game asks for.
const char* const GlobalBeans[] = {
    "Zumbra.Velk.Global.Preferences.IPreferenceManager",
    "Zumbra.Velk.Global.Preferences.IJSONSerializer",
    "Zumbra.Velk.Global.Preferences.ISerializationKeyBuilder",
    "Zumbra.Velk.Global.MainThread.IMainThreadExecutor",
    "Zumbra.Velk.Global.ExternalThreadExecuter.IExternalThreadExecuter",
    "Zumbra.Velk.Global.RequestManager.IRequestManager",
    "Zumbra.Velk.Common.Database.IDatabaseManager",
    "Zumbra.Velk.Common.Pool.IPoolManager",
    "Zumbra.Velk.Mission.RuntimeID.IRuntimeGeneratorID",
    "Zumbra.Velk.Common.IUICameraManager",
    "Zumbra.Velk.Global.Time.ITimeScaleManager",
    "Zumbra.Velk.Global.Time.ITimeManager",
    "Zumbra.Velk.Global.Time.IOn0TimeScaleHandler",
    "Zumbra.Velk.Global.Scenes.ILoadSceneManager",
    "Zumbra.Velk.Global.GameMode.IGameModeManager",
    "Zumbra.Velk.Global.RemoteConfig.IRemoteConfigManager",
    "Zumbra.Velk.Global.Storage.IStorageManager",
    "Zumbra.Velk.Global.Slots.ISlotsManager",
    "Zumbra.Velk.Global.Stats.IStatsManager",
    "Zumbra.Velk.Global.Localization.ILocalizationManager",
    "Zumbra.Velk.Global.Loading.ILoadingView",
    "Zumbra.Velk.Global.Sound.ISoundManager",
    "Zumbra.Velk.Global.Sound.IRadioManager",
    "Zumbra.Velk.Global.VFX.IVFXManager",
    "Zumbra.Velk.Global.Lights.ILightManager",
    "Zumbra.Velk.Global.Achievements.IAchievementManager",
    "Zumbra.Velk.Global.Analytics.IAnalyticsManager",
    "Zumbra.Velk.Global.TimeTracking.IGameplayTrackingManager",
    "Zumbra.Velk.Global.Ads.IAdsManager",
    "Zumbra.Velk.Global.Quality.IQualityManager",
    "Zumbra.Velk.Global.Bundles.INetworkResourcesManager",
    "Zumbra.Velk.Global.Canvas.ICanvasManager",
    "Zumbra.Velk.Global.Canvas.IGlobalCanvas",
    "Zumbra.Velk.Common.PanelManager.IPanelManager",
    "Zumbra.Velk.Global.Privacy.IPrivacyPolicyView",
    "Zumbra.Velk.Common.YesNo.IYesNoView",
};

// The beans of a mission scene's own context.
const char* const MissionBeans[] = {
    "Zumbra.Velk.Global.Ambient.IAmbientManager",
    "Zumbra.Velk.Global.Canvas.ISceneCanvas",
    "Zumbra.Velk.Mission.UniversalDialing.IUniversalDialer",
    "Zumbra.Velk.Common.Input.IInputManager",
    "Zumbra.Velk.Mission.Camera.ICameraManager",
};

/// The names of the interfaces in `names` that the context cannot serve.
template <std::size_t N>
std::vector<std::string> Missing(Zumbra::BaseCorvaneContext& context, const char* const (&names)[N], bool ownOnly)
{
    std::vector<std::string> missing;
    for (const char* name : names) {
        // A name the type registry does not know gets its own note, so a failure tells an
        // unregistered interface from one the context has no bean for.
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        if (type == nullptr) {
            missing.push_back(std::string(name) + " (not registered)");
            continue;
        }
        bool found = false;
        if (ownOnly) {
            // Looks only through the singletons this context holds itself, so the answer does not
            // depend on how GetBean resolves a type.
            for (Zumbra::Corvane::Core::IBean* bean : context.SingletonBeans()) {
                const engine::ObjectView view = engine::ObjectView::From(bean);
                // The view is tested first because an empty one has no type to ask. A bean counts
                // when its class is the interface's type or derives from it.
                found = found || (view && view.type->IsOrDerivesFrom(*type));
            }
        } else {
            try {
                // An exception counts as a missing bean, so one failing lookup is listed by name
                // and the rest of the names are still checked.
                found = context.GetBean(*type, static_cast<Zumbra::Corvane::Core::IBean*>(nullptr)) != nullptr;
            } catch (const std::exception&) {
                found = false;
            }
        }
        if (!found) {
            missing.push_back(name);
        }
    }
    return missing;
}

// Keeps the order of the result's steps, which lets the tests compare two positions from StepIndex
// to see which step came first.
std::vector<std::string> StepTexts(const ScriptedBootResult& result)
{
    std::vector<std::string> texts;
    for (const auto& step : result.steps) {
        texts.push_back(step.text);
    }
    return texts;
}

/// Index of the first step with that text; steps.size() when none.
std::size_t StepIndex(const std::vector<std::string>& steps, const std::string& text)
{
    return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), text) - steps.begin());
}

// Asks the running session's preference manager, so it belongs after a boot that has brought up
// the global context. A missing manager and a key that was never stored both give false.
bool StoredFlag(const char* key)
{
    auto* prefs = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::Preferences::IPreferenceManager>();
    return prefs != nullptr && prefs->LoadValue<bool>(key, false);
}

// One game session on the given data folder, together with what the bean check found while the
// menu was up. Two of these on the same folder, one after the other, stand for two starts of the
// game.
struct BootRun {
    GameSession session;
    explicit BootRun(const std::filesystem::path& data)
        : session(Zumbra::Velk::App::GameSetupSettings{true, app_test::ContentFolder(), data})
    {
    }
    // Boots with the default scripted settings and hooks into each frame, because the menu scene
    // is already gone by the time a successful boot returns.
    ScriptedBootResult Boot()
    {
        ScriptedBootSettings settings;
        settings.afterFrame = [this](engine::Engine& engine, const Zumbra::Velk::App::BootMonitor&) {
            // Waits for both the menu scene and the global context, then checks the beans once;
            // the flag keeps later frames from repeating the check and overwriting its result.
            if (!sawMenuBeans && engine.Scenes().IsLoaded("Menu") && GlobalContext::InstanceOrNull() != nullptr) {
                sawMenuBeans = true;
                menuMissing = Missing(GlobalContext::Instance(), GlobalBeans, false);
            }
        };
        return Zumbra::Velk::App::RunScriptedBoot(session.Engine(), settings);
    }
    // Tells a check that found nothing missing from one that never ran, since menuMissing is empty
    // in both cases.
    bool sawMenuBeans = false;
    std::vector<std::string> menuMissing;
};

// Boots twice on one data folder. The first start has nothing stored and goes through the consent
// into the tutorial; the second finds the stored consent and goes through Play into the global
// game.
TEST(BootChain, FirstStartAsksForConsentAndPlaysTheTutorialThenASecondStartPlaysTheGlobalGame)
{
    // Declared outside both blocks so that the folder outlives the two sessions. Each session ends
    // with its block, so the second one starts only after the first is gone.
    app_test::TempFolder data;
    {
        BootRun run(data.path);
        ASSERT_TRUE(run.session.Ok()) << run.session.Error();
        const ScriptedBootResult result = run.Boot();
        const std::vector<std::string> steps = StepTexts(result);
        ASSERT_TRUE(result.ok) << result.error;

        // Splash, then the menu with the global context and every global service.
        EXPECT_LT(StepIndex(steps, "scene loaded: Splash"), StepIndex(steps, "scene loaded: Menu"));
        // An absent step has the index steps.size(), so the comparison above would also pass
        // without a menu: with the splash at 0 and 12 steps it would read 0 < 12. This line proves
        // the menu step is there.
        EXPECT_LT(StepIndex(steps, "scene loaded: Menu"), steps.size());
        EXPECT_LT(StepIndex(steps, "context started: GlobalContext (Corvane)"), steps.size());
        // Must hold for the next line to mean anything, as the list of missing beans starts out
        // empty.
        EXPECT_TRUE(run.sawMenuBeans);
        EXPECT_TRUE(run.menuMissing.empty()) << ::testing::PrintToString(run.menuMissing);

        // The first start shows the consent; accepting it enters the tutorial.
        EXPECT_TRUE(result.consentShown);
        EXPECT_TRUE(result.consentAccepted);
        EXPECT_FALSE(result.playPressed) << "accepting the consent enters play by itself";
        EXPECT_TRUE(StoredFlag("PrivacyPolicyAcceptedKey"));
        // The flag is expected as soon as the boot has reached the tutorial, while the mode
        // checked below is still Tutorial.
        EXPECT_TRUE(StoredFlag("TutorialIsPassedKey"));
        EXPECT_EQ(result.gameMode, "Tutorial");
        EXPECT_LT(StepIndex(steps, "consent accepted"), StepIndex(steps, "scene loaded: TutorialMission"));
        EXPECT_LT(StepIndex(steps, "scene loaded: TutorialMission"), StepIndex(steps, "scene loaded: MainLocation"));
        EXPECT_LT(StepIndex(steps, "context started: SceneContext (TutorialMission)"), steps.size());

        // The mission and the city are loaded; the menu scene went, its services stayed.
        engine::SceneManager& scenes = run.session.Engine().Scenes();
        EXPECT_TRUE(scenes.IsLoaded("TutorialMission"));
        EXPECT_TRUE(scenes.IsLoaded("MainLocation"));
        EXPECT_FALSE(scenes.IsLoaded("Menu"));
        EXPECT_FALSE(scenes.IsLoaded("Splash"));
        // The mission and the city stay loaded side by side, and the city is the active one of the
        // two.
        EXPECT_EQ(scenes.GetActiveScene()->Name(), "MainLocation");
        ASSERT_NE(SceneContext::InstanceOrNull(), nullptr);
        // With ownOnly set, the beans have to be held by the mission's context itself. The second
        // call only builds the failure message.
        EXPECT_TRUE(Missing(SceneContext::Instance(), MissionBeans, true).empty())
            << ::testing::PrintToString(Missing(SceneContext::Instance(), MissionBeans, true));
        // Repeats the check made in the menu with the same list, now that the menu scene is
        // unloaded.
        EXPECT_TRUE(Missing(GlobalContext::Instance(), GlobalBeans, false).empty()) << "global services outlive the menu";
        auto* databases = GlobalContext::Instance().GetBean<Zumbra::Velk::Common::Database::IDatabaseManager>();
        ASSERT_NE(databases, nullptr);
        for (const char* id : {"Currency/Money", "Weapon/Pistol/G71"}) {
            EXPECT_NE(databases->FindInfo(id), nullptr) << id << " is indexed from the shipped databases";
        }
        auto* loading = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::Loading::ILoadingView>();
        ASSERT_NE(loading, nullptr);
        EXPECT_FALSE(loading->IsActive()) << "the city is uncovered once the location has started";

        // The first start gives the starting items and wears them.
        auto* storage = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::Storage::IStorageManager>();
        auto* slots = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::Slots::ISlotsManager>();
        ASSERT_NE(storage, nullptr);
        ASSERT_NE(slots, nullptr);
        for (const char* id : {"Weapon/Melee/K25", "Clothes/Default/Body"}) {
            // Exactly one of each is expected, so giving the starting items twice would fail here
            // with a count of 2.
            EXPECT_EQ(storage->GetItemCount(id), 1) << id;
            EXPECT_TRUE(slots->IsItemEquipped(id)) << id;
        }
    }
    {
        // A new session on the same folder: what it knows of the first start is what that start
        // saved there.
        BootRun run(data.path);
        ASSERT_TRUE(run.session.Ok()) << run.session.Error();
        const ScriptedBootResult result = run.Boot();
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(result.consentShown) << "the consent is stored";
        // With no consent to accept, nothing enters play by itself, so this time the scripted boot
        // has to press Play.
        EXPECT_TRUE(result.playPressed);
        EXPECT_EQ(result.gameMode, "GlobalGame");
        // Mission0 takes the place that TutorialMission had in the first start; the city scene is
        // the same in both.
        EXPECT_TRUE(run.session.Engine().Scenes().IsLoaded("Mission0"));
        EXPECT_TRUE(run.session.Engine().Scenes().IsLoaded("MainLocation"));
        EXPECT_TRUE(StoredFlag("PrivacyPolicyAcceptedKey"));
    }
}

// Covers the failure path of the scripted boot: a scene that cannot be loaded must end it with an
// error naming the scene, which is what a reader of the log needs.
TEST(BootChain, AFirstSceneThatDoesNotExistFailsTheBootWithItsName)
{
    app_test::TempFolder data;
    BootRun run(data.path);
    ASSERT_TRUE(run.session.Ok()) << run.session.Error();
    ScriptedBootSettings settings;
    settings.firstScene = "NoSuchScene";
    engine::ScopedLogCapture log;
    const ScriptedBootResult result = Zumbra::Velk::App::RunScriptedBoot(run.session.Engine(), settings);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("NoSuchScene"), std::string::npos) << result.error;
    // No frame may have been played, which shows that the boot gave up at the load and did not run
    // on until its time limit.
    EXPECT_EQ(result.frames, 0);
}

// Turns off both scripted presses, so the boot stays at the consent and has to end by its time
// limit.
TEST(BootChain, DecliningToPressAnythingLeavesTheGameInTheMenu)
{
    app_test::TempFolder data;
    BootRun run(data.path);
    ASSERT_TRUE(run.session.Ok()) << run.session.Error();
    ScriptedBootSettings settings;
    settings.acceptConsent = false;
    settings.pressPlay = false;
    // Bounds the run, because with nothing pressed the game would stay in the menu.
    settings.maxSeconds = 20.0;
    const ScriptedBootResult result = Zumbra::Velk::App::RunScriptedBoot(run.session.Engine(), settings);
    // The result is not ok because play was never reached; the checks below show that the menu
    // itself came up as it should.
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.consentShown);
    EXPECT_EQ(result.gameMode, "None");
    EXPECT_TRUE(run.session.Engine().Scenes().IsLoaded("Menu"));
    EXPECT_FALSE(run.session.Engine().Scenes().IsLoaded("MainLocation"));
    // Showing the consent must not store it; only accepting it does, as the first start above
    // checks.
    EXPECT_FALSE(StoredFlag("PrivacyPolicyAcceptedKey"));

    // The menu's version label reads the installed version through the platform bridge.
    auto* display = run.session.Engine().FindObjectOfType<Zumbra::Velk::Common::BuildTools::VersionDisplay>(true);
    ASSERT_NE(display, nullptr);
    auto* label = display->GetSceneObject()->GetComponent<engine::Text>();
    ASSERT_NE(label, nullptr);
    // Compared with what the device reports instead of a fixed text, so the test holds when the
    // version changes.
    EXPECT_EQ(label->GetText(), engine::Device::GetAppVersion().name);
}

} // namespace

namespace {

// Steps the engine by hand instead of using the scripted boot, because it needs the time at which
// each object appears.
TEST(BootChain, TheSplashRevealsItsObjectsOneByOneThenLoadsTheMenu)
{
    app_test::TempFolder data;
    BootRun run(data.path);
    ASSERT_TRUE(run.session.Ok()) << run.session.Error();
    engine::Engine& engine = run.session.Engine();
    const engine::SceneLoadResult splash = engine.Scenes().LoadScene("Splash");
    ASSERT_TRUE(splash.Ok()) << splash.error;
    // Asks the transform of each root in turn and takes the first hit. It has to find inactive
    // objects too, since both are still hidden when it is called.
    auto find = [&](const char* name) -> engine::SceneObject* {
        std::vector<engine::SceneObject*> roots;
        splash.scene->GetRootObjects(roots);
        for (engine::SceneObject* root : roots) {
            if (engine::Transform* found = root->GetTransform()->Find(name)) {
                return found->GetSceneObject();
            }
        }
        return nullptr;
    };
    engine::SceneObject* logo = find("Logo");
    engine::SceneObject* studio = find("Studio");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(studio, nullptr);
    // Both must start hidden; otherwise the times noted below would not be those of a reveal.
    EXPECT_FALSE(logo->ActiveSelf());
    EXPECT_FALSE(studio->ActiveSelf());

    // A negative time means not seen yet. An object that never appears keeps -1 and fails the
    // checks after the loop.
    double logoAt = -1.0;
    double studioAt = -1.0;
    double time = 0.0;
    // Gives up after about 200 steps of 0.05 s, so a splash that never ends fails the test instead
    // of hanging it.
    while (time < 10.0 && !engine.Scenes().IsLoaded("Menu")) {
        engine.Step(0.05f);
        time += 0.05;
        // Leaves before logo and studio are touched again: the splash scene is unloaded once the
        // menu has taken over, and the two pointers refer to its objects.
        if (engine.Scenes().IsLoaded("Menu")) {
            break;
        }
        // Notes only the first sighting, at the end of the step it happened in: a reveal during
        // the eleventh step is noted as 0.55.
        if (logoAt < 0.0 && logo->ActiveSelf()) {
            logoAt = time;
        }
        if (studioAt < 0.0 && studio->ActiveSelf()) {
            studioAt = time;
        }
    }
    ASSERT_TRUE(engine.Scenes().IsLoaded("Menu")) << "the splash hands over to the menu";
    EXPECT_FALSE(engine.Scenes().IsLoaded("Splash"));
    EXPECT_GT(logoAt, 0.0);
    // The comparison is strict, so two objects revealed in the same step have equal times and
    // fail.
    EXPECT_GT(studioAt, logoAt) << "one after the other";
    EXPECT_GT(time, studioAt) << "the menu loads after the last reveal";
    // Tighter than the loop's limit of 10 s, so a splash that is merely slow fails here and one
    // that never ends fails at the menu check above.
    EXPECT_LT(time, 5.0) << "the splash does not hold the player for long";
}

// Loads a mission scene directly, with no splash, consent or Play before it, and expects the
// global services and the city to arrive all the same.
TEST(BootChain, AGameStartedInAMissionSceneAddsTheMenuServicesAndItsLocation)
{
    app_test::TempFolder data;
    BootRun run(data.path);
    ASSERT_TRUE(run.session.Ok()) << run.session.Error();
    engine::Engine& engine = run.session.Engine();
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission0").Ok());
    // Allows up to 60 frames of a thirtieth of a second, two simulated seconds, and stops as soon
    // as the city is loaded.
    for (int i = 0; i < 60 && !engine.Scenes().IsLoaded("MainLocation"); ++i) {
        engine.Step(1.0f / 30.0f);
    }
    // These two asserts come before the Instance calls below, which need both contexts to exist.
    ASSERT_NE(GlobalContext::InstanceOrNull(), nullptr) << "the mission's context adds the menu scene with the services";
    ASSERT_NE(SceneContext::InstanceOrNull(), nullptr);
    EXPECT_TRUE(engine.Scenes().IsLoaded("MainLocation"));
    auto* modes = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::GameMode::IGameModeManager>();
    ASSERT_NE(modes, nullptr);
    // Nothing here chose a mode, so it has to follow from the scene the game was started in.
    EXPECT_EQ(modes->CurrentGameMode(), "GlobalGame");
    EXPECT_TRUE(Missing(SceneContext::Instance(), MissionBeans, true).empty());
}

} // namespace

namespace {

/// The array at `member` of the first component of type `type` in a scene file's objects (depth first).
nlohmann::json FindComponentMember(const nlohmann::json& objects, const std::string& type, const std::string& member)
{
    for (const nlohmann::json& object : objects) {
        // The empty array as default lets an object without components, or without children
        // further down, pass as one that has nothing to search.
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
            // Both conditions must hold, so a component of the right type that lacks the member is
            // passed over and the search goes on.
            if (component.value("$type", "") == type && component.contains(member)) {
                return component.at(member);
            }
        }
        // An object's own components come first, then its whole subtree, then its next sibling. A
        // null from the subtree means nothing was found there.
        const nlohmann::json found = FindComponentMember(object.value("children", nlohmann::json::array()), type, member);
        if (!found.is_null()) {
            return found;
        }
    }
    // Becomes a JSON null, which the caller can tell from an array, even an empty one.
    return nullptr;
}

// A file that is missing or malformed makes parse throw, which fails the calling test instead of
// handing it empty data.
nlohmann::json ReadContentJson(const std::string& relative)
{
    std::ifstream in(app_test::ContentFolder() / relative);
    return nlohmann::json::parse(in);
}

// The menu's database manager carries its own copy of the shipped index; a database added to one and not the
// other would be missing from the game.
TEST(BootChain, TheMenuIndexesExactlyTheShippedDatabases)
{
    const nlohmann::json menu = ReadContentJson("Velk/Scenes/Menu.scene.json");
    const nlohmann::json index = ReadContentJson("Velk/Databases/DatabaseManager.json");
    const nlohmann::json listed =
        FindComponentMember(menu.at("objects"), "Zumbra.Velk.Common.Database.DatabaseManager", "databases");
    // Catches a menu scene without the manager or its list, for which the search returns null,
    // before the two lists are compared.
    ASSERT_TRUE(listed.is_array());
    // JSON arrays are equal only with the same entries in the same order, so a reordered or
    // doubled entry fails as well as a missing one.
    EXPECT_EQ(listed, index.at("databases"));
}

} // namespace

namespace {

// Pause from the city brings back the menu and stops game time; Play resumes the same mode.
TEST(BootChain, PauseInTheCityShowsTheMenuAndPlayResumesTheSameMode)
{
    app_test::TempFolder data;
    BootRun run(data.path);
    ASSERT_TRUE(run.session.Ok()) << run.session.Error();
    // The data folder is fresh, so this boot accepts the consent and ends in the Tutorial mode,
    // which the checks after resuming rely on.
    const ScriptedBootResult result = run.Boot();
    ASSERT_TRUE(result.ok) << result.error;
    engine::Engine& engine = run.session.Engine();

    auto* gameplay = engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInGameplayView>();
    ASSERT_NE(gameplay, nullptr) << "the mission's gameplay view is up in the city";
    // No menu view may exist before the pause, so that the one found afterwards is known to come
    // from it.
    EXPECT_EQ(engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInMainMenuView>(), nullptr);
    gameplay->PauseClicked();
    // Ten frames, a third of a second, give the views time to change over. The engine is still
    // stepped while the time scale is 0.
    engine.RunFrames(10, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(engine.Clock().TimeScale(), 0.0f);
    EXPECT_NE(engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInMainMenuView>(), nullptr);

    // Asserted because without the press the checks below would only be looking at the paused
    // game.
    ASSERT_TRUE(Zumbra::Velk::App::PressPlay(engine));
    engine.RunFrames(10, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(engine.Clock().TimeScale(), 1.0f);
    EXPECT_EQ(engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInMainMenuView>(), nullptr);
    auto* modes = GlobalContext::Instance().GetBean<Zumbra::Velk::Global::GameMode::IGameModeManager>();
    // On the second start of the first test Play leads into GlobalGame; here a mode is already
    // running and must be kept.
    EXPECT_EQ(modes->CurrentGameMode(), "Tutorial") << "resuming keeps the running mode";
    // Both scenes must still be loaded after the pause.
    EXPECT_TRUE(engine.Scenes().IsLoaded("TutorialMission"));
    EXPECT_TRUE(engine.Scenes().IsLoaded("MainLocation"));
}

} // namespace
