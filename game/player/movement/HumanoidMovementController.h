#pragma once

// Moves one humanoid body: a rigid body with a capsule-like main collider and an animated model. On the
// ground the animation's root motion carries the body and it is kept upright and stuck to the ground; in
// the air it is steered by velocity with extra gravity. The player's on-foot actor runs it every physics
// step, the NPCs every frame.

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
struct PhysicMaterial;
} // namespace engine

namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}

namespace Zumbra::Velk::Mission::NPC {

/// One step's wishes.
struct HumanoidMovementInput {
    float ForwardInput = 0.0f;
    float SideInput = 0.0f;
    /// Usually the camera's forward.
    engine::Vector3 LookDirection = engine::Vector3::Forward();
    bool JumpInput = false;
    /// Moving from a jump pad.
    bool JumperMovement = false;
    bool AimInput = false;
    bool SprintInput = false;
};

class HumanoidMovementController {
public:
    static constexpr const char* ForwardAnimationStateName = "Forward";
    static constexpr const char* SideAnimationStateName = "Side";
    static constexpr const char* OnGroundAnimationStateName = "OnGround";
    static constexpr const char* JumpAnimationStateName = "Jump";
    static constexpr const char* JumpLegAnimationStateName = "JumpLeg";
    static constexpr const char* AimAnimationStateName = "Aim";
    static constexpr float MinExtraTurnSpeed = 180.0f;
    static constexpr float MaxExtraTurnSpeed = 360.0f;
    static constexpr float JumperTurnSpeedMultiplyer = 0.3f;
    static constexpr float JumpPower = 6.0f;
    static constexpr float StickToGroundPower = 10.0f;
    static constexpr int HighFrictionConstraints = 90;
    static constexpr int ZeroFrictionConstraints = 80;
    static constexpr float JumpDelay = 0.25f;
    static constexpr float AirSpeed = 6.0f;
    static constexpr float AirControllPower = 2.0f;
    static constexpr float GravityMultipler = 2.0f;
    static constexpr float YInputForSprint = 1.2f;
    static constexpr float YInputForSprintWithoutStamina = 1.0f;
    static constexpr float stepLength = 0.6f;
    static constexpr float lowInputMultiplier = 4.0f;
    static constexpr float moveTreshold = 0.1f;
    /// Rising at this vertical speed or faster skips the ground check.
    static constexpr float MaxRiseSpeedForGroundCheck = 3.0f;
    static constexpr float GroundRayLift = 0.1f;
    static constexpr float GroundRayLength = 0.5f;

    HumanoidMovementController(std::shared_ptr<engine::PhysicMaterial> highFrictionMaterial,
                               std::shared_ptr<engine::PhysicMaterial> zeroFrictionMaterial,
                               std::uint32_t groundLayerMask, Global::Sound::ISoundManager* soundManager);
    virtual ~HumanoidMovementController() = default;
    HumanoidMovementController(const HumanoidMovementController&) = delete;
    HumanoidMovementController& operator=(const HumanoidMovementController&) = delete;

    /// Takes the body parts to move.
    virtual void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Collider* mainCollider,
                      engine::Animator* animator);
    /// Drops a queued jump-pad impulse.
    virtual void DeInit();
    /// Whether a jump may start (spends stamina in the player's controller).
    virtual bool AdditionalJumpCondition() { return true; }
    virtual void OnJump() {}
    /// Whether sprinting gets its full speed.
    virtual bool AdditionalSprintCondition() { return true; }
    /// Called in every step in which sprint is held on the ground.
    virtual void OnSprint() {}
    /// Writes the locomotion parameters of the animator.
    virtual void UpdateAnimator(const HumanoidMovementInput& input, const engine::Vector3& moveVector,
                                const engine::Vector3& velocity);

    /// One movement step.
    void MoveProcess(const HumanoidMovementInput& input);
    bool IsOnGround() const { return onGround; }
    /// Queues an impulse that the next step adds to the velocity.
    void ApplyAdditionalJump(const engine::Vector3& force);

    // ---- read by the owners and tests
    bool WasOnJump() const { return wasOnJump; }
    bool OnStickToGround() const { return onStickToGround; }
    float LastAirTime() const { return lastAirTime; }
    float TimeToClipEnd() const { return timeToClipEnd; }
    /// The move vector of the last step (not normalised).
    const engine::Vector3& LastMoveVector() const { return moveVector_; }

    /// NPCs queue a jump-pad impulse by setting these two.
    bool haveAdditionalJump = false;
    engine::Vector3 additionalJumpForce;

protected:
    engine::Animator* controlledAnimator = nullptr;
    std::shared_ptr<engine::PhysicMaterial> highFrictionMaterial;
    std::shared_ptr<engine::PhysicMaterial> zeroFrictionMaterial;
    std::uint32_t groundLayerMask = 0;
    engine::Rigidbody* controlledRigidbody = nullptr;
    engine::Transform* controlledTransform = nullptr;
    engine::Collider* mainCollider = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    bool onGround = false;
    bool wasOnJump = false;
    bool onStickToGround = false;
    float lastAirTime = 0.0f;
    float timeToClipEnd = 0.0f;
    /// The step's length, set at the start of MoveProcess.
    float stepTime = 0.0f;

private:
    void Footsteps(const HumanoidMovementInput& input, const engine::Vector3& velocity);
    void Turn(const HumanoidMovementInput& input, const engine::Vector3& moveVector);
    void CheckGround(engine::Vector3& velocity);
    void ApplyFriction(const engine::Vector3& moveVector);
    void GroundControl(const HumanoidMovementInput& input, const engine::Vector3& moveVector, engine::Vector3& velocity);
    void AirControl(const engine::Vector3& moveVector, engine::Vector3& velocity);
    void KeepUpright();

    engine::Vector3 moveVector_;
    int appliedConstraints_ = -1;
};

} // namespace Zumbra::Velk::Mission::NPC
