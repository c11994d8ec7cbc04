// Wheels and suspensions: the ground ray, spring, damper and bump stop, drive and brakes on the wheel speed, tyre
// friction, platforms, steering angles, camber and the spring's direction.

#include "engine/core/Log.h"
#include "engine/render/components/Renderer.h"
#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vehicle_test;

/// Four wheels at the corners of a square around the centre of mass, so that equal wheel forces do not turn it.
TestRig SquareRig(const Vector3& position)
{
    // The pivots share the height 0.2 over the body's origin, so a test that wants a pivot at
    // height h places the body at h - 0.2.
    TestRig rig = BuildRig({{Vector3(-0.8f, 0.2f, 1.0f)}, {Vector3(0.8f, 0.2f, 1.0f)}, {Vector3(-0.8f, 0.2f, -1.0f)},
                            {Vector3(0.8f, 0.2f, -1.0f)}},
                           position, false);
    // The offset lifts the centre of mass to the height of the wheel positions. Together with the
    // square layout this gives the four wheels equal lever arms, which the tests rely on when they
    // expect an angular velocity near zero.
    rig.hub->centerOfMassOffset = Vector3(0, 0.2f, 0);
    // With its list of outputs empty the gearbox has no drive to feed, so a test can write rpm and
    // torque into a suspension's targetDrive itself.
    rig.gearbox->outputDrives.clear();
    // SetupVehicle comes last, after the offset and the drive list have their final values.
    rig.hub->SetupVehicle(rig.body);
    return rig;
}

// The body starts 20 m up in a world without ground, so the suspension ray finds nothing. A miss
// is reported as a contact at the full suspension distance, which makes the compression 1: in this
// code 1 is fully extended and 0 is fully pressed in.
TEST(Wheels, AMissedRayLeavesTheWheelAirborneAndItsSpeedDriftsTowardTheDrive)
{
    VehicleWorld world;
    TestRig rig = SquareRig(Vector3(0, 20, 0));
    Physics::Suspension& suspension = *rig.suspensions[0];
    Physics::Wheel& wheel = *rig.wheels[0];
    // The drive's torque acts as the share of the gap to the drive's rpm that an airborne wheel
    // closes in one step.
    suspension.targetDrive->rpm = 1000.0f;
    suspension.targetDrive->torque = 0.3f;
    world.Drive([&] { rig.hub->FixedUpdateProcess(); });
    world.Steps(1);
    EXPECT_FALSE(wheel.grounded);
    EXPECT_EQ(wheel.contactPoint.distance, suspension.suspensionDistance);
    EXPECT_EQ(suspension.compression, 1.0f);
    EXPECT_EQ(wheel.frictionForce, Vector3::Zero());
    EXPECT_NEAR(wheel.rawRPM, 300.0f, 0.5f) << "lerp(0, 1000, torque 0.3)";
    world.Steps(1);
    // The second step starts from 300 and closes 0.3 of the remaining 700: 300 + 210 = 510.
    EXPECT_NEAR(wheel.rawRPM, 510.0f, 0.5f);
    // Two steps of 0.02 s without contact. The speed below is gravity over the same 0.04 s, about
    // -0.39 m/s, so an airborne wheel must add no force of its own.
    EXPECT_NEAR(wheel.airTime, 0.04f, 1e-4f);
    EXPECT_NEAR(rig.body->Velocity().y, -9.81f * 0.04f, 1e-3f) << "only gravity acts";
    EXPECT_NEAR(rig.body->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
}

TEST(Wheels, SpringDamperAndBumpStopPushWhenTheGroundReachesThePivot)
{
    struct Case {
        const char* name;
        float pivotHeight;    // pivot above the ground
        float penetration;
    };
    // Contact distance 0: the ground a tyre radius below the pivot; negative: nearer than that.
    const Case cases[] = {{"at the pivot", 0.35f, 0.0f}, {"into the tyre", 0.25f, -0.1f}};
    for (const Case& c : cases) {
        VehicleWorld world;
        world.AddGround();
        TestRig rig = SquareRig(Vector3(0, c.pivotHeight - 0.2f, 0));
        world.Drive([&] { rig.hub->FixedUpdateProcess(); });
        // Gravity is off so that the change of speed in the measured step comes from the wheels
        // alone.
        rig.body->SetUseGravity(false);
        world.Steps(1);
        ASSERT_TRUE(rig.wheels[0]->grounded) << c.name;
        EXPECT_NEAR(rig.wheels[0]->contactPoint.distance, c.penetration, 1e-4f) << c.name;
        // The speed overwrites whatever the first step gave the body, so the measured step starts
        // from exactly 1 m/s downward. That speed is the 1 in the damper term 0.5 x 1.
        rig.body->SetVelocity(Vector3(0, -1, 0));
        world.Steps(1);
        // Compression stops at 0 even when the contact distance is negative; the rest is carried
        // by penetration, which is what makes the bump stop stronger.
        EXPECT_EQ(rig.suspensions[0]->compression, 0.0f) << c.name;
        EXPECT_NEAR(rig.suspensions[0]->penetration, c.penetration, 1e-4f) << c.name;
        // Per wheel: spring 6 x (1 - 0 + 0.5 x 1) and bump stop 50 x (1 + |penetration|), four wheels.
        const float push = 4.0f * (6.0f * 1.5f + 50.0f * (1.0f - c.penetration));
        // At the pivot the push is 4 x (9 + 50) = 236, so 0.02 s turns -1 into 3.72 m/s. With 0.1
        // of penetration it is 4 x (9 + 55) = 256 and the result is 4.12 m/s. The car's mass does
        // not enter the sum, so the forces act as accelerations.
        EXPECT_NEAR(rig.body->Velocity().y, -1.0f + push * 0.02f, 0.02f) << c.name;
        EXPECT_NEAR(rig.body->AngularVelocity().Magnitude(), 0.0f, 1e-3f) << c.name;
    }
}

// The body stands at 0.15, which puts the pivots 0.35 above the ground and the contact distance at
// 0, where the bump stop would act on an approaching body.
TEST(Wheels, TheBumpStopOnlyPushesWhileTheBodyStillApproaches)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = SquareRig(Vector3(0, 0.15f, 0));
    world.Drive([&] { rig.hub->FixedUpdateProcess(); });
    rig.body->SetUseGravity(false);
    for (Physics::Suspension* s : rig.suspensions) {
        // With the spring's strength at 0 the bump stop is the one vertical push left to detect.
        s->springForce = 0.0f;
    }
    world.Steps(1);
    // Upward, so the body leaves the ground. A bump stop that ignored the direction would add
    // about 4 x 50 x 0.02 = 4 m/s to this, far beyond the tolerance.
    rig.body->SetVelocity(Vector3(0, 0.5f, 0));
    world.Steps(1);
    EXPECT_NEAR(rig.body->Velocity().y, 0.5f, 1e-3f) << "moving away: no bump-stop push";
}

