/*
 * Declares the on-foot player actor and the movement controller it drives. The actor is idle until
 * Play and again after Stop; in between, the input handlers fill the input fields that the process
 * methods read. Its controllers are owned and live as long as the actor, while the injected
 * services, the presenter and the colliders are borrowed. PostResolved has to come before the
 * first Play, because it creates the controllers.
 */
#pragma once

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/onfoot/DefaultPlayerActorIKController.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/player/models/ModelHelper.h"
#include "game/player/movement/HumanoidMovementController.h"
#include "game/quests/IMiniGame.h"
#include "game/services/presentation/VFXManager.h"

#include <memory>
#include <vector>

namespace engine {
class AnimatorControllerAsset;
class Collider;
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
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::Player {
class ComplexPlayerPresenter;
class PlayerFightController;
} // namespace Zumbra::Velk::Mission::Player
namespace Zumbra::Velk::Mission::PlayerShoot {
class IPlayerShootManager;
}
namespace Zumbra::Velk::Mission::UI {
class IDefaultView;
class IDefaultUIController;
} // namespace Zumbra::Velk::Mission::UI
namespace Zumbra::Velk::Mission::Vehicle {
class IVehicleManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// The player's movement on foot: jumps and sprints cost stamina, and exhaustion shows in the animation.
class PlayerMovementController final : public NPC::HumanoidMovementController {
public:
    static constexpr const char* StaminaAnimationStateName = "Stamina";
    // Damping time of the animator parameter, in the unit of the movement step's time. It softens
    // the switch between 0 and 1.
    static constexpr float StaminaDumpTime = 0.5f;

    PlayerMovementController(Player::IPlayerManager* playerManager, std::shared_ptr<engine::PhysicMaterial> highFriction,
                             std::shared_ptr<engine::PhysicMaterial> zeroFriction, std::uint32_t groundLayerMask,
                             Global::Sound::ISoundManager* soundManager);

    // The conditions only ask the player manager, and the On... methods confirm the action there,
    // so a refused jump or sprint costs nothing.
    bool AdditionalJumpCondition() override;
    void OnJump() override;
    bool AdditionalSprintCondition() override;
    void OnSprint() override;
    void UpdateAnimator(const NPC::HumanoidMovementInput& input, const engine::Vector3& moveVector,
                        const engine::Vector3& velocity) override;

    /// 1 while the player is exhausted, 0 otherwise.
    float staminaAnimationState = 0.0f;

private:
    // Borrowed and used without a null test, so it must be valid and outlive this controller.
    Player::IPlayerManager* playerManager = nullptr;
    int staminaAnimationStateHash = 0;
};

/// The player on foot: walks, sprints and jumps the body, fights hand to hand, aims a ranged weapon, reacts
/// to hits, offers vehicles, and hands over to the falling, parachute, ragdoll and swimming actors. Every
/// hand-over ends the operation it happens in: nothing more of the step runs for the stopped actor.
class DefaultPlayerActor final : public engine::Component,
                                 public IDefaultPlayerActor,
                                 public MiniGames::IAvailableToMiniGame,
                                 public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DefaultPlayerActor, engine::Component)

public:
    static constexpr const char* ShootAnimationStateName = "Shoot";
    static constexpr const char* HasWeaponAnimationStateName = "HasWeapon";
    static constexpr const char* ReloadAnimationStateName = "Recharge";
    static constexpr const char* ResetAnimationStateName = "Reset";
    static constexpr const char* MeleeHitAnimationStateName = "MeleeHit";
    static constexpr const char* SimpleMeleeHitAnimationStateName = "SimpleMeleeHit";
    // Vertical speed, negative downwards; only speeds below it hurt. MinYVelocityForGliding is
    // reached earlier, so a fall with free space below normally goes to the fall actor first, and
    // hard landings here come mainly from falls close to the ground.
    static constexpr float MinVelocityToHardLanding = -9.0f;
    // Both chances are out of 100 and compared with a random whole number in PlayerHit.
    static constexpr int HitInMeleeFightProbability = 50;
    static constexpr int HitInRangeFightProbability = 20;
    static constexpr float MinYVelocityForGliding = -8.0f;
    // Length of the downward ray; ground within it keeps a falling player with this actor whatever
    // the speed.
    static constexpr float MinFreeDistanceForGliding = 10.0f;
    // Cosine of the angle between the contact normal and up: 0.9 is about 26 degrees.
    static constexpr float DotResultForIgnoreCollision = 0.9f;
    // Used both for showing the parachute button and for accepting the input, so the two agree.
    static constexpr float MinGlideStatValueToParachute = 0.5f;
    static constexpr Mission::Common::ForceCheckParametrs ForceCheckParametrs{3.0f, 2.0f};

