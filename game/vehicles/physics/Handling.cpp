/*
 * Turns a wheeled hub's inputs and stored velocities into steering angles and helper forces on its
 * rigidbody. Both per-step routines reach the hub through a handle and skip the step when it is
 * gone; they work from whatever speeds, directions and wheel contacts the hub last stored.
 * Steering eases a speed-limited input into the steered suspensions, then into the visual part.
 * The assists settle the grounded factor and angular drag first, then add their forces, and set
 * the linear drag last.
 */
#include "game/vehicles/physics/Handling.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/physics/Wheels.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::RotationPart, "Zumbra.Velk.Mission.Vehicle.Physics.RotationPart")
{
    ENGINE_FIELD(initialRotation);
    ENGINE_FIELD(steerRangeMin);
    ENGINE_FIELD(steerRangeMax);
    ENGINE_FIELD(steerFactor);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::SteeringControl,
               "Zumbra.Velk.Mission.Vehicle.Physics.SteeringControl")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(steerRate);
    ENGINE_FIELD(alignRate);
    ENGINE_FIELD(steerCurve);
    ENGINE_FIELD(steerPerTimeCurve);
    ENGINE_FIELD(limitSteer);
    ENGINE_FIELD(steerCurveStretch);
    ENGINE_FIELD(applyInReverse);
    ENGINE_FIELD(steeredWheels);
    ENGINE_FIELD(rotationPart);
    ENGINE_FIELD(blindArea);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::VehicleAssist, "Zumbra.Velk.Mission.Vehicle.Physics.VehicleAssist")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(basedOnWheelsGrounded);
    ENGINE_FIELD(driftSpinAssist);
    ENGINE_FIELD(driftSpinSpeed);
    ENGINE_FIELD(driftSpinExponent);
    ENGINE_FIELD(autoSteerDrift);
    ENGINE_FIELD(maxDriftAngle);
    ENGINE_FIELD(driftSpinCurve);
    ENGINE_FIELD(driftPush);
    ENGINE_FIELD(straightenAssist);
    ENGINE_FIELD(downforce);
    ENGINE_FIELD(invertDownforceInReverse);
    ENGINE_FIELD(applyDownforceInAir);
    ENGINE_FIELD(downforceCurve);
    ENGINE_FIELD(autoRollOver);
    ENGINE_FIELD(steerRollOver);
    ENGINE_FIELD(rollCheckDistance);
    ENGINE_FIELD(rollOverForce);
    ENGINE_FIELD(rollSpeedThreshold);
    ENGINE_FIELD(initialAngularDrag);
    ENGINE_FIELD(angularDragOnJump);
    ENGINE_FIELD(fallSpeedLimit);
    ENGINE_FIELD(applyFallLimitUpwards);
    ENGINE_FIELD(applyForceOnAir);
    ENGINE_FIELD(airControlSpeedThreshold);
    ENGINE_FIELD(forwardOnAirForce);
    ENGINE_FIELD(steerOnAirForce);
    ENGINE_FIELD(DefaultDrag);
    ENGINE_FIELD(WaterDrag);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Approximately;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Mathf::Sign;
using engine::Mathf::StrictSign;
using engine::Quaternion;
using engine::Vector3;

// ---- RotationPart

void RotationPart::Rotate()
{
    // The sign of steerAngle only picks the range, so steerRangeMin must carry its own sign: with
    // -90, a steerAngle of -0.5 gives 0.5 * -90 = -45 degrees.
    steerDegrees = std::fabs(steerAngle) * (steerAngle > 0.0f ? steerRangeMax : steerRangeMin);
    // Built from the initial rotation each time, so repeated calls do not add up.
    GetTransform()->SetLocalRotation(initialRotation * Quaternion::Euler(0.0f, steerDegrees, 0.0f));
}

void RotationPart::SetInitialParams()
{
    // The pose held at this call becomes zero steering, so the part must stand centred.
    initialRotation = GetTransform()->LocalRotation();
}

// ---- SteeringControl

