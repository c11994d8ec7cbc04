/*
 * Steps the car autopilot by hand on a single pooled car and checks what it decides. A test gives
 * it way points, sets the body's velocity or marks sensors as blocked, then calls the fixed update
 * a chosen number of times. Results are read from the controller's last steering, throttle and
 * target speed, and from the inputs it writes to the vehicle hub. One step counts as 0.02 s, so
 * the timed rules are tested by counting steps. Sensor blocks last for a single step and have to
 * be set again before the next.
 */
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/tests/SmartCarTestSupport.h"

#include <cmath>
#include <vector>

namespace smartcar_test {
namespace {

using Zumbra::Velk::Mission::CarAutopilot::CarAutopilotController;
using Zumbra::Velk::Mission::CarAutopilot::SidePriority;

/// One car body at the origin facing +z, standing still, with its autopilot.
class AutopilotTest : public SmartCarBench {
protected:
    // The order counts: the car is set up and placed at the origin before its hub and body are
    // fetched and the autopilot is built on it.
    AutopilotTest()
    {
        presenterTemplate = CarPresenterTemplate();
        car = pool->GetFromPool(*presenterTemplate).GetComponent<V::ComplexCarPresenter>();
        car->Setup(&context, *carModel, palette, carInfo.mass, 7);
        car->SetPosition(Vector3::Zero());
        hub = car->GetCarVehicle();
        body = car->GetRigidBody();
        autopilot = std::make_unique<CarAutopilotController>(car, carInfo);
        obstacle = engine::SceneObject::Create("Obstacle")->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
    }

    /// The way-point sensor sits 2.4 m ahead of the body's origin.
    Vector3 Ahead(float metres) const { return car->GetWayPointSensorTransform()->Position() + Vector3(0, 0, metres); }
    // Imitates one physics contact. The autopilot clears a sensor once it has read it, so a test
    // that wants it blocked over two steps calls this before each.
    void Block(H::VehicleSensor* sensor) { sensor->OnTriggerStay(*obstacle); }
    // Runs the autopilot's update and no physics step, so position and velocity are what the test
    // set, apart from what the autopilot itself writes to the body.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            autopilot->FixedUpdateProcess();
        }
    }
    void Drive(std::vector<Vector3> points) { autopilot->SetWayPoints(points); }

    engine::SceneObject* presenterTemplate = nullptr;
    V::ComplexCarPresenter* car = nullptr;
    V::Physics::CarVehicleParent* hub = nullptr;
    engine::Rigidbody* body = nullptr;
    std::unique_ptr<CarAutopilotController> autopilot;
    engine::BoxCollider* obstacle = nullptr;
};

// Cruise speed is twice the traffic maximum, capped at 10: 2 gives 4, 4 gives 8, 5 gives exactly
// 10, and 9 would give 18 but stays at 10.
TEST_F(AutopilotTest, ConfigurationCapsTheCruiseSpeedAndSetsTheSensorStartBoxes)
{
    struct Case {
        float trafficMax;
        float cruise;
    };
    for (const Case& c : {Case{2.0f, 4.0f}, Case{4.0f, 8.0f}, Case{5.0f, 10.0f}, Case{9.0f, 10.0f}}) {
        carInfo.VelocityTrafficMax = c.trafficMax;
        CarAutopilotController configured(car, carInfo);
        EXPECT_FLOAT_EQ(configured.CruiseVelocity(), c.cruise) << "traffic max " << c.trafficMax;
    }
    EXPECT_FLOAT_EQ(body->Mass(), 1200.0f);
    // Dimensions (2, 1.5, 4): the front plate at the front face, the corners a quarter wide, the sides a third long.
    EXPECT_EQ(car->GetFrontSensor()->startCenter, Vector3(0, 0.75f, 2.0f));
    // Half of the 2 m width, with no depth: the plate gets its length from the speed once the car
    // drives.
    EXPECT_EQ(car->GetFrontSensor()->startSize, Vector3(1.0f, 1.5f, 0.0f));
    // A corner is 2 / 4 = 0.5 wide and ends at the body's edge, x = 1, so its centre is at 0.75.
    // The left one mirrors it.
    EXPECT_EQ(car->GetRightSensor()->startCenter, Vector3(0.75f, 0.75f, 2.0f));
    EXPECT_EQ(car->GetLeftSensor()->startCenter, Vector3(-0.75f, 0.75f, 2.0f));
    // The side box is 0.5 wide and starts outside the body at x = 1, which puts its centre at
    // 1.25.
    EXPECT_EQ(car->GetRightSideSensor()->startCenter, Vector3(1.25f, 0.75f, 4.0f * 0.3333f));
    EXPECT_EQ(car->GetLeftSideSensor()->startSize, Vector3(0.5f, 1.5f, 4.0f * 0.3333f));
    EXPECT_TRUE(car->GetFrontSensor()->GetSceneObject()->ActiveSelf());
}

