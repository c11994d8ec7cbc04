/*
 * Runs the player while on foot, from Play until Stop. PostResolved builds the IK, movement and
 * fight controllers once; Play then binds them to the current presenter's body and subscribes to
 * input, weapon and shoot events. Input handlers only store values or trigger a hand-over, and
 * ProcessFixedUpdate turns the stored values into fight or movement steps, while ProcessUpdate
 * aims the IK. Landing, collision, water, explosion, death and parachute code leaves through
 * HandOver, which stops this actor before the next one plays. Code that goes on after a possible
 * hand-over has to look at isStopped first.
 */
#include "game/actors/onfoot/DefaultPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/records/StatTypes.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/player/bodies/PlayerModelHelper.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/fight/PlayerFightController.h"
#include "game/player/models/ISourceWithID.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/ui/IMissionUIControllers.h"
#include "game/ui/IMissionViews.h"
#include "game/vehicles/IVehicleActors.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <cmath>
#include <exception>
#include <limits>
#include <typeindex>
#include <typeinfo>

// The ENGINE_FIELD entries are the same four members the copy constructor copies, so a new editor
// field belongs in both places. cameraManager has no inject entry because Play looks it up in the
// context itself.
ENGINE_REFLECT(Zumbra::Velk::Mission::PlayerActors::DefaultPlayerActor,
               "Zumbra.Velk.Mission.PlayerActors.DefaultPlayerActor")
{
    t.Implements<IDefaultPlayerActor, MiniGames::IAvailableToMiniGame, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved already calls the player manager, for the ground mask and the stamina listener,
    // so the manager is declared as a dependency of that stage.
    t.Mark<Player::IPlayerManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(animatorController);
    ENGINE_FIELD(highFriction);
    ENGINE_FIELD(zeroFriction);
    ENGINE_FIELD(miniGameActors);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(waterManager);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(context);
    ENGINE_INJECT(inventoryManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(swimingPlayerActor);
    ENGINE_INJECT(defaultView);
    ENGINE_INJECT(defaultUIController);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(dialer);
    ENGINE_INJECT(ragdollPlayerActor);
    ENGINE_INJECT(vfxManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(vehicleManagers);
    ENGINE_INJECT(playerShootManager);
    ENGINE_INJECT(fallPlayerActor);
    ENGINE_INJECT(parachutePlayerActor);
    ENGINE_INJECT(achievementManager);
}

namespace Zumbra::Velk::Mission::PlayerActors {

using Velk::Common::EventController::EventContextType;
using Velk::Common::EventController::InventoryEventParametrs;
using Velk::Common::EventController::Listener;
using Velk::Common::EventController::PlayerEventParametrs;
using Velk::Common::EventController::PlayerShootEventParametrs;
using Velk::Common::Input::InputType;
using Velk::Common::Weapon::IWeapon;
using Velk::Common::Weapon::WeaponType;

namespace {

/// Input below this magnitude counts as none.
constexpr float kInputDeadZone = 0.01f;

// Small stick noise becomes an exact zero, which the "moving" tests of both process methods rely
// on: 0.009 and -0.005 give 0, while 0.01 passes unchanged.
float DeadZone(float value) { return std::fabs(value) < kInputDeadZone ? 0.0f : value; }

// Builds a material whose static and dynamic friction are equal. The friction value also selects
// how contacts combine.
std::shared_ptr<engine::PhysicMaterial> Friction(const char* name, float friction)
{
    auto material = std::make_shared<engine::PhysicMaterial>();
    material->name = name;
    material->dynamicFriction = material->staticFriction = friction;
    // A frictionless body must stay slippery on rough ground, a gripping one must hold on smooth
    // ground. Against a surface of 0.6, Minimum turns 0 into 0, and Maximum turns 1.0 into 1.0.
    // The exact comparison with zero means even 0.01 selects Maximum.
    material->frictionCombine =
        friction == 0.0f ? engine::PhysicMaterialCombine::Minimum : engine::PhysicMaterialCombine::Maximum;
    return material;
}

} // namespace

// ---- PlayerMovementController ----

PlayerMovementController::PlayerMovementController(Player::IPlayerManager* player,
                                                   std::shared_ptr<engine::PhysicMaterial> highFriction,
                                                   std::shared_ptr<engine::PhysicMaterial> zeroFriction,
                                                   std::uint32_t groundLayerMask, Global::Sound::ISoundManager* sounds)
    : NPC::HumanoidMovementController(std::move(highFriction), std::move(zeroFriction), groundLayerMask, sounds),
      playerManager(player),
      staminaAnimationStateHash(engine::Animator::StringToHash(StaminaAnimationStateName))
{
}

// Only asks whether the stamina suffices; nothing is charged until OnJump confirms the action.
// Sprinting is split in the same way between AdditionalSprintCondition and OnSprint.
bool PlayerMovementController::AdditionalJumpCondition()
{
    return playerManager->IsEnoughStaminaForAction(Player::StaminaActionType::Jump);
}

void PlayerMovementController::OnJump() { playerManager->ConfirmStaminaAction(Player::StaminaActionType::Jump); }

bool PlayerMovementController::AdditionalSprintCondition()
{
    return playerManager->IsEnoughStaminaForAction(Player::StaminaActionType::Sprint);
}

void PlayerMovementController::OnSprint() { playerManager->ConfirmStaminaAction(Player::StaminaActionType::Sprint); }

// Lets the base class write its own animator parameters, then adds the stamina one. The value is
// damped over StaminaDumpTime using the step's duration, so the pose blends between rested and
// exhausted although staminaAnimationState itself jumps between 0 and 1.
void PlayerMovementController::UpdateAnimator(const NPC::HumanoidMovementInput& input, const engine::Vector3& moveVector,
                                              const engine::Vector3& velocity)
{
    NPC::HumanoidMovementController::UpdateAnimator(input, moveVector, velocity);
    if (controlledAnimator != nullptr) {
        controlledAnimator->SetFloat(staminaAnimationStateHash, staminaAnimationState, StaminaDumpTime, stepTime);
    }
}

// ---- DefaultPlayerActor ----

DefaultPlayerActor::DefaultPlayerActor() { playerColliders.reserve(16); }

// Copies the editor fields and nothing else. The controllers are held by unique_ptr and can't be
// shared, and the injected pointers and run-time state start at their defaults, so a copy needs
// its own injection and PostResolved before it can play.
DefaultPlayerActor::DefaultPlayerActor(const DefaultPlayerActor& other)
    : engine::Component(other),
      animatorController(other.animatorController),
      highFriction(other.highFriction),
      zeroFriction(other.zeroFriction),
      miniGameActors(other.miniGameActors)
{
    playerColliders.reserve(16);
}

DefaultPlayerActor::~DefaultPlayerActor() = default;

// Does the set-up that doesn't depend on a body: animator hashes, controllers, hit animations and
// the clip library. It has to run before Play, which uses the three controllers without testing
// them.
void DefaultPlayerActor::PostResolved()
{
    shootHash = engine::Animator::StringToHash(ShootAnimationStateName);
    hasWeaponHash = engine::Animator::StringToHash(HasWeaponAnimationStateName);
    reloadHash = engine::Animator::StringToHash(ReloadAnimationStateName);
    resetHash = engine::Animator::StringToHash(ResetAnimationStateName);
    meleeHitHash = engine::Animator::StringToHash(MeleeHitAnimationStateName);
    ikController = std::make_unique<DefaultPlayerActorIKController>(context);
    // One mask serves both movement and fighting here, and ProcessFixedUpdate asks for the same
    // mask for its downward ray, so all three agree on what ground is.
    const std::uint32_t ground = playerManager->GetGroundedLayerMask();
    movementController = std::make_unique<PlayerMovementController>(playerManager, Friction("HighFriction", highFriction),
                                                                     Friction("ZeroFriction", zeroFriction), ground,
                                                                     soundManager);
    // The melee target manager is an optional bean, so a scene may run without one.
    fightController = std::make_unique<Player::PlayerFightController>(
        dialer, ground, soundManager, Corvane::Core::FindOptionalBean<Player::IMeleeTargetManager>(context));
    if (databaseManager != nullptr) {
        hitAnimationDataBase = databaseManager->GetAllInfoByType<Velk::Common::Database::HitAnimationInfo>();
    }
    if (const auto assets = engine::MountedContent(*GetEngine())) {
        clips_ = std::make_unique<engine::AnimationAssetLibrary>(assets->ContentRoot());
    } else {
        // Without mounted content the library still exists, with an empty root. PlayerHit can then
        // use clips_ without a null test and catches the exception if a clip can't be loaded.
        clips_ = std::make_unique<engine::AnimationAssetLibrary>(std::filesystem::path());
    }
    // The flag keeps a repeated PostResolved from adding a second listener. Unlike the listeners
    // in Subscribe, this one is not removed by Stop, so the exhaustion value keeps following the
    // stamina while another actor is playing.
    if (!staminaSubscribed_) {
        playerManager->AddListener<Velk::Common::EventController::PlayerStaminaChangeEvent>(
            Listener<PlayerEventParametrs>::Bind(this, &DefaultPlayerActor::OnStaminaChange), EventContextType::Scene);
        staminaSubscribed_ = true;
    }
}

void DefaultPlayerActor::OnStaminaChange(const PlayerEventParametrs& parameters)
{
    if (movementController != nullptr) {
        movementController->staminaAnimationState = parameters.StaminaParametrs.IsExhausted ? 1.0f : 0.0f;
    }
}

// Takes over the body. The order matters: the presenter comes first because the controllers are
// initialised with its rigidbody, transform and animator, the weapon is applied once those
// controllers are ready, and events are subscribed after that, so no handler meets a missing
// presenter.
void DefaultPlayerActor::Play()
{
    // Cleared before Subscribe adds the handlers, so input left from the previous run can't move
    // the body, and a value delivered during subscription isn't wiped afterwards. aimInput is
    // cleared in Stop instead.
    keyInput = engine::Vector2();
    jumpInput = false;
    spintInput = false;
    currentActorProcessor->ProcessNewActor(this);
    isStopped = false;

    playerPresenter = playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>();
    if (animatorController && animatorController->controller != nullptr) {
        playerPresenter->SetAnimatorController(animatorController->controller);
    }
    // A successful lookup is kept for later runs; a failed one is tried again at the next Play.
    // Until then the pointer stays null, and its users in this class test for that.
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(context);
    }
    playerPresenter->ResetCameraFollowTarget(false);

    ikController->Init();
    engine::Rigidbody* body = playerPresenter->GetRigidbody();
    // A kinematic body ignores forces and gravity, so whatever state the body was left in, it is
    // made dynamic before the movement controller drives it.
    if (body != nullptr) {
        body->SetIsKinematic(false);
    }
    movementController->Init(body, playerPresenter->GetTransform(), playerPresenter->GetMainCollider(),
                             playerPresenter->GetAnimator());
    fightController->Init(body, playerPresenter->GetTransform(), playerPresenter->GetAnimator(),
                          playerManager->GetPlayerID(), playerPresenter->GetModelHelper());

    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        // This first value may still describe the weapon of an earlier run; ApplyWeapon below sets
        // it again from the weapon now held.
        animator->SetBool(hasWeaponHash, hasRangeWeapon);
        animator->SetTrigger(resetHash);
    }
    ApplyWeapon(inventoryManager->GetCurrentWeapon());
    Subscribe(true);

    // A vehicle remembered from an earlier run may be far away by now. It has to be offered again
    // through OnPlayerTriggerEnter.
    lastVehicleID = -1;
    defaultUIController->ToggleInteractButton(false);
    defaultView->Open();
    defaultView->ChangeRightContollPanel(UI::RightControllPanelType::Walking);
    defaultView->ToggleCrosshair(true);

    // The list is rebuilt at each start because the presenter, and with it the colliders, may have
    // changed. All of them are enabled so that the body collides whatever state it was left in.
    playerColliders.clear();
    playerPresenter->GetPlayerColliders(playerColliders);
    for (engine::Collider* collider : playerColliders) {
        collider->SetEnabled(true);
    }
    // Starts the walking distance at this spot. Otherwise a trip of 500 units in a vehicle would
    // reach the achievement as walking in the first grounded step with movement input.
    lastPosition = playerPresenter->GetTransform()->Position();
}

// Undoes what Play set up: the controllers let go of the body, the listeners are removed and the
// on-foot buttons are hidden. playerPresenter is kept, so position and velocity queries still
// answer from the last body.
void DefaultPlayerActor::Stop()
{
    ikController->DeInit();
    movementController->DeInit();
    fightController->Release();
    fightController->Reset();
    Subscribe(false);
    jumpInput = false;
    aimInput = false;
    defaultView->ToggleParachuteButton(false);
    defaultUIController->ToggleInteractButton(false);
    isStopped = true;
}

// Starts the first listed actor whose run-time type is actorType or derives from it. When none
// matches, nothing is stopped and the player simply stays on foot.
void DefaultPlayerActor::LaunchMiniGame(const engine::TypeInfo& actorType, MiniGames::IMiniGameSettings& settings)
{
    for (const engine::Handle<engine::Component>& entry : miniGameActors) {
        engine::Component* component = entry.Get();
        // A null component also gives null here, so empty list entries are skipped together with
        // components that aren't mini-game actors.
        auto* actor = dynamic_cast<MiniGames::IMiniGameActor*>(component);
        if (actor == nullptr) {
            continue;
        }
        // typeid on the dereferenced pointer yields the most derived class rather than
        // engine::Component, which is what the registry lookup needs.
        const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(*component)));
        if (type != nullptr && type->IsOrDerivesFrom(actorType)) {
            Stop();
            actor->Play(settings);
            return;
        }
    }
}

