/*
 * Runs the cheat manager and its view inside a small engine, with hand-written fakes in place of
 * the mission services, the storage, the scene loader, the canvas and the map. The service, canvas
 * and map focus fakes write short texts into one shared log, so a test can check both which calls
 * got through and in what order; currencies are checked through the storage fake's counts. Mission
 * services live in a registered "Mission" scene, and the scene fake reports separately that it was
 * loaded or unloaded. Tests can therefore let the real scene and the reported state disagree.
 */
#include "game/framework/dev/CheatManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Selectable.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/events/EventController.h"
#include "game/framework/views/UiLabels.h"
#include "game/framework/tests/FrameworkFakes.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/ui/ICanvasManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/world/IMapManager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::Cheats;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::EventController;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Global::Scenes::LoadSceneEvent;
using Zumbra::Velk::Global::Scenes::SceneEvent;
using Zumbra::Velk::Global::Scenes::SceneEventParametrs;
using Zumbra::Velk::Global::Scenes::SceneType;
using Zumbra::Velk::Global::Scenes::UnloadSceneEvent;
using engine::Vector3;

namespace {

// Points at the log of the running fixture. It is a global because the engine creates the
// component fakes by type, which leaves no constructor argument to pass the log through.
std::vector<std::string>* gCalls = nullptr;
// Drops the call when no fixture has set a log, so fakes may be called during teardown.
void Note(const std::string& call)
{
    if (gCalls != nullptr) {
        gCalls->push_back(call);
    }
}

class FakePlayer final : public engine::Component, public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    ENGINE_TYPE_INLINE(FakePlayer, engine::Component, "Test.Cheats.FakePlayer")
    {
        t.Implements<Zumbra::Velk::Mission::Player::IPlayerManager>();
    }
    // Holds the position of the last teleport only, so a test has to check the log or the position
    // itself to know that one took place.
    Vector3 teleportedTo;
    bool TeleportPlayer(const Vector3& position, const std::optional<engine::Quaternion>& rotation, bool force) override
    {
        teleportedTo = position;
        // The suffixes make the optional arguments visible in the log: no rotation with force set
        // gives "teleport forced", while both together would give "teleport rotated forced".
        Note(std::string("teleport") + (rotation ? " rotated" : "") + (force ? " forced" : ""));
        return true;
    }
    void FreezeHp(bool value) override { Note(value ? "freeze hp" : "unfreeze hp"); }
    void FreezeStamina(bool value) override { Note(value ? "freeze stamina" : "unfreeze stamina"); }
};

class FakeQuests final : public engine::Component, public Zumbra::Velk::Mission::Quests::IQuestManager {
public:
    ENGINE_TYPE_INLINE(FakeQuests, engine::Component, "Test.Cheats.FakeQuests")
    {
        t.Implements<Zumbra::Velk::Mission::Quests::IQuestManager>();
    }
    void CompleteCurrentQuest() override { Note("complete quest"); }
    void CompleteCurrentQuestTask() override { Note("complete task"); }
    void FailCurrentQuest() override { Note("fail quest"); }
};

class FakePolice final : public engine::Component, public Zumbra::Velk::Mission::Police::IPoliceManager {
public:
    ENGINE_TYPE_INLINE(FakePolice, engine::Component, "Test.Cheats.FakePolice")
    {
        t.Implements<Zumbra::Velk::Mission::Police::IPoliceManager>();
    }
    void ResetCriminalPoints() override { Note("reset police"); }
};

class FakeInventory final : public engine::Component, public Zumbra::Velk::Mission::Inventory::IInventoryManager {
public:
    ENGINE_TYPE_INLINE(FakeInventory, engine::Component, "Test.Cheats.FakeInventory")
    {
        t.Implements<Zumbra::Velk::Mission::Inventory::IInventoryManager>();
    }
    void ToggleInfinityAmmo(bool status) override { Note(status ? "infinite ammo" : "finite ammo"); }
};

