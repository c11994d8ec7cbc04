/*
 * Lets the player drive one tank that is taken from a special-vehicle manager and later handed
 * back. Play(int) moves the vehicle record into core, builds a pooled body around it and makes the
 * player a passive passenger. ProcessUpdate() handles death, sound and water, and its water result
 * feeds ProcessFixedUpdate(), which turns stick input into throttle and steering. Getting out,
 * resurrection and the delayed ragdoll leave by the same sequence: unparent the player,
 * RemoveTank(), Stop(), then start the next actor. A wrecked tank instead loses its presenter and
 * physics pointers while the player stays inside and this actor keeps running.
 */
#include "game/actors/vehicles/TankPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/pool/PoolManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::TankPlayerActor, "Zumbra.Velk.Mission.Vehicle.TankPlayerActor")
{
    t.Implements<ITankPlayerActor, IPlayerActorWithVehicle, UniversalDialing::IHitReceiverManager,
                 UniversalDialing::ICollisionEnterManager, UniversalDialing::IExplodableManager,
                 Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(complexTankPresenterTemplate);
    ENGINE_FIELD(underWaterDPS);
    ENGINE_FIELD(IsInputsAboutCamera);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;

namespace {

constexpr const char* TankCameraMode = Camera::CameraBehaviourNames::ThirdPersonVehicleWithGunCameraName;
constexpr const char* InWaterCameraMode = Camera::CameraBehaviourNames::CarInWaterCameraName;

// Drops the vertical part and normalizes the rest. A vector that is practically vertical or zero
// gives zero, since normalizing such a tiny remainder would yield an arbitrary direction.
engine::Vector3 Flat(engine::Vector3 v)
{
    v.y = 0.0f;
    return v.SqrMagnitude() > 1e-10f ? v.Normalized() : engine::Vector3::Zero();
}

} // namespace

TankPlayerActor::TankPlayerActor() = default;

// Carries over the base part and the editor fields only. The ride's state, such as the held tank
// and the input subscription, is not copied from the source.
TankPlayerActor::TankPlayerActor(const TankPlayerActor& other)
    : engine::Component(other),
      complexTankPresenterTemplate(other.complexTankPresenterTemplate),
      underWaterDPS(other.underWaterDPS),
      IsInputsAboutCamera(other.IsInputsAboutCamera)
{
}

TankPlayerActor::~TankPlayerActor() = default;

void TankPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on TankPlayerActor, use Play (in vehicle Id)");
    throw std::logic_error("TankPlayerActor::Play() is not implemented");
}

// The services are resolved here, ahead of any Play(int), which relies on them. The pause listener
// is optional and is added only when the context offers a canvas switch.
void TankPlayerActor::PostResolved()
{
    services.Resolve(context);
    if (auto* canvas = Corvane::Core::FindOptionalBean<Global::Canvas::ICanvasSwitch>(context)) {
        canvas->AddListener<Velk::Common::EventController::PauseDeactivateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::PauseEventParametrs>::Bind(
                this, &TankPlayerActor::OnPauseDeactivate),
            Velk::Common::EventController::EventContextType::Scene);
    }
}

// Read again at the start of each ride, so a changed preference takes effect the next time a tank
// is entered. A missing value counts as true; without a preference manager the editor field's
// value stays.
void TankPlayerActor::ReadSteeringMode()
{
    if (services.preferenceManager != nullptr) {
        IsInputsAboutCamera = services.preferenceManager->LoadValue<bool>(InputsAboutCameraKey, true);
    }
}

