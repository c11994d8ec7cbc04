// Steering and the driving assists: speed-limited, smoothed steering with its held-input timer, and the forces of
// the assists (spin, downforce, roll-over righting, air control, fall cap, drag), each seen as the change of the
// body's motion over one step.

#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vehicle_test;

/// A car in the air with gravity off, its hub values written by the test; one assist step plus one simulation.
struct AssistStep {
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 30, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    Physics::VehicleAssist& assist = *rig.assist;

    AssistStep()
    {
        rig.body->SetUseGravity(false);
        rig.body->SetAngularDrag(0.0f);
        assist.initialAngularDrag = 0.0f;
        assist.applyForceOnAir = false;
        world.world->SyncTransforms();
        // The hub's frame values as a level car facing +z.
        hub.forwardDir = Vector3::Forward();
        hub.rightDir = Vector3::Right();
        hub.upDir = Vector3::Up();
        hub.upDot = 1.0f;
    }
    /// Runs the assists once and simulates; returns the change of velocity and of angular velocity.
    std::pair<Vector3, Vector3> Run()
    {
        const Vector3 v = rig.body->Velocity();
        const Vector3 w = rig.body->AngularVelocity();
        assist.FixedUpdateProcess();
        world.world->Simulate(0.02f);
        return {rig.body->Velocity() - v, rig.body->AngularVelocity() - w};
    }
};

TEST(Steering, TheLimitFallsWithSpeedTheSameWayBackwardsAndTheInputRampsUp)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 30, 0));
    Physics::SteeringControl& steering = *rig.steering;
    Physics::Suspension& front = *rig.suspensions[0];
    struct Case {
        float forward;
        bool inReverse;
        float limit;
    };
    const Case cases[] = {{0.0f, true, 1.0f}, {10.0f, true, 0.7f}, {-10.0f, true, 0.7f}, {-10.0f, false, 1.0f},
                          {30.0f, true, 0.1f}, {45.0f, true, 0.1f}};
    for (const Case& c : cases) {
        steering.applyInReverse = c.inReverse;
        rig.hub->localVelocity = Vector3(0, 0, c.forward);
        rig.hub->steerInput = 1.0f;
        steering.FixedUpdateProcess();
        EXPECT_NEAR(steering.steerAmount, c.limit, 1e-4f) << c.forward << (c.inReverse ? "" : " (not in reverse)");
    }
    // Held from centre: a tenth of the rate at first, the whole rate after a second.
    steering.applyInReverse = true;
    steering.ResetParameters();
    steering.riseInputTimer = 0.0f;
    rig.hub->localVelocity = Vector3::Zero();
    steering.FixedUpdateProcess();
    const float rate = steering.steerRate * (0.1f + 0.9f * 0.02f);
    EXPECT_NEAR(front.steerAngle, rate, 1e-5f);
    EXPECT_NEAR(steering.riseInputTimer, 0.02f, 1e-6f);
    for (int i = 0; i < 60; ++i) {
        steering.FixedUpdateProcess();
    }
    const float held = front.steerAngle;
    steering.FixedUpdateProcess();
    EXPECT_NEAR(front.steerAngle, held + (1.0f - held) * steering.steerRate, 1e-5f);
    // Released: back to centre at the align rate, and the timer starts again from nothing.
    rig.hub->steerInput = 0.005f;
    const float before = front.steerAngle;
    steering.FixedUpdateProcess();
    EXPECT_NEAR(front.steerAngle, before * (1.0f - steering.alignRate) + 0.005f * steering.alignRate, 1e-5f);
    EXPECT_EQ(steering.riseInputTimer, 0.0f);
    // Each suspension takes its share, turned or not at all as configured.
    rig.suspensions[1]->steerFactor = 0.5f;
    rig.suspensions[1]->steerInverted = true;
    rig.suspensions[0]->steerEnabled = false;
    rig.hub->steerInput = 1.0f;
    steering.alignRate = 1.0f;
    steering.steerRate = 1.0f;
    steering.steerPerTimeCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    steering.FixedUpdateProcess();
    EXPECT_FLOAT_EQ(rig.suspensions[0]->steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(rig.suspensions[1]->steerAngle, -0.5f);
}

TEST(Steering, TheRotationPartTurnsAboutItsUpAxis)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 30, 0));
    engine::SceneObject* wheelObject = engine::SceneObject::Create("SteeringWheel");
    wheelObject->GetTransform()->SetParent(rig.root->GetTransform(), false);
    wheelObject->GetTransform()->SetLocalRotation(Quaternion::Euler(-20, 0, 0));
    auto* part = wheelObject->AddComponent<Physics::RotationPart>();
    part->SetInitialParams();
    part->steerRangeMin = -90.0f;
    part->steerRangeMax = 120.0f;
    rig.steering->rotationPart = part;
    rig.steering->steerRate = 1.0f;
    rig.steering->steerPerTimeCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    rig.hub->steerInput = 0.5f;
    rig.steering->FixedUpdateProcess();
    EXPECT_FLOAT_EQ(part->steerAngle, 0.5f);
    EXPECT_FLOAT_EQ(part->steerDegrees, 60.0f);
    const Quaternion expected = Quaternion::Euler(-20, 0, 0) * Quaternion::Euler(0, 60, 0);
    EXPECT_NEAR(Quaternion::Angle(wheelObject->GetTransform()->LocalRotation(), expected), 0.0f, 1e-2f);
}