void SteeringControl::FixedUpdateProcess()
{
    const CarVehicleParent* hub = vp.Get();
    if (hub == nullptr) {
        return;
    }
    // A stretch of 2 moves the curve out to twice the speed; 0 is not allowed. With the defaults,
    // a forward speed of 15 leaves 0.55 of the input.
    const float v = hub->localVelocity.z / steerCurveStretch;
    const float limit = limitSteer ? steerCurve.Evaluate(applyInReverse ? std::fabs(v) : v) : 1.0f;
    steerAmount = hub->steerInput * limit;
    // Inside the blind area the angle returns at the constant alignRate and the timer restarts.
    // Outside it the rate grows with holding time: after 0.5 s the defaults give 0.05 * 0.55 =
    // 0.0275 per step.
    float rate = alignRate;
    if (std::fabs(hub->steerInput) < blindArea) {
        riseInputTimer = 0.0f;
    } else {
        riseInputTimer += engine::Time::FixedDeltaTime();
        rate = steerRate * steerPerTimeCurve.Evaluate(riseInputTimer);
    }
    for (const auto& wheel : steeredWheels) {
        if (Suspension* s = wheel.Get()) {
            // A disabled suspension gets a target of 0, so it eases back to centre instead of
            // keeping its last angle.
            const float target =
                steerAmount * s->steerFactor * (s->steerEnabled ? 1.0f : 0.0f) * (s->steerInverted ? -1.0f : 1.0f);
            s->steerAngle = Lerp(s->steerAngle, target, rate);
        }
    }
    if (RotationPart* part = rotationPart.Get()) {
        part->steerAngle = Lerp(part->steerAngle, steerAmount * part->steerFactor, rate);
        part->Rotate();
    }
}

// Wheel easing scales with delta here: 0.02 s counts as two steps, so the default steerRate of
// 0.05 becomes a rate of 0.1.
void SteeringControl::UpdateProcessFake(float velMag, float steering, float delta)
{
    const float v = velMag / steerCurveStretch;
    const float limit = limitSteer ? steerCurve.Evaluate(applyInReverse ? std::fabs(v) : v) : 1.0f;
    steerAmount = limit * steering;
    // One hundredth of a second counts as one step.
    const float rate = delta / 0.01f * steerRate;
    for (const auto& wheel : steeredWheels) {
        if (Suspension* s = wheel.Get()) {
            const float target =
                steerAmount * s->steerFactor * (s->steerEnabled ? 1.0f : 0.0f) * (s->steerInverted ? -1.0f : 1.0f);
            s->steerAngle = Lerp(s->steerAngle, target, rate);
        }
    }
    if (RotationPart* part = rotationPart.Get()) {
        const CarVehicleParent* hub = vp.Get();
        const float input = hub != nullptr ? hub->steerInput : 0.0f;
        // riseInputTimer is only read here; FixedUpdateProcess advances it.
        const float partRate =
            std::fabs(input) < blindArea ? alignRate : steerRate * steerPerTimeCurve.Evaluate(riseInputTimer);
        part->steerAngle = Lerp(part->steerAngle, steerAmount * part->steerFactor, partRate);
        part->Rotate();
    }
}

void SteeringControl::ResetParameters()
{
    // The wheels snap to centre without smoothing, while the visual part keeps its angle until the
    // next update eases it.
    steerAmount = 0.0f;
    for (const auto& wheel : steeredWheels) {
        if (Suspension* s = wheel.Get()) {
            s->steerAngle = 0.0f;
        }
    }
}

// ---- VehicleAssist

void VehicleAssist::OnCreate()
{
    vehicleParent = GetSceneObject()->GetComponent<VehicleParent>();
}

void VehicleAssist::ResetParameters()
{
    const CarVehicleParent* hub = vp.Get();
    // A jump can leave AngularDragInAir on the body, so a reset has to put the ground value back.
    if (engine::Rigidbody* body = hub != nullptr ? hub->Body() : nullptr) {
        body->SetAngularDrag(initialAngularDrag);
    }
}

void VehicleAssist::FixedUpdateProcess()
{
    CarVehicleParent* hub = vp.Get();
    engine::Rigidbody* body = hub != nullptr ? hub->Body() : nullptr;
    if (body == nullptr) {
        return;
    }
    // The grounded factor must be set before the spin, push and downforce calls that multiply by
    // it. It goes stale in the air, where ApplyDownforce either returns or uses 1 instead.
    if (hub->groundedWheels > 0) {
        const int wheels = static_cast<int>(hub->WheelsForUpdate.size());
        groundedFactor = basedOnWheelsGrounded ? static_cast<float>(wheels > 0 ? hub->groundedWheels / wheels : 0) : 1.0f;
        angDragTime = 20;
        body->SetAngularDrag(initialAngularDrag);
        if (driftSpinAssist > 0.0f) {
            ApplySpinAssist(*hub);
        }
        if (driftPush > 0.0f) {
            ApplyDriftPush(*hub);
        }
    } else if (angularDragOnJump) {
        // Ground contact refills the counter to 20 and each airborne step takes one off before the
        // test, so the raised drag lasts at most 19 steps. An upDot of 0.5 or less also selects
        // the ground value.
        angDragTime = std::max(0, angDragTime - 1);
        body->SetAngularDrag(angDragTime > 0 && hub->upDot > 0.5f ? AngularDragInAir : initialAngularDrag);
    }
    if (downforce > 0.0f) {
        ApplyDownforce(*hub);
    }
    if (autoRollOver || steerRollOver) {
        RollOver(*hub);
    }
    if (applyForceOnAir) {
        AirControl(*hub);
    }
    const float y = hub->localVelocity.y;
    // The default limit is infinity, which no finite speed exceeds. Past a set limit the whole
    // vertical speed is countered, not just the excess: at -30 with a limit of 20 the push is +30.
    if (std::fabs(y) > fallSpeedLimit && (y < 0.0f || applyFallLimitUpwards)) {
        body->AddRelativeForce(Vector3(0.0f, -y, 0.0f), hub->AssistForceMode);
    }
    ApplyEnvDrag(*hub);
}

