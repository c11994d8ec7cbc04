/*
 * Checks how PedestrianManager fills the streets around the player with walkers and guards, and
 * how it hands a pedestrian to the NPC manager once something touches it. PedestrianFixture wires
 * the manager to fake roads, sectors, districts and a database, and its Run method moves the
 * engine and the manager forward together in frames of 0.1 s. Spawning is spread over such frames,
 * so tests wait a set time after StartNow before they count. TakingNPCs stands at the receiving
 * end and records both the takeover and the action that follows it.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/pedestrians/PedestrianManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace npc_test {
namespace {

namespace Pd = Mission::Pedestrians;
namespace Roads = Mission::RoadSystem;
using Pd::PedestrianManager;
using Pd::PedestrianManagerState;
using Mission::Fractions::FractionType;

class WalkGraph final : public Roads::IRoadManager {
public:
    ENGINE_TYPE_INLINE(WalkGraph, void, "Test.NpcWorld.WalkGraph") { t.Implements<Roads::IRoadManager>(); }
    const Roads::RoadPoint* GetRoadPoint(int index, Roads::RoadMapType type) const override
    {
        // The pointer leads into the vector, so adding a node later can make it dangle; tests add
        // all their nodes before StartNow. An index out of range throws, and other map types give
        // null.
        return type == Roads::RoadMapType::Pedestrian ? &points.at(static_cast<std::size_t>(index)) : nullptr;
    }
    int GetCountRoadPoints(Roads::RoadMapType type) const override
    {
        // Zero for the other map types, in line with the null that GetRoadPoint returns for them.
        return type == Roads::RoadMapType::Pedestrian ? static_cast<int>(points.size()) : 0;
    }
    void PostResolved() override {}
    std::vector<Roads::RoadPoint> points;
};

/// Sector 0 is active, sector 1 (x beyond 1000) is not.
class TwoSectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    ENGINE_TYPE_INLINE(TwoSectors, void, "Test.NpcWorld.TwoSectors")
    {
        t.Implements<Zumbra::Velk::Common::SectorManager::ISectorManager>();
    }
    // Only x counts: 1000 itself is still sector 0, and moving a pedestrian to x = 2000 puts it in
    // the inactive sector.
    int GetSector(const engine::Vector3& p) const override { return p.x > 1000.0f ? 1 : 0; }
    bool IsInActiveSector(const engine::Vector3& p) const override { return GetSector(p) == 0; }
    void GetAllActiveSectors(std::vector<int>& sectors) const override { sectors.assign(1, 0); }
};

class OneKindDistricts final : public Mission::Districts::IDistrictManager {
public:
    ENGINE_TYPE_INLINE(OneKindDistricts, void, "Test.NpcWorld.OneKindDistricts")
    {
        t.Implements<Mission::Districts::IDistrictManager>();
    }
    // Names the same kind for every sector, so the kind of a walker does not depend on where it
    // spawns.
    const std::string& GetPedestrianForSector(int) override { return kind; }
    Db::CarForSpawn GetCarForSector(int) override { return {}; }
    std::string kind = "NPC/Citizen";
};

/// Takes over pedestrians and records what reached it after.
class TakingNPCs final : public Mission::NPC::INPCManager,
                         public Dialing::IHitReceiverManager,
                         public Dialing::IKickableManager,
                         public Dialing::IRopeDraggableManager,
                         public Dialing::IAerostatAttacherManager,
                         public Dialing::IJumperReactableManager,
                         public Dialing::ICollisionEnterManager {
public:
    ENGINE_TYPE_INLINE(TakingNPCs, void, "Test.NpcWorld.TakingNPCs")
    {
        t.Implements<Mission::NPC::INPCManager, Dialing::IHitReceiverManager>();
    }
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return Zumbra::Velk::Common::EntityType::NPC; }
    void Kick(int id, float, float, const engine::Vector3&, const engine::Vector3&) override { calls.emplace_back("Kick", id); }
    // The attach point is an output: the caller's pointer is overwritten, which lets a test check
    // that the manager passes it back through its own Drag.
    void Drag(int id, const engine::Vector3&, float, engine::Transform*& attach) override
    {
        calls.emplace_back("Drag", id);
        attach = rope;
    }
    void AttachAerostat(int id, const engine::Vector3&) override { calls.emplace_back("AttachAerostat", id); }
    void ApplyJumperForce(int id, const engine::Vector3&) override { calls.emplace_back("ApplyJumperForce", id); }
    void CollisionEnter(int ownerID, int, const engine::Collision&) override { calls.emplace_back("CollisionEnter", ownerID); }
    // The name of the method and the id, in call order. The names match the case names in the
    // handover test.
    std::vector<std::pair<std::string, int>> calls;
    /// What the rope is attached to on a drag.
    engine::Transform* rope = nullptr;
    // True only for ids taken over before, so this manager does not claim pedestrians that are
    // still walking.
    bool IsContainsID(int id) const override { return std::find(taken.begin(), taken.end(), id) != taken.end(); }
    // Only the id is kept. The status comes by reference and is not needed after the call.
    void TakeControllAboveNPC(engine::SceneObject*, Mission::NPC::NPCStatus& status) override { taken.push_back(status.NPCID); }
    void Hit(int ownerID, int, float damage, Dialing::DamageType, const engine::Vector3&, const engine::Vector3&) override
    {
        hits.emplace_back(ownerID, damage);
    }
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return true; }
    std::vector<int> taken;
    std::vector<std::pair<int, float>> hits;
};

struct PedestrianFixture {
    engine::Engine engine;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    BeanContext context;
    FakeDatabase database;
    FakePlayer player;
    WalkGraph graph;
    TwoSectors sectors;
    OneKindDistricts districts;
    TakingNPCs npcs;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    PedestrianManager* pedestrians = nullptr;

    // The order matters: types are registered first, the beans are in the context before it is
    // injected, and PostResolved runs only after that, since it may look beans up.
    PedestrianFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* services = engine.CreateObject("Services");
        pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Add<Mission::RuntimeID::IRuntimeGeneratorID>(ids);
        context.Add<Db::IDatabaseManager>(&database);
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<Roads::IRoadManager>(&graph);
        context.Add<Zumbra::Velk::Common::SectorManager::ISectorManager>(&sectors);
        context.Add<Mission::Districts::IDistrictManager>(&districts);
        context.Add<Mission::NPC::INPCManager>(&npcs);
        engine::SceneObject* shell = engine.CreateObject("Shell");
        // The shell is only a template from which bodies are made, so its object is inactive and
        // takes no part in the scene.
        shell->SetActive(false);
        pedestrians = services->AddComponent<PedestrianManager>();
        pedestrians->dummyNPCPresenterTemplate =
            engine::Handle<Mission::NPC::DummyNPCPresenter>(shell->AddComponent<Mission::NPC::DummyNPCPresenter>());
        // The cast makes SetInjected see the pointer as the base context type and not as
        // BeanContext.
        SetInjected(*pedestrians, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        // Run calls UpdateProcess by hand with a fixed time. The component is disabled so that the
        // engine's step does not drive it a second time.
        pedestrians->SetEnabled(false);
        pedestrians->PostResolved();
        Kind("NPC/Citizen", FractionType::Civilian);
        Kind("NPC/Cop", FractionType::Police);
    }
    void Kind(const std::string& name, FractionType fraction)
    {
        auto info = std::make_unique<Db::NPCInfo>();
        info->npcName = name;
        info->fraction = fraction;
        info->maxHealth = 100.0f;
        // Both kinds use the same prefab, so walkers and guards draw on one supply of models. The
        // pooling test at the end relies on this.
        info->modelTemplate =
            engine::AssetRef<engine::Prefab>("NPC/Gangster.prefab.json", assets.LoadPrefab("NPC/Gangster.prefab.json"));
        database.Add(std::move(info));
    }
    void Node(const engine::Vector3& at, bool guard = false)
    {
        Roads::RoadPoint point;
        point.Point = at;
        point.IsGuard = guard;
        // Only a guard node lists the kinds that may stand on it; an ordinary node leaves the list
        // empty.
        if (guard) {
            point.NPCsTypes = {"NPC/Cop"};
        }
        graph.points.push_back(point);
    }
    /// Frames of 0.1 s.
    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame count. A quotient such as 7.9999 would otherwise
        // be cut to 7 frames where 8 are meant.
        for (int i = 0; i < static_cast<int>(seconds / 0.1f + 0.5f); ++i) {
            engine.Step(0.1f);
            pedestrians->UpdateProcess(0.1f);
        }
    }
};

// The nodes lie on the x axis and the player stays at its default position, so x is the distance.
// The values sit on both limits, 30 and 150, which are still used, and 1 m beyond them.
TEST(Pedestrians, OnlyNodesThirtyToOneHundredFiftyMetresAwayAreUsed)
{
    struct Case {
        float distance;
        bool used;
    };
    for (const Case& c : {Case{29.0f, false}, Case{30.0f, true}, Case{150.0f, true}, Case{151.0f, false}}) {
        SCOPED_TRACE(c.distance);
        PedestrianFixture f;
        f.Node({c.distance, 0.0f, 0.0f});
        f.pedestrians->StartNow();
        // Long enough for several spawn attempts, so a count of 0 means that the node was refused
        // and not that its turn had yet to come.
        f.Run(3.0f);
        EXPECT_EQ(f.pedestrians->WalkersCount(), c.used ? 1 : 0);
    }
}

TEST(Pedestrians, OneSpawnPerCycleAndFarOnesAreRemoved)
{
    PedestrianFixture f;
    // The nodes are 40, 80 and 120 away, all within the usable range, so only the pace of the
    // cycles limits the count.
    f.Node({40.0f, 0.0f, 0.0f});
    f.Node({0.0f, 0.0f, 80.0f});
    f.Node({0.0f, 0.0f, -120.0f});
    f.pedestrians->StartNow();
    // Prepare, read the sectors, five failed guard attempts, then the walker.
    f.Run(1.0f);
    EXPECT_EQ(f.pedestrians->WalkersCount(), 1) << "one per cycle";
    f.Run(5.0f);
    EXPECT_EQ(f.pedestrians->WalkersCount(), 3);

    // A walker that ends up in an inactive sector is removed in the next cycle.
    f.pedestrians->Pedestrians()[0]->Presenter->GetTransform()->SetPosition({2000.0f, 0.0f, 0.0f});
    // The cap equals the present count, so no fourth walker can hide the removal. The wait of 1.5
    // s is long enough for the removal and too short for a replacement, so 3 becomes 2.
    f.pedestrians->maxPedestrianCount = 3;
    f.Run(1.5f);
    EXPECT_EQ(f.pedestrians->WalkersCount(), 2);
}

TEST(Pedestrians, AHitPedestrianBecomesAnNPCThatTakesTheHit)
{
    PedestrianFixture f;
    f.Node({40.0f, 0.0f, 0.0f});
    f.pedestrians->StartNow();
    f.Run(1.0f);
    ASSERT_EQ(f.pedestrians->WalkersCount(), 1);
    // Read before the hit, because the pedestrian leaves the list when it is handed over.
    const int id = f.pedestrians->Pedestrians()[0]->Status.NPCID;
    f.pedestrians->Hit(id, 1, 25.0f, Dialing::DamageType::Bullet, {}, {});
    EXPECT_EQ(f.pedestrians->WalkersCount(), 0);
    EXPECT_EQ(f.npcs.taken, (std::vector<int>{id}));
    // The hit is not lost in the handover: the same damage of 25 reaches the new owner under the
    // same id.
    EXPECT_EQ(f.npcs.hits, (std::vector<std::pair<int, float>>{{id, 25.0f}}));
    f.pedestrians->Hit(id, 1, 25.0f, Dialing::DamageType::Bullet, {}, {});
    EXPECT_EQ(f.npcs.hits.size(), 1u) << "an id it no longer holds is ignored";
}

// Runs the same steps for each way of touching a pedestrian: it has to leave the list, be taken
// over under its id, and have the same call repeated on its new owner.
TEST(Pedestrians, KicksRopesBalloonsJumpPadsAndHardCollisionsHandThePedestrianOver)
{
    using Interaction = std::function<void(PedestrianManager&, int)>;
    // Lives outside the cases because the Drag lambda captures it by reference and writes to it in
    // both of its calls.
    engine::Transform* attached = nullptr;
    struct Case {
        const char* name;
        Interaction touch;
    };
    const Case cases[] = {
        {"Kick", [](PedestrianManager& p, int id) { p.Kick(id, 10.0f, 300.0f, {}, {1.0f, 0.0f, 0.0f}); }},
        {"Drag", [&attached](PedestrianManager& p, int id) { p.Drag(id, {1.0f, 0.0f, 0.0f}, 50.0f, attached); }},
        {"AttachAerostat", [](PedestrianManager& p, int id) { p.AttachAerostat(id, {0.0f, 1.0f, 0.0f}); }},
        {"ApplyJumperForce", [](PedestrianManager& p, int id) { p.ApplyJumperForce(id, {0.0f, 900.0f, 0.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PedestrianFixture f;
        f.Node({40.0f, 0.0f, 0.0f});
        f.pedestrians->StartNow();
        f.Run(1.0f);
        ASSERT_EQ(f.pedestrians->WalkersCount(), 1);
        const int id = f.pedestrians->Pedestrians()[0]->Status.NPCID;
        // The hook is made in the engine of this round, as each round has a fresh fixture.
        f.npcs.rope = f.engine.CreateObject("Hook")->GetTransform();
        // Cleared each round, since a value from an earlier round would point into an engine that
        // is gone.
        attached = nullptr;
        c.touch(*f.pedestrians, id);
        EXPECT_EQ(f.pedestrians->WalkersCount(), 0);
        EXPECT_EQ(f.npcs.taken, (std::vector<int>{id}));
        // Comparing with the case name also catches a touch that is passed on as a different call.
        EXPECT_EQ(f.npcs.calls, (std::vector<std::pair<std::string, int>>{{c.name, id}}));
        if (std::string(c.name) == "Drag") {
            EXPECT_EQ(attached, f.npcs.rope) << "the rope holds on to what the NPCs attached it to";
        }
        c.touch(*f.pedestrians, id);
        EXPECT_EQ(f.npcs.calls.size(), 1u) << "an id it no longer holds is ignored";
    }
}

TEST(Pedestrians, OnlyAHardCollisionHandsThePedestrianOverAndTheCarKeepsItsSpeed)
{
    struct Case {
        float speed;
        bool handedOver;
    };
    // One speed on either side of the limit: 0.5 leaves the pedestrian walking, 12 hands it over.
    // The exact limit is not tested here.
    for (const Case& c : {Case{0.5f, false}, Case{12.0f, true}}) {
        SCOPED_TRACE(c.speed);
        PedestrianFixture f;
        f.Node({40.0f, 0.0f, 0.0f});
        f.pedestrians->StartNow();
        f.Run(1.0f);
        ASSERT_EQ(f.pedestrians->WalkersCount(), 1);
        const int id = f.pedestrians->Pedestrians()[0]->Status.NPCID;
        engine::SceneObject* car = f.engine.CreateObject("Car");
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->SetMass(1500.0f);
        const engine::Vector3 toward = -f.pedestrians->Pedestrians()[0]->Presenter->GetTransform()->Forward();
        // The car drives into the pedestrian's back.
        engine::ContactPoint contact;
        contact.normal = toward;
        engine::Collision collision;
        collision.rigidbody = body;
        // The normal has length 1, so the relative speed is the speed of the case, for example 12.
        collision.relativeVelocity = toward * c.speed;
        collision.contactCount = 1;
        // Only the address of the contact is stored, so it must stay alive until CollisionEnter
        // returns.
        collision.contacts = &contact;
        f.pedestrians->CollisionEnter(id, 99, collision);
        EXPECT_EQ(f.pedestrians->WalkersCount(), c.handedOver ? 0 : 1);
        EXPECT_EQ(f.npcs.calls.size(), c.handedOver ? 1u : 0u);
        if (c.handedOver) {
            // The body was never given a velocity here, so it can match the relative velocity only
            // because the handover set it. That way a car is not stopped by the pedestrian it
            // hits.
            EXPECT_NEAR(engine::Vector3::Distance(body->Velocity(), collision.relativeVelocity), 0.0f, 1e-3f);
        }
    }
}

TEST(Pedestrians, OnlyPoliceOfficersAnswerAsPolicemen)
{
    PedestrianFixture f;
    // Spawns directly at a point and returns the new id, so this test needs neither nodes nor
    // StartNow.
    const int cop = f.pedestrians->SpawnGuardNPCOnPoint("NPC/Cop", {5.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    f.districts.kind = "NPC/Citizen";
    const int civilian = f.pedestrians->SpawnGuardNPCOnPoint("NPC/Citizen", {6.0f, 0.0f, 0.0f}, engine::Quaternion::Identity());
    std::vector<Mission::RuntimeID::IDPosition> positions;
    f.pedestrians->GetAlivePolicemansPositions(positions);
    // The civilian is spawned the same way and is just as alive, so a single position shows that
    // the list goes by fraction.
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].ID, cop);
    EXPECT_TRUE(f.pedestrians->IsIDPoliceman(cop));
    EXPECT_FALSE(f.pedestrians->IsIDPoliceman(civilian));
    EXPECT_FALSE(f.pedestrians->MakePolicemanActive(civilian));
    EXPECT_TRUE(f.pedestrians->IsContainsID(civilian)) << "a civilian stays a pedestrian";
    EXPECT_TRUE(f.pedestrians->MakePolicemanActive(cop));
    // Holds the cop alone, which also shows that the refused call for the civilian handed nobody
    // over.
    EXPECT_EQ(f.npcs.taken, (std::vector<int>{cop}));
}

TEST(Pedestrians, GuardsStandOnGuardNodesFirst)
{
    PedestrianFixture f;
    f.Node({50.0f, 0.0f, 0.0f}, true);
    f.Node({0.0f, 0.0f, 60.0f});
    // With a cap of one, the single guard node is enough to fill it, and the manager can then go
    // on to walkers.
    f.pedestrians->maxGuardsCount = 1;
    f.pedestrians->StartNow();
    f.Run(0.8f);
    EXPECT_EQ(f.pedestrians->GuardsCount(), 1);
    EXPECT_EQ(f.pedestrians->WalkersCount(), 0);
    // A guard keeps its post because its controller gets a move speed of zero.
    EXPECT_EQ(f.pedestrians->Pedestrians()[0]->Controller->MoveSpeed, 0.0f);
    f.Run(1.5f);
    EXPECT_EQ(f.pedestrians->WalkersCount(), 1) << "with the guards at their cap, a walker";
    EXPECT_EQ(f.pedestrians->GuardsCount(), 1);
}

// Checks that the whole supply is made while preparing and that play only reuses it. The counters
// are read after the first frame and compared at the end, after the caps were filled and three
// walkers were replaced.
TEST(Pedestrians, SpawningInPlayTakesNoNewBodiesModelsOrContainers)
{
    PedestrianFixture f;
    f.Node({-50.0f, 0.0f, 0.0f}, true);
    f.Node({40.0f, 0.0f, 0.0f});
    f.Node({0.0f, 0.0f, 80.0f});
    f.Node({0.0f, 0.0f, -120.0f});
    f.pedestrians->maxPedestrianCount = 3;
    f.pedestrians->maxGuardsCount = 1;
    f.pedestrians->StartNow();
    // A single frame does the preparing and moves on to reading sectors, so nothing has been
    // spawned when the counters are read.
    f.Run(0.1f);
    ASSERT_EQ(f.pedestrians->CurrentState(), PedestrianManagerState::ReadSectors) << "the storage is made while preparing";

    // Walkers and the guard share one model here, so one body waits for each pedestrian the caps allow.
    EXPECT_GE(f.pedestrians->IdleBodies(), 4u);
    engine::SceneObject* shell = f.pedestrians->dummyNPCPresenterTemplate->GetSceneObject();
    engine::SceneObject* model = f.database.GetInfo<Db::NPCInfo>("NPC/Cop").ModelTemplate()->Root();
    const auto* shells = f.pool->ConfigOf(*shell);
    const auto* models = f.pool->ConfigOf(*model);
    ASSERT_NE(shells, nullptr);
    ASSERT_NE(models, nullptr);
    // Copied as numbers, because the configs are live and go on counting.
    const int shellsMade = shells->Made;
    const int modelsMade = models->Made;
    // No pedestrian is out yet, so the free containers are all there are.
    const std::size_t containers = f.pedestrians->FreeContainers();

    // Fill the caps, then send pedestrians out of the active sectors and let new ones take their places.
    f.Run(8.0f);
    ASSERT_EQ(f.pedestrians->GuardsCount(), 1);
    ASSERT_EQ(f.pedestrians->WalkersCount(), 3);
    for (int round = 0; round < 3; ++round) {
        Mission::NPC::DummyNPCPresenter* gone = nullptr;
        for (Pd::PedestrianContainer* pedestrian : f.pedestrians->Pedestrians()) {
            // Guards are skipped: the test replaces walkers, and the guard has to keep its post
            // through all rounds.
            if (!pedestrian->IsGuard) {
                gone = pedestrian->Presenter;
                gone->GetTransform()->SetPosition({2000.0f, 0.0f, 0.0f});
                break;
            }
        }
        // Long enough for the lost walker to be removed and for a new one to take its place.
        f.Run(6.0f);
        ASSERT_EQ(f.pedestrians->WalkersCount(), 3) << "round " << round;
        // Looks for the body that was sent away among the current pedestrians, which shows that it
        // was reused and not merely replaced by a spare one.
        bool worn = false;
        for (const Pd::PedestrianContainer* pedestrian : f.pedestrians->Pedestrians()) {
            worn = worn || pedestrian->Presenter == gone;
        }
        EXPECT_TRUE(worn) << "the body of the walker that left comes back whole for the next one";
    }
    EXPECT_EQ(shells->Made, shellsMade);
    EXPECT_EQ(models->Made, modelsMade);
    // Containers only move between the free list and the active one, so the sum has to stay the
    // same.
    EXPECT_EQ(f.pedestrians->FreeContainers() + f.pedestrians->Pedestrians().size(), containers);
    for (const Pd::PedestrianContainer* pedestrian : f.pedestrians->Pedestrians()) {
        // Every active pedestrian has its controller, also those in a container that was used
        // before.
        EXPECT_NE(pedestrian->Controller, std::nullopt);
    }
}

} // namespace
} // namespace npc_test
