/*
 * Places the camera for six simple modes. On activation every mode but hard follow takes the dummy
 * and a starting posture; each ProceedCameraPosture call then derives a posture from the target.
 * Four modes pass their wish through Clear, which moves the dummy there and asks how deep an
 * obstacle covers it; hard follow and dialog skip that test. Basic and the two orbits ease from
 * the caller's posture towards the answer, while the other three jump to it. Without a target the
 * caller's own posture comes back. Results are references to members, so the next call on the same
 * object overwrites them.
 */
#include "game/player/camera/SimpleCameraBehaviours.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/player/camera/ICameraDummy.h"

namespace Cam = Zumbra::Velk::Mission::Camera;

ENGINE_REFLECT(Cam::HardFollowBehaviour, "Zumbra.Velk.Mission.Camera.HardFollowBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
}
// Lists the tuning values only; working state such as dummy, lastValidPosture and obstacleOffset
// is left out, here and in the classes below.
ENGINE_REFLECT(Cam::BasicCameraBehaviour, "Zumbra.Velk.Mission.Camera.BasicCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
    ENGINE_FIELD(TargetOffset);
    ENGINE_FIELD(CameraOffset);
    ENGINE_FIELD(PositionLerpSpeed);
    ENGINE_FIELD(RotationLerpSpeed);
}
ENGINE_REFLECT(Cam::OrbitCameraBehaviour, "Zumbra.Velk.Mission.Camera.OrbitCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
    ENGINE_FIELD(DebugMode);
    ENGINE_FIELD(TargetOffset);
    ENGINE_FIELD(OrbitRadius);
    ENGINE_FIELD(UpRotationSpeed);
    ENGINE_FIELD(VerticalAngle);
    ENGINE_FIELD(PositionLerpSpeed);
    ENGINE_FIELD(RotationLerpSpeed);
}
ENGINE_REFLECT(Cam::ControllableOrbitCameraBehaviour, "Zumbra.Velk.Mission.Camera.ControllableOrbitCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
    ENGINE_FIELD(DebugMode);
    ENGINE_FIELD(TargetOffset);
    ENGINE_FIELD(OrbitRadius);
    ENGINE_FIELD(UpRotationMaxSpeed);
    ENGINE_FIELD(RightRotationMaxSpeed);
    ENGINE_FIELD(PositionLerpSpeed);
    ENGINE_FIELD(RotationLerpSpeed);
}
ENGINE_REFLECT(Cam::HardControllThirdPersonCameraBehaviour,
               "Zumbra.Velk.Mission.Camera.HardControllThirdPersonCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
    ENGINE_FIELD(Offset);
    ENGINE_FIELD(Distance);
}
ENGINE_REFLECT(Cam::DialogCameraBehaviour, "Zumbra.Velk.Mission.Camera.DialogCameraBehaviour")
{
    t.Implements<Cam::ICameraBehaviour>();
    ENGINE_FIELD(Offset);
    ENGINE_FIELD(Distance);
}

namespace Zumbra::Velk::Mission::Camera {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// The dummy's posture, or the camera's when the scene has no dummy.
CameraPosture StartPosture(const CameraBehaviourReferences& references)
{
    // The dummy comes first because it stands where a behaviour last wanted the camera, which can
    // differ from where the easing has brought the camera itself.
    if (references.CameraDummy != nullptr) {
        return references.CameraDummy->GetPosture();
    }
    return references.CameraManager != nullptr ? CameraPosture(references.CameraManager->GetGameCameraPosition(),
                                                               references.CameraManager->GetGameCameraRotation())
                                               : CameraPosture();
}

// The look rotation along dir with the world up; the fallback when dir is zero.
Quaternion LookOrFallback(const Vector3& dir, const Quaternion& fallback)
{
    // A zero direction has no look rotation, which happens when the viewpoint coincides with the
    // look point. The test is exact, so even a very short direction is used.
    return dir.SqrMagnitude() > 0.0f ? Quaternion::LookRotation(dir, Vector3::Up()) : fallback;
}

// Right and forward flattened onto the ground (not normalised) with the offset's x, y and z.
Vector3 FlatOffset(const Quaternion& rotation, const Vector3& offset)
{
    // Flattening without normalising shortens both axes as the rotation tilts: pitched 60 degrees,
    // forward keeps a length of 0.5, so an offset.z of 2 moves the point only 1 along the ground.
    // The y part is added in world space and is unaffected by the tilt.
    Vector3 forward = rotation * Vector3::Forward();
    forward.y = 0.0f;
    Vector3 right = rotation * Vector3::Right();
    right.y = 0.0f;
    return right * offset.x + Vector3::Up() * offset.y + forward * offset.z;
}

// Moves the dummy to the posture, then tests its line of sight to lookPoint. Without a dummy each
// posture counts as clear and the offset is set to 0, so a depth from an earlier call can't
// linger. A false result therefore implies that dummy isn't null, which the controllable orbit
// relies on.
bool Clear(ICameraDummy* dummy, const CameraPosture& posture, const Vector3& lookPoint, float& obstacleOffset)
{
    if (dummy == nullptr) {
        obstacleOffset = 0.0f;
        return true;
    }
    // The move has to precede the test, since PostureIsClear takes no posture and judges the dummy
    // where it stands.
    dummy->SetPosture(posture);
    return dummy->PostureIsClear(lookPoint, obstacleOffset);
}

} // namespace

