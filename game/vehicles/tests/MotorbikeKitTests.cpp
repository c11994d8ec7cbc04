/*
 * Checks the scoring and crash formulas of the motorbike kit as plain static calls, then the bike
 * itself in a small physics world. The fixture builds an inactive bike with one loose rear wheel
 * and no gravity; a test sets what it needs, activates the bike and then either steps the engine
 * or calls the bike's methods directly. Activation applies the terrain debuff, so the later torque
 * checks start from the weakened 48. Log messages are part of the expected behaviour and are read
 * through a scoped capture. The last test covers the single Player instance, which needs no bike.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/motokit/MotorbikeKit.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

TEST(MotorbikeKit, AirTimeScoresInThreeSlopes)
{
    struct Case {
        float seconds;
        float bonus;
    };
    // The samples show the slopes: 35 points a second from 1 to 2 s, 65 from 2 to 3.5 s (52.5,
    // 117.5, 150) and 80 from 3.5 to 4 s.
    for (const Case& c : {Case{1.0f, 17.5f}, Case{2.0f, 52.5f}, Case{3.0f, 117.5f}, Case{3.5f, 150.0f}, Case{4.0f, 190.0f}}) {
        EXPECT_NEAR(Motorcycle_Controller::AirBonus(c.seconds), c.bonus, 1e-4f) << c.seconds << " s in the air";
    }
}

TEST(MotorbikeKit, TheRollCageTakesMoreWithItsChassisAndBikeTwentyFiveTheMost)
{
    struct Case {
        int chassis;
        int bike;
        float threshold;
    };
    // The base is 180 and a chassis level adds 50, so level 4 gives 380 and level 14 gives 880.
    // Level 15 leaves that line, which would give 930, and jumps to 1400. Bike 25 gets 3000 even
    // with chassis 2, while bike 3 changes nothing.
    for (const Case& c : {Case{0, 0, 180.0f}, Case{4, 3, 380.0f}, Case{14, 0, 880.0f}, Case{15, 0, 1400.0f},
                          Case{2, 25, 3000.0f}}) {
        EXPECT_FLOAT_EQ(GroundDetect::CageThreshold(c.chassis, c.bike), c.threshold)
            << "chassis " << c.chassis << ", bike " << c.bike;
    }
}

class RidingTheBike : public ::testing::Test {
protected:
    RidingTheBike()
    {
        // Types are registered before the first component is created.
        engine::RegisterPhysicsTypes();
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        world = engine::PhysicsWorld::For(&engine);
        // With no gravity and no ground, a wheel that was at rest turns only if the drive acts on
        // it.
        world->SetGravity(Vector3::Zero());
        engine::SceneObject* root = engine::SceneObject::Create("Bike");
        // Kept inactive until a test activates it, so the body, the wheels and any values the test
        // changes are in place when the bike's start-up code runs.
        root->SetActive(false);
        auto* frame = root->AddComponent<engine::Rigidbody>();
        frame->SetMass(100.0f);
        root->AddComponent<engine::BoxCollider>(Vector3(0.4f, 0.6f, 1.6f));
        engine::SceneObject* wheelObject = engine::SceneObject::Create("RearWheel");
        wheelObject->GetTransform()->SetPosition(Vector3(0.0f, -0.5f, -0.8f));
        wheel = wheelObject->AddComponent<engine::Rigidbody>();
        wheel->SetMass(10.0f);
        wheelObject->AddComponent<engine::SphereCollider>(0.3f);
        bike = root->AddComponent<Motorcycle_Controller>();
        bike->body = engine::Handle<engine::Rigidbody>(frame);
        // The rear wheel is the single wheel given to the bike; front drive therefore has nothing
        // to turn in these tests.
        bike->rearWheels = {engine::Handle<engine::Rigidbody>(wheel)};
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(0.02f);
        }
    }

    engine::Engine engine;
    engine::PhysicsWorld* world = nullptr;
    Motorcycle_Controller* bike = nullptr;
    engine::Rigidbody* wheel = nullptr;
};

TEST_F(RidingTheBike, EveryBikeStartsWeakenedByTheTerrain)
{
    // Opened before activation, because the debuff message is logged while the bike starts.
    engine::ScopedLogCapture log;
    bike->frontFriction = 1.0f;
    bike->GetSceneObject()->SetActive(true);
    EXPECT_FLOAT_EQ(bike->driveTorque, 48.0f);
    // The default torque is weakened together with the current one. It is the value a terrain zone
    // goes back to, so leaving a zone must not undo the debuff.
    EXPECT_FLOAT_EQ(bike->defaultTorque, 48.0f);
    EXPECT_FLOAT_EQ(bike->frontFriction, 0.8f);
    EXPECT_FLOAT_EQ(bike->maxDriveWheelVelocity, 36.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "DEBUFF by Terrain"));
}

TEST_F(RidingTheBike, TheThrottleSpinsOnlyTheDrivenWheelsAndOnlyWithFuel)
{
    bike->GetSceneObject()->SetActive(true);
    struct Case {
        const char* name;
        eWheelDriveType drive;
        bool fuel;
        bool spins;
    };
    for (const Case& c : {Case{"rear drive", eWheelDriveType::REAR_WD, true, true},
                          Case{"front drive leaves the rear wheel", eWheelDriveType::FRONT_WD, true, false},
                          Case{"an empty tank", eWheelDriveType::REAR_WD, false, false}}) {
        // Without this reset the spin from the rear-drive row would carry into the two rows that
        // expect a wheel at rest.
        wheel->SetAngularVelocity(Vector3::Zero());
        bike->wheelDriveType = c.drive;
        bike->hasFuel = c.fuel;
        bike->accelerate = true;
        Steps(5);
        bike->accelerate = false;
        EXPECT_EQ(wheel->AngularVelocity().x > 0.1f, c.spins) << c.name << ": " << wheel->AngularVelocity().x;
    }
}

TEST_F(RidingTheBike, ATerrainZoneHalvesTheTorqueUnlessTheUpgradeIsAboveItsStopLevel)
{
    bike->GetSceneObject()->SetActive(true);
    auto* zone = engine::SceneObject::Create("Mud")->AddComponent<TerrainModifier>();
    zone->vehicle = engine::Handle<Motorcycle_Controller>(bike);
    zone->reduceTorque = true;
    zone->torqueStopLevel = 2;
    // The upgrade has to be above the stop level, not equal to it: with stop level 2, levels 1 and
    // 2 drop from 48 to 24 and level 3 keeps 48.
    for (const auto& [level, torque] : {std::pair{1, 24.0f}, std::pair{2, 24.0f}, std::pair{3, 48.0f}}) {
        bike->upgradesLevel[Motorcycle_Controller::TorqueUpgrade] = level;
        zone->Apply(true);
        EXPECT_FLOAT_EQ(bike->driveTorque, torque) << "torque upgrade " << level;
        // Leaving gives 48 in the level 3 row as well, where nothing was taken away, so the exit
        // must not simply double the torque.
        zone->Apply(false);
        EXPECT_FLOAT_EQ(bike->driveTorque, 48.0f) << "leaving the zone, upgrade " << level;
    }
}

TEST_F(RidingTheBike, ALandingAfterALongJumpEndsTheAirTimeAndDeathInTheTutorialOnlyReloads)
{
    bike->GetSceneObject()->SetActive(true);
    bike->Landed();
    bike->onGround = false;
    // Sixty steps make 1.2 s off the ground, long enough to raise airFlag.
    Steps(60);
    EXPECT_TRUE(bike->airFlag);
    // Compared with the bike's own air time rather than a fixed number, so the check does not
    // depend on how the step times add up.
    EXPECT_NEAR(bike->bonus, Motorcycle_Controller::AirBonus(bike->onAirTime), 1e-4f);
    bike->flipCount = 2;
    // Opened after the flight, so the achievement found below can come only from this landing.
    engine::ScopedLogCapture log;
    bike->Landed();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Unlocked Achievement : Flip Master"));
    EXPECT_FLOAT_EQ(bike->onAirTime, 0.0f);

    // The tutorial death goes first because it leaves isDead false; after the real death the flag
    // would already be set.
    bike->sceneName = "Tutorial";
    bike->Dead();
    EXPECT_EQ(bike->tutorialReloads, 1);
    EXPECT_FALSE(bike->isDead);
    bike->sceneName = "Garage";
    bike->Dead();
    EXPECT_TRUE(bike->isDead);
}

TEST(MotorbikeKit, ASecondRiderIsRefused)
{
    engine::Engine engine;
    engine::ScopedLogCapture log;
    Player* first = engine::SceneObject::Create("Rider")->AddComponent<Player>();
    // The second component is still created without an exception; the refusal shows as a logged
    // error and the instance staying the first rider.
    engine::SceneObject::Create("Rider2")->AddComponent<Player>();
    EXPECT_EQ(Player::Instance(), first);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "You can only have one instance of this singleton object in existence."));
    engine::Destroy(first->GetSceneObject());
    // The step lets the destruction take effect before the instance is asked for again. Afterwards
    // the lookup gives null and does not create a new Player.
    engine.Step(0.02f);
    EXPECT_EQ(Player::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not locate a Player object."));
}

} // namespace
