#pragma once

// The frame that the third-person and the free-fall cameras share: look input turns the camera, a moving
// target is followed at a fixed rotation, after a pause in the look input the camera swings behind it, and
// the dummy keeps it out of walls. What differs (the pivot offset, the camera's offset from the pivot, the
// line-of-sight test and the swing) comes in as callables.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/player/ICameraManager.h"
#include "game/player/camera/ICameraDummy.h"
#include "game/player/camera/CameraRotation.h"

#include <cmath>

namespace Zumbra::Velk::Mission::Camera {

class FollowCameraCore {
public:
    static constexpr float MoveThreshold = 0.0001f;
    static constexpr float InputThreshold = 0.0001f;

    /// Takes the dummy and the manager, starts from the dummy's posture and its angles.
    void Activate(const CameraBehaviourReferences& references, const RotationByInputParams& parameters)
    {
        dummy = references.CameraDummy;
        cameraManager = references.CameraManager;
        const CameraPosture start =
            dummy != nullptr ? dummy->GetPosture()
                             : CameraPosture(engine::Vector3::Zero(), cameraManager != nullptr
                                                                          ? cameraManager->GetGameCameraRotation()
                                                                          : engine::Quaternion::Identity());
        newPosture = start;
        postureToCheck = start;
        angles.ChangeParameters(start.rotation);
        inputParameters = parameters;
        prevTargetPosition = engine::Vector3::Zero();
        oldRotation = start.rotation;
        if (cameraManager != nullptr) {
            cameraManager->GetNearClipPlaneSize(halfWidth, halfHeight);
        }
    }
    /// Drops the dummy and the postures.
    void Deactivate()
    {
        dummy = nullptr;
        newPosture = CameraPosture();
        postureToCheck = CameraPosture();
        prevTargetPosition = engine::Vector3::Zero();
    }
    /// A new target: its first frame measures its movement from the origin.
    void ResetTarget() { prevTargetPosition = engine::Vector3::Zero(); }

    /// One frame. pivotOffset(forwardDir) is the pivot's offset from the target, cameraOffset(rotation,
    /// forwardDir) the camera's from the pivot, test(pivot, obstacleOffset) the dummy's line-of-sight test
    /// (the dummy is placed first), swing(currentRotation) the turn behind the target.
    template <class PivotOffset, class CameraOffset, class Test, class Swing>
    const CameraPosture& Proceed(const engine::Transform& followed, const engine::Transform* target,
                                 const CameraPosture& currentPosture, const engine::Vector2& input, bool useRawInput,
                                 float effectiveDistance, float rotateToTargetTimeOut, float deltaTime,
                                 PivotOffset&& pivotOffset, CameraOffset&& cameraOffset, Test&& test, Swing&& swing)
    {
        using engine::Quaternion;
        using engine::Vector3;
        const Vector3 p = followed.Position();
        const Vector3 movement = p - prevTargetPosition;
        prevTargetPosition = p;
        const float d2 = (p - currentPosture.position).SqrMagnitude();

        Quaternion rotation;
        if (std::abs(input.x) > InputThreshold || std::abs(input.y) > InputThreshold) {
            if (change) {
                angles.ChangeParameters(currentPosture.rotation);
            }
            change = false;
            rotation = angles.CalculateCameraRotationByInput(inputParameters, input, useRawInput, deltaTime);
            rotationTimeOutTimer = 0.0f;
        } else {
            // A still target inside the camera's distance keeps the camera where the player put it.
            if (movement.SqrMagnitude() <= MoveThreshold && d2 <= effectiveDistance * effectiveDistance) {
                return currentPosture;
            }
            change = true;
            rotation = rotationTimeOutTimer >= rotateToTargetTimeOut ? swing(currentPosture.rotation) : oldRotation;
        }

        Vector3 forwardDir = rotation * Vector3::Forward();
        forwardDir.y = 0.0f;
        forwardDir = forwardDir.Normalized();
        const Vector3 pivot = p + pivotOffset(forwardDir);
        const Vector3 desired = pivot + cameraOffset(rotation, forwardDir);

        postureToCheck.Set(desired, rotation);
        bool clear = true;
        if (dummy != nullptr) {
            dummy->SetPosture(postureToCheck);
            clear = test(*dummy, pivot, obstacleOffset);
        }
        // Blocked: forward along the view by the obstacle's depth and sideways off its face.
        newPosture.position = clear ? desired
                                    : desired + rotation * Vector3::Forward() * obstacleOffset +
                                          dummy->GetLastCollisionNormal() * halfWidth * obstacleOffset;
        newPosture.rotation = rotation;
        oldRotation = rotation;

        const Vector3 q = target != nullptr ? target->Position() : p;
        if ((oldTargetPosition - q).Magnitude() > 0.0f) {
            rotationTimeOutTimer += deltaTime;
        }
        oldTargetPosition = q;
        return newPosture;
    }

    float SpeedMult() const { return inputParameters.SpeedMult; }
    float RotationTimeOutTimer() const { return rotationTimeOutTimer; }
    const InputRotation& Angles() const { return angles; }

private:
    ICameraDummy* dummy = nullptr;
    ICameraManager* cameraManager = nullptr;
    RotationByInputParams inputParameters;
    CameraPosture postureToCheck;
    CameraPosture newPosture;
    float obstacleOffset = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    InputRotation angles;
    bool change = false;
    engine::Vector3 prevTargetPosition;
    float rotationTimeOutTimer = 0.0f;
    engine::Quaternion oldRotation;
    engine::Vector3 oldTargetPosition;
};

} // namespace Zumbra::Velk::Mission::Camera
