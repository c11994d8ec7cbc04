#pragma once

// The hub of a vehicle's physics: the rigid body, the medium it moves in, the inputs of the owner, the values
// derived for all parts once per step, and the order in which the parts step.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"

#include <span>
#include <vector>

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

/// An extra part that steps with a wheeled vehicle (the bicycle pedals).
class IFixedUpdateProcess {
public:
    ENGINE_INTERFACE(IFixedUpdateProcess, "IFixedUpdateProcess")
    virtual ~IFixedUpdateProcess() = default;
    /// One physics step of the part.
    virtual void FixedUpdateProcess() = 0;
};

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class VehicleAssist;
class SteeringControl;
class GasMotor;
class GearboxTransmission;
class Suspension;
class Wheel;
class TracksVisualisator;
class VehicleBalance;

/// The medium a vehicle moves in; it selects the body's linear drag.
enum class VehicleEnvironment : int { None = 0, Water = 1 };
ENGINE_ENUM(VehicleEnvironment, "Zumbra.Velk.Mission.Vehicle.Physics.VehicleEnvironment", {"None", VehicleEnvironment::None},
            {"Water", VehicleEnvironment::Water})

/// The root shared by the wheeled hub and the helicopter's flight physics.
class VehicleParent : public engine::Component {
    ENGINE_TYPE(VehicleParent, engine::Component)

public:
    /// The vehicle's rigid body; empty while the body runs no physics.
    engine::Handle<engine::Rigidbody> VehicleBody;
    /// Written by the owner before each step: Water while in deep water.
    VehicleEnvironment VehicleEnv = VehicleEnvironment::None;

    /// Binds the physics to a body (or to none) and resets it; the presenter calls it whenever an owner takes
    /// the vehicle. Zeroes the body's velocities.
    virtual void SetupVehicle(engine::Rigidbody* r);
    /// The element of greatest magnitude (the first of equal ones); 0 for none.
    static float MaxAbs(std::span<const float> nums);
};

/// The wheeled physics of cars, motorbikes, bicycles, tanks and rolling planes. An owner writes the inputs and
/// calls FixedUpdateProcess once per physics step; vehicles without physics are only posed (UpdateProcessFake).
class CarVehicleParent : public VehicleParent {
    ENGINE_COMPONENT(CarVehicleParent, VehicleParent)

public:
    /// Forward-slip allowance of the tyre-screech measure.
    static constexpr float SlipThreshold = 0.2f;

    CarVehicleParent() = default;
    ~CarVehicleParent() override;

    // --- configuration and state, in the order the parts know them
    engine::Handle<engine::Transform> norm; ///< the ground frame: z the ground normal, y forward in it, x left
    float burnoutThreshold = 0.9f;
    float burnout = 0.0f;
    float burnoutSpin = 5.0f;
    float burnoutSmoothness = 0.5f;
    engine::Handle<VehicleAssist> VehicleAssistForUpdate;
    engine::Handle<SteeringControl> SteeringControlForUpdate;
    engine::Handle<GasMotor> EngineForUpdate;
    engine::Handle<GearboxTransmission> GearboxTransmissionForUpdate;
    std::vector<engine::Handle<Suspension>> SuspensionsForUpdate;
    std::vector<engine::Handle<engine::SceneObject>> TargetsIFixedUpdateProcess;
    std::vector<engine::Handle<Wheel>> WheelsForUpdate;
    engine::Handle<TracksVisualisator> TracksVisualisatorForUpdate;
    engine::Vector3 localVelocity;
    engine::Vector3 localAngularVel;
    engine::Vector3 forwardDir, rightDir, upDir;
    float forwardDot = 0.0f, rightDot = 0.0f, upDot = 0.0f;
    float velMag = 0.0f, sqrVelMag = 0.0f;
    bool reversing = false;
    int groundedWheels = 0;
    engine::Vector3 wheelNormalAverage;
    bool suspensionCenterOfMass = false;
    engine::Vector3 centerOfMassOffset;
    engine::ForceMode AssistForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode WheelForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode SuspensionForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode BalanceForceMode = engine::ForceMode::Acceleration;
    float accelInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float ebrakeInput = 0.0f;
    bool upshiftPressed = false, downshiftPressed = false;
    float upshiftHold = 0.0f, downshiftHold = 0.0f;
    float pitchInput = 0.0f, yawInput = 0.0f, rollInput = 0.0f;
    /// The car actor's forward/back input, read by the bicycle transmission and the pedals.
    float carPlayerActor_yAxis = 0.0f;
    engine::Handle<VehicleBalance> VehicleBalanceforUpdate;
    engine::Vector3 wheelContactsVelocity;
    engine::Vector3 lastCenterOfMass;
    bool stopUpShift = false, stopDownShift = false;

    // --- operations
    void SetupVehicle(engine::Rigidbody* r) override;
    /// One physics step of every part, in the fixed order (needs a bound body).
    virtual void FixedUpdateProcess();
    /// Poses a vehicle without physics: steering at a speed, every suspension held at a compression, wheels
    /// spun as if rolling at velMag m/s for delta seconds. Applies no force and reads no body.
    void UpdateProcessFake(float velMag, float steering, float compression, float delta);
    void SetBrake(float f);
    /// The hand brake; once on, it stays on while the vehicle stands without throttle or brake.
    void SetEbrake(float f);
    void SetPitch(float f);
    void SetYaw(float f);
    void SetRoll(float f);
    /// Throttle and brake from one value: negative brakes; near 0 at low speed, or parking, holds the hand brake.
    void SetAccel(float f, bool parking);
    void SetSteer(float f);
    /// How loudly the tyres screech, 0..1: the largest squared slip over the wheels.
    float GetWheelScreechAmount() const;
    /// The gearbox's current gear index (0 without a gearbox).
    int GetCurrentGear() const;
    /// The engine-sound pitch input of the motor (0 without a motor).
    float GetTargetEnginePitch();

    /// The ground frame's rotation (the rotation of `norm`), as set in this step.
    const engine::Quaternion& NormRotation() const { return normRotation; }
    /// The bound body or nullptr (one lookup per call).
    engine::Rigidbody* Body() const { return VehicleBody.Get(); }

    /// Makes the ground-frame object and collects the extra step processes.
    void OnCreate() override;
    void OnDestroy() override;

protected:
    /// The wheeled step (the plane runs it while it rolls).
    void WheeledStep();

private:
    void UpdateParams();
    void GetGroundedWheels();
    void SetCenterOfMass();
    void UpdateShift();

    std::vector<engine::Handle<engine::Component>> targetIFixUpdProcesses;
    engine::Quaternion normRotation;
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