// Guards the case of zero slip. Friction has no direction to act in there, so the value that the
// curve gives at 0 must not reach the body as a force.
TEST(Wheels, AFreeRollingWheelHasNoForwardFrictionWhateverTheCurveSaysAtZero)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = SquareRig(Vector3(0, 0.3f, 0));
    for (Physics::Wheel* w : rig.wheels) {
        // A flat curve: it gives 1 at slip 0 as well as at slip 1. If that value were applied at
        // zero slip, the car would change speed while it rolls.
        w->forwardFrictionCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
        // Axle friction would slow the wheels and so create slip; without it the car should keep
        // its 10 m/s.
        w->axleFriction = 0.0f;
    }
    world.Drive([&] { rig.hub->FixedUpdateProcess(); });
    // 0.6 s for the car to settle on its springs before the forward speed is set. The vertical
    // speed is kept below so that the suspension is not disturbed.
    world.Steps(30);
    rig.body->SetVelocity(Vector3(0, rig.body->Velocity().y, 10));
    world.Steps(25);
    EXPECT_NEAR(rig.body->Velocity().z, 10.0f, 0.05f);
    EXPECT_EQ(rig.wheels[0]->forwardSlip, 0.0f);
    // rawRPM is not in plain revolutions per minute: the revolutions per second are multiplied by
    // 314.15927 and not by 60. Here 10 / 2.199 = 4.547 revolutions per second give about 1428.6,
    // the same as 10 / 0.35 x 50.
    EXPECT_NEAR(rig.wheels[0]->rawRPM, 10.0f / (2.0f * 3.1415927f * 0.35f) * 314.15927f, 1.0f) << "rolling forward";
    EXPECT_NEAR(rig.wheels[1]->rawRPM, rig.wheels[0]->rawRPM, 1.0f) << "forward rolling is positive on both sides";
}

