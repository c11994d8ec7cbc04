/*
 * Simulates wheels on sprung suspensions. A suspension computes its spring direction and
 * compression, pushes the body off the ground and passes drive to its wheel; the wheel then casts
 * a ray along that spring, works out its rpm and slip, and applies friction. The wheel's contact
 * feeds the suspension in the next step, so the two form a loop that is one step apart. Both also
 * have a posed path that moves the visuals without forces.
 */
#include "game/vehicles/physics/Wheels.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/assets/Mesh.h"
#include "engine/render/components/Renderer.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/DriveForce.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::Wheel, "Zumbra.Velk.Mission.Vehicle.Physics.Wheel")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(suspensionParent);
    ENGINE_FIELD(visual);
    ENGINE_FIELD(feedbackRpmBias);
    ENGINE_FIELD(rpmBiasCurve);
    ENGINE_FIELD(rpmBiasCurveLimit);
    ENGINE_FIELD(axleFriction);
    ENGINE_FIELD(frictionSmoothness);
    ENGINE_FIELD(forwardFriction);
    ENGINE_FIELD(sidewaysFriction);
    ENGINE_FIELD(forwardCurveStretch);
    ENGINE_FIELD(sidewaysCurveStretch);
    ENGINE_FIELD(forwardFrictionCurve);
    ENGINE_FIELD(sidewaysFrictionCurve);
    ENGINE_FIELD(slipDependence);
    ENGINE_FIELD(forwardSlipDependence);
    ENGINE_FIELD(sidewaysSlipDependence);
    ENGINE_FIELD(normalFrictionCurve);
    ENGINE_FIELD(compressionFrictionFactor);
    ENGINE_FIELD(tireRadius);
    ENGINE_FIELD(tireWidth);
    ENGINE_FIELD(targetDrive);
    ENGINE_FIELD(applyForceAtGroundContact);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::Physics::Suspension, "Zumbra.Velk.Mission.Vehicle.Physics.Suspension")
{
    ENGINE_FIELD(vp);
    ENGINE_FIELD(flippedSide);
    ENGINE_FIELD(flippedSideFactor);
    ENGINE_FIELD(initialRotation);
    ENGINE_FIELD(wheel);
    ENGINE_FIELD(brakeForce);
    ENGINE_FIELD(ebrakeForce);
    ENGINE_FIELD(steerRangeMin);
    ENGINE_FIELD(steerRangeMax);
    ENGINE_FIELD(steerFactor);
    ENGINE_FIELD(steerAngle);
    ENGINE_FIELD(ackermannFactor);
    ENGINE_FIELD(camberCurve);
    ENGINE_FIELD(camberOffset);
    ENGINE_FIELD(solidAxleCamber);
    ENGINE_FIELD(oppositeWheel);
    ENGINE_FIELD(sideAngle);
    ENGINE_FIELD(casterAngle);
    ENGINE_FIELD(toeAngle);
    ENGINE_FIELD(pivotOffset);
    ENGINE_FIELD(suspensionDistance);
    ENGINE_FIELD(targetCompression);
    ENGINE_FIELD(springForce);
    ENGINE_FIELD(springForceCurve);
    ENGINE_FIELD(springExponent);
    ENGINE_FIELD(springDampening);
    ENGINE_FIELD(extendSpeed);
    ENGINE_FIELD(applyHardContactForce);
    ENGINE_FIELD(hardContactForce);
    ENGINE_FIELD(hardContactSensitivity);
    ENGINE_FIELD(applyForceAtGroundContact);
    ENGINE_FIELD(leaningForce);
    ENGINE_FIELD(targetDrive);
    ENGINE_FIELD(steerEnabled);
    ENGINE_FIELD(steerInverted);
    ENGINE_FIELD(driveEnabled);
    ENGINE_FIELD(driveInverted);
    ENGINE_FIELD(ebrakeEnabled);
    ENGINE_FIELD(skidSteerBrake);
    ENGINE_FIELD(GenerateHardCollider);
    ENGINE_FIELD(ColliderRadiusFactor);
    ENGINE_FIELD(ColliderHeightFactor);
    ENGINE_FIELD(CompressCol);
    ENGINE_FIELD(CompressTr);
}

