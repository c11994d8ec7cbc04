// Vehicle entries, records and their hand-over of a body's state.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/framework/data/Dialing.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/FakeVehiclePresenter.h"

#include <gtest/gtest.h>

namespace {

using namespace vehicle_test;
using engine::Quaternion;
using engine::Vector3;
using DoorState = H::VehicleSit::DoorState;

// Gives the record tests an engine and the registered physics and vehicle types before their
// bodies are built. The tests further down that use plain TEST do without it and register the
// types themselves where they need them.
class VehicleRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::RegisterPhysicsTypes();
        V::RegisterVehiclesTypes();
    }
    // Shares its name with the namespace. That is harmless for engine:: in the tests, because a
    // name before :: is looked up among namespaces and types and passes over variables.
    engine::Engine engine;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Compares by angle instead of by component, because a quaternion and its negative describe the
// same rotation.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    EXPECT_LT(Quaternion::Angle(a, b), 0.05f);
}

// Builds a seat with just the fields the door code works on. A speedOpen of 0 stands for a seat
// without a door, as the door test's second row shows.
H::VehicleSit Seat(float speedOpen, DoorState state, float progress)
{
    H::VehicleSit seat;
    seat.speedOpen = speedOpen;
    seat.currentState = state;
    seat.currentAnimationProgress = progress;
    return seat;
}

// Moves the state of one body through a record into another, then saves from a body that has no
// rigid body to see which parts of the record are replaced.
TEST_F(VehicleRecords, SaveAndRestoreCarryThePoseAndVelocitiesOfTheBodyToANewOne)
{
    FakeVehiclePresenter first(true);
    const Vector3 position(12.0f, 3.0f, -40.0f);
    const Quaternion rotation = Quaternion::Euler(5.0f, 120.0f, -3.0f);
    first.root->GetTransform()->SetPositionAndRotation(position, rotation);
    first.body->SetVelocity(Vector3(4.0f, 0.5f, -2.0f));
    first.body->SetAngularVelocity(Vector3(0.0f, 1.5f, 0.25f));

    V::CarStatus record;
    record.SaveData(first);
    ExpectNear(record.LastWorldPosition, position);
    ExpectSameRotation(record.LastWorldRotation, rotation);
    ExpectNear(record.LastVelocity, Vector3(4.0f, 0.5f, -2.0f));
    ExpectNear(record.LastAngularVelocity, Vector3(0.0f, 1.5f, 0.25f));
    // Set although this body has no turret: the flag tells that a save took place, not that guns
    // were found.
    EXPECT_TRUE(record.gunsWasSaved);

    FakeVehiclePresenter second(true, "SecondBody");
    record.RestoreData(second);
    ExpectNear(second.GetPosition(), position);
    ExpectSameRotation(second.GetRotation(), rotation);
    // The rigid body is checked beside the transform because both hold a pose. If RestoreData
    // moved the transform alone, the simulation could go on from the old place.
    ExpectNear(second.body->Position(), position);
    ExpectNear(second.body->Velocity(), Vector3(4.0f, 0.5f, -2.0f));
    ExpectNear(second.body->AngularVelocity(), Vector3(0.0f, 1.5f, 0.25f));

    // A body without a rigid body keeps the stored velocities as they are.
    FakeVehiclePresenter parked(false, "Parked");
    parked.root->GetTransform()->SetPosition(Vector3(1, 2, 3));
    record.SaveData(parked);
    // The pose comes from the transform, so it is replaced even here; the velocities from the
    // first body remain.
    ExpectNear(record.LastWorldPosition, Vector3(1, 2, 3));
    ExpectNear(record.LastVelocity, Vector3(4.0f, 0.5f, -2.0f));
}