// The wheel is put into a known state by hand and stepped alone, so the resulting force can be
// compared with the table term by term.
TEST(Wheels, TheSlipDependenceModeChoosesWhichSlipEachFrictionReadsAndHowMuchTheOtherWeakensIt)
{
    // A grounded wheel that keeps its contact (no new cast) slides 5 m/s across its tread (sideways slip 0.5) while
    // the hand brake holds it at 90% of its rolling speed of 120 (forward slip 120 x 0.5^2 x 0.01 = 0.3). Linear
    // friction curves, no smoothing and no compression share, so the force is the friction itself.
    struct Case {
        Physics::Wheel::SlipDependenceMode mode;
        float forwardDependence, sidewaysDependence, across;
        float forward, sideways; // the friction in the wheel's frame: x along the travel, z across
    };
    using Mode = Physics::Wheel::SlipDependenceMode;
    // The mode picks the slip that a friction reads, and the dependence factors set how far the
    // other slip weakens the result. At factor 2 the independent frictions keep their full 0.3 and
    // 0.5. At factor 1 they become 0.3 x (1 - 0.5) = 0.15 and 0.5 x (1 - 0.3) = 0.35. In the
    // forward and sideways modes just the named friction reads the difference 0.2.
    const Case cases[] = {
        {Mode::independent, 2.0f, 2.0f, 5.0f, 0.3f, -0.5f},
        {Mode::dependent, 2.0f, 2.0f, 5.0f, 0.2f, -0.2f},  // each reads its slip less the other: |0.3 - 0.5|
        {Mode::forward, 2.0f, 2.0f, 5.0f, 0.2f, -0.5f},
        {Mode::sideways, 2.0f, 2.0f, 5.0f, 0.3f, -0.2f},
        {Mode::independent, 1.0f, 1.0f, 5.0f, 0.15f, -0.35f}, // weakened by 1 - 0.5 and by 1 - 0.3
        {Mode::independent, 2.0f, 2.0f, -5.0f, 0.3f, 0.5f},   // the other way across, pushed back the other way
    };
    VehicleWorld world;
    world.AddGround();
    int index = 0;
    for (const Case& c : cases) {
        // The cars share one world, so each case gets its own place 20 m from the last one and
        // cannot touch another car.
        TestRig rig = SquareRig(Vector3(static_cast<float>(index++) * 20.0f, 0.3f, 0));
        world.Drive([&] { rig.hub->FixedUpdateProcess(); });
        // The car settles first because the wheel must be grounded before its contact can be
        // frozen.
        world.Steps(30);
        Physics::Wheel& wheel = *rig.wheels[1];
        Physics::Suspension& suspension = *rig.suspensions[1];
        ASSERT_TRUE(wheel.grounded);
        // Keeps the later step from casting again, which would replace the normal and the relative
        // velocity written below.
        wheel.getContact = false;
        wheel.slipDependence = c.mode;
        wheel.forwardSlipDependence = c.forwardDependence;
        wheel.sidewaysSlipDependence = c.sidewaysDependence;
        wheel.frictionSmoothness = 0.0f;
        wheel.compressionFrictionFactor = 0.0f;
        wheel.contactPoint.normal = Vector3::Up();
        const float circumference = 2.0f * 3.1415927f * wheel.tireRadius;
        // Turns the rolling speed of 120 back into metres per second: 120 x 2.199 / 314.159 =
        // 0.84. The side factor gives it the sign that counts as forward on this side of the car.
        wheel.contactPoint.relativeVelocity =
            Vector3(-120.0f * circumference / 314.15927f * suspension.flippedSideFactor, 0.0f, c.across);
        suspension.ebrakeForce = 0.5f;
        // Throttle and foot brake are zero, so the forward slip comes from the hand brake alone.
        rig.hub->accelInput = rig.hub->brakeInput = 0.0f;
        rig.hub->ebrakeInput = 1.0f;
        // The wheel is stepped directly and not through the hub or the physics, so the fields set
        // above are still in place when it reads them.
        wheel.FixedUpdateProcess();
        EXPECT_NEAR(wheel.rawRPM, 120.0f, 1e-3f);
        EXPECT_NEAR(wheel.forwardSlip, 0.3f, 1e-5f);
        EXPECT_NEAR(wheel.sidewaysSlip, c.across * 0.1f, 1e-5f);
        // The force is in world space. The table is in the wheel's frame, so it is turned back
        // before the comparison.
        const Vector3 local = wheel.GetTransform()->InverseTransformDirection(wheel.frictionForce);
        EXPECT_NEAR(local.x, c.forward * suspension.flippedSideFactor, 1e-4f) << static_cast<int>(c.mode);
        EXPECT_NEAR(local.y, 0.0f, 1e-4f);
        EXPECT_NEAR(local.z, c.sideways, 1e-4f) << static_cast<int>(c.mode);
    }
}

