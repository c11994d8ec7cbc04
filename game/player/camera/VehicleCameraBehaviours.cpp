/*
 * Works out where a vehicle's camera stands and which way it looks, step by step, from look input,
 * the vehicle's movement and the obstacles around it. ProceedCameraPosture chooses a rotation,
 * sets a wished position behind a pivot above the vehicle, asks the camera dummy whether that
 * place is free, and then pulls in or eases the position. OnActivate has to come first, because it
 * fills the angles and input settings used for turning. PostureToCheck carries the result from one
 * step to the next. The water variant corrects the height of the finished car posture, while the
 * tank variant replaces the whole step and shares only the helpers.
 */
#include "game/player/camera/VehicleCameraBehaviours.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/player/camera/ICameraDummy.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>

namespace Cam = Zumbra::Velk::Mission::Camera;

ENGINE_REFLECT(Cam::ThirdPersonCarCameraBehaviour::CarCameraConfig,
               "Zumbra.Velk.Mission.Camera.ThirdPersonCarCameraBehaviour.CarCameraConfig")
{
    ENGINE_FIELD(ConfigName);
    ENGINE_FIELD(AdditionalOffset);
    ENGINE_FIELD(AdditionalDefaultRotation);
}
ENGINE_REFLECT(Cam::ThirdPersonCarCameraBehaviour, "Zumbra.Velk.Mission.Camera.ThirdPersonCarCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour, Cam::IFOVControlled>();
    ENGINE_FIELD(cameraTargetOffset);
    ENGINE_FIELD(maxSpeedForElongation);
    ENGINE_FIELD(xSpeed);
    ENGINE_FIELD(ySpeed);
    ENGINE_FIELD(speedMult);
    ENGINE_FIELD(yLimitMax);
    ENGINE_FIELD(yLimitMin);
    ENGINE_FIELD(configs);
    ENGINE_FIELD(cameraFovControllerSettings);
    ENGINE_FIELD(defaultConfig);
}
ENGINE_REFLECT(Cam::CarInWaterCameraBehaviour, "Zumbra.Velk.Mission.Camera.CarInWaterCameraBehaviour") {}
ENGINE_REFLECT(Cam::ThirdPersonTankCameraBehaviour, "Zumbra.Velk.Mission.Camera.ThirdPersonTankCameraBehaviour") {}

namespace Zumbra::Velk::Mission::Camera {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// A direction for the pull off an obstacle; none when the two points coincide.
Vector3 DirectionOrZero(const Vector3& from, const Vector3& to)
{
    const Vector3 d = to - from;
    const float length = d.Magnitude();
    // Dividing by a length near zero would give unusable numbers; with the zero vector the
    // callers' shift along the direction simply becomes nothing.
    return length > engine::Mathf::kEpsilon ? d / length : Vector3::Zero();
}

} // namespace

// ---- car ----

const std::string& ThirdPersonCarCameraBehaviour::GetName() const
{
    // The caller gets a reference, so the string is a static that outlives the call.
    static const std::string name = CameraBehaviourNames::ThirdPersonCarCameraName;
    return name;
}

// A distance of 0 would put the camera on the pivot itself, where there is no direction between
// the two, and the tank camera also divides by this value.
float ThirdPersonCarCameraBehaviour::BackDistance() const
{
    const float z = Offset().z;
    return engine::Mathf::Approximately(z, 0.0f) ? 1.0f : z;
}

void ThirdPersonCarCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    Dummy = references.CameraDummy;
    cameraManager = references.CameraManager;
    waterManager = references.WaterManager;
    TargetTransform = engine::Handle<engine::Transform>(target);
    LastTargetPos = Vector3::Zero();
    if (cameraManager != nullptr) {
        cameraManager->GetNearClipPlaneSize(HalfWidth, halfHeight);
    }
    // A posture still held from an earlier activation is kept. Otherwise the start comes from the
    // dummy, or from the game camera's rotation when there is no dummy.
    if (!PostureToCheck) {
        PostureToCheck = Dummy != nullptr ? Dummy->GetPosture()
                                          : CameraPosture(Vector3::Zero(), cameraManager != nullptr
                                                                               ? cameraManager->GetGameCameraRotation()
                                                                               : Quaternion::Identity());
    }
    // The tank camera turns from these angles in its first step, so without them its view would
    // not continue from the starting posture.
    ReadAngles(PostureToCheck->rotation);
    // Filled on the first activation and kept after that, since OnDeactivate does not clear it;
    // GetSpeedMultipler then reads the multiplier from here.
    if (!inputParameters) {
        inputParameters = RotationByInputParams{xSpeed, ySpeed, speedMult, yLimitMax, yLimitMin};
    }
    activateTime = engine::Time::GameTime();
}

