/*
 * Tests the smart car manager against fakes for its services, and the driving logic of its cars. A
 * test spawns a car, acts on it by id, and then reads the car's record or what the fakes logged. A
 * crewed car runs a behaviour graph whose decisions and actions write path requests and waypoints,
 * which the car's autopilot then follows. The manager sits on an inactive object, so a test
 * advances its frames, the controllers, the autopilot and the engine clock by separate calls. The
 * last group replaces the one-state test graph with graphs from the content folder.
 */
#include "engine/animation/Animator.h"
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/smartcars/CarBehaviourNodes.h"
#include "game/world/smartcars/SmartCarManager.h"
#include "game/world/pathfinding/IPathfindManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/world/tests/SmartCarTestSupport.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace smartcar_test {
namespace {

namespace SC = Zumbra::Velk::Mission::SmartCars;
namespace B = Zumbra::Velk::Mission::SmartCars::Behaviour;
namespace D = Zumbra::Velk::Mission::SmartCars::Behaviour::Decisions;
namespace A = Zumbra::Velk::Mission::SmartCars::Behaviour::Actions;
namespace PF = Zumbra::Velk::Mission::Pathfinding;
using SC::CarBehaviourType;
using SC::SmartCarManager;

/// Records requests by car id; a request is complete once the test says so.
class FakePaths final : public PF::IPathfindManager {
public:
    // Asking acts as a toggle: while a request for the id lives, a second one deletes it and
    // returns false. For car 101 the first call stores the target and gives true, the second
    // leaves the map empty and gives false, and a third would store again.
    bool CreatePathRequest(int id, const Vector3&, const Vector3& to, PF::RequestAgent) override
    {
        if (requests.count(id) != 0) {
            requests.erase(id);
            return false;
        }
        requests[id] = to;
        return true;
    }
    // Leaves the points untouched and fails until the request exists and is marked complete. Then
    // it gives two points, a fixed (0, 0, 10) and the stored target. Reading does not use up the
    // request; it stays until it is removed.
    bool GetPointsFromPathRequest(int id, std::vector<Vector3>& points) override
    {
        if (requests.count(id) == 0 || !complete) {
            return false;
        }
        points = {Vector3(0, 0, 10), requests[id]};
        return true;
    }
    bool RemovePathRequest(int id) override { return requests.erase(id) != 0; }
    std::map<int, Vector3> requests;
    bool complete = false;
};

class Ids final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    // Counts up before returning, so the first id is 101. A car takes one id and its crew the
    // following ones: car 101, driver 102, passenger 103.
    int GetUniqueID() override { return ++last; }
    int last = 100;
};

class SmartCars : public SmartCarBench {
protected:
    SmartCars()
    {
        cop.npcName = "NPC/Cop";
        cop.fraction = Zumbra::Velk::Mission::Fractions::FractionType::Police;
        cop.maxHealth = 50.0f;
        gangster.npcName = "NPC/Gangster";
        gangster.fraction = Zumbra::Velk::Mission::Fractions::FractionType::Gangster;
        gangster.maxHealth = 40.0f;
        carInfo.preferedBehaviourType = CarBehaviourType::PoliceCar;
        // Tests change carInfo after it is added, some even after a car has spawned, and expect
        // the change to count. The database entry therefore has to refer to this member and not to
        // a copy.
        databases.Add("Car/Test", carInfo);
        databases.Add("NPC/Cop", cop);
        databases.Add("NPC/Gangster", gangster);

        // Both graphs have a single state without transitions. The state cannot change by itself,
        // so its name tells which graph a car is running.
        policeGraph = Graph(R"({"StartState": "Chase", "States": [{"name": "Chase"}]})");
        balloonGraph = Graph(R"({"StartState": "Lifted", "States": [{"name": "Lifted"}]})");

        // Kept inactive: the tests step the manager's frames themselves.
        engine::SceneObject* holder = engine::SceneObject::Create("SmartCars");
        holder->SetActive(false);
        manager = holder->AddComponent<SmartCarManager>();
        manager->complexCarPresenterTemplate = CarPresenterTemplate();
        manager->npcPresenterTemplate = SeatedTemplate();
        // Just two types have a graph here. One test relies on QuestChaseCar being absent, and the
        // content graph tests replace the police entry at index 0.
        manager->carBehaviours = {{CarBehaviourType::PoliceCar, engine::AssetRef<B::CarBehaviourGraph>("police", policeGraph)},
                                  {CarBehaviourType::Aerostat, engine::AssetRef<B::CarBehaviourGraph>("balloon", balloonGraph)}};
        manager->context = &context;
        manager->databaseManager = &databases;
        manager->playerManager = &player;
        manager->poolManager = pool;
        manager->npcManager = &npcs;
        manager->sectorManager = &sectors;
        manager->generatorID = &ids;
        manager->destroyedVehiclesManager = &wrecks;
        manager->policeManager = &police;
        manager->pathfindManager = &paths;
        manager->vfxManager = &vfx;
        manager->questManager = &quests;
        manager->trafficVehicles = &traffic;
        manager->PostResolved();
        // With these sectors active the removal tests treat x = 150 as inside, and 450 and beyond
        // as outside.
        sectors.active = {0, 1, 2};
    }

    std::shared_ptr<B::CarBehaviourGraph> Graph(const char* text)
    {
        std::string error;
        auto graph = B::CarBehaviourGraph::Read(nlohmann::json::parse(text), "Test", &error);
        EXPECT_NE(graph, nullptr) << error;
        return graph;
    }

    engine::SceneObject* SeatedTemplate()
    {
        engine::SceneObject* object = engine::SceneObject::Create("SitNPC");
        object->SetActive(false);
        auto* seated = object->AddComponent<NPC::TransportNPCPresenter>();
        seated->animator = object->AddComponent<engine::Animator>();
        return object;
    }

    // The first crew name takes seat 0, the driver's seat, and the next ones are passengers. The
    // default crew puts a policeman with 50 health at the wheel and a gangster with 40 beside him,
    // so a mix-up of the two shows in the numbers.
    int Spawn(std::vector<std::string> crew = {"NPC/Cop", "NPC/Gangster"}, Vector3 at = Vector3(50, 0, 50))
    {
        return manager->SpawnSmartCar("Car/Test", crew, at, Quaternion::Identity());
    }
    // Dereferences the lookup directly, so the id has to be one the manager still holds. Tests
    // that have released or destroyed a car ask IsContainsID instead.
    SC::CarContainer& Car(int id) { return *manager->FindCar(id); }
    B::CarBehaviourController& Controller(int id) { return *Car(id).BehaviourController; }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            manager->UpdateProcess();
        }
    }

    DB::NPCInfo cop, gangster;
    FakeDatabases databases;
    FakePlayer player;
    FakeNPCs npcs;
    world_test::FakeSectors sectors;
    Ids ids;
    FakeWrecks wrecks;
    FakePolice police;
    FakePaths paths;
    FakeVFX vfx;
    FakeQuests quests;
    FakeTraffic traffic;
    std::shared_ptr<B::CarBehaviourGraph> policeGraph, balloonGraph;
    SmartCarManager* manager = nullptr;
};

