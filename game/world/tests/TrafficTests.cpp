/*
 * Runs a real TrafficManager and RoadManager inside a small Engine, with fakes standing in for
 * every other service the manager talks to. The fixture writes those fakes straight into the
 * manager's fields. A test fills the shared road map and sets limits, calls Start, then steps time
 * in 0.02 s frames and reads the result from ManagedCars and from what the fakes recorded. The
 * second half adds blows, wrecks, police, crews and a rival vehicle owner, with cars addressed by
 * their VehicleID throughout. Map points, limits and car data have to be in place before the spawn
 * they are meant to shape, and a pointer to a managed car has to be fetched again once cars were
 * added or released.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/IPlayerManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/IDistrictManager.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/signals/StreetSignals.h"
#include "game/world/tests/WorldTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "game/npc/IPoliceManager.h"
#include "game/player/IExpManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/vehicles/model/VehicleSit.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/traffic/TrafficManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCRecords.h"
#include "game/npc/INPCManager.h"
#include "game/framework/pool/PoolManager.h"
#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;
using namespace Zumbra::Velk::Mission::TrafficManager;
using Zumbra::Velk::Mission::RoadSystem::RoadManager;
using Zumbra::Velk::Mission::RoadSystem::RoadMap;
using Zumbra::Velk::Mission::RoadSystem::RoadPoint;
namespace EC = Zumbra::Velk::Common::EventController;

namespace {

// Used both as the layer of walls and blockers and as the single bit in the manager's collision
// mask (1 << 9 = 512). A collider left on another layer falls outside that mask, so the two uses
// must change together.
constexpr int kObstacleLayer = 9;

// Supplies the two facts traffic is tested on: where the player stands and which id is his.
// Listeners are dropped, so no player events reach the manager from here.
class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    ENGINE_TYPE_INLINE(FakePlayer, void, "Test.World.FakePlayer") { t.Implements<Zumbra::Velk::Mission::Player::IPlayerManager>(); }
    void AddListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    Vector3 GetPlayerPosition() const override { return position; }
    int GetPlayerID() const override { return id; }
    Vector3 position;
    // The default of -1 equals none of the attacker ids used in the tests (7 and 99), so no blow
    // counts as the player's until a fixture sets the id.
    int id = -1;
};

// Tracks which sounds are attached to a transform, so a test can ask what is still playing and on
// which car body. The settings are fixed at full volume and the setters do nothing.
class FakeSound final : public Zumbra::Velk::Global::Sound::ISoundManager {
public:
    ENGINE_TYPE_INLINE(FakeSound, void, "Test.World.FakeSound") { t.Implements<Zumbra::Velk::Global::Sound::ISoundManager>(); }
    void PostResolved() override {}
    // All three Play overloads draw from the same counter, so ids stay unique between them; the
    // first one handed out is 1. The two overloads without a transform hand out an id but leave no
    // entry in playingOn.
    int Play(std::string_view, float) override { return ++lastId; }
    int Play(std::string_view, const Vector3&, float) override { return ++lastId; }
    int Play(std::string_view, Transform* target, float) override
    {
        playingOn[++lastId] = target;
        return lastId;
    }
    int CrossfadeTo(int, std::string_view, float) override { return -1; }
    // Erasing by key does nothing for an id that is not in the map, so stopping a sound twice, or
    // one that was never attached, is harmless here.
    void Stop(int id) override { playingOn.erase(id); }
    void SetPitch(int, float) override {}
    void SetVolume(int, float) override {}
    void SetPause(bool) override {}
    float GetMusicVolume() const override { return 1; }
    float GetSoundVolume() const override { return 1; }
    float GetRadioVolume() const override { return 1; }
    float GetVoicesVolume() const override { return 1; }
    float GetEffectVolume() const override { return 1; }
    bool GetEnableSoundStatus() const override { return true; }
    void SetMusicVolume(float) override {}
    void SetSoundVolume(float) override {}
    void SetRadioVolume(float) override {}
    void SetVoicesVolume(float) override {}
    void SetEffectVolume(float) override {}
    void SetEnableSoundsStatus(bool) override {}
    // Live attached sounds by id. The transforms are not owned; an entry stays until Stop, so a
    // sound left behind on an old body shows up as an extra entry.
    std::map<int, Transform*> playingOn;
    int lastId = 0;
};

/// A body: an object with four sensor children and two seats (the driver's on the left), and a rigid body in
/// the physics state.
class FakeBody final : public ITrafficCarBody {
public:
    // Builds the object tree anew for each body. The state is fixed here and does not change
    // afterwards: a car that switches state gets another FakeBody instead.
    FakeBody(Engine& engine, TrafficCar::State s) : state(s)
    {
        root = engine.CreateObject("Car");
        for (auto& sensor : sensors) {
            SceneObject* o = engine.CreateObject("Sensor");
            o->GetTransform()->SetParent(root->GetTransform(), false);
            sensor = o->GetTransform();
        }
        for (int i = 0; i < 2; ++i) {
            SceneObject* sit = engine.CreateObject("Sit");
            sit->GetTransform()->SetParent(root->GetTransform(), false);
            // Seat 0 is the driver's at x = -0.4 and seat 1 the passenger's at x = +0.4. Both
            // share height and depth, so a sideways line through one seat also passes through the
            // other, which the shot test relies on.
            sit->GetTransform()->SetLocalPosition({i == 0 ? -0.4f : 0.4f, 0.5f, 0.2f});
            SceneObject* check = engine.CreateObject("HitCheck");
            check->GetTransform()->SetParent(sit->GetTransform(), false);
            seats[i].sitPosition = sit->GetTransform();
            seats[i].damageCheckSitPosition = check->GetTransform();
            // With 0.35 m radius and the seats 0.8 m apart, the two cylinders do not touch (0.35 +
            // 0.35 = 0.7), so a hit can be told apart by seat.
            seats[i].damageCheckCylinderRadius = 0.35f;
            seats[i].damageCheckCylinderHeight = 1.1f;
        }
    }
    Zumbra::Velk::Mission::Vehicle::Helpers::VehicleSit* GetSeat(int seat) override
    {
        // Any index other than 0 or 1 gives null instead of reading past the array.
        return seat >= 0 && seat < 2 ? &seats[seat] : nullptr;
    }
    Zumbra::Velk::Mission::Vehicle::Helpers::VehicleSit seats[2];
    Transform* GetTransform() override { return root->GetTransform(); }
    // Neither state of this body has a vehicle or a rigid body, so tests observe records, states
    // and transforms, not simulated forces. The balloon test depends on the missing rigid body.
    Zumbra::Velk::Mission::Vehicle::Physics::CarVehicleParent* GetCarVehicle() override { return nullptr; }
    Rigidbody* GetRigidBody() override { return nullptr; }
    // The sensors exist for the Simple state and read as null in the Physics state, so the manager
    // has nothing to probe the road with while a car is in its physics body. Slots 0 to 2 are the
    // full-stop sensors (forward, left, right) and slot 3 is the braking one.
    Transform* GetFullStopForwardSensor() override { return state == TrafficCar::State::Simple ? sensors[0] : nullptr; }
    Transform* GetFullStopLeftSensor() override { return state == TrafficCar::State::Simple ? sensors[1] : nullptr; }
    Transform* GetFullStopRightSensor() override { return state == TrafficCar::State::Simple ? sensors[2] : nullptr; }
    Transform* GetDecelerationForwardSensor() override { return state == TrafficCar::State::Simple ? sensors[3] : nullptr; }
    SceneObject* root = nullptr;
    Transform* sensors[4] = {};
    TrafficCar::State state;
};

/// A crew member: a carrier object with the model below it, turned a little in the seat.
class FakeCrew final : public ITrafficCrewMember {
public:
    // The carrier is declared before the model, so it is created first, and the model is then hung
    // below it.
    explicit FakeCrew(Engine& engine) : carrier(engine.CreateObject("Crew")), model(engine.CreateObject("Model"))
    {
        model->GetTransform()->SetParent(carrier->GetTransform(), false);
        // The offset and the turn make the model's pose differ from the carrier's. The distance is
        // about 0.11 m, far above the 0.001 m tolerance of the thrown-out test, so taking the
        // carrier's position for the model's would be noticed there.
        model->GetTransform()->SetLocalPosition({0.0f, 0.1f, 0.05f});
        model->GetTransform()->SetLocalRotation(Quaternion::Euler(0.0f, 20.0f, 0.0f));
    }
    Transform* GetTransform() override { return carrier->GetTransform(); }
    Animator* GetAnimator() override { return nullptr; }
    SceneObject* GetModel() override { return model; }
    SceneObject* carrier;
    SceneObject* model;
};

// Plays the car catalogue, the body pool and the crew pool at once. One TrafficCarInfo describes
// every car, so a test changes a car's properties by editing info before the spawn.
class FakeSource final : public ITrafficCarSource {
public:
    explicit FakeSource(Engine& e) : engine(e) {}
    // Ignores the requested kind and hands out the member returned last. With an empty pool it
    // gives null, which leaves a car whose crew exists in its record but has no body in the seat.
    ITrafficCrewMember* TakeCrew(const Zumbra::Velk::Common::Database::NPCInfo*) override
    {
        if (freeCrew.empty()) {
            return nullptr;
        }
        ITrafficCrewMember* member = freeCrew.back();
        freeCrew.pop_back();
        return member;
    }
    void ReturnCrew(ITrafficCrewMember* member) override
    {
        // Unhooks the member from the car before it goes back, so a pooled crew body does not
        // travel on with a body it no longer belongs to.
        member->GetTransform()->SetParent(nullptr, false);
        freeCrew.push_back(member);
    }
    /// Fills the crew pool.
    void MakeCrew(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The crew vector owns the members while freeCrew holds plain pointers to them.
            // Holding them by unique_ptr keeps those addresses valid when the vector grows.
            crew.push_back(std::make_unique<FakeCrew>(engine));
            freeCrew.push_back(crew.back().get());
        }
    }
    std::vector<std::unique_ptr<FakeCrew>> crew;
    // Points into crew, so the two must be cleared together, and not while a car still has one of
    // the members seated.
    std::vector<ITrafficCrewMember*> freeCrew;
    // Accepts any sector and succeeds every time. Both crew slots get the same kind even when
    // CrewCount is 1; the count says how many of them matter.
    bool GetRandomCarForSpawn(int, CarSpawnInfo& spawn) override
    {
        spawn.InfoCar = &info;
        spawn.CrewCount = crewCount;
        spawn.InfosNPC[0] = crewKind;
        spawn.InfosNPC[1] = crewKind;
        spawn.OnlyParking = onlyParking;
        return true;
    }
    ITrafficCarBody* TakeBody(const TrafficCarInfo&, TrafficCar::State state) override
    {
        // Bodies are kept until the fixture ends, even after they are returned. So bodies.back()
        // is the one taken last: the new car's, or the new body after a state switch.
        bodies.push_back(std::make_unique<FakeBody>(engine, state));
        ++taken;
        return bodies.back().get();
    }
    // Counts the return and leaves the object where it stands; nothing is reused.
    void ReturnBody(ITrafficCarBody*) override { ++returned; }
    const TrafficCarInfo* FindFreeCar(std::string_view name) const override { return name == info.name ? &info : nullptr; }
    const TrafficCarInfo* FindCar(const Zumbra::Velk::Mission::Vehicle::CarInfo* entry) const override
    {
        // The null check matters when info.VehicleInfo is null itself: without it a null entry
        // would equal the null field and be reported as a known car.
        return entry != nullptr && entry == info.VehicleInfo ? &info : nullptr;
    }
    Engine& engine;
    TrafficCarInfo info;
    bool onlyParking = false;
    /// The kind of the crew of a moving car (none: a kind the databases do not hold).
    const std::string* crewKind = nullptr;
    // How many crew members a spawned car asks for. Whether they get bodies depends on freeCrew,
    // so count and pool can be set apart on purpose.
    int crewCount = 1;
    std::vector<std::unique_ptr<FakeBody>> bodies;
    int taken = 0, returned = 0;
};

// Links are indexes into the map in the order of the Add calls, so reordering a test's points
// changes its lanes. An empty list makes the point a dead end.
RoadPoint Point(Vector3 at, bool spawner, bool parking, std::vector<int> links, float limit = 10.0f)
{
    RoadPoint p;
    p.Point = at;
    p.Spawner = spawner;
    p.Parking = parking;
    p.LinkedPointIndexes = std::move(links);
    p.SpeedLimit = limit;
    return p;
}

// Common ground of the traffic tests: one scene object carrying both managers, with the
// dependencies written in by hand instead of resolved.
class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneObject* o = engine.CreateObject("Traffic");
        roads = o->AddComponent<RoadManager>();
        // The map is shared, not copied in by the test later: points added through the map member
        // after this are the ones the road manager reads. The pedestrian map stays empty.
        roads->carMap = AssetRef<RoadMap>("car", map);
        roads->pedestrianMap = AssetRef<RoadMap>("walk", std::make_shared<RoadMap>());
        traffic = o->AddComponent<TrafficManager>();
        traffic->roadManager = roads;
        traffic->sectorManager = &sectors;
        traffic->playerManager = &player;
        traffic->soundManager = &sound;
        traffic->carSource = &source;
        // A mask of layers, not a layer number, hence the shift.
        traffic->checkCollisionLayer = 1u << kObstacleLayer;
        traffic->checkSpawnLayer = 0;
        // No pause between generations, so spawn attempts come as fast as the cycle allows and the
        // frame counts in the tests can stay small.
        traffic->generateWithDelay = 0.0f;
        // Both bounds are equal, here and for the wait after a bump below, which pins the waiting
        // times to one second and keeps chance out of the tests that step past them.
        traffic->afterStopWaitingTime = {1.0f, 1.0f};
        source.info.afterBumpWaitingTime = {1.0f, 1.0f};
        // Ten active sectors cover the spawn points the tests use; a test that needs cars outside
        // clears or shortens the list.
        sectors.active = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    /// Prepares the manager on the map as it stands.
    void Start()
    {
        // The services must be wired before this. One engine step runs between PostResolved and
        // Prepare. Tests call Start again whenever they have changed the map, so it has to work on
        // a manager that has already run.
        traffic->PostResolved();
        engine.Step(0.02f);
        traffic->Prepare();
    }
    void Frames(int n)
    {
        // Fifty frames make one simulated second; the frame counts in the tests follow from that.
        for (int i = 0; i < n; ++i) {
            engine.Step(0.02f);
        }
    }
    /// A wall on the obstacle layer.
    Collider* Wall(Vector3 at, Vector3 size)
    {
        // Gives the collider back so a test can switch the wall off again.
        SceneObject* o = engine.CreateObject("Wall");
        o->SetLayer(kObstacleLayer);
        o->GetTransform()->SetPosition(at);
        auto* c = o->AddComponent<BoxCollider>(size);
        // The object was moved after it was created. Syncing at once puts the collider where the
        // wall stands, so a query made before the next physics step already meets it there.
        PhysicsWorld::Current()->SyncTransforms();
        return c;
    }

    // Declared before the fakes because the source takes a reference to it when it is constructed.
    Engine engine;
    std::shared_ptr<RoadMap> map = std::make_shared<RoadMap>();
    world_test::FakeSectors sectors;
    FakePlayer player;
    FakeSound sound;
    FakeSource source{engine};
    RoadManager* roads = nullptr;
    TrafficManager* traffic = nullptr;
};

// Follows the manager state by state through a cycle that has nothing to do. OnUpdate is called
// directly, so each call is one observation.
TEST_F(TrafficTest, WithoutActiveSectorsBothSpawnStatesGiveUpAndTheCycleWaits)
{
    map->Add(Point({50, 0, 0}, true, false, {}));
    // Cleared before Start, so the manager does not see an active sector at any time in this test.
    sectors.active.clear();
    Start();
    std::vector<TrafficCarManagerState> seen;
    for (int i = 0; i < 6; ++i) {
        traffic->OnUpdate();
        seen.push_back(traffic->CurrentState());
    }
    // The first four of the six recorded states give the order of the cycle: parking spawn, moving
    // spawn, removal, then the timed wait. A state that finds nothing to do hands on within the
    // same call, without holding up the cycle.
    EXPECT_EQ(seen[0], TrafficCarManagerState::SpawnParkingCar);
    EXPECT_EQ(seen[1], TrafficCarManagerState::SpawnMovingCar);
    EXPECT_EQ(seen[2], TrafficCarManagerState::RemoveOldCar);
    EXPECT_EQ(seen[3], TrafficCarManagerState::TimedTransition);
    EXPECT_EQ(traffic->ManagedCars().size(), 0u);
}

// The player stands at the origin, so a point's x is its distance. Both limits belong to the
// range: 30 m and 150 m spawn, 29 m and 151 m do not.
TEST_F(TrafficTest, SpawnPointsOutsideThePlayersRangeOrNearACarAreRefused)
{
    struct Case {
        const char* name;
        float distance;
        bool spawns;
    };
    const Case cases[] = {{"29 m", 29.0f, false}, {"exactly 30 m", 30.0f, true}, {"exactly 150 m", 150.0f, true},
                          {"151 m", 151.0f, false}};
    for (const Case& c : cases) {
        map->Clear();
        map->Add(Point({c.distance, 0, 0}, true, true, {}));
        Start();
        Frames(30);
        EXPECT_EQ(traffic->GetCountParkingCar(), c.spawns ? 1 : 0) << c.name;
        // Releasing a car changes the list being read, so the loop takes the front anew each time
        // instead of iterating. It also empties the road, or the next case could be refused for a
        // car standing too close.
        while (!traffic->ManagedCars().empty()) {
            traffic->ReleaseCar(traffic->ManagedCars().front().Status.VehicleID);
        }
    }
    map->Clear();
    map->Add(Point({50, 0, 0}, true, true, {}));
    map->Add(Point({64.9f, 0, 0}, true, true, {}));
    // Room for two cars, so the limit cannot be the reason why the second one fails to appear.
    traffic->maxParkingCarCount = 2;
    Start();
    // Four seconds give the manager many attempts. Whichever of the two points is filled first,
    // the other lies 64.9 - 50 = 14.9 m from it and stays empty.
    Frames(200);
    EXPECT_EQ(traffic->GetCountParkingCar(), 1) << "14.9 m from a managed car is refused";
}

// Needs three parked cars at once, then takes all sectors away and watches how fast they go.
TEST_F(TrafficTest, CarsLeavingTheActiveSectorsAreReleasedOnePerCycleUnlessKept)
{
    map->Add(Point({60, 0, 0}, true, true, {}));
    map->Add(Point({250, 0, 0}, true, true, {}));
    map->Add(Point({340, 0, 0}, true, true, {}));
    // From x = 200 the three points are 140, 50 and 140 m away, all inside the spawn range.
    player.position = {200, 0, 0};
    traffic->maxParkingCarCount = 3;
    Start();
    Frames(300);
    ASSERT_EQ(traffic->ManagedCars().size(), 3u);
    // Remembers the id and not the index, because the releases shift the positions in the list.
    const int kept = traffic->ManagedCars()[2].Status.VehicleID;
    traffic->SetCarRemovableInactiveSector(kept, false);
    sectors.active = {};
    traffic->maxParkingCarCount = 0; // nothing new, and no burning: the limit is only read by the check
    // With the limit at 0 all three cars are in excess. Without burn damage they cannot be
    // destroyed for that, so a shrinking list can have no cause but the sectors.
    traffic->excessCarDps = 0.0f;
    // Run until the first release, then one more cycle.
    int frames = 0;
    // The cap of 100 calls ends the loop if no car is ever released; the check after it then fails
    // instead of hanging.
    while (traffic->ManagedCars().size() == 3u && frames < 100) {
        traffic->OnUpdate();
        ++frames;
    }
    // The loop stops at the first change, so a count of 2 proves that this pass let go of one car
    // and not of all removable ones.
    EXPECT_EQ(traffic->ManagedCars().size(), 2u) << "one per cycle";
    Frames(100);
    EXPECT_EQ(traffic->ManagedCars().size(), 1u);
    EXPECT_EQ(traffic->ManagedCars()[0].Status.VehicleID, kept) << "a car marked not removable stays";
    // An id that is not held yields an empty optional, so callers may release without asking
    // first.
    EXPECT_FALSE(traffic->ReleaseCar(12345).has_value());
}

// A position that maps to no sector at all must not be mistaken for an active one, or such a car
// would stay for good.
TEST_F(TrafficTest, CarOffTheGridCountsAsOutsideEveryActiveSector)
{
    map->Add(Point({50, 0, 0}, true, true, {}));
    Start();
    Frames(30);
    ASSERT_EQ(traffic->ManagedCars().size(), 1u);
    // No new car may replace the released one, and no burning may remove it first, so the final
    // count speaks for the sector check alone.
    traffic->maxParkingCarCount = 0;
    traffic->excessCarDps = 0.0f;
    // Moves the body and not the record: the manager has to take the position from the car's
    // presenter to notice.
    source.bodies.back()->GetTransform()->SetPosition({-5000, 0, 0});
    Frames(60);
    EXPECT_TRUE(traffic->ManagedCars().empty());
    EXPECT_EQ(traffic->ReleasedCount(), 1);
}

// When the limit drops below the number of parked cars, the surplus is worn down by damage over
// time instead of being removed at once.
TEST_F(TrafficTest, ParkedCarsAboveTheLimitBurnLeastHealthyFirst)
{
    for (int i = 0; i < 5; ++i) {
        // Points at 40, 60, 80, 100 and 120 m: inside the spawn range, and 20 m apart, so no car
        // blocks its neighbour's spawn.
        map->Add(Point({40.0f + 20.0f * static_cast<float>(i), 0, 0}, true, true, {}));
    }
    traffic->maxParkingCarCount = 5;
    traffic->excessCarDps = 10.0f;
    Start();
    Frames(500);
    ASSERT_EQ(traffic->GetCountParkingCar(), 5);
    // ManagedCars gives a read-only view. The cast writes into the live records, which works
    // because the vector itself is not const.
    auto& cars = const_cast<std::vector<TrafficCar>&>(traffic->ManagedCars());
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Health rises with the index (100 to 104), so with a surplus of 5 - 3 = 2 the cars to
        // burn are indexes 0 and 1.
        cars[i].Status.CurrentHealth = 100.0f + static_cast<float>(i);
    }
    traffic->maxParkingCarCount = 3;
    // At 10 per second, two seconds take about 20 from a burning car: 100 falls to about 80 and
    // 101 to about 81, while the others keep their value. The bound of 99 separates the two groups
    // clearly.
    Frames(100); // 2 s
    int burnt = 0;
    for (const TrafficCar& car : traffic->ManagedCars()) {
        burnt += car.Status.CurrentHealth < 99.0f ? 1 : 0;
    }
    EXPECT_EQ(burnt, 2);
    EXPECT_LT(traffic->ManagedCars()[0].Status.CurrentHealth, 100.0f);
    EXPECT_LT(traffic->ManagedCars()[1].Status.CurrentHealth, 101.0f);
    EXPECT_FLOAT_EQ(traffic->ManagedCars()[4].Status.CurrentHealth, 104.0f);
    // The burning pair has some 8 seconds left, so 20 are plenty. Once both are gone the count
    // equals the limit and the remaining three are spared.
    Frames(1000); // 20 s at 10 per second
    EXPECT_EQ(traffic->GetCountParkingCar(), 3) << "the two weakest are destroyed";
}

// Drives one car along a straight lane and puts an obstacle first into its braking box, then into
// its full-stop box. The first may slow it down to its minimum speed, the second has to halt it.
TEST_F(TrafficTest, MovingCarFollowsItsLaneBrakesButNeverBelowItsMinimumAndStopsForBlockers)
{
    map->Add(Point({50, 0, 0}, true, false, {1}));
    map->Add(Point({150, 0, 0}, false, false, {2}));
    map->Add(Point({250, 0, 0}, false, false, {}));
    source.info.VelocityTrafficMin = 4.0f;
    source.info.VelocityTrafficMax = 10.0f;
    // These are half sizes. With the offset below, the braking box reaches from 3 to 7 m ahead and
    // from 1.2 to 2.0 m to the car's right, so it leaves the middle of the lane free.
    source.info.DecelerationForwardSensorHalfExtends = {0.4f, 0.4f, 2.0f};
    source.info.DecelerationForwardSensorOffset = {1.6f, 0.7f, 5.0f};
    traffic->maxParkingCarCount = 0;
    Start();
    Frames(20);
    ASSERT_EQ(traffic->GetCountMoveCar(), 1);
    Transform* car = source.bodies.back()->GetTransform();
    // The lane runs along +x, so a car facing its next point has a forward vector of about (1, 0,
    // 0).
    EXPECT_NEAR(car->Forward().x, 1.0f, 1e-3f) << "turned towards its next point";
    EXPECT_NE(sound.playingOn.size(), 0u) << "a moving car's engine sounds";
    Frames(100);
    EXPECT_GT(car->Position().x, 60.0f);
    // The wall is placed relative to where the car is now, since the distance driven depends on
    // its acceleration.
    const float x0 = car->Position().x;
    // A long wall beside the lane, in the braking box only: the car slows to its minimum and keeps rolling.
    Collider* slow = Wall({x0 + 100.0f, 0.7f, -1.6f}, {200, 0.6f, 0.6f});
    Frames(100);
    // Two seconds beside the wall bring the speed down to VelocityTrafficMin and no lower. For a
    // car heading along +x its right side is -z, so the wall at z = -1.6 (from -1.9 to -1.3) lies
    // inside the braking box.
    EXPECT_NEAR(traffic->ManagedCars()[0].Velocity, 4.0f, 1e-4f);
    EXPECT_FALSE(traffic->ManagedCars()[0].Accelerate);
    // Taken out so the halt that follows can come from the new blocker and not from the old wall.
    slow->GetSceneObject()->SetActive(false);
    // A blocker in the full-stop box: the car stands.
    const float x1 = car->Position().x;
    // The cube covers 3.1 to 4.1 m ahead of the car and 0.5 m to either side of the lane's middle.
    // It misses the braking box, which starts 1.2 m to the right.
    Wall({x1 + 3.6f, 0.7f, 0}, {1, 1, 1});
    Frames(50);
    EXPECT_NEAR(car->Position().x, x1, 0.5f);
    EXPECT_FLOAT_EQ(traffic->ManagedCars()[0].Velocity, 0.0f);
    // Half a second of the one second stepped since the blocker appeared has to be booked as
    // standing.
    EXPECT_GT(traffic->LongestStandStill(), 0.5f);
}

// A stand counts as stuck only without a reason: a red line ahead, or a queue of traffic cars that ends at one.
// A wall in the lane, a queue behind a car that stands for it and two cars meeting head-on are stuck.
enum class Ahead { RedLine, Wall, HeadOn };
struct StandCase {
    // Becomes part of the generated test's name, so it may hold letters and digits but no spaces
    // or punctuation.
    const char* name;
    Ahead ahead;
    // How many of the two cars are expected to count as stuck; 0 means the stand is explained by a
    // red line.
    int stuck;
};

// Adds a parameter to the existing fixture, so the cases share its wiring and run as separately
// named tests.
class TrafficStandTest : public TrafficTest, public ::testing::WithParamInterface<StandCase> {};

// Two moving cars end up standing in every case; what differs is the reason, and with it the
// record their standing time goes to.
TEST_P(TrafficStandTest, OnlyStandsWithoutARedLineOrAQueueAheadCountAsStuck)
{
    const StandCase& c = GetParam();
    map->Add(Point({50, 0, 0}, true, false, {1}));
    map->Add(Point({250, 0, 0}, false, false, {}));
    if (c.ahead == Ahead::HeadOn) {
        // A second lane along the same line in the opposite direction, from x = 150 to x = -50, so
        // its car meets the one coming from x = 50.
        map->Add(Point({150, 0, 0}, true, false, {3}));
        map->Add(Point({-50, 0, 0}, false, false, {}));
        // The two spawners are 100 m apart, so a required distance of 60 m lets both be filled.
        traffic->minDistanceBetweenCarSpawn = 60.0f;
    }
    traffic->maxParkingCarCount = 0;
    traffic->maxMovedCarCount = 2;
    Start();
    if (c.ahead != Ahead::HeadOn) {
        // A blocker at 120 m: a signal line's car blocker (a child of the line, as the city has them) or a wall.
        SceneObject* blocker = engine.CreateObject("Blocker");
        // The wall and the red line use the same collider in the same place. The signal line above
        // it in the hierarchy is the whole difference, so the manager has to look at the blocker's
        // parent to tell them apart.
        if (c.ahead == Ahead::RedLine) {
            SceneObject* line = engine.CreateObject("Line");
            line->AddComponent<Zumbra::Velk::Mission::StreetSignals::StreetSignalLine>();
            blocker->GetTransform()->SetParent(line->GetTransform(), false);
        }
        blocker->SetLayer(kObstacleLayer);
        blocker->GetTransform()->SetPosition({120, 0.7f, 0});
        // Six metres across the lane, so a car cannot find a gap beside it.
        blocker->AddComponent<BoxCollider>(Vector3{1, 1, 6});
    }
    // Each car's body blocks the others' sensors, as a car body on the vehicles' layer does.
    std::size_t withBodies = 0;
    // 1500 frames are 30 seconds: time to spawn, drive up and still stand for more than the 10
    // seconds checked below.
    for (int frame = 0; frame < 1500; ++frame) {
        for (; withBodies < source.bodies.size(); ++withBodies) {
            SceneObject* root = source.bodies[withBodies]->root;
            root->SetLayer(kObstacleLayer);
            root->AddComponent<BoxCollider>(Vector3{1.8f, 1.4f, 4.5f});
        }
        // The cars moved in the last step. Their colliders must follow before the sensors look for
        // them, or a queue would be measured against old positions.
        PhysicsWorld::Current()->SyncTransforms();
        engine.Step(0.02f);
    }
    ASSERT_EQ(traffic->GetCountMoveCar(), 2);
    for (const TrafficCar& car : traffic->ManagedCars()) {
        EXPECT_FLOAT_EQ(car.Velocity, 0.0f) << "both cars stand";
        EXPECT_LT(car.Presenter->GetTransform()->Position().x, 120.0f) << "short of the blocker";
    }
    // Both cars count or neither does: the second car inherits the reason of the one it queues
    // behind, red line or wall.
    EXPECT_EQ(traffic->CountStandingStillLongerThan(10.0f), c.stuck);
    if (c.stuck == 0) {
        EXPECT_FLOAT_EQ(traffic->LongestStandStill(), 0.0f);
        EXPECT_FLOAT_EQ(traffic->LongestStandStillSeen(), 0.0f);
        EXPECT_GT(traffic->LongestRedLineWait(), 10.0f) << "the wait at red is kept apart";
    } else {
        EXPECT_GT(traffic->LongestStandStill(), 10.0f);
    }
    // Released, the cars leave their longest stands in the run's record.
    const float stood = traffic->LongestStandStill(), waited = traffic->LongestRedLineWait();
    // With no active sector the cars are released one by one. The "Seen" values have to keep the
    // longest stand beyond that.
    sectors.active.clear();
    Frames(100);
    ASSERT_EQ(traffic->GetCountMoveCar(), 0);
    EXPECT_GE(traffic->LongestStandStillSeen(), stood);
    EXPECT_GE(traffic->LongestRedLineWaitSeen(), waited);
    // A long wait at red must not leak into the record of stuck cars when the car is released.
    EXPECT_EQ(traffic->LongestStandStillSeen() > 0.0f, c.stuck > 0) << "the kinds stay apart";
}

// The expected count follows from the reason: a queue at red has 0 stuck cars, a wall or a head-on
// meeting has 2.
INSTANTIATE_TEST_SUITE_P(
    Stands, TrafficStandTest,
    ::testing::Values(StandCase{"RedLineAndTheQueueBehindIt", Ahead::RedLine, 0},
                      StandCase{"WallAndTheQueueBehindIt", Ahead::Wall, 2},
                      StandCase{"TwoCarsMeetingHeadOn", Ahead::HeadOn, 2}),
    [](const ::testing::TestParamInfo<StandCase>& info) { return std::string(info.param.name); });

// Asks for the next point directly, with a car that is not managed, so neither spawning nor
// driving influences the draw.
TEST_F(TrafficTest, ForksTakeTheFirstLinkOrAUniformOneByTheLaneChangeChance)
{
    map->Add(Point({0, 0, 0}, false, false, {1, 2, 3}));
    map->Add(Point({10, 0, 0}, false, false, {}));
    map->Add(Point({0, 0, 10}, false, false, {}));
    map->Add(Point({-10, 0, 0}, false, false, {}));
    // Same place and same links as point 0, but marked as parking. From there the draw is uniform
    // even with a lane change chance of 0.
    map->Add(Point({0, 0, 0}, false, true, {1, 2, 3}));
    Start();
    TrafficCar car;
    TrafficCarInfo info;
    car.Info = &info;
    info.RandomLaneChange = 0.0f;
    for (int i = 0; i < 50; ++i) {
        // A chance of 0 leaves no draw at an ordinary fork: the first link is taken in all 50
        // tries.
        EXPECT_EQ(traffic->GetNextPoint((*map)[0], car), &(*map)[1]);
    }
    info.RandomLaneChange = 1.0f;
    int counts[4] = {};
    for (int i = 0; i < 3000; ++i) {
        // The points lie side by side in the map, so subtracting the address of the first one
        // gives the index. The links lead to 1, 2 and 3, which fits the array of four.
        ++counts[traffic->GetNextPoint((*map)[0], car) - &(*map)[0]];
    }
    info.RandomLaneChange = 0.0f;
    int parkingCounts[4] = {};
    for (int i = 0; i < 3000; ++i) {
        ++parkingCounts[traffic->GetNextPoint((*map)[4], car) - &(*map)[0]];
    }
    for (int i = 1; i <= 3; ++i) {
        // 3000 draws over three links give 1000 each on average with a standard deviation of about
        // 26, so a margin of 120 rarely fails by chance but still catches a skewed draw.
        EXPECT_NEAR(counts[i], 1000, 120) << "link " << i;
        EXPECT_NEAR(parkingCounts[i], 1000, 120) << "parking link " << i;
    }
    EXPECT_EQ(traffic->GetNextPoint((*map)[1], car), nullptr) << "a dead end has no next point";
}

// A sound belongs to a transform, so changing the body means stopping it on the old one and
// starting it on the new one, with the new id written back into the car's status.
TEST_F(TrafficTest, SwitchingBodiesMovesTheEngineSoundToTheNewBody)
{
    map->Add(Point({50, 0, 0}, true, false, {1}));
    map->Add(Point({150, 0, 0}, false, false, {}));
    traffic->maxParkingCarCount = 0;
    Start();
    Frames(20);
    ASSERT_EQ(traffic->GetCountMoveCar(), 1);
    // The reference stays valid through both switches, since a conversion replaces the car's body
    // and not its entry in the list.
    auto& car = const_cast<TrafficCar&>(traffic->ManagedCars()[0]);
    traffic->ConvertCarTo(TrafficCar::State::Physics, car);
    ASSERT_EQ(sound.playingOn.size(), 1u) << "the old body's sound stopped";
    // The source keeps its bodies in the order they were taken, so the last one is the body the
    // conversion has just fetched.
    EXPECT_EQ(sound.playingOn.begin()->second, source.bodies.back()->GetTransform());
    traffic->ConvertCarTo(TrafficCar::State::Simple, car);
    ASSERT_EQ(sound.playingOn.size(), 1u);
    EXPECT_EQ(sound.playingOn.begin()->second, source.bodies.back()->GetTransform()) << "and back again";
    // The status must hold the id of the sound that plays now, or a later stop would miss it.
    EXPECT_EQ(car.Status.EngineSoundID, sound.playingOn.begin()->first);
}

// The check needs the player's position and nothing else, so no map is set up and Start is not
// called.
TEST_F(TrafficTest, WheelsAnimateWithinFifteenMetresMeasuredOnXAndY)
{
    // The distance leaves z out, as the traffic always measured it: height counts, depth along z does not.
    struct Case {
        const char* name;
        Vector3 car;
        bool near;
    };
    // Worked through: (10, 20) is about 22.4 m away and out, while (10, 0) with z = 100 still
    // counts as 10 m and is in. Exactly 15 m is out, so the comparison is strict.
    const Case cases[] = {{"10 m sideways", {10, 0, 0}, true},
                          {"10 m sideways, 20 m up", {10, 20, 0}, false},
                          {"10 m sideways, 20 m down", {10, -20, 0}, false},
                          {"10 m sideways, 100 m along z", {10, 0, 100}, true},
                          {"15 m sideways", {15, 0, 0}, false}};
    player.position = {0, 0, 0};
    for (const Case& c : cases) {
        EXPECT_EQ(traffic->NeedUpdateFakePhysics(c.car), c.near) << c.name;
    }
}

// Points at x = 50 and x = 150 fall into the active sectors; the one at x = 250 does not.
TEST_F(TrafficTest, InactiveSectorRoadPointsAndActiveParkingPoints)
{
    map->Add(Point({50, 0, 0}, true, true, {}));
    map->Add(Point({150, 0, 0}, true, true, {}));
    map->Add(Point({250, 0, 0}, false, false, {}));
    sectors.active = {0, 1};
    Start();
    traffic->OnUpdate(); // reads the sectors
    std::vector<const RoadPoint*> parking;
    traffic->GetActiveParkingRoadPoints(parking);
    traffic->GetActiveParkingRoadPoints(parking);
    // Two active parking points times two calls. The caller owns the list and has to clear it if
    // it wants a fresh one.
    EXPECT_EQ(parking.size(), 4u) << "appended twice without clearing";
    // One road point lies outside the active sectors, so the random choice has a single possible
    // result.
    EXPECT_EQ(traffic->GetRandomRoadPointInactiveSector(), &(*map)[2]);
    sectors.active = {0, 1, 2};
    traffic->maxParkingCarCount = 0;
    // The manager picks up the changed sectors while its cycle runs, so some frames must pass
    // before the query can see them.
    Frames(30);
    // With every point in an active sector there is nothing to choose from, and callers get null.
    EXPECT_EQ(traffic->GetRandomRoadPointInactiveSector(), nullptr);
}


// ---------------------------------------------------------------- blows, wrecks and owners

namespace V = Zumbra::Velk::Mission::Vehicle;
namespace Police = Zumbra::Velk::Mission::Police;
using Zumbra::Velk::Mission::UniversalDialing::DamageType;

/// Entries by id.
class FakeDatabases final : public Zumbra::Velk::Common::Database::IDatabaseManager {
public:
    // The map is keyed by std::string, so the view is copied for the lookup. An unknown name gives
    // null.
    Zumbra::Velk::Common::Database::IInfo* FindInfo(std::string_view name) const override
    {
        const auto found = infos.find(std::string(name));
        return found == infos.end() ? nullptr : found->second;
    }
    const std::vector<Zumbra::Velk::Common::Database::IInfo*>& IndexedInfos() const override { return all; }
    // Entries are stored by address and must outlive the database. Adding a name twice replaces
    // the entry in the lookup but leaves both in the indexed list.
    void Add(const std::string& name, Zumbra::Velk::Common::Database::IInfo& info)
    {
        infos[name] = &info;
        all.push_back(&info);
    }
    std::map<std::string, Zumbra::Velk::Common::Database::IInfo*> infos;
    std::vector<Zumbra::Velk::Common::Database::IInfo*> all;
};

// Keeps the records of destroyed vehicles for the tests to inspect. It builds no wreck and so
// returns no transform.
class FakeWrecks final : public V::IDestroyedVehiclesManager {
public:
    Transform* DestroyVehicle(std::shared_ptr<V::VehicleStatus> status) override
    {
        wrecks.push_back(status);
        return nullptr;
    }
    std::vector<std::shared_ptr<V::VehicleStatus>> wrecks;
};

class FakePolice final : public Police::IPoliceManager {
public:
    void PlayerCreateCriminal(Police::Criminal type, int injuredID, const Vector3&) override
    {
        crimes.push_back({type, injuredID});
    }
    // Copies the car that is due into the caller's variable. With nothing due it returns false and
    // leaves that variable untouched.
    bool NeedSpawnPoliceCar(Zumbra::Velk::Common::Database::CarForSpawn& car) override
    {
        if (due != nullptr) {
            car = *due;
        }
        return due != nullptr;
    }
    std::vector<std::pair<Police::Criminal, int>> crimes;
    const Zumbra::Velk::Common::Database::CarForSpawn* due = nullptr;
};

// Answers with the same car for any sector and notes which sectors were asked for. A null car
// stands for a sector without a table.
class FakeDistricts final : public Zumbra::Velk::Mission::District::IDistrictManager {
public:
    const Zumbra::Velk::Common::Database::CarForSpawn* GetCarForSector(int sector) override
    {
        asked.push_back(sector);
        return car;
    }
    const Zumbra::Velk::Common::Database::CarForSpawn* car = nullptr;
    std::vector<int> asked;
};

class FakeExp final : public Zumbra::Velk::Mission::Player::ExpManager::IExpManager {
public:
    void AddListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void AddExperience(float) override {}
    // Rewards by event are recorded as plain numbers; rewards given as an amount go to the other
    // overload and leave no trace.
    void AddExperience(Zumbra::Velk::Mission::Player::ExpManager::ExperienceGainEventType type) override
    {
        gained.push_back(static_cast<int>(type));
    }
    float GetLevelProgress() const override { return 0; }
    std::vector<int> gained;
};

// Records the names of played and stopped effects in order, so a test can see a change of body as
// a stop followed by another play. Emitted effects are not recorded.
class FakeEffects final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { played.push_back(p.Type()); }
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { stopped.push_back(p.Type()); }
    std::vector<std::string> played, stopped;
};

class QuestLog final : public Zumbra::Velk::Mission::QuestManager::IQuestAction {
public:
    void VehicleWasDestroy(int id) override { destroyed.push_back(id); }
    void VehicleWasAttachAerostat(int id) override { attached.push_back(id); }
    void VehicleWasDetachAerostat(int id) override { detached.push_back(id); }
    std::vector<int> destroyed, attached, detached;
};

class FakeQuests final : public Zumbra::Velk::Mission::Quests::IQuestManager {
public:
    // Hands out the same log every time, so what the manager reported can be read from quests.log
    // afterwards.
    Zumbra::Velk::Mission::QuestManager::IQuestAction& GetActionReceiver() override { return log; }
    QuestLog log;
};

/// Another owner: keeps what it is handed (unless it refuses) and what was passed on.
class FakeOwner final : public V::IVehicleManager,
                        public Zumbra::Velk::Mission::UniversalDialing::IKickableManager,
                        public Zumbra::Velk::Mission::UniversalDialing::IRopeDraggableManager,
                        public Zumbra::Velk::Mission::UniversalDialing::IJumperReactableManager,
                        public Zumbra::Velk::Mission::UniversalDialing::IAerostatAttacherManager {
public:
    // Looks through the records it accepted. This is how a refused hand-over becomes visible: the
    // id is simply not there.
    bool IsContainsID(int id) const override
    {
        return std::any_of(held.begin(), held.end(), [id](const auto& r) { return r->VehicleID == id; });
    }
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override
    {
        // Throwing comes before the check for refusing, so with both flags set the exception wins.
        // A refusal makes no noise and just does not keep the record.
        if (throws) {
            throw std::runtime_error("no presenter");
        }
        if (!refuses) {
            held.push_back(status);
        }
    }
    Zumbra::Velk::Common::EntityType GetTargetType() const override { return Zumbra::Velk::Common::EntityType::Vehicle; }
    void Kick(int id, float damage, float, const Vector3&, const Vector3&) override { passedOn.push_back({id, damage}); }
    // Clears the attach point, as this owner has no body to tie a rope to, and still notes the
    // force.
    void Drag(int id, const Vector3&, float force, Transform*& attach) override
    {
        attach = nullptr;
        passedOn.push_back({id, force});
    }
    void ApplyJumperForce(int id, const Vector3& force) override { passedOn.push_back({id, force.y}); }
    void AttachAerostat(int id, const Vector3& at) override { passedOn.push_back({id, at.y}); }
    bool refuses = false;
    bool throws = false;
    // The first id is the vehicle that was hit. The attacker's id is not recorded.
    void Hit(int ownerID, int, float damage, DamageType, const Vector3&, const Vector3&) override
    {
        passedOn.push_back({ownerID, damage});
    }
    void Explode(int id, int, const Vector3&, const Vector3&, float damage, DamageType, float, engine::ForceMode) override
    {
        passedOn.push_back({id, damage});
    }
    std::vector<std::shared_ptr<V::VehicleStatus>> held;
    // The vehicle's id with one number that identifies the call: the damage of a hit, kick or
    // explosion, the force of a rope, the upward part of a jump pad's force, or the height of a
    // balloon's attach point.
    std::vector<std::pair<int, float>> passedOn;
};

// The other attacker id in these tests is 99, which stands for somebody who is not the player.
constexpr int kPlayerID = 7;

// Extends the traffic fixture with the services a blow can reach. No other owner is wired here; a
// test that wants hand-overs sets handOverManager itself.
class TrafficBlowTest : public TrafficTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates the manager that the lines below write to.
        TrafficTest::SetUp();
        traffic->destroyedVehiclesManager = &wrecks;
        traffic->policeManager = &police;
        traffic->expManager = &exp;
        traffic->vfxManager = &effects;
        traffic->questManager = &quests;
        source.info.defaultHealth = 100;
        // Round numbers to calculate with: a car has 100 health, and a bump with an impulse of
        // 20000 costs 20000 / 1000 = 20 of it.
        source.info.mass = 1000.0f;
        // Cars are matched to records by the address of this entry, so its otherwise default
        // contents do not matter.
        source.info.VehicleInfo = &entry;
        player.id = kPlayerID;
        cop.npcName = "NPC/Cop";
        cop.fraction = Zumbra::Velk::Mission::Fractions::FractionType::Police;
        citizen.npcName = "NPC/Citizen";
        // The name is both the lookup key and what crewKind points to, so it has to be set before
        // this call.
        databases.Add(cop.npcName, cop);
        databases.Add(citizen.npcName, citizen);
        traffic->databaseManager = &databases;
    }
    /// One parked car at 50 m, or one moving car on a two-point lane.
    int SpawnCar(bool parked)
    {
        // Replaces the previous map, so a test can spawn one car after another. The earlier car
        // must be gone first: with a car still held, the waiting loop ends at once and the
        // returned id is the old one's.
        map->Clear();
        if (parked) {
            map->Add(Point({50, 0, 0}, true, true, {}));
            traffic->maxParkingCarCount = 5;
        } else {
            map->Add(Point({50, 0, 0}, true, false, {1}));
            // The two points link to each other, so the car can shuttle over the 80 m lane without
            // coming to a dead end.
            map->Add(Point({50, 0, 80}, false, false, {0}));
            // Keeps parked cars out, so the car that appears is a moving one.
            traffic->maxParkingCarCount = 0;
        }
        Start();
        // A draw of one sector in ten per attempt: run until the car stands there.
        for (int frame = 0; frame < 1000 && traffic->ManagedCars().empty(); ++frame) {
            Frames(1);
        }
        EXPECT_EQ(traffic->ManagedCars().size(), 1u);
        return traffic->ManagedCars().empty() ? -1 : traffic->ManagedCars().front().Status.VehicleID;
    }
    // Gives null for an id that is not held, which the tests use as "released". The pointer leads
    // into the manager's list and goes stale when cars are added or removed, so it is looked up
    // anew after each step.
    const TrafficCar* Car(int id) const
    {
        for (const TrafficCar& car : traffic->ManagedCars()) {
            if (car.Status.VehicleID == id) {
                return &car;
            }
        }
        return nullptr;
    }
    V::CarInfo entry;
    Zumbra::Velk::Common::Database::NPCInfo cop, citizen;
    FakeDatabases databases;
    FakeWrecks wrecks;
    FakePolice police;
    FakeExp exp;
    FakeEffects effects;
    FakeQuests quests;
    FakeOwner owner;
};

// Three effects of a hit are judged apart. Sparks depend on the damage type, health on damage and
// invulnerability, and the crime on an attacker who is the player and a damage above 0, even if
// the car cannot be hurt.
TEST_F(TrafficBlowTest, HitsOnAParkedCarDamageItShowSparksForBulletsAndReportThePlayersCrime)
{
    struct Case {
        const char* name;
        float damage;
        DamageType type;
        bool melee;
        int from;
        bool invulnerable;
        float health;
        int sparks;
        bool crime;
    };
    const Case cases[] = {
        {"a bullet of the player", 10, DamageType::Bullet, false, kPlayerID, false, 90, 1, true},
        {"a blunt melee blow", 10, DamageType::Blunt, true, kPlayerID, false, 90, 0, true},
        {"a bullet of no damage", 0, DamageType::Bullet, false, kPlayerID, false, 100, 1, false},
        {"an invulnerable car", 10, DamageType::Bullet, false, kPlayerID, true, 100, 1, true},
        {"a bullet of somebody else", 10, DamageType::Bullet, false, 99, false, 90, 1, false},
    };
    for (const Case& c : cases) {
        // The flag sits in the shared car data and is set before the car spawns.
        source.info.invulnerable = c.invulnerable;
        const int id = SpawnCar(true);
        effects.played.clear();
        police.crimes.clear();
        if (c.melee) {
            // The melee call takes damage, point and direction before the type, unlike Hit, which
            // takes the type right after the damage.
            traffic->HitMelee(id, c.from, c.damage, {50, 1, 0}, {1, 0, 0}, c.type);
        } else {
            traffic->Hit(id, c.from, c.damage, c.type, {50, 1, 0}, {1, 0, 0});
        }
        ASSERT_NE(Car(id), nullptr) << c.name;
        EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, c.health) << c.name;
        EXPECT_EQ(effects.played.size(), static_cast<std::size_t>(c.sparks)) << c.name;
        if (c.sparks > 0) {
            EXPECT_EQ(effects.played[0], "Hit/Sparks") << c.name;
        }
        ASSERT_EQ(police.crimes.size(), c.crime ? 1u : 0u) << c.name;
        if (c.crime) {
            EXPECT_EQ(police.crimes[0].first, Police::Criminal::RangeHitCar) << c.name;
            EXPECT_EQ(police.crimes[0].second, id) << c.name;
        }
        traffic->ReleaseCar(id);
    }
    EXPECT_TRUE(wrecks.wrecks.empty());
}

// Runs the same deadly blow twice, by the player and by somebody else. The wreck and the quest
// report come both times, the experience and the crime once.
TEST_F(TrafficBlowTest, ADestroyedCarBecomesAWreckUnderItsIdAndRewardsOnlyThePlayer)
{
    for (const int from : {kPlayerID, 99}) {
        wrecks.wrecks.clear();
        quests.log.destroyed.clear();
        exp.gained.clear();
        police.crimes.clear();
        const int id = SpawnCar(true);
        // 150 damage against 100 health destroys the car in one blow.
        traffic->Hit(id, from, 150, DamageType::Bullet, {50, 1, 0}, {1, 0, 0});
        EXPECT_EQ(Car(id), nullptr) << "released";
        ASSERT_EQ(wrecks.wrecks.size(), 1u);
        EXPECT_EQ(wrecks.wrecks[0]->VehicleID, id);
        EXPECT_EQ(wrecks.wrecks[0]->Info, &entry);
        EXPECT_TRUE(wrecks.wrecks[0]->IsDead);
        // The record must be the car variant and not the plain vehicle status, since whoever
        // receives it may need the car's own data.
        EXPECT_NE(dynamic_cast<V::CarStatus*>(wrecks.wrecks[0].get()), nullptr);
        EXPECT_EQ(quests.log.destroyed, std::vector<int>{id});
        if (from == kPlayerID) {
            EXPECT_EQ(exp.gained, std::vector<int>{40});
            ASSERT_EQ(police.crimes.size(), 1u);
            EXPECT_EQ(police.crimes[0].first, Police::Criminal::KillCar);
        } else {
            EXPECT_TRUE(exp.gained.empty());
            EXPECT_TRUE(police.crimes.empty());
        }
    }
    // The counter runs across both passes and does not ask who did it.
    EXPECT_EQ(traffic->DestroyedCount(), 2);
}

// No car is spawned, so any id is unknown. The three calls must leave quietly; the hit alone
// writes an error.
TEST_F(TrafficBlowTest, AHitOnACarTrafficDoesNotHoldIsLoggedAndIgnored)
{
    std::vector<std::string> errors;
    // The sink captures the local list by reference, so it has to be reset before that list goes
    // out of scope.
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    traffic->Hit(777, kPlayerID, 10, DamageType::Bullet, {}, {0, 0, 1});
    traffic->Kick(777, 10, 10, {}, {0, 0, 1});
    traffic->Explode(777, kPlayerID, {}, {0, 1, 0}, 10, DamageType::Fire, 10, engine::ForceMode::Impulse);
    Log::ResetSink();
    EXPECT_EQ(errors, std::vector<std::string>{"Can not find traffic car for hittable! ID: 777"});
    EXPECT_TRUE(police.crimes.empty());
}

// Shows who takes a blow on a moving car: traffic itself as long as there is no other owner, and
// the new owner once there is one.
TEST_F(TrafficBlowTest, AMovingCarIsHandedOverBeforeTheBlowOrTakesItItselfWithoutAnOwner)
{
    int id = SpawnCar(false);
    traffic->Hit(id, kPlayerID, 10, DamageType::Bullet, {}, {0, 0, 1});
    ASSERT_NE(Car(id), nullptr) << "no other owner: traffic keeps the car";
    EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, 90.0f);

    traffic->handOverManager = &owner;
    police.crimes.clear();
    traffic->Hit(id, kPlayerID, 10, DamageType::Bullet, {}, {0, 0, 1});
    EXPECT_EQ(Car(id), nullptr);
    ASSERT_EQ(owner.held.size(), 1u);
    EXPECT_EQ(owner.held[0]->VehicleID, id) << "the same id";
    // Still 90 from the first hit. The second hit's 10 travel on as a blow and are not taken off
    // beforehand, or the car would be damaged twice.
    EXPECT_FLOAT_EQ(owner.held[0]->CurrentHealth, 90.0f);
    EXPECT_TRUE(owner.IsContainsID(id));
    EXPECT_EQ(owner.passedOn, (std::vector<std::pair<int, float>>{{id, 10.0f}}));
    EXPECT_TRUE(police.crimes.empty()) << "the new owner reports what it takes";

    // An explosion that leaves a moving car alive hands it over; one that kills it destroys it in traffic.
    traffic->ReleaseCar(id);
    id = SpawnCar(false);
    // 30 of 100 leaves the car alive, so the record goes to the owner and the explosion follows
    // it.
    traffic->Explode(id, kPlayerID, {}, {0, 1, 0}, 30, DamageType::Fire, 100, engine::ForceMode::Impulse);
    EXPECT_EQ(owner.held.size(), 2u);
    EXPECT_EQ(owner.passedOn.back(), std::make_pair(id, 30.0f));
    id = SpawnCar(false);
    // 500 is more than the car has, so it is destroyed on the spot; handing it over first would
    // leave the wreck to somebody else.
    traffic->Explode(id, kPlayerID, {}, {0, 1, 0}, 500, DamageType::Fire, 100, engine::ForceMode::Impulse);
    EXPECT_EQ(owner.held.size(), 2u) << "no hand-over";
    ASSERT_FALSE(wrecks.wrecks.empty());
    EXPECT_EQ(wrecks.wrecks.back()->VehicleID, id);
}

// The parked car stays with traffic here, so a push has to put it into the Physics state for it to
// move at all. A deadly push skips that.
TEST_F(TrafficBlowTest, KicksAndBumpsKnockAParkedCarIntoItsPhysicsBodyUnlessTheyDestroyIt)
{
    int id = SpawnCar(true);
    traffic->Kick(id, 10, 500, {50, 1, 0}, {1, 0, 0});
    ASSERT_NE(Car(id), nullptr);
    EXPECT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
    EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, 90.0f);
    ASSERT_EQ(police.crimes.size(), 1u) << "the kicker is the player";
    traffic->ReleaseCar(id);

    id = SpawnCar(true);
    traffic->Kick(id, 200, 500, {50, 1, 0}, {1, 0, 0});
    EXPECT_EQ(Car(id), nullptr);
    // Kick has no parameter for the attacker; the crime and the experience show that it is booked
    // on the player.
    EXPECT_EQ(exp.gained, std::vector<int>{40}) << "the kicker is rewarded";

    // A bump takes impulse / mass of health and starts the wait after a bump.
    id = SpawnCar(true);
    Collision bump;
    bump.impulse = {0, 0, 20000};
    traffic->CollisionEnter(id, 99, bump);
    ASSERT_NE(Car(id), nullptr);
    EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, 80.0f);
    EXPECT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
    // The timer counts up from 0, so a new bump sets it back to the start.
    EXPECT_FLOAT_EQ(Car(id)->BumpWaitingTime, 0.0f);
    // 90000 / 1000 = 90 is more than the 80 left after the first bump.
    bump.impulse = {0, 0, 90000};
    traffic->CollisionEnter(id, 99, bump);
    EXPECT_EQ(Car(id), nullptr) << "a hard bump destroys it";
    // The one entry is still that of the deadly kick above. A bump by 99 adds none.
    EXPECT_EQ(exp.gained.size(), 1u) << "not by the player";
}

// Takes a damaged moving car out as a record and gives the same record back. Id, entry, health and
// position have to survive the trip, whereas the lane does not: the car comes back parked and in
// its physics body.
TEST_F(TrafficBlowTest, CarsMoveBetweenOwnersAsRecordsAndAHandedCarCountsAsParked)
{
    const int id = SpawnCar(false);
    traffic->Hit(id, 99, 25, DamageType::Bullet, {}, {0, 0, 1});
    // Copied beforehand, because the presenter is given up with the car.
    const Vector3 at = Car(id)->Presenter->GetTransform()->Position();
    std::shared_ptr<V::VehicleStatus> record = traffic->RemoveVehicleControl(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(traffic->RemoveVehicleControl(id), nullptr) << "not held any more";
    EXPECT_EQ(record->VehicleID, id);
    EXPECT_EQ(record->Info, &entry);
    EXPECT_FLOAT_EQ(record->CurrentHealth, 75.0f);
    EXPECT_NEAR((record->LastWorldPosition - at).Magnitude(), 0.0f, 1e-4f);

    traffic->AddVehicleControl(record);
    ASSERT_NE(Car(id), nullptr);
    EXPECT_TRUE(Car(id)->Parking);
    EXPECT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
    EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, 75.0f);
    EXPECT_EQ(traffic->GetCountParkingCar(), 1);
    // The car that just came back has nothing on it that would keep the player out; an unknown id
    // is refused.
    EXPECT_TRUE(traffic->IsPlayerCanGetInVehicle(id));
    EXPECT_FALSE(traffic->IsPlayerCanGetInVehicle(12345));

    // A record of a vehicle traffic does not drive is left alone.
    V::CarInfo other;
    auto foreign = std::make_shared<V::CarStatus>();
    foreign->VehicleID = 555;
    // Points to an entry the source does not know, so FindCar finds no body for it and the record
    // is not taken.
    foreign->Info = &other;
    traffic->AddVehicleControl(foreign);
    EXPECT_FALSE(traffic->IsContainsID(555));
}

// Calls the draw directly with sector 3. The police come first, then the district, then the
// source's own choice.
TEST_F(TrafficBlowTest, TheCarForASpawnComesFromThePoliceWhenDueElseTheDistrictWithACrewOfItsTypes)
{
    source.info.name = "Vehicle/Car/Sedan";
    Zumbra::Velk::Common::Database::CarForSpawn district;
    district.VehicleName = "Vehicle/Car/Sedan";
    district.NPCName = {"NPC/Citizen", "NPC/Worker"};
    Zumbra::Velk::Common::Database::CarForSpawn policeCar;
    policeCar.VehicleName = "Vehicle/Car/Sedan";
    policeCar.NPCName = {"NPC/Cop"};
    FakeDistricts districts;
    traffic->districtManager = &districts;

    CarSpawnInfo spawn;
    EXPECT_TRUE(traffic->GetRandomCarForSpawn(3, spawn)) << "without a table: the source's own draw";
    // The district is asked even though it has nothing to offer; only its null answer sends the
    // manager to the source.
    EXPECT_EQ(districts.asked, std::vector<int>{3});

    districts.car = &district;
    int pairs = 0;
    // The crew size is drawn at random, so many rounds are needed to see both sizes. The checks
    // inside hold for either one.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(traffic->GetRandomCarForSpawn(3, spawn));
        EXPECT_EQ(spawn.InfoCar, &source.info);
        ASSERT_TRUE(spawn.CrewCount == 1 || spawn.CrewCount == 2);
        EXPECT_FALSE(spawn.OnlyParking);
        ASSERT_NE(spawn.InfosNPC[0], nullptr);
        if (spawn.CrewCount == 2) {
            ++pairs;
            ASSERT_NE(spawn.InfosNPC[1], nullptr);
            // With two kinds listed, a pair must not get the same kind twice.
            EXPECT_NE(*spawn.InfosNPC[0], *spawn.InfosNPC[1]) << "two kinds: the seats differ";
        } else {
            // The spawn record is reused from round to round, so the second slot has to be cleared
            // when the crew shrinks to one.
            EXPECT_EQ(spawn.InfosNPC[1], nullptr);
        }
    }
    EXPECT_GT(pairs, 0);

    // The district's car stays set, so the cop in the seat proves precedence and not the lack of
    // an alternative.
    police.due = &policeCar;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(traffic->GetRandomCarForSpawn(3, spawn));
        EXPECT_EQ(*spawn.InfosNPC[0], "NPC/Cop") << "a police car that is due wins";
        if (spawn.CrewCount == 2) {
            EXPECT_EQ(*spawn.InfosNPC[1], "NPC/Cop") << "one kind: both seats hold it";
        }
    }

    struct Case {
        const char* name;
        const char* vehicle;
        std::vector<std::string> crew;
        bool found;
        bool onlyParking;
    };
    const Case cases[] = {
        {"a car without crew kinds only parks", "Vehicle/Car/Sedan", {}, true, true},
        {"a car traffic has no body for", "Vehicle/Car/Unknown", {"NPC/Citizen"}, false, false},
    };
    for (const Case& c : cases) {
        Zumbra::Velk::Common::Database::CarForSpawn car;
        car.VehicleName = c.vehicle;
        car.NPCName = c.crew;
        EXPECT_EQ(traffic->PrepareCarForSpawn(car, spawn), c.found) << c.name;
        // The order of the cases matters: the first leaves OnlyParking set in the shared record,
        // and the second expects false, so the flag must be reset even when no car is found.
        EXPECT_EQ(spawn.OnlyParking, c.onlyParking) << c.name;
        if (c.onlyParking) {
            EXPECT_EQ(spawn.InfosNPC[0], nullptr) << c.name;
        }
    }
}

// Follows one police car from traffic to the other owner and back, then compares it with a
// civilian car. What counts is the crew's fraction, and for waking the car also whether the driver
// is alive.
TEST_F(TrafficBlowTest, PoliceCarsAmongTheTrafficAreFoundAndWokenIntoTheAICarsWithTheirCrew)
{
    source.crewKind = &cop.npcName;
    const int id = SpawnCar(false);
    // Two made-up entries that must be gone afterwards, unlike the parking points query, which
    // appends.
    std::vector<Zumbra::Velk::Mission::RuntimeID::IDPosition> positions{{1, {}}, {2, {}}};
    traffic->GetAlivePolicemansPositions(positions);
    ASSERT_EQ(positions.size(), 1u) << "the list is cleared first";
    EXPECT_EQ(positions[0].ID, id);
    EXPECT_NEAR((positions[0].pos - Car(id)->Presenter->GetTransform()->Position()).Magnitude(), 0.0f, 1e-4f);
    EXPECT_TRUE(traffic->IsIDPoliceman(id));
    EXPECT_FALSE(traffic->MakePolicemanActive(id)) << "nobody to drive it: traffic keeps it";
    ASSERT_NE(Car(id), nullptr);
    // Noted before the hand-over, to compare it with the id in the record.
    const int copID = Car(id)->Status.CrewIDs[0];
    EXPECT_GE(copID, 0);

    traffic->handOverManager = &owner;
    EXPECT_TRUE(traffic->MakePolicemanActive(id));
    EXPECT_EQ(Car(id), nullptr);
    ASSERT_EQ(owner.held.size(), 1u);
    // Waking a car is no blow, so the owner gets the record and nothing after it.
    EXPECT_TRUE(owner.passedOn.empty()) << "nothing is passed on";
    const std::shared_ptr<V::VehicleStatus> record = owner.held[0];
    ASSERT_EQ(record->NpcStatus.size(), 1u);
    ASSERT_NE(record->NpcStatus[0], nullptr);
    EXPECT_EQ(record->NpcStatus[0]->NPCInfo, &cop);
    EXPECT_EQ(record->NpcStatus[0]->NPCID, copID) << "the crew keeps its ids";
    EXPECT_FALSE(record->NpcStatus[0]->IsDead);

    // Back in traffic with the policeman dead: still a police car, but nobody to wake.
    record->NpcStatus[0]->IsDead = true;
    traffic->AddVehicleControl(record);
    ASSERT_NE(Car(id), nullptr);
    EXPECT_FALSE(Car(id)->Status.DriverAlive());
    EXPECT_TRUE(traffic->IsIDPoliceman(id));
    traffic->GetAlivePolicemansPositions(positions);
    EXPECT_TRUE(positions.empty());
    EXPECT_FALSE(traffic->MakePolicemanActive(id));
    // Still the one record from the first time; the refused call offered nothing new.
    EXPECT_EQ(owner.held.size(), 1u);
    traffic->ReleaseCar(id);

    source.crewKind = &citizen.npcName;
    const int civilian = SpawnCar(false);
    EXPECT_FALSE(traffic->IsIDPoliceman(civilian));
    EXPECT_FALSE(traffic->MakePolicemanActive(civilian));
    EXPECT_FALSE(traffic->IsIDPoliceman(4242)) << "not held";
}

// Follows the crew's bodies through a car's life: pool, seats, another body for the car, pool
// again.
TEST_F(TrafficBlowTest, TheCrewSitsInItsSeatsRidesIntoThePhysicsBodyAndGoesBackToThePoolWithTheCar)
{
    source.MakeCrew(3);
    source.crewCount = 2;
    source.crewKind = &citizen.npcName;
    const int id = SpawnCar(false);
    ASSERT_NE(Car(id), nullptr);
    // Three were free and two are seated.
    EXPECT_EQ(source.freeCrew.size(), 1u);
    // Looks the car up on every call, since its body may have been exchanged in between. A failed
    // ASSERT in here leaves the lambda and not the whole test.
    const auto seated = [&](const char* when) {
        const TrafficCar& car = *Car(id);
        auto* body = dynamic_cast<FakeBody*>(car.Presenter);
        ASSERT_NE(body, nullptr);
        for (int seat = 0; seat < 2; ++seat) {
            ASSERT_NE(car.Crew[seat], nullptr) << when << ", seat " << seat;
            Transform* crew = car.Crew[seat]->GetTransform();
            // The crew hangs on the car's root and not on the seat, but has to sit at the seat's
            // position.
            EXPECT_EQ(crew->Parent(), body->GetTransform()) << when << ", seat " << seat;
            EXPECT_NEAR((crew->Position() - body->seats[seat].sitPosition->Position()).Magnitude(), 0.0f, 1e-4f)
                << when << ", seat " << seat;
        }
    };
    seated("at the spawn");
    const Vector3 start = Car(id)->Crew[0]->GetTransform()->Position();
    // Half a second of driving. More than a metre of movement shows that the crew is carried along
    // and not just placed once.
    Frames(25);
    EXPECT_GT((Car(id)->Crew[0]->GetTransform()->Position() - start).Magnitude(), 1.0f) << "the driver drives along";
    seated("after driving");

    // Kept to compare identity: the switch must move the same member over, not return him and take
    // another from the pool.
    const ITrafficCrewMember* driver = Car(id)->Crew[0];
    traffic->ConvertCarTo(TrafficCar::State::Physics, const_cast<TrafficCar&>(*Car(id)));
    EXPECT_EQ(Car(id)->Crew[0], driver) << "the same crew rides on";
    seated("in the physics body");

    traffic->ReleaseCar(id);
    EXPECT_EQ(source.freeCrew.size(), 3u);
    for (const auto& crew : source.crew) {
        EXPECT_EQ(crew->GetTransform()->Parent(), nullptr);
    }
}

// Tests the line of a shot against the cylinders of the seats, with points and directions given
// relative to the driver's seat.
TEST_F(TrafficBlowTest, AShotHitsSomeoneAliveOnlyThroughTheSeatOfALivingCrewMemberNearestToIt)
{
    struct Case {
        const char* name;
        int crew;      // crew members seated when the car spawns
        int pool;      // crew bodies free at the spawn
        bool driverAlive;
        Vector3 offset; // from the driver's seat to the hit point, in the car's frame
        Vector3 direction;
        bool lively;
    };
    const Case cases[] = {
        {"through the driver from the left", 1, 2, true, {-1.0f, 0.5f, 0.0f}, {1, 0, 0}, true},
        {"two metres ahead of the driver", 1, 2, true, {-1.0f, 0.5f, 2.0f}, {1, 0, 0}, false},
        {"above the driver's head", 1, 2, true, {-1.0f, 1.8f, 0.0f}, {1, 0, 0}, false},
        {"leaving the car", 1, 2, true, {-1.0f, 0.5f, 0.0f}, {-1, 0, 0}, false},
        {"through a dead driver", 1, 2, false, {-1.0f, 0.5f, 0.0f}, {1, 0, 0}, false},
        {"through the dead driver's seat to the living passenger's", 2, 2, false, {-1.0f, 0.5f, 0.0f}, {1, 0, 0}, true},
        {"a crew the seats do not hold", 1, 0, true, {-1.0f, 0.5f, 0.0f}, {1, 0, 0}, false},
    };
    source.crewKind = &citizen.npcName;
    for (const Case& c : cases) {
        // Both lists are emptied together, as one points into the other. The previous car was
        // released at the end of the last round, so no seat still refers to these members.
        source.crew.clear();
        source.freeCrew.clear();
        source.MakeCrew(c.pool);
        source.crewCount = c.crew;
        const int id = SpawnCar(false);
        ASSERT_NE(Car(id), nullptr) << c.name;
        auto& car = const_cast<TrafficCar&>(*Car(id));
        // Written into the record directly, so the car stays undamaged and keeps moving in
        // traffic. With the driver dead, the shot can still count through the passenger, who sits
        // 0.8 m further along the same line.
        car.Status.CrewAlive[0] = c.driverAlive;
        Transform* root = car.Presenter->GetTransform();
        const Vector3 seat = dynamic_cast<FakeBody*>(car.Presenter)->seats[0].sitPosition->Position();
        // Offset and direction are turned into the car's frame, so the cases hold whichever way
        // the car is heading. The one at 1.8 m passes above a cylinder of 1.1 m height.
        const Vector3 hit = seat + root->TransformDirection(c.offset);
        EXPECT_EQ(traffic->IsHitTargetLivelyAndNotDead(id, hit, root->TransformDirection(c.direction)), c.lively) << c.name;
        traffic->ReleaseCar(id);
    }
    EXPECT_FALSE(traffic->IsHitTargetLivelyAndNotDead(4242, {}, {1, 0, 0})) << "not held";
    const int parked = SpawnCar(true);
    EXPECT_FALSE(traffic->IsHitTargetLivelyAndNotDead(parked, Car(parked)->Presenter->GetTransform()->Position(), {1, 0, 0}))
        << "a parked car has no crew";
}

// A parked car takes the push itself, and a rope or a jump pad puts it into its physics body,
// which a battlefield does not. A moving car goes to the other owner with each of them, but the
// battlefield has nothing to pass on.
TEST_F(TrafficBlowTest, RopesJumpPadsAndBattlefieldsMoveParkedCarsThemselvesAndHandMovingOnesOver)
{
    enum class Push { Rope, JumpPad, Battlefield };
    struct Case {
        const char* name;
        Push push;
        bool parked;
        bool physics;  // a parked car ends in its physics body
        float passed;  // what the next owner gets, < 0 for nothing
    };
    const Case cases[] = {
        {"a rope on a parked car", Push::Rope, true, true, -1},
        {"a jump pad under a parked car", Push::JumpPad, true, true, -1},
        {"a battlefield round a parked car", Push::Battlefield, true, false, -1},
        {"a rope on a moving car", Push::Rope, false, false, 30},
        {"a jump pad under a moving car", Push::JumpPad, false, false, 12},
        {"a battlefield round a moving car", Push::Battlefield, false, false, -1},
    };
    // Set for the parked cars too, so their staying in traffic is a decision and not the lack of
    // another owner.
    traffic->handOverManager = &owner;
    for (const Case& c : cases) {
        owner.held.clear();
        owner.passedOn.clear();
        const int id = SpawnCar(c.parked);
        Transform* attach = nullptr;
        switch (c.push) {
        case Push::Rope: traffic->Drag(id, {1, 0, 0}, 30, attach); break;
        case Push::JumpPad: traffic->ApplyJumperForce(id, {0, 12, 0}); break;
        case Push::Battlefield: traffic->IDInBattlefield(id, 5, false, {}, 20); break;
        }
        if (c.parked) {
            ASSERT_NE(Car(id), nullptr) << c.name;
            EXPECT_EQ(Car(id)->CurrentState, c.physics ? TrafficCar::State::Physics : TrafficCar::State::Simple) << c.name;
            EXPECT_TRUE(owner.held.empty()) << c.name;
            if (c.push == Push::Rope) {
                EXPECT_EQ(attach, Car(id)->Presenter->GetTransform()) << "the rope holds the body's root";
            }
            traffic->ReleaseCar(id);
        } else {
            EXPECT_EQ(Car(id), nullptr) << c.name;
            ASSERT_EQ(owner.held.size(), 1u) << c.name;
            EXPECT_EQ(owner.held[0]->VehicleID, id) << c.name;
            if (c.passed < 0) {
                EXPECT_TRUE(owner.passedOn.empty()) << c.name;
            } else {
                // A rope passes on its force of 30 and a jump pad the upward 12, so the number
                // also tells which call arrived.
                EXPECT_EQ(owner.passedOn, (std::vector<std::pair<int, float>>{{id, c.passed}})) << c.name;
            }
        }
    }
    // Starts with a real transform on purpose: the null afterwards proves that the call cleared
    // it.
    Transform* attach = Car(SpawnCar(true))->Presenter->GetTransform();
    traffic->Drag(4242, {1, 0, 0}, 30, attach);
    EXPECT_EQ(attach, nullptr) << "a car not held gives no attach point";
}

// A hand-over can fail in two ways, and in both the car must neither vanish nor escape the blow.
TEST_F(TrafficBlowTest, ACarTheNextOwnerRefusesOrFailsToBuildStaysInTrafficAndTakesTheBlow)
{
    traffic->handOverManager = &owner;
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    for (const bool throws : {false, true}) {
        // The flags are opposite in each pass, so one tests the silent refusal and the other the
        // exception.
        owner.refuses = !throws;
        owner.throws = throws;
        const int id = SpawnCar(false);
        traffic->Hit(id, 99, 10, DamageType::Bullet, {}, {0, 0, 1});
        ASSERT_NE(Car(id), nullptr) << (throws ? "throws" : "refuses");
        EXPECT_FLOAT_EQ(Car(id)->Status.CurrentHealth, 90.0f);
        // The car had already left the list and came back through the way for handed-over cars,
        // which marks it as parked.
        EXPECT_TRUE(Car(id)->Parking) << "taken back as a handed car";
        EXPECT_TRUE(owner.passedOn.empty());
        traffic->ReleaseCar(id);
    }
    Log::ResetSink();
    // Two failed hand-overs but one message: a refusal is no error, an exception is.
    EXPECT_EQ(errors.size(), 1u) << "the failure is logged";

    // A car without a vehicle entry is never offered: the next owner could not build it.
    owner.refuses = owner.throws = false;
    // Without an entry the owner would have nothing to build from, so the car is kept from the
    // start and the blow stays in traffic.
    source.info.VehicleInfo = nullptr;
    const int id = SpawnCar(false);
    traffic->Hit(id, 99, 10, DamageType::Bullet, {}, {0, 0, 1});
    EXPECT_NE(Car(id), nullptr);
    EXPECT_TRUE(owner.held.empty());
}

// After a bump the manager compares the resting car with the place where it last drove. Close by,
// it resumes its lane; too far off, it is handed over.
TEST_F(TrafficBlowTest, ABumpedCarDisplacedFromItsLaneGoesToTheAICarsOnceItRests)
{
    traffic->handOverManager = &owner;
    for (const float shift : {0.5f, 2.0f}) {
        owner.held.clear();
        const int id = SpawnCar(false);
        Collision bump;
        // A light touch that costs 100 / 1000 = 0.1 health, enough for the physics body but far
        // from destroying the car.
        bump.impulse = {0, 0, 100};
        traffic->CollisionEnter(id, 99, bump);
        ASSERT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
        Transform* body = Car(id)->Presenter->GetTransform();
        // Displaced from LastPosition, which is the reference for the comparison, and not from
        // wherever the body happens to be.
        body->SetPosition(Car(id)->LastPosition + Vector3(shift, 0, 0));
        // 60 steps of 0.02 s are 1.2 s, just past the one second wait after a bump. Updating the
        // cars directly leaves out spawning and removal.
        for (int step = 0; step < 60; ++step) {
            traffic->UpdateCars(0.02f);
        }
        if (shift < 1.0f) {
            ASSERT_NE(Car(id), nullptr) << "0.5 m: back on its lane";
            EXPECT_EQ(Car(id)->CurrentState, TrafficCar::State::Simple);
            EXPECT_TRUE(owner.held.empty());
            traffic->ReleaseCar(id);
        } else {
            EXPECT_EQ(Car(id), nullptr) << "2 m: an AI driver takes over";
            ASSERT_EQ(owner.held.size(), 1u);
            EXPECT_EQ(owner.held[0]->VehicleID, id);
        }
    }
}

// Attaches to a parked car first, sends the balloon through the record and back, and then attaches
// to a moving car.
TEST_F(TrafficBlowTest, ABalloonLiftsAParkedCarInItsPhysicsBodyOnceAndGoesWithAMovingCarToTheAICars)
{
    const int id = SpawnCar(true);
    traffic->AttachAerostat(id, {50, 1, 0});
    ASSERT_NE(Car(id), nullptr);
    EXPECT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
    const std::shared_ptr<AerostatController> balloon = Car(id)->Status.AerostatController;
    ASSERT_NE(balloon, nullptr);
    // The height is counted from the attach point: 1 + 10 = 11. The second call at height 5 must
    // not replace it.
    EXPECT_FLOAT_EQ(balloon->Height(), 11.0f) << "10 m over the attach point";
    EXPECT_EQ(quests.log.attached, std::vector<int>{id});
    traffic->AttachAerostat(id, {50, 5, 0});
    EXPECT_EQ(Car(id)->Status.AerostatController, balloon) << "a second balloon is refused";
    EXPECT_FALSE(traffic->IsPlayerCanGetInVehicle(id)) << "nobody gets into a lifted car";
    EXPECT_FLOAT_EQ(traffic->GetBallonHeight(), 10.0f);

    // The balloon travels with the car's record.
    std::shared_ptr<V::VehicleStatus> record = traffic->RemoveVehicleControl(id);
    EXPECT_EQ(record->AerostatController, balloon);
    traffic->AddVehicleControl(record);
    ASSERT_NE(Car(id), nullptr);
    // The balloon is in the record, but the fake body has no rigid body to hang it on, so it is
    // dropped when the car is taken back and the car can be entered again.
    EXPECT_EQ(Car(id)->Status.AerostatController, nullptr) << "a body without a rigid body cannot carry it";
    EXPECT_TRUE(traffic->IsPlayerCanGetInVehicle(id));
    traffic->BlowBallon(id);
    EXPECT_EQ(quests.log.detached, std::vector<int>{id});
    traffic->ReleaseCar(id);

    traffic->handOverManager = &owner;
    const int moving = SpawnCar(false);
    traffic->AttachAerostat(moving, {50, 2, 10});
    EXPECT_EQ(Car(moving), nullptr);
    ASSERT_EQ(owner.held.size(), 1u);
    EXPECT_EQ(owner.passedOn, (std::vector<std::pair<int, float>>{{moving, 2.0f}})) << "passed on as it came";
    // Still the entry of the parked car. Reporting the hand-over as well would count the same
    // balloon twice.
    EXPECT_EQ(quests.log.attached.size(), 1u) << "the new owner reports it";
}

// The share of damage picks an effect from a table. The effect hangs on the car's body, so it has
// to be stopped and played again when the body changes.
TEST_F(TrafficBlowTest, SmokeShowsAsTheCarIsDamagedFollowsItIntoItsPhysicsBodyAndStopsWhenItGoes)
{
    auto table = std::make_shared<V::VehicleDamageEffectParametrs>();
    // Turns the share of lost health into a table index: 30 of 100 gives 0.6 and index 0, "None";
    // 60 of 100 gives 1.2 and index 1, the smoke. The fraction is cut off, as rounding would show
    // smoke after the first blow.
    table->DamageProcentToEffectCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    table->EffectType = {"None", "Vehicle/Damage/Smoke", "Vehicle/Damage/Fire"};
    entry.damageEffectParametrs = AssetRef<V::VehicleDamageEffectParametrs>("damage", table);
    const int id = SpawnCar(true);
    // Blunt and not a bullet, because the sparks of a bullet would land in the same list of played
    // effects.
    traffic->HitMelee(id, 99, 30, {50, 1, 0}, {1, 0, 0}, DamageType::Blunt);
    EXPECT_TRUE(effects.played.empty()) << "70 of 100 left: no smoke yet";
    traffic->HitMelee(id, 99, 30, {50, 1, 0}, {1, 0, 0}, DamageType::Blunt);
    EXPECT_EQ(effects.played, std::vector<std::string>{"Vehicle/Damage/Smoke"});
    EXPECT_EQ(Car(id)->DamageVFXParameters.Parent, Car(id)->Presenter->GetTransform());

    Collision bump;
    // Costs 0.1 health, which leaves the table index at 1, so the second play comes from the
    // change of body and not from a new stage.
    bump.impulse = {0, 0, 100};
    traffic->CollisionEnter(id, 99, bump);
    ASSERT_EQ(Car(id)->CurrentState, TrafficCar::State::Physics);
    EXPECT_EQ(effects.stopped, std::vector<std::string>{"Vehicle/Damage/Smoke"});
    EXPECT_EQ(effects.played, (std::vector<std::string>{"Vehicle/Damage/Smoke", "Vehicle/Damage/Smoke"}));
    EXPECT_EQ(Car(id)->DamageVFXParameters.Parent, Car(id)->Presenter->GetTransform()) << "on the new body";

    traffic->ReleaseCar(id);
    // One stop from the change of body and one from the release.
    EXPECT_EQ(effects.stopped.size(), 2u);
}

/// Takes over and knocks down whoever it is given, and keeps what it was given.
class FakeNPCs final : public Zumbra::Velk::Mission::NPC::INPCManager {
public:
    using INPCManager::TakeControllAboveNPC;
    // Overriding one overload would hide the others of that name; the using declaration above
    // keeps them reachable.
    void TakeControllAboveNPC(SceneObject* model, std::shared_ptr<Zumbra::Velk::Mission::NPC::NPCStatus> status) override
    {
        taken.push_back({model, std::move(status)});
    }
    void DropNPCToRagdoll(int id, const Vector3&) override { dropped.push_back(id); }
    std::vector<std::pair<SceneObject*, std::shared_ptr<Zumbra::Velk::Mission::NPC::NPCStatus>>> taken;
    std::vector<int> dropped;
};

/// Makes a fresh copy for every take and remembers its template.
class FakePool final : public Zumbra::Velk::Common::Pool::IPoolManager {
public:
    explicit FakePool(Engine& e) : engine(e) {}
    using IPoolManager::GetFromPool;
    using IPoolManager::ReturnToPool;
    void InitPoolingTemplate(SceneObject&, int) override {}
    // Creates a blank object at the requested pose and does not copy the template's contents. What
    // the test needs is the place and, through the map, which template was asked for.
    SceneObject& GetFromPool(SceneObject& poolTemplate, const Vector3& position, const Quaternion& rotation) override
    {
        SceneObject* copy = engine.CreateObject("Pooled");
        copy->GetTransform()->SetPositionAndRotation(position, rotation);
        templates[copy] = &poolTemplate;
        return *copy;
    }
    bool ReturnToPool(SceneObject*) override { return false; }
    Engine& engine;
    std::map<SceneObject*, SceneObject*> templates;
};

// Crew members leave their seats as independent NPCs when the blow is hard or the car is pushed
// off its lane. They need a body of their own kind from the pool, at the pose of their seated
// model, with the ids they already had.
TEST_F(TrafficBlowTest, AHardBlowOrADisplacedCarThrowsTheCrewOutToTheNPCsInBodiesOfTheirKindPosedAsTheySat)
{
    AssetDatabase data(std::filesystem::path(VELK_SOURCE_DIR) / "game/world/tests/data", &engine);
    std::string error;
    std::shared_ptr<Prefab> rider = data.LoadPrefab("TrafficTestRider.prefab.json", &error);
    ASSERT_NE(rider, nullptr) << error;
    citizen.modelTemplate = AssetRef<Prefab>("TrafficTestRider.prefab.json", rider);
    citizen.maxHealth = 80.0f;
    FakeNPCs npcs;
    FakePool pool{engine};
    traffic->npcManager = &npcs;
    traffic->poolManager = &pool;
    traffic->handOverManager = &owner;
    // The hard bump of 6000 lies above this and the light one of 100 below. Even 6000 costs a car
    // of mass 1000 just 6 health, so it survives to be examined.
    entry.dropRagdollImpulseThreshold = 5000.0f;
    source.MakeCrew(2);
    source.crewCount = 2;
    source.crewKind = &citizen.npcName;

    struct Case {
        const char* name;
        float impulse;  // of the bump
        float shift;    // how far the bumped car is then pushed off where it drove, m
        bool driverAlive;
        bool thrownOut;
    };
    const Case cases[] = {
        {"a blow above the entry's impulse", 6000.0f, 0.0f, true, true},
        {"a light bump, the car back where it drove", 100.0f, 0.5f, true, false},
        {"a light bump that pushes the car off its lane", 100.0f, 2.0f, true, true},
        {"pushed off its lane with a dead driver", 100.0f, 2.0f, false, false},
    };
    for (const Case& c : cases) {
        npcs.taken.clear();
        npcs.dropped.clear();
        owner.held.clear();
        const int id = SpawnCar(false);
        ASSERT_NE(Car(id), nullptr) << c.name;
        auto& car = const_cast<TrafficCar&>(*Car(id));
        // Set before the bump. A car pushed off its lane keeps its crew seated when the driver is
        // dead.
        car.Status.CrewAlive[0] = c.driverAlive;
        // Copied, since throwing the crew out empties the car's record.
        const std::array<int, 2> crewIDs = car.Status.CrewIDs;
        // The counter runs over all cases, so each one checks the difference.
        const int thrownBefore = traffic->ThrownOutCount();
        std::array<Vector3, 2> sat{};
        for (int seat = 0; seat < 2; ++seat) {
            // The model's position, not the carrier's: the new body has to appear where the figure
            // was seen.
            sat[static_cast<std::size_t>(seat)] = car.Crew[static_cast<std::size_t>(seat)]->GetModel()->GetTransform()->Position();
        }
        Collision bump;
        bump.impulse = {0, 0, c.impulse};
        traffic->CollisionEnter(id, 99, bump);
        ASSERT_NE(Car(id), nullptr) << c.name;
        if (c.shift > 0.0f) {
            Car(id)->Presenter->GetTransform()->SetPosition(Car(id)->LastPosition + Vector3(c.shift, 0, 0));
            for (int seat = 0; seat < 2; ++seat) {
                // The crew moves with the car, so the expected places shift by the same distance.
                sat[static_cast<std::size_t>(seat)] += Vector3(c.shift, 0, 0);
            }
            // 0.4 s, well inside the one second wait after a bump, so the crew has to be out
            // before that wait is over.
            for (int step = 0; step < 20; ++step) {
                traffic->UpdateCars(0.02f);
            }
        }
        if (!c.thrownOut) {
            EXPECT_TRUE(npcs.taken.empty()) << c.name;
            // This check applies while traffic still holds the car; the crew must then be
            // complete.
            if (Car(id) != nullptr) {
                EXPECT_EQ(Car(id)->Status.CrewCount, 2) << c.name;
                traffic->ReleaseCar(id);
            }
            continue;
        }
        ASSERT_EQ(npcs.taken.size(), 2u) << c.name;
        // Driver first, then passenger. The ids are those from before the bump.
        EXPECT_EQ(npcs.dropped, (std::vector<int>{crewIDs[0], crewIDs[1]})) << c.name;
        EXPECT_EQ(traffic->ThrownOutCount(), thrownBefore + 2) << c.name;
        for (std::size_t seat = 0; seat < 2; ++seat) {
            const auto& [body, status] = npcs.taken[seat];
            EXPECT_EQ(pool.templates[body], rider->Root()) << c.name << ": a body of his kind, from the pool";
            EXPECT_NEAR((body->GetTransform()->Position() - sat[seat]).Magnitude(), 0.0f, 1e-3f) << c.name << ", seat " << seat;
            EXPECT_EQ(status->NPCID, crewIDs[seat]);
            EXPECT_EQ(status->NPCInfo, &citizen);
            // The full health of the citizen entry, as nobody in the seats was hurt before.
            EXPECT_FLOAT_EQ(status->CurrentHP, 80.0f);
            EXPECT_EQ(status->IsDead, false);
        }
        const TrafficCar* emptied = Car(id);
        ASSERT_NE(emptied, nullptr) << c.name << ": a car without a driver stays in traffic";
        EXPECT_EQ(emptied->Status.CrewCount, 0) << c.name;
        EXPECT_EQ(emptied->Crew[0], nullptr) << c.name;
        // The seated bodies are separate from the NPC bodies: the first go back to the crew pool
        // while the second live on with the NPCs.
        EXPECT_EQ(source.freeCrew.size(), 2u) << c.name << ": the seated bodies are back in traffic's pool";
        const auto* seats = dynamic_cast<FakeBody*>(emptied->Presenter)->seats;
        // An empty seat must not catch shots, so its hit check is switched off together with the
        // crew.
        EXPECT_FALSE(seats[0].damageCheckSitPosition->GetSceneObject()->ActiveSelf()) << c.name << ": no hit cylinder";
        EXPECT_FALSE(traffic->IsHitTargetLivelyAndNotDead(id, seats[0].sitPosition->Position(), {1, 0, 0})) << c.name;
        // Two seconds, past the wait after a bump. A displaced car with a living driver would be
        // handed over by then; this one has nobody left to drive it.
        for (int step = 0; step < 100; ++step) {
            traffic->UpdateCars(0.02f);
        }
        EXPECT_TRUE(owner.held.empty()) << c.name << ": nobody to hand over to an AI driver";
        traffic->ReleaseCar(id);
    }
}

} // namespace