// Plays both roles of the scene loader that the cheats depend on: it answers whether a mission is
// loaded and raises the load and unload events. It loads nothing itself.
class FakeScenes final : public Zumbra::Velk::Global::Scenes::ILoadSceneManager {
public:
    ENGINE_TYPE_INLINE(FakeScenes, void, "Test.Cheats.FakeScenes")
    {
        t.Implements<Zumbra::Velk::Global::Scenes::ILoadSceneManager>();
    }
    // Raise keeps this up to date, but tests also write it directly to report a state without any
    // event.
    bool missionLoaded = false;
    bool IsAnyMissionSceneLoaded() const override { return missionLoaded; }
    void AddListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<SceneEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Changes the flag before raising the event, so a listener that asks IsAnyMissionSceneLoaded
    // from its handler gets the new answer. Loading or unloading another scene type leaves the
    // flag as it was. The flag is no counter: one mission unload clears it even after two mission
    // loads.
    void Raise(bool load, SceneType type)
    {
        SceneEventParametrs parameters;
        parameters.SceneContainer.SceneType = type;
        if (load) {
            missionLoaded = missionLoaded || type == SceneType::Mission;
            controller.RaiseEvent<LoadSceneEvent>(parameters);
        } else {
            missionLoaded = missionLoaded && type != SceneType::Mission;
            controller.RaiseEvent<UnloadSceneEvent>(parameters);
        }
    }
    EventController<SceneEvent, SceneEventParametrs> controller;
};

class FakeStorage final : public Zumbra::Velk::Global::Storage::IStorageManager {
public:
    ENGINE_TYPE_INLINE(FakeStorage, void, "Test.Cheats.FakeStorage")
    {
        t.Implements<Zumbra::Velk::Global::Storage::IStorageManager>();
    }
    // The transparent comparison std::less<> lets find take a string_view without building a
    // std::string first.
    std::map<std::string, int, std::less<>> counts;
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    int GetItemCount(std::string_view id) const override
    {
        auto found = counts.find(id);
        // An id that was not stored counts as 0, so the first grant of a currency starts from
        // nothing, and IsItemBought is false for it.
        return found == counts.end() ? 0 : found->second;
    }
    void SetItemCount(std::string_view id, int count) override { counts[std::string(id)] = count; }
    // Adds without any upper limit, so the caller has to keep the sum within int. The test of the
    // largest count relies on this: the limit it sees comes from the cheat manager and not from
    // the fake.
    void ChangeItemCount(std::string_view id, int amount) override { SetItemCount(id, GetItemCount(id) + amount); }
    // Listeners are discarded, so changing a count here notifies nobody.
    void AddListenerOf(std::type_index, const Listener<Zumbra::Velk::Common::EventController::StorageEventParametrs>&,
                       EventContextType) override
    {
    }
    void RemoveListenerOf(std::type_index,
                          const Listener<Zumbra::Velk::Common::EventController::StorageEventParametrs>&,
                          EventContextType) override
    {
    }
};

// Common set-up: an engine with physics, the fakes and a resolved CheatManager, with no mission
// loaded yet. The engine is declared first because the physics world is installed into it during
// member initialisation.
struct CheatTest : ::testing::Test {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    std::vector<std::string> calls;
    FakeScenes scenes;
    FakeStorage storage;
    CheatManager* cheats = nullptr;

