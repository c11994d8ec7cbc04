/*
 * Balances a wheeled hub by turning its body toward a target lean vector with torques. Each step
 * limits the pitch input first, then splits on wheel contact: grounded vehicles go through the
 * lean code, airborne ones get a plain pitch torque. The lean target is built in the ground frame
 * and smoothed across steps in world space; pitch and roll are driven toward it with angular
 * velocity as damping, while yaw follows the steering when a single wheel touches.
 */
#include "game/vehicles/physics/VehicleBalance.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::VehicleBalance, "Zumbra.Velk.Mission.Vehicle.Physics.VehicleBalance")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(ForcedInstabilityOnWalls);
    ENGINE_FIELD(InstabilityDotRange);
    ENGINE_FIELD(InstabilityForce);
    ENGINE_FIELD(DotFactor);
    ENGINE_FIELD(TorqueForce);
    ENGINE_FIELD(leanFactor);
    ENGINE_FIELD(leanSmoothness);
    ENGINE_FIELD(leanRollCurve);
    ENGINE_FIELD(leanPitchCurve);
    ENGINE_FIELD(leanYawCurve);
    ENGINE_FIELD(endoSpeedThreshold);
    ENGINE_FIELD(pitchExponent);
    ENGINE_FIELD(slideLeanFactor);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Approximately;
using engine::Mathf::Clamp;
using engine::Mathf::Lerp;
using engine::Mathf::Sign;
using engine::Quaternion;
using engine::Vector3;

void VehicleBalance::OnCreate()
{
    vehicleParent = GetSceneObject()->GetComponent<VehicleParent>();
}

void VehicleBalance::FixedUpdateProcess()
{
    CarVehicleParent* hub = vp.Get();
    engine::Rigidbody* body = hub != nullptr ? hub->Body() : nullptr;
    if (body == nullptr) {
        return;
    }
    const bool oneWheel = hub->WheelsForUpdate.size() == 1;
    // Above the threshold speed positive pitch input is cut to 0 while negative input passes: 0.8
    // becomes 0 when fast and stays 0.8 when slow.
    const float upper = hub->velMag > endoSpeedThreshold ? 0.0f : 1.0f;
    actualPitchInput = oneWheel ? 0.0f : Clamp(hub->pitchInput, -1.0f, upper);
    if (hub->groundedWheels > 0) {
        ApplyLean(*hub);
        return;
    }
    // In the air the rider flips the vehicle with the raw pitch input.
    body->AddRelativeTorque(Vector3(hub->pitchInput * PitchForce, 0.0f, 0.0f), engine::ForceMode::Force);
}

void VehicleBalance::ApplyLean(CarVehicleParent& hub)
{
    // A zero lean factor switches off the whole method, wall instability included.
    if (leanFactor == Vector3::Zero()) {
        return;
    }
    engine::Rigidbody* body = hub.Body();
    const float ax = leanFactor.x;
    const float ay = leanFactor.y;
    const float az = leanFactor.z;
    const Vector3& normal = hub.wheelNormalAverage;
    const float k = normal.y;
    // Returning here withholds the balancing torques, so the vehicle does not hold its lean on
    // such surfaces.
    if (ForcedInstabilityOnWalls && (InstabilityDotRange.InRange(hub.upDot) || InstabilityDotRange.InRange(k))) {
        body->AddRelativeForce(Vector3(0.0f, InstabilityForce, 0.0f), hub.BalanceForceMode);
        return;
    }
    // The code below uses this frame's x as the pitch axis, y as the roll axis and z as the yaw
    // axis, whereas localAngularVel holds roll in z.
    const Quaternion& frame = hub.NormRotation();
    const Quaternion toFrame = Quaternion::Inverse(frame);
    const Vector3 frameX = frame * Vector3::Right();
    const Vector3 frameY = frame * Vector3::Up();
    const Vector3 frameZ = frame * Vector3::Forward();
    // On level ground the vehicle balances toward world up, on slopes toward the ground normal.
    const Vector3 reference = k < 0.0f || Approximately(k, 0.0f)
                                  ? normal
                                  : Vector3::Lerp(Vector3::Up(), normal, 2.0f * std::fabs(Vector3::Dot(frameY, Vector3::Up())));
    const Vector3 l = toFrame * reference;

    bufferA = {hub.steerInput, hub.rollInput};
    const float t = std::fabs(VehicleParent::MaxAbs(bufferA));
    const float roll = -(leanRollCurve.Evaluate(std::fabs(hub.localVelocity.z)) * hub.rollInput * az);
    // Both az and slideLeanFactor must be 0 or more, or the clamp bounds swap. With az 0.5 and a
    // factor of 0.1, a sideways speed of 10 gives 0.05, not 1.
    const float slide = Clamp(hub.localVelocity.x * slideLeanFactor, -az * slideLeanFactor, az * slideLeanFactor);
    bufferB = {ax * actualPitchInput, hub.rollInput * az};
    // Without steer or roll input t is 0 and the sideways target stays on the balance reference.
    // The power takes the absolute pitch and gets the sign back afterwards, since a fractional
    // power of a negative number is undefined.
    targetLean = Vector3(Lerp(l.x, Clamp(slide + roll, -az, az), t),
                         std::pow(std::fabs(actualPitchInput), pitchExponent) * Sign(actualPitchInput) * ax,
                         l.z * (1.0f - std::fabs(VehicleParent::MaxAbs(bufferB))));
    // leanSmoothness is the share of the old target kept per step: 0 jumps at once, 1 holds it
    // still.
    targetLeanActual = Vector3::Lerp(targetLeanActual, frame * targetLean, 1.0f - leanSmoothness).Normalized();

    const Vector3& angular = hub.localAngularVel;
    // A single-wheel hub has its pitch input forced to 0, so the curve would stay at its first
    // reading; 1 keeps full strength.
    const float p = hub.WheelsForUpdate.size() == 1 ? 1.0f : leanPitchCurve.Evaluate(std::fabs(actualPitchInput));
    body->AddTorque(frameX * -((Vector3::Dot(hub.forwardDir, targetLeanActual) * DotFactor - angular.x) * TorqueForce * p),
                    hub.BalanceForceMode);
    const bool wheelie = hub.groundedWheels == 1;
    // Yaw is measured in the ground frame because a wheelie tips the body's own axes. With more
    // wheels down, w is 0 and the yaw torque vanishes.
    const float groundYawRate = wheelie ? (toFrame * body->AngularVelocity()).z : 0.0f;
    const float w = wheelie ? hub.steerInput * ay - groundYawRate : 0.0f;
    body->AddTorque(frameZ * (w * TorqueForce * leanYawCurve.Evaluate(std::fabs(hub.steerInput))), hub.BalanceForceMode);
    body->AddTorque(frameY * ((-DotFactor * Vector3::Dot(hub.rightDir, targetLeanActual) - angular.z) * TorqueForce),
                    hub.BalanceForceMode);
    // This part skips the curve, so yaw is still damped without steering input even if the curve
    // gives 0 there.
    if (wheelie && ay > 0.0f) {
        body->AddTorque(frame * Vector3(0.0f, 0.0f, hub.steerInput * ay - groundYawRate), hub.BalanceForceMode);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