namespace Zumbra::Velk::Mission::Vehicle::Physics {

using engine::Mathf::Approximately;
using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kRpmPerRevolution = 314.15927f; // the vehicle rpm unit: revolutions per second x 100 pi
constexpr float kPi = 3.1415927f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

bool IsZero(float v)
{
    return Approximately(v, 0.0f);
}

/// A body other than the vehicle's own, to push back.
engine::Rigidbody* OtherBody(const WheelContact& contact, const engine::Rigidbody* own)
{
    // Static ground has no body, so it yields null just as the vehicle's own body does, and
    // callers then push nothing back.
    engine::Rigidbody* other = contact.body.Get();
    return other != own ? other : nullptr;
}

/// Pushes what the wheel stands on back with the force the vehicle got. A mode that ignores mass is turned into
/// the force it meant for the vehicle, so a car on a heavy platform weighs on it as a car, not as a second gravity.
void PushBack(engine::Rigidbody& other, const engine::Rigidbody& own, const Vector3& force, const Vector3& point,
              engine::ForceMode mode)
{
    switch (mode) {
    case engine::ForceMode::Acceleration:
        // An acceleration of 10 on a vehicle of mass 1000 means a force of 10000, and that is what
        // the other body gets. The modes handled by default already include mass and pass through
        // unchanged.
        other.AddForceAtPosition(-force * own.Mass(), point, engine::ForceMode::Force);
        break;
    case engine::ForceMode::VelocityChange:
        other.AddForceAtPosition(-force * own.Mass(), point, engine::ForceMode::Impulse);
        break;
    default:
        other.AddForceAtPosition(-force, point, mode);
        break;
    }
}

} // namespace

// ---- Suspension

void Suspension::GetSpringVectors()
{
    const engine::Transform* pivot = GetTransform();
    maxCompressPoint = pivot->Position();
    const float a = -std::sin(casterAngle * kDegToRad) * flippedSideFactor;
    const float b = -std::sin(sideAngle * kDegToRad);
    // With both angles 0 this is straight down, (0, -1, 0). A sideAngle of 30 gives (0, -0.5,
    // -0.5) before normalising. The vector cannot be zero: y vanishes only when a or b has reached
    // length 1.
    springDirection = pivot->TransformDirection(Vector3(a, std::max(std::fabs(a), std::fabs(b)) - 1.0f, b)).Normalized();
}

void Suspension::GetCamber()
{
    const Wheel* w = wheel.Get();
    const Suspension* opposite = oppositeWheel.Get();
    // On a solid axle the camber follows the line between the two wheel visuals. An opposite wheel
    // exactly along local -z gives atan2(-1, 0) = -90, plus 90, so 0; raising it by a tenth of the
    // distance gives about 5.7 degrees.
    if (solidAxleCamber && opposite != nullptr) {
        const Wheel* other = opposite->wheel.Get();
        const engine::Transform* mine = w != nullptr ? w->visual.Get() : nullptr;
        const engine::Transform* theirs = other != nullptr ? other->visual.Get() : nullptr;
        if (mine == nullptr || theirs == nullptr) {
            // Without both visuals there is no line to measure, so the previous camber stays.
            return;
        }
        const Vector3 v =
            GetTransform()->InverseTransformDirection((theirs->Position() - mine->Position()).Normalized());
        camberAngle = camberOffset + std::atan2(v.z, v.y) * kRadToDeg + 90.0f;
        return;
    }
    camberAngle = camberOffset + camberCurve.Evaluate(w != nullptr ? w->travelDist : targetCompression);
}

// Compression runs from 1, fully extended, to 0, fully compressed: a contact distance of 0.1 on a
// 0.4 suspension gives 0.25. A negative distance means the wheel is pressed past its stop;
// compression is then 0 and the excess goes into penetration. A suspension without length has no
// ratio to form and counts as compressed.
void Suspension::StepCommon(Wheel* w)
{
    GetCamber();
    GetSpringVectors();
    const float distance = w != nullptr ? w->contactPoint.distance : suspensionDistance;
    compression = suspensionDistance > 0.0f ? std::min(targetCompression, Clamp01(distance / suspensionDistance))
                                            : std::min(targetCompression, 0.0f);
    penetration = std::min(0.0f, distance);
}