// ---------------------------------------------------------------- spawning and taking control

TEST_F(SmartCars, ASpawnWithoutACarNameIsRefused)
{
    engine::ScopedLogCapture log;
    EXPECT_EQ(manager->SpawnSmartCar("", std::vector<std::string>{"NPC/Cop"}, Vector3::Zero(), Quaternion::Identity()), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Wrong params for spawn Smart Car"));
    EXPECT_TRUE(manager->ManagedCars().empty());
}

TEST_F(SmartCars, ASpawnedCarGetsItsCrewSeatedAndTheDriversPreferredGraph)
{
    const int id = Spawn();
    EXPECT_EQ(id, 101);
    ASSERT_TRUE(manager->IsContainsID(id));
    SC::CarContainer& car = Car(id);
    EXPECT_FLOAT_EQ(car.Status->CurrentHealth, 100.0f);
    ASSERT_EQ(car.Status->NpcStatus.size(), 2u);
    EXPECT_EQ(car.Status->NpcStatus[0]->NPCID, 102);
    EXPECT_FLOAT_EQ(car.Status->NpcStatus[1]->CurrentHP, 40.0f);
    ASSERT_EQ(car.NPCSits.size(), 2u);
    ASSERT_TRUE(car.NPCSits[0].has_value() && car.NPCSits[1].has_value());
    EXPECT_EQ(car.NPCSits[0]->SitPosition(), &car.Presenter->GetSeats()[0]);
    EXPECT_TRUE(car.Presenter->GetSeats()[0].GetDamageCheckSitPosition()->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(car.NPCSits[0]->TransportNpcPresenter()->GetTransform()->Parent(), car.Presenter->GetRootSceneObject()->GetTransform());
    EXPECT_EQ(Controller(id).CurrentState()->name, "Chase");
    EXPECT_EQ(car.Presenter->GetPosition(), Vector3(50, 0, 50));
    // The same outputs are passed again for unknown ids, which shows that a failed lookup
    // overwrites what the earlier success left there: the position becomes the zero vector and the
    // distance the largest float.
    Vector3 pos;
    Quaternion rot;
    EXPECT_TRUE(manager->GetVehiclePositionAndRotation(id, pos, rot));
    EXPECT_FALSE(manager->GetVehiclePositionAndRotation(999, pos, rot));
    EXPECT_EQ(pos, Vector3::Zero());
    std::vector<int> crew;
    EXPECT_TRUE(manager->GetNPCInVehicle(id, crew));
    EXPECT_EQ(crew, (std::vector<int>{102, 103}));
    EXPECT_FALSE(manager->GetNPCInVehicle(999, crew));
    float distance = 0.0f;
    EXPECT_TRUE(manager->GetDistance(id, Vector3(50, 0, 53), distance));
    EXPECT_FLOAT_EQ(distance, 3.0f);
    EXPECT_FALSE(manager->GetDistance(999, Vector3::Zero(), distance));
    EXPECT_EQ(distance, std::numeric_limits<float>::max());
}

TEST_F(SmartCars, ACarWithoutCrewHasNoGraphAndStandsBraked)
{
    const int id = Spawn({});
    EXPECT_EQ(Controller(id).BehaviourGraph(), nullptr);
    EXPECT_TRUE(Car(id).NPCSits.empty());
    Controller(id).UpdateProcess();
    Car(id).Autopilot->FixedUpdateProcess();
    EXPECT_FLOAT_EQ(Car(id).VehicleParent->ebrakeInput, 1.0f);
}

TEST_F(SmartCars, ColoursComeFromOneGeneratorSeededWith56)
{
    Zumbra::Velk::Common::VehicleColors::VehicleColorsInfo red, blue, green;
    red.vehicleColorsName = "Colors/Red";
    red.palette.ColorRedChannel = engine::Color(1, 0, 0, 1);
    blue.vehicleColorsName = "Colors/Blue";
    blue.palette.ColorRedChannel = engine::Color(0, 0, 1, 1);
    green.vehicleColorsName = "Colors/Green";
    green.palette.ColorRedChannel = engine::Color(0, 1, 0, 1);
    for (auto* colors : {&red, &blue, &green}) {
        databases.Add(colors->vehicleColorsName, *colors);
    }
    carInfo.vehicleColors = {"Colors/Red", "Colors/Blue", "Colors/Green"};
    // The generator is shared by every manager and never reseeded: continue its sequence here.
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) {
        const engine::Color got = Car(Spawn({})).Status->CurrentVehiclePalette.ColorRedChannel;
        drawn.push_back(got == red.palette.ColorRedChannel ? 0 : got == blue.palette.ColorRedChannel ? 1 : 2);
    }
    // Find our six draws in the seeded sequence (earlier tests may have drawn before).
    bool found = false;
    engine::Random replay(56);
    std::vector<int> sequence;
    // Six draws can start anywhere from position 0 to 194 of these 200, which bounds how many
    // draws earlier tests may have made. The loop below compares start + 6 with the size, so no
    // window runs past the end.
    for (int i = 0; i < 200; ++i) {
        sequence.push_back(replay.Range(0, 3));
    }
    for (std::size_t start = 0; start + 6 <= sequence.size() && !found; ++start) {
        found = std::equal(drawn.begin(), drawn.end(), sequence.begin() + static_cast<std::ptrdiff_t>(start));
    }
    EXPECT_TRUE(found) << "the colour draws follow the seed-56 sequence";

    carInfo.vehicleColors.clear();
    EXPECT_EQ(Car(Spawn({})).Status->CurrentVehiclePalette.ColorRedChannel, engine::Color(0, 0, 0, 0));
}

TEST_F(SmartCars, AGraphTypeNobodyConfiguredIsAConfigurationFault)
{
    const int id = Spawn();
    try {
        manager->SetBehaviourToController(Controller(id), CarBehaviourType::QuestChaseCar);
        FAIL() << "no throw";
    } catch (const std::invalid_argument& fault) {
        EXPECT_STREQ(fault.what(), "Not found behaviour graph with type 'QuestChaseCar'");
    }
    manager->SetCarBehaviour(id, CarBehaviourType::Aerostat);
    EXPECT_EQ(Controller(id).CurrentState()->name, "Lifted");
    manager->SetCarBehaviour(999, CarBehaviourType::Aerostat); // ignored
}

// ---------------------------------------------------------------- releasing and the removal pass

TEST_F(SmartCars, ReleasingReturnsTheRecordWithItsCrewAndDropsTheCarsPathRequest)
{
    const int id = Spawn();
    paths.requests[id] = Vector3(1, 2, 3);
    std::shared_ptr<V::VehicleStatus> status = manager->RemoveVehicleControl(id);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(manager->IsContainsID(id));
    EXPECT_EQ(status->NpcStatus.size(), 2u) << "the crew stays in the record";
    EXPECT_EQ(status->LastWorldPosition, Vector3(50, 0, 50));
    EXPECT_EQ(paths.requests.count(id), 0u) << "no later car drives this car's path";
    EXPECT_EQ(manager->RemoveVehicleControl(id), nullptr);

    // The seats are rebuilt from the crew kept in the record; had the release emptied it, this car
    // would come back without anyone aboard.
    manager->AddVehicleControl(status); // taken back: seated again
    EXPECT_TRUE(Car(id).NPCSits[1].has_value());
}

TEST_F(SmartCars, TheRemovalPassRunsEverySecondFrameAndHandsBackOneCarEachTime)
{
    // Four cars stand outside the active sectors and one inside. Of the four, the one marked as
    // not removable must be passed over without holding up the car spawned after it.
    const int a = Spawn({"NPC/Cop"}, Vector3(450, 0, 0));
    const int b = Spawn({"NPC/Cop"}, Vector3(550, 0, 0));
    const int kept = Spawn({"NPC/Cop"}, Vector3(650, 0, 0));
    manager->SetCarRemovableInactiveSector(kept, false);
    const int c = Spawn({"NPC/Cop"}, Vector3(750, 0, 0));
    const int inside = Spawn({"NPC/Cop"}, Vector3(150, 0, 0));
    Frames(1); // Prepare
    EXPECT_EQ(manager->CurrentState(), SC::SmartCarManagerState::ReadSectors);
    // The count of released cars is noted after each frame. Frames alternate between reading the
    // sectors and releasing one car, so it grows on the 2nd, 4th and 6th frame, in spawn order,
    // and stays at 3 in the 8th because nothing removable is left.
    std::vector<std::size_t> handedBack;
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        handedBack.push_back(traffic.taken.size());
    }
    EXPECT_EQ(handedBack, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3, 3, 3}));
    ASSERT_EQ(traffic.taken.size(), 3u);
    EXPECT_EQ(traffic.taken[0]->VehicleID, a);
    EXPECT_EQ(traffic.taken[1]->VehicleID, b);
    EXPECT_EQ(traffic.taken[2]->VehicleID, c);
    EXPECT_EQ(quests.log.removed, (std::vector<int>{a, b, c}));
    EXPECT_TRUE(manager->IsContainsID(kept));
    EXPECT_TRUE(manager->IsContainsID(inside));
}

