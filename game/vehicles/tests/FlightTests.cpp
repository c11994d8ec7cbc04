// Plane and helicopter flight: when the plane drives and when it flies, its pitch and roll rates, ceiling, speed
// and yaw from roll; the helicopter's spool-up, lift, ceiling, turning away from the camera, push and tilt.

#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vehicle_test;
using Physics::AircraftVehicleParent;
using Physics::HelicopterVehicleParent;

/// The shipped plane at a place, its inputs written before each of its steps.
struct PlaneWorld {
    VehicleWorld world;
    AircraftVehicleParent* plane = nullptr;
    AircraftVehicleParent::Inputs input;

    explicit PlaneWorld(const Vector3& at, bool ground = true)
    {
        if (ground) {
            world.AddGround();
        }
        plane = world.Spawn<AircraftVehicleParent>("Aircraft", 1100, at);
        world.Drive([this] {
            plane->SetInput(input);
            plane->FixedUpdateProcess();
        });
    }
};

TEST(PlaneFlight, SlowOnTheGroundItDrivesOffTheGroundItFlies)
{
    struct Case {
        const char* name;
        float height;
        bool flies;
    };
    for (const Case c : {Case{"rolling on the runway", 0.05f, false}, Case{"off a cliff", 40.0f, true}}) {
        PlaneWorld p(Vector3(0, c.height, 0));
        p.plane->takeoffSpeed = 7.0f;
        p.world.Steps(20);
        p.plane->Body()->SetVelocity(Vector3(0, 0, 5));
        p.world.Steps(1);
        p.plane->Body()->SetVelocity(Vector3(0, 0, 5));
        p.world.Steps(1);
        EXPECT_EQ(p.plane->isOnGround, !c.flies) << c.name;
        if (c.flies) {
            // Flight sets the velocity along the nose from the commanded speed.
            const Vector3 v = p.plane->Body()->Velocity();
            EXPECT_NEAR(Vector3::Angle(v, p.plane->Body()->GetTransform()->Forward()), 0.0f, 3.0f) << c.name;
        } else {
            EXPECT_LT(p.plane->Body()->Velocity().z, 5.0f) << c.name << ": the hand brake of the wheeled part holds it";
        }
    }
}

TEST(PlaneFlight, PitchAndRollRatesEaseTowardTheirLimitsAndTheCeilingLevelsTheNose)
{
    PlaneWorld p(Vector3(0, 40, 0), false);
    p.plane->Body()->SetVelocity(Vector3(0, 0, 20));
    p.world.Steps(2);
    struct Case {
        float pitch, input, after;
    };
    // +20 degrees and more down: a third of the rate; at the limit it stops; the other way at the full rate.
    for (const Case c : {Case{20.0f, 1.0f, 20.0f + 30.0f * 0.02f / 3.0f}, Case{30.0f, 1.0f, 30.0f},
                         Case{20.0f, -1.0f, 20.0f - 30.0f * 0.02f}, Case{-29.0f, -1.0f, -29.0f - 30.0f * 0.02f / 30.0f}}) {
        p.plane->eulerAngles.x = c.pitch;
        p.input.ZInput = c.input;
        p.world.Steps(1);
        EXPECT_NEAR(p.plane->eulerAngles.x, c.after, 1e-3f) << c.pitch << " with " << c.input;
    }
    // Above 60 m pulling up brings the nose back toward level instead.
    p.plane->Body()->SetPosition(Vector3(0, 61, p.plane->Body()->Position().z));
    p.plane->eulerAngles.x = -10.0f;
    p.input.ZInput = -1.0f;
    p.world.Steps(1);
    EXPECT_GT(p.plane->eulerAngles.x, -10.0f);
    // A right roll (negative z) turns it right: heading grows by 0.03 per degree per step.
    p.input = {};
    p.plane->eulerAngles = Vector3(0, 0, -20);
    p.input.XInput = 1.0f;
    const float heading = p.plane->eulerAngles.y;
    p.world.Steps(1);
    const float roll = p.plane->eulerAngles.z;
    EXPECT_NEAR(roll, -20.0f - 30.0f * 0.02f / 3.0f, 1e-3f);
    EXPECT_NEAR(p.plane->eulerAngles.y, heading + roll * -0.03f, 1e-3f);
}