// Dropping the posture makes the next activation take a new starting view, and dropping the bounds
// means SetTargetBounds has to be called again. The target, the configuration and the input
// settings stay.
void ThirdPersonCarCameraBehaviour::OnDeactivate()
{
    Dummy = nullptr;
    PostureToCheck.reset();
    LastTargetPos = Vector3::Zero();
    isHaveBounds = false;
}

// Bounds given for the previous target remain in force until SetTargetBounds replaces them or the
// camera is deactivated.
void ThirdPersonCarCameraBehaviour::SetNewTarget(engine::Transform* target)
{
    TargetTransform = engine::Handle<engine::Transform>(target);
    LastTargetPos = Vector3::Zero();
}

// The second argument is the full size, not the half size: centre (0, 1, 0) with size (2, 2, 4)
// gives corners (-1, 0, -2) and (1, 2, 2).
void ThirdPersonCarCameraBehaviour::SetTargetBounds(const Vector3& center, const Vector3& bounds)
{
    isHaveBounds = true;
    minBoundsExtents = center - bounds * 0.5f;
    maxBoundsExtents = center + bounds * 0.5f;
}

// An unknown name falls back to the default configuration, and among entries with the same name
// the first one wins.
void ThirdPersonCarCameraBehaviour::SetConfig(std::string_view configName, bool)
{
    currentConfig = defaultConfig;
    for (const CarCameraConfig& config : configs) {
        if (config.ConfigName == configName) {
            currentConfig = config;
            break;
        }
    }
}

// Requires inputParameters to be set, which the first OnActivate does.
Quaternion ThirdPersonCarCameraBehaviour::RotationByInput(const Vector2& input, float deltaTime)
{
    return angles.CalculateCameraRotationByInput(*inputParameters, input, false, deltaTime);
}

// Needs a live target and a TargetPosDiff from TrackTarget in the same step. The goal is built
// with the vehicle's own up direction, so roll is taken out afterwards to keep the horizon level
// when the vehicle leans.
Quaternion ThirdPersonCarCameraBehaviour::TurnTowardsTravel(const Quaternion& from, float deltaTime) const
{
    const engine::Transform* vehicle = TargetTransform.Get();
    const Quaternion goal = Quaternion::LookRotation(TargetPosDiff.Normalized() + currentConfig.AdditionalDefaultRotation,
                                                     vehicle->Up());
    return RemoveRoll(Quaternion::Slerp(from, goal, deltaTime));
}

// Call it once per step: a second call would measure the movement from the position just stored
// and leave TargetPosDiff at zero.
Vector3 ThirdPersonCarCameraBehaviour::TrackTarget()
{
    const Vector3 p = TargetTransform.Get()->Position();
    TargetPosDiff = p - LastTargetPos;
    LastTargetPos = p;
    return p;
}

