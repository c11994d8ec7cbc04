// The wheeled hub: the values it derives each step, its inputs, the ground frame, the centre of mass and the
// pose-only update.

#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using namespace vehicle_test;

// A tie goes to the earlier element and the sign survives: in {0.3, -0.7, 0.7} the result is -0.7,
// which a non-strict comparison would turn into 0.7. An empty list has no element to return and
// gives 0.
TEST(VehicleHub, MaxAbsPicksTheFirstLargestMagnitude)
{
    struct Case {
        std::vector<float> values;
        float expected;
    };
    const Case cases[] = {{{0.3f, -0.7f, 0.7f}, -0.7f}, {{}, 0.0f}, {{0.0f, 0.0f}, 0.0f}, {{0.2f, -0.1f}, 0.2f}, {{-3.0f}, -3.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::VehicleParent::MaxAbs(c.values), c.expected) << c.values.size();
    }
}

TEST(VehicleHub, SetAccelTurnsOneValueIntoThrottleBrakeAndHandBrake)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 5, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    struct Case {
        float value;
        bool parking;
        float speed;
        float accel, brake, ebrake;
    };
    // The rows run in order on one hub, so each starts with the inputs the row before it left. Row
    // two therefore also shows that the hand brake set by row one is let go at 6 m/s. The -0.005
    // row lies inside the dead zone around zero: it stays a tiny throttle value and does not
    // become braking, while -0.5 gives the full brake of 1.
    const Case cases[] = {
        {0.0f, false, 3.0f, 0.0f, 0.0f, 1.0f},      // near zero while slow holds with the hand brake
        {0.0f, false, 6.0f, 0.0f, 0.0f, 0.0f},      // and rolls freely from 5 m/s
        {-0.005f, false, 6.0f, -0.005f, 0.0f, 0.0f},
        {1.0f, true, 6.0f, 0.0f, 0.0f, 1.0f},       // parking wins over throttle
        {-0.5f, false, 6.0f, 0.0f, 1.0f, 0.0f},     // negative is braking, never negative throttle
        {0.7f, false, 0.0f, 0.7f, 0.0f, 0.0f},
        {3.0f, false, 10.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // SetAccel decides by velMag, which is written directly here because no step runs to
        // derive it from the body.
        hub.velMag = c.speed;
        hub.SetAccel(c.value, c.parking);
        EXPECT_FLOAT_EQ(hub.accelInput, c.accel) << c.value << " at " << c.speed;
        EXPECT_FLOAT_EQ(hub.brakeInput, c.brake) << c.value << " at " << c.speed;
        EXPECT_FLOAT_EQ(hub.ebrakeInput, c.ebrake) << c.value << " at " << c.speed;
    }
    hub.SetSteer(3.0f);
    EXPECT_EQ(hub.steerInput, 1.0f);
    // The brake is clamped to -1..1 like steering, not to 0..1, so -4 ends as -1 and a negative
    // brake input is possible through this setter.
    hub.SetBrake(-4.0f);
    EXPECT_EQ(hub.brakeInput, -1.0f);
    hub.SetRoll(0.4f);
    hub.SetPitch(-2.0f);
    hub.SetYaw(2.0f);
    EXPECT_EQ(hub.rollInput, 0.4f);
    EXPECT_EQ(hub.pitchInput, -1.0f);
    EXPECT_EQ(hub.yawInput, 1.0f);
}

TEST(VehicleHub, HandBrakeStaysOnWhileStandingWithoutPedals)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 5, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    struct Case {
        float speed, accel;
        float ebrake;
    };
    // With the hand brake on, SetEbrake(0):
    const Case cases[] = {{0.5f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.0f}};
    for (const Case& c : cases) {
        // Restored for each row, since a row that releases the hand brake would leave the next one
        // nothing to hold.
        hub.ebrakeInput = 1.0f;
        hub.velMag = c.speed;
        hub.accelInput = c.accel;
        hub.brakeInput = 0.0f;
        hub.SetEbrake(0.0f);
        EXPECT_EQ(hub.ebrakeInput, c.ebrake) << c.speed << " m/s, throttle " << c.accel;
    }
    // At 3 m/s the hold does not apply, and a partial value passes through unchanged.
    hub.ebrakeInput = 0.0f;
    hub.velMag = 3.0f;
    hub.accelInput = 0.0f;
    hub.SetEbrake(0.6f);
    EXPECT_FLOAT_EQ(hub.ebrakeInput, 0.6f);
}

