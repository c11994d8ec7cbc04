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

AirVehiclePlayerActor::AirVehiclePlayerActor() { collisionFilter.reserve(16); }

AirVehiclePlayerActor::AirVehiclePlayerActor(const AirVehiclePlayerActor& other)
    : engine::Component(other), underWaterDPS(other.underWaterDPS)
{
    collisionFilter.reserve(16);
}

AirVehiclePlayerActor::~AirVehiclePlayerActor() = default;

// ---- taking the aircraft ----

bool AirVehiclePlayerActor::TakeVehicle(int vehicleId, engine::Prefab* presenterTemplate)
{
    services.processor->ProcessNewActor(this);
    isStopped = false;
    isPlayerDead = isRagdollDropped = isDestroyed = false;
    inWater = isPlayerInWater = false;
    deadTime = 0.0f;
    XInput = YInput = ZInput = 0.0f;
    owner = nullptr;
    for (IVehicleManager* manager : services.vehicleManagers) {
        if (dynamic_cast<ISpecialVehicleManager*>(manager) != nullptr && manager->IsContainsID(vehicleId)) {
            owner = manager;
        }
    }
    engine::SceneObject* templateRoot = presenterTemplate != nullptr ? presenterTemplate->Root() : nullptr;
    if (owner == nullptr || templateRoot == nullptr || services.poolManager == nullptr) {
        Abort();
        return false;
    }
    status = owner->RemoveVehicleControl(vehicleId);
    info = status != nullptr ? status->Info : nullptr;
    if (info == nullptr || !info->model || !AcceptsRecord(*status)) {
        if (status != nullptr) {
            owner->AddVehicleControl(status);
        }
        status.reset();
        info = nullptr;
        Abort();
        return false;
    }
    engine::SceneObject& body = services.poolManager->GetFromPool(*templateRoot);
    presenter = body.GetComponent<IVehiclePresenter>();
    if (presenter == nullptr) {
        services.poolManager->ReturnToPool(&body);
        owner->AddVehicleControl(status);
        status.reset();
        info = nullptr;
        Abort();
        return false;
    }
    presenter->Setup(context, *info->model, status->CurrentVehiclePalette, info->mass, status->VehicleID);
    status->RestoreData(*presenter);
    const auto* withBody = dynamic_cast<const Common::IRigidBody*>(presenter);
    rigidbody = engine::Handle<engine::Rigidbody>(withBody != nullptr ? withBody->GetRigidBody() : nullptr);
    presenterTransform = engine::Handle<engine::Transform>(body.GetTransform());
    return true;
}

