/*
 * Runs an NPCManager in a small engine scene and checks how it picks states, reports hits and
 * deaths, pools bodies, places groups and lifts NPCs with balloons. Each test builds its own
 * fixture, which fills a context with databases, a pool and recording services, then hands that
 * context to the manager. A test acts through the manager's calls and reads the result from its
 * containers or from the recorders. Services added later take effect through a second SetServices
 * call. Game time moves when a test steps the engine, so timed rules are checked by counting
 * steps.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/AllocationCounter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/components/Camera.h"
#include "engine/render/assets/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/device/RenderWindow.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/IPickupManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/manager/NPCManager.h"
#include "game/npc/spawning/NPCGroupSpawner.h"
#include "game/services/presentation/VFXManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"
#include "game/quests/IQuestManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace npc_test {
namespace {

using Mission::Fractions::FractionType;
using Mission::NPC::NPCManager;
using Mission::NPC::NPCState;
using Zumbra::Velk::Common::Database::NPCInfo;
namespace Quest = Mission::QuestManager;

// Plays both the quest manager and its action receiver, so whatever the NPC manager reports
// through GetActionReceiver lands in this one object, in call order.
class RecordingQuests final : public Mission::Quests::IQuestManager, public Quest::IQuestAction {
public:
    Quest::IQuestAction& GetActionReceiver() override { return *this; }
    void ActivateSmartNPCAction(int id) override { activated.push_back(id); }
    void NPCChangeHPAction(int ownerID, int otherID, const engine::Vector3&, FractionType fraction, float currentHP,
                           float maxHP) override
    {
        changes.push_back({ownerID, otherID, fraction, currentHP, maxHP});
    }
    // A kill report carries no health, so hp and maxHP are filled with zeros here and mean nothing
    // in the kills list.
    void NpcKilledAction(int ownerID, int otherID, const engine::Vector3&, FractionType fraction) override
    {
        kills.push_back({ownerID, otherID, fraction, 0.0f, 0.0f});
    }
    struct Report {
        int owner;
        int other;
        FractionType fraction;
        float hp;
        float maxHP;
    };
    std::vector<int> activated;
    std::vector<Report> changes;
    std::vector<Report> kills;
};

class RecordingPickups final : public Mission::Pickups::IPickupManager {
public:
    // Returns the list size after the push, so pickup ids run 1, 2, 3 and none is zero. Position,
    // rotation and the callback are dropped, so no test can check them through this recorder.
    int CreatePickupNonConsumable(const std::string& name, int amount, const engine::Vector3&, const engine::Quaternion&,
                                  bool destroyIfOutVisibleRange, Mission::Pickups::PickupCallback) override
    {
        created.push_back({name, amount, destroyIfOutVisibleRange});
        return static_cast<int>(created.size());
    }
    struct Created {
        std::string name;
        int amount;
        bool destroyOutOfRange;
    };
    std::vector<Created> created;
};

// The engine is declared first because the asset database takes its address while being built, and
// members are built in declaration order. The pool, ids and manager pointers refer to components
// on engine objects; the fixture does not delete them.
struct ManagerFixture {
    engine::Engine engine;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    services_test::FakeDatabases databases;
    RecordingQuests quests;
    RecordingPickups pickups;
    BeanContext context;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    NPCManager* manager = nullptr;

    // The order matters for edits: types are registered before components of those types are
    // added, and the manager has its templates, behaviour and full context before a test spawns
    // anything.
    ManagerFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* services = engine.CreateObject("Services");
        pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Add<Mission::RuntimeID::IRuntimeGeneratorID>(ids);
        context.Add<Zumbra::Velk::Common::Database::IDatabaseManager>(&databases);
        context.Add<Mission::Quests::IQuestManager>(&quests);
        context.Add<Mission::Pickups::IPickupManager>(&pickups);

        manager = engine.CreateObject("NPCs")->AddComponent<NPCManager>();
        context.Add<Mission::NPC::INPCManager>(manager);
        // The three presenter templates match the manager's presenter kinds. The manager swaps an
        // NPC's presenter as its state changes, so a test that moves an NPC between states needs
        // more than one of them.
        manager->dummyPresenterTemplate = engine::Handle<Mission::NPC::DummyNPCPresenter>(
            Template<Mission::NPC::DummyNPCPresenter>("Dummy"));
        manager->smartPresenterTemplate = engine::Handle<Mission::NPC::SmartNPCPresenter>(
            Template<Mission::NPC::SmartNPCPresenter>("Smart"));
        manager->ragdollNPCPresenter = engine::Handle<Mission::NPC::RagdollNPCPresenter>(
            Template<Mission::NPC::RagdollNPCPresenter>("Ragdoll"));
        manager->waitingAnimators.push_back({Mission::NPC::NPCWaitingType::FightIdle, {}});
        // Running is the sole behaviour type with a graph. The test for a missing graph relies on
        // QuestActor1 being absent, so adding that type here would make it fail.
        manager->behaviours.push_back({Mission::NPC::NPCBehaviourType::Running,
                     engine::AssetRef<Mission::NPC::NPCBehaviourGraph>("NPC/Idle.npcgraph.json", assets.Load<Mission::NPC::NPCBehaviourGraph>("NPC/Idle.npcgraph.json"))});
        // Called once the context holds the common services. Tests that add a fraction, player,
        // balloon or effects service call it again after the addition.
        manager->SetServices(&context);
        // The default kind for Spawn. Its priority of 0 lets a test outrank it with any positive
        // number.
        Kind("NPC/Gangster", 0);
    }
    // Builds a presenter template on its own object. The object is switched off before the
    // components go on, so the template is not a live NPC in the scene, and the presenter is wired
    // to the animator beside it.
    template <class T>
    T* Template(const char* name)
    {
        engine::SceneObject* object = engine.CreateObject(name);
        object->SetActive(false);
        T* presenter = object->AddComponent<T>();
        presenter->animator = engine::Handle<engine::Animator>(object->AddComponent<engine::Animator>());
        return presenter;
    }
    // Adds a kind to the databases, which take ownership, and returns a reference to the record.
    // Tests use that reference to change the fraction, ragdoll or behaviour, and must do so before
    // spawning the NPC that should have it.
    NPCInfo& Kind(const std::string& name, int priority)
    {
        auto info = std::make_unique<NPCInfo>();
        info->npcName = name;
        info->fraction = FractionType::Gangster;
        info->startPriority = priority;
        info->maxHealth = 100.0f;
        info->modelTemplate =
            engine::AssetRef<engine::Prefab>("NPC/Gangster.prefab.json", assets.LoadPrefab("NPC/Gangster.prefab.json"));
        info->ragdollTemplate = engine::AssetRef<engine::Prefab>("NPC/GangsterRagdoll.prefab.json",
                                                                 assets.LoadPrefab("NPC/GangsterRagdoll.prefab.json"));
        return databases.Add(std::move(info));
    }
    // Places NPCs on the x axis at ground height and returns the id the manager gave. Tests space
    // them by x alone.
    int Spawn(const std::string& name = "NPC/Gangster", float x = 0.0f)
    {
        return manager->SpawnSmartNPC(name, {x, 0.0f, 0.0f}, engine::Quaternion::Identity());
    }
    int Count(NPCState state) const
    {
        int n = 0;
        for (const auto& container : manager->Containers()) {
            n += container->CurrentState == state ? 1 : 0;
        }
        return n;
    }
    // Dereferences the container without a check, so the id must be one the manager still holds.
    NPCState StateOf(int id) const { return manager->FindContainer(id)->CurrentState; }
    // Steps the engine in slices of 0.02 s until the game clock has moved by the given time. The
    // 1e-4 margin absorbs float rounding: 0.1 s comes to five steps, and without the margin a sum
    // just short of the end would add a sixth.
    void RunFor(float seconds)
    {
        const float end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end - 1e-4f) {
            engine.Step(0.02f);
        }
    }
};

TEST(NPCManager, AtMostTenActAndAHigherPriorityNewcomerSendsOneBackToWaiting)
{
    ManagerFixture f;
    f.Kind("NPC/Boss", 5);
    std::vector<int> spawned;
    for (int i = 0; i < 12; ++i) {
        spawned.push_back(f.Spawn("NPC/Gangster", static_cast<float>(i)));
    }
    // Twelve NPCs of equal priority compete for ten active places, so two are left waiting.
    EXPECT_EQ(f.Count(NPCState::Smart), 10);
    EXPECT_EQ(f.Count(NPCState::Waiting), 2);
    // The quest side hears of all twelve in spawn order, including the two that end up waiting.
    EXPECT_EQ(f.quests.activated, spawned);
    for (const auto& container : f.manager->Containers()) {
        const bool smart = container->CurrentState == NPCState::Smart;
        // The presenter's class has to agree with the state: a smart presenter for Smart and some
        // other class for Waiting. The model must hang under whichever presenter is current, or
        // the body would be left behind after a swap.
        EXPECT_EQ(dynamic_cast<Mission::NPC::SmartNPCPresenter*>(container->Presenter.Get()) != nullptr, smart);
        EXPECT_EQ(container->NPCModelInstance->GetTransform()->Parent(), container->Presenter->GetTransform());
    }

    // Priority 5 beats 0, so the boss takes a place at once and one gangster steps back. Of the
    // thirteen NPCs ten stay Smart and 2 + 1 = 3 wait.
    const int boss = f.Spawn("NPC/Boss");
    EXPECT_EQ(f.StateOf(boss), NPCState::Smart) << "the newcomer's own take-over runs the state pass";
    EXPECT_EQ(f.Count(NPCState::Smart), 10);
    EXPECT_EQ(f.Count(NPCState::Waiting), 3);
}

TEST(NPCManager, AKnockedDownNPCRanksLastSoAWaitingOneTakesItsPlace)
{
    ManagerFixture f;
    f.Kind("NPC/Guard", 1);
    std::vector<int> guards;
    for (int i = 0; i < 10; ++i) {
        guards.push_back(f.Spawn("NPC/Guard", static_cast<float>(i)));
    }
    // The ten guards fill every active place, and the drop leaves nine Smart. The late guard then
    // becomes the tenth despite having the same priority and standing farther out.
    f.manager->DropNPCToRagdoll(guards[0], engine::Vector3::Zero());
    EXPECT_EQ(f.StateOf(guards[0]), NPCState::Ragdoll);
    EXPECT_NE(dynamic_cast<Mission::NPC::RagdollNPCPresenter*>(f.manager->FindContainer(guards[0])->Presenter.Get()),
              nullptr);
    const int late = f.Spawn("NPC/Guard", 20.0f);
    EXPECT_EQ(f.StateOf(late), NPCState::Smart);
    EXPECT_EQ(f.Count(NPCState::Smart), 10);
    EXPECT_EQ(f.StateOf(guards[0]), NPCState::Ragdoll) << "the state pass leaves other states alone";
}

TEST(NPCManager, HitsAreReportedAndAKillDropsTheLoot)
{
    ManagerFixture f;
    f.databases.FindInfo("NPC/Gangster");
    // A cast to a reference throws when the record is of another type, so a wrong entry ends the
    // test here. The loot is set on the shared kind before the NPC is spawned.
    auto& info = dynamic_cast<NPCInfo&>(*f.databases.FindInfo("NPC/Gangster"));
    info.lootInfo = engine::AssetRef<Mission::Pickups::LootInfo>(
        "NPC/Loot.asset.json", f.assets.Load<Mission::Pickups::LootInfo>("NPC/Loot.asset.json"));
    const int id = f.Spawn();
    // The kind has 100 health, so 30 damage leaves the 70 expected below.
    f.manager->Hit(id, 77, 30.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    // The size is asserted first because an ASSERT leaves the test on failure, which keeps the
    // indexing below off an empty vector. The same pattern guards the other recorded lists.
    ASSERT_EQ(f.quests.changes.size(), 1u);
    EXPECT_EQ(f.quests.changes[0].owner, id);
    EXPECT_EQ(f.quests.changes[0].other, 77);
    EXPECT_EQ(f.quests.changes[0].fraction, FractionType::Gangster);
    EXPECT_EQ(f.quests.changes[0].hp, 70.0f);
    EXPECT_EQ(f.quests.changes[0].maxHP, 100.0f);
    EXPECT_TRUE(f.manager->IsHitTargetLivelyAndNotDead(id, {}, {}));

    // 80 damage against the remaining 70 kills. The death has to show in four places at once: the
    // kill report, the status flag, the ragdoll state and the dropped loot.
    f.manager->HitMelee(id, 78, 80.0f, {}, {0, 0, 1}, Dialing::DamageType::Blunt);
    ASSERT_EQ(f.quests.kills.size(), 1u);
    EXPECT_EQ(f.quests.kills[0].other, 78);
    const auto* container = f.manager->FindContainer(id);
    EXPECT_TRUE(container->Status->IsDead);
    EXPECT_EQ(container->CurrentState, NPCState::Ragdoll);
    // The ids of those who hit are kept in the order of their hits, the last one being the killer.
    EXPECT_EQ(container->attackers, (std::vector<int>{77, 78}));
    ASSERT_EQ(f.pickups.created.size(), 2u) << "Count pickups of the drop";
    EXPECT_EQ(f.pickups.created[0].name, "Pickup/Money");
    EXPECT_EQ(f.pickups.created[0].amount, 25);
    EXPECT_TRUE(f.pickups.created[0].destroyOutOfRange);
    EXPECT_FALSE(f.manager->IsHitTargetLivelyAndNotDead(id, {}, {}));

    // A dead body is not killed twice.
    f.manager->Hit(id, 77, 30.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    EXPECT_EQ(f.quests.kills.size(), 1u);
    EXPECT_EQ(f.pickups.created.size(), 2u);
}

TEST(NPCManager, ADeathFromAFailedWakeUpIsReportedToQuestsWithNoKiller)
{
    ManagerFixture f;
    const int id = f.Spawn();
    f.manager->DropNPCToRagdoll(id, engine::Vector3::Zero());
    auto* container = f.manager->FindContainer(id);
    ASSERT_NE(container->RagdollController, nullptr);
    // The ragdoll's callback is invoked directly, so this death does not come through Hit and
    // there is no one to name. The report therefore carries -1 as the other id.
    container->RagdollController->OnFailWakeupAttempt();
    EXPECT_TRUE(container->Status->IsDead);
    ASSERT_EQ(f.quests.kills.size(), 1u);
    EXPECT_EQ(f.quests.kills[0].owner, id);
    EXPECT_EQ(f.quests.kills[0].other, -1);
    EXPECT_FALSE(container->RagdollController->AdditionalStandUpCondition()) << "the dead do not stand up";
}

// The timeline is a kill at 0.1 s, a second shot at 4.1 s and checks at 8.6 s and 9.2 s. The first
// check is 8.5 s after the death but 4.5 s after the last shot, so the body is still there; the
// second is 5.1 s after that shot, so it is gone.
TEST(NPCManager, ShootingADeadBodyKeepsItUntilFiveSecondsAfterTheLastShot)
{
    ManagerFixture f;
    const int id = f.Spawn();
    f.RunFor(0.1f);
    f.manager->Hit(id, 77, 200.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    f.RunFor(4.0f);
    f.manager->Hit(id, 77, 10.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    f.RunFor(4.5f);
    EXPECT_TRUE(f.manager->IsContainsID(id)) << "the later shot refreshed the death time";
    f.RunFor(0.6f);
    EXPECT_FALSE(f.manager->IsContainsID(id));
}

TEST(NPCManager, FightersAreTheLivingAndBattlefieldNoiseIsRemembered)
{
    ManagerFixture f;
    const int alive = f.Spawn("NPC/Gangster", 0.0f);
    const int dead = f.Spawn("NPC/Gangster", 3.0f);
    f.manager->Hit(dead, 1, 500.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    // The map starts with an entry for an id the manager does not know. The call must remove it as
    // well as leave out the dead NPC, which is why the expected size is one.
    std::unordered_map<int, Mission::NPC::INPCPresenter*> fighters{{999, nullptr}};
    f.manager->GetPresentersForFight(fighters);
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters.count(alive), 1u);
    EXPECT_TRUE(f.manager->IsNPCAllRight(alive));
    EXPECT_FALSE(f.manager->IsNPCAllRight(dead));
    EXPECT_EQ(f.manager->GetTargetTransform(12345), nullptr);

    // Neither gangster is a quest actor, so both go, the dead body included.
    f.manager->RemoveAllNotQuestActorNPC();
    EXPECT_TRUE(f.manager->Containers().empty());
}

TEST(NPCManager, TheFightersMapKeepsTheEntriesThatStayAndDropsTheOnesThatWent)
{
    ManagerFixture f;
    const int first = f.Spawn("NPC/Gangster", 0.0f);
    const int second = f.Spawn("NPC/Gangster", 3.0f);
    // Each entry tests one case: 999 is unknown and must go, the first NPC has an outdated null
    // presenter that must be replaced, and the second NPC is missing and must be added.
    std::unordered_map<int, Mission::NPC::INPCPresenter*> fighters{{999, nullptr}, {first, nullptr}};
    f.manager->GetPresentersForFight(fighters);
    ASSERT_EQ(fighters.size(), 2u);
    EXPECT_EQ(fighters.at(first), f.manager->FindContainer(first)->Presenter.Get()) << "a stale presenter is replaced";
    // An element of an unordered_map keeps its address until it is erased, even across a rehash.
    // The address can therefore be compared after the next call to see that the entry stayed in
    // place.
    const auto* kept = &*fighters.find(first);

    f.manager->Hit(second, 1, 500.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});
    f.manager->GetPresentersForFight(fighters);
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(&*fighters.find(first), kept) << "the fighter that stayed kept its entry";
}

/// Everyone is everyone's enemy.
class AllHostile final : public Mission::Fractions::IFractionManager {
public:
    // Ignores both fractions, so two gangsters count as enemies and one kind is enough for a
    // target test.
    Mission::Fractions::Relation GetRelation(FractionType, FractionType) const override
    {
        return Mission::Fractions::Relation::Hostile;
    }
};

TEST(NPCManager, TheBestTargetIsKeptForASecondAndAnUnknownNPCIsAFault)
{
    ManagerFixture f;
    AllHostile fractions;
    f.context.Add<Mission::Fractions::IFractionManager>(&fractions);
    f.manager->SetServices(&f.context);
    const int chooser = f.Spawn("NPC/Gangster", 0.0f);
    const int far = f.Spawn("NPC/Gangster", 30.0f);
    // The target is asked for at about 0.1 s, 0.6 s and 1.7 s. The second question falls within a
    // second of the first and gets the old answer although a nearer enemy, 2 units away against
    // 30, has arrived.
    f.RunFor(0.1f);
    EXPECT_EQ(f.manager->GetBestTargetForNPC(chooser).ID, far);

    const int near = f.Spawn("NPC/Gangster", 2.0f);
    f.RunFor(0.5f);
    EXPECT_EQ(f.manager->GetBestTargetForNPC(chooser).ID, far) << "the answer is cached for a second";
    f.RunFor(1.1f); // past the cache and the 1.5 s list refresh
    EXPECT_EQ(f.manager->GetBestTargetForNPC(chooser).ID, near);

    // The exception is caught by hand because its text is checked too. ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        f.manager->GetBestTargetForNPC(4242);
        ADD_FAILURE() << "an unknown NPC has no target";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Not found NPC container with id '4242'.");
    }
}

/// The balloon registry as the manager sees it.
class RecordingAerostats final : public IAerostatManager {
public:
    Ballon* RegisterAerostat(int attachedToId, IAerostatMover* mover) override
    {
        registered.push_back(attachedToId);
        lastMover = mover;
        return nullptr; // the lift runs whole in the controller now: no balloon, no lift
    }
    // Counts calls and ignores the argument, since RegisterAerostat hands out null and there is no
    // balloon to tell apart.
    void RemoveBallon(Ballon*) override { ++removed; }
    std::vector<int> registered;
    int removed = 0;
    IAerostatMover* lastMover = nullptr;
};

TEST(NPCManager, ABalloonLiftsTheNearestBodyOnceAndBurstingItDropsTheNPC)
{
    ManagerFixture f;
    RecordingAerostats aerostats;
    f.context.Add<IAerostatManager>(&aerostats);
    f.manager->SetServices(&f.context);
    // The ragdoll is replaced on the kind before the spawn, because the lift picks one of that
    // ragdoll's bodies by distance.
    f.Kind("NPC/Lifted", 0).ragdollTemplate = engine::AssetRef<engine::Prefab>(
        "NPC/BalloonRagdoll.prefab.json", f.assets.LoadPrefab("NPC/BalloonRagdoll.prefab.json"));
    const int id = f.Spawn("NPC/Lifted");
    f.RunFor(0.1f);

    f.manager->AttachAerostat(id, {0.0f, 1.7f, 0.0f});
    ASSERT_EQ(f.StateOf(id), NPCState::Aerostat);
    EXPECT_EQ(aerostats.registered, std::vector<int>{id});
    // The manager passes itself as the mover, so the registry talks back to it and not to the
    // lifted NPC.
    EXPECT_EQ(aerostats.lastMover, static_cast<IAerostatMover*>(f.manager));
    const AerostatController& lift = *f.manager->FindContainer(id)->AerostatController;
    ASSERT_NE(lift.Target(), nullptr);
    EXPECT_EQ(lift.Target()->GetSceneObject()->Name(), "Head") << "the body nearest the point";
    EXPECT_EQ(lift.AdditionalFollowObjects().size(), 1u);
    EXPECT_NEAR(lift.Height(), 1.7f + AerostatHeights::NPCHeight, 0.02f) << "the attach point sits on the head";
    engine::Transform* held = nullptr;
    engine::Vector3 local;
    f.manager->GetAttachPoint(id, held, local);
    EXPECT_EQ(held, lift.Target()->GetTransform());

    std::unordered_map<int, Mission::NPC::INPCPresenter*> fighters;
    f.manager->GetPresentersForFight(fighters);
    EXPECT_EQ(fighters.count(id), 0u) << "a lifted NPC is no melee target";
    // The second attach names a lower point and the jump force would throw a free NPC, yet neither
    // may disturb a running lift: the state and the single registration stay as they were.
    f.manager->AttachAerostat(id, {0.0f, 1.0f, 0.0f});
    f.manager->ApplyJumperForce(id, {0.0f, 12.0f, 0.0f});
    EXPECT_EQ(aerostats.registered.size(), 1u) << "a second balloon does nothing";
    EXPECT_EQ(f.StateOf(id), NPCState::Aerostat);

    // Bursting has to do three things together: move the NPC to Ragdoll, tell the registry and
    // clear the lift controller. A repeat finds no lift and must not reach the registry again.
    f.manager->BlowBallon(id);
    EXPECT_EQ(f.StateOf(id), NPCState::Ragdoll);
    EXPECT_EQ(aerostats.removed, 1);
    EXPECT_EQ(f.manager->FindContainer(id)->AerostatController, nullptr);
    f.manager->BlowBallon(id);
    EXPECT_EQ(aerostats.removed, 1) << "only a lifted NPC has a balloon to burst";
    // The pointer still holds the head from the earlier call, so this also shows that it is
    // overwritten with null when there is no lift.
    f.manager->GetAttachPoint(id, held, local);
    EXPECT_EQ(held, nullptr);

    // Removing a lifted NPC lets its balloon go too.
    f.manager->AttachAerostat(id, {0.0f, 1.0f, 0.0f});
    // An NPC dropped by a burst balloon can be lifted again, which is what takes the removal count
    // from one to two.
    ASSERT_EQ(f.StateOf(id), NPCState::Aerostat);
    f.manager->RemoveAllNotQuestActorNPC();
    EXPECT_EQ(aerostats.removed, 2);
}

TEST(NPCManager, PolicemenAreCountedAliveAndKnownDeadButNeverWokenByThePolice)
{
    ManagerFixture f;
    f.Kind("NPC/Cop", 0).fraction = FractionType::Police;
    const int gangster = f.Spawn("NPC/Gangster", 0.0f);
    const int cop = f.Spawn("NPC/Cop", 3.0f);
    const int deadCop = f.Spawn("NPC/Cop", 6.0f);
    f.manager->Hit(deadCop, 1, 500.0f, Dialing::DamageType::Bullet, {}, {0, 0, 1});

    // Starts with a leftover entry to show that the list is refilled and not appended to. The dead
    // policeman is left out, so one position remains.
    std::vector<Mission::RuntimeID::IDPosition> positions{{77, {}}};
    f.manager->GetAlivePolicemansPositions(positions);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].ID, cop);
    EXPECT_NEAR(positions[0].pos.x, 3.0f, 0.5f);
    // Being a policeman depends on the fraction and not on being alive, so the dead one still
    // counts, while the gangster and the unknown id do not. Activation is refused in all four
    // cases, even for the living policeman.
    const struct {
        int id;
        bool policeman;
    } cases[] = {{cop, true}, {deadCop, true}, {gangster, false}, {4242, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.manager->IsIDPoliceman(c.id), c.policeman) << c.id;
        EXPECT_FALSE(f.manager->MakePolicemanActive(c.id)) << c.id;
    }
}

TEST(NPCManager, AJumpPadWakesAWaitingNPCAndLaunchesASmartOne)
{
    ManagerFixture f;
    std::vector<int> spawned;
    // Eleven is one more than the ten active places, so exactly one NPC waits. The loop below
    // finds it by state and does not assume which one was passed over.
    for (int i = 0; i < 11; ++i) {
        spawned.push_back(f.Spawn("NPC/Gangster", static_cast<float>(i)));
    }
    int waiting = -1;
    for (int id : spawned) {
        if (f.StateOf(id) == NPCState::Waiting) {
            waiting = id;
        }
    }
    ASSERT_NE(waiting, -1);
    // The waiting NPC must first become Smart, since the jump is read from its controller; both
    // results are expected without a step in between.
    f.manager->ApplyJumperForce(waiting, {0.0f, 12.0f, 0.0f});
    EXPECT_EQ(f.StateOf(waiting), NPCState::Smart);
    EXPECT_TRUE(f.manager->FindContainer(waiting)->Controller->InAirFromJumper());
    // An id that does not exist is ignored: there is nothing to compare, and the test passes as
    // long as no exception escapes.
    f.manager->ApplyJumperForce(12345, {0.0f, 12.0f, 0.0f});
}

TEST(NPCManager, BehaviourGraphsComeByTypeAndAMissingOneIsAConfigurationFault)
{
    ManagerFixture f;
    const int id = f.Spawn();
    const auto* container = f.manager->FindContainer(id);
    ASSERT_NE(container->BehaviourController->CurrentState(), nullptr);
    EXPECT_EQ(container->BehaviourController->CurrentState()->name, "Idle");
    EXPECT_EQ(container->BehaviourController->ID, id);
    try {
        // The NPC is known but the fixture has no graph for this type, so the call throws and
        // names the type in its message.
        f.manager->SetNPCBehaviour(id, Mission::NPC::NPCBehaviourType::QuestActor1);
        ADD_FAILURE() << "expected a throw";
    } catch (const std::invalid_argument& fault) {
        EXPECT_EQ(std::string(fault.what()), "Not found behaviour graph with type 'QuestActor1'");
    }
    // For an unknown NPC the same missing type raises nothing, unlike GetBestTargetForNPC, which
    // throws for an id it cannot find.
    f.manager->SetNPCBehaviour(12345, Mission::NPC::NPCBehaviourType::QuestActor1);

    f.Kind("NPC/Actor", 0).preferedBehaviour = Mission::NPC::NPCBehaviourType::QuestActor1;
    // The same fault appears at spawn time when a kind prefers a behaviour without a graph.
    EXPECT_THROW(f.Spawn("NPC/Actor"), std::invalid_argument);
}

TEST(NPCManager, AGroupIsPlacedOnceTheGroundUnderItExists)
{
    ManagerFixture f;
    auto* spawner = f.engine.CreateObject("Gang")->AddComponent<Mission::NPC::NPCGroupSpawner>();
    spawner->GetTransform()->SetPosition({0.0f, 0.0f, 10.0f});
    spawner->npcManager = engine::Handle<NPCManager>(f.manager);
    spawner->npcName = "NPC/Gangster";
    spawner->count = 3;
    spawner->radius = 2.0f;
    EXPECT_FALSE(spawner->TrySpawn()) << "no ground yet: the location has not loaded";
    EXPECT_TRUE(f.manager->Containers().empty());

    engine::SceneObject* ground = f.engine.CreateObject("Ground");
    // The box is 1 thick and centred at -0.5, so its top lies at height 0.
    ground->AddComponent<engine::BoxCollider>(engine::Vector3(100.0f, 1.0f, 100.0f), engine::Vector3(0.0f, -0.5f, 0.0f));
    f.engine.Step(0.02f);
    EXPECT_TRUE(spawner->TrySpawn());
    ASSERT_EQ(spawner->SpawnedIDs().size(), 3u);
    for (int id : spawner->SpawnedIDs()) {
        const auto* container = f.manager->FindContainer(id);
        ASSERT_NE(container, nullptr);
        EXPECT_FALSE(container->RemovableInactiveSector) << "a placed group stays when its sector goes";
        const engine::Vector3 at = container->Presenter->GetTransform()->Position();
        // Both heights are set to zero, so this measures the horizontal distance: each NPC stands
        // on the circle of radius 2 around the spawner, not merely inside it.
        EXPECT_NEAR(engine::Vector3::Distance({at.x, 0.0f, at.z}, {0.0f, 0.0f, 10.0f}), 2.0f, 1e-3f);
    }
    // A group already placed still answers true, so the result means "is spawned" and not "spawned
    // just now"; the unchanged count shows that nothing was added.
    EXPECT_TRUE(spawner->TrySpawn());
    EXPECT_EQ(f.manager->Containers().size(), 3u) << "once only";
}

TEST(NPCManager, AGroupWithASpawnRangeWaitsUntilThePlayerComesThatClose)
{
    ManagerFixture f;
    FakePlayer player;
    player.position = {0.0f, 30.0f, 100.0f};
    f.context.Add<Zumbra::Velk::Mission::Player::IPlayerManager>(&player);
    f.manager->SetServices(&f.context);
    engine::SceneObject* ground = f.engine.CreateObject("Ground");
    ground->AddComponent<engine::BoxCollider>(engine::Vector3(300.0f, 1.0f, 300.0f), engine::Vector3(0.0f, -0.5f, 0.0f));
    f.engine.Step(0.02f);
    auto* spawner = f.engine.CreateObject("Turf")->AddComponent<Mission::NPC::NPCGroupSpawner>();
    spawner->npcManager = engine::Handle<NPCManager>(f.manager);
    spawner->npcName = "NPC/Gangster";
    spawner->count = 2;
    spawner->spawnRange = 50.0f;
    EXPECT_FALSE(spawner->TrySpawn()) << "the player is 100 m away";
    player.position = {0.0f, 30.0f, 50.5f};
    EXPECT_FALSE(spawner->TrySpawn()) << "still beyond 50 m";
    // The offsets 40 and 30 give sqrt(1600 + 900) = 50, exactly the range, so the limit itself
    // counts as inside. The height of 200 plays no part.
    player.position = {40.0f, 200.0f, 30.0f};
    EXPECT_TRUE(spawner->TrySpawn()) << "50 m away horizontally, whatever the height";
    EXPECT_EQ(spawner->SpawnedIDs().size(), 2u);

    // The range shrinks to 10 with the player 100 away, which would refuse a new group, but the
    // check no longer applies once the group exists.
    spawner->spawnRange = 10.0f;
    player.position = {0.0f, 0.0f, 100.0f};
    EXPECT_TRUE(spawner->TrySpawn()) << "a spawned group stays spawned";
    EXPECT_EQ(f.manager->Containers().size(), 2u);
}

TEST(NPCManager, TakingOverAnNPCMakesThePooledBodiesAndPresentersItsDeathAndStandUpTake)
{
    ManagerFixture f;
    const NPCInfo& kind = f.databases.GetInfo<NPCInfo>("NPC/Gangster");
    engine::SceneObject* model = kind.ModelTemplate()->Root();
    engine::SceneObject* ragdoll = kind.RagdollTemplate()->Root();
    for (int i = 0; i < 3; ++i) {
        f.Spawn("NPC/Gangster", static_cast<float>(i) * 3.0f);
    }
    // Gives zero for a template the pool has no entry for, so a body that was not prepared shows
    // up as a failed count and not as a null access.
    const auto free = [&f](engine::SceneObject* poolTemplate) {
        const auto* config = f.pool->ConfigOf(*poolTemplate);
        return config != nullptr ? config->Free.size() : 0u;
    };
    EXPECT_GE(free(ragdoll), 3u) << "one ragdoll body per NPC of the kind";
    EXPECT_GE(free(model), 3u) << "and one standing body for each to stand up in";
    EXPECT_GE(free(f.manager->ragdollNPCPresenter->GetSceneObject()), 3u);
    const auto* ragdolls = f.pool->ConfigOf(*ragdoll);
    ASSERT_NE(ragdolls, nullptr);
    // Made is copied now and compared after the deaths. The free count could not show this, since
    // it changes whenever a body is taken, while Made rises when a new one has to be built.
    const int made = ragdolls->Made;

    // Hit is called while the container list is being walked. That works because a killed NPC
    // stays in the list as a ragdoll and is removed later, as time passes.
    for (const auto& container : f.manager->Containers()) {
        f.manager->Hit(container->Status->NPCID, -1, 1000.0f, Mission::UniversalDialing::DamageType::Bullet,
                       container->Presenter->GetTransform()->Position(), engine::Vector3::Forward());
    }
    for (const auto& container : f.manager->Containers()) {
        EXPECT_EQ(container->CurrentState, NPCState::Ragdoll);
    }
    EXPECT_EQ(ragdolls->Made, made) << "the deaths took bodies made at the take-over";
}

/// Gives a body template a skinned part: a one-bone quad bound by the bone's name, as the models' parts are.
void AddSkinnedPart(engine::Engine& engine, engine::SceneObject& body)
{
    engine::SceneObject* bone = engine.CreateObject("Hips");
    bone->GetTransform()->SetParent(body.GetTransform(), false);
    engine::SceneObject* part = engine.CreateObject("Torso");
    part->GetTransform()->SetParent(body.GetTransform(), false);
    auto mesh = std::make_shared<engine::Mesh>("Torso");
    mesh->SetVertices({{-0.5f, 0.0f, 0.0f}, {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.0f}});
    // An ASSERT in a helper returns from the helper alone, so a failure here is recorded but the
    // calling test carries on. It is also why the helper returns void.
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    // Four weights for four vertices, one bind pose and one bone name: these lists have to agree
    // in length with the vertices and the single bone.
    ASSERT_TRUE(mesh->SetBoneWeights(std::vector<engine::BoneWeight>(4)));
    mesh->SetBindPoses({engine::Matrix4x4::Identity()});
    // The name must equal that of the bone object created above, since the renderer is given no
    // bones directly. Renaming one without the other would break the binding.
    mesh->SetBoneNames({"Hips"});
    auto* skin = part->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMesh(mesh);
    skin->SetSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Standard")));
}

// A pooled body comes out at a death or a stand-up, in play: its parts were skinned and uploaded when the NPC was
// taken over, so taking it and drawing it makes nothing new.
TEST(NPCManager, APooledBodyTakenInPlayIsDrawnWithoutAllocating)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    ManagerFixture f;
    // The null window and device need no display or graphics card but still keep the draw call
    // counts the test reads.
    auto* render = f.engine.AddSubsystem(
        std::make_unique<engine::RenderSystem>(engine::CreateNullWindow(320, 240), engine::CreateNullRenderDevice()));
    engine::SceneObject* eye = f.engine.CreateObject("Camera");
    eye->GetTransform()->SetPosition({0.0f, 1.0f, -4.0f});
    eye->AddComponent<engine::Camera>();
    const NPCInfo& kind = f.databases.GetInfo<NPCInfo>("NPC/Gangster");
    // The parts go onto the templates before the spawn, because the pooled bodies are made from
    // them at that moment; bodies made earlier would have nothing to draw.
    for (engine::SceneObject* poolTemplate : {kind.ModelTemplate()->Root(), kind.RagdollTemplate()->Root()}) {
        AddSkinnedPart(f.engine, *poolTemplate);
    }
    for (int i = 0; i < 2; ++i) { // bodies already in sight, so that the skinning's workers run
        engine::SceneObject* passerBy = f.engine.CreateObject("PasserBy");
        passerBy->GetTransform()->SetPosition({static_cast<float>(i) - 0.5f, 0.0f, 1.0f});
        AddSkinnedPart(f.engine, *passerBy);
    }
    f.Spawn();
    f.engine.Step(0.02f);
    render->RenderFrame(); // the render system's own first frame
    // The statistics are held by reference and show the latest frame at each read, while the draw
    // call count is copied as the baseline.
    const engine::GpuFrameStats& stats = render->Device().FrameStats();
    const int seenBefore = stats.drawCalls;

    for (engine::SceneObject* poolTemplate : {kind.ModelTemplate()->Root(), kind.RagdollTemplate()->Root()}) {
        SCOPED_TRACE(poolTemplate->Name());
        const auto* config = f.pool->ConfigOf(*poolTemplate);
        ASSERT_NE(config, nullptr);
        const int made = config->Made;
        engine::SceneObject& body = f.pool->GetFromPool(*poolTemplate, {0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
        ASSERT_EQ(config->Made, made) << "the body was made at the take-over";
        // Counting starts after the body has left the pool and stops before the checks, so just
        // the drawing is measured and not the allocations of the test framework.
        engine::testing::AllocationCounter counter;
        render->RenderFrame();
        counter.Stop();
        EXPECT_EQ(stats.drawCalls, seenBefore + 1) << "the body's part is drawn";
        EXPECT_EQ(counter.Count(), 0) << "heap allocations at the pooled body's first draw";
        // Returning the body takes it out of view, so the ragdoll's turn starts from the same
        // baseline of draw calls.
        f.pool->ReturnToPool(&body);
    }
}

/// Records the effects it is asked to play.
class RecordingEffects final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    // Emitted and played effects go into one list, so a test does not depend on which of the two
    // calls the manager uses.
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { played.push_back(p.EffectType); }
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { played.push_back(p.EffectType); }
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    std::vector<std::string> played;
};

TEST(NPCManager, BloodShowsForBluntSliceAndBulletHitsAndForBluntAndSliceMelee)
{
    struct Case {
        Dialing::DamageType type;
        bool blood;
    };
    // Each case gets a new fixture, so no damage or effects carry over. The two hits of 1 damage
    // leave 98 of 100 health, which keeps death out of the result.
    for (const Case c : {Case{Dialing::DamageType::Blunt, true}, Case{Dialing::DamageType::Slice, true},
                         Case{Dialing::DamageType::Bullet, true}, Case{Dialing::DamageType::Simple, false},
                         Case{Dialing::DamageType::Collision, false}}) {
        ManagerFixture f;
        RecordingEffects effects;
        f.context.Add<Zumbra::Velk::Global::VFX::IVFXManager>(&effects);
        f.manager->SetServices(&f.context);
        const int id = f.Spawn();
        f.manager->Hit(id, 77, 1.0f, c.type, {}, {0, 0, 1});
        EXPECT_EQ(effects.played, c.blood ? std::vector<std::string>{"Hit/Blood"} : std::vector<std::string>{})
            << engine::EnumText(c.type);
        effects.played.clear();
        f.manager->HitMelee(id, 77, 1.0f, {}, {0, 0, 1}, c.type);
        // Bullet is where the two calls differ: it draws blood through Hit but not through
        // HitMelee. The list is cleared in between so that the melee hit is counted on its own.
        const bool meleeBlood = c.type == Dialing::DamageType::Blunt || c.type == Dialing::DamageType::Slice;
        EXPECT_EQ(effects.played.size(), meleeBlood ? 1u : 0u) << "melee, " << engine::EnumText(c.type);
    }
}

} // namespace
} // namespace npc_test