void Suspension::FixedUpdateProcess()
{
    const engine::Transform* pivot = GetTransform();
    upDir = pivot->Up();
    forwardDir = pivot->Forward();
    // Every physics step allows the full travel again, which also undoes a value left by
    // UpdateProcessFake.
    targetCompression = 1.0f;
    Wheel* w = wheel.Get();
    StepCommon(w);
    CarVehicleParent* hub = vp.Get();
    if (targetCompression > 0.0f && hub != nullptr && w != nullptr) {
        ApplySuspensionForce(*hub, *w);
    }
    if (w != nullptr) {
        DriveForce* wheelDrive = w->targetDrive.Get();
        DriveForce* ownDrive = targetDrive.Get();
        if (wheelDrive != nullptr && ownDrive != nullptr) {
            ownDrive->active = driveEnabled;
            // Feedback goes up and drive goes down: the rpm the wheel reported in its last step is
            // copied to the suspension's drive before that drive is handed to the wheel.
            ownDrive->feedbackRPM = wheelDrive->feedbackRPM;
            wheelDrive->SetDrive(*ownDrive);
        }
    }
    // The sign comes from the range limit, not from steerAngle: with limits -30 and 30, an angle
    // of -0.5 gives 0.5 * -30 = -15.
    steerDegrees = std::fabs(steerAngle) * (steerAngle > 0.0f ? steerRangeMax : steerRangeMin);
}

void Suspension::ApplySuspensionForce(CarVehicleParent& hub, Wheel& w)
{
    if (!w.grounded) {
        return;
    }
    engine::Rigidbody* body = hub.Body();
    if (body == nullptr) {
        return;
    }
    const Quaternion& frame = hub.NormRotation();
    const Quaternion toFrame = Quaternion::Inverse(frame);
    // The body's speed at the pivot along the ground normal; negative means it is sinking towards
    // the ground.
    const float s = (toFrame * body->GetPointVelocity(GetTransform()->Position())).z;
    const Vector3 point = applyForceAtGroundContact ? w.contactPoint.point : w.GetTransform()->Position();
    const Vector3 normal = frame * Vector3::Forward();
    engine::Rigidbody* other = OtherBody(w.contactPoint, body);
    if (suspensionDistance > 0.0f && targetCompression > 0.0f) {
        Vector3 direction = normal;
        if (leaningForce) {
            const float k = Vector3::Dot(normal, hub.upDir);
            // The fifth power favours the suspension's own up axis as soon as the vehicle leans: a
            // dot product of 0.8 leaves a weight of only about 0.33 for the ground normal.
            direction = Vector3::Lerp(upDir, normal, std::fabs(std::pow(k, 5.0f)));
        }
        // The curve is read at 1 - compression, so force follows how far the spring is pressed in.
        // Sinking adds force and rebound takes some away, with the speed limited to 1 m/s either
        // way. A curve value of 0.75 with exponent 1, dampening 0.2 and s = -0.5 gives 0.75 + 0.1
        // = 0.85.
        const float magnitude = std::pow(springForceCurve.Evaluate(1.0f - compression), std::max(1.0f, springExponent)) -
                                (1.0f - targetCompression) - springDampening * Clamp(s, -1.0f, 1.0f);
        const Vector3 force = direction * springForce * magnitude;
        body->AddForceAtPosition(force, point, hub.SuspensionForceMode);
        if (other != nullptr) {
            PushBack(*other, *body, force, w.contactPoint.point, hub.SuspensionForceMode);
        }
    }
    // At the end of the travel an extra push replaces the hard collider where none is used.
    if (IsZero(compression) && applyHardContactForce && !GenerateHardCollider) {
        // Rebound speed is cut to 0, so this term pushes away from the ground and does not pull
        // down. With sensitivity 0.1, s = -3 and penetration -0.05, h is -0.15 and the push is
        // 0.15 * hardContactForce.
        const float h = Clamp(s, -hardContactSensitivity, 0.0f) + penetration;
        body->AddForceAtPosition(-(frame * Vector3(0.0f, 0.0f, h)) * hardContactForce, point, hub.SuspensionForceMode);
    }
}