void AirVehiclePlayerActor::Abort()
{
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

void AirVehiclePlayerActor::SeatPlayer()
{
    Subscribe(true);
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                                          : nullptr;
    engine::Transform* root = presenterTransform.Get();
    if (player != nullptr) {
        player->ShowWeapon(false);
        if (engine::NavMeshAgent* agent = player->GetNavMeshAgent()) {
            agent->SetEnabled(false);
        }
        if (engine::Animator* animator = player->GetAnimator()) {
            animator->SetApplyRootMotion(false);
        }
        if (engine::Rigidbody* body = player->GetRigidbody()) {
            body->SetIsKinematic(true);
        }
        playerColliders.clear();
        player->GetPlayerColliders(playerColliders);
        for (engine::Collider* collider : playerColliders) {
            collider->SetEnabled(false);
        }
        std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
        if (player->GetTransform() != nullptr && root != nullptr) {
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
    if (services.statsManager != nullptr) {
        services.statsManager->AddListener<EC::StatsRecalculateEvent>(
            EC::Listener<EC::StatsRecalculateEventParametrs>::Bind(this, &AirVehiclePlayerActor::OnStatsRecalculate),
            EC::EventContextType::Scene);
    }
    RefreshDamageEffect();
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetInVehicleQuestAction(status->VehicleID, info->vehicleName);
    }
}

void AirVehiclePlayerActor::OnStatsRecalculate(const EC::StatsRecalculateEventParametrs&)
{
    if (info != nullptr && status != nullptr && !isStopped) {
        ComputeStats();
    }
}

void AirVehiclePlayerActor::Subscribe(bool on)
{
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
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
    if (value != 1.0f || isStopped || isDestroyed || presenter == nullptr) {
        return;
    }
    PlacePlayerAtExit(ExitTakesSeatRotation());
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

void AirVehiclePlayerActor::PlacePlayerAtExit(bool withRotation)
{
    UnparentPlayer();
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player == nullptr || player->GetTransform() == nullptr || presenter == nullptr) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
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

void AirVehiclePlayerActor::UnparentPlayer()
{
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetTransform() != nullptr) {
        player->GetTransform()->SetParent(nullptr, true);
    }
}

void AirVehiclePlayerActor::RemoveVehicle()
{
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (!isDestroyed && status != nullptr && presenter != nullptr) {
        status->SaveData(*presenter);
        OnRelease();
        if (services.poolManager != nullptr) {
            services.poolManager->ReturnToPool(presenter->GetRootSceneObject());
        }
        presenter = nullptr;
        rigidbody = {};
        if (owner != nullptr) {
            owner->AddVehicleControl(status);
        }
    }
    ForgetBody();
    status.reset();
}

void AirVehiclePlayerActor::Stop()
{
    Subscribe(false);
    XInput = YInput = ZInput = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    isStopped = true;
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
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
    OnStop();
    info = nullptr;
    if (services.statsManager != nullptr) {
        services.statsManager->RemoveListener<EC::StatsRecalculateEvent>(
            EC::Listener<EC::StatsRecalculateEventParametrs>::Bind(this, &AirVehiclePlayerActor::OnStatsRecalculate),
            EC::EventContextType::Scene);
    }
    collisionFilter.clear();
}

// ---- health ----

void AirVehiclePlayerActor::SyncRecordHealth()
{
    if (status != nullptr && info != nullptr && maxHP > 0.0f) {
        status->CurrentHealth = currentVehicleHP / maxHP * static_cast<float>(info->defaultHealth);
    }
}

void AirVehiclePlayerActor::RefreshDamageEffect()
{
    if (status != nullptr && presenter != nullptr && services.vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*status, damageVFX, *services.vfxManager, presenter->GetDamageParticlePoint());
    }
}

bool AirVehiclePlayerActor::IsVehicleAlive() const { return status != nullptr && !status->IsDead; }

float AirVehiclePlayerActor::GetVehicleHP() const { return status != nullptr ? status->CurrentHealth : 0.0f; }

float AirVehiclePlayerActor::GetVehicleMaxHP() const
{
    return info != nullptr ? static_cast<float>(info->defaultHealth) : 0.0f;
}

void AirVehiclePlayerActor::RepairVehicle(float amount)
{
    currentVehicleHP = std::clamp(currentVehicleHP + amount, 0.0f, maxHP);
    SyncRecordHealth();
    RefreshDamageEffect();
}

void AirVehiclePlayerActor::DamageVehicle(float damage, bool dontDie)
{
    // A deferred blow after the player has left, or after the wreck, finds nothing to damage.
    if (status == nullptr || info == nullptr || isStopped || isDestroyed) {
        return;
    }
    if (services.dontDieManager != nullptr && services.dontDieManager->IsGodMode()) {
        return;
    }
    if (dontDie && currentVehicleHP <= damage && services.dontDieManager != nullptr &&
        services.dontDieManager->TrySavePlayer([this, damage] { DamageVehicle(damage, false); })) {
        return;
    }
    currentVehicleHP -= damage;
    SyncRecordHealth();
    RefreshDamageEffect();
    if (currentVehicleHP <= 0.0f && !status->IsDead) {
        DestroyVehicle();
    }
}

void AirVehiclePlayerActor::BuildWreck()
{
    // The smoke hangs on the body, which goes back to the pool now.
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    status->SaveData(*presenter);
    OnRelease();
    if (services.poolManager != nullptr) {
        services.poolManager->ReturnToPool(presenter->GetRootSceneObject());
    }
    presenter = nullptr;
    rigidbody = {};
    ForgetBody();
    isDestroyed = true;
    engine::Transform* wreck =
        services.destroyedVehiclesManager != nullptr ? services.destroyedVehiclesManager->DestroyVehicle(status) : nullptr;
    status->IsDead = true;
    presenterTransform = engine::Handle<engine::Transform>(wreck);
    if (services.cameraManager != nullptr && wreck != nullptr) {
        services.cameraManager->SetFollowTarget(wreck, false);
    }
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetTransform() != nullptr && wreck != nullptr) {
        player->GetTransform()->SetParent(wreck, true);
    }
}