// A record has two door slots whatever the number of seats. The test saves seats into it, checks
// both slots, then restores them into a second body.
TEST_F(VehicleRecords, DoorsAreSavedPerSeatAndRestoredWithoutAnimation)
{
    struct Case {
        const char* name;
        std::vector<H::VehicleSit> seats;
        std::array<DoorState, 2> states;
        std::array<float, 2> progress;
    };
    // A slot without a seat is filled as open with progress 0, and so is a seat whose speedOpen is
    // 0, even if its own state says closed. Real doors keep their state and progress, including
    // one caught halfway, such as CLOSEPROCESS at 0.4. The expected arrays have two entries, so a
    // row may list at most two seats.
    const Case cases[] = {
        {"one seat: the second slot is open at 0", {Seat(3.0f, DoorState::CLOSEPROCESS, 0.4f)},
         {DoorState::CLOSEPROCESS, DoorState::OPEN}, {0.4f, 0.0f}},
        {"a seat without a door is open whatever it says", {Seat(0.0f, DoorState::CLOSE, 0.0f), Seat(3.0f, DoorState::CLOSE, 0.0f)},
         {DoorState::OPEN, DoorState::CLOSE}, {0.0f, 0.0f}},
        {"two doors", {Seat(3.0f, DoorState::OPEN, 1.0f), Seat(2.0f, DoorState::OPENPROCESS, 0.5f)},
         {DoorState::OPEN, DoorState::OPENPROCESS}, {1.0f, 0.5f}},
        {"no seats", {}, {DoorState::OPEN, DoorState::OPEN}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVehiclePresenter body(false);
        body.seats = c.seats;
        V::CarStatus record;
        record.SaveData(body);
        EXPECT_EQ(record.DoorStates[0], c.states[0]);
        EXPECT_EQ(record.DoorStates[1], c.states[1]);
        EXPECT_FLOAT_EQ(record.DoorsRotation[0], c.progress[0]);
        EXPECT_FLOAT_EQ(record.DoorsRotation[1], c.progress[1]);

        FakeVehiclePresenter next(false, "Next");
        // The new seats have working doors and start closed at 0, unlike most expected values, so
        // a match has to come from the record. Exact progress right after the call, with no step
        // in between, shows that the values are written directly and not played as an animation.
        next.seats.assign(c.seats.size(), Seat(3.0f, DoorState::CLOSE, 0.0f));
        record.RestoreData(next);
        for (std::size_t i = 0; i < next.seats.size(); ++i) {
            EXPECT_EQ(next.seats[i].currentState, c.states[i]);
            EXPECT_FLOAT_EQ(next.seats[i].currentAnimationProgress, c.progress[i]);
        }
    }
}

// Goes through three situations in turn: a record that was never saved, one saved from an armed
// body and then from an unarmed one, and its restore into a new tank.
TEST_F(VehicleRecords, TurretPosesFollowTheRecordOnlyOnceSaved)
{
    const Quaternion aimed = Quaternion::Euler(0.0f, 40.0f, 0.0f);
    const Quaternion raised = Quaternion::Euler(-20.0f, 0.0f, 0.0f);

    // A record fresh from its creator leaves the new body's turret in its rest pose.
    V::TankStatus fresh;
    FakeVehiclePresenter restPose(true);
    H::Turret* rest = restPose.AddTurret(true);
    // A pose unlike both the neutral one and the poses used below, so an unwanted write by the
    // fresh record would show.
    rest->turretTower->SetLocalRotation(Quaternion::Euler(0.0f, -15.0f, 0.0f));
    fresh.RestoreData(restPose);
    ExpectSameRotation(rest->turretTower->LocalRotation(), Quaternion::Euler(0.0f, -15.0f, 0.0f));

    FakeVehiclePresenter tank(true);
    H::Turret* main = tank.AddTurret(true);
    H::Turret* second = tank.AddTurret(false);
    // The main turret turns its tower and the second raises its barrel, so the two parts and the
    // two gun lists are tested without one covering for the other.
    main->turretTower->SetLocalRotation(aimed);
    second->turretBarrel->SetLocalRotation(raised);
    V::TankStatus record;
    record.SaveData(tank);
    // Stops the test here if the list is empty, because element 0 is read further down.
    ASSERT_EQ(record.MainGunsPositions.size(), 1u);
    ASSERT_EQ(record.SecondGunsPositions.size(), 1u);

    // A body with no guns (a wreck's model, a parked body) keeps the stored poses.
    FakeVehiclePresenter gunless(true, "Gunless");
    record.SaveData(gunless);
    ASSERT_EQ(record.MainGunsPositions.size(), 1u);
    ExpectSameRotation(record.MainGunsPositions[0].TowerStartLocalRotation, aimed);

    FakeVehiclePresenter next(true, "Next");
    H::Turret* nextMain = next.AddTurret(true);
    H::Turret* nextSecond = next.AddTurret(false);
    record.RestoreData(next);
    ExpectSameRotation(nextMain->turretTower->LocalRotation(), aimed);
    ExpectSameRotation(nextSecond->turretBarrel->LocalRotation(), raised);
    // Restoring the rotation must leave the barrel at its offset on the tower instead of pulling
    // it to the origin.
    ExpectNear(nextMain->turretBarrel->LocalPosition(), Vector3(0, 0.5f, 0));
}

TEST_F(VehicleRecords, TheRecordClassFollowsThePrototype)
{
    struct Case {
        V::VehiclePrototype prototype;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*is)(const V::VehicleStatus&);
    };
    // A cast to CarStatus also succeeds for classes derived from it, so the Car row additionally
    // rules out TankStatus. Moto and Bicycle are checked for CarStatus alone.
    const Case cases[] = {
        {V::VehiclePrototype::Car, [](const V::VehicleStatus& s) { return dynamic_cast<const V::CarStatus*>(&s) != nullptr && dynamic_cast<const V::TankStatus*>(&s) == nullptr; }},
        {V::VehiclePrototype::Moto, [](const V::VehicleStatus& s) { return dynamic_cast<const V::CarStatus*>(&s) != nullptr; }},
        {V::VehiclePrototype::Bicycle, [](const V::VehicleStatus& s) { return dynamic_cast<const V::CarStatus*>(&s) != nullptr; }},
        {V::VehiclePrototype::Tank, [](const V::VehicleStatus& s) { return dynamic_cast<const V::TankStatus*>(&s) != nullptr; }},
        {V::VehiclePrototype::Heli, [](const V::VehicleStatus& s) { return dynamic_cast<const V::HelicopterStatus*>(&s) != nullptr; }},
        {V::VehiclePrototype::Aircraft, [](const V::VehicleStatus& s) { return dynamic_cast<const V::AircraftStatus*>(&s) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.prototype));
        // The new record is a temporary that lives until the end of the full expression, long
        // enough for the check to use the reference.
        EXPECT_TRUE(c.is(*V::MakeVehicleStatus(c.prototype)));
    }
}

