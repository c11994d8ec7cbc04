/*
 * Runs the player while seated in an aircraft, from taking the vehicle's record and a pooled body
 * to handing control to the default or ragdoll actor. TakeVehicle fills core with the record, its
 * info and the body; SeatPlayer then attaches the player and starts input, so it may only follow a
 * successful take. Hits and crashes both end in DamageVehicle, which decides whether the aircraft
 * is wrecked. Leaving, resurrection and the ragdoll drop share one order: free the player from the
 * body, release the vehicle, call Stop, then start the next actor. Stop undoes the seating and
 * sets isStopped, which late hits, inputs and events check.
 */
#include "game/actors/vehicles/AirVehiclePlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/IPolicemanHolder.h"
#include "game/player/ICameraManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::AirVehiclePlayerActor, "Zumbra.Velk.Mission.Vehicle.AirVehiclePlayerActor")
{
    t.Implements<IPlayerActorWithVehicle, UniversalDialing::IHitReceiverManager, UniversalDialing::ICollisionEnterManager,
                 UniversalDialing::IJumperReactableManager, Corvane::Core::IPostResolved>();
    ENGINE_FIELD(underWaterDPS);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;
namespace EC = Velk::Common::EventController;

AirVehiclePlayerActor::AirVehiclePlayerActor() = default;

// Only the base component and underWaterDPS are copied. The held vehicle, subscriptions and
// collider list start at their defaults, so a clone never shares a ride with its source. A new
// tuning field has to be added here too.
AirVehiclePlayerActor::AirVehiclePlayerActor(const AirVehiclePlayerActor& other)
    : engine::Component(other), underWaterDPS(other.underWaterDPS)
{
}

AirVehiclePlayerActor::~AirVehiclePlayerActor() = default;

// ---- taking the aircraft ----

bool AirVehiclePlayerActor::TakeVehicle(int vehicleId, engine::Prefab* presenterTemplate)
{
    // A false result means that Abort has already run and the default actor, if there is one, is
    // playing again; the caller must not go on to SeatPlayer.
    services.processor->ProcessNewActor(this);
    isStopped = false;
    // The same actor serves ride after ride, so death, water and input state left by the last one
    // is cleared here.
    isPlayerDead = isRagdollDropped = false;
    inWater = isPlayerInWater = false;
    deadTime = 0.0f;
    XInput = YInput = ZInput = 0.0f;
    owner = nullptr;
    // The search does not stop at the first match: if two special managers contain the id, the
    // later one in the list becomes the owner.
    for (IVehicleManager* manager : services.vehicleManagers) {
        if (dynamic_cast<ISpecialVehicleManager*>(manager) != nullptr && manager->IsContainsID(vehicleId)) {
            owner = manager;
        }
    }
    engine::SceneObject* templateRoot = presenterTemplate != nullptr ? presenterTemplate->Root() : nullptr;
    // Checked before the record is taken out, so this failure has nothing to give back.
    if (owner == nullptr || templateRoot == nullptr || services.poolManager == nullptr) {
        Abort();
        return false;
    }
    // The record leaves its manager here. From this point until core.Hold, each failure has to
    // hand it back with AddVehicleControl, or the vehicle would be lost to its owner.
    std::shared_ptr<VehicleStatus> record = owner->RemoveVehicleControl(vehicleId);
    const VehicleInfo* entry = record != nullptr ? record->Info : nullptr;
    // The order of the tests protects the last one: a null record gives a null entry, which ends
    // the condition before record is dereferenced.
    if (entry == nullptr || !entry->model || !AcceptsRecord(*record)) {
        if (record != nullptr) {
            owner->AddVehicleControl(record);
        }
        Abort();
        return false;
    }
    engine::SceneObject& body = services.poolManager->GetFromPool(*templateRoot);
    auto* vehicleBody = body.GetComponent<IVehiclePresenter>();
    // By now two things are borrowed, so both go back: the body to the pool and the record to its
    // manager.
    if (vehicleBody == nullptr) {
        services.poolManager->ReturnToPool(&body);
        owner->AddVehicleControl(record);
        Abort();
        return false;
    }
    // Setup comes first because RestoreData works on a body that already has its model, palette
    // and mass.
    vehicleBody->Setup(context, *entry->model, record->CurrentVehiclePalette, entry->mass, record->VehicleID);
    record->RestoreData(*vehicleBody);
    // The record is moved away here, so nothing may read it afterwards; entry was copied out of it
    // beforehand.
    core.Hold(std::move(record), entry, vehicleBody);
    return true;
}

void AirVehiclePlayerActor::Abort()
{
    // Stop comes first so that this actor's input is unbound and the player's body restored before
    // the default actor takes over.
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

void AirVehiclePlayerActor::SeatPlayer()
{
    // Needs a vehicle held in core, since its info and presenter are read below without a check.
    Subscribe(true);
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                                          : nullptr;
    engine::Transform* root = core.root.Get();
    const VehicleInfo* info = core.info;
    if (player != nullptr) {
        player->ShowWeapon(false);
        // The agent, root motion and physics could each move the body on their own, away from the
        // seat it is about to be attached to.
        if (engine::NavMeshAgent* agent = player->GetNavMeshAgent()) {
            agent->SetEnabled(false);
        }
        if (engine::Animator* animator = player->GetAnimator()) {
            animator->SetApplyRootMotion(false);
        }
        if (engine::Rigidbody* body = player->GetRigidbody()) {
            body->SetIsKinematic(true);
        }
        // The list is kept as a member because Stop switches these same colliders back on and then
        // empties it.
        playerColliders.clear();
        player->GetPlayerColliders(playerColliders);
        for (engine::Collider* collider : playerColliders) {
            collider->SetEnabled(false);
        }
        std::span<Helpers::VehicleSit> seats = core.presenter->GetSeats();
        if (player->GetTransform() != nullptr && root != nullptr) {
            // Parenting keeps the world pose, and the seat's world pose is applied afterwards.
            // With no seat position the player rides along at whatever offset they had when they
            // got in.
            player->GetTransform()->SetParent(root, true);
            if (!seats.empty() && seats[0].GetSitPosition() != nullptr) {
                player->GetTransform()->SetPositionAndRotation(seats[0].GetSitPosition()->Position(),
                                                               seats[0].GetSitPosition()->Rotation());
            }
        }
        if (info->HidePlayerHat) {
            player->ToggleHatAccessory(false);
        }
        if (info->HidePlayerBackpack) {
            player->ToggleBackpackAccessory(false);
        }
        if (info->hidePlayerModelInVehicle) {
            player->ToggleActiveModel(false);
        }
    }
    // The flag keeps a second call from adding the listener twice; Stop clears it when it removes
    // the listener.
    if (services.statsManager != nullptr && !listening) {
        listening = true;
        services.statsManager->AddListener<EC::StatsRecalculateEvent>(
            EC::Listener<EC::StatsRecalculateEventParametrs>::Bind(this, &AirVehiclePlayerActor::OnStatsRecalculate),
            EC::EventContextType::Scene);
    }
    core.RefreshDamageEffect();
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetInVehicleQuestAction(core.status->VehicleID, info->vehicleName);
    }
}

void AirVehiclePlayerActor::OnStatsRecalculate(const EC::StatsRecalculateEventParametrs&)
{
    // Stop clears core.info and sets isStopped, so a recalculation that arrives after the ride is
    // ignored.
    if (core.info != nullptr && core.status != nullptr && !isStopped) {
        ComputeStats();
    }
}

void AirVehiclePlayerActor::Subscribe(bool on)
{
    // Repeated calls with the same value do nothing, which lets Stop unsubscribe even when
    // SeatPlayer never ran. Without an input manager the flag stays as it was.
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
    // The actions are bound afresh on each call, so unsubscribing relies on a new binding of the
    // same object and method matching the one that was subscribed.
    const InputAction horizontal = InputAction::Bind(this, &AirVehiclePlayerActor::OnHorizontal);
    const InputAction vertical = InputAction::Bind(this, &AirVehiclePlayerActor::OnVertical);
    const InputAction lift = InputAction::Bind(this, &AirVehiclePlayerActor::OnLift);
    const InputAction interact = InputAction::Bind(this, &AirVehiclePlayerActor::OnInteract);
    if (on) {
        services.inputManager->SubscribeToInputEvent(InputType::HorizontalMove, horizontal, false);
        services.inputManager->SubscribeToInputEvent(InputType::VerticalMove, vertical, false);
        services.inputManager->SubscribeToInputEvent(InputType::VerticalHelicopter, lift, false);
        services.inputManager->SubscribeToInputEvent(InputType::Interact, interact, false);
    } else {
        services.inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, horizontal);
        services.inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, vertical);
        services.inputManager->UnsubscribeFromInputEvent(InputType::VerticalHelicopter, lift);
        services.inputManager->UnsubscribeFromInputEvent(InputType::Interact, interact);
    }
}

