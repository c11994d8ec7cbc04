/*
 * Runs the special vehicle manager against real physics, real presenter prefabs and rigs, and
 * small fakes for ids, sectors, police, player and wrecks. The fixture's constructor registers
 * types, mounts the content, wires the manager's fields by hand and fills the vehicle database.
 * The tests then call the manager directly and read the outcome from its id queries, from the
 * vehicle's status or from what a fake recorded. Spawning yields an id, or -1 when refused, and
 * that id is the key for the later calls. The last two tests drive the manager through
 * PostResolved and OnUpdate, in that order.
 */
#include "engine/core/testing/AllocationCounter.h"
#include "engine/physics/Collider.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IExpManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/tests/ServiceDoubles.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/special/SpecialVehicleManager.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/world/ISectorManager.h"

#include <gtest/gtest.h>

namespace vehicle_test {
namespace {

namespace Police = Zumbra::Velk::Mission::Police;
using engine::Vector3;

/// Sector 0 is the whole world while active; a vehicle beyond x = 1000 stands outside it.
class FakeSectors final : public Zumbra::Velk::Common::SectorManager::ISectorManager {
public:
    // This answer depends on the position and the flag alone; it does not consult the list below,
    // so the two can be set independently.
    bool IsInActiveSector(const engine::Vector3& position) const override { return active && position.x < 1000.0f; }
    // Every spawn point is filed under sector 0, which is also the one sector in the default list,
    // so the points count as active from the start.
    int GetSector(const engine::Vector3&) const override { return 0; }
    void GetAllActiveSectors(std::vector<int>& sectors) const override
    {
        // Clearing and refilling the caller's vector keeps its capacity. The allocation test leans
        // on this, because this code runs inside the counted update.
        sectors.clear();
        if (active) {
            sectors.insert(sectors.end(), list.begin(), list.end());
        }
    }
    bool active = true;
    std::vector<int> list{0};
};

class FakeIds final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    int GetUniqueID() override { return next++; }
    // Starting at 100 keeps vehicle ids apart from -1, which means refused, and from the attacker
    // ids 1 and 9 used by the tests.
    int next = 100;
};

class FakePolice final : public Police::IPoliceManager {
public:
    void PlayerCreateCriminal(Police::Criminal type, int victim, const engine::Vector3&) override
    {
        // Reports are kept in the order they arrive, repeats included, so a test that compares the
        // whole list also notices a crime reported twice. The position is dropped.
        crimes.push_back({type, victim});
    }
    std::vector<std::pair<Police::Criminal, int>> crimes;
};

class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    void AddListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<
                                            Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                       Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    void RemoveListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<
                                               Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                          Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    // The hit test uses attacker 1 as the player because of this value.
    int GetPlayerID() const override { return 1; }
};

class FakeWrecks final : public V::IDestroyedVehiclesManager {
public:
    engine::Transform* DestroyVehicle(std::shared_ptr<V::VehicleStatus> status) override
    {
        // The status is marked dead and kept, and null is returned because no wreck object is
        // built here. The manager's lethal path therefore has to do without a transform.
        status->IsDead = true;
        wrecks.push_back(std::move(status));
        return nullptr;
    }
    std::vector<std::shared_ptr<V::VehicleStatus>> wrecks;
};

