/*
 * Rewrites look input from two pieces of state: a tap turn, started by ClickedOnScreen, and a
 * target lock, kept up by ProcessCameraFocus. GetCorrectedInput reads both, ends the tap turn when
 * its period is over and turns angles into input. The lock holds two directions: dirToLockTarget
 * is the reference already followed, lastDirToLockTarget the newest one, and the angle between
 * them is the drift still to make up. A zero vector in either means that none is held.
 */
#include "game/player/camera/AimAssistController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace Zumbra::Velk::Mission::Camera {

using engine::Vector2;
using engine::Vector3;

AimAssistController::AimAssistController(ICameraManager& cameraManager_, const RuntimeID::ICheckID* npcManager_,
                                         const RuntimeID::ICheckID* pedestrianManager_, engine::Camera* gameCamera_)
    : cameraManager(cameraManager_), npcManager(npcManager_), pedestrianManager(pedestrianManager_),
      gameCamera(gameCamera_)
{
}

void AimAssistController::ClickedOnScreen(const Vector3& screenPoint)
{
    // A running tap turn is not replaced; GetCorrectedInput frees the slot once the period has
    // passed.
    if (tapTargetID != -1) {
        return;
    }
    const CameraRayResult hit = cameraManager.CastCameraRayByScreenPoint(screenPoint);
    if (hit.HittedId == -1 || (!IsNpc(hit.HittedId) && !IsPedestrian(hit.HittedId))) {
        return;
    }
    tapTargetID = hit.HittedId;
    tapPoint = hit.RaycastHit.point;
    tapTime = engine::Time::GameTime();
}

void AimAssistController::BreakLocking()
{
    isTargetLocked = false;
    dirToLockTarget = Vector3::Zero();
    lastDirToLockTarget = Vector3::Zero();
    lockTargetID = -1;
}

void AimAssistController::ProcessCameraFocus()
{
    const CameraRayResult& focus = cameraManager.GetCameraFocus();
    const bool stale = engine::Time::TimeSinceLevelLoad() - focus.Time > engine::Time::DeltaTime();
    if (stale || focus.HittedId == -1) {
        BreakLocking();
        if (focus.HittedId == -1) {
            return;
        }
    }
    const int id = focus.HittedId;
    // An NPC qualifies at any time, a pedestrian only while no tap turn runs or when it is the
    // tapped one.
    const bool qualifies = IsNpc(id) || (IsPedestrian(id) && (tapTargetID == -1 || tapTargetID == id));
    if (!qualifies) {
        BreakLocking();
        return;
    }
    const engine::Camera* camera = gameCamera.Get();
    const engine::Collider* collider = focus.ObjectCollider.Get();
    Vector3 toTarget = dirToLockTarget;
    if (camera != nullptr && collider != nullptr) {
        toTarget = (collider->GetTransform()->Position() - camera->GetTransform()->Position()).Normalized();
    }
    // A new target clears both directions, so the block below takes a fresh reference and no drift
    // exists yet. For the same target just the newest direction moves, and the reference stays for
    // comparison.
    if (id != lockTargetID) {
        BreakLocking();
    } else if (dirToLockTarget != Vector3::Zero()) {
        lastDirToLockTarget = toTarget;
    }
    lockTargetID = id;
    if (dirToLockTarget == Vector3::Zero()) {
        dirToLockTarget = toTarget;
        lastDirToLockTarget = Vector3::Zero();
    }
    isTargetLocked = true;
}

Vector2 AimAssistController::GetCorrectedInput(Vector2 input, bool& needUseRawInput)
{
    constexpr float Deg2Rad = engine::Mathf::kDeg2Rad;
    needUseRawInput = false;
    const float elapsed = engine::Time::GameTime() - tapTime;
    if (elapsed > LookToTapPointPeriod) {
        tapTargetID = -1;
    }
    // The corrections are angles per frame turned into look input: with no frame time (the game paused)
    // or no look speed there is nothing to turn by.
    const float perFrame = cameraManager.GetSpeedMultipler() * engine::Time::DeltaTime();
    const engine::Camera* camera = gameCamera.Get();
    // Written as a negated comparison so that a NaN is turned away too; perFrame is a divisor
    // below.
    if (!(perFrame > 0.0f) || !std::isfinite(perFrame) || camera == nullptr) {
        return input;
    }
    const engine::Transform* view = camera->GetTransform();
    const Vector3 up = view->Up();
    const Vector3 forward = view->Forward();
    const Vector3 right = view->Right();

    if (tapTargetID != -1) {
        const Vector3 toTap = (tapPoint - view->Position()).Normalized();
        // The blend factor runs from 0 to 1 over the 0.5 s period: 0.25 s after the tap it is 0.5,
        // halfway between the current view and the tapped point.
        const Vector3 v = Vector3::Lerp(forward, toTap, elapsed * 2.0f);
        const float yaw =
            Vector3::SignedAngle(Vector3::ProjectOnPlane(v, up), Vector3::ProjectOnPlane(forward, up), up);
        const float pitch =
            Vector3::SignedAngle(Vector3::ProjectOnPlane(v, right), Vector3::ProjectOnPlane(forward, right), right);
        input.x = yaw / perFrame * Deg2Rad;
        input.y = pitch / perFrame * -Deg2Rad;
        needUseRawInput = true;
    }

    if (isTargetLocked) {
        input.x *= 0.4f;
        if (lastDirToLockTarget != Vector3::Zero()) {
            const float drift = Vector3::SignedAngle(dirToLockTarget, lastDirToLockTarget, -up);
            if (std::abs(drift) <= MaxAngleDiffForAssist && drift != 0.0f) {
                // Tested after the 0.4 scaling, so a raw look input of up to about 0.25 still
                // allows following.
                if (std::abs(input.x) <= 0.1f) {
                    // Taking the newest direction as the reference keeps the same drift from being
                    // added again next frame.
                    dirToLockTarget = lastDirToLockTarget;
                    input.x += drift / perFrame * Deg2Rad;
                    needUseRawInput = true;
                } else {
                    // The player is steering: dropping the reference makes the next
                    // ProcessCameraFocus start from a new one.
                    dirToLockTarget = Vector3::Zero();
                }
            }
        }
    }
    return input;
}

} // namespace Zumbra::Velk::Mission::Camera