    DefaultPlayerActor();
    DefaultPlayerActor(const DefaultPlayerActor& other);
    // Defined in the source file because PlayerFightController is only forward-declared here, and
    // unique_ptr needs the complete type to delete it.
    ~DefaultPlayerActor() override;

    // ---- editor fields
    /// The animator controller of the on-foot body (an override controller).
    engine::AssetRef<engine::AnimatorControllerAsset> animatorController;
    /// Friction of a standing body and of a moving one.
    float highFriction = 1.0f;
    // Exactly 0 also selects the Minimum combine mode in the source file; any other value would
    // switch the moving body to Maximum.
    float zeroFriction = 0.0f;
    /// The mini-game actors the player can enter from foot (each an IMiniGameActor).
    std::vector<engine::Handle<engine::Component>> miniGameActors;

    // ---- IPlayerActor
    void Play() override;
    // True before the first Play as well, not just after Stop.
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision) override;
    void OnPlayerTriggerEnter(engine::Collider* col) override;
    void OnPlayerTriggerExit(engine::Collider* col) override;
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    // A player on foot is in no vehicle, so this and IsPlayerCarDrive answer no for any id.
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return true; }
    bool IsCanRegenStamina() const override { return true; }
    // isForceTeleport makes no difference on foot; the result comes straight from
    // PlayerActorUtils.
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override;
    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int layerIndex) override;

    // ---- IAvailableToMiniGame
    void LaunchMiniGame(const engine::TypeInfo& actorType, MiniGames::IMiniGameSettings& settings) override;

    // Creates the controllers and hashes that Play needs. Calling it again replaces the
    // controllers but doesn't repeat the stamina subscription.
    void PostResolved() override;

    // ---- read by tests and the developer tools
    PlayerMovementController* MovementController() const { return movementController.get(); }
    DefaultPlayerActorIKController* IKController() const { return ikController.get(); }
    int LastVehicleID() const { return lastVehicleID; }
    bool InAirFromJumper() const { return inAirFromJumper; }
    bool HasRangeWeapon() const { return hasRangeWeapon; }
    const engine::Vector2& KeyInput() const { return keyInput; }
    /// The direction the move input is relative to: the game camera's forward (the main camera's until a camera
    /// manager runs, the body's without any camera).
    engine::Vector3 CameraLookDirection() const;