// Two cars in one world roll backwards at 5 m/s, the first without throttle and the second with
// full throttle. The difference between their speeds isolates the braking from whatever else slows
// a car.
TEST(Wheels, ThrottleWhileRollingBackwardsBrakesTheWheels)
{
    VehicleWorld world;
    world.AddGround();
    float free = 0.0f, withThrottle = 0.0f;
    for (float throttle : {0.0f, 1.0f}) {
        TestRig rig = SquareRig(Vector3(throttle * 50.0f, 0.3f, 0));
        for (Physics::Wheel* w : rig.wheels) {
            w->axleFriction = 0.0f;
            // The tyre's grip limits how hard the braked wheels can slow the car, so it is set to
            // a known 3 for the sum below.
            w->forwardFriction = 3.0f;
        }
        world.Drive([&] {
            // The inputs are written again on each step, before the hub reads them.
            rig.hub->accelInput = throttle;
            rig.hub->brakeInput = 0.0f;
            rig.hub->FixedUpdateProcess();
        });
        world.Steps(30);
        rig.body->SetVelocity(Vector3(0, rig.body->Velocity().y, -5));
        // Ten steps are 0.2 s, so the braking should take off 4 x 3 x 0.5 x 0.2 = 1.2 m/s and
        // leave the throttled car near -3.8 m/s.
        world.Steps(10);
        (throttle > 0.0f ? withThrottle : free) = rig.body->Velocity().z;
    }
    EXPECT_NEAR(free, -5.0f, 0.05f);
    // Brake 0.5 x throttle on every wheel: the tyres' grip, 3 x 0.5 m/s^2 each.
    EXPECT_NEAR(withThrottle - free, 4.0f * 3.0f * 0.5f * 0.2f, 0.3f) << "the throttle brakes before any gear change";
}

