/*
 * Runs the third-person camera and its swimming variant by supplying the rules that a shared core
 * works with. Activation hands the core the references and input limits, SetConfig picks the
 * distance and auto-rotation settings, and OnUpdate eases the extra distance separately from the
 * posture calculation. ProceedCameraPosture then chooses whom to follow and gives the core
 * callbacks for the pivot, the camera offset, the obstacle test and the automatic turn. Swimming
 * runs the same path and afterwards keeps the camera's height on one side of the water surface.
 */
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

// ---- third person ----

const std::string& ThirdPersonCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::ThirdPersonCameraName;
    return name;
}

void ThirdPersonCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    // The input tuning is passed as it stands at this moment; this class doesn't hand it over
    // again until the next activation.
    core.Activate(references, RotationByInputParams{xSpeed, ySpeed, speedMultiplier, yLimitMax, yLimitMin});
    TargetTransform = engine::Handle<engine::Transform>(target);
}

void ThirdPersonCameraBehaviour::OnDeactivate()
{
    core.Deactivate();
}

void ThirdPersonCameraBehaviour::SetNewTarget(engine::Transform* target)
{
    // The core is reset along with the handle, so state it built up for the former target isn't
    // carried over to the new one.
    TargetTransform = engine::Handle<engine::Transform>(target);
    core.ResetTarget();
}

void ThirdPersonCameraBehaviour::SetConfig(std::string_view configName, bool onActivate)
{
    // Asking for the current configuration again changes nothing, even with onActivate set: an
    // ease under way keeps its timer and isn't cut short.
    if (currentConfig.ConfigType == configName) {
        return;
    }
    currentConfig = FindConfig(configs, configName, defaultConfig);
    // Restarts the ease from the distance reached so far. With onActivate the value jumps instead:
    // going from 0 to an AdditionalDistance of 2 gives 2 at once, leaving OnUpdate nothing to
    // cover.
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
    // Turns by a fraction of the remaining angle, so the motion slows as it nears the goal: a
    // rotationSpeed of 2 at 0.02 seconds covers 4 percent per call. The goal uses the target's own
    // up, so a tilted target would tip the horizon if the roll weren't removed.
    return RemoveRoll(Quaternion::Slerp(currentRotation, goal, deltaTime * rotationSpeed));
}

const CameraPosture& ThirdPersonCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                      const CameraPosture& currentPosture,
                                                                      const Vector2& input, bool useRawInput)
{
    // The stored target wins over the argument, which serves only when the handle yields nothing.
    // With neither, the caller's posture is returned and the core isn't run.
    const engine::Transform* followed = TargetTransform.Get() != nullptr ? TargetTransform.Get() : target;
    if (followed == nullptr) {
        return currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const float effectiveDistance = EffectiveDistance();
    // The callbacks capture locals by reference, so they may be used only during this call. They
    // share one effectiveDistance with the core, which keeps the distance it works with equal to
    // the one in the offset: at distance 4 and rightOffset 0.5, looking level along +Z, that
    // offset is (-0.5, 0, -4).
    return core.Proceed(
        *followed, target, currentPosture, input, useRawInput, effectiveDistance, rotateToTargetTimeOut, deltaTime,
        [&](const Vector3& forwardDir) { return FlatHeadOffset(forwardDir, headOffset); },
        [&](const Quaternion& rotation, const Vector3& forwardDir) {
            // Behind the pivot, shifted sideways (towards the left of the view) by rightOffset.
            return rotation * Vector3::Back() * effectiveDistance + Vector3::Cross(forwardDir, Vector3::Up()) * rightOffset;
        },
        [](ICameraDummy& dummy, const Vector3& pivot, float& obstacleOffset) {
            // Uses the overload that names no transform to ignore.
            return dummy.PostureIsClear(pivot, obstacleOffset);
        },
        [&](const Quaternion& current) { return CalculateCameraRotationByTarget(current, deltaTime); });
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
    // Raw input is switched off here whatever the caller asked for. The result goes into
    // heldPosture, so the height can be changed below without writing to the posture the base
    // returned.
    heldPosture = ThirdPersonCameraBehaviour::ProceedCameraPosture(target, currentPosture, input, false);
    const engine::Transform* followed = TargetTransform.Get() != nullptr ? TargetTransform.Get() : target;
    if (waterManager == nullptr || followed == nullptr) {
        return heldPosture;
    }
    float waterHeight = 0.0f;
    // The side is decided by where the followed target is, not the camera, so a camera that swings
    // through the surface is brought back to the target's side.
    const Water::WaterInteractionType type = waterManager->GetWaterInteractionType(followed->Position(), waterHeight);
    if (type == Water::WaterInteractionType::Underwater) {
        // Only the height is limited; the rotation stays as computed. With the surface at 10 and a
        // WaterOffset of 0.3, an underwater target keeps the camera at 9.7 or lower, and any other
        // type keeps it at 10.3 or higher.
        heldPosture.position.y = std::min(heldPosture.position.y, waterHeight - WaterOffset);
    } else {
        heldPosture.position.y = std::max(heldPosture.position.y, waterHeight + WaterOffset);
    }
    return heldPosture;
}

} // namespace Zumbra::Velk::Mission::Camera