    CheatTest()
    {
        gCalls = &calls;
        // Types declared inline register on first use.
        (void)engine::TypeOf<FakePlayer>();
        (void)engine::TypeOf<FakeQuests>();
        (void)engine::TypeOf<FakePolice>();
        (void)engine::TypeOf<FakeInventory>();
        // The manager sits on an object that is kept across scene loads, since LoadMission loads a
        // scene while the tests go on using the same cheats pointer.
        engine::SceneObject* holder = engine.CreateObject("Cheats");
        engine.Scenes().DontDestroyOnLoad(holder);
        cheats = holder->AddComponent<CheatManager>();
        // The casts pass each fake as the interface type the manager's field is declared for. Both
        // fields must be set before PostResolved, which is called by hand here because no
        // container resolves this object.
        framework_test::SetInjected(*cheats, "loadSceneManager",
                                    static_cast<Zumbra::Velk::Global::Scenes::ILoadSceneManager*>(&scenes));
        framework_test::SetInjected(*cheats, "storageManager",
                                    static_cast<Zumbra::Velk::Global::Storage::IStorageManager*>(&storage));
        cheats->PostResolved();
        // The builder runs when the scene is loaded, so a second LoadMission gets a fresh set of
        // services instead of the earlier ones.
        engine.Scenes().RegisterScene("Mission", [](engine::Scene& scene) {
            engine::SceneObject* services = scene.CreateObject("Services");
            // The services stay inactive, which is why the tests pass true to FindObjectOfType
            // when they look for the player.
            services->SetActive(false);
            services->AddComponent<FakePlayer>();
            services->AddComponent<FakeQuests>();
            services->AddComponent<FakePolice>();
            services->AddComponent<FakeInventory>();
            auto* context = scene.CreateObject("Corvane")->AddComponent<Zumbra::Corvane::Core::SceneContext>();
            // Lists the object with the scene's context, the route by which the manager can get at
            // the four services.
            context->SingletonBeanPresetObjects.emplace_back(services);
        });
    }
    // The destructor body runs before the members are destroyed, and the calls vector goes before
    // the engine. Clearing the pointer here keeps a late Note from writing into a destroyed
    // vector.
    ~CheatTest() override { gCalls = nullptr; }

    // Loads the scene first and reports it second, so the services already exist when the manager
    // hears of the mission. A failed ASSERT_TRUE leaves only this helper: the event is then not
    // raised, but the calling test carries on.
    void LoadMission()
    {
        ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
        scenes.Raise(true, SceneType::Mission);
    }
    // Calls each cheat that needs a mission service once. The order matters, as the mission test
    // compares the whole log with a list in the same order.
    void RunAllCheats()
    {
        cheats->FreezeHp(true);
        cheats->FreezeStamina(true);
        cheats->CompleteQuest();
        cheats->CompleteQuestTask();
        cheats->FailQuest();
        cheats->ResetCriminalPoints();
        cheats->ToggleInfinityAmmo(true);
        cheats->Teleport(Vector3(5, 0, 5));
    }
};

} // namespace

// Without a mission the service cheats must do nothing rather than fail, while the grants still
// work because they need only the storage. Two money grants add up to 200000, so each one is worth
// 100000.
TEST_F(CheatTest, InTheMenuOnlyCurrenciesAreGranted)
{
    RunAllCheats();
    cheats->GiveMoney();
    cheats->GiveMoney();
    cheats->GiveGems();
    cheats->GiveSP();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(storage.GetItemCount("Currency/Money"), 200000);
    EXPECT_EQ(storage.GetItemCount("Currency/Gems"), 10000);
    EXPECT_EQ(storage.GetItemCount("Currency/SkillPoints"), 5);

    // Leaves room for just 5 more, far less than one grant, so a plain addition would overflow.
    storage.SetItemCount("Currency/Money", INT32_MAX - 5);
    cheats->GiveMoney();
    EXPECT_EQ(storage.GetItemCount("Currency/Money"), INT32_MAX) << "the grant stops at the largest count";
}

TEST_F(CheatTest, InAMissionEveryCheatReachesItsService)
{
    LoadMission();
    // Teleport needs ground under the target point. With the ground at height 0, the expected
    // position equals the requested one.
    engine::PhysicsFixtures::Ground(0.0f);
    ASSERT_TRUE(cheats->HasMissionServices());
    RunAllCheats();
    EXPECT_EQ(calls, (std::vector<std::string>{"freeze hp", "freeze stamina", "complete quest", "complete task",
                                               "fail quest", "reset police", "infinite ammo", "teleport forced"}));
    auto* player = engine.FindObjectOfType<FakePlayer>(true);
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->teleportedTo.x, 5.0f, 1e-3f);
    EXPECT_NEAR(player->teleportedTo.y, 0.0f, 1e-3f);
    EXPECT_NEAR(player->teleportedTo.z, 5.0f, 1e-3f);
}