// Slip and local velocity must be measured against the surface under the wheel and not against the
// world. Car and deck both move at 3 m/s, so a measure against the world would show 3 m/s of
// sideways slide.
TEST(Wheels, ACarStandingOnAMovingPlatformHasNoSlipAndPushesThePlatform)
{
    VehicleWorld world;
    engine::SceneObject* deck = engine::SceneObject::Create("Deck");
    // The box is 1 m thick, so with its centre at -0.5 its top lies at height 0. The world has no
    // other ground in this test.
    deck->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    deck->AddComponent<engine::BoxCollider>(Vector3(20, 1, 20));
    auto* platform = deck->AddComponent<engine::Rigidbody>();
    platform->SetMass(20000.0f);
    // Without gravity and drag, the car's weight is what can move the deck downward. Rotation is
    // frozen so that it stays level under the wheels.
    platform->SetUseGravity(false);
    platform->SetDrag(0.0f);
    platform->SetConstraints(engine::kFreezeRotation);
    TestRig rig = SquareRig(Vector3(0, 0.3f, 0));
    const Vector3 v(3, 0, 0);
    platform->SetVelocity(v);
    rig.body->SetVelocity(v);
    world.Drive([&] {
        rig.hub->SetAccel(0.0f, true);
        rig.hub->FixedUpdateProcess();
    });
    world.Steps(60);
    for (Physics::Wheel* w : rig.wheels) {
        ASSERT_TRUE(w->grounded);
        EXPECT_EQ(w->contactPoint.body.Get(), platform);
        EXPECT_NEAR((w->contactVelocity - platform->GetPointVelocity(w->contactPoint.point)).Magnitude(), 0.0f, 0.05f);
        EXPECT_NEAR(w->sidewaysSlip, 0.0f, 0.01f);
        EXPECT_NEAR(w->forwardSlip, 0.0f, 0.01f);
    }
    EXPECT_NEAR((rig.hub->wheelContactsVelocity - platform->Velocity()).Magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(rig.hub->localVelocity.x, 0.0f, 0.02f) << "at rest on the platform";
    EXPECT_NEAR(rig.hub->localVelocity.z, 0.0f, 0.02f) << "at rest on the platform";
    // The springs push the platform down with the car's weight: 1000 kg on 20000 kg, not a second gravity.
    EXPECT_LT(platform->Velocity().y, -0.1f);
    // 60 steps are 1.2 s, so the expected speed is 0.4905 x 1.2 = 0.59 m/s downward. A deck that
    // fell with gravity itself would reach about 11.8 m/s.
    EXPECT_NEAR(platform->Velocity().y, -9.81f * 1000.0f / 20000.0f * 1.2f, 0.25f);
}

// The steering input runs from -1 to 1. Negative input scales the minimum and positive input the
// maximum, so -0.5 gives -15 out of -30 while 0.5 gives 17.5 out of 35.
TEST(Wheels, SteeringAnglesUseTheRangeOfTheirSide)
{
    VehicleWorld world;
    TestRig rig = SquareRig(Vector3(0, 20, 0));
    Physics::Suspension& s = *rig.suspensions[0];
    s.steerRangeMin = -30.0f;
    s.steerRangeMax = 35.0f;
    struct Case {
        float angle, degrees;
    };
    for (const Case& c : {Case{-0.5f, -15.0f}, Case{0.5f, 17.5f}, Case{0.0f, 0.0f}, Case{-1.0f, -30.0f}}) {
        s.steerAngle = c.angle;
        s.UpdateProcessFake(1.0f);
        EXPECT_FLOAT_EQ(s.steerDegrees, c.degrees) << c.angle;
    }
    // An inverted range, with the minimum above the maximum, for ResetParameters to repair.
    s.steerRangeMin = 40.0f;
    s.steerRangeMax = 35.0f;
    s.ResetParameters();
    EXPECT_EQ(s.steerRangeMax, 40.0f) << "a reset raises the maximum to the minimum";
    // The steered wheel turns by the angle with Ackermann: more on the inner side of the turn.
    Physics::Suspension& left = *rig.suspensions[0];
    Physics::Suspension& right = *rig.suspensions[1];
    for (Physics::Suspension* side : {&left, &right}) {
        side->steerRangeMin = -30.0f;
        side->steerRangeMax = 30.0f;
        side->ackermannFactor = 0.2f;
        // Full right lock. Ackermann then scales the 30 degrees by 1 + 0.2 on the inner wheel and
        // by 1 - 0.2 on the outer one, which gives 36 and 24.
        side->steerAngle = 1.0f;
        side->UpdateProcessFake(1.0f);
    }
    // The wheels come after the suspensions, because they turn by the steering degrees that the
    // suspensions have just computed.
    rig.wheels[0]->UpdateProcessFake(0.0f, 0.02f);
    rig.wheels[1]->UpdateProcessFake(0.0f, 0.02f);
    // Euler angles come back between 0 and 360, so a left turn of 24 degrees would read as 336.
    // This maps it to -24.
    const auto yaw = [](const Physics::Wheel* w) {
        const float y = w->GetTransform()->LocalEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    };
    EXPECT_NEAR(yaw(rig.wheels[1]), 36.0f, 1e-3f) << "right wheel, inside of a right turn";
    EXPECT_NEAR(yaw(rig.wheels[0]), 24.0f, 1e-3f) << "left wheel, outside";
}

// On a solid axle the camber follows the line between the two wheels. With both at the same height
// that line adds nothing, and each side keeps its own offset.
TEST(Wheels, SolidAxleCamberOfLevelWheelsIsTheOffset)
{
    VehicleWorld world;
    TestRig rig = SquareRig(Vector3(0, 20, 0));
    Physics::Suspension& left = *rig.suspensions[2];
    Physics::Suspension& right = *rig.suspensions[3];
    left.solidAxleCamber = right.solidAxleCamber = true;
    left.oppositeWheel = &right;
    right.oppositeWheel = &left;
    left.camberOffset = 2.0f;
    right.camberOffset = -1.0f;
    rig.hub->UpdateProcessFake(0.0f, 0.0f, 0.5f, 0.02f);
    left.GetCamber();
    right.GetCamber();
    EXPECT_NEAR(left.camberAngle, 2.0f, 1e-3f);
    EXPECT_NEAR(right.camberAngle, -1.0f, 1e-3f);
    // Without the other wheel's mesh nothing changes.
    rig.wheels[3]->visual = nullptr;
    // A marker that neither offset could produce, so it shows that GetCamber returned without
    // writing.
    left.camberAngle = 7.0f;
    left.GetCamber();
    EXPECT_EQ(left.camberAngle, 7.0f);
    // Otherwise the curve of the travel.
    left.solidAxleCamber = false;
    // The line runs from -3 at travel 0 to 1 at travel 1, so it gives -1 at 0.5. With the offset
    // of 2 the camber is 1. The missing mesh of the other wheel no longer matters in this branch.
    left.camberCurve = engine::AnimationCurve::Linear(0, -3, 1, 1);
    rig.wheels[2]->travelDist = 0.5f;
    left.GetCamber();
    EXPECT_NEAR(left.camberAngle, 2.0f - 1.0f, 1e-4f);
}

TEST(Wheels, CasterAndSideAngleTiltTheSpring)
{
    VehicleWorld world;
    TestRig rig = SquareRig(Vector3(0, 20, 0));
    Physics::Suspension& right = *rig.suspensions[1];
    right.GetSpringVectors();
    EXPECT_NEAR((right.springDirection - Vector3::Down()).Magnitude(), 0.0f, 1e-5f) << "straight down without angles";
    // The vector is built from sines and then normalised, so its lean is not the angle itself: at
    // 30 both parts are -0.5, which is a lean of 45 degrees.
    right.casterAngle = 30.0f;
    right.GetSpringVectors();
    // Local (-sin 30, sin 30 - 1, 0) normalised: leaning along the pivot's x, which is the car's back for a right wheel.
    const Vector3 local = Vector3(-0.5f, -0.5f, 0.0f).Normalized();
    EXPECT_NEAR((right.springDirection - right.GetTransform()->TransformDirection(local)).Magnitude(), 0.0f, 1e-5f);
    // Caster goes back to zero so that the side angle tilts the spring alone, now along the
    // pivot's z.
    right.casterAngle = 0.0f;
    right.sideAngle = 30.0f;
    right.GetSpringVectors();
    EXPECT_NEAR((right.springDirection - right.GetTransform()->TransformDirection(Vector3(0, -0.5f, -0.5f).Normalized())).Magnitude(),
                0.0f, 1e-5f);
}

// Covers the failure first and then the measurement. A visual without a mesh must give a logged
// error and not a crash.
TEST(Wheels, TyreSizeIsMeasuredFromTheMeshUnderTheVisual)
{
    VehicleWorld world;
    TestRig rig = SquareRig(Vector3(0, 20, 0));
    Physics::Wheel& wheel = *rig.wheels[0];
    {
        // The capture lives in its own block, so it ends before the measurement that is meant to
        // succeed.
        engine::ScopedLogCapture log;
        wheel.UpdateWheelDimensions(0.0f, 0.0f);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No rim or tire meshes found for getting wheel dimensions."));
    }
    auto* filter = wheel.visual->GetSceneObject()->AddComponent<engine::MeshFilter>();
    filter->SetPrimitiveSize(Vector3(0.6f, 0.6f, 0.2f));
    filter->SetPrimitive("Box");
    wheel.UpdateWheelDimensions(0.01f, 0.02f);
    // The radius reaches to the corner of the 0.6 x 0.6 face: the root of 0.3 x 0.3 + 0.3 x 0.3 is
    // 0.424, plus the first argument as a margin. The width is a quarter of the 0.2 thickness,
    // 0.05, plus the second argument.
    EXPECT_NEAR(wheel.tireRadius, std::sqrt(0.18f) + 0.01f, 1e-4f);
    EXPECT_NEAR(wheel.tireWidth, 0.05f + 0.02f, 1e-4f);
}

} // namespace