// Counts up from 40, so the first record gets 41 and the next 42, which makes the ids in the test
// predictable.
class FixedIds final : public Zumbra::Velk::Mission::RuntimeID::IGeneratorID {
public:
    int GetUniqueID() override { return ++last; }
    int last = 40;
};

TEST_F(VehicleRecords, ANewRecordGetsAnIdFullHealthAPaletteOfItsListAndTheSpawnPose)
{
    V::CarInfo info;
    info.vehicleName = "Vehicle/Car/Sedan";
    info.defaultHealth = 300;
    FixedIds ids;
    engine::Random random(7);
    const Quaternion facing = Quaternion::Euler(0, 90, 0);

    // Without a colour list (or a database to look one up) the palette stays zero.
    info.vehicleColors = {"VehicleColors/Red"};
    // The null argument is the missing database. The info names a colour list all the same, so the
    // creator has to cope with a name it cannot look up.
    std::shared_ptr<V::VehicleStatus> record = V::CreateVehicleStatus(info, ids, nullptr, random, Vector3(5, 0, 6), facing);
    ASSERT_NE(dynamic_cast<V::CarStatus*>(record.get()), nullptr);
    EXPECT_EQ(record->VehicleID, 41);
    EXPECT_FLOAT_EQ(record->CurrentHealth, 300.0f);
    // The record points at the caller's info and does not copy it, so the info has to outlive the
    // record.
    EXPECT_EQ(record->Info, &info);
    ExpectNear(record->LastWorldPosition, Vector3(5, 0, 6));
    ExpectSameRotation(record->LastWorldRotation, facing);
    EXPECT_EQ(record->CurrentVehiclePalette.ColorRedChannel, engine::Color(0, 0, 0, 0));
    // A fresh record has closed doors, unlike one saved from a body without seats, whose slots
    // become open.
    EXPECT_EQ(record->DoorStates[0], DoorState::CLOSE);
    EXPECT_TRUE(record->RemovableInactiveSector);
    EXPECT_EQ(record->EngineSoundID, -1);
    EXPECT_FALSE(record->HasCrew());
    // The second record gets 42, so creating a record draws exactly one id.
    EXPECT_EQ(V::CreateVehicleStatus(info, ids, nullptr, random, Vector3(), facing)->VehicleID, 42);
}