// Until RemoveVehicleControl() nothing has been taken, so an early failure only needs Stop() and
// the default actor. After it the record belongs to this actor, and each way out has to give it
// back to the owner.
void TankPlayerActor::Play(int vehicleId)
{
    services.processor->ProcessNewActor(this);
    ReadSteeringMode();
    // Clears what the last ride left behind. The death flags matter most: isPlayerDead would block
    // the throttle and let ProcessUpdate() drop a ragdoll from the new tank.
    isStopped = false;
    isPlayerDead = isRagdollDropped = false;
    deadTime = 0.0f;
    owner = nullptr;
    for (IVehicleManager* manager : services.vehicleManagers) {
        // Only special-vehicle managers can own a tank here. The loop does not stop at a match, so
        // if several hold the id the last one becomes the owner.
        if (dynamic_cast<ISpecialVehicleManager*>(manager) != nullptr && manager->IsContainsID(vehicleId)) {
            owner = manager;
        }
    }
    engine::SceneObject* templateRoot = complexTankPresenterTemplate ? complexTankPresenterTemplate->Root() : nullptr;
    if (owner == nullptr || templateRoot == nullptr || services.poolManager == nullptr) {
        Stop();
        if (services.defaultActor != nullptr) {
            services.defaultActor->Play();
        }
        return;
    }
    std::shared_ptr<VehicleStatus> status = owner->RemoveVehicleControl(vehicleId);
    tankInfo = status != nullptr ? dynamic_cast<const TankInfo*>(status->Info) : nullptr;
    if (tankInfo == nullptr || !tankInfo->model) {
        // The record has already left its owner, so it is returned before giving up; otherwise the
        // owner would no longer hold the tank.
        if (status != nullptr) {
            owner->AddVehicleControl(status);
        }
        tankInfo = nullptr;
        Stop();
        if (services.defaultActor != nullptr) {
            services.defaultActor->Play();
        }
        return;
    }
    engine::SceneObject& body = services.poolManager->GetFromPool(*templateRoot);
    auto* presenter = body.GetComponent<ComplexTankPresenter>();
    presenter->Setup(context, *tankInfo->model, status->CurrentVehiclePalette, tankInfo->mass, status->VehicleID);
    // Saved data is applied after Setup(), so that it lands on a body already configured for this
    // tank.
    status->RestoreData(*presenter);
    // The local status is moved from here and is null afterwards; code below reads core.status
    // instead.
    core.Hold(std::move(status), tankInfo, presenter);
    tankPresenter = presenter;
    carVehicleParent = presenter->GetCarVehicle();
    if (carVehicleParent != nullptr) {
        carVehicleParent->SetupVehicle(presenter->GetRigidBody());
    }

    if (services.cameraManager != nullptr) {
        services.cameraManager->SetFollowTarget(body.GetTransform(), false);
        services.cameraManager->SetMode(TankCameraMode, tankInfo->GetName(), false);
    }
    Subscribe(true);
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                                          : nullptr;
    // The player's body becomes a passenger: agent, root motion and physics must not move it while
    // the tank carries it.
    if (player != nullptr) {
        player->ShowWeapon(false);
        if (engine::NavMeshAgent* agent = player->GetNavMeshAgent()) {
            agent->SetEnabled(false);
        }
        if (engine::Animator* animator = player->GetAnimator()) {
            animator->SetApplyRootMotion(false);
        }
        if (engine::Rigidbody* rigidbody = player->GetRigidbody()) {
            rigidbody->SetIsKinematic(true);
        }
        // The disabled colliders are remembered so that Stop() can enable exactly these again.
        playerColliders.clear();
        player->GetPlayerColliders(playerColliders);
        for (engine::Collider* collider : playerColliders) {
            collider->SetEnabled(false);
        }
        std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
        // The body is attached to the tank first and then placed on the first seat. With no seat
        // position it stays attached, but is not moved to a seat.
        if (player->GetTransform() != nullptr) {
            player->GetTransform()->SetParent(body.GetTransform(), true);
            if (!seats.empty() && seats[0].GetSitPosition() != nullptr) {
                player->GetTransform()->SetPositionAndRotation(seats[0].GetSitPosition()->Position(),
                                                               seats[0].GetSitPosition()->Rotation());
            }
        }
        // These switches hide only what the tank's info asks for, whereas Stop() turns hat,
        // backpack and model back on regardless.
        if (tankInfo->HidePlayerHat) {
            player->ToggleHatAccessory(false);
        }
        if (tankInfo->HidePlayerBackpack) {
            player->ToggleBackpackAccessory(false);
        }
        if (tankInfo->hidePlayerModelInVehicle) {
            player->ToggleActiveModel(false);
        }
    }
    core.ListenToStats(true);
    if (services.radioManager != nullptr) {
        services.radioManager->SetActiveRadio(true);
    }
    EquipGuns();
    core.RefreshDamageEffect();
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetInVehicleQuestAction(core.status->VehicleID,
                                                                                 tankInfo->vehicleName);
    }
}