TEST_F(CheatTest, TeleportWithoutGroundInTheMaskLeavesThePlayer)
{
    LoadMission();
    engine::PhysicsFixtures::Ground(0.0f, 50.0f, 4); // ground on layer 4 only
    // Each case breaks one condition only. In the first, ground lies under the point but on a
    // layer the mask leaves out; in the second, the mask fits but the point lies beyond the
    // ground.
    struct Case {
        const char* name;
        std::uint32_t mask;
        Vector3 point;
    } cases[] = {{"outside the mask", engine::LayerMask::Bit(8), Vector3(5, 0, 5)},
                 {"over open water", engine::LayerMask::Bit(4), Vector3(900, 0, 900)}};
    for (const Case& c : cases) {
        calls.clear();
        cheats->teleportLayerMask = c.mask;
        cheats->Teleport(c.point);
        EXPECT_TRUE(calls.empty()) << c.name;
    }
    // Joins the fitting mask with the point above the ground. Its success shows that the two
    // refusals came from the mask and the position, not from a teleport that fails everywhere.
    cheats->teleportLayerMask = engine::LayerMask::Bit(4);
    cheats->Teleport(Vector3(5, 0, 5));
    EXPECT_EQ(calls, std::vector<std::string>{"teleport forced"});
}

TEST_F(CheatTest, ServicesAreDroppedWithTheirSceneAndNeverUsedOnceDestroyed)
{
    LoadMission();
    // Only the event is raised and the scene's objects still exist. An empty log therefore proves
    // that the manager let go of its services, not merely that they were destroyed.
    scenes.Raise(false, SceneType::Mission);
    scenes.missionLoaded = true; // even if a mission were reported loaded, the old services are gone
    RunAllCheats();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(cheats->HasMissionServices());

    // A new load must bring the services back after they were dropped.
    LoadMission();
    ASSERT_TRUE(cheats->HasMissionServices());
    // The scene goes away without an unload report reaching us: the destroyed beans are not touched.
    for (engine::SceneObject* root : engine.Scenes().GetActiveScene()->RootObjects()) {
        if (root->Name() == "Services") {
            engine.DestroyImmediate(root);
        }
    }
    // The mission flag is still true here and no unload was raised, so the manager has to notice
    // by itself that its services are gone.
    RunAllCheats();
    EXPECT_TRUE(calls.empty());
}

TEST_F(CheatTest, AMissionLoadedBeforeStartIsFetchedAFrameLater)
{
    // Loads the scene directly instead of through LoadMission, so no load event is raised and the
    // manager can learn of the mission only from the flag.
    ASSERT_TRUE(engine.Scenes().LoadScene("Mission").Ok());
    scenes.missionLoaded = true;
    // Resolves a second time, because the constructor's call ran while no mission was loaded. The
    // fetch is put off, hence the services are absent right after this call and present once
    // frames have run.
    cheats->PostResolved();
    EXPECT_FALSE(cheats->HasMissionServices());
    engine.RunFrames(2);
    EXPECT_TRUE(cheats->HasMissionServices());
}

// ---- the view ----