// Stopping comes first so that this actor's handlers are gone before the next actor sets up its
// own.
void DefaultPlayerActor::HandOver(IPlayerActor& next)
{
    Stop();
    next.Play();
}

// Adds or removes all input and event handlers used while playing. Play and Stop call it in turn,
// so each handler is registered once at a time.
void DefaultPlayerActor::Subscribe(bool on)
{
    using Velk::Common::Input::InputAction;
    // Keeping type, handler and flag in one table means subscribing and unsubscribing can't drift
    // apart: a new row is handled in both directions. The flag goes to SubscribeToInputEvent as
    // its third argument and is true for the two move axes and sprint.
    struct Channel {
        InputType type;
        void (DefaultPlayerActor::*handler)(const float&);
        bool last;
    };
    static constexpr Channel channels[] = {
        {InputType::Interact, &DefaultPlayerActor::OnInteract, false},
        {InputType::HorizontalMove, &DefaultPlayerActor::OnSideInput, true},
        {InputType::VerticalMove, &DefaultPlayerActor::OnForwardInput, true},
        {InputType::Jump, &DefaultPlayerActor::OnJumpInput, false},
        {InputType::Sprint, &DefaultPlayerActor::OnSprintInput, true},
        {InputType::Aim, &DefaultPlayerActor::OnAimInput, false},
        {InputType::Parachute, &DefaultPlayerActor::OnParachuteInput, false},
    };
    for (const Channel& channel : channels) {
        // The binding is rebuilt from the same object and method on every call rather than stored,
        // so removal depends on equal bindings being recognised as the same one. The event
        // listeners below work alike.
        const InputAction action = InputAction::Bind(this, channel.handler);
        if (on) {
            inputManager->SubscribeToInputEvent(channel.type, action, channel.last);
        } else {
            inputManager->UnsubscribeFromInputEvent(channel.type, action);
        }
    }
    using namespace Velk::Common::EventController;
    const auto change = Listener<InventoryEventParametrs>::Bind(this, &DefaultPlayerActor::OnChangeWeapon);
    const auto startReload = Listener<InventoryEventParametrs>::Bind(this, &DefaultPlayerActor::OnStartReload);
    const auto endReload = Listener<InventoryEventParametrs>::Bind(this, &DefaultPlayerActor::OnEndReload);
    const auto shoot = Listener<PlayerShootEventParametrs>::Bind(this, &DefaultPlayerActor::OnPlayerShoot);
    if (on) {
        inventoryManager->AddListener<ChangeCurrentWeaponEvent>(change, EventContextType::Scene);
        inventoryManager->AddListener<StartReloadEvent>(startReload, EventContextType::Scene);
        inventoryManager->AddListener<EndReloadEvent>(endReload, EventContextType::Scene);
        playerShootManager->AddListener<PlayerShootEvent>(shoot, EventContextType::Scene);
    } else {
        inventoryManager->RemoveListener<ChangeCurrentWeaponEvent>(change, EventContextType::Scene);
        inventoryManager->RemoveListener<StartReloadEvent>(startReload, EventContextType::Scene);
        inventoryManager->RemoveListener<EndReloadEvent>(endReload, EventContextType::Scene);
        playerShootManager->RemoveListener<PlayerShootEvent>(shoot, EventContextType::Scene);
    }
}

