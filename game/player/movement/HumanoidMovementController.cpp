/*
 * Turns one step's input into the body's rotation, position and velocity. MoveProcess copies the
 * rigid body's velocity, lets ground or air control change that copy and writes it back at the
 * end. The ground probe runs before friction, steering and animation because all three branch on
 * onGround, while footsteps run earlier and see the previous step's ground state. A jump clears
 * onGround within the step, so the animator already treats the body as airborne. Init has to
 * supply a rigid body and a transform before a step does anything.
 */
#include "game/player/movement/HumanoidMovementController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::NPC {

namespace {

// Animator ids, hashed once for the class.
const int kForwardHash = engine::Animator::StringToHash(HumanoidMovementController::ForwardAnimationStateName);
const int kSideHash = engine::Animator::StringToHash(HumanoidMovementController::SideAnimationStateName);
const int kOnGroundHash = engine::Animator::StringToHash(HumanoidMovementController::OnGroundAnimationStateName);
const int kJumpHash = engine::Animator::StringToHash(HumanoidMovementController::JumpAnimationStateName);
const int kJumpLegHash = engine::Animator::StringToHash(HumanoidMovementController::JumpLegAnimationStateName);
const int kAimHash = engine::Animator::StringToHash(HumanoidMovementController::AimAnimationStateName);

constexpr float kAnimatorDampTime = 0.1f;
constexpr float kJumpParameterTime = 0.1f;
constexpr float kJumpLegCycleOffset = 0.2f;

engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }

} // namespace

HumanoidMovementController::HumanoidMovementController(std::shared_ptr<engine::PhysicMaterial> highFriction,
                                                       std::shared_ptr<engine::PhysicMaterial> zeroFriction,
                                                       std::uint32_t mask, Global::Sound::ISoundManager* sounds)
    : highFrictionMaterial(std::move(highFriction)),
      zeroFrictionMaterial(std::move(zeroFriction)),
      groundLayerMask(mask),
      soundManager(sounds)
{
}

// The pointers are borrowed, so the parts must outlive their use here. A null collider skips the
// material swap and a null animator the parameters, but a null rigid body or transform turns the
// whole step into a no-op.
void HumanoidMovementController::Init(engine::Rigidbody* rigidbody, engine::Transform* transform,
                                      engine::Collider* collider, engine::Animator* animator)
{
    controlledRigidbody = rigidbody;
    controlledTransform = transform;
    mainCollider = collider;
    controlledAnimator = animator;
    // Neither constraint set is -1, so the next ApplyFriction writes to the new body even if the
    // old one had the same set.
    appliedConstraints_ = -1;
}

// The body pointers stay set, so a later MoveProcess would still move the body.
void HumanoidMovementController::DeInit()
{
    haveAdditionalJump = false;
    additionalJumpForce = engine::Vector3::Zero();
}

// A second call before the next step replaces the first impulse; the two are not summed.
void HumanoidMovementController::ApplyAdditionalJump(const engine::Vector3& force)
{
    haveAdditionalJump = true;
    additionalJumpForce = force;
}

void HumanoidMovementController::MoveProcess(const HumanoidMovementInput& rawInput)
{
    if (controlledRigidbody == nullptr || controlledTransform == nullptr) {
        return;
    }
    stepTime = engine::Time::DeltaTime();
    HumanoidMovementInput input = rawInput;
    engine::Vector3 velocity = controlledRigidbody->Velocity();

    // 1. The move vector in the look direction's ground plane.
    if (input.SprintInput && !input.AimInput) {
        // Sprint replaces the forward input instead of scaling it: even 0 or -1 becomes 1.2, or
        // 1.0 when the condition refuses.
        input.ForwardInput = AdditionalSprintCondition() ? YInputForSprint : YInputForSprintWithoutStamina;
    }
    const engine::Vector3 forward = Flat(input.LookDirection).Normalized();
    // Crossing with the down vector gives the right-hand side: forward (0, 0, 1) yields (1, 0, 0).
    const engine::Vector3 right = engine::Vector3::Cross(forward, engine::Vector3(0.0f, -1.0f, 0.0f));
    moveVector_ = forward * input.ForwardInput + right * input.SideInput;

    Footsteps(input, velocity);
    Turn(input, moveVector_);

    // A fresh jump rises at 6 while the ground is still within the ray's reach. Probing then would
    // ground the body again and GroundControl would zero the rise, so the probe waits until the
    // speed drops below 3.
    if (velocity.y < MaxRiseSpeedForGroundCheck) {
        CheckGround(velocity);
    }
    if (!onGround) {
        lastAirTime = engine::Time::GameTime();
    }
    ApplyFriction(moveVector_);

    if (onGround) {
        GroundControl(input, moveVector_, velocity);
    } else {
        AirControl(moveVector_, velocity);
    }
    UpdateAnimator(input, moveVector_, velocity);
    // Tested after GroundControl, so the step in which a jump starts does not count as sprinting.
    if (input.SprintInput && onGround) {
        OnSprint();
    }
    KeepUpright();
    controlledRigidbody->SetVelocity(velocity);
}

