/*
 * Declares the ability's controller and the player actor that performs the slam, which meet only
 * through interfaces. The controller hands the actor its explosion type during Init but never
 * plays it; the start goes through the free-fall actor. The controller's isTriggered allows one
 * handover per activation, while the actor's isStopped and isGrounded decide which of its steps
 * still run. The distances and times are constants here, and only the explosion type and the
 * animator controller come from assets.
 */
#pragma once

// The ground slam: while the player falls and the ground comes within 5 m, the fall hands over to the slam
// actor, which sets off an explosion at the player's feet when the ground is within 2.5 m, stops the body and
// hands the player to the on-foot actor 0.3 s later.

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/abilities/IAbility.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "game/npc/ExplosionType.h"
#include "game/services/presentation/VFXManager.h"

#include <vector>

namespace engine {
class Animator;
class AnimatorControllerAsset;
} // namespace engine
namespace Zumbra::Velk::Mission::Explosions {
class IExplosionManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}

namespace Zumbra::Velk::Mission::Abilities {

class ImpactLandingAbilityParameters final : public BaseAbilityParametrs {
    ENGINE_TYPE(ImpactLandingAbilityParameters, BaseAbilityParametrs)

public:
    // The same default as the actor's own explosionType, so a missing parameter asset and an
    // untouched one give the same blast.
    Explosions::ExplosionType impactType = Explosions::ExplosionType::ImpactLanding;
    Explosions::ExplosionType ImpactType() const { return impactType; }
};

class ImpactLandingAbilityController final : public IAbility {
    ENGINE_TYPE(ImpactLandingAbilityController, void)

public:
    // Shorter than the actor's ImpactStartDistance of 7, so ground spotted by the controller is
    // already within the actor's reach when it takes over.
    static constexpr float CheckDistance = 5.0f;

    ImpactLandingAbilityController() = default;
    ~ImpactLandingAbilityController() override;

    void Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
              Global::Sound::ISoundManager* soundManager) override;
    void Activate() override;
    void Deactivate(bool completely) override;
    void ProcessUpdate() override {}
    void ProcessFixedUpdate() override;
    void InactiveUpdate() override {}
    void InactiveFixedUpdate() override {}
    // The button may show for as long as the ability is active, but SetInput ignores its value:
    // closeness to the ground alone starts the slam.
    bool IsCanUseAbility() override { return true; }
    void SetInput(float) override {}

    bool IsTriggered() const { return isTriggered; }

private:
    void OnPresenterChange(const Velk::Common::EventController::PlayerEventParametrs& parameters);
    void Listen(bool on);

    bool isTriggered = false;
    bool listening = false;
    // Borrowed from the player manager and replaced whenever the presenter changes. It is null
    // while the ability is inactive and may be null while it is active.
    Player::IPlayerPresenter* body = nullptr;
    std::uint32_t groundedLayerMask = 0;
    Player::IPlayerManager* playerManager = nullptr;
    PlayerActors::IFreeFallPlayerActor* freeFallPlayerActor = nullptr;
    PlayerActors::IImpactLandingPlayerActor* impactLandingPlayerActor = nullptr;
    // As the last member it is destroyed first, ending the subscription before the fields its
    // callback writes to are gone.
    Velk::Common::EventController::ListenerLifetime lifetime;
};

} // namespace Zumbra::Velk::Mission::Abilities

namespace Zumbra::Velk::Mission::PlayerActors {

class ImpactLandingPlayerActor final : public engine::Component,
                                       public IImpactLandingPlayerActor,
                                       public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(ImpactLandingPlayerActor, engine::Component)

public:
    // Tied to the next two values: 7 - 0.5 = 6.5, which makes the animation value run from 0 to 1.
    // Changing one of the three means adjusting another.
    static constexpr float ImpactStartDistance = 7.0f;
    static constexpr float GroundedDistance = 0.5f;
    static constexpr float AnimationNormalizingDistance = 6.5f;
    static constexpr float MaxStayGroundedTime = 0.3f;
    // Has to stay below ImpactStartDistance, the length of the ray: a larger value would have no
    // further effect, since ground beyond the ray is never measured.
    static constexpr float ExplosionDistance = 2.5f;

    ImpactLandingPlayerActor() = default;
    // Copies only the asset reference. Services, body and progress fall back to their initial
    // values, so a copy starts out stopped and needs its own injection.
    ImpactLandingPlayerActor(const ImpactLandingPlayerActor& other)
        : engine::Component(other), animatorController(other.animatorController)
    {
    }

    engine::AssetRef<engine::AnimatorControllerAsset> animatorController;

    void PostResolved() override;
    // Neither Play nor Stop touches the type, so one call holds for every later slam.
    void SetExplosionType(Explosions::ExplosionType exType) override { explosionType = exType; }
    void Play() override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    // NPCs aim one unit above the actor's position instead of at its origin.
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    // Reports the slam rather than contact with the floor: it turns true at the moment of the
    // blast, still up to 2.4 above the ground, and false again on Stop.
    bool IsOnGround() const override { return isGrounded; }
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}

    float Distance() const { return distance; }
    Explosions::ExplosionType ExplosionType() const { return explosionType; }

private:
    // Ends the slam without choosing a successor, so each caller must play the next actor itself.
    void Stop();

    Corvane::Core::CorvaneContext* context = nullptr;
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    IDefaultPlayerActor* defaultPlayerActor = nullptr;
    ISwimmingPlayerActor* swimmingPlayerActor = nullptr;
    IRagdollPlayerActor* ragdollPlayerActor = nullptr;
    // Null in a scene without explosions, in which case the landing simply skips the blast.
    Explosions::IExplosionManager* explosionManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;

    // Set by Play and cleared by Stop, together with animator, so neither pointer is held once
    // another actor controls the player.
    Player::IPlayerPresenter* body = nullptr;
    engine::Animator* animator = nullptr;
    std::uint32_t groundedLayerMask = 0;
    float distance = ImpactStartDistance;
    float groundedTime = 0.0f;
    bool isGrounded = false;
    // Starts true, so the update steps do nothing until the first Play.
    bool isStopped = true;
    Explosions::ExplosionType explosionType = Explosions::ExplosionType::ImpactLanding;
    // Kept as a member and refilled for each hit instead of being built anew.
    Global::VFX::SimpleDirectedVFXParameters hitBlood;
    std::vector<engine::Collider*> ignored_;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