// Reads tankInfo without a check, so it must run after Play(int) has set it and before Stop()
// clears it.
void TankPlayerActor::EquipGuns()
{
    // The control panel's shoot buttons fire slots 0 and 1; the muzzles are the turrets'.
    if (services.inventoryManager == nullptr || tankPresenter == nullptr) {
        return;
    }
    if (tankInfo->mainGunAvailable) {
        const std::span<engine::Transform* const> muzzles = tankPresenter->GetMainGunsFireTransforms();
        services.inventoryManager->EquipVehicleWeapon(tankInfo->mainGunWeaponName, {muzzles.begin(), muzzles.end()}, 0);
    }
    if (tankInfo->secondGunAvailable) {
        const std::span<engine::Transform* const> muzzles = tankPresenter->GetSecondGunsFireTransforms();
        services.inventoryManager->EquipVehicleWeapon(tankInfo->secondGunWeaponName, {muzzles.begin(), muzzles.end()}, 1);
    }
}

// The subscribed flag makes repeated calls harmless: Stop() also runs on Play(int)'s failure
// paths, where nothing was subscribed yet. Without an input manager the flag stays as it was.
void TankPlayerActor::Subscribe(bool on)
{
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
    const InputAction horizontal = InputAction::Bind(this, &TankPlayerActor::OnHorizontal);
    const InputAction vertical = InputAction::Bind(this, &TankPlayerActor::OnVertical);
    const InputAction interact = InputAction::Bind(this, &TankPlayerActor::OnInteract);
    if (on) {
        services.inputManager->SubscribeToInputEvent(InputType::HorizontalMove, horizontal, false);
        services.inputManager->SubscribeToInputEvent(InputType::VerticalMove, vertical, false);
        services.inputManager->SubscribeToInputEvent(InputType::Interact, interact, false);
    } else {
        services.inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, horizontal);
        services.inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, vertical);
        services.inputManager->UnsubscribeFromInputEvent(InputType::Interact, interact);
    }
}

// Works on the ground plane and turns the stick into a wanted direction relative to
// referenceForward, then into throttle and steering for the tank. With reference and tank both
// facing +Z, x = 0.6 and y = 0.8 give the direction (0.6, 0, 0.8). Its length is 1, so the
// throttle is the smaller of inputLimit and 1, and the steer is 0.6 if that exceeds
// SteerBlindArea.
TankPlayerActor::Drive TankPlayerActor::Steering(float x, float y, const engine::Vector3& referenceForward,
                                                 const engine::Vector3& tankForward, const engine::Vector3& tankRight,
                                                 float speedKmh, float speedLimitKmh, float inputLimit, bool blocked)
{
    const engine::Vector3 f = Flat(referenceForward);
    // Crossing with the down vector gives the right-hand side: forward (0, 0, 1) becomes (1, 0,
    // 0).
    const engine::Vector3 r = engine::Vector3::Cross(f, engine::Vector3(0.0f, -1.0f, 0.0f));
    const engine::Vector3 wanted = f * y + r * x;
    const engine::Vector3 heading = Flat(tankForward);
    const engine::Vector3 side = Flat(tankRight);
    float sign = 1.0f;
    if (wanted.SqrMagnitude() > 1e-10f) {
        const float angle = engine::Vector3::SignedAngle(heading, Flat(wanted), engine::Vector3::Up());
        // A direction too far off the nose is reached in reverse instead of by turning around.
        // With a centred stick there is no angle to measure, and the sign stays positive.
        sign = std::fabs(angle) > FrontBlockAngle ? -1.0f : 1.0f;
    }
    // The wanted direction in the tank's frame: its sideways part steers.
    const float localX = engine::Vector3::Dot(wanted, side);
    float length = std::sqrt(x * x + y * y);
    // A diagonal stick of (1, 1) has length 1.41, which is cut to 1 so that diagonals give no
    // extra throttle.
    length = std::min(length, 1.0f);
    float throttle = length > 0.0f ? std::min(inputLimit, length) : 0.0f;
    // Only the throttle is cut here; the steering below still answers when the tank is blocked or
    // at its speed limit.
    if (blocked || speedKmh >= speedLimitKmh) {
        throttle = 0.0f;
    }
    return {sign * throttle, std::fabs(localX) > SteerBlindArea ? localX : 0.0f};
}