// ---- dialled receivers ----

void AirVehiclePlayerActor::Hit(int ownerID, int, float damage, DamageType damageType, const engine::Vector3& hitPos,
                                const engine::Vector3& hitDir)
{
    if (status == nullptr || presenter == nullptr || isStopped || currentVehicleHP <= 0.0f ||
        ownerID != status->VehicleID) {
        return;
    }
    if (damageType == DamageType::Bullet && services.vfxManager != nullptr) {
        hitVFX.Set("Hit/Sparks");
        hitVFX.Set(hitPos, -hitDir);
        services.vfxManager->EmitEffect(hitVFX);
    }
    RefreshDamageEffect();
    DamageVehicle(damage, true);
}

void AirVehiclePlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (status == nullptr || presenter == nullptr || isStopped || ownerID != status->VehicleID ||
        collision.contactCount <= 0) {
        return;
    }
    CollideEffects(otherID, collision);
    engine::Vector3 normals;
    for (int i = 0; i < collision.contactCount; ++i) {
        normals += collision.GetContact(i).normal;
    }
    const float impact = engine::Vector3::Dot(collision.relativeVelocity, normals.Normalized());
    if (impact > MinSpeedForCollisionDestruction) {
        DamageVehicle(impact * DamagePerSpeed, true);
    }
    ReportPoliceKnock(ownerID, otherID);
}

void AirVehiclePlayerActor::ReportPoliceKnock(int ownerID, int otherID)
{
    const float now = engine::Time::GameTime();
    if (now - lastCollisionTime <= CollisionCooldown || services.playerManager == nullptr ||
        services.policeManager == nullptr || !services.playerManager->IsCarIDPlayer(ownerID)) {
        return;
    }
    auto* police = dynamic_cast<Police::IPolicemanHolder*>(services.CarOwner());
    if (police == nullptr || !police->IsIDPoliceman(otherID)) {
        return;
    }
    services.policeManager->PlayerCreateCriminal(Police::Criminal::KnockCarOnCar, otherID, GetPlayerPosition());
    lastCollisionTime = now;
}

void AirVehiclePlayerActor::CollideEffects(int otherID, const engine::Collision& collision)
{
    const float now = engine::Time::GameTime();
    if (now - lastCollideTime > CollideEffectCooldown) {
        collisionFilter.clear();
    } else if (const auto found = collisionFilter.find(otherID); found != collisionFilter.end()) {
        lastCollideTime = found->second;
        if (now - found->second < CollideEffectCooldown) {
            return;
        }
        collisionFilter.erase(found);
    } else {
        lastCollideTime = 0.0f;
    }
    const engine::ContactPoint contact = collision.GetContact(0);
    const engine::Vector3 v = collision.relativeVelocity;
    const float s = engine::Vector3::Dot(v, contact.normal);
    if (s < MinSpeedForLightCrashSound) {
        return;
    }
    if (services.vfxManager != nullptr) {
        const engine::Vector3 n = contact.normal;
        sparksVFX.Set(contact.point, engine::Vector3::Cross(engine::Vector3::Cross(n, v), n).Normalized() + v);
        services.vfxManager->EmitEffect(sparksVFX);
    }
    if (services.soundManager != nullptr) {
        services.soundManager->Play(s < MinSpeedForHardCrashSound ? "Hit/Car/Light" : "Hit/Car/Hard", contact.point, 1.0f);
    }
    collisionFilter[otherID] = now;
    lastCollideTime = now;
}