// Asks for the same NPC before and after the overrides are filled in, then for one that is not
// listed.
TEST(VehicleInfoEntry, SeatedAnimatorIsTheNPCsOverrideElseTheDefault)
{
    V::VehicleInfo info;
    info.defaultInVehicleNPCAnimator = "Velk/NPC/InCar.controller.json";
    EXPECT_EQ(info.GetInCarNPCAnimator("NPC/Cop"), "Velk/NPC/InCar.controller.json");
    // The Cop is listed twice on purpose: the first match wins, so the second entry has no effect.
    info.customInVehicleNPCAnimators = {{"NPC/Biker", "Velk/NPC/OnBike.controller.json"},
                                        {"NPC/Cop", "Velk/NPC/CopInCar.controller.json"},
                                        {"NPC/Cop", "Velk/NPC/Second.controller.json"}};
    EXPECT_EQ(info.GetInCarNPCAnimator("NPC/Cop"), "Velk/NPC/CopInCar.controller.json");
    EXPECT_EQ(info.GetInCarNPCAnimator("NPC/Gangster"), "Velk/NPC/InCar.controller.json");
}

// The curve ends at 2.9 because the whole part of its value is used as an index into three names.
// At 2.9 that is still index 2; a value of 3 would point past the list.
V::VehicleDamageEffectParametrs ThreeStepTable()
{
    V::VehicleDamageEffectParametrs table;
    // Straight segments (matching tangents): lost fraction 0 .. 0.5 none, 0.5 .. 0.8 light smoke, above that fire.
    table.DamageProcentToEffectCurve.SetKeys({{0.0f, 0.0f, 0.0f, 2.0f},
                                              {0.5f, 1.0f, 2.0f, 3.3333f},
                                              {0.8f, 2.0f, 3.3333f, 4.5f},
                                              {1.0f, 2.9f, 4.5f, 0.0f}});
    table.EffectType = {"None", "Damaged/Vehicle/LightSmoke", "Damaged/Vehicle/FireAndSmoke"};
    return table;
}

TEST(VehicleInfoEntry, DamageEffectFollowsTheLostFractionOfHealth)
{
    const V::VehicleDamageEffectParametrs table = ThreeStepTable();
    struct Case {
        float health;
        const char* effect;
    };
    // With 60 of 100 left the lost fraction is 0.4 and the curve gives 0.8, whose whole part 0
    // means "None"; rounding would give light smoke instead. At 45 it is 0.55 and about 1.17,
    // entry 1. At 10 it is 0.9 and 2.45, entry 2.
    const Case cases[] = {{100.0f, "None"},
                          {60.0f, "None"},
                          {45.0f, "Damaged/Vehicle/LightSmoke"},
                          {10.0f, "Damaged/Vehicle/FireAndSmoke"},
                          {0.0f, "Damaged/Vehicle/FireAndSmoke"},
                          {-30.0f, "Damaged/Vehicle/FireAndSmoke"}}; // overkill holds the last key
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        EXPECT_EQ(table.GetEffectForHP(c.health, 100.0f), c.effect);
    }
    // Validate returns the problem as text, so an empty string means the table is usable. It is
    // printed if the check fails.
    EXPECT_TRUE(table.Validate().empty()) << table.Validate();

    V::VehicleDamageEffectParametrs outside = ThreeStepTable();
    // At zero health this line reaches 3.5, so index 3 is asked of a list of three. The lookup
    // throws, and Validate reports the same problem without a lookup having to fail first.
    outside.DamageProcentToEffectCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 3.5f);
    EXPECT_THROW(outside.GetEffectForHP(0.0f, 100.0f), std::out_of_range);
    EXPECT_NE(outside.Validate(), "");
}

