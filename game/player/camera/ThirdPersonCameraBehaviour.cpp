#include "game/player/camera/ThirdPersonCameraBehaviour.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/player/camera/ICameraDummy.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>

namespace Cam = Zumbra::Velk::Mission::Camera;

ENGINE_REFLECT(Cam::ThirdPersonCameraBehaviour::Config, "Zumbra.Velk.Mission.Camera.ThirdPersonCameraBehaviour.Config")
{
    ENGINE_FIELD(ConfigType);
    ENGINE_FIELD(EnableAutoRotation);
    ENGINE_FIELD(AdditionalDistance);
}
ENGINE_REFLECT(Cam::ThirdPersonCameraBehaviour, "Zumbra.Velk.Mission.Camera.ThirdPersonCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour, Cam::IFOVControlled>();
    ENGINE_FIELD(defaultConfig);
    ENGINE_FIELD(headOffset);
    ENGINE_FIELD(rightOffset);
    ENGINE_FIELD(distance);
    ENGINE_FIELD(rotationSpeed);
    ENGINE_FIELD(rotateToTargetTimeOut);
    ENGINE_FIELD(xSpeed);
    ENGINE_FIELD(ySpeed);
    ENGINE_FIELD(speedMultiplier);
    ENGINE_FIELD(yLimitMax);
    ENGINE_FIELD(yLimitMin);
    ENGINE_FIELD(cameraFovControllerSettings);
    ENGINE_FIELD(configs);
}
ENGINE_REFLECT(Cam::SwimmingCameraBehaviour, "Zumbra.Velk.Mission.Camera.SwimmingCameraBehaviour") {}

namespace Zumbra::Velk::Mission::Camera {

using engine::Mathf::kDeg2Rad;
using engine::Mathf::kPI;
using engine::Mathf::kRad2Deg;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// ---- shared pieces ----

void InputRotation::ChangeParameters(const Quaternion& rotation)
{
    const Vector3 euler = rotation.EulerAngles() * kDeg2Rad;
    rotX = euler.x > kPI ? euler.x - 2.0f * kPI : euler.x;
    rotY = euler.y;
}

Quaternion InputRotation::CalculateCameraRotationByInput(const RotationByInputParams& parameters, const Vector2& input,
                                                         bool useRawInput, float deltaTime)
{
    float vertical = input.y;
    float horizontal = input.x;
    if (!useRawInput) {
        vertical = parameters.XSpeed.Evaluate(std::abs(input.y)) * engine::Mathf::Sign(input.y);
        horizontal = parameters.YSpeed.Evaluate(std::abs(input.x)) * engine::Mathf::Sign(input.x);
    }
    rotX += vertical * deltaTime * parameters.SpeedMult;
    rotY -= horizontal * deltaTime * parameters.SpeedMult;
    rotX = engine::Mathf::Clamp(rotX, parameters.YLimitMin * kDeg2Rad, parameters.YLimitMax * kDeg2Rad);
    if (std::isnan(rotX * kRad2Deg)) {
        rotX = 0.0f;
    }
    if (std::isnan(rotY * kRad2Deg)) {
        rotY = 0.0f;
    }
    return Quaternion::Euler(rotX * kRad2Deg, rotY * kRad2Deg, 0.0f);
}

Quaternion RemoveRoll(const Quaternion& rotation)
{
    return Quaternion::AngleAxis(-rotation.EulerAngles().z, rotation * Vector3::Forward()) * rotation;
}

Vector3 NearestPointOnBox(const engine::Transform& space, const Vector3& minCorner, const Vector3& maxCorner,
                          const Vector3& point)
{
    const Vector3 local = space.InverseTransformPoint(point);
    return space.TransformPoint(Vector3(engine::Mathf::Clamp(local.x, minCorner.x, maxCorner.x),
                                        engine::Mathf::Clamp(local.y, minCorner.y, maxCorner.y),
                                        engine::Mathf::Clamp(local.z, minCorner.z, maxCorner.z)));
}

Vector3 FlatHeadOffset(const Vector3& forwardDir, const Vector3& offset)
{
    const Vector3 up = Vector3::Up();
    return Vector3::Cross(up, forwardDir) * offset.x + up * offset.y + forwardDir * offset.z;
}

// ---- third person ----

const std::string& ThirdPersonCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::ThirdPersonCameraName;
    return name;
}

void ThirdPersonCameraBehaviour::ChangeParameters(const CameraPosture* posture)
{
    if (posture != nullptr) {
        angles.ChangeParameters(posture->rotation);
    } else if (cameraManager != nullptr) {
        angles.ChangeParameters(cameraManager->GetGameCameraRotation());
    }
}

void ThirdPersonCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    dummy = references.CameraDummy;
    cameraManager = references.CameraManager;
    const CameraPosture start = dummy != nullptr ? dummy->GetPosture()
                                                 : CameraPosture(Vector3::Zero(), cameraManager != nullptr
                                                                                      ? cameraManager->GetGameCameraRotation()
                                                                                      : Quaternion::Identity());
    newPosture = start;
    postureToCheck = start;
    ChangeParameters(&start);
    inputParameters = RotationByInputParams{xSpeed, ySpeed, speedMultiplier, yLimitMax, yLimitMin};
    TargetTransform = engine::Handle<engine::Transform>(target);
    prevTargetPosition = Vector3::Zero();
    oldRotation = start.rotation;
    if (cameraManager != nullptr) {
        cameraManager->GetNearClipPlaneSize(halfWidth, halfHeight);
    }
}