// ---- weapons ----

void DefaultPlayerActor::ApplyWeapon(IWeapon* weapon)
{
    // Relies on the order of WeaponType: every value above Melee counts as ranged. No weapon, or a
    // value at or below Melee, leaves hasRangeWeapon false.
    hasRangeWeapon = weapon != nullptr && weapon->WeaponType() > WeaponType::Melee;
    engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr;
    if (animator != nullptr) {
        animator->SetBool(hasWeaponHash, hasRangeWeapon);
    }
    // A melee weapon, record or the inventory's resulting weapon, brings its damage and moves.
    fightController->SetWeapon(weapon != nullptr && weapon->WeaponType() == WeaponType::Melee ? weapon : nullptr);
    // A ranged weapon only brings its hand configuration here; ProcessUpdate raises and lowers the
    // weight as the player aims. For anything else the weight is dropped at once, because
    // ProcessUpdate leaves it alone without a ranged weapon.
    if (hasRangeWeapon) {
        if (auto* range = dynamic_cast<Velk::Common::Weapon::IRangeWeapon*>(weapon)) {
            ikController->SetRangeWeaponConfig(*range);
        }
    } else {
        ikController->SetIKWeight(0.0f);
    }
}

// The sound belongs to the change event and not to ApplyWeapon, so equipping the current weapon in
// Play stays silent.
void DefaultPlayerActor::OnChangeWeapon(const InventoryEventParametrs& parameters)
{
    ApplyWeapon(parameters.WeaponParametrs.NewCurrentWeapon);
    if (playerPresenter != nullptr) {
        soundManager->Play("Weapon/ChooseGun", playerPresenter->GetTransform(), 1.0f);
    }
}