// Reaching the point and finishing the path take separate steps. The first moves the index from 0
// to 1, past the only point, and the second finds no point left, sets the flag and brakes.
TEST_F(AutopilotTest, APointTwoMetresAheadIsReachedAtOnceAndTheNextStepBrakes)
{
    Drive({Ahead(2.0f)});
    Steps(1);
    EXPECT_EQ(autopilot->CurrentWayPointIndex(), 1);
    EXPECT_FALSE(autopilot->LastWaypointReached);
    Steps(1);
    EXPECT_TRUE(autopilot->LastWaypointReached);
    EXPECT_FLOAT_EQ(hub->ebrakeInput, 1.0f);
    EXPECT_FLOAT_EQ(hub->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(hub->steerInput, 0.0f);
}

// Index 0 is already past the end of an empty path, so the braking that takes a one-point path two
// steps comes on the first.
TEST_F(AutopilotTest, AnEmptyPathCountsAsFinishedOnTheFirstStep)
{
    autopilot->SetWayPoints({});
    Steps(1);
    EXPECT_TRUE(autopilot->LastWaypointReached);
    EXPECT_FLOAT_EQ(hub->ebrakeInput, 1.0f);
}

// Ahead of the car, steering is the sideways part of the unit direction: (20, 0, 20) gives 20 /
// 28.28 = 0.707. Behind it, that part would be as small as 0.03, yet the wheels are expected at
// full lock toward the point's side. Beyond 60 degrees (1.047 rad) the target speed drops to 3,
// which is why the third case uses 1.06 rad.
TEST_F(AutopilotTest, SteeringLawTurnsTowardThePointAndSlowsForPointsOffTheNose)
{
    struct Case {
        const char* name;
        Vector3 offset; // from the way-point sensor
        float steering;
        float targetSpeed;
    };
    const float cruise = autopilot->CruiseVelocity();
    const Case cases[] = {
        {"straight ahead", Vector3(0, 0, 30), 0.0f, cruise},
        {"45 degrees right", Vector3(20, 0, 20), std::sqrt(0.5f), cruise},
        {"just past 60 degrees", Vector3(30 * std::sin(1.06f), 0, 30 * std::cos(1.06f)), std::sin(1.06f), 3.0f},
        {"square to the left", Vector3(-30, 0, 0), -1.0f, 3.0f},
        {"behind, a little right", Vector3(1, 0, -30), 1.0f, 3.0f},
        {"behind, a little left", Vector3(-1, 0, -30), -1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        Drive({car->GetWayPointSensorTransform()->Position() + c.offset});
        Steps(1);
        EXPECT_NEAR(autopilot->LastSteering(), c.steering, 1e-3f) << c.name;
        EXPECT_NEAR(autopilot->LastTargetSpeed(), c.targetSpeed, 1e-3f) << c.name;
        EXPECT_NEAR(hub->steerInput, c.steering, 1e-3f) << c.name;
        // The roll input gets the same value as the steering.
        EXPECT_NEAR(hub->rollInput, c.steering, 1e-3f) << c.name;
    }
}

// 5 m is too far to count as reached at once but lies within the ten-metre ring. 148 steps make
// 2.96 s and 152 make 3.04 s, which leaves room for rounding in the summed time.
TEST_F(AutopilotTest, APointCircledWithinTenMetresCountsAsReachedAfterThreeSeconds)
{
    Drive({Ahead(5.0f), Ahead(40.0f)});
    Steps(148); // 2.96 s inside the ring: not yet
    EXPECT_EQ(autopilot->CurrentWayPointIndex(), 0);
    Steps(4);
    EXPECT_EQ(autopilot->CurrentWayPointIndex(), 1);
    EXPECT_EQ(autopilot->CurrentWaypoint(), Ahead(40.0f));
}

TEST_F(AutopilotTest, AFarPointResetsTheLazyTimer)
{
    Drive({Ahead(5.0f)});
    Steps(100);
    car->SetPosition(Vector3(0, 0, -20)); // now 25 m away
    // This one step is what lets the autopilot see the distance; moving the car out and back
    // between steps would leave the timer running.
    Steps(1);
    car->SetPosition(Vector3::Zero());
    Steps(100); // 2 s more inside: 4 s in all, but not in a row
    EXPECT_EQ(autopilot->CurrentWayPointIndex(), 0);
}

// The target is 3.8, just under the speed of 4, and the throttle equals the difference, 3.8 - 4 =
// -0.2, so the car eases off instead of stopping hard.
TEST_F(AutopilotTest, ABlockedFrontSensorHoldsTheSpeedJustUnderTheCurrentOne)
{
    Drive({Ahead(50.0f)});
    body->SetVelocity(Vector3(0, 0, 4));
    Block(car->GetFrontSensor());
    Steps(1);
    EXPECT_NEAR(autopilot->LastTargetSpeed(), 3.8f, 1e-3f);
    EXPECT_NEAR(autopilot->LastThrottle(), -0.2f, 1e-3f);
    EXPECT_FALSE(car->GetFrontSensor()->IsBlocked()) << "read sensors are cleared";
}

// The way point lies straight ahead, so the path asks for no steering and a value other than 0
// comes from the sensors. A blocked front corner steers fully to the other side; a blocked side
// forbids turning toward it. In the third case the front asks for -1, the left side rules that
// out, and 0 remains.
TEST_F(AutopilotTest, CornerAndSideSensorsSteerAroundObstacles)
{
    struct Case {
        const char* name;
        bool frontLeft, frontRight, leftSide, rightSide;
        float steering;
    };
    const Case cases[] = {
        {"front-right blocked turns left", false, true, false, false, -1.0f},
        {"front-left blocked turns right", true, false, false, false, 1.0f},
        {"front-right blocked but left side too: right side free clamps nothing", false, true, true, false, 0.0f},
        {"right side blocked keeps off the right", false, false, false, true, 0.0f},
        {"both sides blocked go straight", true, false, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        Drive({Ahead(50.0f)});
        if (c.frontLeft) Block(car->GetLeftSensor());
        if (c.frontRight) Block(car->GetRightSensor());
        if (c.leftSide) Block(car->GetLeftSideSensor());
        if (c.rightSide) Block(car->GetRightSideSensor());
        Steps(1);
        EXPECT_NEAR(autopilot->LastSteering(), c.steering, 1e-3f) << c.name;
        Steps(1); // clear the side priority
    }
}

// With both corners blocked there is no free side to pick, so the choice made when one was blocked
// is kept. Left first gives Right and +1, and the second half repeats it mirrored, giving Left and
// -1.
TEST_F(AutopilotTest, BothFrontCornersBlockedSteerToTheSideChosenWhenTheFirstWasBlocked)
{
    Drive({Ahead(50.0f)});
    Block(car->GetLeftSensor());
    Steps(1);
    EXPECT_EQ(autopilot->CurrentSidePriority(), SidePriority::Right);
    Block(car->GetLeftSensor());
    Block(car->GetRightSensor());
    Steps(1);
    EXPECT_EQ(autopilot->CurrentSidePriority(), SidePriority::Right);
    EXPECT_NEAR(autopilot->LastSteering(), 1.0f, 1e-3f);

    Steps(1); // nothing blocked: the priority goes
    EXPECT_EQ(autopilot->CurrentSidePriority(), SidePriority::None);
    Block(car->GetRightSensor());
    Steps(1);
    Block(car->GetLeftSensor());
    Block(car->GetRightSensor());
    Steps(1);
    EXPECT_EQ(autopilot->CurrentSidePriority(), SidePriority::Left);
    EXPECT_NEAR(autopilot->LastSteering(), -1.0f, 1e-3f);
}

TEST_F(AutopilotTest, ACarStandingThreeSecondsReversesAboutTwoSecondsThenDrivesForwardAboutOne)
{
    Drive({car->GetWayPointSensorTransform()->Position() + Vector3(10, 0, 30)}); // to the right: steering > 0
    Steps(148);
    EXPECT_FALSE(autopilot->IsStacked());
    Steps(4);
    ASSERT_TRUE(autopilot->IsStacked());

    int reversing = 0, forward = 0;
    // The 500 steps, 10 s of driving, end the loop should the car never leave this state.
    while (autopilot->IsStacked() && reversing + forward < 500) {
        Steps(1);
        // The step that leaves the state already drives normally, so it belongs to neither phase.
        if (!autopilot->IsStacked()) {
            break;
        }
        if (autopilot->LastThrottle() < 0.0f) {
            ++reversing;
            EXPECT_FLOAT_EQ(autopilot->LastSteering(), -1.0f) << "wheels turned away from the former steering";
            EXPECT_EQ(forward, 0) << "the reverse phase comes first";
        } else {
            ++forward;
            EXPECT_FLOAT_EQ(autopilot->LastSteering(), 1.0f);
        }
    }
    // 2 s are 100 steps. The tolerance of 0.1 s, five steps, covers those that passed before
    // counting began.
    EXPECT_NEAR(reversing * 0.02f, 2.0f, 0.1f);
    EXPECT_NEAR(forward * 0.02f, 1.0f, 0.1f);
    EXPECT_TRUE(car->GetBackLights()->Root->ActiveSelf() == false) << "forward again at the end";
}

TEST_F(AutopilotTest, StoodStillTimeGrowsOnlyWithAPathAndResetsWithANewOne)
{
    Drive({Ahead(50.0f)});
    Steps(10);
    // Ten steps of 0.02 s on a car that does not move.
    EXPECT_NEAR(autopilot->TotalStackedTime, 0.2f, 1e-4f);
    body->SetVelocity(Vector3(0, 0, 1));
    Steps(1);
    EXPECT_FLOAT_EQ(autopilot->TotalStackedTime, 0.0f);
    body->SetVelocity(Vector3::Zero());
    // Builds up 0.1 s first, so the zero after the next Drive is the work of the new path.
    Steps(5);
    Drive({Ahead(40.0f)});
    EXPECT_FLOAT_EQ(autopilot->TotalStackedTime, 0.0f);
    autopilot->StopMoveClearPath();
    // With a path these steps would add 0.4 s.
    Steps(20);
    EXPECT_FLOAT_EQ(autopilot->TotalStackedTime, 0.0f) << "no path, no stood-still time";
}

// The cap applies to the whole vector: (3, 0, 20) has a length of about 20.2 and is brought down
// to 10.
TEST_F(AutopilotTest, TheCarNeverGoesFasterThanTenMetresASecond)
{
    Drive({Ahead(50.0f)});
    body->SetVelocity(Vector3(3, 0, 20));
    Steps(1);
    EXPECT_NEAR(body->Velocity().Magnitude(), 10.0f, 1e-3f);
}

// Lengths follow the speed's magnitude, so reversing at 6 stretches them too: half of it for the
// front (3) and three quarters for the corners (4.5). Corners keep at least 2 at rest. At 50 the
// lengths stop at 20 and 30 instead of 25 and 37.5. They are taken from the speed as set, before
// the 10 m/s cap.
TEST_F(AutopilotTest, FrontSensorsStretchWithSpeed)
{
    struct Case {
        float speed;
        float front;
        float corner;
    };
    for (const Case& c : {Case{20.0f, 10.0f, 15.0f}, Case{0.0f, 0.0f, 2.0f}, Case{-6.0f, 3.0f, 4.5f}, Case{50.0f, 20.0f, 30.0f}}) {
        CarAutopilotController fresh(car, carInfo);
        fresh.SetWayPoints(std::vector<Vector3>{Ahead(50.0f)});
        body->SetVelocity(Vector3(0, 0, c.speed));
        fresh.FixedUpdateProcess();
        const engine::BoxCollider* front = car->GetFrontSensor()->trigger.Get();
        const engine::BoxCollider* corner = car->GetRightSensor()->trigger.Get();
        EXPECT_NEAR(front->Size().z, c.front, 1e-3f) << "speed " << c.speed;
        EXPECT_NEAR(corner->Size().z, c.corner, 1e-3f) << "speed " << c.speed;
        // The centre moves by half the length, so the near end stays on the front face at z = 2.
        // At speed 20 the box is 10 long, centred at 7, and spans 2 to 12.
        EXPECT_NEAR(front->Center().z, 2.0f + c.front * 0.5f, 1e-3f) << "speed " << c.speed;
        EXPECT_NEAR(car->GetRightSideSensor()->trigger->Size().z, 4.0f * 0.3333f, 1e-4f) << "side sensors keep their box";
    }
}

} // namespace
} // namespace smartcar_test
