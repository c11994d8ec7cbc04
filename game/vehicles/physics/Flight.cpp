/*
 * Steps a plane and a helicopter, which fly in different ways. The plane runs as a wheeled vehicle
 * until it is fast enough, then sets the body's velocity and rotation directly from EngineForce
 * and eulerAngles. The helicopter pushes its body with forces and writes only the tilt directly,
 * and it does so only once its engine has spun up. Both read inputForMove, so the input must be
 * stored before the step that should use it.
 */
#include "game/vehicles/physics/Flight.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/Wheels.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::AircraftVehicleParent::Inputs,
               "Zumbra.Velk.Mission.Vehicle.Physics.AircraftVehicleParent.Inputs")
{
    ENGINE_FIELD(XInput);
    ENGINE_FIELD(YInput);
    ENGINE_FIELD(ZInput);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::AircraftVehicleParent,
               "Zumbra.Velk.Mission.Vehicle.Physics.AircraftVehicleParent")
{
    ENGINE_FIELD(Blades);
    ENGINE_FIELD(bladeRotationSpeed);
    ENGINE_FIELD(turbulenceCurve);
    ENGINE_FIELD(takeoffSpeed);
    ENGINE_FIELD(leftAilerons);
    ENGINE_FIELD(rightAilerons);
    ENGINE_FIELD(groundCheckPos);
    ENGINE_FIELD(groundCheckDistance);
    ENGINE_FIELD(forwardSpeed);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::HelicopterVehicleParent::Inputs,
               "Zumbra.Velk.Mission.Vehicle.Physics.HelicopterVehicleParent.Inputs")
{
    ENGINE_FIELD(XInput);
    ENGINE_FIELD(YInput);
    ENGINE_FIELD(ZInput);
    ENGINE_FIELD(CamPos);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::HelicopterVehicleParent::UpdateMoveValues,
               "Zumbra.Velk.Mission.Vehicle.Physics.HelicopterVehicleParent.UpdateMoveValues")
{
    ENGINE_FIELD(SpeedStat);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::HelicopterVehicleParent,
               "Zumbra.Velk.Mission.Vehicle.Physics.HelicopterVehicleParent")
{
    ENGINE_FIELD(BladesBig);
    ENGINE_FIELD(BladesSmall);
    ENGINE_FIELD(ForwardTiltConst);
    ENGINE_FIELD(TurnTiltConst);
    ENGINE_FIELD(StartEngineSpeed);
    ENGINE_FIELD(ForwardMoveCoef);
    ENGINE_FIELD(TurnCoef);
    ENGINE_FIELD(MaxHeightOfFly);
    ENGINE_FIELD(Delta);
    ENGINE_FIELD(DeltaForStartSmooth);
    ENGINE_FIELD(StandartEngineForce);
    ENGINE_FIELD(FloatingForce);
    ENGINE_FIELD(MaxLiftForce);
    ENGINE_FIELD(LiftForceChangeSpeed);
    ENGINE_FIELD(bladeRotationSpeed);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Clamp;
using engine::Mathf::Lerp;
using engine::Mathf::Sign;
using engine::Quaternion;
using engine::Vector3;

namespace {

/// Euler degrees 0..360 as -180..180.
Vector3 SignedEuler(const Vector3& euler)
{
    // 350 becomes -10, while 180 stays 180. The flight code needs signed angles because it clamps
    // them around zero.
    return Vector3(euler.x > 180.0f ? euler.x - 360.0f : euler.x, euler.y > 180.0f ? euler.y - 360.0f : euler.y,
                   euler.z > 180.0f ? euler.z - 360.0f : euler.z);
}

} // namespace

// ---- AircraftVehicleParent

float AircraftVehicleParent::CutAngle(float angle)
{
    // fmod keeps the sign of its input, so one correction is enough: 190 gives -170, -190 gives
    // 170 and 540 gives 180.
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle < -180.0f) {
        angle += 360.0f;
    }
    return angle;
}

// The same input serves both modes: steer and accel feed the wheeled run, the stored copy feeds
// the flight. ZInput, the pitch, matters only in flight.
void AircraftVehicleParent::SetInput(const Inputs& inputs)
{
    inputForMove = inputs;
    SetSteer(inputs.XInput);
    SetAccel(inputs.YInput, false);
}

void AircraftVehicleParent::SetupVehicle(engine::Rigidbody* r)
{
    CarVehicleParent::SetupVehicle(r);
    EngineForce = 0.0f;
}