class SpecialVehicles : public ::testing::Test {
protected:
    SpecialVehicles()
    {
        // Registration comes before any prefab is loaded or component added, since both need the
        // types to be known.
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        assets = engine::MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
        world = engine::PhysicsWorld::For(&engine);
        engine::SceneObject* ground = engine::SceneObject::Create("Ground");
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        // The box is 1 m high and centred at -0.5, which puts its top at y = 0. At 4000 m wide it
        // reaches 2000 m each way, so the vehicles parked at 1100 to 1300 still stand on it.
        ground->AddComponent<engine::BoxCollider>(Vector3(4000.0f, 1.0f, 4000.0f));
        pool = engine::SceneObject::Create("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Put<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Put<UD::IUniversalDialer>(&dialer);

        manager = engine::SceneObject::Create("Special")->AddComponent<V::SpecialVehicleManager>();
        manager->physicsTankPresenterTemplate = Template("DummyPhysicsTankPresenter");
        manager->physicsHelicopterPresenterTemplate = Template("DummyPhysicsHelicopterPresenter");
        manager->physicsAircraftPresenterTemplate = Template("DummyPhysicsAircraftPresenter");
        // Only bit 18 is tested for obstacles. The blocker in the occupied-spot test is put on
        // that layer, while the ground is left off it.
        manager->checkSpawnLayer = 1u << 18;
        manager->poolManager = pool;
        manager->databaseManager = &databases;
        manager->generatorID = &ids;
        manager->sectorManager = &sectors;
        manager->destroyedVehiclesManager = &wrecks;
        manager->playerManager = &player;
        manager->policeManager = &police;
        SetContext();
        Entry<V::TankInfo>("Vehicle/Special/Tank", "Tank", 2000);
        Entry<V::HelicopterInfo>("Vehicle/Special/HelicopterShark", "HelicopterShark", 800);
        Entry<V::AircraftInfo>("Vehicle/Special/Aircraft", "Aircraft", 600);
        // The sedan is a proper database entry, so its refusal is due to its kind and not to an
        // unknown name.
        Entry<V::CarInfo>("Vehicle/Car/Sedan", "Sedan", 300);
    }

    // A failed ASSERT_NE returns from the function, which is allowed in a void method but not in a
    // constructor, so this step stands on its own.
    void SetContext()
    {
        // The bodies' Setup asks the context for the pool and the dialer.
        const engine::FieldInfo* field = engine::TypeOf<V::SpecialVehicleManager>().FindField("context");
        ASSERT_NE(field, nullptr);
        // The cast makes the view describe the context by its CorvaneContext base and not by the
        // table type of the test.
        const engine::ObjectView view = engine::ObjectView::From(static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        field->SetInjected(manager, std::span<const engine::ObjectView>(&view, 1));
    }

    engine::AssetRef<engine::Prefab> Template(const std::string& name)
    {
        const std::string path = "Velk/Mission/Vehicles/Presenters/" + name + ".prefab.json";
        std::string error;
        auto prefab = assets->LoadPrefab(path, &error);
        // EXPECT and not ASSERT, because the method returns a value: a failed load is reported and
        // an empty reference is still handed back.
        EXPECT_NE(prefab, nullptr) << error;
        return engine::AssetRef<engine::Prefab>(path, prefab);
    }

    template <class Info>
    void Entry(const std::string& name, const std::string& rig, int health)
    {
        auto info = std::make_unique<Info>();
        info->vehicleName = name;
        info->defaultHealth = health;
        // The collision test relies on this mass: its impulse of 12000 divided by 6000 gives 2
        // points of damage.
        info->mass = 6000.0f;
        const std::string path = "Velk/Mission/Vehicles/Rigs/" + rig + ".prefab.json";
        std::string error;
        info->model = engine::AssetRef<engine::Prefab>(path, assets->LoadPrefab(path, &error));
        EXPECT_TRUE(info->model) << error;
        // The database takes ownership; the entry is later found by the vehicle name and not by
        // the rig's file name.
        databases.Add(std::move(info));
    }

    /// A spawn point in the scene at x along the street.
    engine::Transform* Point(float x)
    {
        engine::SceneObject* point = engine::SceneObject::Create("SpawnPoint");
        point->GetTransform()->SetPosition(Vector3(x, 0.5f, 0.0f));
        return point->GetTransform();
    }

    int Spawn(const std::string& name, float x) { return manager->SpawnSpecialVehicle(name, *Point(x)); }

    // Declared first, so it exists before any other member and is destroyed after all of them. The
    // statuses held by the wrecks and the database entries are therefore released while the engine
    // still lives.
    engine::Engine engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    engine::PhysicsWorld* world = nullptr;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    TableContext context;
    ListDialer dialer;
    V::SpecialVehicleManager* manager = nullptr;
    services2_test::FakeDatabases databases;
    FakeIds ids;
    FakeSectors sectors;
    FakeWrecks wrecks;
    FakePlayer player;
    FakePolice police;
};

TEST_F(SpecialVehicles, EachKindIsParkedAsItsOwnRecordAndOtherEntriesAreRefused)
{
    struct Case {
        const char* name;
        bool created;
        // A captureless lambda converts to this pointer. It is null for a refused entry, where the
        // created check keeps it from being called.
        bool (*isKind)(const V::VehicleStatus&);
    };
    const Case cases[] = {
        {"Vehicle/Special/Tank", true, [](const V::VehicleStatus& s) { return dynamic_cast<const V::TankStatus*>(&s) != nullptr; }},
        {"Vehicle/Special/HelicopterShark", true,
         [](const V::VehicleStatus& s) { return dynamic_cast<const V::HelicopterStatus*>(&s) != nullptr; }},
        {"Vehicle/Special/Aircraft", true,
         [](const V::VehicleStatus& s) { return dynamic_cast<const V::AircraftStatus*>(&s) != nullptr; }},
        {"Vehicle/Car/Sedan", false, nullptr},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // The step is added before the call, so the vehicles stand at 40, 80, 120 and so on, far
        // enough apart that an earlier one does not block the next.
        const int id = Spawn(c.name, x += 40.0f);
        EXPECT_EQ(id != -1, c.created) << c.name;
        if (c.created) {
            std::shared_ptr<V::VehicleStatus> status = manager->GetSpecialVehicleStatus(id);
            ASSERT_NE(status, nullptr) << c.name;
            EXPECT_TRUE(c.isKind(*status)) << c.name;
            EXPECT_FLOAT_EQ(status->CurrentHealth, static_cast<float>(status->Info->defaultHealth)) << c.name;
            EXPECT_TRUE(manager->IsContainsID(id)) << c.name;
        }
    }
}

TEST_F(SpecialVehicles, AnOccupiedSpawnPointGetsNothing)
{
    engine::SceneObject* blocker = engine::SceneObject::Create("Blocker");
    blocker->SetLayer(18);
    // The blocker stands 1.5 m to the side of the spawn point, so the check has to cover an area
    // around the point and not just the point itself.
    blocker->GetTransform()->SetPosition(Vector3(10.0f, 0.5f, 1.5f));
    blocker->AddComponent<engine::BoxCollider>(Vector3(0.5f, 0.5f, 0.5f));
    // No physics step runs in this test, so the blocker's new position has to be pushed into the
    // world before the spawn check can find it.
    world->SyncTransforms();
    EXPECT_EQ(Spawn("Vehicle/Special/Tank", 10.0f), -1);
    EXPECT_NE(Spawn("Vehicle/Special/Tank", 50.0f), -1) << "a clear spot gets its tank";
}

TEST_F(SpecialVehicles, OnlyThePlayersHitsAreReportedAndTheLethalOneMakesAWreck)
{
    struct Case {
        const char* name;
        int attacker;
        float damage;
        bool destroyed;
        std::vector<Police::Criminal> crimes;
    };
    // The tank starts with 2000 health: 100 leaves it alive and 5000 destroys it. A lethal hit by
    // the player is reported as KillCar alone, without a RangeHitCar beside it, and an NPC's kill
    // makes a wreck but no report.
    const Case cases[] = {
        {"player, survives", 1, 100.0f, false, {Police::Criminal::RangeHitCar}},
        {"player, lethal", 1, 5000.0f, true, {Police::Criminal::KillCar}},
        {"NPC, lethal", 9, 5000.0f, true, {}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // The fakes live for the whole test, so what the previous case recorded has to go first.
        police.crimes.clear();
        wrecks.wrecks.clear();
        const int id = Spawn("Vehicle/Special/Tank", x += 40.0f);
        manager->Hit(id, c.attacker, c.damage, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
        std::vector<Police::Criminal> crimes;
        for (const auto& [type, victim] : police.crimes) {
            crimes.push_back(type);
            EXPECT_EQ(victim, id) << c.name;
        }
        EXPECT_EQ(crimes, c.crimes) << c.name;
        EXPECT_EQ(wrecks.wrecks.size(), c.destroyed ? 1u : 0u) << c.name;
        EXPECT_EQ(manager->IsContainsID(id), !c.destroyed) << c.name << ": a wreck is no longer held";
    }
    manager->Hit(12345, 1, 10.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1)); // logged, nothing else
    // An unknown id is treated differently here: Hit only logs it, Explode throws.
    EXPECT_THROW(manager->Explode(12345, 1, Vector3(), Vector3(0, 1, 0), 10.0f, UD::DamageType::Fire, 1.0f,
                                  engine::ForceMode::Impulse),
                 std::runtime_error);
}

TEST_F(SpecialVehicles, ACollisionDamagesByImpulsePerMass)
{
    const int id = Spawn("Vehicle/Special/Tank", 0.0f);
    engine::Collision collision;
    collision.impulse = Vector3(0.0f, 0.0f, 12000.0f);
    // The collision is made by hand and passed in directly. 12000 / 6000 = 2, so the health goes
    // from 2000 to 1998.
    manager->CollisionEnter(id, 9, collision);
    EXPECT_FLOAT_EQ(manager->GetSpecialVehicleStatus(id)->CurrentHealth, 1998.0f);
}

TEST_F(SpecialVehicles, VehiclesOutsideTheActiveSectorsGoOneAPassAndHeldOnesStay)
{
    const int held = Spawn("Vehicle/Special/Tank", 1100.0f);
    const int second = Spawn("Vehicle/Special/HelicopterShark", 1200.0f);
    const int third = Spawn("Vehicle/Special/Aircraft", 1300.0f);
    // The held tank is the first of the three, so the pass must step over it and still release the
    // helicopter in the same call. The second pass takes the aircraft, and the third finds nothing
    // it may remove.
    manager->SetCarRemovableInactiveSector(held, false);
    manager->RemoveOldVehicle();
    EXPECT_TRUE(manager->IsContainsID(held));
    EXPECT_FALSE(manager->IsContainsID(second));
    EXPECT_TRUE(manager->IsContainsID(third));
    manager->RemoveOldVehicle();
    EXPECT_FALSE(manager->IsContainsID(third));
    manager->RemoveOldVehicle();
    EXPECT_TRUE(manager->IsContainsID(held)) << "a quest's vehicle is never released";
}

TEST_F(SpecialVehicles, ATankTakenAndGivenBackKeepsItsHealthAndColours)
{
    const int id = Spawn("Vehicle/Special/Tank", 0.0f);
    manager->Hit(id, 9, 500.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    // The manager hands the status over and forgets the id, so a second request for it returns
    // null. The status carries the remaining 1500 health while the vehicle is out of the manager's
    // hands.
    std::shared_ptr<V::VehicleStatus> taken = manager->RemoveVehicleControl(id);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(manager->IsContainsID(id));
    EXPECT_EQ(manager->RemoveVehicleControl(id), nullptr) << "an id not held gives nothing";
    // AddVehicleControl places the vehicle by this field. The tank was spawned at x = 0, so
    // finding it at 30 proves that the new value was used. It also comes back under its old id.
    taken->LastWorldPosition = Vector3(30.0f, 0.5f, 0.0f);
    manager->AddVehicleControl(taken);
    ASSERT_TRUE(manager->IsContainsID(id));
    EXPECT_FLOAT_EQ(manager->GetSpecialVehicleStatus(id)->CurrentHealth, 1500.0f);
    Vector3 position;
    engine::Quaternion rotation;
    ASSERT_TRUE(manager->GetVehiclePositionAndRotation(id, position, rotation));
    EXPECT_NEAR(position.x, 30.0f, 1e-3f);
}

TEST_F(SpecialVehicles, ActivatedSectorsSpawnAtTheirPointsInOrder)
{
    V::SpecialVehicleManager::SpawnInfo first{"Vehicle/Special/Tank", engine::Handle<engine::Transform>(Point(0.0f))};
    V::SpecialVehicleManager::SpawnInfo second{"Vehicle/Special/Aircraft", engine::Handle<engine::Transform>(Point(40.0f))};
    // The list must be in place before the first update, which is when the points are filed. Both
    // lie in sector 0, and their vehicles appear in the order of this list.
    manager->spawnInfos = {first, second};
    world->SyncTransforms();
    manager->PostResolved();
    manager->OnUpdate(); // prepare: files the points and spawns for the active sector
    ASSERT_EQ(manager->ManagedVehicles().size(), 2u);
    EXPECT_EQ(manager->ManagedVehicles()[0]->Status->Info->GetName(), "Vehicle/Special/Tank");
    EXPECT_EQ(manager->ManagedVehicles()[1]->Status->Info->GetName(), "Vehicle/Special/Aircraft");
    EXPECT_EQ(manager->CurrentState(), V::SpecialManagerState::ReadSectors);
}

// The player walks on and the 3 x 3 active sectors move with him: reading them and finding the new ones, in
// sectors with no spawn point, allocates nothing.
TEST_F(SpecialVehicles, ReadingTheActiveSectorsAsThePlayerWalksOnAllocatesNothing)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    manager->PostResolved();
    // The preparing update runs before any counting, so whatever it allocates is not part of the
    // result.
    manager->OnUpdate(); // prepare
    ASSERT_EQ(manager->CurrentState(), V::SpecialManagerState::ReadSectors);
    long allocations = 0;
    for (int row = 1; row <= 4; ++row) {
        sectors.list.clear();
        for (int i = 0; i < 9; ++i) {
            // The fake's list is filled before a counter exists. Row 1 gives sectors 3 to 11 and
            // row 2 gives 6 to 14, so six carry over and three are new on each later row.
            sectors.list.push_back(row * 3 + i);
        }
        for (int pass = 0; pass < 2; ++pass) { // read the sectors, then look for vehicles left outside
            // A fresh counter covers just one update. The active list has grown from one sector to
            // nine, so for a count of zero the vector the manager passes needs room for nine
            // beforehand.
            const engine::testing::AllocationCounter counter;
            manager->OnUpdate();
            allocations += counter.Count();
        }
    }
    EXPECT_EQ(allocations, 0) << "heap allocations while the active sectors moved 4 rows";
    EXPECT_EQ(manager->CurrentState(), V::SpecialManagerState::ReadSectors);
}

} // namespace
} // namespace vehicle_test
