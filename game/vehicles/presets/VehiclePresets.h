/*
 * Holds the default tuning of a car as a small tree of assets. CarPreset is the root: it inherits
 * the general speed and mass values, stores traffic and sound values itself, and refers to
 * separate assets for the body, assists, motor, steering, gearbox and the four corners. Because
 * the parts are references, one asset can serve several corners or cars, and an edit to it then
 * reaches all of them. The types are plain data; their values start from the member initialisers,
 * and their fields are registered for reflection in the matching source file.
 */
#pragma once

// Tuning presets: configuration assets that bundle a car's tuning in one place, the car entry's speed, traffic and
// sound values and the settings of every physics part. The game does not read them; they are the source from
// which a model's parts are authored, field by field (each preset field has the name, type and default of the
// part field it stands for).

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Wheels.h"
#include "game/vehicles/records/GearEngineSoundSettings.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::Vehicle::Preset {

/// What every vehicle entry carries.
class VehiclePreset : public engine::Asset {
    ENGINE_TYPE(VehiclePreset, engine::Asset)

public:
    float MinSpeedLimit = 0.0f;
    float MaxSpeedLimit = 0.0f;
    float mass = 0.0f;
};

class CarVehicleParentPreset final : public engine::Asset {
    ENGINE_TYPE(CarVehicleParentPreset, engine::Asset)

public:
    float burnoutSpin = 5.0f;
    float burnoutSmoothness = 0.5f;
    bool suspensionCenterOfMass = false;
    engine::Vector3 centerOfMassOffset;
    engine::ForceMode AssistForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode WheelForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode SuspensionForceMode = engine::ForceMode::Acceleration;
    engine::ForceMode BalanceForceMode = engine::ForceMode::Acceleration;
};

class GasMotorPreset final : public engine::Asset {
    ENGINE_TYPE(GasMotorPreset, engine::Asset)

public:
    bool ignition = false;
    float power = 1.0f;
    engine::AnimationCurve inputCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The arguments are start time, start value, end time, end value: the curve rises from 0 at
    // input 0 to 1 at input 8 and, being symmetrical, passes 0.5 at input 4.
    engine::AnimationCurve torqueCurve = engine::AnimationCurve::EaseInOut(0, 0, 8, 1);
    float inertia = 0.0f;
    bool canReverse = false;
    float driveDividePower = 3.0f;
};

class GearboxTransmissionPreset final : public engine::Asset {
    ENGINE_TYPE(GearboxTransmissionPreset, engine::Asset)

public:
    float strength = 1.0f;
    bool automatic = false;
    bool skidSteerDrive = false;
    float driveDividePower = 3.0f;
    // Starts empty, so a new gearbox preset has no gears until the asset supplies them.
    std::vector<Physics::Gear> gears;
    int startGear = 0;
    bool skipNeutral = false;
    bool autoCalculateRpmRanges = true;
    int shiftDelay = 0;
    float shiftThreshold = 0.0f;
};

class SteeringControlPreset final : public engine::Asset {
    ENGINE_TYPE(SteeringControlPreset, engine::Asset)

public:
    float steerRate = 0.05f;
    float alignRate = 0.1f;
    // Falls in a straight line from 1 at input 0 to 0.1 at input 30, so an input of 15 gives 1 -
    // 0.9 * 15 / 30 = 0.55.
    engine::AnimationCurve steerCurve = engine::AnimationCurve::Linear(0, 1, 30, 0.1f);
    // Starts at 0.1 rather than 0, so the curve already yields a tenth at input 0; at input 0.5 it
    // gives 0.55.
    engine::AnimationCurve steerPerTimeCurve = engine::AnimationCurve::Linear(0, 0.1f, 1, 1);
    bool limitSteer = true;
    float steerCurveStretch = 1.0f;
    bool applyInReverse = true;
    float blindArea = 0.01f;
};

class SuspensionPreset final : public engine::Asset {
    ENGINE_TYPE(SuspensionPreset, engine::Asset)

public:
    // The flag lives in the asset, so two corners that need different values of it cannot share
    // one suspension preset.
    bool flippedSide = false;
    float flippedSideFactor = 1.0f;
    engine::Quaternion initialRotation;
    float brakeForce = 0.0f;
    float ebrakeForce = 0.0f;
    // Both ends start at 0, so the range has no width until an asset sets them.
    float steerRangeMin = 0.0f;
    float steerRangeMax = 0.0f;
    float steerFactor = 1.0f;
    float steerAngle = 0.0f;
    float ackermannFactor = 0.0f;
    // Flat at 0 from input 0 to 1, so the curve yields no camber until it is given other keys.
    engine::AnimationCurve camberCurve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    float camberOffset = 0.0f;
    bool solidAxleCamber = false;
    float sideAngle = 0.0f;
    float casterAngle = 0.0f;
    float toeAngle = 0.0f;
    float pivotOffset = 0.0f;
    float suspensionDistance = 0.0f;
    float targetCompression = 1.0f;
    float springForce = 0.0f;
    engine::AnimationCurve springForceCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float springExponent = 1.0f;
    float springDampening = 0.0f;
    float extendSpeed = 20.0f;
    bool applyHardContactForce = true;
    float hardContactForce = 50.0f;
    float hardContactSensitivity = 2.0f;
    bool applyForceAtGroundContact = true;
    bool leaningForce = false;
};