// The lost fraction is a division by defaultHealth, so entries with zero or negative health must
// not stay in the database. An entry with an unusable smoke table is refused too, and the good one
// survives.
TEST(VehicleInfoEntry, TheDatabaseRefusesEntriesThatWouldDivideByZero)
{
    V::RegisterVehiclesTypes();
    auto entry = [](const char* name, int health) {
        auto info = std::make_unique<V::CarInfo>();
        info->vehicleName = name;
        info->defaultHealth = health;
        return info;
    };
    V::VehicleDatabase database;
    database.entities.push_back(entry("Vehicle/Car/Sedan", 300));
    database.entities.push_back(entry("Vehicle/Car/Broken", 0));
    database.entities.push_back(entry("Vehicle/Car/Negative", -5));
    // One effect name against a curve that rises to 2, so index 2 does not exist. The entry using
    // this table has a health of 100, which leaves the table as the reason for its refusal.
    auto badTable = std::make_shared<V::VehicleDamageEffectParametrs>();
    badTable->EffectType = {"None"};
    badTable->DamageProcentToEffectCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    database.entities.push_back(entry("Vehicle/Car/BadSmoke", 100));
    database.entities.back()->damageEffectParametrs = engine::AssetRef<V::VehicleDamageEffectParametrs>("BadSmoke", badTable);

    // The capture has to exist before the call, or the errors logged during it would be missed.
    engine::ScopedLogCapture log;
    database.RefuseInvalidEntries();
    // Checked with ASSERT because the next line reads element 0.
    ASSERT_EQ(database.entities.size(), 1u);
    EXPECT_EQ(database.entities[0]->GetName(), "Vehicle/Car/Sedan");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Vehicle entry `Vehicle/Car/Broken` is refused: defaultHealth is 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Vehicle/Car/Negative"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Vehicle/Car/BadSmoke"));
}

// Here nothing calls RefuseInvalidEntries directly, so the missing entry shows that reading the
// asset applies the same refusal by itself.
TEST(VehicleInfoEntry, ADatabaseFileWithAZeroHealthEntryLoadsWithoutIt)
{
    V::RegisterVehiclesTypes();
    engine::AssetDatabase assets(std::filesystem::temp_directory_path());
    // The second entry leaves out defaultHealth, so it keeps the default of the class, which is
    // refused. One bad entry must not make the whole file fail.
    const char* text = R"({
      "$type": "Zumbra.Velk.Mission.Vehicle.VehicleDatabase",
      "entities": [
        {"$type": "Zumbra.Velk.Mission.Vehicle.Car.CarInfo", "vehicleName": "Vehicle/Car/Sedan", "defaultHealth": 250},
        {"$type": "Zumbra.Velk.Mission.Vehicle.Car.CarInfo", "vehicleName": "Vehicle/Car/NoHealth"}
      ]})";
    engine::ScopedLogCapture log;
    std::string error;
    engine::ObjectPtr loaded = assets.ReadAsset(text, "VehicleDatabase.asset.json", &error);
    ASSERT_TRUE(loaded) << error;
    // The loader returns an object known by its runtime type. CastTo gives the address of its
    // VehicleDatabase part, or null if it is of another type, which the next check catches.
    const auto* database = static_cast<V::VehicleDatabase*>(
        loaded.Type()->CastTo(loaded.Get(), engine::TypeOf<V::VehicleDatabase>()));
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(database->entities.size(), 1u);
    EXPECT_EQ(database->entities[0]->defaultHealth, 250);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Vehicle/Car/NoHealth"));
}

// Overrides nothing but the lookup, and answers no to every id. The other calls in the test below
// therefore run the default behaviour of IVehicleManager.
class HoldsNothing final : public V::IVehicleManager {
public:
    bool IsContainsID(int) const override { return false; }
};

TEST(VehicleOwnerContract, AnOwnerAskedForAnIdItDoesNotHoldAnswersNothing)
{
    HoldsNothing owner;
    // Filled with values that are neither zero nor identity, so the checks show that a failed
    // query resets both outputs and does not leave the caller's old pose in them.
    Vector3 position(9, 9, 9);
    Quaternion rotation = Quaternion::Euler(0, 30, 0);
    EXPECT_FALSE(owner.GetVehiclePositionAndRotation(5, position, rotation));
    ExpectNear(position, Vector3::Zero());
    ExpectSameRotation(rotation, Quaternion::Identity());
    // Removing an unknown id gives a null record, so callers have to check the result before using
    // it.
    EXPECT_EQ(owner.RemoveVehicleControl(5), nullptr);
    EXPECT_FALSE(owner.IsPlayerCanGetInVehicle(5));
}

} // namespace