void TankPlayerActor::ProcessFixedUpdate()
{
    engine::Rigidbody* body = core.body.Get();
    engine::Transform* root = core.root.Get();
    if (carVehicleParent == nullptr || isStopped || core.destroyed || body == nullptr || root == nullptr) {
        return;
    }
    // Only motion along the hull counts, so sliding sideways or falling does not use up the speed
    // limit. The absolute value makes the limit hold in reverse too.
    const float speed = std::fabs(engine::Vector3::Dot(body->Velocity(), root->Forward())) * MsecToKmh;
    // With the camera as reference, pushing the stick up heads where the camera looks; otherwise
    // the stick is relative to the hull itself.
    const engine::Vector3 reference = IsInputsAboutCamera && services.cameraManager != nullptr
                                          ? services.cameraManager->GetGameCameraForward()
                                          : root->Forward();
    const Drive drive = Steering(xAxis, yAxis, reference, root->Forward(), root->Right(), speed, core.speedLimit,
                                 core.accInputLimit, isInWater || isPlayerDead);
    lastThrottle = drive.throttle;
    lastSteer = drive.steer;
    // Environment, throttle and steering must be set before FixedUpdateProcess(), which runs the
    // physics step with them.
    carVehicleParent->VehicleEnv = isInWater ? Physics::VehicleEnvironment::Water : Physics::VehicleEnvironment::None;
    carVehicleParent->SetAccel(drive.throttle, false);
    carVehicleParent->SetSteer(drive.steer);
    carVehicleParent->FixedUpdateProcess();
    if (services.cameraManager != nullptr) {
        // tankPresenter needs no check of its own: a wreck or RemoveTank() clears it together with
        // carVehicleParent, which was tested at the top.
        VehicleUtils::SetAimGuns(*services.cameraManager, *tankPresenter, engine::Time::DeltaTime());
    }
}

void TankPlayerActor::ProcessUpdate()
{
    if (isStopped) {
        return;
    }
    if (isPlayerDead) {
        deadTime += engine::Time::DeltaTime();
        // With no positive delay the dead player stays in the tank, and sound and water are no
        // longer updated. While a positive delay is still running, the code goes on to both.
        if (tankInfo == nullptr || tankInfo->ragdollDelayAfterDeathInVehicle <= 0.0f) {
            return;
        }
        if (deadTime > tankInfo->ragdollDelayAfterDeathInVehicle && !isRagdollDropped) {
            isRagdollDropped = true;
            // The player is detached before the tank is released, so its body does not go away
            // with the tank's. Stop() comes after the delay has been read, because it clears
            // tankInfo.
            core.UnparentPlayer();
            RemoveTank();
            Stop();
            if (services.ragdollActor != nullptr) {
                services.ragdollActor->Play();
            }
            return;
        }
    }
    if (carVehicleParent != nullptr && !core.destroyed && services.soundManager != nullptr && tankInfo != nullptr) {
        sounds.Process(*services.soundManager, *carVehicleParent, *tankInfo, core.root.Get(), engine::Time::DeltaTime());
    }
    // Kept for the coming physics steps, where it cuts the throttle and switches the vehicle
    // environment to water.
    isInWater = core.DeepWater(TankCameraMode, underWaterDPS);
}

