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
#include "game/framework/pool/PoolManager.h"
#include "game/player/ICameraManager.h"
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

engine::Vector3 Flat(engine::Vector3 v)
{
    v.y = 0.0f;
    return v.SqrMagnitude() > 1e-10f ? v.Normalized() : engine::Vector3::Zero();
}

} // namespace

TankPlayerActor::TankPlayerActor() { collisionFilter.reserve(16); }

TankPlayerActor::TankPlayerActor(const TankPlayerActor& other)
    : engine::Component(other),
      complexTankPresenterTemplate(other.complexTankPresenterTemplate),
      underWaterDPS(other.underWaterDPS),
      IsInputsAboutCamera(other.IsInputsAboutCamera)
{
    collisionFilter.reserve(16);
}

TankPlayerActor::~TankPlayerActor() = default;

void TankPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on TankPlayerActor, use Play (in vehicle Id)");
    throw std::logic_error("TankPlayerActor::Play() is not implemented");
}

void TankPlayerActor::Play(int vehicleId)
{
    services.processor->ProcessNewActor(this);
    isStopped = false;
    isPlayerDead = isRagdollDropped = isTankDestroyed = false;
    deadTime = 0.0f;
    owner = nullptr;
    for (IVehicleManager* manager : services.vehicleManagers) {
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
    status = owner->RemoveVehicleControl(vehicleId);
    tankInfo = status != nullptr ? dynamic_cast<const TankInfo*>(status->Info) : nullptr;
    if (tankInfo == nullptr || !tankInfo->model) {
        if (status != nullptr) {
            owner->AddVehicleControl(status);
        }
        status.reset();
        tankInfo = nullptr;
        Stop();
        if (services.defaultActor != nullptr) {
            services.defaultActor->Play();
        }
        return;
    }
    ComputeStats();
    engine::SceneObject& body = services.poolManager->GetFromPool(*templateRoot);
    auto* presenter = body.GetComponent<ComplexTankPresenter>();
    presenter->Setup(context, *tankInfo->model, status->CurrentVehiclePalette, tankInfo->mass, status->VehicleID);
    status->RestoreData(*presenter);
    tankPresenter = presenter;
    carVehicleParent = presenter->GetCarVehicle();
    tankRigidbody = engine::Handle<engine::Rigidbody>(presenter->GetRigidBody());
    if (carVehicleParent != nullptr) {
        carVehicleParent->SetupVehicle(presenter->GetRigidBody());
    }
    tankPresenterTransform = engine::Handle<engine::Transform>(body.GetTransform());

    if (services.cameraManager != nullptr) {
        services.cameraManager->SetFollowTarget(body.GetTransform(), false);
        services.cameraManager->SetMode(TankCameraMode, tankInfo->GetName(), false);
    }
    Subscribe(true);
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                                          : nullptr;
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
        playerColliders.clear();
        player->GetPlayerColliders(playerColliders);
        for (engine::Collider* collider : playerColliders) {
            collider->SetEnabled(false);
        }
        std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
        if (player->GetTransform() != nullptr) {
            player->GetTransform()->SetParent(body.GetTransform(), true);
            if (!seats.empty() && seats[0].GetSitPosition() != nullptr) {
                player->GetTransform()->SetPositionAndRotation(seats[0].GetSitPosition()->Position(),
                                                               seats[0].GetSitPosition()->Rotation());
            }
        }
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
    if (services.statsManager != nullptr) {
        services.statsManager->AddListener<Velk::Common::EventController::StatsRecalculateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::StatsRecalculateEventParametrs>::Bind(
                this, &TankPlayerActor::OnStatsRecalculate),
            Velk::Common::EventController::EventContextType::Scene);
    }
    RefreshDamageEffect();
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetInVehicleQuestAction(status->VehicleID, tankInfo->vehicleName);
    }
}