// The rotation comes from the first case that applies: the swing after activation, look input, or
// the turn towards the direction of travel; otherwise the current one stays. The position then
// depends on whether the dummy finds the place free. The returned reference normally points into
// PostureToCheck, so the next step changes it and OnDeactivate ends it.
const CameraPosture& ThirdPersonCarCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                         const CameraPosture& currentPosture,
                                                                         const Vector2& input, bool)
{
    if (TargetTransform.Get() == nullptr) {
        TargetTransform = engine::Handle<engine::Transform>(target);
    }
    const engine::Transform* vehicle = TargetTransform.Get();
    if (vehicle == nullptr || !inputParameters) {
        return currentPosture;
    }
    if (!PostureToCheck) {
        PostureToCheck = currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const float now = engine::Time::GameTime();

    const Vector3 p = TrackTarget();
    Quaternion rotation = currentPosture.rotation;
    const bool hasInput = std::abs(input.x) > RotationThreshold || std::abs(input.y) > RotationThreshold;
    const float sinceActivation = now - activateTime;
    // During this first second look input does not turn the view. Each step starts from the
    // previous result and covers a growing share of the angle left: at 0.5 s it is half of the
    // remainder.
    if (sinceActivation < OnActivateRotatePeriod) {
        const Quaternion behind =
            Quaternion::LookRotation(vehicle->Forward() + currentConfig.AdditionalDefaultRotation, Vector3::Up());
        rotation = Quaternion::Slerp(PostureToCheck->rotation, behind, sinceActivation);
        IsNeedChangeRotationValue = true;
    } else if (hasInput) {
        // After the camera has turned by itself the stored angles are out of date. They are read
        // from the present view first, or the first look input would snap it back to an old
        // direction.
        if (IsNeedChangeRotationValue) {
            ReadAngles(currentPosture.rotation);
            IsNeedChangeRotationValue = false;
        }
        rotation = RotationByInput(input, deltaTime);
        // Restarts the wait before the camera may turn by itself again.
        lastInputTime = now;
    } else if (now - lastInputTime > TimeBeforeAutoRotation && TargetPosDiff.SqrMagnitude() > MoveThreshold) {
        // The movement test compares a squared length, so 0.0001 means more than 0.01 units in
        // this step; a vehicle almost at rest does not turn the view.
        IsNeedChangeRotationValue = true;
        rotation = TurnTowardsTravel(currentPosture.rotation, deltaTime);
    }

    // Only y and z of the offset take part. With (0, 2, 6) the pivot lies 2 above the vehicle's
    // position and the wished place 6 behind the pivot along the view.
    const Vector3 pivot = p + Vector3::Up() * Offset().y;
    const Vector3 desired = pivot + rotation * Vector3::Back() * BackDistance();
    PostureToCheck = CameraPosture(desired, rotation);
    // With bounds, the check runs to the point of the vehicle's box nearest to the camera; without
    // them, to the pivot.
    const Vector3 checkPoint =
        isHaveBounds ? NearestPointOnBox(*vehicle, minBoundsExtents, maxBoundsExtents, currentPosture.position) : pivot;
    bool clear = true;
    if (Dummy != nullptr) {
        // The dummy must stand at the wished posture before it is asked. With no dummy the place
        // counts as free.
        Dummy->SetPosture(*PostureToCheck);
        clear = Dummy->PostureIsClear(vehicle, checkPoint, ObstacleOffset);
    }

    Vector3 position;
    if (!clear) {
        const Vector3 dir = DirectionOrZero(desired, checkPoint);
        // A depth within 0.3 of the last one is eased to avoid jitter, and a larger change is
        // taken at once.
        const float depth = std::abs(lastObstacleOffset - ObstacleOffset) <= MinObstacleOffsetDifForLerp
                                ? engine::Mathf::Lerp(lastObstacleOffset, ObstacleOffset, ObstacleOfssetLerpSpeed * deltaTime)
                                : ObstacleOffset;
        lastObstacleOffset = depth;
        position = desired + dir * (depth + ClippingSafeOffset);
    } else if (hasInput) {
        const Vector3 dir = DirectionOrZero(pivot, desired);
        // While the player looks around, the camera keeps its last distance and closes the gap
        // slowly. If it was 4 away, 6 is wished and deltaTime is 0.02, k is -1.96 and the new
        // distance is 4.04.
        const float k = engine::Mathf::Lerp(LastBackOffset - Vector3::Distance(desired, pivot), 0.0f, deltaTime);
        position = desired + dir * k;
    } else {
        const float unscaled = engine::Time::UnscaledDeltaTime();
        const float speed = unscaled > 0.0f ? TargetPosDiff.Magnitude() / unscaled : 0.0f;
        // Neither factor goes below 1, so speed and distance can only quicken the trailing. At
        // speed 10 with a limit of 5, s is 2; at 2 units from the wished place and deltaTime 0.02,
        // this step covers 0.02 * 2 * 2 = 0.08 of the way.
        const float s = maxSpeedForElongation > 0.0f ? std::max(1.0f, speed / maxSpeedForElongation) : 1.0f;
        const float d = std::max(1.0f, Vector3::Distance(currentPosture.position, desired));
        position = Vector3::Lerp(currentPosture.position, desired, deltaTime * d * s);
    }
    // Measured from the final position, so that the next step with look input starts from where
    // the camera really stood.
    LastBackOffset = Vector3::Distance(pivot, position);
    PostureToCheck->position = position;
    return *PostureToCheck;
}

// ---- in water ----

const std::string& CarInWaterCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::CarInWaterCameraName;
    return name;
}