namespace {

class FakeControl final : public engine::Component, public Zumbra::Velk::Common::UI::IInteractableControl {
public:
    // Starts as true so that a false after Open proves the view really wrote the value.
    bool interactable = true;
    void SetInteractable(bool value) override { interactable = value; }
};

class FakeMapCanvas final : public engine::Component, public Zumbra::Velk::Common::PanelManager::UI::IFocusHandler {
public:
    void OnFocus() override { Note("map focus"); }
    void OnFocusLost() override { Note("map focus lost"); }
};

// Notes only the return to the gameplay view; the other calls are accepted without effect, as the
// tests check nothing about them.
class FakeCanvas final : public Zumbra::Velk::Global::Canvas::ICanvasSwitch {
public:
    using PauseParametrs = Zumbra::Velk::Common::EventController::PauseEventParametrs;
    ENGINE_TYPE_INLINE(FakeCanvas, void, "Test.Cheats.FakeCanvas")
    {
        t.Implements<Zumbra::Velk::Global::Canvas::ICanvasSwitch>();
    }
    void PanelManagerResolved(Zumbra::Velk::Common::PanelManager::IPanelManager*) override {}
    void SetSceneCanvas(Zumbra::Velk::Global::Canvas::ISceneCanvas*) override {}
    void OpenSceneView() override { Note("gameplay view"); }
    void OpenGlobalView(Zumbra::Velk::Global::Canvas::GlobalView) override {}
    void ResetAllActiveInputCallers() override {}
    void AddListenerOf(std::type_index, const Listener<PauseParametrs>&, EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Listener<PauseParametrs>&, EventContextType) override {}
};

class FakeMap final : public Zumbra::Velk::Mission::Map::IMapManager {
public:
    ENGINE_TYPE_INLINE(FakeMap, void, "Test.Cheats.FakeMap") { t.Implements<Zumbra::Velk::Mission::Map::IMapManager>(); }
    Vector3 MapViewportToWorldXZ(const Vector3& viewport) const override
    {
        // Scales by 10 and turns the viewport's y into the world's z. The map's centre (0.5, 0.5)
        // becomes (5, 0, 5), a point above the ground that the tests create.
        return Vector3(viewport.x * 10.0f, 0.0f, viewport.y * 10.0f);
    }
};

// Builds on the cheat fixture, so the view drives a real CheatManager and the log shows what
// finally reached the services.
struct CheatViewTest : CheatTest {
    FakeCanvas canvas;
    FakeMap map;
    CheatView* view = nullptr;
    std::vector<FakeControl*> controls;
    engine::SceneObject* mapPanel = nullptr;

    CheatViewTest()
    {
        engine::SceneObject* object = engine.CreateObject("CheatView");
        engine.Scenes().DontDestroyOnLoad(object);
        view = object->AddComponent<CheatView>();
        mapPanel = engine.CreateObject("MapPanel");
        engine.Scenes().DontDestroyOnLoad(mapPanel);
        // Starts hidden, so that seeing it active later proves that the teleport button opened it.
        mapPanel->SetActive(false);
        view->mapPanel = engine::Handle<engine::SceneObject>(mapPanel);
        view->mapCanvas = engine::Handle<Zumbra::Velk::Common::PanelManager::UI::IFocusHandler>(
            object->AddComponent<FakeMapCanvas>());
        // Gives each of the seven mission-only fields its own fake control and keeps them in one
        // list. A new control that depends on the mission has to be added here to be covered by
        // the test.
        for (auto* field : {&view->hpToggle, &view->staminaToggle, &view->infinityAmmoToggle, &view->questCompleteButton,
                            &view->questFailButton, &view->teleportButton, &view->resetCopsButton}) {
            FakeControl* control = object->AddComponent<FakeControl>();
            *field = engine::Handle<engine::Component>(control);
            controls.push_back(control);
        }
        framework_test::SetInjected(*view, "cheatManager", static_cast<ICheatManager*>(cheats));
        framework_test::SetInjected(*view, "mapManager", static_cast<Zumbra::Velk::Mission::Map::IMapManager*>(&map));
        framework_test::SetInjected(*view, "loadSceneManager",
                                    static_cast<Zumbra::Velk::Global::Scenes::ILoadSceneManager*>(&scenes));
        // The cast goes through ICanvasSwitch, the interface FakeCanvas derives from, to reach the
        // ICanvasManager type that the field expects.
        framework_test::SetInjected(*view, "canvasManager",
                                    static_cast<Zumbra::Velk::Global::Canvas::ICanvasManager*>(static_cast<Zumbra::Velk::Global::Canvas::ICanvasSwitch*>(&canvas)));
    }
};

} // namespace

TEST_F(CheatViewTest, MissionControlsAreInteractiveOnlyInAMission)
{
    view->Open();
    for (FakeControl* control : controls) {
        EXPECT_FALSE(control->interactable);
    }
    LoadMission();
    // Opens the view again after the load, since the test covers the state that Open sets.
    view->Open();
    for (FakeControl* control : controls) {
        EXPECT_TRUE(control->interactable);
    }
}