void DefaultPlayerActor::OnStartReload(const InventoryEventParametrs&)
{
    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        animator->SetTrigger(reloadHash);
    }
    ikController->PlayerRecharge();
    // Only ranged weapon records carry a reload sound; with any other record, or none, the cast
    // gives null and the reload is silent.
    if (auto* range = dynamic_cast<Velk::Common::Weapon::RangeWeaponInfo*>(inventoryManager->GetCurrentWeaponInfo())) {
        soundManager->Play(range->RechargeSound(), playerPresenter->GetTransform(), 1.0f);
    }
}

// A trigger stays set until a transition consumes it. Clearing it here keeps the reload animation
// from starting after the reload is already over.
void DefaultPlayerActor::OnEndReload(const InventoryEventParametrs&)
{
    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        animator->ResetTrigger(reloadHash);
    }
}

void DefaultPlayerActor::OnPlayerShoot(const PlayerShootEventParametrs& parameters)
{
    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        animator->SetTrigger(shootHash);
    }
    // The hit position is stored before PlayerShoot so that the shot's IK reaction works with this
    // shot's target and not the previous one.
    ikController->SetHitPostion(parameters.HitPosition);
    ikController->PlayerShoot();
}

// ---- input ----

void DefaultPlayerActor::OnSideInput(const float& value) { keyInput.x = DeadZone(value); }