void ThirdPersonCameraBehaviour::OnDeactivate()
{
    dummy = nullptr;
    newPosture = CameraPosture();
    postureToCheck = CameraPosture();
    prevTargetPosition = Vector3::Zero();
}

void ThirdPersonCameraBehaviour::SetNewTarget(engine::Transform* target)
{
    TargetTransform = engine::Handle<engine::Transform>(target);
    prevTargetPosition = Vector3::Zero();
}

void ThirdPersonCameraBehaviour::SetConfig(std::string_view configName, bool onActivate)
{
    if (currentConfig.ConfigType == configName) {
        return;
    }
    currentConfig = FindConfig(configs, configName, defaultConfig);
    smoothChangeDistanceTimer = 0.0f;
    if (onActivate) {
        currentAdditionalDistance = currentConfig.AdditionalDistance;
    }
}

void ThirdPersonCameraBehaviour::OnUpdate()
{
    EaseAdditionalDistance(currentAdditionalDistance, currentConfig.AdditionalDistance, smoothChangeDistanceTimer,
                           engine::Time::DeltaTime());
}

Quaternion ThirdPersonCameraBehaviour::CalculateCameraRotationByTarget(const Quaternion& currentRotation,
                                                                       float deltaTime) const
{
    const engine::Transform* target = TargetTransform.Get();
    if (!currentConfig.EnableAutoRotation || target == nullptr) {
        return currentRotation;
    }
    const Quaternion goal = Quaternion::LookRotation(target->Forward(), target->Up());
    return RemoveRoll(Quaternion::Slerp(currentRotation, goal, deltaTime * rotationSpeed));
}

const CameraPosture& ThirdPersonCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                      const CameraPosture& currentPosture,
                                                                      const Vector2& input, bool useRawInput)
{
    const engine::Transform* followed = TargetTransform.Get() != nullptr ? TargetTransform.Get() : target;
    if (followed == nullptr) {
        return currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const float effectiveDistance = EffectiveDistance();

    const Vector3 p = followed->Position();
    const Vector3 movement = p - prevTargetPosition;
    prevTargetPosition = p;
    const float d2 = (p - currentPosture.position).SqrMagnitude();

    Quaternion rotation;
    const bool hasInput = std::abs(input.x) > InputThreshold || std::abs(input.y) > InputThreshold;
    if (hasInput) {
        if (change) {
            ChangeParameters(&currentPosture);
        }
        change = false;
        rotation = angles.CalculateCameraRotationByInput(inputParameters, input, useRawInput, deltaTime);
        rotationTimeOutTimer = 0.0f;
    } else {
        if (movement.SqrMagnitude() <= MoveThreshold && d2 <= effectiveDistance * effectiveDistance) {
            return currentPosture;
        }
        change = true;
        rotation = rotationTimeOutTimer >= rotateToTargetTimeOut
                       ? CalculateCameraRotationByTarget(currentPosture.rotation, deltaTime)
                       : oldRotation;
    }

    Vector3 forwardDir = rotation * Vector3::Forward();
    forwardDir.y = 0.0f;
    forwardDir = forwardDir.Normalized();
    const Vector3 pivot = p + FlatHeadOffset(forwardDir, headOffset);
    const Vector3 desired = pivot + rotation * Vector3::Back() * effectiveDistance +
                            Vector3::Cross(forwardDir, Vector3::Up()) * rightOffset;

    postureToCheck.Set(desired, rotation);
    bool clear = true;
    if (dummy != nullptr) {
        dummy->SetPosture(postureToCheck);
        clear = dummy->PostureIsClear(pivot, obstacleOffset);
    }
    if (clear) {
        newPosture.position = desired;
    } else {
        newPosture.position = desired + rotation * Vector3::Forward() * obstacleOffset +
                              dummy->GetLastCollisionNormal() * halfWidth * obstacleOffset;
    }
    newPosture.rotation = rotation;
    oldRotation = rotation;

    const Vector3 q = target != nullptr ? target->Position() : p;
    if ((oldTargetPosition - q).Magnitude() > 0.0f) {
        rotationTimeOutTimer += deltaTime;
    }
    oldTargetPosition = q;
    return newPosture;
}

// ---- swimming ----

const std::string& SwimmingCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::SwimmingCameraName;
    return name;
}

void SwimmingCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    ThirdPersonCameraBehaviour::OnActivate(references, target);
    waterManager = references.WaterManager;
}

const CameraPosture& SwimmingCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                   const CameraPosture& currentPosture,
                                                                   const Vector2& input, bool)
{
    heldPosture = ThirdPersonCameraBehaviour::ProceedCameraPosture(target, currentPosture, input, false);
    const engine::Transform* followed = TargetTransform.Get() != nullptr ? TargetTransform.Get() : target;
    if (waterManager == nullptr || followed == nullptr) {
        return heldPosture;
    }
    float waterHeight = 0.0f;
    const Water::WaterInteractionType type = waterManager->GetWaterInteractionType(followed->Position(), waterHeight);
    if (type == Water::WaterInteractionType::Underwater) {
        heldPosture.position.y = std::min(heldPosture.position.y, waterHeight - WaterOffset);
    } else {
        heldPosture.position.y = std::max(heldPosture.position.y, waterHeight + WaterOffset);
    }
    return heldPosture;
}

} // namespace Zumbra::Velk::Mission::Camera
