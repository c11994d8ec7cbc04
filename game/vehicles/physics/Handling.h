#pragma once

// How a wheeled vehicle answers the player: the steering (speed-limited, smoothed, with a visible steering
// wheel or handlebar) and the driving assists (drift spin and push, downforce, roll-over righting, air control,
// the fall-speed cap and the drag in air and water).

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <array>
#include <vector>

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class CarVehicleParent;
class Suspension;
class VehicleParent;

/// A visual part that turns with the steering (steering wheel, handlebar).
class RotationPart final : public engine::Component {
    ENGINE_COMPONENT(RotationPart, engine::Component)

public:
    engine::Quaternion initialRotation;
    float steerRangeMin = 0.0f;
    float steerRangeMax = 0.0f;
    float steerFactor = 1.0f;
    float steerAngle = 0.0f;
    float steerDegrees = 0.0f;

    /// Turns the part about its local y by the steering angle.
    void Rotate();
    /// Authoring: keeps the current local rotation as the initial one.
    void SetInitialParams();
};

/// Turns the steering input into the steered suspensions' angles.
class SteeringControl final : public engine::Component {
    ENGINE_COMPONENT(SteeringControl, engine::Component)

public:
    engine::Handle<CarVehicleParent> vp;
    float steerRate = 0.05f;
    float alignRate = 0.1f;
    float steerAmount = 0.0f;
    engine::AnimationCurve steerCurve = engine::AnimationCurve::Linear(0, 1, 30, 0.1f);
    engine::AnimationCurve steerPerTimeCurve = engine::AnimationCurve::Linear(0, 0.1f, 1, 1);
    bool limitSteer = true;
    float steerCurveStretch = 1.0f;
    bool applyInReverse = true;
    std::vector<engine::Handle<Suspension>> steeredWheels;
    engine::Handle<RotationPart> rotationPart;
    float blindArea = 0.01f;
    float riseInputTimer = 0.0f;

    void FixedUpdateProcess();
    /// Poses the steering of a vehicle without physics.
    void UpdateProcessFake(float velMag, float steering, float delta);
    void ResetParameters();
};

/// The arcade handling forces.
class VehicleAssist final : public engine::Component {
    ENGINE_COMPONENT(VehicleAssist, engine::Component)

public:
    static constexpr float AngularDragInAir = 2.0f;

    engine::Handle<CarVehicleParent> vp;
    bool basedOnWheelsGrounded = false;
    float groundedFactor = 0.0f;
    float driftSpinAssist = 0.0f;
    float driftSpinSpeed = 0.0f;
    float driftSpinExponent = 1.0f;
    bool autoSteerDrift = false;
    float maxDriftAngle = 70.0f;
    float targetDriftAngle = 0.0f;
    engine::AnimationCurve driftSpinCurve = engine::AnimationCurve::Linear(0, 0, 10, 1);
    float driftPush = 0.0f;
    bool straightenAssist = false;
    float downforce = 1.0f;
    bool invertDownforceInReverse = false;
    bool applyDownforceInAir = false;
    engine::AnimationCurve downforceCurve = engine::AnimationCurve::Linear(0, 0, 20, 1);
    bool autoRollOver = false;
    bool steerRollOver = false;
    bool RolledOver = false;
    float rollCheckDistance = 1.0f;
    float rollOverForce = 1.0f;
    float rollSpeedThreshold = 0.0f;
    float initialAngularDrag = 0.05f;
    bool angularDragOnJump = false;
    int angDragTime = 0;
    float fallSpeedLimit = engine::Mathf::kInfinity;
    bool applyFallLimitUpwards = false;
    bool applyForceOnAir = true;
    float airControlSpeedThreshold = 1.0f;
    float forwardOnAirForce = 1.0f;
    float steerOnAirForce = 1.0f;
    float DefaultDrag = 0.0f;
    float WaterDrag = 2.0f;
    engine::Handle<VehicleParent> vehicleParent;

    /// Finds the VehicleParent on its own object.
    void OnCreate() override;
    void FixedUpdateProcess();
    void ResetParameters();

private:
    void ApplySpinAssist(CarVehicleParent& hub);
    void ApplyDriftPush(CarVehicleParent& hub);
    void ApplyDownforce(CarVehicleParent& hub);
    void RollOver(CarVehicleParent& hub);
    void AirControl(CarVehicleParent& hub);
    void ApplyEnvDrag(CarVehicleParent& hub);

    std::array<float, 2> maxAbsBuffer{};
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
