#pragma once

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/services/presentation/VFXManager.h"

#include <cstdint>
#include <memory>

namespace engine {
class AnimatorControllerAsset;
class Collider;
class Rigidbody;
} // namespace engine
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Common::Parachute {
class ParachuteInfo;
}
namespace Zumbra::Velk::Global::Slots {
class ISlotsManager;
}
namespace Zumbra::Velk::Global::Stats {
class IStatsManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// The stick input of one glide step.
struct ParachuteMovementInput {
    float ForwardInput = 0.0f;
    float SideInput = 0.0f;
    engine::Vector3 LookDirection;
};

/// The glider's flight: the side input banks and turns it, the forward input pitches it and trades forward
/// speed; how sharply follows the glide stat, and each step's bank and pitch change is held back by the
/// vertical speed.
class ParachuteMovementController {
public:
    static constexpr float GlideSpeed = 15.0f;
    static constexpr float RelaxedVerticalSpeed = 2.75f;
    static constexpr float MaxVerticalVelocity = 5.0f;
    static constexpr float RotationLimitAngleZ = 20.0f;
    static constexpr float RotationLimitAngleX = 15.0f;
    static constexpr float RotationThreshold = 0.1f;

    explicit ParachuteMovementController(std::uint32_t groundLayerMask) : ground(groundLayerMask) {}

    /// yRotationPointOffset: metres up the body to the pivot of banking and pitching.
    void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, float yRotationPointOffset,
              float glideSkillManeurability);
    /// One physics step of heading, speed, bank, pitch and the ground check.
    void MoveProcess(const ParachuteMovementInput& input);
    /// Stops the body.
    void DeInit();
    bool IsOnGround() const { return isOnGround; }
    float CurrentMaxAngle() const { return currentMaxAngle; }

private:
    float Limit(float delta, float verticalSpeed, float dt) const;

    std::uint32_t ground = 0;
    engine::Rigidbody* controlledRigidbody = nullptr;
    engine::Transform* controlledTransform = nullptr;
    bool isOnGround = false;
    float rotationOffset = 0.0f;
    float glideManeurability = 0.0f;
    float currentMaxAngle = 0.0f;
};

/// The player gliding under the parachute worn on the back: lands on foot, crashes or is blown into the
/// ragdoll, and hands over to swimming in water.
class ParachutePlayerActor final : public engine::Component,
                                   public IParachutePlayerActor,
                                   public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ParachutePlayerActor, engine::Component)

public:
    static constexpr float MinVelocityToRagdoll = 15.0f;
    static constexpr const char* OpenAnimationParameter = "IsOpen";
    static constexpr const char* JumpAnimationParameter = "Jump";
    static constexpr const char* OnGroundAnimatorParameter = "OnGround";
    static constexpr float JumpParamValue = -9.0f;

    ParachutePlayerActor();
    ParachutePlayerActor(const ParachutePlayerActor& other);
    ~ParachutePlayerActor() override;

    /// The animator controller of the gliding body.
    engine::AssetRef<engine::AnimatorControllerAsset> animatorController;

    // ---- IPlayerActor
    /// Opens the worn parachute; without one the parachute stays shut and the fall goes on.
    void Play() override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override {}
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    /// Re-reads the canopy and the worn parachute; with none left the glide ends in free fall.
    void OnRedressFinished() override;
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override { return false; }
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}

    void PostResolved() override;

    engine::Vector3 GetPositionForMap() const { return GetPlayerPosition(); }
    engine::Quaternion GetRotationForMap() const { return GetPlayerRotation(); }
    float GetSpeed() const { return GetPlayerVelocity().Magnitude(); }

    // ---- read by tests
    ParachuteMovementController* MovementController() const { return movementController.get(); }
    const Velk::Common::Parachute::ParachuteInfo* WornParachute() const { return paracuteInfo; }
    engine::Animator* CanopyAnimator() const { return parachuteAnimator; }

private:
    void Stop();
    /// The canopy's animator and the worn parachute; false when no parachute is worn.
    bool ReadParachute();
    void SetBodyVelocity(const engine::Vector3& velocity) const;
    void Subscribe(bool on);
    void OnSideInput(const float& value);
    void OnForwardInput(const float& value);

    // ---- injected
    Player::IPlayerManager* playerManager = nullptr;
    Global::Slots::ISlotsManager* slotsManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    IDefaultPlayerActor* defaultActor = nullptr;
    IFreeFallPlayerActor* freeFallActor = nullptr;
    ISwimmingPlayerActor* swimmingActor = nullptr;
    IRagdollPlayerActor* ragdollActor = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    /// Looked up when the actor starts (the camera may come later than the actors).
    Camera::ICameraManager* cameraManager = nullptr;

    // ---- run-time state
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams{"Hit/Blood"};
    int openAnimationParamHash = 0;
    int jumpParamHash = 0;
    int onGroundParamHash = 0;
    std::unique_ptr<ParachuteMovementController> movementController;
    engine::Animator* parachuteAnimator = nullptr;
    Player::IPlayerPresenter* playerPresenter = nullptr;
    engine::Collider* mainCollider = nullptr;
    engine::Vector2 keyInput;
    bool isStopped = true;
    const Velk::Common::Parachute::ParachuteInfo* paracuteInfo = nullptr;
    int ambientHash = -1;
    int engineHash = -1;
    ParachuteMovementInput movementInput;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