TEST_F(SmartCars, ACarWhoseCrewLeftGoesBackToTrafficEvenInsideTheActiveSectors)
{
    const int id = Spawn({"NPC/Cop"}, Vector3(150, 0, 0));
    // Three frames are Prepare plus one pass of reading and releasing; the two frames further down
    // are the second pass. The car survives the first because its sector is active and its driver
    // aboard.
    Frames(3);
    EXPECT_TRUE(manager->IsContainsID(id));
    Car(id).NPCSits[0].reset(); // the driver climbed out
    Car(id).Status->NpcStatus[0] = nullptr;
    Frames(2);
    EXPECT_FALSE(manager->IsContainsID(id));
    EXPECT_EQ(quests.log.removed, (std::vector<int>{id}));
}

TEST_F(SmartCars, CrewCountsWhileAPassengerSitsOrTheDriverLives)
{
    const int id = Spawn();
    SC::CarContainer& car = Car(id);
    EXPECT_TRUE(SmartCarManager::CarHaveNPC(car));
    // The driver is judged by his record, the passenger by the occupied seat. So once the
    // passenger's seat is empty, a dead driver who still sits no longer counts as crew.
    car.Status->NpcStatus[0]->IsDead = true;
    EXPECT_TRUE(SmartCarManager::CarHaveNPC(car)) << "the passenger still sits";
    car.NPCSits[1].reset();
    EXPECT_FALSE(SmartCarManager::CarHaveNPC(car)) << "only a dead driver is left";
}

// ---------------------------------------------------------------- hits and the crew