TEST_F(CheatViewTest, QuestButtonsReturnToPlayFirst)
{
    LoadMission();
    view->QuestCompleteClicked();
    view->QuestTaskCompleteClicked();
    view->QuestFailClicked();
    // The order within each pair is the point: the gameplay view has to be opened before the quest
    // changes.
    EXPECT_EQ(calls, (std::vector<std::string>{"gameplay view", "complete quest", "gameplay view", "complete task",
                                               "gameplay view", "fail quest"}));
}

TEST_F(CheatViewTest, TeleportPanelShowsTheMapAndTeleportsToItsCentre)
{
    LoadMission();
    engine::PhysicsFixtures::Ground(0.0f);
    view->OpenTeleportPanelClicked();
    EXPECT_TRUE(mapPanel->ActiveSelf());
    view->DoTeleportClicked();
    // Here the teleport comes before the return to the gameplay view, the reverse of the quest
    // buttons. No "map focus lost" appears, so the map keeps its focus until the panel is
    // cancelled below.
    EXPECT_EQ(calls, (std::vector<std::string>{"map focus", "teleport forced", "gameplay view"}));
    auto* player = engine.FindObjectOfType<FakePlayer>(true);
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->teleportedTo.x, 5.0f, 1e-3f);
    calls.clear();
    view->CacnelTeleportClicked();
    EXPECT_FALSE(mapPanel->ActiveSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"map focus lost"});
}

TEST_F(CheatViewTest, EngineControlsWrittenInAFileRunTheirHandlers)
{
    LoadMission();
    engine::PhysicsFixtures::Ground(0.0f);
    // Pairs an action with the kind of control that triggers it and the log entry it must cause.
    struct Case {
        CheatViewAction action;
        bool toggle;
        const char* call; // nullptr: checked through the storage
    } cases[] = {
        {CheatViewAction::FreezeHP, true, "freeze hp"},       {CheatViewAction::FreezeStamina, true, "freeze stamina"},
        {CheatViewAction::InfinityAmmo, true, "infinite ammo"}, {CheatViewAction::QuestFail, false, "fail quest"},
        {CheatViewAction::ResetCops, false, "reset police"},  {CheatViewAction::OpenTeleportPanel, false, "map focus"},
        {CheatViewAction::GiveGems, false, nullptr},
    };
    for (const Case& c : cases) {
        calls.clear();
        engine::SceneObject* object = engine.CreateObject("Control");
        // Only the action is set on the control, so its place below the view is what ties it to
        // that view. The parent must be set before the control is enabled.
        object->GetTransform()->SetParent(view->GetTransform());
        engine::Toggle* toggle = c.toggle ? object->AddComponent<engine::Toggle>() : nullptr;
        engine::Button* button = c.toggle ? nullptr : object->AddComponent<engine::Button>();
        object->SetActive(false);
        object->AddComponent<CheatViewControl>()->action = c.action;
        object->SetActive(true); // as a loaded panel: fields first, then enabled
        if (toggle != nullptr) {
            toggle->SetIsOn(true);
        } else {
            button->Press();
        }
        if (c.call != nullptr) {
            // Searches the log instead of comparing all of it, because a handler may cause other
            // calls too: QuestFail also notes "gameplay view".
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end()) << c.call;
        } else {
            EXPECT_EQ(storage.GetItemCount("Currency/Gems"), 10000);
        }

        object->SetActive(false);
        calls.clear();
        if (toggle != nullptr) {
            // Switching off would note a call such as "unfreeze hp" if the control still listened,
            // so an empty log shows that disabling disconnected it.
            toggle->SetIsOn(false);
        } else {
            button->Press();
        }
        EXPECT_TRUE(calls.empty()) << "a disabled control runs nothing";
        // Grants leave no trace in the log, so a second grant could be seen only in the count,
        // which would then be above 10000.
        if (c.call == nullptr) {
            EXPECT_EQ(storage.GetItemCount("Currency/Gems"), 10000) << "granted once";
        }
    }
}
