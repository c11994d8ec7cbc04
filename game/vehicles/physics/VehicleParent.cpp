/*
 * Drives a wheeled vehicle's physics from one hub that the parts share. An owner binds a body,
 * writes the inputs through the setters and asks for one step. The step derives speeds, axes and
 * the ground frame from the body and the last wheel contacts, then runs the parts in a fixed
 * order, so that a later part works with what earlier ones produced. Without a bound body the step
 * does nothing. A second path poses steering, suspensions, wheels and tracks from given numbers.
 */
#include "game/vehicles/physics/VehicleParent.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/physics/DriveTrain.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/VehicleBalance.h"
#include "game/vehicles/physics/Visuals.h"
#include "game/vehicles/physics/Wheels.h"

#include <algorithm>
#include <cmath>


ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::VehicleParent, "Zumbra.Velk.Mission.Vehicle.Physics.VehicleParent")
{
    ENGINE_FIELD(VehicleBody);
    ENGINE_FIELD(VehicleEnv);
}

// Tuning values, force modes and part references are registered here; the inputs, burnout and the
// values recomputed in each step are not.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::CarVehicleParent,
               "Zumbra.Velk.Mission.Vehicle.Physics.CarVehicleParent")
{
    ENGINE_FIELD(burnoutThreshold);
    ENGINE_FIELD(burnoutSpin);
    ENGINE_FIELD(burnoutSmoothness);
    ENGINE_FIELD(VehicleAssistForUpdate);
    ENGINE_FIELD(SteeringControlForUpdate);
    ENGINE_FIELD(EngineForUpdate);
    ENGINE_FIELD(GearboxTransmissionForUpdate);
    ENGINE_FIELD(SuspensionsForUpdate);
    ENGINE_FIELD(TargetsIFixedUpdateProcess);
    ENGINE_FIELD(WheelsForUpdate);
    ENGINE_FIELD(TracksVisualisatorForUpdate);
    ENGINE_FIELD(suspensionCenterOfMass);
    ENGINE_FIELD(centerOfMassOffset);
    ENGINE_FIELD(AssistForceMode);
    ENGINE_FIELD(WheelForceMode);
    ENGINE_FIELD(SuspensionForceMode);
    ENGINE_FIELD(BalanceForceMode);
    ENGINE_FIELD(VehicleBalanceforUpdate);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Approximately;
using engine::Mathf::Clamp;
using engine::Vector3;

// ---- VehicleParent

void VehicleParent::SetupVehicle(engine::Rigidbody* r)
{
    VehicleBody = r;
    // Null is a valid argument: it unbinds the vehicle, and WheeledStep then returns early.
    if (r != nullptr) {
        r->SetVelocity(Vector3::Zero());
        r->SetAngularVelocity(Vector3::Zero());
    }
    VehicleEnv = VehicleEnvironment::None;
}

// Returns the element with its sign, so {-3, 2, 3} gives -3; the strict comparison keeps the first
// of equal magnitudes.
float VehicleParent::MaxAbs(std::span<const float> nums)
{
    float m = 0.0f;
    for (const float n : nums) {
        if (std::fabs(n) > std::fabs(m)) {
            m = n;
        }
    }
    return m;
}

// ---- CarVehicleParent

CarVehicleParent::~CarVehicleParent() = default;

void CarVehicleParent::OnCreate()
{
    // The ground frame is an object of its own that UpdateParams poses, so OnDestroy has to
    // destroy it explicitly.
    engine::SceneObject* frame = engine::SceneObject::Create("Normal Orientation");
    if (frame != nullptr) {
        frame->SetHideFlags(engine::kHideAndDontSave);
        norm = frame->GetTransform();
    }
    // The interface is looked up once here, so objects added to TargetsIFixedUpdateProcess later
    // are not stepped. Objects without the interface are left out.
    targetIFixUpdProcesses.clear();
    for (const auto& target : TargetsIFixedUpdateProcess) {
        engine::SceneObject* object = target.Get();
        if (object == nullptr) {
            continue;
        }
        if (auto* process = object->GetComponent<IFixedUpdateProcess>()) {
            targetIFixUpdProcesses.emplace_back(dynamic_cast<engine::Component*>(process));
        }
    }
}

void CarVehicleParent::OnDestroy()
{
    if (engine::Transform* frame = norm.Get()) {
        engine::Destroy(frame->GetSceneObject());
    }
}

void CarVehicleParent::SetupVehicle(engine::Rigidbody* r)
{
    // The body is bound first, because Suspension::ResetParameters asks the hub for it to decide
    // whether the hard collider is active.
    VehicleParent::SetupVehicle(r);
    burnout = upshiftHold = downshiftHold = 0.0f;
    accelInput = brakeInput = steerInput = ebrakeInput = 0.0f;
    upshiftPressed = downshiftPressed = reversing = false;
    forwardDir = rightDir = upDir = localVelocity = localAngularVel = wheelContactsVelocity = wheelNormalAverage =
        Vector3::Zero();
    forwardDot = rightDot = upDot = velMag = sqrVelMag = 0.0f;
    groundedWheels = 0;
    if (VehicleAssist* assist = VehicleAssistForUpdate.Get()) {
        assist->ResetParameters();
    }
    if (SteeringControl* steering = SteeringControlForUpdate.Get()) {
        steering->ResetParameters();
    }
    if (GasMotor* motor = EngineForUpdate.Get()) {
        motor->ResetParameters();
    }
    if (GearboxTransmission* gearbox = GearboxTransmissionForUpdate.Get()) {
        gearbox->ResetParameters();
    }
    // Suspensions reset before wheels: a wheel copies its suspension's targetCompression, just set
    // back to 1, into travelDist.
    for (const auto& suspension : SuspensionsForUpdate) {
        if (Suspension* s = suspension.Get()) {
            s->ResetParameters();
        }
    }
    for (const auto& wheel : WheelsForUpdate) {
        if (Wheel* w = wheel.Get()) {
            w->ResetParameters();
        }
    }
    SetCenterOfMass();
}

void CarVehicleParent::FixedUpdateProcess()
{
    WheeledStep();
}

void CarVehicleParent::WheeledStep()
{
    if (Body() == nullptr) {
        return;
    }
    // Parts read the hub's speeds, axes and ground frame, so these are refreshed first. The
    // contacts behind them are those of the previous step, because the wheels cast their rays
    // further down.
    UpdateParams();
    if (VehicleAssist* assist = VehicleAssistForUpdate.Get()) {
        assist->FixedUpdateProcess();
    }
    if (SteeringControl* steering = SteeringControlForUpdate.Get()) {
        steering->FixedUpdateProcess();
    }
    if (GasMotor* motor = EngineForUpdate.Get()) {
        motor->FixedUpdateProcess();
    }
    if (GearboxTransmission* gearbox = GearboxTransmissionForUpdate.Get()) {
        gearbox->FixedUpdateProcess();
    }
    for (const auto& target : targetIFixUpdProcesses) {
        if (auto* process = dynamic_cast<IFixedUpdateProcess*>(target.Get())) {
            process->FixedUpdateProcess();
        }
    }
    // Suspensions go before wheels, since a wheel casts its ray from the maxCompressPoint and
    // along the springDirection computed here. The suspension in turn uses the contact distance
    // its wheel found one step earlier.
    for (const auto& suspension : SuspensionsForUpdate) {
        if (Suspension* s = suspension.Get()) {
            s->FixedUpdateProcess();
        }
    }
    for (const auto& wheel : WheelsForUpdate) {
        if (Wheel* w = wheel.Get()) {
            w->FixedUpdateProcess();
        }
    }
    UpdateShift();
    if (VehicleBalance* balance = VehicleBalanceforUpdate.Get()) {
        balance->FixedUpdateProcess();
    }
    if (TracksVisualisator* tracks = TracksVisualisatorForUpdate.Get()) {
        tracks->ProcessUpdate();
    }
}

void CarVehicleParent::UpdateParams()
{
    engine::Rigidbody* body = Body();
    SetCenterOfMass();
    GetGroundedWheels();
    const engine::Transform* self = GetTransform();
    const Vector3 velocity = body->Velocity();
    // Velocity is taken relative to the ground under the wheels, so a car parked on a moving
    // platform has a localVelocity near zero. velMag below stays the absolute speed.
    localVelocity = self->InverseTransformDirection(velocity - wheelContactsVelocity);
    localAngularVel = self->InverseTransformDirection(body->AngularVelocity());
    velMag = velocity.Magnitude();
    sqrVelMag = velocity.SqrMagnitude();
    forwardDir = self->Forward();
    rightDir = self->Right();
    upDir = self->Up();
    forwardDot = forwardDir.y;
    rightDot = rightDir.y;
    upDot = upDir.y;
    // LookRotation gets the normal as its forward axis, which is why z of this frame is the ground
    // normal. In the air the vehicle's own up axis stands in, as there is no fresh contact normal.
    normRotation = engine::Quaternion::LookRotation(groundedWheels == 0 ? upDir : wheelNormalAverage, forwardDir);
    if (engine::Transform* frame = norm.Get()) {
        frame->SetPositionAndRotation(self->Position(), normRotation);
    }
    // Braking below 1 m/s turns into reversing. Rolling backward without the brake matches neither
    // branch and keeps the flag: at -2 m/s a reversing car stays reversing until its speed reaches
    // 0 or a burnout starts.
    if (brakeInput > 0.0f && localVelocity.z < 1.0f && burnout == 0.0f) {
        reversing = true;
    } else if (localVelocity.z >= 0.0f || burnout > 0.0f) {
        reversing = false;
    }
}

// Blends contacts one after another, so later wheels weigh more: contact speeds of 4, 2 and 0 on
// three grounded wheels give 4, then 3, then 1.5. With no wheel grounded the normal keeps its old
// value, and UpdateParams does not use it.
void CarVehicleParent::GetGroundedWheels()
{
    groundedWheels = 0;
    wheelContactsVelocity = Vector3::Zero();
    for (std::size_t i = 0; i < WheelsForUpdate.size(); ++i) {
        const Wheel* w = WheelsForUpdate[i].Get();
        if (w == nullptr || !w->grounded) {
            continue;
        }
        if (i == 0) {
            wheelContactsVelocity = w->contactVelocity;
            wheelNormalAverage = w->contactPoint.normal;
        } else {
            wheelContactsVelocity = (wheelContactsVelocity + w->contactVelocity) * 0.5f;
            wheelNormalAverage = (wheelNormalAverage + w->contactPoint.normal).Normalized();
        }
        ++groundedWheels;
    }
}

void CarVehicleParent::SetCenterOfMass()
{
    engine::Rigidbody* body = Body();
    // The work is skipped while the body still has the centre stored last time; a different
    // centre, for example on a newly bound body, triggers it again.
    if (body == nullptr || body->CenterOfMass() == lastCenterOfMass) {
        return;
    }
    float d = 0.0f;
    if (suspensionCenterOfMass) {
        for (std::size_t i = 0; i < WheelsForUpdate.size(); ++i) {
            const Wheel* w = WheelsForUpdate[i].Get();
            const Suspension* s = w != nullptr ? w->suspensionParent.Get() : nullptr;
            const float distance = s != nullptr ? s->suspensionDistance : 0.0f;
            // This is a running blend of the suspension lengths: 0.2 and 0.4 give 0.3, which
            // lowers the centre of mass by that much. A wheel without a suspension counts as 0.
            d = i == 0 ? distance : (distance + d) * 0.5f;
        }
    }
    body->ResetInertiaTensor();
    body->SetCenterOfMass(centerOfMassOffset + Vector3(0.0f, -d, 0.0f));
    // The centre is read back from the body, so the comparison above uses the value the body
    // really holds.
    lastCenterOfMass = body->CenterOfMass();
}

// Runs after the gearbox. A press made before a step is marked at the end of that step and cleared
// at the end of the next, so the parts can see it in both. Up and down shifts are tracked
// separately.
void CarVehicleParent::UpdateShift()
{
    if (stopUpShift) {
        upshiftPressed = false;
        stopUpShift = false;
    }
    if (upshiftPressed) {
        stopUpShift = true;
    }
    if (stopDownShift) {
        downshiftPressed = false;
        stopDownShift = false;
    }
    if (downshiftPressed) {
        stopDownShift = true;
    }
}

// Keeps the order of the real step: wheels need the spring vectors and steering degrees of their
// suspensions, and the tracks need the travel of the wheels.
void CarVehicleParent::UpdateProcessFake(float speed, float steering, float compression, float delta)
{
    if (SteeringControl* control = SteeringControlForUpdate.Get()) {
        control->UpdateProcessFake(speed, steering, delta);
    }
    for (const auto& suspension : SuspensionsForUpdate) {
        if (Suspension* s = suspension.Get()) {
            s->UpdateProcessFake(compression);
        }
    }
    for (const auto& wheel : WheelsForUpdate) {
        if (Wheel* w = wheel.Get()) {
            w->UpdateProcessFake(speed, delta);
        }
    }
    if (TracksVisualisator* tracks = TracksVisualisatorForUpdate.Get()) {
        tracks->ProcessUpdate();
    }
}

void CarVehicleParent::SetBrake(float f)
{
    brakeInput = Clamp(f, -1.0f, 1.0f);
}

void CarVehicleParent::SetEbrake(float f)
{
    // Below speed 1 without throttle or brake, a partial pull becomes a full one and a release is
    // ignored: 0.3 gives 1, and a later 0 leaves it at 1. At speed 5 the same 0.3 stays 0.3.
    if ((f > 0.0f || ebrakeInput > 0.0f) && velMag < 1.0f && Approximately(accelInput, 0.0f) &&
        Approximately(brakeInput, 0.0f)) {
        ebrakeInput = 1.0f;
    } else {
        ebrakeInput = engine::Mathf::Clamp01(f);
    }
}

void CarVehicleParent::SetPitch(float f)
{
    pitchInput = Clamp(f, -1.0f, 1.0f);
}

void CarVehicleParent::SetYaw(float f)
{
    yawInput = Clamp(f, -1.0f, 1.0f);
}

void CarVehicleParent::SetRoll(float f)
{
    rollInput = Clamp(f, -1.0f, 1.0f);
}

// Overwrites accelInput, brakeInput and ebrakeInput together, so a SetBrake or SetEbrake meant to
// last must come after it. Braking is all or nothing: -0.4 gives brakeInput 1. An input of 0 holds
// the hand brake below speed 5 and lets the vehicle coast above it.
void CarVehicleParent::SetAccel(float f, bool parking)
{
    f = Clamp(f, -1.0f, 1.0f);
    accelInput = f;
    if (f < -0.01f) {
        accelInput = 0.0f;
        brakeInput = 1.0f;
    } else {
        brakeInput = 0.0f;
    }
    if (parking || (f > -0.01f && f < 0.01f && velMag < 5.0f)) {
        accelInput = 0.0f;
        brakeInput = 0.0f;
        ebrakeInput = 1.0f;
    } else {
        ebrakeInput = 0.0f;
    }
}

void CarVehicleParent::SetSteer(float f)
{
    steerInput = Clamp(f, -1.0f, 1.0f);
}

float CarVehicleParent::GetWheelScreechAmount() const
{
    float amount = 0.0f;
    for (const auto& wheel : WheelsForUpdate) {
        if (const Wheel* w = wheel.Get()) {
            // Only forward slip gets the allowance: sideways 0.5 and forward 0.9 give max(0.5,
            // 0.7) = 0.7, squared to 0.49. Squaring keeps small slips quiet.
            const float s = engine::Mathf::Clamp01(
                std::max(std::fabs(w->sidewaysSlip), std::fabs(w->forwardSlip) - SlipThreshold));
            amount = std::max(amount, s * s);
        }
    }
    return amount;
}

int CarVehicleParent::GetCurrentGear() const
{
    const GearboxTransmission* gearbox = GearboxTransmissionForUpdate.Get();
    return gearbox != nullptr ? gearbox->currentGear : 0;
}

float CarVehicleParent::GetTargetEnginePitch()
{
    GasMotor* motor = EngineForUpdate.Get();
    return motor != nullptr ? motor->GetTargetPitch() : 0.0f;
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