void TankPlayerActor::ComputeStats()
{
    const auto stat = [this](const char* name) {
        return services.statsManager != nullptr ? services.statsManager->GetStatValue(name) : 0.0f;
    };
    const float defaultHealth = static_cast<float>(tankInfo->defaultHealth);
    tankMaxHP = defaultHealth + stat("Stat/CarControl/Health");
    tankHP = defaultHealth > 0.0f ? tankMaxHP * (status->CurrentHealth / defaultHealth) : 0.0f;
    tankSpeedLimit =
        tankInfo->MinSpeedLimit + stat("Stat/CarControl/Speed") * (tankInfo->MaxSpeedLimit - tankInfo->MinSpeedLimit);
    accInputLimit = stat("Stat/CarControl/Acceleration") + DefaultAccelerationLimit;
}

void TankPlayerActor::OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&)
{
    if (tankInfo != nullptr && status != nullptr) {
        ComputeStats();
    }
}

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

TankPlayerActor::Drive TankPlayerActor::Steering(float x, float y, const engine::Vector3& referenceForward,
                                                 const engine::Vector3& tankForward, const engine::Vector3& tankRight,
                                                 float speedKmh, float speedLimitKmh, float inputLimit, bool blocked)
{
    const engine::Vector3 f = Flat(referenceForward);
    const engine::Vector3 r = engine::Vector3::Cross(f, engine::Vector3(0.0f, -1.0f, 0.0f));
    const engine::Vector3 wanted = f * y + r * x;
    const engine::Vector3 heading = Flat(tankForward);
    const engine::Vector3 side = Flat(tankRight);
    float sign = 1.0f;
    if (wanted.SqrMagnitude() > 1e-10f) {
        const float angle = engine::Vector3::SignedAngle(heading, Flat(wanted), engine::Vector3::Up());
        sign = std::fabs(angle) > FrontBlockAngle ? -1.0f : 1.0f;
    }
    // The wanted direction in the tank's frame: its sideways part steers.
    const float localX = engine::Vector3::Dot(wanted, side);
    float length = std::sqrt(x * x + y * y);
    length = std::min(length, 1.0f);
    float throttle = length > 0.0f ? std::min(inputLimit, length) : 0.0f;
    if (blocked || speedKmh >= speedLimitKmh) {
        throttle = 0.0f;
    }
    return {sign * throttle, std::fabs(localX) > SteerBlindArea ? localX : 0.0f};
}

void TankPlayerActor::ProcessFixedUpdate()
{
    engine::Rigidbody* body = tankRigidbody.Get();
    engine::Transform* root = tankPresenterTransform.Get();
    if (carVehicleParent == nullptr || isStopped || isTankDestroyed || body == nullptr || root == nullptr) {
        return;
    }
    const float speed = std::fabs(engine::Vector3::Dot(body->Velocity(), root->Forward())) * MsecToKmh;
    const engine::Vector3 reference = IsInputsAboutCamera && services.cameraManager != nullptr
                                          ? services.cameraManager->GetGameCameraForward()
                                          : root->Forward();
    const Drive drive = Steering(xAxis, yAxis, reference, root->Forward(), root->Right(), speed, tankSpeedLimit,
                                 accInputLimit, isInWater || isPlayerDead);
    lastThrottle = drive.throttle;
    lastSteer = drive.steer;
    carVehicleParent->VehicleEnv = isInWater ? Physics::VehicleEnvironment::Water : Physics::VehicleEnvironment::None;
    carVehicleParent->SetAccel(drive.throttle, false);
    carVehicleParent->SetSteer(drive.steer);
    carVehicleParent->FixedUpdateProcess();
    if (services.cameraManager != nullptr) {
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
        if (tankInfo == nullptr || tankInfo->ragdollDelayAfterDeathInVehicle <= 0.0f) {
            return;
        }
        if (deadTime > tankInfo->ragdollDelayAfterDeathInVehicle && !isRagdollDropped) {
            isRagdollDropped = true;
            UnparentPlayer();
            RemoveTank();
            Stop();
            if (services.ragdollActor != nullptr) {
                services.ragdollActor->Play();
            }
            return;
        }
    }
    Water();
}