TEST(PlaneFlight, ThrottleSetsTheCruiseSpeedAndThePropellerAlwaysTurns)
{
    PlaneWorld p(Vector3(0, 40, 0), false);
    p.plane->SetMoveValues(72.0f);
    EXPECT_FLOAT_EQ(p.plane->forwardSpeed, 20.0f);
    EXPECT_FLOAT_EQ(p.plane->GetMaxForce(), 20.0f);
    p.plane->Body()->SetVelocity(Vector3(0, 0, 20));
    p.input.YInput = -1.0f;  // in the air no throttle means half speed, not braking
    p.world.Steps(400);
    EXPECT_NEAR(p.plane->EngineForce, 10.0f, 0.5f);
    p.input.YInput = 1.0f;
    p.world.Steps(400);
    EXPECT_NEAR(p.plane->EngineForce, 20.0f, 0.5f);

    PlaneWorld standing(Vector3(0, 0.05f, 0));
    standing.world.Steps(20);
    const float before = standing.plane->bladeRotation;
    standing.world.Steps(10);
    EXPECT_NEAR(standing.plane->bladeRotation - before, 50.0f, 1e-3f) << "5 degrees a step";
    EXPECT_FLOAT_EQ(AircraftVehicleParent::CutAngle(350.0f), -10.0f);
    EXPECT_FLOAT_EQ(AircraftVehicleParent::CutAngle(-190.0f), 170.0f);
}