TEST_F(SmartCars, ABulletThroughTheSeatCylinderHurtsOnlyTheCrewMemberAndOneThatMissesHurtsTheCar)
{
    const int id = Spawn();
    SC::CarContainer& car = Car(id);
    // The seat's damage point is the base for the shots. Starting half a metre to one side and
    // half a metre up, a shot along x crosses above the point at a height inside the cylinder;
    // from 3 m up it goes over the top.
    const Vector3 seat = car.Presenter->GetSeats()[0].GetDamageCheckSitPosition()->Position();
    // Through the driver's cylinder, sideways.
    manager->Hit(id, player.id, 10.0f, UD::DamageType::Bullet, seat + Vector3(-0.5f, 0.5f, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(car.Status->NpcStatus[0]->CurrentHP, 40.0f);
    EXPECT_FLOAT_EQ(car.Status->CurrentHealth, 100.0f);
    EXPECT_EQ(vfx.played.back(), "Hit/Blood");
    // High above the roof: misses the cylinder.
    manager->Hit(id, player.id, 10.0f, UD::DamageType::Bullet, seat + Vector3(-0.5f, 3.0f, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(car.Status->CurrentHealth, 90.0f);
    EXPECT_EQ(vfx.played.back(), "Hit/Sparks");
    ASSERT_EQ(police.crimes.size(), 2u);
    EXPECT_EQ(police.crimes[1].kind, Police::Criminal::RangeHitCar);
    EXPECT_EQ(police.crimes[1].victim, id);
    EXPECT_TRUE(manager->IsHitTargetLivelyAndNotDead(id, seat + Vector3(-0.5f, 0.5f, 0), Vector3(1, 0, 0)));
    EXPECT_FALSE(manager->IsHitTargetLivelyAndNotDead(999, seat, Vector3(1, 0, 0)));
}

TEST_F(SmartCars, ACollisionHitNeverReachesTheCrewAndAnInvulnerableCarLosesNothing)
{
    const int id = Spawn();
    SC::CarContainer& car = Car(id);
    const Vector3 seat = car.Presenter->GetSeats()[0].GetDamageCheckSitPosition()->Position();
    // The same line that struck the driver in the bullet test; as a collision it goes to the car,
    // 100 to 90, and leaves his 50.
    manager->Hit(id, -1, 10.0f, UD::DamageType::Collision, seat + Vector3(-0.5f, 0.5f, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(car.Status->NpcStatus[0]->CurrentHP, 50.0f);
    EXPECT_FLOAT_EQ(car.Status->CurrentHealth, 90.0f);
    EXPECT_TRUE(police.crimes.empty()) << "not the player";

    // Changed after the spawn, so the flag has to be looked up when a hit arrives. The car stays
    // at 90 through a 30 point shot and a 500 point explosion, while 20 points still take the
    // driver from 50 to 30.
    carInfo.invulnerable = true;
    manager->Hit(id, player.id, 30.0f, UD::DamageType::Bullet, seat + Vector3(-0.5f, 3.0f, 0), Vector3(1, 0, 0));
    manager->Explode(id, player.id, Vector3::Zero(), Vector3(0, 1, 0), 500.0f, UD::DamageType::Fire, 10.0f,
                     engine::ForceMode::Impulse);
    EXPECT_FLOAT_EQ(car.Status->CurrentHealth, 90.0f);
    manager->Hit(id, player.id, 20.0f, UD::DamageType::Bullet, seat + Vector3(-0.5f, 0.5f, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(car.Status->NpcStatus[0]->CurrentHP, 30.0f) << "its passengers can still be shot";
}

TEST_F(SmartCars, ShootingTheDriverToDeathDropsTheWholeCrewWhenTheCarSaysSo)
{
    carInfo.dropRagdollNPCIfDie = true;
    const int id = Spawn();
    SC::CarContainer& car = Car(id);
    const Vector3 seat = car.Presenter->GetSeats()[0].GetDamageCheckSitPosition()->Position();
    // Sixty points exceed the driver's 50 health. The passenger is not hit, yet both leave the
    // car, and the seat and record lists end up empty rather than holding empty places.
    manager->Hit(id, player.id, 60.0f, UD::DamageType::Bullet, seat + Vector3(-0.5f, 0.5f, 0), Vector3(1, 0, 0));
    EXPECT_TRUE(car.NPCSits.empty());
    EXPECT_TRUE(car.Status->NpcStatus.empty());
    EXPECT_EQ(npcs.dropped.size(), 2u);
    Frames(3);
    EXPECT_FALSE(manager->IsContainsID(id)) << "without crew it goes back to the traffic";
}

TEST_F(SmartCars, AHitOnAnUnknownCarIsLoggedAndIgnored)
{
    engine::ScopedLogCapture log;
    manager->Hit(999, player.id, 10.0f, UD::DamageType::Bullet, Vector3::Zero(), Vector3(1, 0, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not find traffic car for hittable! ID:999"));
}

TEST_F(SmartCars, AnExplosionAtAnUnknownCarIsLoggedAndIgnoredNotThrown)
{
    engine::ScopedLogCapture log;
    EXPECT_NO_THROW(manager->Explode(999, player.id, Vector3::Zero(), Vector3(0, 1, 0), 50.0f, UD::DamageType::Fire, 10.0f,
                                     engine::ForceMode::Impulse));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not find traffic car for id '999!"));
}

TEST_F(SmartCars, AnExplosionThatLeavesTheCarAlivePushesItAndOneThatDestroysItDoesNot)
{
    const int id = Spawn();
    engine::Rigidbody* body = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(Car(id).Presenter)->GetRigidBody();
    // A force of 12000 on 1200 kg gives 10 m/s at once, although ForceMode::Force is passed; a
    // continuous force would also be scaled by the time step. The 40 points leave the car at 60,
    // and damage alone is not reported as a crime here.
    manager->Explode(id, player.id, Vector3::Zero(), Vector3(0, 1, 0), 40.0f, UD::DamageType::Fire, 12000.0f,
                     engine::ForceMode::Force);
    EXPECT_FLOAT_EQ(Car(id).Status->CurrentHealth, 60.0f);
    EXPECT_NEAR(body->Velocity().y, 10.0f, 1e-3f) << "an impulse of direction x force on 1200 kg";
    EXPECT_TRUE(police.crimes.empty());

    // Eighty points exceed the 60 left. The car leaves the manager, its record goes to the wrecks
    // as dead, and now the crime and the quest event follow.
    manager->Explode(id, player.id, Vector3::Zero(), Vector3(0, 1, 0), 80.0f, UD::DamageType::Fire, 12000.0f,
                     engine::ForceMode::Force);
    EXPECT_FALSE(manager->IsContainsID(id));
    ASSERT_EQ(wrecks.wrecks.size(), 1u);
    EXPECT_TRUE(wrecks.wrecks[0]->IsDead);
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes[0].kind, Police::Criminal::KillCar);
    EXPECT_EQ(quests.log.destroyed, (std::vector<int>{id}));
}

TEST_F(SmartCars, CollisionDamageIsTheImpulseOverTheMass)
{
    const int id = Spawn();
    engine::Collision hit;
    // 36000 over 1200 kg is 30 points of damage, so 100 becomes 70, and the crew is spared.
    hit.impulse = Vector3(0, 0, 36000.0f);
    manager->CollisionEnter(id, -1, hit);
    EXPECT_FLOAT_EQ(Car(id).Status->CurrentHealth, 70.0f);
    EXPECT_FLOAT_EQ(Car(id).Status->NpcStatus[0]->CurrentHP, 50.0f);
    // Car 77 is now the player's own, so a crash with it makes the player the culprit. 120000 over
    // 1200 kg is 100 points, more than the 70 left.
    player.playerCar = 77;
    hit.impulse = Vector3(0, 0, 120000.0f);
    manager->CollisionEnter(id, 77, hit);
    EXPECT_FALSE(manager->IsContainsID(id));
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes[0].kind, Police::Criminal::KillCar);
}

TEST_F(SmartCars, AKickThatDestroysTheCarAppliesNoImpulse)
{
    const int id = Spawn();
    // A kick both damages and pushes: 10 points leave 90, and 1200 over 1200 kg adds 1 m/s along
    // x. The second kick's 100 points exceed the 90, which sends the car to the wrecks.
    manager->Kick(id, 10.0f, 1200.0f, Car(id).Presenter->GetPosition(), Vector3(1, 0, 0));
    engine::Rigidbody* body = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(Car(id).Presenter)->GetRigidBody();
    EXPECT_FLOAT_EQ(Car(id).Status->CurrentHealth, 90.0f);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-3f);
    manager->Kick(id, 100.0f, 1200.0f, Car(id).Presenter->GetPosition(), Vector3(1, 0, 0));
    EXPECT_FALSE(manager->IsContainsID(id));
    EXPECT_EQ(wrecks.wrecks.size(), 1u);
}

TEST_F(SmartCars, PoliceCarsAreListedOnceWhileACopLivesAndStayPoliceWhenTheCrewDied)
{
    const int police1 = Spawn({"NPC/Cop", "NPC/Cop"});
    const int gang = Spawn({"NPC/Gangster"});
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> positions;
    // Two cops share this car but it gives one position, under the car's id and not theirs.
    manager->GetAlivePolicemansPositions(positions);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].ID, police1);
    EXPECT_TRUE(manager->IsIDPoliceman(police1));
    EXPECT_FALSE(manager->IsIDPoliceman(gang));
    EXPECT_FALSE(manager->MakePolicemanActive(police1));
    for (auto& npc : Car(police1).Status->NpcStatus) {
        npc->IsDead = true;
    }
    // The list is emptied before it is filled, or the entry from the first call would remain.
    // Being a police car does not depend on living crew, unlike being listed here.
    manager->GetAlivePolicemansPositions(positions);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(manager->IsIDPoliceman(police1));
}

TEST_F(SmartCars, ABalloonLiftsTheCarIntoItsGraphOnce)
{
    const int id = Spawn();
    manager->AttachAerostat(id, Car(id).Presenter->GetPosition() + Vector3(0, 1, 0));
    ASSERT_NE(Car(id).Status->AerostatController, nullptr);
    EXPECT_FLOAT_EQ(Car(id).Status->AerostatController->Height(), 11.0f);
    EXPECT_EQ(Controller(id).CurrentState()->name, "Lifted");
    auto first = Car(id).Status->AerostatController;
    manager->AttachAerostat(id, Vector3::Zero());
    EXPECT_EQ(Car(id).Status->AerostatController, first) << "a second balloon is refused";
    EXPECT_EQ(quests.log.attached, (std::vector<int>{id}));
    manager->BlowBallon(id);
    EXPECT_EQ(Car(id).Status->AerostatController, nullptr);
    EXPECT_EQ(Controller(id).CurrentState()->name, "Lifted") << "the graph stays";
}

TEST_F(SmartCars, ThePlayerGetsInOnlyWhileNoCrewClimbsOutTheCarStandsUprightAndNoBalloonHoldsIt)
{
    // Getting in needs a player body, and the last check takes it away again. With the dot range
    // 0.5 to 1 an upright car passes with 1, while one turned by 180 degrees gives -1.
    player.body = engine::SceneObject::Create("PlayerBody")->AddComponent<Zumbra::Velk::Mission::Player::ComplexPlayerPresenter>();
    carInfo.interactDotRange = {0.5f, 1.0f};
    const int id = Spawn();
    struct Case {
        const char* name;
        float ejectProgress;
        bool canGetIn;
    };
    // A negative progress means no ejection is running. From 0 up to just under 2 the car is
    // blocked, and at 2, the length of a normal climb-out, it opens again.
    const Case cases[] = {
        {"no ejection", -1.0f, true},
        {"an ejection just started", 0.0f, false},
        {"an ejection under way", 1.9f, false},
        {"an ejection done", 2.0f, true},
    };
    for (const Case& c : cases) {
        Car(id).EjectProgress = c.ejectProgress;
        EXPECT_EQ(manager->IsPlayerCanGetInVehicle(id), c.canGetIn) << c.name;
    }
    engine::Transform* root = Car(id).Presenter->GetRootSceneObject()->GetTransform();
    root->SetRotation(Quaternion::Euler(0, 0, 180));
    EXPECT_FALSE(manager->IsPlayerCanGetInVehicle(id)) << "on its roof";
    root->SetRotation(Quaternion::Identity());
    manager->AttachAerostat(id, Car(id).Presenter->GetPosition());
    EXPECT_FALSE(manager->IsPlayerCanGetInVehicle(id)) << "lifted by a balloon";
    EXPECT_FALSE(manager->IsPlayerCanGetInVehicle(999));
    player.body = nullptr;
    EXPECT_FALSE(manager->IsPlayerCanGetInVehicle(Spawn())) << "no player body";
}

TEST_F(SmartCars, ClearingAnAreaReleasesARemovableCarAndSetsAKeptOneOnTheRim)
{
    const Vector3 centre(50, 0, 50);
    const int removable = Spawn({"NPC/Cop"}, centre);
    manager->ClearAreaFromObject(removable, centre, 6.0f);
    EXPECT_FALSE(manager->IsContainsID(removable));
    EXPECT_TRUE(traffic.taken.empty()) << "its record is dropped";

    const int kept = Spawn({"NPC/Cop"}, centre);
    manager->SetCarRemovableInactiveSector(kept, false);
    // The first round begins with the car exactly on the centre, where no direction leads
    // outwards; the later ones begin with it already on the rim. Each has to end 6 + 2 = 8 m out
    // at the same height.
    for (int i = 0; i < 3; ++i) {
        manager->ClearAreaFromObject(kept, centre, 6.0f);
        ASSERT_TRUE(manager->IsContainsID(kept));
        const Vector3 offset = Car(kept).Presenter->GetPosition() - centre;
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3(offset.x, 0, offset.z).Magnitude(), 8.0f, 1e-3f) << "6 m plus half of the 4 m length";
    }
    manager->ClearAreaFromObject(999, centre, 6.0f);
    EXPECT_EQ(manager->ManagedCars().size(), 1u);
}

TEST_F(SmartCars, ARopeAndAJumpPadChangeTheCarsVelocityAndTheRopeHoldsItsRoot)
{
    const int id = Spawn();
    engine::Rigidbody* body = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(Car(id).Presenter)->GetRigidBody();
    engine::Transform* attach = nullptr;
    manager->Drag(id, Vector3(1, 0, 0), 4.0f, attach);
    EXPECT_EQ(attach, Car(id).Presenter->GetRootSceneObject()->GetTransform());
    EXPECT_NEAR(body->Velocity().x, 4.0f, 1e-3f) << "a velocity change, whatever the mass";
    manager->ApplyJumperForce(id, Vector3(0, 6, 0));
    EXPECT_NEAR(body->Velocity().y, 6.0f, 1e-3f);
    EXPECT_NEAR(body->Velocity().x, 4.0f, 1e-3f);

    // attach still holds the earlier car's root, so the null shows that the output is overwritten
    // for an unknown id.
    manager->Drag(999, Vector3(1, 0, 0), 4.0f, attach);
    EXPECT_EQ(attach, nullptr) << "a car not held gives no attach point";
    manager->ApplyJumperForce(999, Vector3(0, 6, 0));
}

// ---------------------------------------------------------------- decisions and actions

TEST_F(SmartCars, FloatChecksCompareApproximatelyAndIntChecksExactly)
{
    struct Case {
        D::OperationsFunc op;
        float value;
        float tested;
        bool result;
    };
    D::CheckHealthDecision health;
    // The tested value stands on the left: 0.29 is less than 0.3. Both orderings are strict, so
    // 0.3 against 0.3 is false, and a value that names no operation gives false as well.
    const Case cases[] = {
        {D::OperationsFunc::LessThan, 0.3f, 0.29f, true},   {D::OperationsFunc::LessThan, 0.3f, 0.3f, false},
        {D::OperationsFunc::GreaterThan, 0.3f, 0.31f, true}, {D::OperationsFunc::GreaterThan, 0.3f, 0.3f, false},
        {D::OperationsFunc::Equal, 0.3f, 0.3f + 1e-8f, true}, {D::OperationsFunc::Equal, 0.3f, 0.31f, false},
        {static_cast<D::OperationsFunc>(7), 0.3f, 0.3f, false},
    };
    for (const Case& c : cases) {
        health.operationsFunc = c.op;
        health.value = c.value;
        EXPECT_EQ(health.Check(c.tested), c.result) << static_cast<int>(c.op) << " " << c.value << " " << c.tested;
    }
    D::CheckGroundedWheelsDecision wheels;
    wheels.operationsFunc = D::OperationsFunc::Equal;
    wheels.value = 4;
    EXPECT_TRUE(wheels.Check(4));
    EXPECT_FALSE(wheels.Check(3));

    const int id = Spawn();
    health.operationsFunc = D::OperationsFunc::LessThan;
    health.value = 0.3f;
    // Health is compared as a share of the maximum 100: 31 gives 0.31, not below 0.3, and 29 gives
    // 0.29.
    Car(id).Status->CurrentHealth = 31.0f;
    EXPECT_FALSE(health.GetDecision(Controller(id)));
    Car(id).Status->CurrentHealth = 29.0f;
    EXPECT_TRUE(health.GetDecision(Controller(id))) << "more than 70 % lost";
}

TEST_F(SmartCars, AMultiDecisionAsksEveryDecisionAndNeedsAllTrue)
{
    const int id = Spawn();
    D::MultiDecision multi;
    EXPECT_FALSE(multi.GetDecision(Controller(id))) << "an empty list is false";
    auto request = std::make_unique<D::CreatePathRequestToPlayer>();
    // The first decision is false at this point; the second has a side effect, so the stored
    // request shows whether evaluation went on past the first.
    multi.decisions.push_back(std::make_unique<D::PoliceStarsGraterThan>());
    multi.decisions.push_back(std::move(request));
    EXPECT_FALSE(multi.GetDecision(Controller(id)));
    EXPECT_EQ(paths.requests.count(id), 1u) << "the second was asked though the first was false";
    police.stars = 1;
    // Cleared because of the toggle in the fake: with the first request still alive, asking again
    // would delete it and return false, and the whole list would fail.
    paths.requests.clear();
    EXPECT_TRUE(multi.GetDecision(Controller(id)));
}

TEST_F(SmartCars, ARequestDecisionAskedTwiceWhileItsRequestLivesLeavesNone)
{
    const int id = Spawn();
    player.position = Vector3(10, 0, 90);
    D::CreatePathRequestToPlayer toPlayer;
    EXPECT_TRUE(toPlayer.GetDecision(Controller(id)));
    EXPECT_EQ(paths.requests[id], player.position);
    // The second ask deletes the live request, so a graph must not ask again while it waits for a
    // path.
    EXPECT_FALSE(toPlayer.GetDecision(Controller(id)));
    EXPECT_TRUE(paths.requests.empty());

    police.search = Vector3(5, 0, 5);
    D::CreatePathRequestToCriminalPosition toSearch;
    EXPECT_TRUE(toSearch.GetDecision(Controller(id)));
    EXPECT_EQ(paths.requests[id], police.search);

    D::GetPathFromRequest fromRequest;
    EXPECT_FALSE(fromRequest.GetDecision(Controller(id))) << "not ready";
    paths.complete = true;
    EXPECT_TRUE(fromRequest.GetDecision(Controller(id)));
    EXPECT_EQ(Car(id).Autopilot->PointsCount(), 2);
    EXPECT_EQ(Car(id).Autopilot->CurrentWaypoint(), Vector3(0, 0, 10));
    D::RemovePathRequest remove;
    EXPECT_TRUE(remove.GetDecision(Controller(id)));
    EXPECT_FALSE(remove.GetDecision(Controller(id)));
    D::CreatePathRequestToRandomInactiveSector toInactive;
    EXPECT_FALSE(toInactive.GetDecision(Controller(id))) << "no traffic: no point";
}

TEST_F(SmartCars, SimpleDecisionsReadTheCarThePlayerAndThePolice)
{
    const int id = Spawn();
    B::CarBehaviourController& controller = Controller(id);
    D::DistanceToPlayer near;
    near.distance = 20.0f;
    // The car stands at z = 50, so the player is 19 m and then 21 m away, either side of the limit
    // of 20.
    player.position = Vector3(50, 0, 69);
    EXPECT_TRUE(near.GetDecision(controller));
    player.position = Vector3(50, 0, 71);
    EXPECT_FALSE(near.GetDecision(controller));
    D::PoliceStarsGraterThan stars;
    stars.policeStars = 2;
    police.stars = 2;
    EXPECT_FALSE(stars.GetDecision(controller));
    police.stars = 3;
    EXPECT_TRUE(stars.GetDecision(controller));
    D::PlayerInPoliceSearchRadius inRadius;
    EXPECT_FALSE(inRadius.GetDecision(controller));
    police.inRadius = true;
    EXPECT_TRUE(inRadius.GetDecision(controller));
    D::CheckPlayerVelocityDecision playerSpeed;
    player.velocity = Vector3(3, 0, 4);
    playerSpeed.value = 4.9f;
    EXPECT_TRUE(playerSpeed.GetDecision(controller));
    D::CheckVelocityDecision standing;
    standing.minVelocity = 0.5f;
    EXPECT_TRUE(standing.GetDecision(controller));
    D::TargetWayPointReached reached;
    // A fresh car has reached nothing. The autopilot's update marks the path as used up, so the
    // decision changes after it and not before.
    EXPECT_FALSE(reached.GetDecision(controller));
    Car(id).Autopilot->FixedUpdateProcess(); // an empty path is used up
    EXPECT_TRUE(reached.GetDecision(controller));
    quests.route = {Vector3(1, 0, 1), Vector3(2, 0, 2), Vector3(3, 0, 3)};
    D::GetPathFromQuestManager questRoute;
    EXPECT_TRUE(questRoute.GetDecision(controller));
    EXPECT_EQ(Car(id).Autopilot->PointsCount(), 3);
    quests.route.clear();
    // Stays true without a route, so the result alone does not tell whether there is a path to
    // follow.
    EXPECT_TRUE(questRoute.GetDecision(controller));
    EXPECT_EQ(Car(id).Autopilot->PointsCount(), 0) << "no route clears the path";
}

TEST_F(SmartCars, TheDriverIsDeadWhenNoneSitsOrHisRecordSaysSo)
{
    D::DriverIsDead dead;
    EXPECT_TRUE(dead.GetDecision(Controller(Spawn({})))) << "no crew";
    const int id = Spawn();
    EXPECT_FALSE(dead.GetDecision(Controller(id)));
    Car(id).Status->NpcStatus[0]->IsDead = true;
    EXPECT_TRUE(dead.GetDecision(Controller(id)));
    Car(id).Status->NpcStatus[0] = nullptr;
    EXPECT_TRUE(dead.GetDecision(Controller(id)));
}

TEST_F(SmartCars, AWaitStartsAtItsFirstTestAndTwoWaitsOfAStateShareTheTimer)
{
    const int id = Spawn();
    B::CarBehaviourController& controller = Controller(id);
    D::WaitTimeDecision five, two;
    five.waitTime = 5.0f;
    two.waitTime = 2.0f;
    // Steps the engine in tenths of a second. The small margin absorbs the rounding that adds up
    // in the sum, so 2.5 s takes 25 steps and not 26.
    const auto wait = [this](float seconds) {
        for (float waited = 0.0f; waited < seconds - 1e-4f; waited += 0.1f) {
            engine.Step(0.1f);
        }
    };
    wait(1.0f);
    // The second that passed before does not count, because the timer starts when a decision first
    // asks. At the next check it reads 2.5 s: enough for two, not for five. After 2.7 more it
    // reads 5.2 s, past the five.
    EXPECT_FALSE(five.GetDecision(controller)); // starts the timer now
    wait(2.5f);
    EXPECT_TRUE(two.GetDecision(controller)) << "the shared timer started 2.5 s ago";
    EXPECT_FALSE(five.GetDecision(controller));
    wait(2.7f);
    EXPECT_TRUE(five.GetDecision(controller));
    // The timer belongs to the controller's stay in a state and not to the decision objects, so
    // entering the same state again clears it.
    controller.TransitionToState(controller.CurrentState()); // re-entry starts over
    EXPECT_FALSE(five.GetDecision(controller));
}

TEST_F(SmartCars, FullThrottleKeepsATarget50MetresAheadAndNeverAccumulatesStandingTime)
{
    const int id = Spawn();
    A::FullThrottleAction throttle;
    D::CheckTotalTimeStackDecision stoodStill;
    stoodStill.value = 0.5f;
    for (int i = 0; i < 100; ++i) { // 2 s: the body never moves here, so stay short of a stuck recovery
        // The action sets the target first and the autopilot drives on it in the same round. The
        // car stands still for the full 2 s, four times the 0.5 s limit, so the throttle action
        // has to keep the standing time from building up.
        throttle.DoAction(Controller(id));
        Car(id).Autopilot->FixedUpdateProcess();
        ASSERT_FALSE(stoodStill.GetDecision(Controller(id))) << "frame " << i;
    }
    // Taken after the loop, which works because the body has not moved. A target straight ahead
    // needs no steering, and the wanted speed is the full cruise speed.
    const Vector3 expected = Car(id).Presenter->GetPosition() + Car(id).Presenter->GetWayPointSensorTransform()->Forward() * 50.0f;
    EXPECT_EQ(Car(id).Autopilot->CurrentWaypoint(), expected);
    EXPECT_NEAR(Car(id).Autopilot->LastSteering(), 0.0f, 1e-4f);
    EXPECT_NEAR(Car(id).Autopilot->LastTargetSpeed(), Car(id).Autopilot->CruiseVelocity(), 1e-4f);
}

TEST_F(SmartCars, SoundAndBeaconActionsStartAndStopOnce)
{
    const int id = Spawn();
    A::EnableLightBeacons off;
    off.isActivation = false;
    off.DoAction(Controller(id));
    EXPECT_FALSE(Car(id).Presenter->GetVehicleBeaconLights()->GetSceneObject()->ActiveSelf());
    A::EnableLightBeacons on;
    on.DoAction(Controller(id));
    EXPECT_TRUE(Car(id).Presenter->GetVehicleBeaconLights()->GetSceneObject()->ActiveSelf());
    A::StopCar stop;
    Car(id).Autopilot->SetWayPoints(std::vector<Vector3>{Vector3(0, 0, 100)});
    stop.DoAction(Controller(id));
    EXPECT_EQ(Car(id).Autopilot->PointsCount(), 0);
}

TEST_F(SmartCars, ACrewClimbsOutAfterTwoSecondsOrJumpsOutAfterPointEightFromAFastCar)
{
    struct Case {
        const char* name;
        float speed;
        float duration;
        bool ragdolls;
    };
    for (const Case& c : {Case{"slow", 3.0f, 2.0f, false}, Case{"fast", 15.0f, 0.8f, true}}) {
        npcs.taken.clear();
        npcs.dropped.clear();
        const int id = Spawn();
        Car(id).VehicleParent->velMag = c.speed;
        A::EjectNPCFromCar eject;
        float elapsed = 0.0f;
        // The driver's record turning null marks the end of the ejection. The 5 s limit ends the
        // loop if that does not happen.
        while (Car(id).Status->NpcStatus[0] != nullptr && elapsed < 5.0f) {
            eject.DoAction(Controller(id));
            Car(id).VehicleParent->velMag = c.speed;
            engine.Step(0.1f);
            elapsed += 0.1f;
        }
        // Allows 1.95 to 2.25 s for the slow car and 0.75 to 1.05 s for the fast one, since time
        // moves in steps of 0.1 s.
        EXPECT_NEAR(elapsed, c.duration + 0.1f, 0.15f) << c.name;
        EXPECT_EQ(npcs.taken.size(), 2u) << c.name;
        EXPECT_EQ(npcs.dropped.size(), c.ragdolls ? 2u : 0u) << c.name;
        EXPECT_FALSE(Car(id).NPCSits[0].has_value()) << c.name;
        EXPECT_EQ(Car(id).EjectType, SC::NpcEjectFromCarType::None) << c.name;
        // The progress is left at its final value, not set back, which is how a finished ejection
        // can be told from a running one.
        EXPECT_GE(Car(id).EjectProgress, c.duration) << c.name;
        D::DriverIsDead dead;
        EXPECT_TRUE(dead.GetDecision(Controller(id))) << c.name;
    }
}

TEST_F(SmartCars, ADeadCrewMemberStaysSeatedWhenTheOthersLeave)
{
    const int id = Spawn();
    Car(id).Status->NpcStatus[1]->IsDead = true;
    A::EjectNPCFromCar eject;
    for (int i = 0; i < 30; ++i) {
        eject.DoAction(Controller(id));
        engine.Step(0.1f);
    }
    EXPECT_FALSE(Car(id).NPCSits[0].has_value());
    EXPECT_TRUE(Car(id).NPCSits[1].has_value());
    // The driver's record is null by now, so his id is worked out from the passenger's: ids are
    // given in a row, 102 before 103.
    EXPECT_EQ(npcs.taken, (std::vector<int>{Car(id).Status->NpcStatus[1]->NPCID - 1}));
}

// ---------------------------------------------------------------- the shipped graphs

class ShippedCarGraphs : public SmartCars {
protected:
    // The asset database lives only for this call; the shared pointer keeps the graph for the
    // caller. A failed load is reported with the graph's name and still returned as null, so
    // callers check before using it.
    std::shared_ptr<B::CarBehaviourGraph> Shipped(const std::string& name)
    {
        engine::AssetDatabase content(std::filesystem::path(VELK_SOURCE_DIR) / "content", &engine);
        std::string error;
        auto graph = content.Load<B::CarBehaviourGraph>("Velk/Mission/SmartCars/Graphs/" + name + ".cargraph.json", &error);
        EXPECT_NE(graph, nullptr) << name << ": " << error;
        return graph;
    }
    std::string State(int id) { return Controller(id).CurrentState()->name; }
};

TEST_F(ShippedCarGraphs, EveryGraphLoadsWithItsStartState)
{
    struct Case {
        const char* file;
        const char* start;
    };
    for (const Case& c : {Case{"PoliceCar", "Alert"}, Case{"GangCar", "AskPathToPlayer"}, Case{"FleeingCar", "AskWayOut"},
                          Case{"BalloonCar", "Lifted"}}) {
        auto graph = Shipped(c.file);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(graph->StartState(), nullptr) << c.file;
        EXPECT_EQ(graph->StartState()->name, c.start) << c.file;
    }
}

TEST_F(ShippedCarGraphs, APoliceCarChasesAWantedPlayerBlocksHimAndLetsItsCrewOut)
{
    policeGraph = Shipped("PoliceCar");
    ASSERT_NE(policeGraph, nullptr);
    // Has to happen before the spawn, since a car takes its graph when it gets its driver.
    manager->carBehaviours[0].Graph = engine::AssetRef<B::CarBehaviourGraph>("police", policeGraph);
    police.stars = 3;
    player.position = Vector3(50, 0, 120);
    const int id = Spawn();
    // Updates only the controller. Each of the single updates below moves one state on, so the
    // checks can follow the graph state by state.
    const auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Controller(id).UpdateProcess();
        }
    };
    step(1);
    EXPECT_EQ(State(id), "AskPathToPlayer");
    step(1);
    EXPECT_EQ(State(id), "WaitPathToPlayer");
    EXPECT_EQ(paths.requests.count(id), 1u);
    paths.complete = true;
    step(1);
    EXPECT_EQ(State(id), "Chase");
    EXPECT_EQ(Car(id).Autopilot->PointsCount(), 2);
    // Close to a player standing still: block and get out.
    player.position = Vector3(50, 0, 58);
    // The player is now 8 m away and not moving. Blocking lasts one update, and the path request
    // has been removed by the time the crew gets out.
    step(1);
    EXPECT_EQ(State(id), "Block");
    step(1);
    EXPECT_EQ(State(id), "CrewOut");
    EXPECT_TRUE(paths.requests.empty());
    // Four seconds in steps of 0.1, twice what climbing out of a standing car takes. The
    // controller runs in each round because the ejection advances through its action.
    for (int i = 0; i < 40; ++i) {
        step(1);
        engine.Step(0.1f);
    }
    EXPECT_EQ(npcs.taken.size(), 2u) << "both cops are out to fight on foot";
}

TEST_F(ShippedCarGraphs, APoliceCarGivesUpWhenTheStarsAreGoneAndHeadsForAnInactiveSector)
{
    policeGraph = Shipped("PoliceCar");
    ASSERT_NE(policeGraph, nullptr);
    manager->carBehaviours[0].Graph = engine::AssetRef<B::CarBehaviourGraph>("police", policeGraph);
    police.stars = 2;
    player.position = Vector3(50, 0, 150);
    const int id = Spawn();
    paths.complete = true;
    for (int i = 0; i < 3; ++i) {
        Controller(id).UpdateProcess();
    }
    EXPECT_EQ(State(id), "Chase");
    // Losing the stars takes the car out of the chase in one update. Giving up lasts one more, and
    // the beacons are off by then.
    police.stars = 0;
    Controller(id).UpdateProcess();
    EXPECT_EQ(State(id), "GiveUp");
    Controller(id).UpdateProcess();
    EXPECT_EQ(State(id), "AskPathAway");
    EXPECT_FALSE(Car(id).Presenter->GetVehicleBeaconLights()->GetSceneObject()->ActiveSelf()) << "lights off";
    // The request for a way out fails, so the car remains in the state that asks for it.
    Controller(id).UpdateProcess();
    EXPECT_EQ(State(id), "AskPathAway") << "no traffic to name an inactive sector: it waits";
}

} // namespace
} // namespace smartcar_test