// Compression equals the given value as long as the wheel's contact distance is the full
// suspension length, which is what Wheel::ClearContact leaves behind; a nearer contact would win
// through the minimum in StepCommon.
void Suspension::UpdateProcessFake(float targetCompess)
{
    const engine::Transform* pivot = GetTransform();
    upDir = pivot->Up();
    forwardDir = pivot->Forward();
    targetCompression = targetCompess;
    StepCommon(wheel.Get());
    steerDegrees = std::fabs(steerAngle) * (steerAngle > 0.0f ? steerRangeMax : steerRangeMin);
}

void Suspension::ResetParameters()
{
    GetCamber();
    steerRangeMax = std::max(steerRangeMin, steerRangeMax);
    targetCompression = 1.0f;
    GetTransform()->SetLocalRotation(initialRotation);
    if (GenerateHardCollider) {
        if (engine::Transform* compress = CompressTr.Get()) {
            const CarVehicleParent* hub = vp.Get();
            // The hard collider is needed only while a body runs physics; a posed vehicle has it
            // switched off.
            compress->GetSceneObject()->SetActive(hub != nullptr && hub->Body() != nullptr);
        }
    }
}

// Must run in the rest pose, because ResetParameters later restores the rotation stored here. A
// pivot whose forward axis points to the vehicle's left counts as flipped, and the factor of -1
// lets the same formulas serve both sides.
void Suspension::SetInitialParams()
{
    const CarVehicleParent* hub = vp.Get();
    const engine::Transform* root = hub != nullptr ? hub->GetTransform() : GetTransform()->Root();
    flippedSide = Vector3::Dot(GetTransform()->Forward(), root->Right()) < 0.0f;
    flippedSideFactor = flippedSide ? -1.0f : 1.0f;
    initialRotation = GetTransform()->LocalRotation();
}

// ---- Wheel

float Wheel::EvaluateTorque(float t) const
{
    // At standstill the torque comes from the bias curve, and it reaches the plain value once
    // rawRPM gets to the limit in the target's direction. With limit 1000, rawRPM 500, t = 0.4 and
    // a curve value of 0.8, the result is 0.6.
    return Lerp(rpmBiasCurve.Evaluate(t), t, rawRPM / (rpmBiasCurveLimit * engine::Mathf::Sign(actualTargetRPM)));
}

// A true result also guarantees that the wheel has a drive, which the burnout push in
// FixedUpdateProcess relies on.
bool Wheel::BurnoutActive(const CarVehicleParent& hub) const
{
    const DriveForce* drive = targetDrive.Get();
    return hub.burnout > 0.0f && drive != nullptr && drive->rpm != 0.0f && actualEbrake * hub.ebrakeInput == 0.0f &&
           grounded;
}