const CameraPosture& CarInWaterCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                     const CameraPosture& currentPosture,
                                                                     const Vector2& input, bool useRawInput)
{
    // The car step has to finish first, because the height is corrected in the posture it leaves
    // in PostureToCheck.
    ThirdPersonCarCameraBehaviour::ProceedCameraPosture(target, currentPosture, input, useRawInput);
    const engine::Transform* vehicle = TargetTransform.Get();
    if (waterManager == nullptr || vehicle == nullptr || !PostureToCheck) {
        return PostureToCheck ? *PostureToCheck : currentPosture;
    }
    float waterHeight = 0.0f;
    const Water::WaterInteractionType type = waterManager->GetWaterInteractionType(vehicle->Position(), waterHeight);
    float& y = PostureToCheck->position.y;
    // With the surface at 10, a camera at 9.8 goes down to 9.5 for a vehicle under water; for any
    // other answer it goes up to 10.5. Heights already beyond the margin stay as they are.
    y = type == Water::WaterInteractionType::Underwater ? std::min(y, waterHeight - WaterOffset)
                                                         : std::max(y, waterHeight + WaterOffset);
    return *PostureToCheck;
}

// ---- tank ----

const std::string& ThirdPersonTankCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::ThirdPersonVehicleWithGunCameraName;
    return name;
}

// There is no opening swing and no turning by itself here, and the vehicle's bounds are not used:
// the obstacle check runs to the pivot.
const CameraPosture& ThirdPersonTankCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                          const CameraPosture& currentPosture,
                                                                          const Vector2& input, bool)
{
    if (TargetTransform.Get() == nullptr) {
        TargetTransform = engine::Handle<engine::Transform>(target);
    }
    if (TargetTransform.Get() == nullptr) {
        return currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const Vector3 p = TrackTarget();
    if (IsNeedChangeRotationValue) {
        ReadAngles(currentPosture.rotation);
        IsNeedChangeRotationValue = false;
    }
    const Quaternion rotation = RotationByInput(input, deltaTime);
    const float back = BackDistance();
    const Vector3 pivot = p + Vector3::Up() * Offset().y;
    const Vector3 desired = pivot + rotation * Vector3::Back() * back;
    PostureToCheck = CameraPosture(desired, rotation);
    bool clear = true;
    if (Dummy != nullptr) {
        Dummy->SetPosture(*PostureToCheck);
        clear = Dummy->PostureIsClear(pivot, ObstacleOffset);
    }
    Vector3 position;
    if (clear) {
        // Same easing as the car camera under look input: the direction is exact at once, and only
        // the distance from the pivot is approached gradually.
        position = desired + DirectionOrZero(pivot, desired) *
                                 engine::Mathf::Lerp(LastBackOffset - Vector3::Distance(desired, pivot), 0.0f, deltaTime);
    } else {
        position = desired + rotation * Vector3::Forward() * ObstacleOffset;
        const float fromPivot = Vector3::Distance(position, pivot);
        if (fromPivot <= back) {
            // Moves the camera off the surface it hit, by nothing at full distance and by up to
            // HalfWidth close to the pivot. Dummy needs no null check, as clear can only be false
            // after it was asked.
            position = position + Dummy->GetLastCollisionNormal() * HalfWidth * (back - fromPivot) / back;
        }
    }
    LastBackOffset = Vector3::Distance(pivot, position);
    PostureToCheck = CameraPosture(position, rotation);
    return *PostureToCheck;
}

} // namespace Zumbra::Velk::Mission::Camera
