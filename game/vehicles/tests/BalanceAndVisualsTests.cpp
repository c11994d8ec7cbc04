// Two-wheeler balance (walls, pitch, lean, air flips, wheelies) and the track and pedal visuals.

#include "engine/render/assets/Material.h"
#include "engine/render/components/Renderer.h"
#include "game/vehicles/physics/Visuals.h"
#include "game/vehicles/tests/TestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vehicle_test;

/// A two-wheeler in the air with gravity off; its hub values are written by the test.
struct BikeStep {
    // Members are built in declaration order: the world must exist before the rig is built in it,
    // and hub is a reference that needs a finished rig. Destruction runs the other way, so the
    // world goes last.
    VehicleWorld world;
    // Both wheels sit on x = 0, 1.4 apart along z, and the body hangs at a height of 30 with no
    // ground added. The wheels touch nothing, so a test writes groundedWheels itself.
    TestRig rig = BuildRig({{Vector3(0, 0.2f, 0.7f), false, true}, {Vector3(0, 0.2f, -0.7f), true, false}}, Vector3(0, 30, 0));
    Physics::CarVehicleParent& hub = *rig.hub;
    Physics::VehicleBalance* balance = nullptr;

    BikeStep()
    {
        balance = rig.root->AddComponent<Physics::VehicleBalance>();
        balance->vp = rig.hub;
        balance->leanFactor = Vector3(0.4f, 0.5f, 0.5f);
        balance->pitchExponent = 1.0f;
        hub.VehicleBalanceforUpdate = balance;
        // Gravity and angular drag are switched off, along with the drag value stored in the
        // assist, so the velocity change over a step can be put down to the balance.
        rig.body->SetUseGravity(false);
        rig.body->SetAngularDrag(0.0f);
        rig.assist->initialAngularDrag = 0.0f;
        world.world->SyncTransforms();
        hub.FixedUpdateProcess();  // the frame values of a level bike facing +z
        // This step uses up any forces the hub update has queued. Clearing the velocities
        // afterwards leaves a resting bike whose hub still holds the computed frame values.
        world.world->Simulate(0.02f);
        rig.body->SetVelocity(Vector3::Zero());
        rig.body->SetAngularVelocity(Vector3::Zero());
    }
    // Calls the balance directly and not through the hub, whose update would recompute the values
    // the test has just written. One 0.02 s step turns the queued forces into velocity, so an
    // acceleration a shows up in the result as a x 0.02.
    std::pair<Vector3, Vector3> Run()
    {
        const Vector3 v = rig.body->Velocity();
        const Vector3 w = rig.body->AngularVelocity();
        balance->FixedUpdateProcess();
        world.world->Simulate(0.02f);
        return {rig.body->Velocity() - v, rig.body->AngularVelocity() - w};
    }
};

TEST(Balance, PitchInputIsRefusedForwardAtSpeedAndFlipsTheBikeInTheAir)
{
    BikeStep s;
    s.balance->endoSpeedThreshold = 8.0f;
    struct Case {
        float pitch, speed, actual;
    };
    // With the threshold at 8, a forward pitch of 1 at speed 10 becomes 0, while a backward pitch
    // of -1 at the same speed and a forward pitch of 1 at speed 5 pass unchanged. The last case
    // shows a partial input keeping its size with pitchExponent at 1.
    for (const Case c : {Case{1.0f, 10.0f, 0.0f}, Case{-1.0f, 10.0f, -1.0f}, Case{1.0f, 5.0f, 1.0f}, Case{0.4f, 0.0f, 0.4f}}) {
        s.hub.pitchInput = c.pitch;
        s.hub.velMag = c.speed;
        s.hub.groundedWheels = 0;
        s.Run();
        EXPECT_EQ(s.balance->actualPitchInput, c.actual) << c.pitch << " at " << c.speed;
    }
    // In the air: a plain torque of 2000 per unit of the raw pitch input about the bike's x axis.
    s.rig.body->SetAngularVelocity(Vector3::Zero());
    // The hub still holds speed 0 and no grounded wheels from the last case, so the pitch input is
    // the one value that has to change.
    s.hub.pitchInput = 0.5f;
    const Vector3 inertia = s.rig.body->InertiaTensor();
    const auto [dv, dw] = s.Run();
    // 2000 x 0.5 gives a torque of 1000. Dividing by the inertia about x gives the angular
    // acceleration, and the 0.02 s step turns that into a change of angular velocity.
    EXPECT_NEAR(dw.x, 1000.0f / inertia.x * 0.02f, 1e-3f);
    EXPECT_NEAR(dw.y, 0.0f, 1e-5f);
}

