#pragma once

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/swimming/SwimingController.h"
#include "game/framework/events/EventController.h"
#include "game/services/presentation/VFXManager.h"

#include <cstdint>
#include <memory>

namespace engine {
class AnimatorControllerAsset;
}
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Global::Stats {
class IStatsManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::Achievements {
class IAchievementManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::UI {
class IDefaultView;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// The player in water deep enough to swim: swims, sprints and dives relative to the camera, pays stamina
/// and drowns without it, climbs out onto ledges and walks on where the water gets shallow.
class SwimmingPlayerActor final : public engine::Component,
                                  public ISwimmingPlayerActor,
                                  public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(SwimmingPlayerActor, engine::Component)

public:
    static constexpr float SwimmingEffectHeightOffset = 0.15f;

    SwimmingPlayerActor();
    SwimmingPlayerActor(const SwimmingPlayerActor& other);
    ~SwimmingPlayerActor() override;

    // ---- editor fields
    /// The animator controller of the swimming body (an override controller).
    engine::AssetRef<engine::AnimatorControllerAsset> animatorController;
    /// Friction of the body's collider after swimming and while swimming.
    float highFriction = 1.0f;
    float zeroFriction = 0.0f;
    /// What counts as a ledge to climb out onto.
    std::uint32_t exitLayerMask = 1u;
    /// The body part the climb-out places on the ledge (an engine::AvatarTarget), and over which part of
    /// the climb-out animation.
    int avatarTarget = static_cast<int>(engine::AvatarTarget::Root);
    float startNormalizedTime = 0.1f;
    float targetNormalizedTime = 0.6f;
    /// Seconds the climb-out lasts.
    float jumpFromWaterTimeTime = 1.2f;
    /// Damage per second without stamina.
    float zeroStaminaDamage = 5.0f;

    // ---- IPlayerActor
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
    engine::Vector3 GetNPCTargetOffset() const override { return engine::Vector3::Zero(); }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return false; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override { return false; }
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3&, DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}

    void PostResolved() override;

    // ---- read by tests and the developer tools
    SwimingController* Controller() { return &swimingController; }
    bool PossibleJump() const { return possibleJump; }
    bool SprintInput() const { return spintInput; }
    Water::WaterInteractionType CurrentInteractType() const { return currentInteractType; }
    const engine::Vector3& ExitPoint() const { return exitPoint; }

private:
    void Stop();
    void WaterStep();
    void Subscribe(bool on);
    void OnSideInput(const float& value);
    void OnForwardInput(const float& value);
    void OnDiveInput(const float& value);
    void OnSprintInput(const float& value);
    void OnJumpInput(const float& value);
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs& parameters);

    // ---- injected
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    IDefaultPlayerActor* defaultPlayerActor = nullptr;
    IRagdollPlayerActor* ragdollPlayerActor = nullptr;
    UI::IDefaultView* defaultView = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    /// Looked up when the actor starts (the camera may come later than the actors).
    Camera::ICameraManager* cameraManager = nullptr;

    // ---- run-time state
    engine::Vector2 keyInput;
    float diveInput = 0.0f;
    bool spintInput = false;
    Water::WaterInteractionType currentInteractType = Water::WaterInteractionType::None;
    float waterHeight = 0.0f;
    engine::Vector3 exitPoint;
    bool possibleJump = false;
    bool isStopped = true;
    int swimSoundID = -1;
    engine::Vector3 lastPosition;
    float addSwimmingSpeed = 0.0f;
    Player::IPlayerPresenter* playerPresenter = nullptr;
    SwimingController swimingController;
    WaterExitPointFinder waterExitPointFinder;
    SwimMovementInput movementInput;
    /// The wake follows this point on the surface above the swimmer.
    engine::Handle<engine::SceneObject> wakePoint;
    Global::VFX::ParentedVFXParameters swimVFXParams{"Other/Swim", 0};
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams{"Hit/Blood"};
    std::shared_ptr<engine::PhysicMaterial> highFrictionMaterial;
    std::shared_ptr<engine::PhysicMaterial> zeroFrictionMaterial;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