void VehicleAssist::ApplySpinAssist(CarVehicleParent& hub)
{
    engine::Rigidbody* body = hub.Body();
    const Vector3& lv = hub.localVelocity;
    float targetYaw = 0.0f;
    if (autoSteerDrift) {
        // While the sideways speed and the steering agree in sign, the full maxDriftAngle is aimed
        // for; otherwise the angle scales with the steering input.
        const float s = StrictSign(hub.steerInput);
        const float steer = Sign(lv.x) == s ? s : hub.steerInput;
        targetDriftAngle = -(steer * maxDriftAngle);
        const Vector3 p = Vector3(lv.x, 0.0f, lv.z).Normalized();
        const float radians = targetDriftAngle * engine::Mathf::kDeg2Rad;
        const Vector3 q = Vector3(std::sin(radians), 0.0f, std::cos(radians)).Normalized();
        const Vector3 d = p - q;
        // The gap between travel direction p and wanted direction q drives the spin, and the
        // second term damps it more as they line up. Moving straight ahead with input 1 and 70
        // degrees, q is about (-0.94, 0, 0.34), so the gap is about 1.15 and the damping weight
        // 0.34.
        targetYaw = driftSpinSpeed * d.Magnitude() * Sign(d.z) * s - 2.0f * hub.localAngularVel.y * Clamp01(Vector3::Dot(p, q));
    } else {
        float direction = 1.0f;
        // In reverse the pedals set the spin's direction. The brake enters negated, so brake alone
        // flips the spin and throttle alone keeps it.
        if (lv.z < 0.0f) {
            maxAbsBuffer = {hub.accelInput, -hub.brakeInput};
            direction = Sign(VehicleParent::MaxAbs(maxAbsBuffer));
        }
        targetYaw = hub.steerInput * driftSpinSpeed * direction;
    }
    // A fractional exponent of a negative speed has no value; the spin follows the sideways speed's size.
    const float slide = std::pow(std::fabs(lv.x), driftSpinExponent);
    // The torque shrinks to zero as the yaw speed reaches its target. With the default curve and
    // exponent, a sideways speed of 5 gives half strength.
    const float torque = (targetYaw - hub.localAngularVel.y) * driftSpinAssist * driftSpinCurve.Evaluate(slide) * groundedFactor;
    body->AddRelativeTorque(Vector3(0.0f, torque, 0.0f), hub.AssistForceMode);
    if (straightenAssist && Approximately(hub.steerInput, 0.0f) && hub.sqrVelMag > 5.0f) {
        // k is the sideways share of the travel direction. Only nearly straight motion, within
        // about 6 degrees, is corrected, which keeps this torque out of real slides.
        const float k = Vector3::Dot(GetTransform()->Right(), body->Velocity().Normalized());
        if (std::fabs(k) < 0.1f) {
            body->AddRelativeTorque(Vector3(0.0f, k * 100.0f * Sign(lv.z) * driftSpinAssist, 0.0f), hub.AssistForceMode);
        }
    }
}

void VehicleAssist::ApplyDriftPush(CarVehicleParent& hub)
{
    engine::Rigidbody* body = hub.Body();
    const Vector3& lv = hub.localVelocity;
    // The last factor is 0 while the vehicle travels where it points and nears 1 when fully
    // sideways, so straight driving gets no push.
    const float f = (hub.accelInput - hub.brakeInput) * std::fabs(lv.x) * driftPush * groundedFactor *
                    (1.0f - std::fabs(Vector3::Dot(hub.forwardDir, body->Velocity().Normalized())));
    // Only the size of the pedal input counts; the direction comes from the current motion. The
    // forward sign goes into the frame's y, because its z is the axis VehicleBalance yaws about.
    const float size = std::fabs(f);
    body->AddForce(hub.NormRotation() * Vector3(size * Sign(lv.x), size * Sign(lv.z), 0.0f), hub.AssistForceMode);
}