// Contact comes first, then rpm, pose, slip and friction, each using the results before it.
// Rotation precedes position because PositionWheel reads the yaw that RotateWheel sets, and slip
// needs the currentRPM from ApplyDrive.
void Wheel::FixedUpdateProcess()
{
    CarVehicleParent* hub = vp.Get();
    Suspension* suspension = suspensionParent.Get();
    if (hub == nullptr || suspension == nullptr) {
        return;
    }
    engine::Rigidbody* body = hub->Body();
    const float step = engine::Time::FixedDeltaTime();
    upDir = GetTransform()->Up();
    actualRadius = tireRadius;
    circumference = tireRadius * kPi * 2.0f;
    // The velocity is taken at the force point of the previous step, as the new contact is not
    // known yet.
    localVel = body != nullptr ? body->GetPointVelocity(forceApplicationPoint) : Vector3::Zero();
    const DriveForce* drive = targetDrive.Get();
    actualEbrake = suspension->ebrakeEnabled ? suspension->ebrakeForce : 0.0f;
    actualTargetRPM = drive != nullptr ? (suspension->driveInverted ? -drive->rpm : drive->rpm) : 0.0f;
    // A burnout shifts torque from the drive to the raw throttle: torque 0.3, full throttle and
    // burnout 0.5 give 0.65.
    actualTorque = suspension->driveEnabled && drive != nullptr
                       ? Lerp(drive->torque, std::fabs(hub->accelInput), hub->burnout)
                       : 0.0f;

    if (getContact) {
        GetWheelContact(*suspension);
    } else if (grounded) {
        // With ray casts switched off, the last contact is carried along with the wheel.
        contactPoint.point += localVel * step;
    }
    airTime = grounded ? 0.0f : airTime + step;
    forceApplicationPoint = applyForceAtGroundContact ? contactPoint.point : GetTransform()->Position();

    GetRawRPM(*hub, *suspension);
    ApplyDrive(*hub, *suspension);

    // Compression shows at once, so the wheel does not sink into the ground. In the air it extends
    // gradually: extendSpeed 10 and a step of 0.02 cover a fifth of the remaining way per step.
    if (suspension->compression < travelDist || grounded) {
        travelDist = suspension->compression;
    } else {
        travelDist = Lerp(travelDist, suspension->compression, suspension->extendSpeed * step);
    }

    RotateWheel(*suspension, step, true);
    PositionWheel(*suspension, true);
    GetSlip();
    ApplyFriction(*hub, *suspension);

    if (BurnoutActive(*hub) && body != nullptr) {
        // forwardDir times the negated side factor points to the vehicle's left on both sides, so
        // with positive rpm and steering the driven end swings left. The torque share is capped at
        // 0.1.
        const Vector3 push = suspension->forwardDir * (-suspension->flippedSideFactor) * hub->steerInput *
                             hub->burnoutSpin * currentRPM * std::min(0.1f, drive->torque) * 0.001f * hub->burnout;
        body->AddForceAtPosition(push, suspension->GetTransform()->Position(), hub->WheelForceMode);
    }
}

void Wheel::GetWheelContact(const Suspension& suspension)
{
    // The ray starts at the top of the travel and must reach the tyre's bottom at full extension,
    // hence the added radius. The lower limit keeps its length positive.
    const float length =
        std::max(suspension.suspensionDistance * std::max(0.001f, suspension.targetCompression) + actualRadius, 0.001f);
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    engine::RaycastHit hit;
    const engine::QueryFilter filter{VehicleControl::VehicleGlobalControlManager::wheelCastMaskStatic,
                                     engine::QueryTriggerInteraction::Ignore};
    const engine::Transform* self = GetTransform();
    if (world != nullptr &&
        world->Raycast({suspension.maxCompressPoint, suspension.springDirection}, length, &hit, filter)) {
        grounded = true;
        // Distance is measured to the wheel centre: a hit at 0.5 with radius 0.35 leaves 0.15 of
        // travel, and a hit nearer than the radius gives a negative distance.
        contactPoint.distance = hit.distance - actualRadius;
        contactPoint.point = hit.point + localVel * engine::Time::FixedDeltaTime();
        contactPoint.grounded = true;
        contactPoint.normal = hit.normal;
        contactPoint.relativeVelocity = self->InverseTransformDirection(localVel);
        contactPoint.col = hit.collider;
        contactPoint.body = hit.rigidbody;
        if (hit.rigidbody != nullptr) {
            contactVelocity = hit.rigidbody->GetPointVelocity(contactPoint.point);
            // Subtracting the ground body's own motion means that a wheel at rest on a moving
            // platform shows no slip.
            contactPoint.relativeVelocity -= self->InverseTransformDirection(contactVelocity);
        } else {
            contactVelocity = Vector3::Zero();
        }
        return;
    }
    grounded = false;
    // A miss reports the full length, which StepCommon reads as fully extended.
    contactPoint.distance = suspension.suspensionDistance;
    contactPoint.point = Vector3::Zero();
    contactPoint.grounded = false;
    contactPoint.normal = upDir;
    contactPoint.relativeVelocity = Vector3::Zero();
    contactPoint.col = nullptr;
    contactPoint.body = nullptr;
    contactVelocity = Vector3::Zero();
}

