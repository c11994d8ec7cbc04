#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/ragdoll/PlayerRagdollController.h"
#include "game/services/presentation/VFXManager.h"

#include <memory>

namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Mission::Player {
class PlayerModelHelper;
}
namespace Zumbra::Velk::Mission::UI {
class IDefaultView;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}
namespace engine {
class Rigidbody;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// The knocked-down (or dead) player: the body is a physical ragdoll the stick can roll and nudge; once it
/// lies still with room to stand it gets up and hands over to the actor it was given, or to the on-foot one.
class RagdollPlayerActor final : public engine::Component, public IRagdollPlayerActor {
    ENGINE_COMPONENT(RagdollPlayerActor, engine::Component)

public:
    static constexpr float MovementForceMultiplier = 5.0f;
    static constexpr float MovementTorqueMultiplier = 200.0f;
    static constexpr float MovementForceTimeout = 1.0f;
    static constexpr float HardWakeupAttemptForceMultiplier = 6.0f;
    static constexpr float RagdollImpulseMultiplier = 4.0f;
    static constexpr float DamageForHardWakeupAttempt = 15.0f;
    static constexpr float JumperTorque = 10.0f;
    static constexpr Common::ForceCheckParametrs ForceCheckParametrs{3.0f, 2.0f};

    RagdollPlayerActor() = default;
    RagdollPlayerActor(const RagdollPlayerActor& other);
    ~RagdollPlayerActor() override;

    // ---- IRagdollPlayerActor
    void Play() override;
    void Play(IPlayerActor* actorAfterStandUp, const engine::Vector3& velocity) override;
    bool IsRagdollCanWakeUp() override;
    void RagdollEndStandUp() override;
    void RagdollFailWakeupAttempt() override;

    // ---- IPlayerActor
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override;
    void OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override;
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return false; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    /// Lying still: the hips move up or down slower than 0.1 (a fast fall is not on the ground).
    bool IsOnGround() const override;
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int) override {}

    // ---- read by tests and the developer tools
    PlayerRagdollController* RagdollController() const { return ragdollController.get(); }
    IPlayerActor* NextActor() const { return nextActor; }
    const engine::Vector2& KeyInput() const { return keyInput; }

private:
    void Stop();
    void Subscribe(bool on);
    void OnSideInput(const float& value);
    void OnForwardInput(const float& value);
    template <class Each>
    void ForEachBody(Each&& each) const;

    // ---- injected
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    IDefaultPlayerActor* defaultPlayerActor = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    UI::IDefaultView* defaultView = nullptr;

    // ---- run-time state
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams{"Hit/Blood"};
    bool isStopped = true;
    std::unique_ptr<PlayerRagdollController> ragdollController;
    /// The controller that ended its own stand-up: kept until the next Play, since it is still on the stack.
    std::unique_ptr<PlayerRagdollController> finishedController;
    IPlayerActor* nextActor = nullptr;
    Player::IPlayerPresenter* playerPresenter = nullptr;
    Player::PlayerModelHelper* modelHelper = nullptr;
    engine::Transform* hipsTransform = nullptr;
    engine::Rigidbody* hipsRigidbody = nullptr;
    engine::Rigidbody* chestRigidbody = nullptr;
    engine::Vector2 keyInput;
    float lastForceTime = -1000.0f;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
