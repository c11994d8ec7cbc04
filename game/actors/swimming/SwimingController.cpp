/*
 * Drives a swimming body through its rigidbody and animator, and probes the scene for a ledge to
 * climb onto. SwimingController needs Init before MoveProcess has any effect; each MoveProcess
 * call then either steers the body or, while jumpTime is positive, only counts the climb down.
 * Jump starts that countdown and stores the match settings, which MoveProcess hands to the
 * animator later. WaterExitPointFinder is independent of the controller and yields a standing
 * point that can serve as the jump target.
 */
#include "game/actors/swimming/SwimingController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::PlayerActors {

int SwimingController::speedHash = 0;
int SwimingController::isDeepHash = 0;
int SwimingController::swimAnimSpeedHash = 0;
int SwimingController::jumpStateHash = 0;

SwimingController::SwimingController()
{
    // Zero marks the shared hashes as not yet computed. The first instance fills all four and
    // later ones reuse them.
    if (speedHash == 0) {
        speedHash = engine::Animator::StringToHash("speed");
        isDeepHash = engine::Animator::StringToHash("isDeep");
        swimAnimSpeedHash = engine::Animator::StringToHash("SwimAnimSpeed");
        jumpStateHash = engine::Animator::StringToHash(JumpStateName);
    }
    // The climb pulls the avatar target fully onto the ledge position but leaves its rotation to
    // the animation.
    match.weightMask.positionXYZWeight = engine::Vector3::One();
    match.weightMask.rotationWeight = 0.0f;
}

void SwimingController::Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Animator* animator,
                             float oceanLevel)
{
    controlledRigidbody = rigidbody;
    controlledTransform = transform;
    controlledAnimator = animator;
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetApplyRootMotion(true);
    }
    // The ceiling for rising is the higher of body and ocean: a body at 3 over an ocean at 5 gives
    // 5, a body at 7 gives 7. Without a transform the ocean level is used.
    startPosY = std::max(transform != nullptr ? transform->Position().y : oceanLevel, oceanLevel);
    jumpTime = -1.0f;
    isMatchTargeted = false;
}

void SwimingController::MoveProcess(SwimMovementInput& input, Water::WaterInteractionType interactType)
{
    if (controlledRigidbody == nullptr || controlledTransform == nullptr) {
        return;
    }
    currentInteractType = interactType;
    const float dt = engine::Time::DeltaTime();
    // The body is kinematic during the climb so that physics doesn't fight the animation. The
    // first call after the countdown runs out makes it dynamic again.
    controlledRigidbody->SetIsKinematic(jumpTime > 0.0f);
    if (jumpTime > 0.0f) {
        // Jump only requests the state, so matching waits until the animator reports it as
        // current. The flag limits this to one MatchTarget call per climb.
        if (!isMatchTargeted && controlledAnimator != nullptr &&
            controlledAnimator->GetCurrentAnimatorStateInfo(0).shortNameHash == jumpStateHash) {
            match.matchRotation = controlledTransform->Rotation();
            controlledAnimator->MatchTarget(match);
            isMatchTargeted = true;
        }
        jumpTime -= dt;
        return;
    }

    const float speedUp = input.SprintInput ? speedUpValue : 1.0f;
    const engine::Vector3 look = input.LookDirection.Normalized();
    // Crossing with the down vector gives the swimmer's right: a look of (0, 0, 1) yields (1, 0,
    // 0).
    const engine::Vector3 side = engine::Vector3::Cross(look, engine::Vector3(0.0f, -1.0f, 0.0f));
    const engine::Vector3 move = (look * input.ForwardInput + side * input.SideInput) * (speedUp * swimSpeed);
    // Blending by dt gives the body inertia: at 0.02 seconds it closes 2 percent of the gap to the
    // wanted velocity.
    engine::Vector3 velocity = engine::Vector3::Lerp(controlledRigidbody->Velocity(), move, dt);

    const engine::Vector3 local = controlledTransform->InverseTransformDirection(move);
    // The turn grows with the angle between the body and the wanted direction. Moving straight
    // sideways gives an angle of about 1.57 and a rate of 180, so about 283 times dt; moving
    // straight ahead gives no turn.
    const float turn = std::atan2(local.x, local.z) * engine::Mathf::Lerp(minExtraTurnSpeed, maxExtraTurnSpeed, local.z) * dt;
    controlledTransform->Rotate(engine::Vector3::Up(), turn, engine::Space::World);

    if (controlledAnimator != nullptr) {
        controlledAnimator->SetFloat(speedHash, speedUp * std::max(std::fabs(input.ForwardInput), std::fabs(input.SideInput)),
                                     dampTime, dt);
        controlledAnimator->SetBool(isDeepHash, interactType == Water::WaterInteractionType::Underwater);
        controlledAnimator->SetFloat(swimAnimSpeedHash, additionalSpeed + 1.0f);
    }

    // Rising stops at the height swimming began at; sinking has no limit here.
    if (input.DiveInput > 0.0f && controlledTransform->Position().y + dt >= startPosY) {
        input.DiveInput = 0.0f;
    }
    // Height is ruled by the dive input alone: this replaces any vertical part that a tilted look
    // direction put into the velocity.
    velocity.y = input.DiveInput;
    controlledRigidbody->SetVelocity(velocity);
}