void Wheel::GetRawRPM(const CarVehicleParent& hub, const Suspension& suspension)
{
    if (grounded) {
        // On the ground the rpm follows from the ground speed: 10 m/s forward with a circumference
        // of 2 is 5 turns per second, about 1571. The wheel's local x points backward on the
        // unflipped side, hence the minus sign.
        rawRPM = suspension.flippedSideFactor * (contactPoint.relativeVelocity.x / circumference * -kRpmPerRevolution);
        return;
    }
    // In the air there is no ground speed to measure, so the last rpm moves towards the drive's
    // target.
    rawRPM = Lerp(rawRPM, actualTargetRPM,
                  engine::Time::TimeScale() *
                      (actualTorque + suspension.brakeForce * hub.brakeInput + actualEbrake * hub.ebrakeInput));
}

// Starts from the ground rpm, pulls it towards the drive, then towards 0 for the brakes. With
// rawRPM 1000, no drive or axle friction, brake 0.5 and a bias curve that returns its input, r
// drops to 500 and currentRPM becomes 750. The gap of 250 is what GetSlip turns into forward slip.
void Wheel::ApplyDrive(const CarVehicleParent& hub, const Suspension& suspension)
{
    const DriveForce* drive = targetDrive.Get();
    const float driveRpm = drive != nullptr ? drive->rpm : 0.0f;
    const float motion = suspension.skidSteerBrake ? hub.localAngularVel.y : hub.localVelocity.z;
    // Moving forward, the brake input brakes; otherwise the throttle does, since the brake input
    // then serves for reversing. Skid-steered wheels choose by turning direction instead.
    float brake = motion > 0.0f ? suspension.brakeForce * hub.brakeInput
                                : suspension.brakeForce * Clamp01(hub.accelInput);
    if (IsZero(actualTorque)) {
        brake += axleFriction * 0.1f;
    }
    if (driveRpm != 0.0f) {
        // A burnout releases the foot brake of a driven wheel but leaves the hand brake alone.
        brake *= 1.0f - hub.burnout;
    }
    const float ebrake = actualEbrake * hub.ebrakeInput;
    const bool driven = (!(IsZero(actualTorque) && std::fabs(actualTargetRPM) < 0.01f) && !IsZero(actualTargetRPM)) ||
                        brake + ebrake > 0.0f;
    const float t1 = driven ? EvaluateTorque(actualTorque) : actualTorque;
    float r = Lerp(rawRPM, actualTargetRPM, t1);
    // The stronger brake counts, not the sum of both.
    r = Lerp(r, 0.0f, std::max(brake, ebrake));
    const float t2 = driven ? EvaluateTorque(brake + actualTorque + ebrake) : brake + actualTorque + ebrake;
    currentRPM = Lerp(rawRPM, r, t2);
    if (DriveForce* own = targetDrive.Get()) {
        // A bias of 0 reports the wheel's own rpm to the drive, a bias of 1 the ground rpm.
        own->feedbackRPM = Lerp(currentRPM, rawRPM, feedbackRpmBias);
    }
}

void Wheel::RotateWheel(const Suspension& suspension, float delta, bool running)
{
    const float flipped = suspension.flippedSideFactor;
    // The wheels of one axle steer by different amounts: 20 degrees with a factor of 0.1 becomes
    // 22 on one side and 18 on the other.
    const float ackermann = engine::Mathf::Sign(suspension.steerAngle) == flipped ? 1.0f + suspension.ackermannFactor
                                                                                : 1.0f - suspension.ackermannFactor;
    GetTransform()->SetLocalEulerAngles(Vector3(suspension.camberAngle + suspension.casterAngle * suspension.steerAngle * flipped,
                                                suspension.steerDegrees * ackermann - suspension.toeAngle * flipped, 0.0f));
    // The posed path passes false, because it spins the visual itself from a given speed.
    if (running) {
        SpinVisual(currentRPM * flipped * delta);
    }
}

void Wheel::SpinVisual(float degrees)
{
    engine::Transform* mesh = visual.Get();
    if (mesh == nullptr) {
        return;
    }
    mesh->Rotate(Vector3(0.0f, 0.0f, degrees), engine::Space::Self);
    const Vector3 euler = mesh->LocalEulerAngles();
    // The mesh may turn about its local z only; any tilt that creeps in through rounding is
    // removed here.
    if (!IsZero(euler.x) || !IsZero(euler.y)) {
        mesh->SetLocalEulerAngles(Vector3(0.0f, 0.0f, euler.z));
    }
}