void DefaultPlayerActor::OnForwardInput(const float& value) { keyInput.y = DeadZone(value); }

// Buttons arrive as floats; exactly 1 means held and any other value means released. Sprint and
// aim are read the same way.
void DefaultPlayerActor::OnJumpInput(const float& value) { jumpInput = value == 1.0f; }

void DefaultPlayerActor::OnSprintInput(const float& value) { spintInput = value == 1.0f; }

void DefaultPlayerActor::OnAimInput(const float& value) { aimInput = value == 1.0f; }

// Opens the parachute if the glide stat reaches 0.5, carrying the current motion over to the next
// actor.
void DefaultPlayerActor::OnParachuteInput(const float&)
{
    if (statsManager->GetStatValue(Velk::Common::Stats::StatTypes::AbilityGlide) < MinGlideStatValueToParachute) {
        return;
    }
    // Read before the hand-over, since the parachute actor may switch the presenter or change the
    // body's motion while it starts.
    const engine::Vector3 velocity = GetPlayerVelocity();
    HandOver(*parachutePlayerActor);
    // Asked from the manager again, because the body now in use may belong to a different
    // presenter than the one stored here.
    Player::IPlayerPresenter* body = playerManager->GetCurrentPlayerPresenter();
    if (engine::Rigidbody* rigidbody = body != nullptr ? body->GetRigidbody() : nullptr) {
        rigidbody->SetVelocity(velocity);
    }
}

// Enters the remembered vehicle. This takes a press, a vehicle in reach and ground under the feet;
// -1 stands for no vehicle.
void DefaultPlayerActor::OnInteract(const float& value)
{
    if (value != 1.0f || lastVehicleID == -1 || !IsOnGround()) {
        return;
    }
    // The vehicle was allowed when its trigger was entered, but that can change while the player
    // stands beside it, so it is asked again and the offer withdrawn on refusal.
    if (!MayInteractWithVehicle(lastVehicleID)) {
        defaultUIController->ToggleInteractButton(false);
        lastVehicleID = -1;
        return;
    }
    const int vehicle = lastVehicleID;
    // Tanks, helicopters and planes have actors of their own, picked by the kind of their record; every other
    // vehicle goes to the getting-in actor.
    for (Vehicle::IVehicleManager* manager : vehicleManagers) {
        auto* special = dynamic_cast<Vehicle::ISpecialVehicleManager*>(manager);
        if (special == nullptr || !special->IsContainsID(vehicle)) {
            continue;
        }
        const std::shared_ptr<Vehicle::VehicleStatus> status = special->GetSpecialVehicleStatus(vehicle);
        if (dynamic_cast<Vehicle::TankStatus*>(status.get()) != nullptr) {
            PlaySpecial<Vehicle::ITankPlayerActor>(vehicle);
        } else if (dynamic_cast<Vehicle::HelicopterStatus*>(status.get()) != nullptr) {
            PlaySpecial<Vehicle::IHelicopterPlayerActor>(vehicle);
        } else if (dynamic_cast<Vehicle::AircraftStatus*>(status.get()) != nullptr) {
            PlaySpecial<Vehicle::IAircraftPlayerActor>(vehicle);
        }
        // The first special manager that knows the id settles the matter. Even with an
        // unrecognised or null status, or no matching actor in the scene, the vehicle doesn't fall
        // through to the getting-in actor.
        return;
    }
    // Play takes the vehicle id here, so HandOver can't be used. Stop runs only once the actor is
    // known to exist; otherwise nobody would be controlling the player.
    if (auto* goToCar = Corvane::Core::FindOptionalBean<Vehicle::IGoToCarPlayerActor>(context)) {
        Stop();
        goToCar->Play(vehicle);
    }
}

