#pragma once

// A wheel of the wheeled physics is a pair: a Suspension on a pivot of the model (spring, damper, steering,
// camber, caster and toe geometry, the drive link to its wheel) and a Wheel on a child of it (ground ray, wheel
// speed from drive and brakes, tyre friction). A pivot's local z lies along the axle, x along the travel, y up.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle::Physics {

class CarVehicleParent;
class DriveForce;
class Suspension;

/// What a wheel's ground ray found.
struct WheelContact {
    bool grounded = false;
    engine::Handle<engine::Collider> col;     ///< the collider hit
    engine::Vector3 point;                    ///< contact point
    engine::Vector3 normal;                   ///< ground normal
    engine::Vector3 relativeVelocity;         ///< contact velocity relative to the ground, in the wheel's frame
    float distance = 0.0f;                    ///< from the pivot along the spring to the wheel centre at contact
    engine::Handle<engine::Rigidbody> body;   ///< the rigid body the hit collider belongs to, if any
};

/// A tyre: casts for the ground, turns drive and brakes into its rotation speed and pushes the body with
/// friction.
class Wheel final : public engine::Component {
    ENGINE_COMPONENT(Wheel, engine::Component)

public:
    /// How one slip weakens the friction along the other axis.
    enum class SlipDependenceMode : int { dependent = 0, forward = 1, sideways = 2, independent = 3 };

    engine::Handle<CarVehicleParent> vp;
    engine::Handle<Suspension> suspensionParent;
    engine::Handle<engine::Transform> visual;
    engine::Vector3 localVel;
    float feedbackRpmBias = 0.0f;
    engine::AnimationCurve rpmBiasCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float rpmBiasCurveLimit = engine::Mathf::kInfinity;
    float axleFriction = 0.0f;
    float frictionSmoothness = 0.5f;
    float forwardFriction = 1.0f;
    float sidewaysFriction = 1.0f;
    float forwardCurveStretch = 1.0f;
    float sidewaysCurveStretch = 1.0f;
    engine::Vector3 frictionForce;
    engine::AnimationCurve forwardFrictionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::AnimationCurve sidewaysFrictionCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    SlipDependenceMode slipDependence = SlipDependenceMode::sideways;
    float forwardSlipDependence = 2.0f;
    float sidewaysSlipDependence = 2.0f;
    engine::AnimationCurve normalFrictionCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    float compressionFrictionFactor = 0.5f;
    float tireRadius = 0.0f;
    float tireWidth = 0.0f;
    float actualRadius = 0.0f;
    float circumference = 0.0f;
    float currentRPM = 0.0f;
    engine::Handle<DriveForce> targetDrive;
    float rawRPM = 0.0f;
    WheelContact contactPoint;
    bool getContact = true;
    bool grounded = false;
    float airTime = 0.0f;
    float travelDist = 0.0f;
    engine::Vector3 upDir;
    engine::Vector3 contactVelocity;
    float actualEbrake = 0.0f;
    float actualTargetRPM = 0.0f;
    float actualTorque = 0.0f;
    engine::Vector3 forceApplicationPoint;
    bool applyForceAtGroundContact = false;

    /// One physics step (the hub steps every suspension before every wheel).
    void FixedUpdateProcess();
    /// Poses the wheel of a vehicle without physics as if it rolled at velMag m/s for delta seconds.
    void UpdateProcessFake(float velMag, float delta);
    /// Back to standing: speeds, slips and contact cleared, travel at the suspension's target.
    void ResetParameters();
    /// Forgets the ground: not grounded, contact as after a miss (a plane's gear coming up).
    void ClearContact();
    /// Authoring: the tyre's radius and half width from the first mesh under the visual, plus margins; logs
    /// "No rim or tire meshes found for getting wheel dimensions." without one.
    void UpdateWheelDimensions(float radiusMargin, float widthMargin);