void AirVehiclePlayerActor::ApplyJumperForce(int, const engine::Vector3& force)
{
    if (engine::Rigidbody* body = presenter != nullptr ? rigidbody.Get() : nullptr) {
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

bool AirVehiclePlayerActor::IsContainsID(int id) const
{
    return !isStopped && status != nullptr && status->VehicleID == id;
}

// ---- the seated player ----

void AirVehiclePlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                      const engine::Vector3& hitDir)
{
    if (damageType != DamageType::Blunt && damageType != DamageType::Bullet) {
        return;
    }
    if (services.soundManager != nullptr) {
        services.soundManager->Play(damageType == DamageType::Blunt ? "Hit/Melee/Body" : "Hit/Bullet/Body", hitPos, 1.0f);
    }
    if (services.vfxManager != nullptr) {
        hitVFX.Set("Hit/Blood");
        hitVFX.Set(hitPos, -hitDir);
        services.vfxManager->EmitEffect(hitVFX);
    }
}

void AirVehiclePlayerActor::PlayerExplode(const engine::Vector3&, DamageType, float, engine::ForceMode)
{
    // The aircraft takes the blast; a push on the seated body is refused rather than thrown, since a blast
    // aimed at the player's id would otherwise end the game.
    engine::Log::Warning("A seated player takes no blast push: the aircraft takes it");
}

void AirVehiclePlayerActor::PlayerDie()
{
    isPlayerDead = true;
    isRagdollDropped = false;
    deadTime = 0.0f;
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetAnimator() != nullptr) {
        player->GetAnimator()->SetTrigger(VehicleUtils::PlayerDieHash);
    }
}

void AirVehiclePlayerActor::PlayerResurrect()
{
    UnparentPlayer();
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

bool AirVehiclePlayerActor::DeadPlayerFrame()
{
    if (!isPlayerDead) {
        return true;
    }
    deadTime += engine::Time::DeltaTime();
    if (status == nullptr || status->Info == nullptr || status->Info->ragdollDelayAfterDeathInVehicle <= 0.0f) {
        return false;
    }
    if (deadTime > status->Info->ragdollDelayAfterDeathInVehicle && !isRagdollDropped) {
        isRagdollDropped = true;
        UnparentPlayer();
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
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    return player != nullptr && player->GetTransform() != nullptr ? player->GetTransform()->Position()
                                                                  : GetPlayerPosition();
}

int AirVehiclePlayerActor::WaterKindAt(const engine::Vector3& position) const
{
    return services.waterManager != nullptr ? static_cast<int>(services.waterManager->GetWaterInteractionType(position))
                                            : static_cast<int>(Water::WaterInteractionType::None);
}

void AirVehiclePlayerActor::DrownPlayer()
{
    if (services.playerManager != nullptr) {
        services.playerManager->Hit(services.playerManager->GetPlayerID(), -1, underWaterDPS * engine::Time::DeltaTime(),
                                    DamageType::Water, engine::Vector3::Zero(), engine::Vector3::Zero());
    }
}

// ---- answers ----

engine::Vector3 AirVehiclePlayerActor::GetPlayerPosition() const
{
    return presenterTransform ? presenterTransform->Position() : engine::Vector3::Zero();
}

engine::Quaternion AirVehiclePlayerActor::GetPlayerRotation() const
{
    return presenterTransform ? presenterTransform->Rotation() : engine::Quaternion::Identity();
}

bool AirVehiclePlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    return isForceTeleport && PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(presenter, pos, rot);
}

engine::Vector3 AirVehiclePlayerActor::GetPlayerVelocity() const
{
    const engine::Rigidbody* body = presenter != nullptr ? rigidbody.Get() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

} // namespace Zumbra::Velk::Mission::Vehicle