void VehicleAssist::ApplyDownforce(CarVehicleParent& hub)
{
    if (hub.groundedWheels == 0 && !applyDownforceInAir) {
        return;
    }
    engine::Rigidbody* body = hub.Body();
    const float forward = hub.localVelocity.z;
    const float c = downforceCurve.Evaluate(std::fabs(forward));
    const float g = applyDownforceInAir ? 1.0f : groundedFactor;
    // With inversion on, reversing turns the force upward: at a speed of -10 with the default
    // curve, downforce 1 and g at 1, it is +0.5 instead of -0.5.
    const float r = invertDownforceInReverse ? Sign(forward) : 1.0f;
    body->AddRelativeForce(Vector3(0.0f, -(c * downforce * g * r), 0.0f), hub.AssistForceMode);
    if (invertDownforceInReverse && forward < 0.0f) {
        body->AddRelativeTorque(Vector3(c * downforce * g, 0.0f, 0.0f), hub.AssistForceMode);
    }
}

void VehicleAssist::RollOver(CarVehicleParent& hub)
{
    engine::Rigidbody* body = hub.Body();
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    // No speed is below the default threshold of 0, so righting stays off until that is raised.
    // The negated comparisons also send NaN values out here.
    if (world == nullptr || hub.groundedWheels != 0 || !(hub.velMag < rollSpeedThreshold) || !(hub.upDot < 0.8f) ||
        !(rollCheckDistance > 0.0f)) {
        RolledOver = false;
        return;
    }
    const engine::QueryFilter filter{VehicleControl::VehicleGlobalControlManager::groundMaskStatic,
                                     engine::QueryTriggerInteraction::UseGlobal};
    const Vector3 origin = GetTransform()->Position();
    // The rays leave through the roof and both sides, so a tilted vehicle in free fall with
    // nothing near is not counted as rolled over.
    const bool touches = world->Raycast({origin, hub.upDir}, rollCheckDistance, nullptr, filter) ||
                         world->Raycast({origin, hub.rightDir}, rollCheckDistance, nullptr, filter) ||
                         world->Raycast({origin, -hub.rightDir}, rollCheckDistance, nullptr, filter);
    if (!touches) {
        RolledOver = false;
        return;
    }
    RolledOver = true;
    if (steerRollOver && hub.steerInput != 0.0f) {
        body->AddRelativeTorque(Vector3(0.0f, 0.0f, -hub.steerInput * rollOverForce), hub.AssistForceMode);
    } else if (autoRollOver) {
        body->AddRelativeTorque(Vector3(0.0f, 0.0f, -Sign(hub.rightDot) * rollOverForce), hub.AssistForceMode);
    }
}

void VehicleAssist::AirControl(CarVehicleParent& hub)
{
    if (hub.groundedWheels != 0 || !(hub.velMag < airControlSpeedThreshold)) {
        return;
    }
    engine::Rigidbody* body = hub.Body();
    if (!Approximately(hub.steerInput, 0.0f)) {
        body->AddRelativeTorque(Vector3(0.0f, hub.steerInput * steerOnAirForce, 0.0f), hub.AssistForceMode);
    }
    if (!Approximately(hub.accelInput, 0.0f) || !Approximately(hub.brakeInput, 0.0f)) {
        // The brake only turns the push around; its size is the throttle's.
        float z = hub.accelInput * forwardOnAirForce;
        if (hub.brakeInput > 0.0f) {
            z = -z;
        }
        body->AddRelativeForce(Vector3(0.0f, 0.0f, z), hub.AssistForceMode);
    }
}

void VehicleAssist::ApplyEnvDrag(CarVehicleParent& hub)
{
    // The parent on this component's own object decides the environment; the hub is the fallback.
    const VehicleParent* parent = vehicleParent.Get();
    const VehicleEnvironment env = parent != nullptr ? parent->VehicleEnv : hub.VehicleEnv;
    engine::Rigidbody* body = hub.Body();
    if (env == VehicleEnvironment::Water) {
        body->SetDrag(WaterDrag);
    } else if (env == VehicleEnvironment::None) {
        // A value other than these two leaves the drag as it was.
        body->SetDrag(DefaultDrag);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