void AircraftVehicleParent::FixedUpdateProcess()
{
    engine::Rigidbody* body = Body();
    if (body == nullptr) {
        return;
    }
    const float delta = engine::Time::DeltaTime();
    const engine::Transform* bodyTransform = body->GetTransform();
    // The forward speed is read back from the body each step, so whatever slowed the plane since
    // the last one also lowers the value MoveProcess starts from.
    EngineForce = bodyTransform->InverseTransformVector(body->Velocity()).z;

    // MinBladeSpeed is a floor in degrees per step, so the propeller also turns while the plane
    // stands or rolls backwards.
    bladeRotation += std::max(bladeRotationSpeed * EngineForce * delta, MinBladeSpeed);
    for (const auto& handle : Blades) {
        if (engine::Transform* blade = handle.Get()) {
            blade->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, bladeRotation));
        }
    }
    const float pitch = eulerAngles.x;
    const float roll = eulerAngles.z;
    for (const auto& handle : leftAilerons) {
        if (engine::Transform* aileron = handle.Get()) {
            const Vector3 e = aileron->LocalEulerAngles();
            // Roll enters the two sides with opposite signs and pitch with the same one: a roll of
            // 10 at level pitch gives -10 on the left and 10 on the right, each times
            // AileronsFactor.
            aileron->SetLocalEulerAngles(Vector3((-roll - pitch) * AileronsFactor, e.y, e.z));
        }
    }
    for (const auto& handle : rightAilerons) {
        if (engine::Transform* aileron = handle.Get()) {
            const Vector3 e = aileron->LocalEulerAngles();
            aileron->SetLocalEulerAngles(Vector3((roll - pitch) * AileronsFactor, e.y, e.z));
        }
    }

    const Vector3 position = body->Position();
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    const engine::QueryFilter filter{VehicleControl::VehicleGlobalControlManager::wheelCastMaskStatic,
                                     engine::QueryTriggerInteraction::Ignore};
    // groundCheckPos is added in world axes and does not turn with the body. Without a physics
    // world the plane counts as airborne.
    isOnGround = world != nullptr && world->Raycast({position + groundCheckPos, Vector3::Down()}, groundCheckDistance, nullptr, filter);

    // Speed comes from the distance really covered since the last step; a zero time step gives 0
    // instead of a division by zero.
    float speed = delta > 0.0f ? Vector3::Distance(oldPos, position) / delta : 0.0f;
    // Moving backwards makes the speed negative, so a fast backward roll cannot reach a positive
    // take-off speed.
    if (EngineForce <= 0.0f) {
        speed = -speed;
    }
    // Stored before the early return below, so the next distance covers one step in either mode.
    oldPos = position;

    // Two limits keep the plane from flipping between modes. If takeoffSpeed were 40 and the
    // critical part 0.5, it would roll below 20 and fly from 40. In between it rolls on the ground
    // but keeps flying in the air.
    if (speed < takeoffSpeed * CriticalLowSpeedPart || (speed < takeoffSpeed && isOnGround)) {
        WheeledStep();
        // While rolling, the angles follow the body, so flight starts from the attitude it really
        // has. In flight they lead and the body follows.
        eulerAngles = SignedEuler(body->Rotation().EulerAngles());
        return;
    }
    // MoveProcess runs before TurnProcess, so the velocity follows the nose as it pointed at the
    // start of the step.
    RemoveWheels(delta);
    MoveProcess(*body, delta);
    TurnProcess(*body, delta);
}

void AircraftVehicleParent::RemoveWheels(float delta)
{
    for (const auto& handle : SuspensionsForUpdate) {
        if (Suspension* s = handle.Get()) {
            // The compression passed on closes only the fraction delta of the gap: in the air at
            // 0.02, a value of 1 becomes 0.98.
            s->UpdateProcessFake(Lerp(s->targetCompression, isOnGround ? 1.0f : 0.0f, delta));
        }
    }
    // With the gear up the wheels stand on nothing: a contact kept from the take-off run would push the body
    // from where the runway was when the plane comes down.
    for (const auto& handle : WheelsForUpdate) {
        if (Wheel* w = handle.Get()) {
            w->ClearContact();
            w->UpdateProcessFake(0.0f, delta);
        }
    }
}

void AircraftVehicleParent::MoveProcess(engine::Rigidbody& body, float delta)
{
    // Airborne braking counts as no throttle, so the plane keeps half of forwardSpeed as its
    // target. On the ground an input of -1 brings the target to 0.
    const float y = isOnGround ? inputForMove.YInput : engine::Mathf::Clamp01(inputForMove.YInput);
    // Pitch trades height for speed: negative pitch is a climb and lowers the target, a dive
    // raises it, by GFactor at the full TurnAngle.
    EngineForce = Lerp(EngineForce, forwardSpeed * (y + 1.0f) * 0.5f + eulerAngles.x / TurnAngle * GFactor, delta);
    // The whole velocity is replaced, so sideways drift and any fall that gravity added are
    // dropped each step.
    body.SetVelocity(body.GetTransform()->Forward() * EngineForce);
}