TEST(VehicleHub, ReversingFollowsBrakeAndForwardSpeed)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    Physics::CarVehicleParent& hub = *rig.hub;
    struct Case {
        float forward, brake;
        bool before, after;
    };
    // Braking at 0.5 m/s forward switches to reverse, while at 2 m/s it is still ordinary braking
    // and clears the flag. Rows three and four differ only in the flag before the step: rolling
    // backward without the brake keeps whatever was set. Standing with no pedals clears it.
    const Case cases[] = {{0.5f, 1.0f, false, true}, {2.0f, 1.0f, true, false}, {-2.0f, 0.0f, true, true},
                          {-2.0f, 0.0f, false, false}, {0.0f, 0.0f, true, false}};
    for (const Case& c : cases) {
        // The step judges forward speed from the body's own motion, so both velocities are set
        // again for each row and nothing carries over from the last one.
        rig.body->SetVelocity(Vector3(0, 0, c.forward));
        rig.body->SetAngularVelocity(Vector3::Zero());
        hub.reversing = c.before;
        hub.brakeInput = c.brake;
        hub.accelInput = 0.0f;
        hub.FixedUpdateProcess();
        EXPECT_EQ(hub.reversing, c.after) << c.forward << " m/s, brake " << c.brake << ", was " << c.before;
    }
}