void Wheel::PositionWheel(const Suspension& suspension, bool running)
{
    engine::Transform* mesh = visual.Get();
    if (mesh == nullptr) {
        return;
    }
    const float m = std::max(std::fabs(std::sin(suspension.sideAngle * kDegToRad)),
                             std::fabs(std::sin(suspension.casterAngle * kDegToRad)));
    const float psi = GetTransform()->LocalEulerAngles().y * kDegToRad;
    const engine::Transform* pivot = suspension.GetTransform();
    const float travel = running ? travelDist : suspension.targetCompression;
    // Starts at the top of the travel and goes down the spring. A tilted spring lifts the centre
    // by the squared sine of the larger angle times the radius, and the pivotOffset terms carry
    // the wheel around its steering pivot, cancelling at zero yaw.
    mesh->SetPosition(suspension.maxCompressPoint +
                      suspension.springDirection * suspension.suspensionDistance * travel + upDir * (m * m * actualRadius) +
                      pivot->TransformDirection(Vector3(std::sin(psi), 0.0f, std::cos(psi))) * suspension.pivotOffset -
                      suspension.forwardDir * suspension.pivotOffset);
}

void Wheel::GetSlip()
{
    if (!grounded) {
        forwardSlip = 0.0f;
        sidewaysSlip = 0.0f;
        return;
    }
    // The stretch values scale the slip along the friction curves and must not be 0. With a
    // stretch of 1, sliding sideways at 2 m/s gives 0.2, and an rpm gap of 50 gives 0.5.
    sidewaysSlip = contactPoint.relativeVelocity.z * 0.1f / sidewaysCurveStretch;
    forwardSlip = (rawRPM - currentRPM) * 0.01f / forwardCurveStretch;
}

void Wheel::ApplyFriction(CarVehicleParent& hub, const Suspension& suspension)
{
    if (!grounded) {
        return;
    }
    engine::Rigidbody* body = hub.Body();
    if (body == nullptr) {
        return;
    }
    float f = forwardSlip;
    float g = sidewaysSlip;
    // The mode changes only where the friction curves are read; the direction of the force still
    // comes from the plain slip. With forward 0.5 and sideways 0.2, the dependent mode reads both
    // curves at 0.3.
    switch (slipDependence) {
    case SlipDependenceMode::dependent:
        f = forwardSlip - sidewaysSlip;
        g = sidewaysSlip - forwardSlip;
        break;
    case SlipDependenceMode::forward:
        f = forwardSlip - sidewaysSlip;
        break;
    case SlipDependenceMode::sideways:
        g = sidewaysSlip - forwardSlip;
        break;
    case SlipDependenceMode::independent:
        break;
    }
    // Sliding one way uses up grip the other way: a dependence of 1 and a sideways slip of 0.4
    // leave 0.6 of the forward grip. A dependence of 2 or more removes the effect.
    const float p = Clamp01(forwardSlipDependence - Clamp01(std::fabs(sidewaysSlip)));
    const float q = Clamp01(sidewaysSlipDependence - Clamp01(std::fabs(forwardSlip)));
    // A burnout loosens sideways grip so the end can swing: burnout 0.5 at half throttle leaves a
    // quarter, full throttle none.
    const float h = BurnoutActive(hub) ? (1.0f - hub.burnout) * (1.0f - std::fabs(hub.accelInput)) : 1.0f;
    const float x = suspension.flippedSideFactor * p * forwardFrictionCurve.Evaluate(std::fabs(f)) *
                    engine::Mathf::StrictSign(forwardSlip) * forwardFriction;
    const float z = -(q * sidewaysFriction * sidewaysFrictionCurve.Evaluate(std::fabs(g)) *
                      engine::Mathf::StrictSign(sidewaysSlip) *
                      normalFrictionCurve.Evaluate(Clamp01(Vector3::Dot(contactPoint.normal, Vector3::Up()))) * h);
    const float sideways = suspension.GetTransform()->InverseTransformDirection(localVel).z;
    // Grip depends on load only while the wheel slides sideways, with the full effect from 0.1
    // m/s. Factor 0.5 and compression 0.25 give 0.5 + 0.5 * 0.75 = 0.875.
    const float c = 1.0f - compressionFrictionFactor +
                    compressionFrictionFactor * (1.0f - suspension.compression) * Clamp01(std::fabs(sideways) * 10.0f);
    // The force is smoothed over steps: smoothness 0 takes the new value at once, 0.9 moves a
    // tenth of the way.
    frictionForce = Vector3::Lerp(frictionForce, GetTransform()->TransformDirection(Vector3(x, 0.0f, z)) * c,
                                  1.0f - frictionSmoothness);
    body->AddForceAtPosition(frictionForce, forceApplicationPoint, hub.WheelForceMode);
    if (engine::Rigidbody* other = OtherBody(contactPoint, body)) {
        PushBack(*other, *body, frictionForce, contactPoint.point, hub.WheelForceMode);
    }
}