void TankPlayerActor::Water()
{
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (services.waterManager == nullptr || player == nullptr || player->GetTransform() == nullptr) {
        return;
    }
    const Water::WaterInteractionType water = services.waterManager->GetWaterInteractionType(player->GetTransform()->Position());
    isInWater = water == Water::WaterInteractionType::Swiming || water == Water::WaterInteractionType::Underwater;
    services.waterManager->ToggleUnderwaterEffect(isInWater);
    const std::string name = tankInfo != nullptr ? tankInfo->vehicleName : std::string();
    if (isInWater) {
        if (services.cameraManager != nullptr) {
            services.cameraManager->SetMode(InWaterCameraMode, name, false);
        }
        services.playerManager->Hit(services.playerManager->GetPlayerID(), -1, underWaterDPS * engine::Time::DeltaTime(),
                                    DamageType::Water, engine::Vector3::Zero(), engine::Vector3::Zero());
    } else if (services.cameraManager != nullptr) {
        services.cameraManager->SetMode(TankCameraMode, name, false);
    }
}

void TankPlayerActor::OnInteract(const float& value)
{
    // A wrecked tank has no seat to climb out of: the player stays in the wreck.
    if (value != 1.0f || isStopped || isTankDestroyed || tankPresenter == nullptr) {
        return;
    }
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    std::span<Helpers::VehicleSit> seats = tankPresenter->GetSeats();
    UnparentPlayer();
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

void TankPlayerActor::SyncRecordHealth()
{
    if (status != nullptr && tankInfo != nullptr && tankMaxHP > 0.0f) {
        status->CurrentHealth = tankHP / tankMaxHP * static_cast<float>(tankInfo->defaultHealth);
    }
}

void TankPlayerActor::RefreshDamageEffect()
{
    if (status != nullptr && tankPresenter != nullptr && services.vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*status, damageVFX, *services.vfxManager, tankPresenter->GetDamageParticlePoint());
    }
}

void TankPlayerActor::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                          const engine::Vector3& hitDir)
{
    if (status == nullptr || tankPresenter == nullptr || isStopped || ownerID != status->VehicleID) {
        return;
    }
    if (services.playerManager != nullptr && otherID == services.playerManager->GetPlayerID()) {
        return;
    }
    tankHP -= damage;
    SyncRecordHealth();
    if (damageType == DamageType::Bullet && services.vfxManager != nullptr) {
        hitVFX.Set("Hit/Sparks");
        hitVFX.Set(hitPos, -hitDir);
        services.vfxManager->EmitEffect(hitVFX);
    }
    RefreshDamageEffect();
    if (tankHP <= 0.0f && !status->IsDead) {
        DestroyTank();
    }
}

void TankPlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (status == nullptr || tankPresenter == nullptr || isStopped || ownerID != status->VehicleID ||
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
        tankHP -= impact * DamagePerSpeed;
        SyncRecordHealth();
        RefreshDamageEffect();
    }
    if (tankHP <= 0.0f && !status->IsDead) {
        DestroyTank();
    }
}

void TankPlayerActor::CollideEffects(int otherID, const engine::Collision& collision)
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

void TankPlayerActor::Explode(int id, int, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                              float, DamageType, float force, engine::ForceMode applyForceMode)
{
    if (!IsContainsID(id)) {
        return;
    }
    if (engine::Rigidbody* body = tankPresenter != nullptr ? tankRigidbody.Get() : nullptr) {
        body->AddForceAtPosition(explosionDirection * force, closestPoint, applyForceMode);
    }
}