class VehicleAssistPreset final : public engine::Asset {
    ENGINE_TYPE(VehicleAssistPreset, engine::Asset)

public:
    bool basedOnWheelsGrounded = false;
    float driftSpinAssist = 0.0f;
    float driftSpinSpeed = 0.0f;
    float driftSpinExponent = 1.0f;
    bool autoSteerDrift = false;
    float maxDriftAngle = 70.0f;
    // Reaches 1 at input 10, so input 5 gives 0.5. The downforce curve below is also a straight
    // line from 0 but needs input 20 to reach 1, so there 5 gives 0.25.
    engine::AnimationCurve driftSpinCurve = engine::AnimationCurve::Linear(0, 0, 10, 1);
    float driftPush = 0.0f;
    bool straightenAssist = false;
    float downforce = 1.0f;
    bool invertDownforceInReverse = false;
    bool applyDownforceInAir = false;
    engine::AnimationCurve downforceCurve = engine::AnimationCurve::Linear(0, 0, 20, 1);
    bool autoRollOver = false;
    bool steerRollOver = false;
    float rollCheckDistance = 1.0f;
    float rollOverForce = 1.0f;
    float rollSpeedThreshold = 0.0f;
    float initialAngularDrag = 0.05f;
    bool angularDragOnJump = false;
    // Infinity stands for no limit: no finite speed exceeds it, so no separate on/off flag is
    // needed.
    float fallSpeedLimit = engine::Mathf::kInfinity;
    bool applyFallLimitUpwards = false;
    bool applyForceOnAir = true;
    float airControlSpeedThreshold = 1.0f;
    float forwardOnAirForce = 1.0f;
    float steerOnAirForce = 1.0f;
    float DefaultDrag = 0.0f;
    float WaterDrag = 2.0f;
};

class WheelPreset final : public engine::Asset {
    ENGINE_TYPE(WheelPreset, engine::Asset)

public:
    float feedbackRpmBias = 0.0f;
    engine::AnimationCurve rpmBiasCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Unlimited by default, in the same way as fallSpeedLimit.
    float rpmBiasCurveLimit = engine::Mathf::kInfinity;
    float axleFriction = 0.0f;
    float frictionSmoothness = 0.5f;
    float forwardFriction = 1.0f;
    float sidewaysFriction = 1.0f;
    float forwardCurveStretch = 1.0f;
    float sidewaysCurveStretch = 1.0f;
    engine::AnimationCurve forwardFrictionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve sidewaysFrictionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    Physics::Wheel::SlipDependenceMode slipDependence = Physics::Wheel::SlipDependenceMode::sideways;
    float forwardSlipDependence = 2.0f;
    float sidewaysSlipDependence = 2.0f;
    // Flat at 1, unlike the two friction curves above, which rise from 0. Used as a factor it
    // changes nothing until it is given other keys.
    engine::AnimationCurve normalFrictionCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    float compressionFrictionFactor = 0.5f;
    float tireRadius = 0.0f;
    float tireWidth = 0.0f;
    bool applyForceAtGroundContact = false;
};

/// A whole car: its entry values and the presets of its parts, corners named front/rear and left/right.
class CarPreset final : public VehiclePreset {
    ENGINE_TYPE(CarPreset, VehiclePreset)

public:
    float Compression = 0.7f;
    float RotationSpeed = 3.5f;
    // The pair forms a range, 4 to 10 by default. The type does not enforce the order, so an asset
    // has to keep the minimum below the maximum itself.
    float VelocityTrafficMin = 4.0f;
    float VelocityTrafficMax = 10.0f;
    float AccelerationRate = 5.0f;
    float DecelerationRate = 10.0f;
    float RandomLaneChange = 0.2f;
    std::vector<Car::GearEngineSoundSettings> GearSoundSettings;
    std::string BrakeSound;
    std::string TrafficEngineSound;
    engine::AssetRef<CarVehicleParentPreset> carVehicleParent;
    engine::AssetRef<VehicleAssistPreset> vehicleAssist;
    // A reference can be empty, so code that follows one needs a null test first.
    engine::AssetRef<SuspensionPreset> SuspensionFL;
    engine::AssetRef<SuspensionPreset> SuspensionRL;
    engine::AssetRef<SuspensionPreset> SuspensionRR;
    engine::AssetRef<SuspensionPreset> SuspensionFR;
    engine::AssetRef<WheelPreset> WheelFL;
    engine::AssetRef<WheelPreset> WheelFR;
    engine::AssetRef<WheelPreset> WheelRL;
    engine::AssetRef<WheelPreset> WheelRR;
    engine::AssetRef<GasMotorPreset> gasMotor;
    engine::AssetRef<SteeringControlPreset> steeringControl;
    engine::AssetRef<GearboxTransmissionPreset> gearboxTransmission;
};

/// The helicopter's preset component; it carries nothing.
class HelicopterPreset final : public engine::Component {
    // A component, not an asset, and outside the VehiclePreset hierarchy, so it has no speed
    // limits or mass either.
    ENGINE_COMPONENT(HelicopterPreset, engine::Component)
};

} // namespace Zumbra::Velk::Mission::Vehicle::Preset