template <class Actor>
void DefaultPlayerActor::PlaySpecial(int vehicle)
{
    // A scene without that actor leaves the player on foot.
    if (auto* actor = Corvane::Core::FindOptionalBean<Actor>(context)) {
        Stop();
        actor->Play(vehicle);
    }
}

// The first manager that contains the id decides, even if it says no. An id that no manager knows
// is refused.
bool DefaultPlayerActor::MayInteractWithVehicle(int id) const
{
    for (Vehicle::IVehicleManager* manager : vehicleManagers) {
        if (manager != nullptr && manager->IsContainsID(id)) {
            return manager->IsPlayerCanGetInVehicle(id);
        }
    }
    return false;
}

// ---- the frame and the physics step ----

engine::Vector3 DefaultPlayerActor::CameraLookDirection() const
{
    if (cameraManager != nullptr) {
        return cameraManager->GetGameCameraRotation() * engine::Vector3::Forward();
    }
    // Until a camera manager runs, whatever camera shows the scene sets the directions.
    if (engine::Camera* camera = engine::Camera::Main()) {
        return camera->GetTransform()->Rotation() * engine::Vector3::Forward();
    }
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Forward() : engine::Vector3::Forward();
}

// Per-frame part: it sets only the IK weight and look direction. Moving the body is left to the
// fixed step.
void DefaultPlayerActor::ProcessUpdate()
{
    if (playerPresenter == nullptr) {
        return;
    }
    // DeadZone has already turned small input into exact zeros, so this amounts to asking whether
    // either axis is non-zero.
    const bool moving = std::fabs(keyInput.y) > std::numeric_limits<float>::denorm_min() ||
                        std::fabs(keyInput.x) > std::numeric_limits<float>::denorm_min();
    const bool onGround = movementController->IsOnGround();
    // In the melee stance (standing still on the ground, aiming without a ranged weapon) or during
    // a running fight move, the IK is left as it is so that it doesn't work against the fight.
    if ((onGround && !moving && aimInput && !hasRangeWeapon) || fightController->IsProcessed()) {
        return;
    }
    // Firing counts as aiming even without the aim button, so the arms come up for a shot from the
    // hip.
    const bool aiming = aimInput || playerShootManager->IsShooting();
    if (hasRangeWeapon) {
        ikController->ProcessUpdate();
        ikController->SetIKWeight(aiming ? 1.0f : 0.0f);
    }
    // While the camera is in a mode that isn't the player's, its direction says nothing about
    // where the player looks, so the body's own forward is used.
    const bool playerCamera = cameraManager != nullptr && cameraManager->IsCurrentModeForPlayer();
    ikController->SetPlayerLookAtDirection(playerCamera ? cameraManager->GetGameCameraRotation() * engine::Vector3::Forward()
                                                        : playerPresenter->GetTransform()->Forward());
}