void AircraftVehicleParent::TurnProcess(engine::Rigidbody& body, float delta)
{
    const float z = inputForMove.ZInput;
    // Above MaxHeight a climb input counts as none and the nose levels out; diving still works.
    if (std::fabs(z) < 0.01f || (body.Position().y > MaxHeight && z < 0.0f)) {
        eulerAngles.x = engine::Mathf::SmoothDampAngle(eulerAngles.x, 0.0f, xVel, 1.0f, delta);
    } else {
        const float x = eulerAngles.x;
        // Only steering further from level is eased. With a TurnAngle of 40 and a pitch of -20,
        // climbing on runs at half rate while pushing back down runs at full rate.
        const float ease = (z < 0.0f && x < 0.0f) || (z >= 0.0f && x > 0.0f) ? 1.0f - std::fabs(x) / TurnAngle : 1.0f;
        eulerAngles.x = Clamp(x + z * TurnAngle * delta * ease, -TurnAngle, TurnAngle);
    }
    const float xInput = inputForMove.XInput;
    if (std::fabs(xInput) < 0.01f) {
        eulerAngles.z = engine::Mathf::SmoothDampAngle(eulerAngles.z, 0.0f, zVel, SmoothDampAngleSpeed, delta);
    } else {
        const float r = eulerAngles.z;
        // The same easing with opposite signs, since a positive XInput produces a negative roll.
        const float ease = (xInput > 0.0f && r < 0.0f) || (xInput <= 0.0f && r > 0.0f) ? 1.0f - std::fabs(r) / TurnAngle : 1.0f;
        eulerAngles.z = Clamp(r + xInput * -TurnAngle * delta * ease, -TurnAngle, TurnAngle);
    }
    // A right roll (negative z) turns right.
    eulerAngles.y += eulerAngles.z * -TurnFactor;
    // Turbulence goes into the target only and not into eulerAngles, so it does not add up over
    // time or turn the plane.
    const Quaternion target =
        Quaternion::Euler(eulerAngles + Vector3(0.0f, 0.0f, turbulenceCurve.Evaluate(engine::Time::GameTime())));
    // The body closes a share of the gap per step, so a higher Stability makes it follow the
    // angles more tightly.
    body.SetRotation(Quaternion::Slerp(body.Rotation(), target, delta * Stability));
}

// ---- HelicopterVehicleParent

Vector3 HelicopterVehicleParent::VectorXZ(const Vector3& v)
{
    // Dropping the height and normalizing keeps a tilted helicopter's push horizontal and at full
    // strength.
    return Vector3(v.x, 0.0f, v.z).Normalized();
}

void HelicopterVehicleParent::SetupVehicle(engine::Rigidbody* r)
{
    VehicleParent::SetupVehicle(r);
    EngineForce = 0.0f;
    // isEngineReady needs no reset here: the next step clears it while the engine is off.
    engineOn = false;
}

void HelicopterVehicleParent::FixedUpdateProcess()
{
    const float step = engine::Time::FixedDeltaTime();
    const float delta = engine::Time::DeltaTime();
    // This comes first because gravity and the flight test below both depend on the readiness it
    // sets.
    UpdateEngineForce(step);
    UpdateBlades(delta);
    UpdateRigidBody();
    horizontalMove = engine::Vector2(inputForMove.XInput, inputForMove.ZInput);
    engine::Rigidbody* body = VehicleBody.Get();
    // Blades and gravity are handled above this test, so they still change while the engine starts
    // or runs down.
    if (!isEngineReady || !engineOn || body == nullptr) {
        return;
    }
    LiftProcess(*body, delta);
    TurnProcess(*body);
    MoveProcess(*body);
    TiltProcess(step);
}

void HelicopterVehicleParent::UpdateEngineForce(float step)
{
    if (!engineOn) {
        isEngineReady = false;
        // Readiness ends at once, but the force falls by only 1 per second, so the blades run down
        // slowly and a restart picks up from what is left.
        EngineForce = std::max(0.0f, EngineForce - step);
        return;
    }
    if (isEngineReady) {
        // Once running, the force swings around the standard value with the lift: full lift adds
        // FloatingForce, full descent takes it away. MaxLiftForce must not be 0.
        EngineForce = StandartEngineForce + liftForce / MaxLiftForce * FloatingForce;
        return;
    }
    // The engine becomes ready in the step after the force reaches the limit. From rest, a speed
    // of 2 and a limit of 10 take about 5 seconds.
    if (EngineForce >= StandartEngineForce) {
        isEngineReady = true;
    } else {
        EngineForce += StartEngineSpeed * step;
    }
}

void HelicopterVehicleParent::UpdateBlades(float delta)
{
    // In these steps EngineForce moves nothing but the blades; the lift itself comes from
    // liftForce.
    const float degrees = bladeRotationSpeed * EngineForce * delta;
    for (const auto* list : {&BladesBig, &BladesSmall}) {
        for (const auto& handle : *list) {
            if (engine::Transform* blade = handle.Get()) {
                blade->Rotate(Vector3(0.0f, degrees, 0.0f), engine::Space::Self);
            }
        }
    }
}