void SwimingController::Jump(engine::AvatarTarget avatarTarget, float startNormalTime, float targetNormalTime,
                             const engine::Vector3& jumpTarget, float time)
{
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetFloat(speedHash, 0.0f);
        controlledAnimator->SetBool(isDeepHash, false);
        controlledAnimator->SetFloat(swimAnimSpeedHash, 1.0f);
        controlledAnimator->CrossFade(jumpStateHash, 0.0f, 0);
    }
    if (controlledRigidbody != nullptr) {
        controlledRigidbody->SetVelocity(engine::Vector3::Zero());
    }
    match.target = avatarTarget;
    match.matchPosition = jumpTarget;
    match.startNormalizedTime = startNormalTime;
    match.targetNormalizedTime = targetNormalTime;
    // Cleared so that the next MoveProcess in the jump state applies the new target rather than
    // treating it as already matched.
    isMatchTargeted = false;
    jumpTime = time;
}

// ---- WaterExitPointFinder ----

void WaterExitPointFinder::Init(engine::Transform* transform, std::uint32_t layerMask)
{
    humanTransform = transform;
    mask = layerMask;
}

bool WaterExitPointFinder::CheckExitOverWater(float waterHeight, engine::Vector3& exit) const
{
    if (humanTransform == nullptr) {
        return false;
    }
    const engine::Vector3 position = humanTransform->Position();
    const engine::Vector3 forward = humanTransform->Forward();
    const engine::Vector3 up = engine::Vector3::Up();
    const engine::Vector3 surface(position.x, waterHeight, position.z);
    const engine::Vector3 head = surface + up * MaxHeightOverWaterExit;
    const engine::Vector3 ahead = head + forward * ForwardOffset;
    exit = surface;

    engine::PhysicsWorld* world = engine::PhysicsWorld::For(humanTransform->GetSceneObject()->GetEngine());
    if (world == nullptr) {
        return false;
    }
    engine::QueryFilter filter;
    filter.layerMask = mask;
    filter.triggers = engine::QueryTriggerInteraction::Ignore;
    engine::RaycastHit hit;
    if (world->SphereCast({surface, up}, GroundCastRadius, MaxHeightOverWaterExit, &hit, filter)) {
        return false; // something overhead
    }
    if (world->SphereCast({head, forward}, GroundCastRadius, ForwardOffset, &hit, filter)) {
        return false; // a wall at head height
    }
    // The cast starts one radius above head height, so the sphere's underside sweeps from 1.0
    // above the water down to the surface. Only ledges within that band are found.
    if (!world->SphereCast({ahead + up * GroundCastRadius, engine::Vector3(0.0f, -1.0f, 0.0f)}, GroundCastRadius,
                           MaxHeightOverWaterExit, &hit, filter)) {
        return false; // no ledge
    }
    exit = hit.point + forward * CorrectionExitOffset;
    // The capsule's lower centre is 0.3 above the ledge with a radius of 0.25, leaving a 0.05 gap
    // so that flat ground itself doesn't count as an obstacle.
    return !world->CheckCapsule(exit + up * CorrectionOffsetStandCapsule, exit + up * CheckExitCastHeight, GroundCastRadius,
                                filter);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
