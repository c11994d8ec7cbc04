/*
 * Declares the falling player in two parts: a plain movement controller that steers one rigidbody,
 * and the actor that owns it and decides when the fall begins and ends. The actor collects stick
 * input between steps, packs it with the camera direction into a FreeFallMovementInput, and after
 * each step asks the controller whether ground was reached. PostResolved has to run before Play,
 * because it creates the controller. Many of the actor interface's methods are empty or return a
 * constant, since a falling player cannot shoot, drive or stand.
 */
#pragma once

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/events/EventController.h"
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
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// The stick input of one fall step.
struct FreeFallMovementInput {
    float ForwardInput = 0.0f;
    float SideInput = 0.0f;
    // Need not be level or of unit length; the controller flattens and normalizes it.
    engine::Vector3 LookDirection;
};

/// Steers a falling body: it turns towards the stick and glides forward along its facing while gravity pulls.
class FreeFallMovementController {
public:
    // Reached only when the stick points along the body's facing; a stick at right angles gives
    // half of it.
    static constexpr float GlideSpeed = 20.0f;
    // Limits fall and glide together, not the horizontal part alone.
    static constexpr float MaxVelocity = 20.0f;
    static constexpr const char* ForwardInputName = "YInput";
    static constexpr const char* SideInputName = "XInput";
    // Smooths the animator's inputs only; steering uses the raw stick values.
    static constexpr float animationDampTime = 0.5f;

    explicit FreeFallMovementController(std::uint32_t groundLayerMask);

    void Init(engine::Rigidbody* rigidbody, engine::Transform* transform, engine::Collider* collider,
              engine::Animator* animator);
    /// One physics step of steering, gliding and the ground check.
    void MoveProcess(const FreeFallMovementInput& input);
    /// Stops the body.
    void DeInit();
    // Result of the latest MoveProcess; false after Init until a step finds ground.
    bool IsOnGround() const { return isOnGround; }

private:
    // Hashed once in the constructor, so the per-step animator writes need no name lookup.
    int forwardInputHash = 0;
    int sideInputHash = 0;
    std::uint32_t ground = 0;
    // Borrowed from the presenter at Init and never freed here. MoveProcess does nothing without a
    // rigidbody and a transform, while the animator may be null.
    engine::Rigidbody* controlledRigidbody = nullptr;
    engine::Transform* controlledTransform = nullptr;
    engine::Collider* mainCollider = nullptr;
    engine::Animator* controlledAnimator = nullptr;
    bool isOnGround = false;
};

/// The player dropping from a height: steers the fall, may open the parachute or slam into the ground; a
/// landing or a hard crash ends in the ragdoll, water in swimming.
class FreeFallPlayerActor final : public engine::Component,
                                  public IFreeFallPlayerActor,
                                  public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(FreeFallPlayerActor, engine::Component)

public:
    // Compared with the relative speed of the collision, so a moving object that hits the player
    // counts as well.
    static constexpr float MinVelocityToRagdoll = 15.0f;
    // Cosine of the angle between the contact normal and straight up: 0.9 is about 26 degrees, and
    // steeper surfaces can cause a crash.
    static constexpr float DotResultForIgnoreCollision = 0.9f;
    // Gates both the button and the input itself, so a parachute press has no effect below it.
    static constexpr float MinGlideStatValueToParachute = 0.5f;

    FreeFallPlayerActor() = default;
    // Copies only the animator controller reference; injected pointers and run-time state start at
    // their defaults, so a copy has to be injected and post-resolved itself.
    FreeFallPlayerActor(const FreeFallPlayerActor& other);
    ~FreeFallPlayerActor() override;

    /// The animator controller of the falling body.
    engine::AssetRef<engine::AnimatorControllerAsset> animatorController;

    // ---- IFreeFallPlayerActor
    void StartImpactLanding() override;

    // ---- IPlayerActor
    void Play() override;
    // True before the first Play and again from the moment Stop has run, even while this is still
    // the current actor.
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override {}
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    // NPCs aim one unit above the player's position.
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    // Stays false even on touchdown, because the step that finds ground hands the body over at
    // once.
    bool IsOnGround() const override { return false; }
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}

    void PostResolved() override;

    const engine::Vector2& KeyInput() const { return keyInput; }

private:
    // Called first in each hand-over; anything needed from the moving body must be read before it.
    void Stop();
    // Takes the vertical speed from before the step, negative when falling, and turns it into
    // damage.
    void Landing(float vy);
    // Meant for use after the next actor's Play, to give back the speed that Stop removed.
    void SetBodyVelocity(const engine::Vector3& velocity) const;
    void ToggleParachuteButton();
    void Subscribe(bool on);
    void OnSideInput(const float& value);
    void OnForwardInput(const float& value);
    void OnParachuteInput(const float& value);
    void OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs& parameters);
    // Depends on cameraManager and playerPresenter, so it is used only in the step, after Play has
    // set them up.
    engine::Vector3 CameraLookDirection() const;

    // ---- injected
    Player::IPlayerManager* playerManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Water::IWaterManager* waterManager = nullptr;
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    IParachutePlayerActor* parachutePlayerActor = nullptr;
    ISwimmingPlayerActor* swimingPlayerActor = nullptr;
    IRagdollPlayerActor* ragdollPlayerActor = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    UI::IDefaultView* defaultView = nullptr;
    IDefaultPlayerActor* defaultPlayerActor = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    /// Looked up when the actor starts (the camera and the ground slam may come later than the actors).
    Camera::ICameraManager* cameraManager = nullptr;
    // May stay null, in which case StartImpactLanding does nothing.
    IImpactPlayerActor* impactActor = nullptr;

    // ---- run-time state
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams{"Hit/Blood"};
    std::unique_ptr<FreeFallMovementController> movementController;
    // Set by Play and kept after Stop; null only before the first Play, which the position,
    // rotation and velocity getters allow for.
    Player::IPlayerPresenter* playerPresenter = nullptr;
    // x is the side input and y the forward input, written by the input handlers and read once per
    // fixed step.
    engine::Vector2 keyInput;
    // Starts true so that steps, collisions and parachute input are ignored until Play.
    bool isStopped = true;
    // Body position at the end of the previous step, used to measure the height fallen.
    engine::Vector3 lastPosition;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