// ---- getting out ----

void AirVehiclePlayerActor::OnInteract(const float& value)
{
    // A wreck has no seat to climb out of: the player stays in it until the ragdoll drop or resurrection.
    if (value != 1.0f || isStopped || core.destroyed || core.presenter == nullptr) {
        return;
    }
    // Has to come before RemoveVehicle: the exit point belongs to a seat of the body that is about
    // to be released.
    PlacePlayerAtExit(ExitTakesSeatRotation());
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

void AirVehiclePlayerActor::PlacePlayerAtExit(bool withRotation)
{
    // Done before any early return, so that a player without a usable exit is still detached and
    // does not go away with the body. In that case they stay where they are.
    core.UnparentPlayer();
    Player::IPlayerPresenter* player = core.PlayerBody();
    if (player == nullptr || player->GetTransform() == nullptr || core.presenter == nullptr) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = core.presenter->GetSeats();
    engine::Transform* exit = seats.empty() ? nullptr : seats[0].GetOpenPosition();
    if (exit == nullptr) {
        return;
    }
    if (withRotation) {
        player->GetTransform()->SetPositionAndRotation(exit->Position(), exit->Rotation());
    } else {
        player->GetTransform()->SetPosition(exit->Position());
    }
}

void AirVehiclePlayerActor::RemoveVehicle()
{
    // BuildWreck makes its own OnRelease call, so a destroyed aircraft is skipped here.
    if (!core.destroyed && core.status != nullptr && core.presenter != nullptr) {
        OnRelease();
    }
    // owner is the manager that TakeVehicle took the record from.
    core.Release(owner);
    ForgetBody();
}

void AirVehiclePlayerActor::Stop()
{
    // Also reached from Abort, before anyone is seated. The subscribed and listening flags and an
    // empty collider list then turn those parts into no-ops.
    Subscribe(false);
    XInput = YInput = ZInput = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    isStopped = true;
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    // Read before core.info is cleared below. With no info, the hat, backpack and model are left
    // as they are, since nothing says the ride hid them.
    const VehicleInfo* info = core.info;
    if (player != nullptr) {
        if (info != nullptr && info->HidePlayerHat) {
            player->ToggleHatAccessory(true);
        }
        if (info != nullptr && info->HidePlayerBackpack) {
            player->ToggleBackpackAccessory(true);
        }
        if (info != nullptr && info->hidePlayerModelInVehicle) {
            player->ToggleActiveModel(true);
        }
        player->ShowWeapon(true);
        if (engine::Rigidbody* body = player->GetRigidbody()) {
            body->SetIsKinematic(false);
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
    playerColliders.clear();
    // Runs while core.info is still set, so the hook can read it; clearing it first would take
    // that away.
    OnStop();
    core.info = nullptr;
    if (services.statsManager != nullptr && listening) {
        listening = false;
        services.statsManager->RemoveListener<EC::StatsRecalculateEvent>(
            EC::Listener<EC::StatsRecalculateEventParametrs>::Bind(this, &AirVehiclePlayerActor::OnStatsRecalculate),
            EC::EventContextType::Scene);
    }
    core.ClearCollisions();
}

// ---- health ----

bool AirVehiclePlayerActor::IsVehicleAlive() const { return core.status != nullptr && !core.status->IsDead; }

float AirVehiclePlayerActor::GetVehicleHP() const { return core.status != nullptr ? core.status->CurrentHealth : 0.0f; }

// Depends on core.info, so it answers 0 once Stop has run, whereas GetVehicleHP depends on the
// status record.
float AirVehiclePlayerActor::GetVehicleMaxHP() const
{
    return core.info != nullptr ? static_cast<float>(core.info->defaultHealth) : 0.0f;
}

void AirVehiclePlayerActor::RepairVehicle(float amount) { core.Repair(amount); }

void AirVehiclePlayerActor::DamageVehicle(float damage, bool dontDie)
{
    // A deferred blow after the player has left, or after the wreck, finds nothing to damage.
    if (core.status == nullptr || core.info == nullptr || isStopped || core.destroyed) {
        return;
    }
    // God mode drops the whole blow, not just a lethal one.
    if (services.dontDieManager != nullptr && services.dontDieManager->IsGodMode()) {
        return;
    }
    // Only a lethal blow is offered for saving: with 30 hp, damage of 30 or 50 is, while 20 goes
    // straight through. If the offer is taken, nothing is subtracted now. The callback may repeat
    // the blow later with dontDie false, so it is not offered again, and it passes the guards
    // above afresh. It captures this, so the actor has to outlive it.
    if (dontDie && core.hp <= damage && services.dontDieManager != nullptr &&
        services.dontDieManager->TrySavePlayer([this, damage] { DamageVehicle(damage, false); })) {
        return;
    }
    if (core.Damage(damage)) {
        DestroyVehicle();
    }
}

void AirVehiclePlayerActor::BuildWreck(bool playerDies)
{
    OnRelease();
    ForgetBody();
    core.DestroyIntoWreck(playerDies);
}

// ---- dialled receivers ----

void AirVehiclePlayerActor::Hit(int ownerID, int, float damage, DamageType damageType, const engine::Vector3& hitPos,
                                const engine::Vector3& hitDir)
{
    // Hits on another id, or after hp has reached 0, are dropped before any effect. God mode is
    // only checked in DamageVehicle, so an invulnerable aircraft still throws sparks.
    if (core.status == nullptr || core.presenter == nullptr || isStopped || core.hp <= 0.0f || !core.Holds(ownerID)) {
        return;
    }
    core.HitSparks(damageType, hitPos, hitDir);
    core.RefreshDamageEffect();
    DamageVehicle(damage, true);
}

void AirVehiclePlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (core.status == nullptr || core.presenter == nullptr || isStopped || !core.Holds(ownerID) ||
        collision.contactCount <= 0) {
        return;
    }
    // Played before the damage, because a heavy crash may wreck the aircraft within this same
    // call.
    core.CollideEffects(otherID, collision);
    const float impact = VehicleActorCore::Impact(collision);
    // The threshold itself does no harm, and above it the full impact counts, not the excess. If
    // the threshold were 10 and the factor 2, an impact of 10 would cost nothing and one of 11
    // would cost 22.
    if (impact > MinSpeedForCollisionDestruction) {
        DamageVehicle(impact * DamagePerSpeed, true);
    }
    // Reported whether or not the crash wrecked the aircraft.
    core.ReportRamming(ownerID, otherID);
}

void AirVehiclePlayerActor::ApplyJumperForce(int, const engine::Vector3& force)
{
    // The id is not consulted. VelocityChange adds the vector directly to the velocity, so heavy
    // and light aircraft get the same jump.
    if (engine::Rigidbody* body = core.presenter != nullptr ? core.body.Get() : nullptr) {
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

bool AirVehiclePlayerActor::IsContainsID(int id) const
{
    // Answers false from Stop onward, even if core should still match the id, so a finished ride
    // claims no more hits.
    return !isStopped && core.Holds(id);
}

// ---- the seated player ----

void AirVehiclePlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                      const engine::Vector3& hitDir)
{
    // The amount is ignored: a hit on the seated player shows effects here but takes nothing from
    // the aircraft.
    core.PlayerHitEffects(damageType, hitPos, hitDir);
}

void AirVehiclePlayerActor::PlayerExplode(const engine::Vector3&, DamageType, float, engine::ForceMode)
{
    // The aircraft takes the blast; a push on the seated body is refused rather than thrown, since a blast
    // aimed at the player's id would otherwise end the game.
    engine::Log::Warning("A seated player takes no blast push: the aircraft takes it");
}

void AirVehiclePlayerActor::PlayerDie()
{
    // Restarts the clock that DeadPlayerFrame counts, and allows one ragdoll drop for this death.
    isPlayerDead = true;
    isRagdollDropped = false;
    deadTime = 0.0f;
    core.PlayDieAnimation();
}

void AirVehiclePlayerActor::PlayerResurrect()
{
    // The player is freed before the vehicle is released, and is not moved to an exit: they come
    // back to life where the body was.
    core.UnparentPlayer();
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

bool AirVehiclePlayerActor::DeadPlayerFrame()
{
    // The result tells the caller whether to go on with its frame. It is true while the player
    // lives and during the wait for the ragdoll, and false once the drop is due or when no
    // positive delay is set. With a delay of 3 s, frames give true up to and including 3 s; the
    // first one beyond it drops the ragdoll and gives false.
    if (!isPlayerDead) {
        return true;
    }
    deadTime += engine::Time::DeltaTime();
    const VehicleInfo* info = core.status != nullptr ? core.status->Info : nullptr;
    if (info == nullptr || info->ragdollDelayAfterDeathInVehicle <= 0.0f) {
        return false;
    }
    if (deadTime > info->ragdollDelayAfterDeathInVehicle && !isRagdollDropped) {
        // Set before the hand-over, so the drop happens once per death however many frames follow.
        isRagdollDropped = true;
        core.UnparentPlayer();
        RemoveVehicle();
        Stop();
        if (services.ragdollActor != nullptr) {
            services.ragdollActor->Play();
        }
        return false;
    }
    return true;
}

engine::Vector3 AirVehiclePlayerActor::PlayerBodyPosition() const
{
    // Without a player body the answer falls back to the aircraft's own position.
    Player::IPlayerPresenter* player = core.PlayerBody();
    return player != nullptr && player->GetTransform() != nullptr ? player->GetTransform()->Position()
                                                                  : GetPlayerPosition();
}

int AirVehiclePlayerActor::WaterKindAt(const engine::Vector3& position) const
{
    // With no water manager everywhere counts as dry.
    return services.waterManager != nullptr ? static_cast<int>(services.waterManager->GetWaterInteractionType(position))
                                            : static_cast<int>(Water::WaterInteractionType::None);
}

void AirVehiclePlayerActor::DrownPlayer()
{
    if (services.playerManager != nullptr) {
        // Expects one call per frame under water, as the rate is scaled by frame time: at 10 per
        // second, a frame of 0.02 s costs 0.2. The damage goes to the player, not to the aircraft.
        services.playerManager->Hit(services.playerManager->GetPlayerID(), -1, underWaterDPS * engine::Time::DeltaTime(),
                                    DamageType::Water, engine::Vector3::Zero(), engine::Vector3::Zero());
    }
}

// ---- answers ----

engine::Vector3 AirVehiclePlayerActor::GetPlayerPosition() const { return core.Position(); }

// While seated, the player's position, rotation and velocity are those of the aircraft.
engine::Quaternion AirVehiclePlayerActor::GetPlayerRotation() const { return core.Rotation(); }

bool AirVehiclePlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    // An unforced teleport is refused with false and moves nothing; a forced one moves the
    // vehicle, and the player goes along as its child.
    return isForceTeleport && PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(core.presenter, pos, rot);
}

engine::Vector3 AirVehiclePlayerActor::GetPlayerVelocity() const { return core.Velocity(); }

} // namespace Zumbra::Velk::Mission::Vehicle