void TankPlayerActor::OnInteract(const float& value)
{
    // A wrecked tank has no seat to climb out of: the player stays in the wreck.
    if (value != 1.0f || isStopped || core.destroyed || tankPresenter == nullptr) {
        return;
    }
    Player::IPlayerPresenter* player = core.PlayerBody();
    std::span<Helpers::VehicleSit> seats = tankPresenter->GetSeats();
    // The player is detached before being moved to the seat's open position, and that position is
    // read before RemoveTank() drops the presenter it comes from.
    core.UnparentPlayer();
    if (player != nullptr && player->GetTransform() != nullptr && !seats.empty() && seats[0].GetOpenPosition() != nullptr) {
        player->GetTransform()->SetPosition(seats[0].GetOpenPosition()->Position());
    }
    RemoveTank();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

// ---- damage ----

void TankPlayerActor::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                          const engine::Vector3& hitDir)
{
    // Accepts only hits on the tank being driven; after a wreck the null presenter makes further
    // hits drop out here.
    if (core.status == nullptr || tankPresenter == nullptr || isStopped || ownerID != core.status->VehicleID) {
        return;
    }
    // The player's own shots do not damage the tank they are sitting in.
    if (services.playerManager != nullptr && otherID == services.playerManager->GetPlayerID()) {
        return;
    }
    const bool wrecked = core.Damage(damage);
    // Sparks are made while the tank's body is still in place, before a fatal hit turns it into a
    // wreck.
    core.HitSparks(damageType, hitPos, hitDir);
    if (wrecked) {
        core.DestroyIntoWreck();
        // Both pointers lead into the body that has just been replaced, so they must not outlive
        // it. tankInfo stays, as ProcessUpdate() still needs its ragdoll delay.
        tankPresenter = nullptr;
        carVehicleParent = nullptr;
    }
}

void TankPlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (core.status == nullptr || tankPresenter == nullptr || isStopped || ownerID != core.status->VehicleID ||
        collision.contactCount <= 0) {
        return;
    }
    core.CollideEffects(otherID, collision);
    const float impact = VehicleActorCore::Impact(collision);
    bool wrecked = false;
    // Effects play for any accepted contact, but damage starts only above the minimum impact and
    // then grows in proportion to it.
    if (impact > MinSpeedForCollisionDestruction) {
        wrecked = core.Damage(impact * DamagePerSpeed);
    }
    // The second condition catches a tank whose hit points are already used up but whose record is
    // not yet marked dead: even a bump too soft to do damage then wrecks it.
    if (wrecked || (core.hp <= 0.0f && !core.status->IsDead)) {
        core.DestroyIntoWreck();
        tankPresenter = nullptr;
        carVehicleParent = nullptr;
        return;
    }
    core.ReportRamming(ownerID, otherID);
}

// The push acts at the closest point rather than at the centre of mass, so an off-centre blast
// also turns the hull.
void TankPlayerActor::Explode(int id, int, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                              float, DamageType, float force, engine::ForceMode applyForceMode)
{
    if (!IsContainsID(id)) {
        return;
    }
    if (engine::Rigidbody* body = tankPresenter != nullptr ? core.body.Get() : nullptr) {
        body->AddForceAtPosition(explosionDirection * force, closestPoint, applyForceMode);
    }
}

// ---- player hooks ----

void TankPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    core.PlayerHitEffects(damageType, hitPos, hitDir);
}

