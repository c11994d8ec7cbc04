// Doors on their four-state machine, their hinge pose, and turrets aiming within their limits.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/model/Turret.h"
#include "game/vehicles/model/VehicleSit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;
using DoorState = H::VehicleSit::DoorState;
using engine::Quaternion;
using engine::Vector3;

// The state and the progress are written straight into the seat, so a test can start in the middle
// of a swing without calling Open or Close first. Every other field keeps its default, including
// the opening speed.
H::VehicleSit Door(DoorState state, float progress)
{
    H::VehicleSit seat;
    seat.currentState = state;
    seat.currentAnimationProgress = progress;
    return seat;
}

TEST(VehicleDoors, OpenAndCloseFollowTheFourStates)
{
    struct Case {
        DoorState from;
        bool open;
        bool animated;
        DoorState to;
    };
    // Only an animated change passes through a PROCESS state; an immediate one lands on OPEN or
    // CLOSE directly. A request that matches the present direction changes nothing, so
    // CLOSEPROCESS stays CLOSEPROCESS when asked to close again.
    const Case cases[] = {
        {DoorState::OPEN, true, true, DoorState::OPEN},
        {DoorState::OPENPROCESS, true, true, DoorState::OPENPROCESS},
        {DoorState::CLOSE, true, true, DoorState::OPENPROCESS},
        {DoorState::CLOSEPROCESS, true, true, DoorState::OPENPROCESS},
        {DoorState::CLOSE, true, false, DoorState::OPEN},
        {DoorState::CLOSE, false, true, DoorState::CLOSE},
        {DoorState::CLOSEPROCESS, false, true, DoorState::CLOSEPROCESS},
        {DoorState::OPEN, false, true, DoorState::CLOSEPROCESS},
        {DoorState::OPENPROCESS, false, true, DoorState::CLOSEPROCESS},
        {DoorState::OPENPROCESS, false, false, DoorState::CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.from) << (c.open ? " open" : " close")
                                          << (c.animated ? " animated" : " at once"));
        // A progress of 0.4 is neither end of the swing, so a reset to 0 or 1 by Open or Close
        // would show. The immediate changes keep it as well: they write the state and leave the
        // progress alone.
        H::VehicleSit seat = Door(c.from, 0.4f);
        c.open ? seat.Open(c.animated) : seat.Close(c.animated);
        EXPECT_EQ(seat.currentState, c.to);
        EXPECT_FLOAT_EQ(seat.currentAnimationProgress, 0.4f) << "turning around keeps the progress";
    }
}

TEST(VehicleDoors, AnOpeningDoorIsOpenOnTheSeventeenthStepAndSettlesAtOne)
{
    H::VehicleSit seat = Door(DoorState::CLOSE, 0.0f);
    seat.Open(true);
    int steps = 0;
    // The bound of 100 turns a door that never opens into a failed step count instead of an
    // endless loop.
    while (seat.currentState != DoorState::OPEN && steps < 100) {
        seat.AnimationProcess(0.02f);
        ++steps;
    }
    // Each step adds 0.02 s times the default speed of 3, which is 0.06. Sixteen steps reach 0.96,
    // still short of one, and the seventeenth reaches 1.02 and flips the state.
    EXPECT_EQ(steps, 17);
    EXPECT_NEAR(seat.currentAnimationProgress, 1.02f, 1e-4f) << "the overshooting step is not clamped";
    // The state is already OPEN here; one more step is what brings the progress back from 1.02 to
    // exactly 1.
    seat.AnimationProcess(0.02f);
    EXPECT_FLOAT_EQ(seat.currentAnimationProgress, 1.0f);

    seat.Close(true);
    // Closing runs at the same 0.06 a step: from 1.0, sixteen steps leave 0.04 and the seventeenth
    // passes zero. As with opening, the progress is checked only after one further step.
    for (int i = 0; i < 17; ++i) {
        seat.AnimationProcess(0.02f);
    }
    EXPECT_EQ(seat.currentState, DoorState::CLOSE);
    seat.AnimationProcess(0.02f);
    EXPECT_FLOAT_EQ(seat.currentAnimationProgress, 0.0f);
}