TEST(Balance, AWallPushesTheBikeOffAndNothingElseActs)
{
    BikeStep s;
    s.balance->InstabilityForce = 3.0f;
    s.hub.groundedWheels = 2;
    s.hub.upDot = 0.0f;  // riding up a wall, on its side
    s.hub.wheelNormalAverage = Vector3(1, 0, 0);
    const auto [dv, dw] = s.Run();
    // The expected change is 3 x 0.02 = 0.06 m/s with no division by mass, so InstabilityForce
    // acts as an acceleration. The wheel normal points along x while the bike's own up is
    // vertical, which lets the check tell the two directions apart.
    EXPECT_NEAR((dv - s.rig.root->GetTransform()->Up() * 3.0f * 0.02f).Magnitude(), 0.0f, 1e-4f) << "along its own up";
    EXPECT_NEAR(dw.Magnitude(), 0.0f, 1e-5f) << "no balance torque";
}

TEST(Balance, YawTorqueOnlyOnAWheelie)
{
    struct Case {
        int grounded;
        bool yaws;
    };
    for (const Case c : {Case{2, false}, Case{1, true}}) {
        // A new rig for each case, so spin gained in one cannot leak into the next.
        BikeStep s;
        s.hub.groundedWheels = c.grounded;
        s.hub.steerInput = 1.0f;
        s.hub.wheelNormalAverage = Vector3::Up();
        const auto [dv, dw] = s.Run();
        // The sum is 12.5 + 0.5 = 13, and over 0.02 s that adds 0.26 rad/s. No inertia appears in
        // it, so both terms act as angular accelerations.
        if (c.yaws) {
            // Steps 8 and 10 both turn toward steer x 0.5: (0.5 x 25 x curve(1)) + 0.5 about the ground normal.
            EXPECT_NEAR(dw.y, (0.5f * 25.0f + 0.5f) * 0.02f, 2e-3f);
        } else {
            EXPECT_NEAR(dw.y, 0.0f, 1e-5f) << "two wheels down";
        }
    }
}

TEST(Balance, TheLeanTargetFollowsTheSlideOnlyWithSteeringOrRoll)
{
    struct Case {
        float steer;
        float expectedX;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, 0.5f}}) {
        BikeStep s;
        // At smoothness 1 a single step lands on the final target, so the check can expect the
        // full 0.5 and not a value on the way there.
        s.balance->leanSmoothness = 1.0f;
        s.hub.groundedWheels = 2;
        s.hub.steerInput = c.steer;
        s.hub.rollInput = 0.0f;
        s.hub.localVelocity = Vector3(3, 0, 0);  // sliding to the right at 3 m/s
        s.hub.wheelNormalAverage = Vector3::Up();
        s.Run();
        EXPECT_NEAR(s.balance->targetLean.x, c.expectedX, 1e-4f) << "steer " << c.steer << ": clamp(3, -0.5, 0.5)";
    }
    // On level ground the bike leans back up toward world up: a lean to the right is rolled back left.
    BikeStep s;
    s.balance->leanSmoothness = 0.0f;
    s.rig.body->SetRotation(Quaternion::Euler(0, 0, -10));
    // The new rotation must reach the physics world before the hub update, or the frame values
    // would describe the level bike. The step and the cleared spin after it make the measurement
    // start from rest.
    s.world.world->SyncTransforms();
    s.hub.FixedUpdateProcess();
    s.world.world->Simulate(0.02f);
    s.rig.body->SetAngularVelocity(Vector3::Zero());
    // Written after the hub update, which would otherwise overwrite these values with those of a
    // bike in the air.
    s.hub.groundedWheels = 2;
    s.hub.wheelNormalAverage = Vector3::Up();
    s.hub.localAngularVel = Vector3::Zero();
    const auto [dv, dw] = s.Run();
    // The bike was tilted by -10 degrees about z, so a positive turn rate about its forward axis
    // reduces the tilt.
    EXPECT_GT(Vector3::Dot(dw, s.rig.root->GetTransform()->Forward()), 0.1f) << "rolled back toward upright";
}