// Only starts the countdown: the player stays seated, the throttle is blocked from the next
// physics step, and ProcessUpdate() drops the ragdoll once the delay has passed.
void TankPlayerActor::PlayerDie()
{
    isPlayerDead = true;
    isRagdollDropped = false;
    deadTime = 0.0f;
    core.PlayDieAnimation();
}

// Leaves the tank like OnInteract(), but without moving the player to the seat's open position and
// also out of a wreck.
void TankPlayerActor::PlayerResurrect()
{
    core.UnparentPlayer();
    RemoveTank();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

// Needs the owner found by Play(int). The raw pointers are cleared because the body they lead into
// is no longer held. tankInfo is left for Stop() to clear.
void TankPlayerActor::RemoveTank()
{
    core.Release(owner);
    tankPresenter = nullptr;
    carVehicleParent = nullptr;
}

// Ends the ride and gives the player its normal body back. It also runs when Play(int) fails, so
// it has to cope with there being no tank, no subscription and no remembered colliders.
void TankPlayerActor::Stop()
{
    Subscribe(false);
    xAxis = yAxis = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    Player::IPlayerPresenter* player = core.PlayerBody();
    if (player != nullptr) {
        player->ToggleHatAccessory(true);
        player->ToggleBackpackAccessory(true);
        player->ToggleActiveModel(true);
        player->ShowWeapon(true);
        if (engine::Rigidbody* rigidbody = player->GetRigidbody()) {
            rigidbody->SetIsKinematic(false);
        }
        if (engine::Animator* animator = player->GetAnimator()) {
            animator->SetApplyRootMotion(true);
        }
    }
    for (engine::Collider* collider : playerColliders) {
        if (collider != nullptr) {
            collider->SetEnabled(true);
        }
    }
    // Emptied so that a later Stop() cannot enable these colliders again while something else has
    // them switched off.
    playerColliders.clear();
    carVehicleParent = nullptr;
    tankInfo = nullptr;
    // From here on the updates, hits and collisions return early, and IsContainsID() answers
    // false.
    isStopped = true;
    core.ListenToStats(false);
    core.ClearCollisions();
    sounds.Stop(services.soundManager);
    if (services.radioManager != nullptr) {
        services.radioManager->SetActiveRadio(false);
    }
    if (services.inventoryManager != nullptr) {
        services.inventoryManager->UnequipVehicleWeapon();
    }
}

// ---- answers ----

engine::Vector3 TankPlayerActor::GetPlayerPosition() const { return core.Position(); }

engine::Quaternion TankPlayerActor::GetPlayerRotation() const { return core.Rotation(); }

bool TankPlayerActor::IsCanShoot() const
{
    return tankInfo != nullptr && (tankInfo->mainGunAvailable || tankInfo->secondGunAvailable);
}

// Teleports that are not forced are refused while driving; a forced one moves the tank rather than
// the player alone.
bool TankPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    return isForceTeleport && PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(tankPresenter, pos, rot);
}

void TankPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    if (engine::Rigidbody* body = tankPresenter != nullptr ? core.body.Get() : nullptr) {
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

// Zero once the tank is wrecked or the ride has stopped, since both clear carVehicleParent.
engine::Vector3 TankPlayerActor::GetPlayerVelocity() const
{
    return carVehicleParent != nullptr ? core.Velocity() : engine::Vector3::Zero();
}

// One grounded wheel is enough; without vehicle physics the answer is false.
bool TankPlayerActor::IsOnGround() const { return carVehicleParent != nullptr && carVehicleParent->groundedWheels > 0; }

bool TankPlayerActor::IsVehicleAlive() const { return core.status != nullptr && !core.status->IsDead; }

void TankPlayerActor::RepairVehicle(float amount) { core.Repair(amount); }

// The stopped check comes first, so the actor does not answer for a tank after the ride has ended.
// Explode() relies on this to ignore blasts meant for other vehicles.
bool TankPlayerActor::IsContainsID(int id) const { return !isStopped && core.Holds(id); }

} // namespace Zumbra::Velk::Mission::Vehicle