// One physics step: count the walked distance, then run either the fight or the movement, then
// judge landing and falling, and finally look for water. Each test that may hand over is followed
// by nothing else that needs this actor to be running.
void DefaultPlayerActor::ProcessFixedUpdate()
{
    if (playerPresenter == nullptr) {
        return;
    }
    engine::Transform* body = playerPresenter->GetTransform();
    const bool moving = std::fabs(keyInput.y) > std::numeric_limits<float>::denorm_min() ||
                        std::fabs(keyInput.x) > std::numeric_limits<float>::denorm_min();
    // Kept from before MoveProcess so that it can be compared with the state afterwards: air
    // before and ground after means the player has just landed.
    const bool wasOnGround = movementController->IsOnGround();
    const bool fighting = (wasOnGround && !moving && aimInput && !hasRangeWeapon) || fightController->IsProcessed();

    const engine::Vector3 position = body->Position();
    // Only grounded movement with input counts, so falling or being pushed adds nothing. Going
    // from (0,0,0) to (0.1,0,0) in one step sends 0.1.
    if (wasOnGround && moving) {
        achievementManager->SendEvent(Global::Achievements::AchievementType::Walking,
                                      engine::Vector3::Distance(position, lastPosition));
    }
    lastPosition = position;

    if (fighting) {
        // Movement input breaks off a chase, giving control back to the player. Fight moves that
        // aren't a chase run on despite the input.
        if (moving && fightController->IsChase()) {
            fightController->Release();
        } else {
            fightController->MoveProcess();
        }
    } else {
        // Moving or leaving the ground lets go of the fight controller; standing still on the
        // ground doesn't.
        if (!(wasOnGround && !moving)) {
            fightController->Release();
        }
        // Taken before the movement step, which may change the velocity. On landing, this is the
        // speed the body arrived with.
        const float vy = GetPlayerVelocity().y;
        if (cameraManager != nullptr) {
            cameraManager->SetConfig(hasRangeWeapon && (aimInput || playerShootManager->IsShooting()) ? "Aim" : "Default");
        }
        NPC::HumanoidMovementInput input;
        input.ForwardInput = keyInput.y;
        input.SideInput = keyInput.x;
        input.LookDirection = CameraLookDirection();
        input.JumpInput = jumpInput;
        input.JumperMovement = inAirFromJumper;
        input.AimInput = (aimInput || playerShootManager->IsShooting()) && hasRangeWeapon;
        input.SprintInput = spintInput;
        movementController->MoveProcess(input);

        // Just landed. A normal landing is checked for damage; one after a jumper costs nothing,
        // however fast, and ends the jumper state together with its parachute button.
        if (!wasOnGround && movementController->IsOnGround()) {
            if (!inAirFromJumper) {
                LandingCheck(vy);
            } else {
                inAirFromJumper = false;
                defaultView->ToggleParachuteButton(false);
            }
        } else if (!wasOnGround) {
            // In the air both before and after the move. A ray of MinFreeDistanceForGliding
            // straight down tells whether the ground is near; without a physics world the space
            // below counts as free.
            engine::RaycastHit hit;
            engine::QueryFilter filter;
            filter.layerMask = playerManager->GetGroundedLayerMask();
            engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
            const bool groundBelow =
                world != nullptr && world->Raycast({GetPlayerPosition(), engine::Vector3(0.0f, -1.0f, 0.0f)},
                                                   MinFreeDistanceForGliding, &hit, filter);
            if (!groundBelow) {
                if (!inAirFromJumper) {
                    // With free space below, a speed of -8.5 passes to the fall actor, while -7
                    // keeps the player here for now.
                    if (vy < MinYVelocityForGliding) {
                        HandOver(*fallPlayerActor);
                    }
                } else if (vy <= 0.0f) {
                    defaultView->ToggleParachuteButton(statsManager->GetStatValue(Velk::Common::Stats::StatTypes::AbilityGlide) >=
                                                       MinGlideStatValueToParachute);
                }
            }
        }
        // Every hand-over ends the step: the next actor does the rest.
        if (isStopped) {
            return;
        }
    }
    // Runs after the movement and also after a fight step, on the body's position at this moment.
    // Both swimming and being under water lead to the swimming actor.
    if (waterManager != nullptr) {
        const Water::WaterInteractionType water = waterManager->GetWaterInteractionType(body->Position());
        if (water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater) {
            HandOver(*swimingPlayerActor);
        }
    }
}

// Expects the vertical speed from before the landing, negative when falling. At -8 nothing
// happens; at -12 the player takes 24 damage and goes limp.
void DefaultPlayerActor::LandingCheck(float vy)
{
    if (vy >= MinVelocityToHardLanding) {
        return;
    }
    playerManager->Hit(playerManager->GetPlayerID(), -1, -2.0f * vy, DamageType::Simple, GetPlayerPosition(),
                       engine::Vector3(0.0f, -1.0f, 0.0f));
    // The hit may have killed the player and handed over already.
    if (!isStopped) {
        HandOver(*ragdollPlayerActor);
    }
}

// ---- collisions and triggers ----

void DefaultPlayerActor::OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    // The dot product with up tells floors from walls: flat ground gives 1, a wall 0. From 0.9
    // upwards, a tilt of up to about 26 degrees, the contact is plain ground and is ignored.
    if (collision.contactCount <= 0 ||
        engine::Vector3::Dot(collision.GetContact(0).normal, engine::Vector3::Up()) >= DotResultForIgnoreCollision) {
        return;
    }
    float damage = 0.0f;
    // Besides answering yes or no, the check fills in damage, which the hit below passes on.
    if (!Mission::Common::ModelUtils::IsEnoughForceForRagdoll(collision, playerPresenter->GetTransform()->Forward(),
                                                              ForceCheckParametrs, damage)) {
        return;
    }
    playerManager->Hit(ownerID, otherID, damage, DamageType::Collision, collision.GetContact(0).point,
                       collision.relativeVelocity.Normalized());
    // The hit may have led to another actor already, so the state is tested again before the
    // ragdoll takes over.
    if (!isStopped) {
        HandOver(*ragdollPlayerActor);
    }
}

// Every source with an id is reported to the fight controller; a vehicle the player may enter is
// also remembered and offered. If several are entered in a row, the latest one is remembered.
void DefaultPlayerActor::OnPlayerTriggerEnter(engine::Collider* col)
{
    auto* source = col != nullptr ? col->GetComponent<Mission::Common::ISourceWithID>() : nullptr;
    if (source == nullptr) {
        return;
    }
    fightController->SourceInFrontPlayer(source);
    if (source->GetSourceOwnerType() == Mission::Common::SourceOwnerType::Vehicle && MayInteractWithVehicle(source->GetID())) {
        lastVehicleID = source->GetID();
        defaultUIController->ChangeInteractButtonType(UI::InteractButtonType::Car);
        defaultUIController->ToggleInteractButton(true);
    }
}