private:
    // Doesn't test whether the actor is already stopped. Code that calls out first, as
    // LandingCheck does with Hit, tests isStopped itself before handing over.
    void Stop();
    /// Stops and plays the next actor.
    void HandOver(IPlayerActor& next);
    void ApplyWeapon(Velk::Common::Weapon::IWeapon* weapon);
    // Takes the speed from before the landing step.
    void LandingCheck(float vy);
    bool MayInteractWithVehicle(int id) const;
    /// Stops and plays the special vehicle's actor, when the scene has one.
    template <class Actor>
    void PlaySpecial(int vehicle);
    void Subscribe(bool on);

    // input channels
    void OnInteract(const float& value);
    // All input handlers share one signature, which lets Subscribe keep them in a single table of
    // member pointers.
    void OnSideInput(const float& value);
    void OnForwardInput(const float& value);
    void OnJumpInput(const float& value);
    void OnSprintInput(const float& value);
    void OnAimInput(const float& value);
    void OnParachuteInput(const float& value);
    // events
    void OnChangeWeapon(const Velk::Common::EventController::InventoryEventParametrs& parameters);
    void OnStartReload(const Velk::Common::EventController::InventoryEventParametrs& parameters);
    void OnEndReload(const Velk::Common::EventController::InventoryEventParametrs& parameters);
    void OnPlayerShoot(const Velk::Common::EventController::PlayerShootEventParametrs& parameters);
    void OnStaminaChange(const Velk::Common::EventController::PlayerEventParametrs& parameters);

    // ---- injected
    Player::IPlayerManager* playerManager = nullptr;
    // May be null; the fixed step then skips the water test.
    Water::IWaterManager* waterManager = nullptr;
    ICurrentActorProcessor* currentActorProcessor = nullptr;
    Corvane::Core::CorvaneContext* context = nullptr;
    Inventory::IInventoryManager* inventoryManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    ISwimmingPlayerActor* swimingPlayerActor = nullptr;
    UI::IDefaultView* defaultView = nullptr;
    UI::IDefaultUIController* defaultUIController = nullptr;
    // May be null; hitAnimationDataBase then stays empty and hits use the clip already in the
    // animator.
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    UniversalDialing::IUniversalDialer* dialer = nullptr;
    IRagdollPlayerActor* ragdollPlayerActor = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    std::vector<Vehicle::IVehicleManager*> vehicleManagers;
    PlayerShoot::IPlayerShootManager* playerShootManager = nullptr;
    IFreeFallPlayerActor* fallPlayerActor = nullptr;
    IParachutePlayerActor* parachutePlayerActor = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    /// Looked up in the context when the actor starts (the camera may come later than the actors).
    Camera::ICameraManager* cameraManager = nullptr;

    // ---- run-time state
    Global::VFX::SimpleDirectedVFXParameters hitVFXParams;
    // Borrowed from the presenter and refilled at each Play; the constructors reserve room so that
    // refilling rarely allocates.
    std::vector<engine::Collider*> playerColliders;
    // Borrowed. Null until the first Play and kept after Stop, so a non-null value doesn't mean
    // the actor is running.
    Player::IPlayerPresenter* playerPresenter = nullptr;
    std::unique_ptr<DefaultPlayerActorIKController> ikController;
    std::unique_ptr<PlayerMovementController> movementController;
    std::unique_ptr<Player::PlayerFightController> fightController;
    // Borrowed records; an entry may be null, which PlayerHit tests for.
    std::vector<Velk::Common::Database::HitAnimationInfo*> hitAnimationDataBase;
    std::unique_ptr<engine::AnimationAssetLibrary> clips_;
    // The hashes are computed once in PostResolved and stay 0 until then.
    int shootHash = 0;
    int hasWeaponHash = 0;
    int reloadHash = 0;
    int resetHash = 0;
    int meleeHitHash = 0;
    bool isStopped = true;
    // The vehicle the interact input would enter, or -1 for none.
    int lastVehicleID = -1;
    // x is sideways, y is forwards. Each is exactly 0 or at least 0.01 in size, thanks to the dead
    // zone.
    engine::Vector2 keyInput;
    bool jumpInput = false;
    bool spintInput = false;
    // Cleared by Stop, not by Play, unlike the move and sprint input.
    bool aimInput = false;
    // Set by ApplyWeapon alone. It also decides what aiming means: raising the weapon when true,
    // the melee stance when false.
    bool hasRangeWeapon = false;
    bool inAirFromJumper = false;
    // Where the body was in the previous fixed step, for measuring the walked distance.
    engine::Vector3 lastPosition;
    bool staminaSubscribed_ = false;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