TEST(PlaneFlight, APlaneTakenOverFarFromItsLastPlaceStartsOnItsWheels)
{
    VehicleWorld world;
    world.AddGround();
    auto* plane = world.Spawn<AircraftVehicleParent>("Aircraft", 1100, Vector3(0, 0.05f, 0));
    world.Drive([&] { plane->FixedUpdateProcess(); });
    world.Steps(20);
    // The next owner puts the body elsewhere, turned, and sets it up again.
    plane->Body()->SetPosition(Vector3(300, 0.05f, 0));
    plane->Body()->SetRotation(Quaternion::Euler(0, 90, 0));
    plane->SetupVehicle(plane->Body());
    world.Steps(1);
    EXPECT_TRUE(plane->WheelsForUpdate[0]->grounded) << "a wheeled step, not a flight step at the speed of the jump";
    const Vector3 v = plane->Body()->Velocity();
    EXPECT_NEAR(Vector3(v.x, 0, v.z).Magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(plane->eulerAngles.y, 90.0f, 0.5f) << "its attitude is the body's, not the old one";
}

/// The shipped helicopter standing in the open, gravity acting until its engine is ready.
struct HeliWorld {
    VehicleWorld world;
    HelicopterVehicleParent* heli = nullptr;
    engine::Rigidbody* body = nullptr;
    HelicopterVehicleParent::Inputs input;

    explicit HeliWorld(float height = 0.05f)
    {
        world.AddGround();
        heli = world.Spawn<HelicopterVehicleParent>("HelicopterShark", 3000, Vector3(0, height, 0));
        body = heli->VehicleBody.Get();
        body->SetAngularDrag(4.0f);
        world.Drive([this] {
            heli->inputForMove = input;
            heli->FixedUpdateProcess();
        });
        input.CamPos = Vector3(0, height + 3, -10);
    }
    void Ready()
    {
        heli->engineOn = true;
        heli->EngineForce = heli->StandartEngineForce;
        world.Steps(1);
    }
};

TEST(HelicopterFlight, TheEngineSpoolsUpBeforeItCanLiftAndWindsDownWhenOff)
{
    HeliWorld h;
    h.heli->engineOn = true;
    h.input.YInput = 1.0f;
    int steps = 0;
    while (!h.heli->isEngineReady && steps < 400) {
        EXPECT_TRUE(h.body->UseGravity());
        h.world.Steps(1);
        ++steps;
    }
    // 3 a second from 0: past 10 after 167 steps of 0.02 s, ready at the step after.
    EXPECT_EQ(steps, 168);
    EXPECT_FALSE(h.body->UseGravity());
    EXPECT_LT(h.body->Position().y, 0.1f) << "no lift while starting";
    h.world.Steps(50);
    EXPECT_GT(h.body->Position().y, 1.0f);
    EXPECT_NEAR(h.heli->EngineForce, h.heli->StandartEngineForce + h.heli->liftForce / h.heli->MaxLiftForce * h.heli->FloatingForce,
                1e-4f);
    h.heli->engineOn = false;
    const float force = h.heli->EngineForce;
    h.world.Steps(10);
    EXPECT_FALSE(h.heli->isEngineReady);
    EXPECT_TRUE(h.body->UseGravity());
    EXPECT_NEAR(h.heli->EngineForce, force - 10 * 0.02f, 1e-4f) << "winds down by the step length";
}

TEST(HelicopterFlight, LiftStartsFromNothingWhenReversedAndStopsAtTheCeiling)
{
    HeliWorld h;
    h.Ready();
    h.heli->liftForce = 5.0f;
    h.input.YInput = -1.0f;
    h.world.Steps(1);
    EXPECT_NEAR(h.heli->liftForce, -0.02f * h.heli->LiftForceChangeSpeed, 1e-5f) << "reset to 0 before it grows downward";
    h.input.YInput = 0.0f;
    h.world.Steps(1);
    EXPECT_NEAR(h.heli->liftForce, -0.02f * h.heli->LiftForceChangeSpeed * (1.0f - 0.02f * h.heli->LiftForceChangeSpeed), 1e-5f);

    // At the ceiling, holding lift up: no lift and the climb halves each step; sinking still works.
    h.body->SetPosition(Vector3(0, h.heli->MaxHeightOfFly + 0.5f, 0));
    h.body->SetVelocity(Vector3(0, 4, 0));
    h.body->SetDrag(0.0f);
    h.input.YInput = 1.0f;
    h.world.Steps(1);
    EXPECT_EQ(h.heli->liftForce, 0.0f);
    EXPECT_NEAR(h.body->Velocity().y, 2.0f, 1e-3f);
    h.world.Steps(1);
    EXPECT_NEAR(h.body->Velocity().y, 1.0f, 1e-3f);
    h.input.YInput = -1.0f;
    h.world.Steps(60);
    EXPECT_LT(h.body->Velocity().y, 0.0f);
}

TEST(HelicopterFlight, ItTurnsAwayFromTheCameraOutsideTheDeadZoneEasingNearTheFront)
{
    struct Case {
        Vector3 camera;  // in the helicopter's frame
        float ease;      // share of the full turning torque, sign included
    };
    // e = forward . (direction to a camera 0.5 m aside and 10 m along): -0.9988 behind, +0.9988 in front.
    const float e = 10.0f / std::sqrt(100.0f + 0.25f);
    const Case cases[] = {
        {Vector3(0.05f, 3, -10), 0.0f},          // inside the dead zone
        {Vector3(3.0f, 3, -10), -1.0f},          // to the right: turns left
        {Vector3(-3.0f, 3, -10), 1.0f},
        {Vector3(0.5f, 3, -10), -(1.0f - e)},    // near the goal, behind (e < 0): eased by 1 - |e|
        {Vector3(0.5f, 3, 10), -1.0f},           // near but in front (e >= 0): full
    };
    for (const Case& c : cases) {
        HeliWorld h(20.0f);
        h.Ready();
        h.body->SetAngularVelocity(Vector3::Zero());
        h.input.CamPos = h.body->Position() + c.camera;
        const Vector3 inertia = h.body->InertiaTensor();
        h.body->SetAngularDrag(0.0f);
        h.world.Steps(1);
        const float expected = c.ease * h.heli->TurnCoef * h.body->Mass() / inertia.y * 0.02f;
        EXPECT_NEAR(h.body->AngularVelocity().y, expected, std::fabs(expected) * 0.02f + 1e-4f)
            << c.camera.x << ", " << c.camera.z;
    }
}

TEST(HelicopterFlight, ThePushFollowsTheSpeedStatAndTheBodyTiltsTowardItsMotion)
{
    HeliWorld h(20.0f);
    h.heli->ForwardMoveCoef = 15.0f;
    h.heli->UpdateMoveParameters({0.5f});
    EXPECT_FLOAT_EQ(h.heli->forwardSpeedMultiplier, 22.5f);
    h.Ready();
    h.body->SetDrag(0.0f);
    h.body->SetVelocity(Vector3::Zero());
    h.input.ZInput = 1.0f;
    h.input.XInput = -0.5f;
    h.input.CamPos = h.body->Position() + Vector3(0, 3, -10);
    h.world.Steps(1);
    EXPECT_NEAR(h.body->Velocity().z, 22.5f * 0.02f, 0.02f);
    EXPECT_NEAR(h.body->Velocity().x, -0.5f * 22.5f * 0.02f, 0.02f);
    EXPECT_NEAR(h.heli->tilt.y, 20.0f * 0.02f * h.heli->ForwardTiltConst / 20.0f, 1e-4f);
    EXPECT_NEAR(h.heli->tilt.x, -0.5f * h.heli->TurnTiltConst * 0.02f, 1e-4f);
    h.world.Steps(200);
    const Vector3 euler = h.body->Rotation().EulerAngles();
    EXPECT_NEAR(euler.x, h.heli->tilt.y, 1.5f) << "nose down toward the push (then one step of turning)";
    EXPECT_NEAR(euler.z > 180 ? euler.z - 360 : euler.z, -h.heli->tilt.x, 1.5f);
    EXPECT_EQ(HelicopterVehicleParent::VectorXZ(Vector3(3, 5, 4)), Vector3(0.6f, 0, 0.8f));
}

} // namespace