void HumanoidMovementController::Footsteps(const HumanoidMovementInput& input, const engine::Vector3& velocity)
{
    if (!onGround || velocity.Magnitude() <= moveTreshold) {
        return;
    }
    // The rate is how fast the step timer runs down. Full forward input gives 2, so the 0.6 timer
    // empties in about 0.3 s. An input of 0.25 gives 0.5, which is below 0.6 and is cut to 0.125,
    // about 4.8 s per step; 0.15 ends at 0.075 and plays nothing.
    float rate = 2.0f * std::max(input.ForwardInput, input.SideInput);
    if (rate <= stepLength) {
        rate /= lowInputMultiplier;
    }
    if (rate <= moveTreshold) {
        return;
    }
    if (timeToClipEnd <= 0.0f) {
        if (soundManager != nullptr) {
            soundManager->Play("Move/Human", controlledTransform, 1.0f);
        }
        timeToClipEnd = stepLength;
    } else {
        timeToClipEnd -= stepTime * rate;
    }
}

void HumanoidMovementController::Turn(const HumanoidMovementInput& input, const engine::Vector3& moveVector)
{
    float degrees = 0.0f;
    if (input.AimInput) {
        const engine::Vector3 local = controlledTransform->InverseTransformDirection(input.LookDirection);
        degrees = std::atan2(local.x, local.z) * engine::Mathf::kRad2Deg;
    } else {
        const engine::Vector3 local = controlledTransform->InverseTransformDirection(moveVector);
        const float angle = std::atan2(local.x, local.z);
        // The angle is in radians, so the turn eases out as the body lines up. With movement
        // straight to the side, local.z is 0 and the rate 180: 180 * 1.571 * 0.02 s gives about
        // 5.7 degrees. A zero move vector gives angle 0 and leaves the rotation alone.
        degrees = engine::Mathf::Lerp(MinExtraTurnSpeed, MaxExtraTurnSpeed, engine::Mathf::Clamp01(local.z)) * angle *
                  stepTime;
    }
    // Aiming otherwise closes the whole angle in one step; with this factor it closes 30% of what
    // remains per step.
    if (input.JumperMovement) {
        degrees *= JumperTurnSpeedMultiplyer;
    }
    if (degrees != 0.0f) {
        controlledTransform->SetRotation(engine::Quaternion::AngleAxis(degrees, engine::Vector3::Up()) *
                                         controlledTransform->Rotation());
    }
}

void HumanoidMovementController::CheckGround(engine::Vector3& velocity)
{
    onGround = false;
    const engine::Vector3 position = controlledTransform->Position();
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(controlledRigidbody->GetEngine());
    engine::RaycastHit hit;
    // The ray starts 0.1 above the body's position and is 0.5 long, so ground up to 0.4 below
    // still counts.
    const engine::PhysicsRay ray{position + engine::Vector3::Up() * GroundRayLift, engine::Vector3(0.0f, -1.0f, 0.0f)};
    engine::QueryFilter filter;
    filter.layerMask = groundLayerMask;
    if (world != nullptr && world->Raycast(ray, GroundRayLength, &hit, filter) && hit.collider != nullptr &&
        !hit.collider->IsTrigger()) {
        if (velocity.y <= 0.0f) {
            const float distance = engine::Vector3::Distance(position, hit.point);
            // Closes a share of the gap per step: at 0.02 s the share is 0.02 * 10, so a gap of
            // 0.2 shrinks by 0.04. A rising body counts as grounded but is not pulled down.
            controlledRigidbody->SetPosition(
                engine::Vector3::MoveTowards(position, hit.point, stepTime * StickToGroundPower * distance));
            onStickToGround = true;
        }
        onGround = true;
        // GroundControl sets this flag at take-off, so the landing sound plays once per jump and
        // not after walking off an edge.
        if (wasOnJump) {
            wasOnJump = false;
            if (soundManager != nullptr) {
                soundManager->Play("Move/Human", controlledTransform->Position(), 1.0f);
            }
        }
    }
    // Gravity follows the ground: off on the ground, on in the air.
    if (controlledRigidbody->UseGravity() != !onGround) {
        if (controlledRigidbody->UseGravity() && onGround) {
            controlledRigidbody->SetVelocity(engine::Vector3::Zero());
            controlledRigidbody->SetAngularVelocity(engine::Vector3::Zero());
        }
        controlledRigidbody->SetUseGravity(!onGround);
    }
}

void HumanoidMovementController::ApplyFriction(const engine::Vector3& moveVector)
{
    const bool still = onGround && moveVector.Magnitude() < engine::Mathf::kEpsilon && !onStickToGround;
    const std::shared_ptr<engine::PhysicMaterial>& material = still ? highFrictionMaterial : zeroFrictionMaterial;
    const int constraints = still ? HighFrictionConstraints : ZeroFrictionConstraints;
    if (mainCollider != nullptr && mainCollider->Material() != material) {
        mainCollider->SetMaterial(material);
    }
    // The last written set is remembered rather than read back, so constraints changed elsewhere
    // go unnoticed until the choice flips or Init runs.
    if (constraints != appliedConstraints_) {
        controlledRigidbody->SetConstraints(constraints);
        appliedConstraints_ = constraints;
    }
}