Vector3 CameraUtils::RotatedDir(const Vector3& dir, float angleAlpha, float angleBeta, float angleTetta)
{
    return Quaternion::Euler(angleAlpha, angleBeta, angleTetta) * dir;
}

// ---- hard follow ----

const std::string& HardFollowBehaviour::GetName() const
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid; the other GetName methods do the same.
    static const std::string name = CameraBehaviourNames::HardFollowName;
    return name;
}

const CameraPosture& HardFollowBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                               const CameraPosture& currentPosture, const Vector2&, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    posture = CameraPosture(target->Position(), target->Rotation());
    return posture;
}

// ---- basic ----

const std::string& BasicCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::BasicCameraName;
    return name;
}

void BasicCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform*)
{
    dummy = references.CameraDummy;
    postureToCheck = StartPosture(references);
    // Seeds the fallback, so that if the very first posture is blocked the camera eases to where
    // it started and not to a default posture.
    lastValidPosture = postureToCheck;
}

const CameraPosture& BasicCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                const CameraPosture& currentPosture, const Vector2&, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    const Vector3 lookPoint = target->Position() + TargetOffset;
    // Both offsets are in world axes and don't turn with the target. With the defaults and a
    // target at the origin, the look point is (0, 1.5, 0) and the camera wants (0, 3.5, -5).
    const Vector3 desired = lookPoint + CameraOffset;
    // Read before Clear moves the dummy, so the view direction is aimed from the dummy's previous
    // place, not from desired. It settles on the exact direction once the target stands still.
    const Vector3 from = dummy != nullptr ? dummy->GetPosture().position : currentPosture.position;
    const Quaternion rotation = LookOrFallback(lookPoint - from, target->Rotation());
    postureToCheck = CameraPosture(desired, rotation);
    // A blocked posture is dropped whole, position and rotation; the camera goes on easing to the
    // last clear one. The measured depth isn't used to pull it closer, unlike in the orbits.
    if (Clear(dummy, postureToCheck, lookPoint, obstacleOffset)) {
        lastValidPosture = postureToCheck;
    }
    result = CameraPosture::Lerp(currentPosture, lastValidPosture, PositionLerpSpeed, RotationLerpSpeed,
                                 engine::Time::DeltaTime());
    return result;
}

// ---- orbit ----

const std::string& OrbitCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::OrbitCameraName;
    return name;
}

void OrbitCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform*)
{
    dummy = references.CameraDummy;
    postureToCheck = StartPosture(references);
    lastValidPosture = postureToCheck;
}

const CameraPosture& OrbitCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                const CameraPosture& currentPosture, const Vector2&, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    const Vector3 lookPoint = target->Position() + TargetOffset;
    // The angle isn't reset on activation, so a reactivated orbit carries on where it stopped. At
    // the default 10 degrees per second a full circle takes 36 seconds.
    currentAlphaAngle += UpRotationSpeed * engine::Time::DeltaTime();
    // Back is tilted up by VerticalAngle, then swung round the vertical by the running angle. With
    // a radius of 10 and 30 degrees the camera sits 5 above the look point and about 8.66 away
    // horizontally.
    const Vector3 desired =
        lookPoint + CameraUtils::RotatedDir(Vector3::Back(), VerticalAngle, currentAlphaAngle, 0.0f) * OrbitRadius;
    // postureToCheck still holds the previous call's desired position here, or the starting
    // posture on the first call; it must be read before the next line replaces it.
    const Quaternion rotation = LookOrFallback(lookPoint - postureToCheck.position, target->Rotation());
    postureToCheck = CameraPosture(desired, rotation);
    if (Clear(dummy, postureToCheck, lookPoint, obstacleOffset)) {
        lastValidPosture.position = desired;
    } else {
        // Slides along the view direction, towards the look point, by the obstacle's depth:
        // blocked by 3 on a radius of 10, the camera ends about 7 from the look point.
        lastValidPosture.position = desired + rotation * Vector3::Forward() * obstacleOffset;
        if (DebugMode) {
            engine::Log::Info("OrbitCameraBehaviour: blocked at " + std::to_string(obstacleOffset));
        }
    }
    // The rotation is taken whether or not the way was clear, so the view keeps following the
    // target while the position is held in front of an obstacle.
    lastValidPosture.rotation = rotation;
    result = CameraPosture::Lerp(currentPosture, lastValidPosture, PositionLerpSpeed, RotationLerpSpeed,
                                 engine::Time::DeltaTime());
    return result;
}

// ---- controllable orbit ----

