/*
 * Runs a real PickupManager against fake storage, sound, quest, message and player services and
 * checks what reaches each of them. The fixture registers the services, resolves the manager and
 * adds five pickup kinds to the fake database. Tests then place pickups by kind name and advance
 * 0.1 s frames, in which the player's distance decides what is collected, shown, hidden or
 * removed. Thrown pickups and scene spawners are driven by direct calls and raised events. The
 * last test needs none of this and checks loot rolls on their own.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/pickups/LootInfo.h"
#include "game/npc/pickups/PickupManager.h"
#include "game/npc/pickups/PickupObjects.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"
#include "game/player/tests/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace npc_test {
namespace {

namespace Pk = Mission::Pickups;
using Pk::PickupManager;

/// Records the in-game messages.
class MessageRecorder final : public player_test::FakeController<Mission::UI::ICommonGameUIController> {
public:
    ENGINE_TYPE_INLINE(MessageRecorder, void, "Test.NpcWorld.MessageRecorder")
    {
        t.Implements<Mission::UI::ICommonGameUIController>();
    }
    void CreateInGameMessage(const std::string& text, Mission::UI::MessageType type, const engine::Sprite*) override
    {
        // The sprite is not recorded. Messages stay in the order they arrive, so a test can read
        // them by index.
        messages.push_back({text, type});
    }
    struct Message {
        std::string text;
        Mission::UI::MessageType type;
    };
    std::vector<Message> messages;
};

// Records each quest pickup as a name and amount, in the order the manager reports them.
class QuestItems final : public Mission::QuestManager::IQuestAction {
public:
    void PickUpTaskItemAction(const std::string& pickupName, int amount) override { items.emplace_back(pickupName, amount); }
    std::vector<std::pair<std::string, int>> items;
};

class QuestsWithItems final : public Mission::Quests::IQuestManager {
public:
    ENGINE_TYPE_INLINE(QuestsWithItems, void, "Test.NpcWorld.QuestsWithItems")
    {
        t.Implements<Mission::Quests::IQuestManager>();
    }
    // Hands out the same member on each call, so what the manager reports can be read afterwards
    // through quests.action.
    Mission::QuestManager::IQuestAction& GetActionReceiver() override { return action; }
    QuestItems action;
};

// The engine comes first because the asset database takes its address, and it is destroyed last.
// The raw pointers are components created on its scene objects, so the fixture does not delete
// them.
struct PickupFixture {
    engine::Engine engine;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    FakeDatabase database;
    FakePlayer player;
    player_test::FakeStorage storage;
    player_test::FakeSound sound;
    MessageRecorder ui;
    QuestsWithItems quests;
    BeanContext context;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    PickupManager* pickups = nullptr;

    PickupFixture()
    {
        // Each fixture repeats these registrations, and one test builds several fixtures, so they
        // have to tolerate being called again in the same process.
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* services = engine.CreateObject("Services");
        pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        pickups = services->AddComponent<PickupManager>();
        pickups->flyOutTemplate = engine::AssetRef<engine::Prefab>("Pickups/FlyOut.prefab.json",
                                                                    assets.LoadPrefab("Pickups/FlyOut.prefab.json"));
        // The field is found by its name, so renaming it in the manager means changing this string
        // too.
        SetInjected(*pickups, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        context.Add<Db::IDatabaseManager>(&database);
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Add<Mission::RuntimeID::IRuntimeGeneratorID>(ids);
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<Zumbra::Velk::Global::Storage::IStorageManager>(&storage);
        context.Add<Zumbra::Velk::Global::Sound::ISoundManager>(&sound);
        context.Add<Mission::UI::ICommonGameUIController>(&ui);
        context.Add<Mission::Quests::IQuestManager>(&quests);
        // The manager's pass is left to Run, which calls UpdateProcess itself. That keeps it at
        // one pass per frame, after the engine step.
        pickups->SetEnabled(false);
        // Follows the service registrations because this is where the manager takes up what the
        // context holds. The spawner test calls it again after adding a scene loader.
        pickups->PostResolved();
        // Kind returns the stored entry, so the one field that differs by type can be filled in
        // after it is added.
        Kind<Pk::CurrencyPickup>("Pickup/Money").currencyName = "Currency/Money";
        Kind<Pk::WeaponPickup>("Pickup/Pistol").weaponName = "Weapon/Pistol/G71";
        Kind<Pk::AmmoPickup>("Pickup/Ammo").ammoName = "Ammo/Pistol";
        Kind<Pk::QuestPickup>("Pickup/Quest").titleKey = "Quest/Briefcase";
        Kind<Pk::CollectionPickup>("Pickup/Collection").collectionName = "Collection/Zumbra";
    }
    // Adds a pickup kind under the name that the create calls use to find it. All kinds share one
    // model and one sound, so a test can tell them apart only by the item, message or callback
    // they produce.
    template <class T>
    T& Kind(const std::string& name)
    {
        auto info = std::make_unique<T>();
        info->pickupName = name;
        info->soundType = "Pickup/Sound";
        info->modelTemplate =
            engine::AssetRef<engine::Prefab>("Pickups/Coin.prefab.json", assets.LoadPrefab("Pickups/Coin.prefab.json"));
        return database.Add(std::move(info));
    }
    // Places a pickup at rest, with no callback, and returns its id. By default it has no respawn
    // time (-1) and is kept when out of range; destroy = true has it removed there instead of
    // hidden.
    int Lying(const std::string& name, int amount, const engine::Vector3& at, float respawn = -1.0f, bool destroy = false)
    {
        return pickups->CreatePickupConsumable(name, amount, at, engine::Quaternion::Identity(), respawn, destroy, nullptr);
    }
    /// Frames of 0.1 s with the pickups' pass after each.
    void Run(float seconds)
    {
        // Rounds to whole frames: 29.5 s gives 295 even if the float division falls slightly
        // short.
        for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) {
            engine.Step(0.1f);
            pickups->UpdateProcess(0.1f);
        }
    }
    // For pickups lying on the ground, as it reads their placed object. An unknown id also gives
    // false, so a test that must tell hidden from removed asks IsContainsID.
    bool Shown(int id) const
    {
        for (const Pk::PickupContainer& c : pickups->Pickups()) {
            if (c.id == id) {
                return c.PickupObjectInstance->GetSceneObject()->ActiveSelf();
            }
        }
        return false;
    }
};

TEST(Pickups, CollectingGivesTheItemWithAMessageAndASound)
{
    struct Case {
        const char* pickup;
        int amount;
        const char* item;
        int count;
        Mission::UI::MessageType message;
    };
    // Currency and ammo add the pickup's amount to storage. The weapon row is created with 5 yet
    // expects 1, because a weapon counts once whatever the amount.
    const Case cases[] = {
        {"Pickup/Money", 250, "Currency/Money", 250, Mission::UI::MessageType::Money},
        {"Pickup/Ammo", 30, "Ammo/Pistol", 30, Mission::UI::MessageType::Ammo},
        {"Pickup/Pistol", 5, "Weapon/Pistol/G71", 1, Mission::UI::MessageType::Weapon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickup);
        // A fresh fixture per case starts with empty storage, messages and sounds, so the exact
        // counts below belong to this pickup alone.
        PickupFixture f;
        f.Lying(c.pickup, c.amount, {0.5f, 0.0f, 0.0f});
        f.Run(0.1f);
        EXPECT_EQ(f.storage.counts[c.item], c.count);
        // ASSERT ends the test here if no message came, so the index below cannot read past the
        // end.
        ASSERT_EQ(f.ui.messages.size(), 1u);
        EXPECT_EQ(f.ui.messages[0].type, c.message);
        EXPECT_EQ(f.sound.Count("Pickup/Sound"), 1);
    }
    PickupFixture f;
    f.Lying("Pickup/Money", 250, {0.5f, 0.0f, 0.0f});
    f.Run(0.1f);
    // The money message is the bare amount, with no currency name or sign.
    EXPECT_EQ(f.ui.messages[0].text, "250");
}

TEST(Pickups, QuestItemsGoToTheQuestAndCollectionsOnlyToTheirCallback)
{
    PickupFixture f;
    f.Lying("Pickup/Quest", 1, {0.5f, 0.0f, 0.0f});
    f.Run(0.1f);
    // The quest is told the pickup's own name, while the player's message shows the title key.
    EXPECT_EQ(f.quests.action.items, (std::vector<std::pair<std::string, int>>{{"Pickup/Quest", 1}}));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, "Quest/Briefcase");
    EXPECT_EQ(f.ui.messages[0].type, Mission::UI::MessageType::QuestItem);

    std::vector<int> called;
    const int id = f.pickups->CreatePickupNonConsumable("Pickup/Collection", 1, {0.0f, 0.0f, 0.5f},
                                                        engine::Quaternion::Identity(), false,
                                                        [&](Db::PickupInfo&, int pickupID) { called.push_back(pickupID); });
    // Two frames rather than one, so the single id expected below also shows that the callback is
    // not repeated.
    f.Run(0.2f);
    EXPECT_EQ(called, (std::vector<int>{id}));
    EXPECT_EQ(f.ui.messages.size(), 1u) << "no message for a collection piece";
    // Covers both pickups: neither the quest item nor the collection piece may reach the storage.
    EXPECT_TRUE(f.storage.counts.empty());
}

// Both limits are exclusive. With the player at the origin, a pickup exactly 1 m away is not
// collected and one exactly 100 m away is already hidden, while the one at 99 m stays visible.
TEST(Pickups, DistanceDecidesCollectShowHideAndRemove)
{
    PickupFixture f;
    const int atReach = f.Lying("Pickup/Money", 1, {1.0f, 0.0f, 0.0f});
    const int atRange = f.Lying("Pickup/Money", 1, {100.0f, 0.0f, 0.0f});
    const int inRange = f.Lying("Pickup/Money", 1, {99.0f, 0.0f, 0.0f});
    // Lies at the same 100 m as the hidden one and differs only in the destroy flag, so the flag
    // alone decides between hiding and removal.
    const int dropped = f.Lying("Pickup/Money", 1, {0.0f, 0.0f, 100.0f}, -1.0f, true);
    f.Run(0.1f);
    EXPECT_TRUE(f.storage.counts.empty()) << "1 m is not within reach";
    EXPECT_TRUE(f.Shown(atReach));
    EXPECT_FALSE(f.Shown(atRange)) << "hidden at 100 m";
    EXPECT_TRUE(f.Shown(inRange));
    EXPECT_FALSE(f.pickups->IsContainsID(dropped)) << "a drop is removed out of range";
    // The pickup at x = 100 is now 50 m away, which brings it back without creating it anew.
    f.player.position = {50.0f, 0.0f, 0.0f};
    f.Run(0.1f);
    EXPECT_TRUE(f.Shown(atRange)) << "shown again once in range";
}

// Both pickups lie 0.2 m from the player, so distance cannot favour either and only the order of
// creation decides.
TEST(Pickups, OnePickupIsCollectedPerFrameTheLaterFirst)
{
    PickupFixture f;
    std::vector<int> order;
    auto record = [&](Db::PickupInfo&, int id) { order.push_back(id); };
    const int first = f.pickups->CreatePickupNonConsumable("Pickup/Money", 1, {0.2f, 0.0f, 0.0f},
                                                           engine::Quaternion::Identity(), false, record);
    const int second = f.pickups->CreatePickupNonConsumable("Pickup/Money", 1, {0.0f, 0.0f, 0.2f},
                                                            engine::Quaternion::Identity(), false, record);
    f.Run(0.1f);
    EXPECT_EQ(order, (std::vector<int>{second}));
    f.Run(0.1f);
    EXPECT_EQ(order, (std::vector<int>{second, first}));
    // Removal is checked one frame after the second collection, so the test does not depend on
    // whether the entry goes in the collecting frame or the next.
    f.Run(0.1f);
    EXPECT_FALSE(f.pickups->IsContainsID(first)) << "a pickup without respawn is removed after collection";
}

TEST(Pickups, AStaticPickupComesBackAfterItsRespawnTime)
{
    PickupFixture f;
    f.Lying("Pickup/Money", 10, engine::Vector3::Zero(), 30.0f);
    f.Run(0.1f);
    EXPECT_EQ(f.storage.counts["Currency/Money"], 10);
    // The pickup was collected in the first frame. After 29.5 s more it must still be missing, and
    // the next run ends 30.5 s after collection, so the 30 s respawn falls inside it. The total is
    // then 20 and not more, because another collection needs another 30 s.
    f.Run(29.5f);
    EXPECT_EQ(f.storage.counts["Currency/Money"], 10);
    f.Run(1.0f);
    EXPECT_EQ(f.storage.counts["Currency/Money"], 20) << "the player standing on it collects it again";
}

TEST(Pickups, SpawnersArePlacedOnceAndCollectionsAreLeftOut)
{
    PickupFixture f;
    engine::SceneObject* helperObject = f.engine.CreateObject("Spawners");
    // The helper lists the spawners for the manager. The collection one sits between the other
    // two, so the result also shows that skipping it does not end the pass or upset the order.
    auto* helper = helperObject->AddComponent<Pk::PickupSpawnerHelper>();
    for (const char* name : {"Pickup/Money", "Pickup/Collection", "Pickup/Ammo"}) {
        auto* spawner = f.engine.CreateObject(name)->AddComponent<Pk::PickupSpawner>();
        spawner->PickupName = name;
        helper->pickupSpawners.emplace_back(spawner);
    }
    FakeLoads loads;
    f.context.Add<Zumbra::Velk::Global::Scenes::ILoadSceneManager>(&loads);
    // The fixture's own call came before a scene loader was in the context. This second one lets
    // the manager subscribe to its load event.
    f.pickups->PostResolved();
    loads.controller.RaiseEvent<Zumbra::Velk::Global::Scenes::LoadSceneEvent>({});
    // The same event again must add nothing: three spawners less the collection one leave 2
    // pickups, where a second placing would give 4.
    loads.controller.RaiseEvent<Zumbra::Velk::Global::Scenes::LoadSceneEvent>({});
    ASSERT_EQ(f.pickups->Pickups().size(), 2u);
    EXPECT_EQ(f.pickups->Pickups()[0].info->GetName(), "Pickup/Money");
    // The test sets only the spawner's name, so the 30 s and the amount of 10 are what a spawner
    // yields with its other settings untouched.
    EXPECT_EQ(f.pickups->Pickups()[0].RespawnTime, 30.0f);
    EXPECT_EQ(f.pickups->Pickups()[0].Amount, 10);
    EXPECT_EQ(f.pickups->Pickups()[1].info->GetName(), "Pickup/Ammo");

    // The subscription belongs to the manager: once it is gone a scene load reaches nobody.
    f.engine.Destroy(f.pickups);
    // A frame passes before the checks, so they also hold if the component is only torn down
    // during the step.
    f.engine.Step(0.1f);
    EXPECT_NO_THROW(loads.controller.RaiseEvent<Zumbra::Velk::Global::Scenes::LoadSceneEvent>({}));
    // Silence alone could mean a listener that ignores the event; a count of zero shows that the
    // subscription itself is gone.
    EXPECT_EQ(loads.controller.ListenerCount<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(
                  Zumbra::Velk::Common::EventController::EventContextType::Global),
              0u);
}

// A thrown pickup has one entry from throw to landing. While it flies the entry holds a pooled
// body marked with the pickup's id; landing swaps that for a placed object under the same id.
TEST(Pickups, AThrownPickupLandsAsALyingOneOrGoesBackToThePoolWhenRemovedInFlight)
{
    PickupFixture f;
    const int id = f.pickups->CreatePickupFlyOut("Pickup/Money", 5, {3.0f, 2.0f, 0.0f}, false, {0.0f, 1.0f, 0.0f},
                                                 nullptr, nullptr);
    ASSERT_EQ(f.pickups->Pickups().size(), 1u);
    Pk::PickupFlyOut* body = f.pickups->Pickups()[0].FlyOutInstance;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->PickupID(), id);
    f.Run(0.1f);
    EXPECT_TRUE(f.storage.counts.empty()) << "not collected while it flies";

    // Landing is reported by hand, so the result does not depend on how physics moves the body.
    f.pickups->FlyOutLanded(id, {3.0f, 0.0f, 0.0f});
    // An id of -1 marks a body that carries no pickup. The pointer can still be read because the
    // pool keeps the object and only deactivates it.
    EXPECT_EQ(body->PickupID(), -1);
    EXPECT_FALSE(body->GetSceneObject()->ActiveSelf()) << "the body is back in the pool";
    ASSERT_NE(f.pickups->Pickups()[0].PickupObjectInstance, nullptr);
    EXPECT_EQ(f.pickups->Pickups()[0].PickupObjectInstance->GetTransform()->Position(), engine::Vector3(3.0f, 0.0f, 0.0f));

    const int flying = f.pickups->CreatePickupFlyOut("Pickup/Money", 5, {3.0f, 2.0f, 0.0f}, false, {}, nullptr, nullptr);
    // The landed pickup is still in the list, so the new one is taken from the end.
    Pk::PickupFlyOut* second = f.pickups->Pickups().back().FlyOutInstance;
    EXPECT_TRUE(f.pickups->RemovePickup(flying));
    EXPECT_EQ(second->PickupID(), -1);
    EXPECT_FALSE(second->GetSceneObject()->ActiveSelf()) << "removed in flight, the body is back in the pool";
    // Removal reports whether the id was found. A second removal gives false, and a late landing
    // call for that id must pass without effect.
    EXPECT_FALSE(f.pickups->RemovePickup(flying));
    f.pickups->FlyOutLanded(flying, {}); // nothing left to land
}

TEST(Loot, OneRollDropsEveryRowWhoseChanceHoldsIt)
{
    Pk::LootInfo loot;
    // Each row holds a pickup name, the range of its amount, the range of its count and its chance
    // window. The windows overlap from 0.2 to 0.3, so a roll of 0.25 drops both rows, 0.1 only the
    // money and 0.7 nothing.
    loot.loots = {{"Pickup/Money", {10, 10}, {2, 2}, {0.0f, 0.3f}}, {"Pickup/Ammo", {5, 8}, {1, 3}, {0.2f, 0.5f}}};
    struct Case {
        double roll;
        std::vector<std::string> drops;
    };
    // A generator whose next value is the roll: the state is searched for it once per case.
    for (const Case& c : {Case{0.25, {"Pickup/Money", "Pickup/Ammo"}}, Case{0.1, {"Pickup/Money"}}, Case{0.7, {}}}) {
        SCOPED_TRACE(c.roll);
        engine::Random generator;
        for (int seed = 0; seed < 100000; ++seed) {
            generator.Seed(seed);
            // Drawing from a copy leaves the generator itself unused, so the first value
            // GetDropLoot takes from it is the one just examined.
            engine::Random probe = generator;
            const float value = probe.Value();
            // A match within 0.01 is close enough: 0.24 to 0.26, 0.09 to 0.11 and 0.69 to 0.71 all
            // stay clear of the window edges at 0.2, 0.3 and 0.5.
            if (std::abs(value - static_cast<float>(c.roll)) < 0.01f) {
                break;
            }
        }
        const std::vector<Pk::Drop> drops = loot.GetDropLoot(generator);
        std::vector<std::string> names;
        for (const Pk::Drop& drop : drops) {
            names.push_back(drop.LootType);
            if (drop.LootType == "Pickup/Money") {
                // The money ranges have equal ends, so the result is exact. Ammo is drawn from
                // real ranges and can only be checked against its bounds, both of which are
                // allowed.
                EXPECT_EQ(drop.Count, 2);
                EXPECT_EQ(drop.Amount, 10);
            } else {
                EXPECT_GE(drop.Count, 1);
                EXPECT_LE(drop.Count, 3);
                EXPECT_GE(drop.Amount, 5);
                EXPECT_LE(drop.Amount, 8);
            }
        }
        // Compares order as well as content: drops come in the order of the rows, and the 0.7 case
        // must give an empty list.
        EXPECT_EQ(names, c.drops);
    }
}

} // namespace
} // namespace npc_test