    /// The drive torque response (the bias curve, faded out toward rpmBiasCurveLimit).
    float EvaluateTorque(float t) const;

private:
    void GetWheelContact(const Suspension& suspension);
    void GetRawRPM(const CarVehicleParent& hub, const Suspension& suspension);
    void ApplyDrive(const CarVehicleParent& hub, const Suspension& suspension);
    void RotateWheel(const Suspension& suspension, float delta, bool running);
    void PositionWheel(const Suspension& suspension, bool running);
    void GetSlip();
    void ApplyFriction(CarVehicleParent& hub, const Suspension& suspension);
    void ResetContactPoint();
    /// The burnout condition of the side push and of the sideways friction.
    bool BurnoutActive(const CarVehicleParent& hub) const;
    void SpinVisual(float degrees);
};

/// The spring, damper and geometry of one wheel, and the drive link to it.
class Suspension final : public engine::Component {
    ENGINE_COMPONENT(Suspension, engine::Component)

public:
    engine::Handle<CarVehicleParent> vp;
    bool flippedSide = false;
    float flippedSideFactor = 1.0f;
    engine::Quaternion initialRotation;
    engine::Handle<Wheel> wheel;
    float brakeForce = 0.0f;
    float ebrakeForce = 0.0f;
    float steerRangeMin = 0.0f;
    float steerRangeMax = 0.0f;
    float steerFactor = 1.0f;
    float steerAngle = 0.0f;
    float steerDegrees = 0.0f;
    float ackermannFactor = 0.0f;
    engine::AnimationCurve camberCurve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    float camberOffset = 0.0f;
    float camberAngle = 0.0f;
    bool solidAxleCamber = false;
    engine::Handle<Suspension> oppositeWheel;
    float sideAngle = 0.0f;
    float casterAngle = 0.0f;
    float toeAngle = 0.0f;
    float pivotOffset = 0.0f;
    float suspensionDistance = 0.0f;
    float compression = 0.0f;
    float targetCompression = 1.0f;
    float penetration = 0.0f;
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
    engine::Vector3 maxCompressPoint;
    engine::Vector3 springDirection;
    engine::Vector3 upDir;
    engine::Vector3 forwardDir;
    engine::Handle<DriveForce> targetDrive;
    bool steerEnabled = true;
    bool steerInverted = false;
    bool driveEnabled = true;
    bool driveInverted = false;
    bool ebrakeEnabled = true;
    bool skidSteerBrake = false;
    bool GenerateHardCollider = false;
    float ColliderRadiusFactor = 1.0f;
    float ColliderHeightFactor = 1.5f;
    engine::Handle<engine::Collider> CompressCol;
    engine::Handle<engine::Transform> CompressTr;

    /// One physics step: spring and bump stop from the wheel's last contact, the drive handed to the wheel.
    void FixedUpdateProcess();
    /// Poses the suspension at a compression without casting or pushing.
    void UpdateProcessFake(float targetCompess);
    /// Back to the authored pose with target compression 1.
    void ResetParameters();
    /// Authoring: the side of the axle and the authored local rotation.
    void SetInitialParams();

    /// The spring's start point and direction from the pivot, caster and side angle.
    void GetSpringVectors();
    /// The camber from the solid axle or from the camber curve.
    void GetCamber();

private:
    void ApplySuspensionForce(CarVehicleParent& hub, Wheel& w);
    void StepCommon(Wheel* w);
};

} // namespace Zumbra::Velk::Mission::Vehicle::Physics

namespace Zumbra::Velk::Mission::Vehicle::Physics {
ENGINE_ENUM(Wheel::SlipDependenceMode, "Zumbra.Velk.Mission.Vehicle.Physics.Wheel.SlipDependenceMode",
            {"dependent", Wheel::SlipDependenceMode::dependent}, {"forward", Wheel::SlipDependenceMode::forward},
            {"sideways", Wheel::SlipDependenceMode::sideways}, {"independent", Wheel::SlipDependenceMode::independent})
} // namespace Zumbra::Velk::Mission::Vehicle::Physics