const std::string& ControllableOrbitCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::ControllableOrbitCameraName;
    return name;
}

void ControllableOrbitCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform*)
{
    dummy = references.CameraDummy;
    postureToCheck = StartPosture(references);
    lastValidPosture = postureToCheck;
}

const CameraPosture& ControllableOrbitCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                            const CameraPosture& currentPosture,
                                                                            const Vector2& input, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    const float deltaTime = engine::Time::DeltaTime();
    const Vector3 lookPoint = target->Position() + TargetOffset;
    // Input scales a speed in degrees per second: a steady x of 1 at the default 60 for half a
    // second lowers alpha by 30 degrees. Neither angle is clamped or wrapped, and both survive
    // reactivation.
    currentAlphaAngle -= input.x * UpRotationMaxSpeed * deltaTime;
    currentBetaAngle += input.y * RightRotationMaxSpeed * deltaTime;
    const Vector3 desired =
        lookPoint + CameraUtils::RotatedDir(Vector3::Back(), currentBetaAngle, currentAlphaAngle, 0.0f) * OrbitRadius;
    const Quaternion rotation = LookOrFallback(lookPoint - postureToCheck.position, target->Rotation());
    postureToCheck = CameraPosture(desired, rotation);
    const bool clear = Clear(dummy, postureToCheck, lookPoint, obstacleOffset);
    // Taken after Clear, so the dummy already stands at this call's posture and the correction
    // below starts from where it really is.
    CameraPosture placed = dummy != nullptr ? dummy->GetPosture() : postureToCheck;
    if (!clear) {
        const Vector3 d = placed.rotation * Vector3::Forward();
        // Moves forward by the depth plus the dummy's own reach, so a depth of 2 and a size of 0.5
        // give 2.5. The plain orbit adds the depth alone.
        placed.position = placed.position + d * obstacleOffset + d * dummy->GetSize();
        if (DebugMode) {
            engine::Log::Info("ControllableOrbitCameraBehaviour: blocked at " + std::to_string(obstacleOffset));
        }
    }
    lastValidPosture = placed;
    result = CameraPosture::Lerp(currentPosture, lastValidPosture, PositionLerpSpeed, RotationLerpSpeed, deltaTime);
    return result;
}

// ---- treadmill ----

const std::string& HardControllThirdPersonCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::HardControllThirdPersonCameraBehaviourName;
    return name;
}

void HardControllThirdPersonCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform*)
{
    dummy = references.CameraDummy;
    newPosture = StartPosture(references);
    postureToCheck = newPosture;
}

const CameraPosture& HardControllThirdPersonCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                                  const CameraPosture& currentPosture,
                                                                                  const Vector2&, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    // While direction is zero the identity rotation applies and the camera looks along the world's
    // forward axis. The target's own rotation plays no part in this mode.
    const Quaternion rotation = LookOrFallback(direction, Quaternion::Identity());
    const Vector3 anchor = target->Position() + FlatOffset(rotation, Offset);
    const Vector3 desired = anchor + rotation * Vector3::Back() * Distance;
    postureToCheck = CameraPosture(desired, rotation);
    // The sight line runs to the anchor, not to the target's position. With the default offset and
    // distance, identity rotation and a target at the origin, desired is (0, 1.5, -4); a depth of
    // 1 brings it to z -3. No easing follows, so the camera jumps when an obstacle appears or
    // goes.
    newPosture.position = Clear(dummy, postureToCheck, anchor, obstacleOffset)
                              ? desired
                              : desired + rotation * Vector3::Forward() * obstacleOffset;
    newPosture.rotation = rotation;
    return newPosture;
}

// ---- dialog ----

const std::string& DialogCameraBehaviour::GetName() const
{
    static const std::string name = CameraBehaviourNames::DialogCameraName;
    return name;
}

void DialogCameraBehaviour::OnActivate(const CameraBehaviourReferences& references, engine::Transform*)
{
    dummy = references.CameraDummy;
    newPosture = StartPosture(references);
    postureToCheck = newPosture;
}

const CameraPosture& DialogCameraBehaviour::ProceedCameraPosture(engine::Transform* target,
                                                                 const CameraPosture& currentPosture, const Vector2&, bool)
{
    if (target == nullptr) {
        return currentPosture;
    }
    // Looks against the target's forward, sloping down by half a unit per unit, about 26.6
    // degrees. The sum can't be zero for a unit forward, so no fallback is needed.
    const Quaternion rotation =
        Quaternion::LookRotation(-target->Forward() - Vector3::Up() * 0.5f, Vector3::Up());
    // For a target at the origin facing +Z, the default offset and distance put the camera at
    // about (0, 2.49, 1.79): 1.6 from the offset, the rest from backing off 2 along the sloped
    // view. The dummy isn't moved.
    newPosture = CameraPosture(target->Position() + FlatOffset(rotation, Offset) + rotation * Vector3::Back() * Distance,
                               rotation);
    return newPosture;
}

} // namespace Zumbra::Velk::Mission::Camera