void DefaultPlayerActor::OnPlayerTriggerExit(engine::Collider* col)
{
    // Colliders without an ISourceWithID were never reported on entering, so they are skipped here
    // too.
    auto* source = col != nullptr ? col->GetComponent<Mission::Common::ISourceWithID>() : nullptr;
    if (source == nullptr) {
        return;
    }
    fightController->SourceOutFrontPlayer(source);
    if (source->GetSourceOwnerType() == Mission::Common::SourceOwnerType::Vehicle) {
        if (lastVehicleID == source->GetID()) {
            lastVehicleID = -1;
        }
        defaultUIController->ToggleInteractButton(false);
    }
}

// ---- hits, death ----

void DefaultPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                   const engine::Vector3& hitDir)
{
    // A ranged weapon lowers the chance of a flinch, so that hits interrupt shooting less often
    // than melee. The effects further down don't depend on this roll.
    const int chance = hasRangeWeapon ? HitInRangeFightProbability : HitInMeleeFightProbability;
    if (engine::GlobalRandom().Range(0, 100) <= chance && playerPresenter != nullptr) {
        engine::Animator* animator = playerPresenter->GetAnimator();
        if (animator != nullptr) {
            if (engine::AnimatorOverrideController* controller = animator->OverrideController();
                controller != nullptr && !hitAnimationDataBase.empty()) {
                // The upper bound of Range is exclusive for integers, so with 4 records the index
                // runs from 0 to 3. The test for an empty list above keeps the range valid.
                const auto* info = hitAnimationDataBase[static_cast<std::size_t>(
                    engine::GlobalRandom().Range(0, static_cast<int>(hitAnimationDataBase.size())))];
                if (info != nullptr && !info->HitAnim.empty()) {
                    // The new clip has to be in place before the trigger is set below. If it can't
                    // be loaded, the failure is only logged and the trigger plays whatever clip
                    // the slot already holds.
                    try {
                        controller->SetOverride(SimpleMeleeHitAnimationStateName, clips_->Clip(info->HitAnim));
                    } catch (const std::exception& error) {
                        engine::Log::Warning(std::string("Hit animation not played: ") + error.what());
                    }
                }
            }
            animator->SetTrigger(meleeHitHash);
        }
    }
    // Stays null for damage that leaves no wound, such as Simple or Collision, and then neither
    // blood nor sound is produced.
    const char* sound = nullptr;
    if (damageType == DamageType::Blunt || damageType == DamageType::Slice) {
        sound = "Hit/Melee/Body";
    } else if (damageType == DamageType::Bullet) {
        sound = "Hit/Bullet/Body";
    }
    if (sound != nullptr) {
        // The effect points back towards where the hit came from: a hit travelling along (0,0,1)
        // sprays along (0,0,-1).
        hitVFXParams.Set(hitPos, hitDir * -1.0f);
        hitVFXParams.EffectType = "Hit/Blood";
        vfxManager->EmitEffect(hitVFXParams);
        soundManager->Play(sound, hitPos, 1.0f);
    }
}

// The ragdoll actor has to be playing before it receives the explosion, so the hand-over comes
// first and the force is passed on afterwards.
void DefaultPlayerActor::PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                                       engine::ForceMode applyForceMode)
{
    HandOver(*ragdollPlayerActor);
    ragdollPlayerActor->PlayerExplode(explosionDirection, damageType, force, applyForceMode);
}

void DefaultPlayerActor::PlayerDie() { HandOver(*ragdollPlayerActor); }

void DefaultPlayerActor::ProcessPlayerAnimatorIK(int layerIndex) { ikController->ProcessPlayerAnimatorIK(layerIndex); }

// The flag changes how the flight is treated until landing: no switch to the fall actor, no
// landing damage, a parachute offer on the way down, and JumperMovement set in the movement input.
void DefaultPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    movementController->ApplyAdditionalJump(force);
    inAirFromJumper = true;
}

// ---- answers ----

engine::Vector3 DefaultPlayerActor::GetPlayerPosition() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion DefaultPlayerActor::GetPlayerRotation() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

// Without a presenter or rigidbody the player counts as standing still, so callers needn't test
// for a missing body.
engine::Vector3 DefaultPlayerActor::GetPlayerVelocity() const
{
    engine::Rigidbody* body = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

bool DefaultPlayerActor::IsOnGround() const { return movementController != nullptr && movementController->IsOnGround(); }

bool DefaultPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool)
{
    return PlayerActorUtils::TeleportPlayer(playerPresenter, pos, rot);
}

} // namespace Zumbra::Velk::Mission::PlayerActors