void TankPlayerActor::DestroyTank()
{
    UnparentPlayer();
    status->SaveData(*tankPresenter);
    if (services.poolManager != nullptr) {
        services.poolManager->ReturnToPool(tankPresenter->GetRootSceneObject());
    }
    tankPresenter = nullptr;
    tankRigidbody = {};
    carVehicleParent = nullptr;
    isTankDestroyed = true;
    engine::Transform* wreck =
        services.destroyedVehiclesManager != nullptr ? services.destroyedVehiclesManager->DestroyVehicle(status) : nullptr;
    status->IsDead = true;
    tankPresenterTransform = engine::Handle<engine::Transform>(wreck);
    if (services.cameraManager != nullptr && wreck != nullptr) {
        services.cameraManager->SetFollowTarget(wreck, false);
    }
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetTransform() != nullptr && wreck != nullptr) {
        player->GetTransform()->SetParent(wreck, true);
    }
    if (services.playerManager != nullptr) {
        services.playerManager->CallDie();
    }
}

// ---- player hooks ----

void TankPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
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

void TankPlayerActor::PlayerDie()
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

void TankPlayerActor::PlayerResurrect()
{
    UnparentPlayer();
    RemoveTank();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

void TankPlayerActor::UnparentPlayer()
{
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetTransform() != nullptr) {
        player->GetTransform()->SetParent(nullptr, true);
    }
}

void TankPlayerActor::RemoveTank()
{
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (!isTankDestroyed && status != nullptr && tankPresenter != nullptr) {
        status->SaveData(*tankPresenter);
        if (services.poolManager != nullptr) {
            services.poolManager->ReturnToPool(tankPresenter->GetRootSceneObject());
        }
        tankPresenter = nullptr;
        tankRigidbody = {};
        carVehicleParent = nullptr;
        if (owner != nullptr) {
            owner->AddVehicleControl(status);
        }
    }
    status.reset();
}

void TankPlayerActor::Stop()
{
    Subscribe(false);
    xAxis = yAxis = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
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
    playerColliders.clear();
    carVehicleParent = nullptr;
    tankInfo = nullptr;
    isStopped = true;
    if (services.statsManager != nullptr) {
        services.statsManager->RemoveListener<Velk::Common::EventController::StatsRecalculateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::StatsRecalculateEventParametrs>::Bind(
                this, &TankPlayerActor::OnStatsRecalculate),
            Velk::Common::EventController::EventContextType::Scene);
    }
    collisionFilter.clear();
}

// ---- answers ----

engine::Vector3 TankPlayerActor::GetPlayerPosition() const
{
    return tankPresenterTransform ? tankPresenterTransform->Position() : engine::Vector3::Zero();
}

engine::Quaternion TankPlayerActor::GetPlayerRotation() const
{
    return tankPresenterTransform ? tankPresenterTransform->Rotation() : engine::Quaternion::Identity();
}

bool TankPlayerActor::IsCanShoot() const
{
    return tankInfo != nullptr && (tankInfo->mainGunAvailable || tankInfo->secondGunAvailable);
}

bool TankPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    return isForceTeleport && PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(tankPresenter, pos, rot);
}

void TankPlayerActor::PlayerStepOnJumper(const engine::Vector3& force)
{
    if (engine::Rigidbody* body = tankPresenter != nullptr ? tankRigidbody.Get() : nullptr) {
        body->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

engine::Vector3 TankPlayerActor::GetPlayerVelocity() const
{
    const engine::Rigidbody* body = carVehicleParent != nullptr ? tankRigidbody.Get() : nullptr;
    return body != nullptr ? body->Velocity() : engine::Vector3::Zero();
}

bool TankPlayerActor::IsOnGround() const { return carVehicleParent != nullptr && carVehicleParent->groundedWheels > 0; }

bool TankPlayerActor::IsVehicleAlive() const { return status != nullptr && !status->IsDead; }

void TankPlayerActor::RepairVehicle(float amount)
{
    tankHP = std::clamp(tankHP + amount, 0.0f, tankMaxHP);
    SyncRecordHealth();
    RefreshDamageEffect();
}

bool TankPlayerActor::IsContainsID(int id) const
{
    return !isStopped && status != nullptr && status->VehicleID == id;
}

} // namespace Zumbra::Velk::Mission::Vehicle
