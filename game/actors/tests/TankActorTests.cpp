// First: the control header names its namespaces relative to the mission namespace.
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/actors/tests/VehicleActorFixture.h"
#include "game/actors/vehicles/TankPlayerActor.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"

namespace vehicle_actors_test {

using Zumbra::Velk::Common::Input::InputType;
using Tank = V::TankPlayerActor;
namespace VC = Zumbra::Velk::Mission::VehicleControl;

// Calls the steering function directly, without a scene. The hull faces north in every case, so
// the reference direction alone makes the stick relative to the hull or to the camera.
TEST(TankSteering, TheStickDrivesAndSteersAgainstTheCameraOrTheHull)
{
    const Vector3 north(0, 0, 1);
    const Vector3 east(1, 0, 0);
    struct Case {
        const char* name;
        float x, y;
        Vector3 reference;
        float speed, limit, accLimit;
        float throttle, steer;
    };
    // With the camera facing east, stick forward points to the hull's right and gives full steer.
    // Both axes at 1 have a length of about 1.41, clamped to 1. The acceleration limit caps the
    // throttle only, as 1 becoming 0.7 shows, and a speed equal to the limit already cuts it to 0.
    const Case cases[] = {
        {"hull-relative, stick back: backwards, no steering", 0.0f, -1.0f, north, 0.0f, 60.0f, 1.0f, -1.0f, 0.0f},
        {"camera 90 right, stick forward: forwards, full right", 0.0f, 1.0f, east, 0.0f, 60.0f, 1.0f, 1.0f, 1.0f},
        {"a small sideways nudge: throttle but no steering", 0.05f, 0.0f, north, 0.0f, 60.0f, 1.0f, 0.05f, 0.0f},
        {"both axes full: the length is clamped to 1", 1.0f, 1.0f, north, 0.0f, 60.0f, 1.0f, 1.0f, 1.0f},
        {"acceleration stat 0.2: no more than 0.7", 0.0f, 1.0f, north, 0.0f, 60.0f, 0.7f, 0.7f, 0.0f},
        {"at the speed limit: no throttle, steering still", 1.0f, 0.0f, north, 60.0f, 60.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Tank::Drive drive = Tank::Steering(c.x, c.y, c.reference, north, east, c.speed, c.limit, c.accLimit, false);
        EXPECT_NEAR(drive.throttle, c.throttle, 1e-4f) << c.name;
        EXPECT_NEAR(drive.steer, c.steer, 1e-4f) << c.name;
    }
    EXPECT_FLOAT_EQ(Tank::Steering(0.0f, 1.0f, north, north, east, 0.0f, 60.0f, 1.0f, true).throttle, 0.0f)
        << "no throttle in water or for a dead driver";
}

/// A special-vehicle owner that holds records by id.
class FakeSpecialOwner final : public V::ISpecialVehicleManager {
public:
    bool IsContainsID(int id) const override { return records.count(id) != 0; }
    std::shared_ptr<V::VehicleStatus> RemoveVehicleControl(int id) override
    {
        auto found = records.find(id);
        if (found == records.end()) {
            return nullptr;
        }
        // Copied before the erase, which destroys the map's own pointer and makes the iterator
        // invalid. The caller then holds the record; an unknown id gives null.
        auto record = found->second;
        records.erase(found);
        return record;
    }
    // The status must not be null, since its own id is the key. A record with the same id is
    // replaced.
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override { records[status->VehicleID] = std::move(status); }
    int SpawnSpecialVehicle(const std::string&, const engine::Transform&) override { return -1; }
    std::shared_ptr<V::VehicleStatus> GetSpecialVehicleStatus(int id) const override
    {
        auto found = records.find(id);
        // Uses find, because the index operator would add an empty record for an unknown id and is
        // not available on a const map.
        return found == records.end() ? nullptr : found->second;
    }
    std::map<int, std::shared_ptr<V::VehicleStatus>> records;
};

/// The preference store as far as the tank reads it.
class FakePreferences final : public Zumbra::Velk::Global::Preferences::IPreferenceManager {
public:
    using Value = Zumbra::Velk::Global::Preferences::PreferenceValue;
    void EmergencySave() override {}
    void SaveRawValue(std::string_view key, Value value) override { values[std::string(key)] = std::move(value); }
    Value LoadRawValue(std::string_view key, Value defaultValue) override
    {
        // The map is keyed by strings with the default ordering, which cannot look up a view, so
        // the key is converted first.
        const auto found = values.find(std::string(key));
        // A missing key gives back the caller's default. Clearing the values therefore shows which
        // default the tank itself asks for.
        return found != values.end() ? found->second : defaultValue;
    }
    std::map<std::string, Value> values;
};

// Sets up a drivable tank for the tests below. The order is ParkTank, then TakeTank: playing the
// tank looks its record up by id among the vehicle managers, and getting out of an intact tank
// puts the record back.
class DrivingATank : public VehicleActorFixture {
protected:
    static constexpr int kTankId = 88;
    DrivingATank()
    {
        tank = processor->GetSceneObject()->AddComponent<Tank>();
        Wire(tank->services);
        // Set after Wire so that the list includes the special owner, which is where ParkTank
        // leaves the record.
        tank->services.vehicleManagers = {&owner, &special, &policeCars};
        tank->IsInputsAboutCamera = false;
        SetInjected(*tank, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        std::string error;
        const std::string presenter = "Velk/Mission/Vehicles/Presenters/ComplexTankPresenter.prefab.json";
        tank->complexTankPresenterTemplate = engine::AssetRef<engine::Prefab>(presenter, assets->LoadPrefab(presenter, &error));
        EXPECT_TRUE(tank->complexTankPresenterTemplate) << error;
        tankInfo.vehicleName = "Vehicle/Test/Tank";
        tankInfo.prototype = V::VehiclePrototype::Tank;
        // The health numbers in the tests rest on this 200, and the delay of 2 s below on the
        // waits around the driver's death.
        tankInfo.defaultHealth = 200;
        tankInfo.mass = 6000.0f;
        tankInfo.MinSpeedLimit = 40.0f;
        tankInfo.MaxSpeedLimit = 60.0f;
        tankInfo.ragdollDelayAfterDeathInVehicle = 2.0f;
        const std::string rig = "Velk/Mission/Vehicles/Rigs/Tank.prefab.json";
        tankInfo.model = engine::AssetRef<engine::Prefab>(rig, assets->LoadPrefab(rig, &error));
        EXPECT_TRUE(tankInfo.model) << error;
    }
    // Returns the same record that the owner holds, so a test can watch it after the tank has been
    // taken. Parking again under the same id replaces the old record. The record points at the
    // fixture's tankInfo rather than holding its own copy.
    std::shared_ptr<V::TankStatus> ParkTank(float health)
    {
        auto status = std::make_shared<V::TankStatus>();
        status->VehicleID = kTankId;
        status->Info = &tankInfo;
        status->CurrentHealth = health;
        status->LastWorldPosition = Vector3(0, 0.6f, 0);
        special.records[kTankId] = status;
        return status;
    }
    void TakeTank()
    {
        // Played and stopped first, so that the tank takes over from the on-foot actor as it would
        // in play.
        onFoot->Play();
        onFoot->Stop();
        tank->Play(kTankId);
    }
    Tank* tank = nullptr;
    FakeSpecialOwner special;
    V::TankInfo tankInfo;
};

TEST_F(DrivingATank, TheHealthStatRaisesTheScaleAndTheRecordKeepsItsShare)
{
    // Set before the tank is taken, since the scale is worked out on entry. The full health
    // becomes 250, and the record's share of 100 / 200 = 0.5 turns into 125.
    stats.values["Stat/CarControl/Health"] = 50.0f;
    std::shared_ptr<V::TankStatus> status = ParkTank(100.0f);
    TakeTank();
    ASSERT_EQ(processor->GetCurrentActor(), tank);
    EXPECT_TRUE(tank->IsContainsID(kTankId));
    EXPECT_FALSE(special.IsContainsID(kTankId)) << "the tank left its parking owner";
    EXPECT_FLOAT_EQ(tank->GetVehicleMaxHP(), 250.0f);
    EXPECT_FLOAT_EQ(tank->GetVehicleHP(), 125.0f);
    tank->Hit(kTankId, 1, 40.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(tank->GetVehicleHP(), 125.0f) << "the player cannot damage his own tank";
    // Damage counts on the raised scale: 125 - 25 = 100. The record keeps the share on its own
    // scale: 100 / 250 = 0.4, and 0.4 x 200 = 80.
    tank->Hit(kTankId, 5, 25.0f, UD::DamageType::Bullet, Vector3(), Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(tank->GetVehicleHP(), 100.0f);
    EXPECT_FLOAT_EQ(status->CurrentHealth, 80.0f);
    // Far more than is missing, so the result shows the cap at the raised maximum.
    tank->RepairVehicle(1000.0f);
    EXPECT_FLOAT_EQ(tank->GetVehicleHP(), 250.0f);
}

TEST_F(DrivingATank, AHitOfExactlyTheRemainingHealthWrecksItAndTheExitIsIgnored)
{
    struct Case {
        const char* name;
        float damage;
        bool destroyed;
    };
    for (const Case& c : {Case{"leaves 0.1", 99.9f, false}, Case{"exactly the rest", 100.0f, true}}) {
        ParkTank(100.0f);
        TakeTank();
        tank->Hit(kTankId, 5, c.damage, UD::DamageType::Fire, Vector3(), Vector3(0, 0, 1));
        EXPECT_EQ(tank->IsTankDestroyed(), c.destroyed) << c.name;
        EXPECT_EQ(player.deaths, c.destroyed ? 1 : 0) << c.name;
        // Asks to get out. An intact tank lets the player go and returns to its owner; a wreck
        // keeps him inside.
        Channel(InputType::Interact, 1.0f);
        EXPECT_EQ(processor->GetCurrentActor() == onFoot.get(), !c.destroyed) << c.name;
        EXPECT_EQ(special.IsContainsID(kTankId), !c.destroyed) << c.name << ": only an intact tank goes back";
        if (c.destroyed) {
            // The player cannot leave a wreck by the button, so resurrection takes him out of it
            // before the next case.
            tank->PlayerResurrect();
        }
        onFoot->Stop();
        // Both passes share one fixture, so the death count, the records and the wrecks are
        // cleared between them.
        player.deaths = 0;
        special.records.clear();
        wrecks.wrecks.clear();
    }
}

TEST_F(DrivingATank, ACrashDamagesFivePerMetrePerSecondAboveTwo)
{
    ParkTank(200.0f);
    TakeTank();
    // The speed must exceed 2 to do harm, but the factor 5 then applies to the whole speed and not
    // to the excess: 3 x 5 = 15, while exactly 2 costs nothing.
    for (const auto& [impact, lost] : {std::pair{2.0f, 0.0f}, std::pair{3.0f, 15.0f}}) {
        // Read again on every pass, because the health is not restored between impacts.
        const float before = tank->GetVehicleHP();
        engine::ContactPoint contact;
        contact.normal = Vector3(0, 0, 1);
        engine::Collision collision;
        collision.contactCount = 1;
        collision.contacts = &contact;
        collision.relativeVelocity = Vector3(0, 0, impact);
        tank->CollisionEnter(kTankId, 9, collision);
        EXPECT_NEAR(before - tank->GetVehicleHP(), lost, 1e-4f) << "impact " << impact;
    }
}

TEST_F(DrivingATank, TheDeadDriverDropsAfterTheDelayAndTheTankGoesBack)
{
    ParkTank(200.0f);
    TakeTank();
    processor->PlayerDie();
    Seconds(1.0f);
    EXPECT_EQ(processor->GetCurrentActor(), tank) << "still seated before the delay";
    // 1.0 + 1.2 = 2.2 s, just past the delay of 2 s set in the fixture.
    Seconds(1.2f);
    EXPECT_EQ(processor->GetCurrentActor(), ragdoll.get());
    EXPECT_TRUE(special.IsContainsID(kTankId));
    EXPECT_FALSE(tank->IsContainsID(kTankId));
}

TEST_F(DrivingATank, TheStickDrivesItOverTheGroundWithEngineAndTrackSoundsThatStopWhenThePlayerGetsOut)
{
    // The sounds have to be in place before the tank is taken below.
    tankInfo.GearSoundSettings.resize(1);
    tankInfo.GearSoundSettings[0].Sound = "Vehicle/Tank/Engine";
    tankInfo.BrakeSound = "Vehicle/Tank/Tracks";
    // The wheels look for the ground with the scenes' mask (the fixture's ground is on the default layer).
    const std::uint32_t mask = VC::VehicleGlobalControlManager::wheelCastMaskStatic;
    VC::VehicleGlobalControlManager::wheelCastMaskStatic = 4103u;
    // The mask is static and shared with other tests. The destructor puts it back on every way
    // out, including a failed assertion that returns early.
    struct Restore {
        std::uint32_t mask;
        ~Restore() { VC::VehicleGlobalControlManager::wheelCastMaskStatic = mask; }
    } restore{mask};
    // Parked first: a parked body has no wheels and settles on whatever collider is lowest.
    std::shared_ptr<V::TankStatus> status = ParkTank(200.0f);
    // Placed higher than usual so that the parked body falls and settles by itself.
    status->LastWorldPosition = Vector3(0, 1.5f, 0);
    std::string error;
    const std::string dummyPath = "Velk/Mission/Vehicles/Presenters/DummyPhysicsTankPresenter.prefab.json";
    std::shared_ptr<engine::Prefab> dummy = assets->LoadPrefab(dummyPath, &error);
    ASSERT_NE(dummy, nullptr) << error;
    auto* parked = pool->GetFromPool(*dummy->Root()).GetComponent<V::DummyPhysicsTankPresenter>();
    ASSERT_NE(parked, nullptr);
    parked->Setup(&context, *tankInfo.model, status->CurrentVehiclePalette, tankInfo.mass, kTankId);
    status->RestoreData(*parked);
    Seconds(3.0f);
    // Writes the settled position back into the record, from which the tank is taken next.
    status->SaveData(*parked);
    // Returned before the tank is taken, so that the parked body and the driven one do not stand
    // in the same place.
    pool->ReturnToPool(parked->GetRootSceneObject());
    EXPECT_GT(status->LastWorldPosition.y, -0.1f) << "the parked tank stands on its tracks, not sunk to its hull";
    TakeTank();
    Seconds(1.0f);
    EXPECT_TRUE(tank->IsOnGround()) << "the tracks' wheels reach the ground";
    const Vector3 start = tank->GetPlayerPosition();
    Channel(InputType::VerticalMove, 1.0f);
    Seconds(3.0f);
    Channel(InputType::VerticalMove, 0.0f);
    EXPECT_GT((tank->GetPlayerPosition() - start).Magnitude(), 2.0f) << "the tank drove off";
    EXPECT_EQ(sound.Count("Vehicle/Tank/Engine"), 1) << "one engine sound while the gear holds";
    // Kept before getting out, because the tank resets its own copy to -1 when the sound stops.
    const int engineSound = tank->Sounds().engineSoundID;
    ASSERT_GT(engineSound, 0);
    Channel(InputType::Interact, 1.0f);
    EXPECT_NE(std::find(sound.stopped.begin(), sound.stopped.end(), engineSound), sound.stopped.end());
    EXPECT_EQ(tank->Sounds().engineSoundID, -1);
    EXPECT_FALSE(radio.on) << "the radio plays only in the tank";
}

TEST_F(DrivingATank, TheOptionsScreensSteeringModeIsReadAtEveryPlay)
{
    FakePreferences preferences;
    tank->services.preferenceManager = &preferences;
    // The mode flips both ways. A value read only at the first play would fail on the second pass.
    for (const bool aboutCamera : {false, true, false}) {
        preferences.values[V::TankPlayerActor::InputsAboutCameraKey] = aboutCamera;
        ParkTank(200.0f);
        TakeTank();
        EXPECT_EQ(tank->IsInputsAboutCamera, aboutCamera);
        EXPECT_TRUE(radio.on);
        Channel(InputType::Interact, 1.0f);
        // Released so that the next pass sends a new press rather than a value that is still held.
        Channel(InputType::Interact, 0.0f);
        onFoot->Stop();
    }
    // The last pass left the mode at false, so true can only come from the default used when the
    // key is missing.
    preferences.values.clear();
    ParkTank(200.0f);
    TakeTank();
    EXPECT_TRUE(tank->IsInputsAboutCamera) << "camera-relative steering when nothing was chosen";
}

TEST_F(DrivingATank, RammingAPoliceCarIsReportedButNotAfterTheCrashWreckedTheTank)
{
    constexpr int kPoliceCar = 500;
    policeCars.ids = {kPoliceCar};
    ParkTank(200.0f);
    TakeTank();
    engine::ContactPoint contact;
    contact.normal = Vector3(0, 0, 1);
    engine::Collision collision;
    collision.contactCount = 1;
    collision.contacts = &contact;
    // An impact of 1 is too slow to do damage, yet ramming a police car is still reported.
    collision.relativeVelocity = Vector3(0, 0, 1.0f);
    tank->CollisionEnter(kTankId, kPoliceCar, collision);
    ASSERT_EQ(police.crimes.size(), 1u);
    EXPECT_EQ(police.crimes[0].first, Zumbra::Velk::Mission::Police::Criminal::KnockCarOnCar);
    Seconds(2.1f);
    // 60 x 5 = 300, more than the 200 the tank has, so this crash wrecks it.
    collision.relativeVelocity = Vector3(0, 0, 60.0f);
    tank->CollisionEnter(kTankId, kPoliceCar, collision);
    EXPECT_TRUE(tank->IsTankDestroyed());
    EXPECT_EQ(police.crimes.size(), 1u) << "a crash that wrecks the tank reports nothing";
}

} // namespace vehicle_actors_test