TEST(VehicleDoors, ASeatWithoutADoorAlwaysCountsAsOpen)
{
    H::VehicleSit seat = Door(DoorState::CLOSE, 0.0f);
    // A speed of zero is what marks a seat as having no door. Both queries then answer open
    // whatever is stored, and the stored CLOSE is not overwritten: it shows again as soon as the
    // speed is back at 3.
    seat.speedOpen = 0.0f;
    EXPECT_TRUE(seat.IsOpen());
    EXPECT_EQ(seat.GetCurrentDoorState(), DoorState::OPEN);
    seat.speedOpen = 3.0f;
    EXPECT_FALSE(seat.IsOpen());
    EXPECT_EQ(seat.GetCurrentDoorState(), DoorState::CLOSE);
}

TEST(VehicleDoors, TheHingeTurnsByTheEasedProgressAboutItsUpAxis)
{
    engine::Engine engine;
    engine::SceneObject* hinge = engine::SceneObject::Create("Hinge");
    engine::SceneObject* hitZone = engine::SceneObject::Create("HitZone");
    H::VehicleSit seat = Door(DoorState::OPENPROCESS, 0.5f);
    seat.doorJoint = hinge->GetTransform();
    seat.damageCheckSitPosition = hitZone->GetTransform();
    // Eased: half the progress gives a quarter of the swing.
    seat.animationEasing.SetKeys({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 1.0f, 1.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
    // The middle key sits exactly at the seat's progress of 0.5, so the expected turn is 75 x 0.25
    // = 18.75 degrees. Turning by the raw progress would give 37.5 and fail.
    seat.RotateDoor();
    EXPECT_LT(Quaternion::Angle(hinge->GetTransform()->LocalRotation(), Quaternion::Euler(0, 75.0f * 0.25f, 0)), 0.05f);

    seat.ToggleDamageCollider(false);
    EXPECT_FALSE(hitZone->ActiveSelf());
    seat.ToggleDamageCollider(true);
    EXPECT_TRUE(hitZone->ActiveSelf());
    // A seat without a hinge animates its state and turns nothing.
    H::VehicleSit leafless = Door(DoorState::OPENPROCESS, 0.5f);
    leafless.AnimationProcess(0.02f);
    EXPECT_NEAR(leafless.currentAnimationProgress, 0.56f, 1e-5f);
}

// Base, tower and barrel form a chain at the origin with no rotation, so an aim point given to
// AimProcess can be read as a direction from the turret. Limits and rates stay at their defaults
// unless a test sets them.
struct TurretRig {
    TurretRig()
    {
        // Types are registered before the first AddComponent. This runs for each rig, several
        // times within one test.
        engine::RegisterPhysicsTypes();
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        base = engine::SceneObject::Create("Base");
        tower = engine::SceneObject::Create("Tower");
        tower->GetTransform()->SetParent(base->GetTransform(), false);
        barrel = engine::SceneObject::Create("Barrel");
        barrel->GetTransform()->SetParent(tower->GetTransform(), false);
        turret = base->AddComponent<H::NonPhysicsTurret>();
        turret->turretBase = base->GetTransform();
        turret->turretTower = tower->GetTransform();
        turret->turretBarrel = barrel->GetTransform();
    }
    /// Yaw of the tower in degrees, -180 .. 180.
    float TowerYaw() const
    {
        const Vector3 forward = tower->GetTransform()->LocalRotation() * Vector3(0, 0, 1);
        return std::atan2(forward.x, forward.z) * 57.29578f;
    }
    // Up counts as positive, while a positive Euler x tips the nose down, so a barrel at
    // Euler(-10, 0, 0) reads as +10. The local rotation is used, which keeps the tower's yaw out
    // of the result.
    float BarrelPitchUp() const
    {
        const Vector3 forward = barrel->GetTransform()->LocalRotation() * Vector3(0, 0, 1);
        return std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)) * 57.29578f;
    }
    // As a member the engine is constructed before the constructor's body creates any object. Each
    // rig has its own, so a test with several rigs keeps several engines alive.
    engine::Engine engine;
    engine::SceneObject* base = nullptr;
    engine::SceneObject* tower = nullptr;
    engine::SceneObject* barrel = nullptr;
    H::NonPhysicsTurret* turret = nullptr;
};