void HumanoidMovementController::GroundControl(const HumanoidMovementInput& input, const engine::Vector3& moveVector,
                                               engine::Vector3& velocity)
{
    // The horizontal velocity stays the root motion's.
    velocity.y = 0.0f;
    // AdditionalJumpCondition may spend stamina, so it is asked last, once input and delay already
    // allow the jump.
    if (input.JumpInput && engine::Time::GameTime() - lastAirTime > JumpDelay && AdditionalJumpCondition()) {
        onGround = false;
        velocity.x = JumpPower * moveVector.x;
        velocity.z = JumpPower * moveVector.z;
        velocity.y = JumpPower;
        wasOnJump = true;
        if (soundManager != nullptr) {
            soundManager->Play("Jump/Human", controlledTransform->Position(), 1.0f);
        }
        OnJump();
    }
    // Runs after the normal jump, so both can fall in one step and add up: an upward force of 4 on
    // a fresh jump gives 10.
    if (haveAdditionalJump) {
        onGround = false;
        velocity = velocity + additionalJumpForce;
        haveAdditionalJump = false;
        additionalJumpForce = engine::Vector3::Zero();
        wasOnJump = true;
        if (soundManager != nullptr) {
            soundManager->Play("Jump/Human", controlledTransform->Position(), 1.0f);
        }
    }
}

void HumanoidMovementController::AirControl(const engine::Vector3& moveVector, engine::Vector3& velocity)
{
    // The target keeps the current y, so the blend affects horizontal speed alone. From rest, full
    // forward input and a 0.02 s step give a factor of 0.04 and a gain of 0.24.
    velocity = engine::Vector3::Lerp(velocity,
                                     engine::Vector3(AirSpeed * moveVector.x, velocity.y, AirSpeed * moveVector.z),
                                     AirControllPower * stepTime);
    // A jump leaves the ground with gravity still off, and the probe that would switch it on is
    // skipped during the fast rise.
    if (!controlledRigidbody->UseGravity()) {
        controlledRigidbody->SetUseGravity(true);
    }
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::For(controlledRigidbody->GetEngine())) {
        const engine::Vector3 gravity = world->Gravity();
        // The body's own gravity supplies one share, so the force adds the multiplier minus one,
        // which makes 2 in total. The mass factor cancels the division by mass in
        // ForceMode::Force.
        controlledRigidbody->AddForce((gravity * GravityMultipler - gravity) * controlledRigidbody->Mass(),
                                      engine::ForceMode::Force);
    }
    if (haveAdditionalJump) {
        velocity = velocity + additionalJumpForce;
        haveAdditionalJump = false;
        additionalJumpForce = engine::Vector3::Zero();
    }
}

void HumanoidMovementController::UpdateAnimator(const HumanoidMovementInput& input, const engine::Vector3& moveVector,
                                                const engine::Vector3& velocity)
{
    if (controlledAnimator == nullptr) {
        return;
    }
    controlledAnimator->SetApplyRootMotion(onGround);
    // While aiming, the body faces the look direction, so the raw inputs already are local;
    // otherwise the world move vector is brought into the body's frame.
    const engine::Vector3 local = input.AimInput ? engine::Vector3(input.SideInput, 0.0f, input.ForwardInput)
                                                 : controlledTransform->InverseTransformDirection(moveVector);
    const bool sprinting = input.SprintInput && !input.AimInput;
    const float forward = std::clamp(local.z, -1.0f, sprinting ? YInputForSprint : 1.0f);
    controlledAnimator->SetFloat(kForwardHash, forward, kAnimatorDampTime, stepTime);
    controlledAnimator->SetFloat(kSideHash, local.x, kAnimatorDampTime, stepTime);
    controlledAnimator->SetBool(kOnGroundHash, onGround);
    controlledAnimator->SetBool(kAimHash, input.AimInput);
    // After landing the vertical speed is written for another 0.1 s; GroundControl has zeroed it
    // by then, so the parameter does not keep the falling speed.
    if (!onGround || engine::Time::GameTime() - lastAirTime < kJumpParameterTime) {
        controlledAnimator->SetFloat(kJumpHash, velocity.y);
    }
    if (onGround) {
        const float cycle =
            engine::Mathf::Repeat(controlledAnimator->GetCurrentAnimatorStateInfo(0).normalizedTime + kJumpLegCycleOffset,
                                  1.0f);
        controlledAnimator->SetFloat(kJumpLegHash, forward * (cycle < 0.5f ? 1.0f : -1.0f));
    }
}

void HumanoidMovementController::KeepUpright()
{
    // Keeps the heading but drops pitch and roll. A body facing straight up or down has no usable
    // heading and keeps its rotation.
    const engine::Vector3 facing = Flat(controlledTransform->Forward());
    if (facing.SqrMagnitude() > 1e-8f) {
        controlledTransform->SetRotation(engine::Quaternion::LookRotation(facing.Normalized(), engine::Vector3::Up()));
    }
}

} // namespace Zumbra::Velk::Mission::NPC