TEST(TrackVisuals, RoadWheelsFollowTheTravelAndTheTrackScrollsWithTheWheelSpeed)
{
    VehicleWorld world;
    world.AddGround();
    TestRig rig = BuildCar();
    auto* tracks = rig.root->AddComponent<Physics::TracksVisualisator>();
    auto* renderer = engine::SceneObject::Create("Track")->AddComponent<engine::MeshRenderer>();
    tracks->trackRenderers = {renderer};
    for (std::size_t i = 0; i < rig.suspensions.size(); ++i) {
        Physics::VisualisationContent content;
        content.Suspension = rig.suspensions[i];
        content.WheelModel = engine::SceneObject::Create("RoadWheel")->GetTransform();
        content.TrackBone = engine::SceneObject::Create("Bone")->GetTransform();
        tracks->visualisationContents.push_back(content);
    }
    // The test never calls the visualiser while the world is stepping; the hub's
    // FixedUpdateProcess drives it through this pointer.
    rig.hub->TracksVisualisatorForUpdate = tracks;
    world.Drive([&] {
        rig.hub->SetAccel(0.0f, false);
        rig.hub->FixedUpdateProcess();
    });
    // Fifty steps without throttle let the car settle on its springs before the poses are
    // compared.
    world.Steps(50);
    // Standing: models and bones on the suspension, the offset unchanged.
    const Physics::Suspension& s = *rig.suspensions[0];
    const Physics::Wheel& w = *rig.wheels[0];
    // travelDist scales the suspension length: 0 puts the centre at maxCompressPoint, and 1 puts
    // it a full suspensionDistance along springDirection.
    const Vector3 centre = s.maxCompressPoint + s.springDirection * s.suspensionDistance * w.travelDist;
    const auto* content = &tracks->visualisationContents[0];
    EXPECT_NEAR((content->WheelModel->Position() - (centre + s.upDir * 0.1f)).Magnitude(), 0.0f, 1e-3f);
    // The bone sits one wheel radius below the model, and both share a lift of 0.1. The test sets
    // no such lift, so it comes from defaults and this check changes with them.
    EXPECT_NEAR((content->TrackBone->Position() - (centre - s.upDir * w.actualRadius + s.upDir * 0.1f)).Magnitude(), 0.0f, 1e-3f);
    const float standing = tracks->trackOffset;
    world.Steps(5);
    EXPECT_NEAR(tracks->trackOffset, standing, 1e-4f);
    // Rolling: the offset grows by the mean wheel speed and reaches the renderers.
    rig.body->SetVelocity(Vector3(0, 0, 5));
    world.Steps(10);
    EXPECT_GT(tracks->trackOffset, standing + 0.01f);
    engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    // Reading the block back from the renderer shows that the offset was handed over and not just
    // stored in the visualiser.
    EXPECT_FLOAT_EQ(block.GetFloat(engine::Shader::PropertyToId("_UVOffsetX")), tracks->trackOffset);
    // With no road wheels listed nothing is posed and nothing divides by zero.
    tracks->visualisationContents.clear();
    const float offset = tracks->trackOffset;
    tracks->ProcessUpdate();
    // A mean over zero wheels would be 0 / 0, which is NaN. NaN compares unequal to everything, so
    // this exact comparison would fail if it ever reached the offset.
    EXPECT_EQ(tracks->trackOffset, offset);
}

TEST(PedalVisuals, TheCrankTurnsOnlyWhileThePedalsArePushedAndThePedalsStayLevel)
{
    VehicleWorld world;
    TestRig rig = BuildCar(Vector3(0, 30, 0));
    engine::SceneObject* crank = engine::SceneObject::Create("Crank");
    // The crank stays inactive until the fields of PedalsRotate are filled in, so whatever runs on
    // activation finds them set.
    crank->SetActive(false);
    crank->GetTransform()->SetParent(rig.root->GetTransform(), false);
    auto* pedals = crank->AddComponent<Physics::PedalsRotate>();
    engine::SceneObject* pedal = engine::SceneObject::Create("Pedal");
    pedal->GetTransform()->SetParent(crank->GetTransform(), false);
    engine::SceneObject* feet = engine::SceneObject::Create("Feet");
    // An orientation unlike that of the crank, so a pedal that matches it must have been turned on
    // purpose.
    feet->GetTransform()->SetRotation(Quaternion::Euler(10, 20, 0));
    pedals->Vp = rig.hub;
    pedals->MotorDriveForce = rig.motor->targetDrive;
    pedals->PedalsForFreeze = {pedal->GetTransform()};
    pedals->TargetTransformForTheFeetRotations = feet->GetTransform();
    crank->SetActive(true);
    rig.motor->targetDrive->feedbackRPM = 500.0f;
    // The motor reports 500 RPM even here, so the zero angle shows that the pedal input decides
    // and not the speed.
    rig.hub->carPlayerActor_yAxis = 0.0f;
    pedals->FixedUpdateProcess();
    EXPECT_EQ(pedals->steerDegrees, 0.0f) << "coasting: the crank keeps its angle";
    rig.hub->carPlayerActor_yAxis = 1.0f;
    pedals->FixedUpdateProcess();
    pedals->FixedUpdateProcess();
    // Each call with the input pressed adds 0.001 x 500 = 0.5 degrees, so two calls give the 1
    // degree about x that the next check expects.
    EXPECT_FLOAT_EQ(pedals->steerDegrees, 2.0f * 0.001f * 500.0f);
    EXPECT_NEAR(Quaternion::Angle(crank->GetTransform()->LocalRotation(), Quaternion::Euler(1.0f, 0, 0)), 0.0f, 1e-2f);
    // Compared in world space: the pedal is a child of the crank, so its local rotation has to
    // cancel the crank's turn.
    EXPECT_NEAR(Quaternion::Angle(pedal->GetTransform()->Rotation(), feet->GetTransform()->Rotation()), 0.0f, 1e-2f);
}

} // namespace
