/*
 * Drives the free-fall camera and its parachute variant on top of a shared follow core. Activation
 * hands the core the input tuning and stores the target; each frame the update eases the extra
 * distance, and the posture call passes the core callables for the pivot offset, camera offset,
 * sight test and swing. The parachute overrides the camera offset and the swing, so it changes the
 * motion without a frame routine of its own. It also subscribes to steering input while active, so
 * activation and deactivation must be paired.
 */
#include "game/player/camera/FreeFallCameraBehaviour.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/player/IInputManager.h"
#include "game/player/camera/ICameraDummy.h"

#include <cmath>

namespace Cam = Zumbra::Velk::Mission::Camera;

ENGINE_REFLECT(Cam::FreeFallCameraBehaviour::Config, "Zumbra.Velk.Mission.Camera.FreeFallCameraBehaviour.Config")
{
    ENGINE_FIELD(ConfigType);
    ENGINE_FIELD(EnableAutoRotation);
    ENGINE_FIELD(AdditionalDistance);
    ENGINE_FIELD(TargetOffset);
    ENGINE_FIELD(CameraOffset);
    ENGINE_FIELD(CameraOffsetBounds);
    ENGINE_FIELD(RotationSpeedDifference);
}
ENGINE_REFLECT(Cam::FreeFallCameraBehaviour, "Zumbra.Velk.Mission.Camera.FreeFallCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour, Cam::IFOVControlled>();
    ENGINE_FIELD(Distance);
    ENGINE_FIELD(RotationSpeed);
    ENGINE_FIELD(RotateToTargetTimeOut);
    ENGINE_FIELD(Configs);
    ENGINE_FIELD(xSpeed);
    ENGINE_FIELD(ySpeed);
    ENGINE_FIELD(speedMultiplier);
    ENGINE_FIELD(yLimitMax);
    ENGINE_FIELD(yLimitMin);
    ENGINE_FIELD(cameraFovControllerSettings);
    ENGINE_FIELD(defaultConfig);
}
// The empty body means the parachute registers no fields beyond those of its base.
ENGINE_REFLECT(Cam::ParachuteCameraBehaviour, "Zumbra.Velk.Mission.Camera.ParachuteCameraBehaviour") {}

namespace Zumbra::Velk::Mission::Camera {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// ---- free fall ----

const std::string& FreeFallCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::FreeFallCameraName;
    return name;
}

void FreeFallCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    // The initializer is positional, with the upper pitch limit before the lower. The core keeps a
    // copy, so later edits to these fields take effect at the next activation.
    core.Activate(references, RotationByInputParams{xSpeed, ySpeed, speedMultiplier, yLimitMax, yLimitMin});
    TargetTransform = engine::Handle<engine::Transform>(target);
}

void FreeFallCameraBehaviour::OnDeactivate()
{
    core.Deactivate();
    // Until new bounds are set, the sight test starts from the pivot again.
    isHaveBounds = false;
}

void FreeFallCameraBehaviour::SetNewTarget(engine::Transform* target)
{
    TargetTransform = engine::Handle<engine::Transform>(target);
    core.ResetTarget();
}

void FreeFallCameraBehaviour::SetTargetBounds(const Vector3& center, const Vector3& bounds)
{
    isHaveBounds = true;
    // The bounds are a full size, hence the halves: centre (0, 1, 0) and size (1, 2, 1) give
    // corners (-0.5, 0, -0.5) and (0.5, 2, 0.5).
    minBoundsExtents = center - bounds * 0.5f;
    maxBoundsExtents = center + bounds * 0.5f;
}

void FreeFallCameraBehaviour::SetConfig(std::string_view configName, bool onActivate)
{
    // Asking for the current configuration again must not restart the distance easing.
    if (currentConfig.ConfigType == configName) {
        return;
    }
    // This is a copy, so later changes to the list do not reach the configuration in use.
    currentConfig = FindConfig(Configs, configName, defaultConfig);
    // The timer sets the easing weight: with 0.1 s frames it runs 0, 0.2, 0.4 and so on, starting
    // gently from the present distance.
    smoothChangeDistanceTimer = 0.0f;
    if (onActivate) {
        // With the distance already at its goal, the easing has nothing to do and the camera
        // starts in place.
        currentAdditionalDistance = currentConfig.AdditionalDistance;
    }
}

void FreeFallCameraBehaviour::OnUpdate()
{
    EaseAdditionalDistance(currentAdditionalDistance, currentConfig.AdditionalDistance, smoothChangeDistanceTimer,
                           engine::Time::DeltaTime());
}

Vector3 FreeFallCameraBehaviour::GetOffset(const Quaternion& rotation, float)
{
    // Places the camera straight behind the view: a distance of 5 with 2 added gives 7 units. The
    // frame time matters just to the parachute's override.
    return rotation * Vector3::Back() * EffectiveDistance();
}

Quaternion FreeFallCameraBehaviour::SwingGoal() const
{
    const engine::Transform* target = TargetTransform.Get();
    // Callers must have checked the target for null. The offset is added in world axes: a forward
    // of (0, 0, 1) plus (0, 0.5, 0) looks about 27 degrees upwards.
    return Quaternion::LookRotation(target->Forward() + currentConfig.CameraOffset, target->Up());
}

Quaternion FreeFallCameraBehaviour::CalculateCameraRotationByTarget(const Quaternion& currentRotation, float deltaTime)
{
    if (!currentConfig.EnableAutoRotation || TargetTransform.Get() == nullptr) {
        return currentRotation;
    }
    // The weight applies to the remaining angle, so speed 10 at a 0.02 s frame covers a fifth of
    // it and the swing slows as it nears the goal. The goal uses the target's up, so the target's
    // roll would creep into the view if it were not removed.
    return RemoveRoll(Quaternion::Slerp(currentRotation, SwingGoal(),
                                        deltaTime * (RotationSpeed + currentConfig.RotationSpeedDifference)));
}