TEST(Assists, SpinAssistAndDriftPushActOnlyWithEveryWheelDownWhenBasedOnWheels)
{
    struct Case {
        bool basedOnWheels;
        int grounded;
        bool acts;
    };
    for (const Case c : {Case{true, 3, false}, Case{true, 4, true}, Case{false, 1, true}}) {
        AssistStep s;
        s.assist.basedOnWheelsGrounded = c.basedOnWheels;
        s.assist.driftSpinAssist = 2.0f;
        s.assist.driftSpinSpeed = 1.5f;
        s.assist.driftPush = 1.0f;
        s.hub.groundedWheels = c.grounded;
        s.hub.steerInput = 1.0f;
        s.hub.accelInput = 1.0f;
        s.hub.localVelocity = Vector3(5, 0, 5);
        s.rig.body->SetVelocity(Vector3(5, 0, 5));
        s.hub.FixedUpdateProcess();  // the frame of the step
        s.hub.groundedWheels = c.grounded;
        s.hub.localVelocity = Vector3(5, 0, 5);
        const auto [dv, dw] = s.Run();
        EXPECT_EQ(s.assist.groundedFactor, c.acts ? 1.0f : 0.0f) << c.grounded;
        if (c.acts) {
            // Toward the target yaw rate 1 x 1.5, at full strength of the spin curve at 5 m/s sideways (0.5).
            EXPECT_NEAR(dw.y, (1.5f - 0.0f) * 2.0f * 0.5f * 0.02f, 1e-3f) << c.grounded;
            EXPECT_GT(dv.Magnitude(), 0.0f) << "the drift push";
        } else {
            EXPECT_NEAR(dw.Magnitude(), 0.0f, 1e-6f);
            EXPECT_NEAR(dv.Magnitude(), 0.0f, 1e-6f);
        }
    }
}

TEST(Assists, DriftPushGoesAgainstTheSlideAndAlongTheTravel)
{
    AssistStep s;
    s.assist.driftPush = 1.0f;
    s.hub.groundedWheels = 4;
    s.hub.accelInput = 1.0f;
    s.rig.body->SetVelocity(Vector3(4, 0, 4));
    s.hub.FixedUpdateProcess();
    s.hub.groundedWheels = 4;
    s.hub.localVelocity = Vector3(4, 0, 4);
    s.hub.wheelNormalAverage = Vector3::Up();
    const auto [dv, dw] = s.Run();
    // |F| = throttle x |slide| x push x (1 - cos 45): to the left of a slide to the right, and forward.
    const float f = 4.0f * (1.0f - std::cos(0.7853982f));
    EXPECT_NEAR(dv.x, -f * 0.02f, 1e-3f);
    EXPECT_NEAR(dv.z, f * 0.02f, 1e-3f);
}

TEST(Assists, DownforceGrowsWithSpeedAndTurnsOverInReverse)
{
    AssistStep s;
    s.assist.downforce = 3.0f;
    s.assist.invertDownforceInReverse = true;
    s.hub.groundedWheels = 4;
    s.assist.groundedFactor = 1.0f;
    struct Case {
        float forward, down, pitch;
    };
    for (const Case c : {Case{20.0f, -3.0f, 0.0f}, Case{10.0f, -1.5f, 0.0f}, Case{-20.0f, 3.0f, 3.0f}}) {
        s.rig.body->SetVelocity(Vector3::Zero());
        s.rig.body->SetAngularVelocity(Vector3::Zero());
        s.hub.localVelocity = Vector3(0, 0, c.forward);
        const auto [dv, dw] = s.Run();
        EXPECT_NEAR(dv.y, c.down * 0.02f, 1e-4f) << c.forward;
        EXPECT_NEAR(dw.x, c.pitch * 0.02f, 1e-4f) << c.forward << ": nose down while reversing";
    }
    // In the air only with applyDownforceInAir.
    s.hub.groundedWheels = 0;
    s.rig.body->SetVelocity(Vector3::Zero());
    s.hub.localVelocity = Vector3(0, 0, 20);
    EXPECT_NEAR(s.Run().first.y, 0.0f, 1e-6f);
    s.assist.applyDownforceInAir = true;
    EXPECT_NEAR(s.Run().first.y, -3.0f * 0.02f, 1e-4f);
}