void HelicopterVehicleParent::UpdateRigidBody()
{
    if (engine::Rigidbody* body = VehicleBody.Get()) {
        // With the engine ready gravity is off, so the helicopter holds its height without any
        // lift input. It falls again as soon as readiness is lost.
        const bool gravity = !isEngineReady;
        if (body->UseGravity() != gravity) {
            body->SetUseGravity(gravity);
        }
    }
}

void HelicopterVehicleParent::LiftProcess(engine::Rigidbody& body, float delta)
{
    const float y = inputForMove.YInput;
    if (y == 0.0f) {
        liftForce = Lerp(liftForce, 0.0f, delta * LiftForceChangeSpeed);
    } else {
        // Reversing the lift starts it from nothing.
        if (Sign(y) != Sign(liftForce)) {
            liftForce = 0.0f;
        }
        // Lift builds up while the input is held: at change speed 5 and a step of 0.02, full input
        // adds 0.1 per step.
        liftForce = Clamp(liftForce + y * delta * LiftForceChangeSpeed, -MaxLiftForce, MaxLiftForce);
    }
    // At the ceiling upward lift is dropped and half of the remaining climb is taken off each
    // step, so 4 goes to 2 and then 1. Downward lift still works.
    if (liftForce > 0.0f && body.Position().y >= MaxHeightOfFly) {
        liftForce = 0.0f;
        const float climb = body.Velocity().y;
        if (climb > 0.0f) {
            body.AddForce(Vector3(0.0f, -climb / 2.0f, 0.0f), engine::ForceMode::VelocityChange);
        }
    }
    // Acceleration mode leaves out the mass, so liftForce means the same for light and heavy
    // bodies.
    body.AddForce(Vector3(0.0f, liftForce, 0.0f), engine::ForceMode::Acceleration);
}

void HelicopterVehicleParent::TurnProcess(engine::Rigidbody& body)
{
    const engine::Transform* self = body.GetTransform();
    const Vector3 offset = self->InverseTransformPoint(inputForMove.CamPos);
    // A sideways camera offset under Delta counts as aligned, which keeps the body from twitching
    // left and right around the goal.
    if (std::fabs(offset.x) < Delta) {
        return;
    }
    float ease = 1.0f;
    if (std::fabs(offset.x) < DeltaForStartSmooth) {
        const Vector3 toCamera = VectorXZ(inputForMove.CamPos - self->Position());
        const float e = Vector3::Dot(self->Forward(), toCamera);
        // The turn ends with the camera behind the tail, where the dot product nears -1 and the
        // torque fades: -0.8 leaves 0.2 of it. With the camera level with the body or ahead, it
        // stays full.
        ease = e >= 0.0f ? 1.0f : 1.0f - std::fabs(e);
    }
    // The minus sign turns the nose away from the camera: a camera on the right gives a turn to
    // the left. The mass factor makes heavier bodies turn about as quickly.
    body.AddRelativeTorque(Vector3(0.0f, body.Mass() * -(ease * TurnCoef * Sign(offset.x)), 0.0f), engine::ForceMode::Force);
}

void HelicopterVehicleParent::MoveProcess(engine::Rigidbody& body)
{
    const engine::Transform* self = body.GetTransform();
    const Vector3 forward = VectorXZ(self->Forward());
    const Vector3 right = VectorXZ(self->Right());
    // Multiplying by the mass cancels it out of the resulting acceleration, so
    // forwardSpeedMultiplier needs no retuning for a heavier body.
    body.AddForce(forward * inputForMove.ZInput * forwardSpeedMultiplier * body.Mass(), engine::ForceMode::Force);
    body.AddForce(right * inputForMove.XInput * forwardSpeedMultiplier * body.Mass(), engine::ForceMode::Force);
}

void HelicopterVehicleParent::TiltProcess(float step)
{
    engine::Rigidbody* body = VehicleBody.Get();
    if (body == nullptr) {
        return;
    }
    // The tilt eases toward the input: with a TurnTiltConst of 20, full input and a step of 0.02,
    // the first step gives 0.4 degrees. It returns to level the same way.
    tilt.x = Lerp(tilt.x, inputForMove.XInput * TurnTiltConst, step);
    tilt.y = Lerp(tilt.y, inputForMove.ZInput * ForwardTiltConst, step);
    // The yaw is read back from the body so that the turn made by the torque is kept. Pitch and
    // roll are overwritten, so a collision cannot tip the helicopter over for long.
    const float yaw = body->GetTransform()->LocalEulerAngles().y;
    body->SetRotation(Quaternion::Euler(tilt.y, yaw, -tilt.x));
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