TEST(VehicleHub, GroundedWheelsBlendContactsByArrayIndex)
{
    VehicleWorld world;
    // High above an empty world, so the wheel casts of each step find nothing and the contacts
    // come from the values set by hand.
    TestRig rig = BuildCar(Vector3(0, 50, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    const Vector3 platform(2.0f, 0.0f, 0.0f);
    // Ungrounded wheels get the platform velocity too. If the blend ignored the grounded flag, the
    // later case with one wheel would give 2 m/s instead of 1. The lambda has to run again before
    // each step, because the casts in the step overwrite the wheels.
    auto ground = [&](std::array<bool, 4> grounded) {
        for (int i = 0; i < 4; ++i) {
            rig.wheels[i]->grounded = grounded[i];
            rig.wheels[i]->contactVelocity = platform;
            rig.wheels[i]->contactPoint.normal = Vector3(0, 1, 0);
        }
    };
    // Each step the wheels cast again; the blend reads what the previous step measured, so it is checked by
    // setting the wheels just before the hub's own bookkeeping through a step with no ground below.
    ground({true, true, false, false});
    hub.wheelNormalAverage = Vector3(1, 0, 0);
    // The step recomputes the blend first, then the wheels miss in the air.
    hub.FixedUpdateProcess();
    EXPECT_EQ(hub.groundedWheels, 2);
    EXPECT_NEAR((hub.wheelContactsVelocity - platform).Magnitude(), 0.0f, 1e-5f) << "v, then (v + v) / 2";
    // The blend halves by array index, not by the number of grounded wheels: index 1 averages its
    // 2 m/s with the zero left by index 0 and gives 1 m/s. Wheels 2 and 3 are skipped and do not
    // halve it further.
    ground({false, true, false, false});
    hub.FixedUpdateProcess();
    EXPECT_NEAR((hub.wheelContactsVelocity - platform * 0.5f).Magnitude(), 0.0f, 1e-5f)
        << "wheel 1 alone is blended with the zero of wheel 0";
    // No wheel grounded: nothing, the ground frame stands on the vehicle's up and the normal average stays.
    hub.wheelNormalAverage = Vector3(0, 0, 1);
    ground({false, false, false, false});
    hub.FixedUpdateProcess();
    EXPECT_EQ(hub.groundedWheels, 0);
    EXPECT_EQ(hub.wheelContactsVelocity, Vector3::Zero());
    EXPECT_EQ(hub.wheelNormalAverage, Vector3(0, 0, 1));
    EXPECT_NEAR((hub.NormRotation() * Vector3::Forward() - rig.root->GetTransform()->Up()).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((hub.norm->Position() - rig.root->GetTransform()->Position()).Magnitude(), 0.0f, 1e-4f);
}

TEST(VehicleHub, GroundFrameHasTheNormalAsZForwardAsYAndLeftAsX)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    // Turned by 90 degrees so the vehicle's axes differ from the world's: forward becomes +X and
    // left becomes +Z. A frame built from world axes would fail the checks below.
    rig.root->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    rig.body->SetRotation(Quaternion::Euler(0, 90, 0));
    // The hub is stepped by hand before each physics step. Twenty steps of 0.02 s give the car 0.4
    // s to settle on its wheels.
    for (int i = 0; i < 20; ++i) {
        rig.hub->FixedUpdateProcess();
        world.engine.Step(0.02f);
    }
    // Stops here if a wheel is in the air, since the frame's direction is only worth checking when
    // it comes from ground contacts.
    ASSERT_EQ(rig.hub->groundedWheels, 4);
    const Quaternion& frame = rig.hub->NormRotation();
    EXPECT_NEAR((frame * Vector3::Forward() - Vector3::Up()).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((frame * Vector3::Up() - Vector3(1, 0, 0)).Magnitude(), 0.0f, 1e-2f) << "the vehicle's forward";
    EXPECT_NEAR((frame * Vector3::Right() - Vector3(0, 0, 1)).Magnitude(), 0.0f, 1e-2f) << "the vehicle's left";
    EXPECT_EQ(rig.hub->norm->GetSceneObject()->Name(), "Normal Orientation");
    EXPECT_EQ(rig.hub->norm->GetSceneObject()->GetHideFlags(), engine::kHideAndDontSave);
}

TEST(VehicleHub, SuspensionCentreOfMassIsLoweredByTheBlendedTravel)
{
    VehicleWorld world;
    TestRig rig = BuildRig({{Vector3(-0.8f, 0.2f, 1.0f)}, {Vector3(0.8f, 0.2f, 1.0f)}, {Vector3(0, 0.2f, -1.0f)}},
                           Vector3(0, 5, 0), false);
    // Travel distances, the flag and the offset must be in place before SetupVehicle, which works
    // out the centre of mass from them.
    rig.suspensions[0]->suspensionDistance = 0.2f;
    rig.suspensions[1]->suspensionDistance = 0.4f;
    rig.suspensions[2]->suspensionDistance = 0.4f;
    rig.hub->suspensionCenterOfMass = true;
    rig.hub->centerOfMassOffset = Vector3(0.1f, 0.5f, 0.2f);
    rig.hub->SetupVehicle(rig.body);
    // The result is a running blend and not a mean, so wheel order matters: 0.2, 0.4, 0.4 gives
    // 0.35, where the mean would be 0.33 and the order 0.4, 0.4, 0.2 would give 0.3. The height
    // ends at 0.5 - 0.35 = 0.15.
    EXPECT_NEAR((rig.body->CenterOfMass() - Vector3(0.1f, 0.5f - 0.35f, 0.2f)).Magnitude(), 0.0f, 1e-5f)
        << "0.2, then (0.4 + 0.2) / 2, then (0.4 + 0.3) / 2";
    EXPECT_EQ(rig.hub->lastCenterOfMass, rig.body->CenterOfMass());
}

TEST(VehicleHub, SetupWithoutABodyResetsAndStillPosesWheelsAndSteering)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 5, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    // Everything the reset has to clear is first set to a non-default value, otherwise the checks
    // after SetupVehicle could pass without any reset.
    hub.accelInput = hub.steerInput = hub.ebrakeInput = 1.0f;
    hub.reversing = true;
    rig.gearbox->currentGear = 3;
    rig.wheels[0]->currentRPM = 400.0f;
    hub.SetupVehicle(nullptr);
    EXPECT_EQ(hub.Body(), nullptr);
    EXPECT_EQ(hub.accelInput, 0.0f);
    EXPECT_EQ(hub.steerInput, 0.0f);
    EXPECT_EQ(hub.ebrakeInput, 0.0f);
    EXPECT_FALSE(hub.reversing);
    EXPECT_EQ(rig.gearbox->currentGear, rig.gearbox->startGear);
    EXPECT_EQ(rig.wheels[0]->currentRPM, 0.0f);
    EXPECT_EQ(rig.wheels[0]->travelDist, 1.0f) << "suspensions are reset before wheels";

    engine::Transform* visual = rig.wheels[0]->visual.Get();
    const float before = visual->LocalEulerAngles().z;
    // Thirty updates of 0.02 s make 0.6 s, because steering moves toward its input over time and a
    // single update would not reach the angles checked below.
    for (int i = 0; i < 30; ++i) {
        hub.UpdateProcessFake(5.0f, 1.0f, 0.7f, 0.02f);
    }
    EXPECT_GT(rig.suspensions[0]->steerAngle, 0.3f) << "steered toward the input";
    EXPECT_GT(rig.suspensions[0]->steerDegrees, 5.0f);
    EXPECT_EQ(rig.suspensions[0]->compression, 0.7f) << "held at the posed compression";
    EXPECT_EQ(rig.suspensions[2]->steerAngle, 0.0f) << "rear wheels do not steer";
    EXPECT_NE(visual->LocalEulerAngles().z, before) << "the wheel spins";
    // Compression 0.7 places the wheel 0.3 * 0.7 = 0.21 along the spring direction, measured from
    // the fully compressed point.
    const Vector3 expected = rig.suspensions[0]->maxCompressPoint + rig.suspensions[0]->springDirection * 0.3f * 0.7f;
    EXPECT_NEAR((visual->Position() - expected).Magnitude(), 0.0f, 1e-3f);
}

TEST(VehicleHub, ScreechAmountIsTheLargestSquaredSlipOverTheWheels)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 5, 0));
    struct Case {
        float forward, sideways, amount;
    };
    // Forward slip counts only above 0.2, sideways slip counts in full: 0.7 forward gives (0.7 -
    // 0.2) squared = 0.25, 0.15 forward gives 0, and -0.3 sideways gives 0.09. The 1.5 row would
    // be 1.69 and is capped at 1.
    const Case cases[] = {{0.7f, 0.1f, 0.25f}, {1.5f, 0.0f, 1.0f}, {0.1f, -0.3f, 0.09f}, {0.15f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        for (Physics::Wheel* w : rig.wheels) {
            w->forwardSlip = 0.0f;
            w->sidewaysSlip = 0.0f;
        }
        // One wheel slips and the rest stay at zero, so an average over the wheels would come out
        // too small.
        rig.wheels[1]->forwardSlip = c.forward;
        rig.wheels[1]->sidewaysSlip = c.sideways;
        EXPECT_NEAR(rig.hub->GetWheelScreechAmount(), c.amount, 1e-5f) << c.forward << ", " << c.sideways;
    }
    rig.gearbox->currentGear = 3;
    EXPECT_EQ(rig.hub->GetCurrentGear(), 3);
}

TEST(VehicleHub, ShiftRequestsClearOneStepAfterTheyAreRaised)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    rig.hub->upshiftPressed = true;
    // The first step leaves the request up and raises stopUpShift as a mark; the second step finds
    // the mark and clears both. Clearing at once would hide the request from code that runs after
    // the hub in the same step.
    rig.hub->FixedUpdateProcess();
    EXPECT_TRUE(rig.hub->upshiftPressed);
    EXPECT_TRUE(rig.hub->stopUpShift);
    rig.hub->FixedUpdateProcess();
    EXPECT_FALSE(rig.hub->upshiftPressed);
    EXPECT_FALSE(rig.hub->stopUpShift);
}

} // namespace