TEST(Assists, AVehicleOnItsRoofIsRolledByTheSideItLeansTo)
{
    struct Case {
        float roll;       // degrees about the forward axis, 180 is on the roof
        bool byHand;
        float steer;
        float expectedSign;
    };
    // Rolled 175 degrees the right side is a little up (rightDot > 0): the torque about the forward axis is
    // -sign(rightDot); steering to roll it over takes -steer; with no steering the self-righting rule applies.
    const Case cases[] = {{175.0f, false, 0.0f, -1.0f}, {185.0f, false, 0.0f, 1.0f}, {185.0f, true, 1.0f, -1.0f},
                          {185.0f, true, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        VehicleWorld world;
        world.AddGround();
        TestRig rig = BuildCar(Vector3(0, 1.3f, 0), false);
        rig.root->GetTransform()->SetRotation(Quaternion::Euler(0, 0, c.roll));
        rig.hub->SetupVehicle(rig.body);
        rig.body->SetUseGravity(false);
        rig.body->SetAngularDrag(0.0f);
        rig.assist->initialAngularDrag = 0.0f;
        rig.assist->autoRollOver = true;
        rig.assist->steerRollOver = c.byHand;
        rig.assist->rollOverForce = 4.0f;
        rig.assist->rollSpeedThreshold = 2.0f;
        rig.assist->rollCheckDistance = 2.0f;
        rig.hub->steerInput = c.steer;
        world.world->SyncTransforms();
        const Vector3 w0 = rig.body->AngularVelocity();
        rig.hub->FixedUpdateProcess();
        world.world->Simulate(0.02f);
        ASSERT_EQ(rig.hub->groundedWheels, 0) << c.roll;
        EXPECT_TRUE(rig.assist->RolledOver) << c.roll;
        const float about = Vector3::Dot(rig.body->AngularVelocity() - w0, rig.root->GetTransform()->Forward());
        EXPECT_NEAR(about, c.expectedSign * 4.0f * 0.02f, 2e-3f) << c.roll << (c.byHand ? " steered" : "");
    }
    // Upright, or moving too fast, it is not rolled over.
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    rig.assist->autoRollOver = true;
    rig.assist->rollSpeedThreshold = 2.0f;
    rig.hub->FixedUpdateProcess();
    EXPECT_FALSE(rig.assist->RolledOver);
}

TEST(Assists, AirControlAndTheFallCap)
{
    {
        AssistStep s;
        s.assist.applyForceOnAir = true;
        s.assist.airControlSpeedThreshold = 5.0f;
        s.assist.forwardOnAirForce = 2.0f;
        s.assist.steerOnAirForce = 3.0f;
        s.hub.groundedWheels = 0;
        s.hub.velMag = 1.0f;
        struct Case {
            float accel, brake, steer, forward, yaw;
        };
        for (const Case c : {Case{1, 0, 0, 2, 0}, Case{1, 1, 0, -2, 0}, Case{0, 1, 0, 0, 0}, Case{0, 0, -1, 0, -3}}) {
            s.rig.body->SetVelocity(Vector3::Zero());
            s.rig.body->SetAngularVelocity(Vector3::Zero());
            s.hub.accelInput = c.accel;
            s.hub.brakeInput = c.brake;
            s.hub.steerInput = c.steer;
            const auto [dv, dw] = s.Run();
            EXPECT_NEAR(dv.z, c.forward * 0.02f, 1e-5f) << c.accel << "/" << c.brake << ": the brake only turns the push";
            EXPECT_NEAR(dw.y, c.yaw * 0.02f, 1e-5f);
        }
    }
    AssistStep s;
    s.assist.fallSpeedLimit = 10.0f;
    struct Case {
        float vertical;
        bool upwards;
        float change;
    };
    for (const Case c : {Case{-12, false, 12}, Case{12, false, 0}, Case{12, true, -12}, Case{-8, false, 0}}) {
        s.assist.applyFallLimitUpwards = c.upwards;
        s.rig.body->SetVelocity(Vector3::Zero());
        s.hub.localVelocity = Vector3(0, c.vertical, 0);
        EXPECT_NEAR(s.Run().first.y, c.change * 0.02f, 1e-4f) << c.vertical;
    }
}

TEST(Assists, DragFollowsTheMediumAndAngularDragIsRaisedAfterTakeOff)
{
    AssistStep s;
    s.assist.DefaultDrag = 0.05f;
    s.hub.VehicleEnv = Physics::VehicleEnvironment::Water;
    s.Run();
    EXPECT_EQ(s.rig.body->Drag(), 2.0f);
    s.hub.VehicleEnv = Physics::VehicleEnvironment::None;
    s.Run();
    EXPECT_EQ(s.rig.body->Drag(), 0.05f);

    s.assist.angularDragOnJump = true;
    s.assist.initialAngularDrag = 0.05f;
    s.hub.groundedWheels = 4;
    s.Run();
    EXPECT_EQ(s.assist.angDragTime, 20);
    s.hub.groundedWheels = 0;
    int raised = 0;
    for (int i = 0; i < 25; ++i) {
        s.Run();
        raised += s.rig.body->AngularDrag() == Physics::VehicleAssist::AngularDragInAir ? 1 : 0;
    }
    EXPECT_EQ(raised, 19);
    EXPECT_EQ(s.rig.body->AngularDrag(), 0.05f);
}

} // namespace