Vector3 FreeFallCameraBehaviour::CheckPoint(const Vector3& pivot, const Vector3& cameraPosition) const
{
    const engine::Transform* target = TargetTransform.Get();
    if (!isHaveBounds || target == nullptr) {
        return pivot;
    }
    // The corners are in the target's own space, so the box moves and turns with it. Starting at
    // the face nearest the camera keeps the body itself out of the tested line.
    return NearestPointOnBox(*target, minBoundsExtents, maxBoundsExtents, cameraPosition);
}

const CameraPosture& FreeFallCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                   const CameraPosture& currentPosture,
                                                                   const Vector2& input, bool useRawInput)
{
    // The stored target wins over the argument, which serves as a fallback. The argument still
    // goes to the core, where its movement advances the swing timeout.
    const engine::Transform* followed = TargetTransform.Get() != nullptr ? TargetTransform.Get() : target;
    if (followed == nullptr) {
        return currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    // The callables run inside this call, so capturing locals by reference is fine. The returned
    // posture refers to the core's storage or to the caller's current posture, and the core's is
    // overwritten by a later frame.
    return core.Proceed(
        *followed, target, currentPosture, input, useRawInput, EffectiveDistance(), RotateToTargetTimeOut, deltaTime,
        [&](const Vector3& forwardDir) { return FlatHeadOffset(forwardDir, currentConfig.TargetOffset); },
        [&](const Quaternion& rotation, const Vector3&) { return GetOffset(rotation, deltaTime); },
        [&](ICameraDummy& dummy, const Vector3& pivot, float& obstacleOffset) {
            // From the target's box once it is known; the target's own colliders never block.
            lastCheckPoint = CheckPoint(pivot, currentPosture.position);
            return dummy.PostureIsClear(followed, lastCheckPoint, obstacleOffset);
        },
        [&](const Quaternion& current) { return CalculateCameraRotationByTarget(current, deltaTime); });
}

// ---- parachute ----

const std::string& ParachuteCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::ParachuteCameraName;
    return name;
}

void ParachuteCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform* target)
{
    using Velk::Common::Input::InputAction;
    using Velk::Common::Input::InputType;
    FreeFallCameraBehaviour::OnActivate(references, target);
    // Steering left from an earlier flight must not push the camera before the first input event
    // arrives.
    actorMoveInput = Vector2::Zero();
    inputManager = references.InputManager;
    if (inputManager != nullptr) {
        inputManager->SubscribeToInputEvent(InputType::HorizontalMove,
                                            InputAction::Bind(this, &ParachuteCameraBehaviour::OnHorizontalMove), false);
        inputManager->SubscribeToInputEvent(InputType::VerticalMove,
                                            InputAction::Bind(this, &ParachuteCameraBehaviour::OnVerticalMove), false);
    }
}

void ParachuteCameraBehaviour::OnDeactivate()
{
    using Velk::Common::Input::InputAction;
    using Velk::Common::Input::InputType;
    FreeFallCameraBehaviour::OnDeactivate();
    if (inputManager != nullptr) {
        // The bindings name the same object and methods as at activation. The manager pointer is
        // cleared afterwards, since it is still needed here.
        inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove,
                                                InputAction::Bind(this, &ParachuteCameraBehaviour::OnHorizontalMove));
        inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove,
                                                InputAction::Bind(this, &ParachuteCameraBehaviour::OnVerticalMove));
    }
    // The next activation then starts with the camera centred instead of at the old drift.
    oldOffset = Vector3::Zero();
    inputManager = nullptr;
}

Vector3 ParachuteCameraBehaviour::GetOffset(const Quaternion& rotation, float deltaTime)
{
    const Vector3 bounds = currentConfig.CameraOffsetBounds;
    // With bounds of (2, 1) and a horizontal input of 1 the goal is (2, 0, 0). The vertical
    // handler stores its value negated, so an event value of 1 gives a goal of (0, -1, 0).
    const Vector3 goal =
        Vector3::Up() * (bounds.y * actorMoveInput.y) + Vector3::Right() * (bounds.x * actorMoveInput.x);
    // Each call advances the drift, so call this once per frame. The frame time alone is the
    // weight: 0.02 at a 0.02 s frame, a slow glide towards the goal.
    oldOffset = Vector3::Slerp(oldOffset, goal, deltaTime);
    // The drift is added before rotating, so it runs along the camera's own right and up axes.
    return rotation * (Vector3::Back() * EffectiveDistance() + oldOffset);
}

Quaternion ParachuteCameraBehaviour::CalculateCameraRotationByTarget(const Quaternion& currentRotation, float deltaTime)
{
    const engine::Transform* target = TargetTransform.Get();
    if (!currentConfig.EnableAutoRotation || target == nullptr) {
        return currentRotation;
    }
    // Unlike the free-fall swing, this uses the base speed without the configuration's difference.
    const Quaternion r = Quaternion::Slerp(currentRotation, SwingGoal(), deltaTime * RotationSpeed);
    // Keep half of the glider's bank.
    const float bank = engine::Mathf::LerpAngle(target->EulerAngles().z, 0.0f, 0.5f);
    // Turns the roll to the bank instead of to zero: a glider at 30 degrees gives a bank of 15, so
    // a view rolled by 24 is turned back by 9. The axis is the view's own forward, so the aim does
    // not change.
    return Quaternion::AngleAxis(-(r.EulerAngles().z - bank), r * Vector3::Forward()) * r;
}

} // namespace Zumbra::Velk::Mission::Camera