// Leaves the wheel's own grounded flag to the callers, which clear it first.
void Wheel::ResetContactPoint()
{
    const Suspension* suspension = suspensionParent.Get();
    contactPoint.distance = suspension != nullptr ? suspension->suspensionDistance : 0.0f;
    contactPoint.point = Vector3::Zero();
    contactPoint.grounded = false;
    contactPoint.normal = upDir;
    contactPoint.relativeVelocity = Vector3::Zero();
    contactPoint.col = nullptr;
    contactPoint.body = nullptr;
    contactVelocity = Vector3::Zero();
}

void Wheel::ClearContact()
{
    grounded = false;
    ResetContactPoint();
}

// Expects the suspension to be reset already, since travelDist starts from its targetCompression.
void Wheel::ResetParameters()
{
    const Suspension* suspension = suspensionParent.Get();
    travelDist = suspension != nullptr ? suspension->targetCompression : 1.0f;
    currentRPM = rawRPM = airTime = forwardSlip = sidewaysSlip = 0.0f;
    forceApplicationPoint = frictionForce = Vector3::Zero();
    getContact = true;
    grounded = false;
    ResetContactPoint();
}

void Wheel::UpdateProcessFake(float speed, float delta)
{
    Suspension* suspension = suspensionParent.Get();
    if (suspension == nullptr) {
        return;
    }
    RotateWheel(*suspension, delta, false);
    if (suspension->compression < travelDist || grounded) {
        travelDist = suspension->compression;
    } else {
        travelDist = Lerp(travelDist, suspension->compression, suspension->extendSpeed * engine::Time::FixedDeltaTime());
    }
    actualRadius = tireRadius;
    circumference = tireRadius * kPi * 2.0f;
    // Radius and up axis are refreshed after the rotation and before PositionWheel, which uses
    // both.
    upDir = GetTransform()->Up();
    // A wheel without a radius cannot roll, and the division below needs a circumference.
    if (circumference > 0.0f) {
        SpinVisual(speed / circumference * kRpmPerRevolution * suspension->flippedSideFactor * delta);
    }
    PositionWheel(*suspension, true);
}

void Wheel::UpdateWheelDimensions(float radiusMargin, float widthMargin)
{
    const engine::Transform* mesh = visual.Get();
    const engine::MeshFilter* filter =
        mesh != nullptr ? mesh->GetSceneObject()->GetComponentInChildren<engine::MeshFilter>(true) : nullptr;
    if (filter == nullptr || filter->SharedMesh() == nullptr) {
        engine::Log::Error("No rim or tire meshes found for getting wheel dimensions.");
        return;
    }
    // Only the mesh object's own scale is applied; scales of its parents do not enter the result.
    const Vector3 scale = filter->GetTransform()->LocalScale();
    float radius = 0.0f;
    float width = 0.0f;
    for (const Vector3& v : filter->SharedMesh()->Vertices()) {
        const Vector3 s = Vector3::Scale(v, scale);
        // The axle is the mesh's z axis, so the radius is the largest distance from it in x and y:
        // a vertex at (0.3, 0.4) gives 0.5.
        radius = std::max(radius, std::sqrt(s.x * s.x + s.y * s.y));
        width = std::max(width, std::fabs(s.z));
    }
    tireRadius = radius + radiusMargin;
    tireWidth = width * 0.5f + widthMargin;
}

} // namespace Zumbra::Velk::Mission::Vehicle::Physics