TEST(VehicleTurrets, TraverseLimitsHoldTheTowerWithinSixtyDegreesOfForward)
{
    struct Case {
        Vector3 aim;
        bool limited;
        float yaw;
    };
    // The aim (10, 0, -10) bears 135 degrees and is held at 60. The aim just left of straight
    // behind bears about -179.9 and must stop at -60, since the side is chosen by the sign of x.
    const Case cases[] = {
        {Vector3(10, 0, 10), true, 45.0f},     {Vector3(10, 0, -10), true, 60.0f},
        {Vector3(-10, 0, -10), true, -60.0f},  {Vector3(-0.01f, 0, -10), true, -60.0f},
        {Vector3(10, 0, -10), false, 135.0f},  {Vector3(-10, 0, -10), false, -135.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.aim.x << "," << c.aim.z << (c.limited ? " limited" : ""));
        TurretRig rig;
        rig.turret->limitTraverse = c.limited;
        rig.turret->turnTowerRate = 1000.0f; // reach the goal in one step
        rig.turret->AimProcess(c.aim, 1.0f);
        EXPECT_NEAR(rig.TowerYaw(), c.yaw, 0.2f);
    }
}

TEST(VehicleTurrets, TheTowerTurnsAtItsRateAndTheBarrelStopsAtElevationAndDepression)
{
    TurretRig rig;
    rig.turret->AimProcess(Vector3(10, 0, 0), 0.5f);
    EXPECT_NEAR(rig.TowerYaw(), 15.0f, 0.2f) << "30 degrees per second for half a second";

    TurretRig up;
    // The barrel follows turnRate, the tower turnTowerRate. The aim (0, 100, 1) rises about 89.4
    // degrees and x is zero, so only the barrel has to move, and it stops at its limit of 60.
    up.turret->turnRate = 1000.0f;
    up.turret->AimProcess(Vector3(0, 100, 1), 1.0f);
    EXPECT_NEAR(up.BarrelPitchUp(), 60.0f, 0.3f);
    TurretRig down;
    down.turret->turnRate = 1000.0f;
    down.turret->AimProcess(Vector3(0, -100, 1), 1.0f);
    EXPECT_NEAR(down.BarrelPitchUp(), -5.0f, 0.3f);

    // Without a barrel nothing turns.
    TurretRig broken;
    // Base and tower are still set, so this shows that one missing part stops the whole aim, the
    // tower's turn included.
    broken.turret->turretBarrel = nullptr;
    broken.turret->AimProcess(Vector3(10, 0, 0), 1.0f);
    EXPECT_NEAR(broken.TowerYaw(), 0.0f, 1e-3f);
}

TEST(VehicleTurrets, ThePhysicsTowerIsTurnedByTorqueWithTheSignOfTheSide)
{
    engine::Engine engine;
    engine::RegisterPhysicsTypes();
    engine::SceneObject* towerObject = engine::SceneObject::Create("Tower");
    auto* turret = towerObject->AddComponent<H::PhysicsTurret>();
    auto* body = towerObject->AddComponent<engine::Rigidbody>();
    turret->turretRigidBody = body;
    // The tower's own body must be assigned before this call, which switches it between kinematic
    // and dynamic.
    turret->SetupTurret(nullptr);
    EXPECT_TRUE(body->IsKinematic()) << "a tower on no vehicle body is held";
    engine::SceneObject* hull = engine::SceneObject::Create("Hull");
    turret->SetupTurret(hull->AddComponent<engine::Rigidbody>());
    EXPECT_FALSE(body->IsKinematic());

    EXPECT_FLOAT_EQ(turret->TorqueFor(Vector3(0, 0, 10)), 0.0f) << "straight ahead";
    EXPECT_NEAR(turret->TorqueFor(Vector3(3, 0, 4)), 6.0f, 1e-4f);
    EXPECT_NEAR(turret->TorqueFor(Vector3(-3, 0, 4)), -6.0f, 1e-4f);
}

TEST(VehicleTurrets, InPlayTheRestPoseIsAppliedAndNeverRecaptured)
{
    TurretRig rig;
    rig.turret->initPosition.TowerStartLocalRotation = Quaternion::Euler(0, -30, 0);
    rig.turret->initPosition.BarrelStartLocalRotation = Quaternion::Euler(-10, 0, 0);
    // The tower is put at 50, away from its rest yaw of -30, so a recapture during
    // InitPositionsRotations would overwrite the stored pose and show in the next check.
    rig.tower->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 50, 0));
    rig.turret->InitPositionsRotations();
    EXPECT_LT(Quaternion::Angle(rig.turret->initPosition.TowerStartLocalRotation, Quaternion::Euler(0, -30, 0)), 0.05f);
    rig.turret->ResetPositionsRotations();
    EXPECT_NEAR(rig.TowerYaw(), -30.0f, 0.2f);
    EXPECT_NEAR(rig.BarrelPitchUp(), 10.0f, 0.2f);
}

} // namespace
