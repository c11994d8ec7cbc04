/*
 * Assembles a drivable vehicle without any prefab. BuildRig creates the root inactive, adds the
 * body, hub and parts, links them by hand, adds one suspension and wheel for each WheelSpec, and
 * only then activates the root and sets up the hub. Drive runs from the motor to the gearbox's
 * input and from the gearbox to the suspensions of the driven wheels. BuildCar supplies the specs
 * of an ordinary four-wheeler. The returned TestRig gives tests direct pointers to the parts.
 */
#pragma once

// A wheeled vehicle made in code for the part tests: a body with a box collider, the hub and its parts, and
// wheels at chosen places, every value at the part's default unless a test sets it.

#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/VehicleBalance.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/tests/VehicleTestSupport.h"

#include <vector>

namespace vehicle_test {

/// Where a wheel sits and what it does.
struct WheelSpec {
    Vector3 pivot;              ///< in the body's frame
    bool driven = true;
    // A steered wheel gets a steering range of -30 to 30 and a place in the steering part's list;
    // otherwise its range is zero.
    bool steered = false;
};

// The pointers do not own anything: the objects belong to the scene. Entry i of both vectors
// belongs to entry i of the specs.
struct TestRig {
    engine::SceneObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    Physics::CarVehicleParent* hub = nullptr;
    Physics::VehicleAssist* assist = nullptr;
    Physics::SteeringControl* steering = nullptr;
    Physics::GasMotor* motor = nullptr;
    Physics::GearboxTransmission* gearbox = nullptr;
    std::vector<Physics::Suspension*> suspensions;
    std::vector<Physics::Wheel*> wheels;
};

/// Builds a rig at a pose (its parts wired as the shipped rigs are); the hub is set up with the body unless
/// `bind` is false. The assist's downforce and drag are off so that tests see only what they set.
inline TestRig BuildRig(const std::vector<WheelSpec>& specs, const Vector3& position = Vector3(0, 0.3f, 0),
                        bool bind = true, bool bicycle = false)
{
    TestRig rig;
    rig.root = engine::SceneObject::Create("TestCar");
    // The root stays inactive until every reference below is filled in, so no part goes live half
    // wired.
    rig.root->SetActive(false);
    rig.root->SetLayer(kVehicleLayer);
    rig.root->GetTransform()->SetPosition(position);
    rig.body = rig.root->AddComponent<engine::Rigidbody>();
    rig.body->SetMass(1000.0f);
    engine::SceneObject* shape = engine::SceneObject::Create("Body");
    // The layer is set on the child as well as on the root because the collider sits on the child.
    shape->SetLayer(kVehicleLayer);
    shape->GetTransform()->SetParent(rig.root->GetTransform(), false);
    shape->GetTransform()->SetLocalPosition(Vector3(0, 0.5f, 0));
    shape->AddComponent<engine::BoxCollider>(Vector3(1.8f, 0.6f, 4.0f));

    rig.hub = rig.root->AddComponent<Physics::CarVehicleParent>();
    rig.assist = rig.root->AddComponent<Physics::VehicleAssist>();
    rig.steering = rig.root->AddComponent<Physics::SteeringControl>();
    rig.motor = rig.root->AddComponent<Physics::GasMotor>();
    auto* motorDrive = rig.root->AddComponent<Physics::DriveForce>();
    engine::SceneObject* gearboxObject = engine::SceneObject::Create("Gearbox");
    gearboxObject->GetTransform()->SetParent(rig.root->GetTransform(), false);
    if (bicycle) {
        rig.gearbox = gearboxObject->AddComponent<Physics::BicycleTransmission>();
    } else {
        rig.gearbox = gearboxObject->AddComponent<Physics::GearboxTransmission>();
    }
    auto* gearboxIn = gearboxObject->AddComponent<Physics::DriveForce>();
    auto* gearboxOut = gearboxObject->AddComponent<Physics::DriveForce>();

    rig.assist->vp = rig.hub;
    rig.assist->downforce = 0.0f;
    rig.steering->vp = rig.hub;
    rig.motor->vp = rig.hub;
    rig.motor->ignition = true;
    // The curve is flat at 1 from 0 to 8, so the torque does not vary with motor speed over that
    // range and the expected forces stay easy to work out.
    rig.motor->torqueCurve = engine::AnimationCurve::Linear(0, 1, 8, 1);
    rig.motor->targetDrive = motorDrive;
    // The motor's output and the gearbox's targetDrive must be the same DriveForce; this shared
    // object is the link between the two parts.
    rig.motor->outputDrives = {gearboxIn};
    rig.motor->transmission = rig.gearbox;
    rig.gearbox->vp = rig.hub;
    rig.gearbox->targetDrive = gearboxIn;
    rig.gearbox->newDrive = gearboxOut;
    // The entries are reverse, neutral and two forward gears. Counted from zero, a start gear of 2
    // selects the ratio 3.0, so a rig is ready to drive forward.
    rig.gearbox->gears = {{.ratio = -3.0f}, {.ratio = 0.0f}, {.ratio = 3.0f}, {.ratio = 2.0f}};
    rig.gearbox->startGear = 2;
    rig.hub->VehicleAssistForUpdate = rig.assist;
    rig.hub->SteeringControlForUpdate = rig.steering;
    rig.hub->EngineForUpdate = rig.motor;
    rig.hub->GearboxTransmissionForUpdate = rig.gearbox;
    rig.hub->centerOfMassOffset = Vector3(0, 0.4f, 0);

    for (std::size_t i = 0; i < specs.size(); ++i) {
        const WheelSpec& spec = specs[i];
        engine::SceneObject* pivot = engine::SceneObject::Create("Pivot" + std::to_string(i));
        pivot->GetTransform()->SetParent(rig.root->GetTransform(), false);
        pivot->GetTransform()->SetLocalPosition(spec.pivot);
        // A wheel on the centre line, with x = 0, counts as right.
        const bool left = spec.pivot.x < 0.0f;
        // The pivot is turned so that its forward axis points away from the car: -90 degrees faces
        // -x on the left, 90 faces +x on the right.
        const Quaternion turn = Quaternion::Euler(0, left ? -90.0f : 90.0f, 0);
        pivot->GetTransform()->SetLocalRotation(turn);
        auto* suspension = pivot->AddComponent<Physics::Suspension>();
        auto* suspensionDrive = pivot->AddComponent<Physics::DriveForce>();
        engine::SceneObject* wheelObject = engine::SceneObject::Create("Wheel" + std::to_string(i));
        wheelObject->GetTransform()->SetParent(pivot->GetTransform(), false);
        auto* wheel = wheelObject->AddComponent<Physics::Wheel>();
        auto* wheelDrive = wheelObject->AddComponent<Physics::DriveForce>();
        engine::SceneObject* visual = engine::SceneObject::Create("Visual" + std::to_string(i));
        visual->GetTransform()->SetParent(wheelObject->GetTransform(), false);

        suspension->vp = rig.hub;
        suspension->wheel = wheel;
        suspension->targetDrive = suspensionDrive;
        // The flag, the factor and the initial rotation all restate the side chosen above and have
        // to agree with the pivot's actual rotation.
        suspension->flippedSide = left;
        suspension->flippedSideFactor = left ? -1.0f : 1.0f;
        suspension->initialRotation = turn;
        suspension->suspensionDistance = 0.3f;
        suspension->springForce = 6.0f;
        suspension->springDampening = 0.5f;
        suspension->brakeForce = 0.5f;
        suspension->ebrakeForce = 0.9f;
        suspension->driveEnabled = spec.driven;
        suspension->steerRangeMin = spec.steered ? -30.0f : 0.0f;
        suspension->steerRangeMax = spec.steered ? 30.0f : 0.0f;
        wheel->vp = rig.hub;
        wheel->suspensionParent = suspension;
        wheel->targetDrive = wheelDrive;
        wheel->visual = visual->GetTransform();
        wheel->tireRadius = 0.35f;
        // A driven wheel needs both driveEnabled and an entry here, since the gearbox passes drive
        // only to the listed outputs.
        if (spec.driven) {
            rig.gearbox->outputDrives.emplace_back(suspensionDrive);
        }
        if (spec.steered) {
            rig.steering->steeredWheels.emplace_back(suspension);
        }
        // The hub's two lists are filled in step, so the same index means the same corner in both.
        rig.hub->SuspensionsForUpdate.emplace_back(suspension);
        rig.hub->WheelsForUpdate.emplace_back(wheel);
        rig.suspensions.push_back(suspension);
        rig.wheels.push_back(wheel);
    }
    rig.root->SetActive(true);
    // Setup comes last because it needs the complete lists. With bind false it is called with
    // null, which gives tests a hub without a body.
    rig.hub->SetupVehicle(bind ? rig.body : nullptr);
    return rig;
}

/// Four wheels, rear driven, front steered, 2.7 m wheelbase.
inline TestRig BuildCar(const Vector3& position = Vector3(0, 0.3f, 0), bool bind = true)
{
    // The order is front left, front right, rear left, rear right, so a test finds the driven
    // wheels at index 2 and 3. The axles at z = 1.35 and -1.35 give the 2.7 m.
    return BuildRig({{Vector3(-0.8f, 0.2f, 1.35f), false, true},
                     {Vector3(0.8f, 0.2f, 1.35f), false, true},
                     {Vector3(-0.8f, 0.2f, -1.35f), true, false},
                     {Vector3(0.8f, 0.2f, -1.35f), true, false}},
                    position, bind);
}

} // namespace vehicle_test
