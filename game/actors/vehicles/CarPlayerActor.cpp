#include "game/actors/vehicles/CarPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::CarPlayerActor, "Zumbra.Velk.Mission.Vehicle.CarPlayerActor")
{
    t.Implements<ICarPlayerActor, IPlayerActorWithVehicle, UniversalDialing::IHitReceiverManager,
                 UniversalDialing::ICollisionEnterManager, UniversalDialing::IExplodableManager,
                 UniversalDialing::IJumperReactableManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(damageProbability);
    ENGINE_FIELD(underWaterDPS);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;

namespace {

constexpr const char* CarCameraMode = "ThirdPersonCarCameraBehaviour";
constexpr const char* CarInWaterCameraMode = "CarInWaterCameraName";

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

engine::Rigidbody* BodyOf(IComplexCarPresenter* presenter)
{
    auto* withBody = dynamic_cast<Common::IRigidBody*>(presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

engine::Transform* RootOf(IVehiclePresenter* presenter)
{
    engine::SceneObject* root = presenter != nullptr ? presenter->GetRootSceneObject() : nullptr;
    return root != nullptr ? root->GetTransform() : nullptr;
}

} // namespace

CarPlayerActor::CarPlayerActor() { collisionFilter.reserve(16); }

CarPlayerActor::CarPlayerActor(const CarPlayerActor& other)
    : engine::Component(other), damageProbability(other.damageProbability), underWaterDPS(other.underWaterDPS)
{
    collisionFilter.reserve(16);
}

CarPlayerActor::~CarPlayerActor() = default;

void CarPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on CarPlayerActor, use Play(CarStatus status, IComplexCarPresenter presenter)");
}

void CarPlayerActor::Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* carPresenter)
{
    services.processor->ProcessNewActor(this);
    isStopped = false;
    isPlayerDead = false;
    isRagdollDropped = false;
    isCarDestroyed = false;
    deadTime = 0.0f;

    carStatus = std::move(status);
    carInfo = carStatus != nullptr ? dynamic_cast<const CarInfo*>(carStatus->Info) : nullptr;
    ComputeStats();

    presenter = carPresenter;
    body = engine::Handle<engine::Rigidbody>(BodyOf(presenter));
    vehicle = presenter != nullptr ? presenter->GetCarVehicle() : nullptr;
    carPresenterTransform = engine::Handle<engine::Transform>(RootOf(presenter));

    if (services.cameraManager != nullptr && carInfo != nullptr) {
        services.cameraManager->SetFollowTarget(carPresenterTransform.Get(), false);
        services.cameraManager->SetMode(CarCameraMode, carInfo->vehicleName, false);
        const engine::Vector3& size = carInfo->vehicleDimensions;
        services.cameraManager->SetFollowTargetBounds({0.0f, size.y / 2.0f, 0.0f}, size * CarDimensionsToCameraBounds);
    }
    Subscribe(true);

    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && carInfo != nullptr) {
        if (carInfo->HidePlayerHat) {
            player->ToggleHatAccessory(false);
        }
        if (carInfo->HidePlayerBackpack) {
            player->ToggleBackpackAccessory(false);
        }
        if (carInfo->hidePlayerModelInVehicle) {
            player->ToggleActiveModel(false);
        }
        player->ShowWeapon(false);
    }
    ikController.SetAnimator(player != nullptr ? player->GetAnimator() : nullptr);
    if (presenter != nullptr && !presenter->GetSeats().empty()) {
        ikController.SetIKTargets(presenter->GetSeats()[0].HumanoidIKFollowTargets());
    }
    ikController.StartIKControl(IKWeightSmoothTime);

    if (services.questManager != nullptr && carStatus != nullptr && carInfo != nullptr) {
        services.questManager->GetActionReceiver().VehicleChangeHPAction(
            carStatus->VehicleID, carStatus->VehicleID, carStatus->CurrentHealth, static_cast<float>(carInfo->defaultHealth));
    }
    if (services.statsManager != nullptr) {
        services.statsManager->AddListener<Velk::Common::EventController::StatsRecalculateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::StatsRecalculateEventParametrs>::Bind(
                this, &CarPlayerActor::OnStatsRecalculate),
            Velk::Common::EventController::EventContextType::Scene);
    }
    isDamageByProbability = carInfo != nullptr && carInfo->DamagePlayerByProbability;
    RefreshDamageEffect();
    if (engine::Rigidbody* rigidbody = body.Get()) {
        lastPosition = rigidbody->Position();
    }
}

void CarPlayerActor::ComputeStats()
{
    if (carInfo == nullptr || carStatus == nullptr) {
        return;
    }
    const auto stat = [this](const char* name) {
        return services.statsManager != nullptr ? services.statsManager->GetStatValue(name) : 0.0f;
    };
    const float defaultHealth = static_cast<float>(carInfo->defaultHealth);
    carMaxHP = stat("Stat/CarControl/Health") + defaultHealth;
    carHP = defaultHealth > 0.0f ? carStatus->CurrentHealth / defaultHealth * carMaxHP : 0.0f;
    carSpeedLimit = carInfo->MinSpeedLimit + stat("Stat/CarControl/Speed") * (carInfo->MaxSpeedLimit - carInfo->MinSpeedLimit);
    accInputLimit = stat("Stat/CarControl/Acceleration") + DefaultAccelerationLimit;
}

void CarPlayerActor::OnStatsRecalculate(const Velk::Common::EventController::StatsRecalculateEventParametrs&)
{
    ComputeStats();
}

void CarPlayerActor::Subscribe(bool on)
{
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
    struct Channel {
        InputType type;
        void (CarPlayerActor::*handler)(const float&);
    };
    static constexpr Channel channels[] = {
        {InputType::HorizontalMove, &CarPlayerActor::OnHorizontal}, {InputType::VerticalMove, &CarPlayerActor::OnVertical},
        {InputType::Lean, &CarPlayerActor::OnLean},                 {InputType::VehicleJump, &CarPlayerActor::OnJump},
        {InputType::Interact, &CarPlayerActor::OnInteract},
    };
    for (const Channel& channel : channels) {
        const InputAction action = InputAction::Bind(this, channel.handler);
        if (on) {
            services.inputManager->SubscribeToInputEvent(channel.type, action, false);
        } else {
            services.inputManager->UnsubscribeFromInputEvent(channel.type, action);
        }
    }
}

void CarPlayerActor::OnVertical(const float& value)
{
    yAxis = value > 0.0f ? std::min(accInputLimit, value) : std::max(-accInputLimit, value);
}

void CarPlayerActor::OnJump(const float& value)
{
    if (value <= 0.0f || carInfo == nullptr || !carInfo->IsAbleToJump || vehicle == nullptr || vehicle->groundedWheels < 1) {
        return;
    }
    if (engine::Rigidbody* rigidbody = body.Get()) {
        const engine::Vector3 up = carPresenterTransform ? carPresenterTransform->Up() : engine::Vector3::Up();
        rigidbody->AddForce(up * (carInfo->JumpForce * value * vehicle->velMag), engine::ForceMode::VelocityChange);
    }
}

void CarPlayerActor::OnInteract(const float& value)
{
    // A destroyed vehicle has no body left to climb out of: the player dies in the wreck instead.
    if (value != 1.0f || isStopped || isCarDestroyed || presenter == nullptr || services.getOutActor == nullptr) {
        return;
    }
    std::shared_ptr<CarStatus> status = carStatus;
    IComplexCarPresenter* carPresenter = presenter;
    Stop();
    carStatus.reset();
    presenter = nullptr;
    body = {};
    services.getOutActor->Play(std::move(status), carPresenter, &ikController);
}

// ---- physics step and frame ----

void CarPlayerActor::ProcessFixedUpdate()
{
    if (vehicle == nullptr || isStopped || isCarDestroyed) {
        return;
    }
    engine::Rigidbody* rigidbody = body.Get();
    engine::Transform* root = carPresenterTransform.Get();
    if (rigidbody == nullptr || root == nullptr) {
        return;
    }
    const engine::Vector3 velocity = rigidbody->Velocity();
    const float forwardVelocity = engine::Vector3::Dot(velocity, root->Forward());
    const float speed = forwardVelocity * MsecToKmh;
    float throttle = 0.0f;
    if (!isInWater && !isPlayerDead) {
        if (std::fabs(speed) < carSpeedLimit) {
            throttle = yAxis;
        } else if (SignOf(yAxis) != SignOf(speed)) {
            throttle = yAxis;
        }
    }
    lastThrottle = throttle;
    vehicle->VehicleEnv = isInWater ? Physics::VehicleEnvironment::Water : Physics::VehicleEnvironment::None;
    vehicle->SetAccel(throttle, forwardVelocity > 0.0f && yAxis < 0.0f);
    vehicle->SetSteer(xAxis);
    vehicle->SetRoll(xAxis);
    vehicle->SetPitch(pitch);
    vehicle->carPlayerActor_yAxis = yAxis;
    if (Helpers::VehiclePart* backLights = presenter->GetBackLights()) {
        backLights->SetActivePart(vehicle->ebrakeInput > 0.0f || (vehicle->localVelocity.z > 0.0f && yAxis < 0.0f));
    }
    vehicle->FixedUpdateProcess();
    const engine::Vector3 position = rigidbody->Position();
    if (services.achievementManager != nullptr) {
        services.achievementManager->SendEvent(Global::Achievements::AchievementType::Driving,
                                               (position - lastPosition).Magnitude());
    }
    lastPosition = position;
    if (services.cameraManager != nullptr) {
        VehicleUtils::SetAimGuns(*services.cameraManager, *presenter, engine::Time::DeltaTime());
    }
}

void CarPlayerActor::ProcessUpdate()
{
    if (isPlayerDead) {
        deadTime += engine::Time::DeltaTime();
        const float delay = carInfo != nullptr ? carInfo->ragdollDelayAfterDeathInVehicle : 0.0f;
        if (delay <= 0.0f) {
            return;
        }
        if (deadTime > delay && !isRagdollDropped) {
            isRagdollDropped = true;
            UnparentPlayer();
            RemoveVehicle();
            Stop();
            if (services.ragdollActor != nullptr) {
                services.ragdollActor->Play();
            }
            return;
        }
    }
    if (vehicle != nullptr && !isStopped && !isCarDestroyed) {
        EngineSound();
        ScreechSound();
    }
    if (!isStopped) {
        Water();
    }
}

void CarPlayerActor::EngineSound()
{
    if (services.soundManager == nullptr || carInfo == nullptr || carInfo->GearSoundSettings.empty()) {
        return;
    }
    const int gear = vehicle->GetCurrentGear();
    const int count = static_cast<int>(carInfo->GearSoundSettings.size());
    const Car::GearEngineSoundSettings& settings = carInfo->GearSoundSettings[static_cast<std::size_t>(std::clamp(gear, 0, count - 1))];
    if (gear != curGear) {
        if (engineSoundID > 0) {
            services.soundManager->Stop(engineSoundID);
        }
        engineSoundID = services.soundManager->Play(settings.Sound, carPresenterTransform.Get(), 1.0f);
        curGear = gear;
    }
    const float dt = engine::Time::DeltaTime();
    const float target = Lerp(settings.PitchMin, settings.PitchMax, settings.PitchCurve.Evaluate(vehicle->GetTargetEnginePitch()));
    curEnginePitch = Lerp(curEnginePitch, target, settings.PitchChangeSpeed * dt);
    curEngineVolume = Lerp(curEngineVolume, target * 0.7f + 0.3f, dt * 20.0f);
    services.soundManager->SetPitch(engineSoundID, curEnginePitch);
    services.soundManager->SetVolume(engineSoundID, curEngineVolume);
}

void CarPlayerActor::ScreechSound()
{
    if (services.soundManager == nullptr || carInfo == nullptr) {
        return;
    }
    const float amount = vehicle->GetWheelScreechAmount();
    const float dt = engine::Time::DeltaTime();
    if (amount > 0.0f) {
        if (screechSoundID <= 0) {
            screechSoundID = services.soundManager->Play(carInfo->BrakeSound, carPresenterTransform.Get(), 1.0f);
        }
        curScreechVolume = Lerp(curScreechVolume, amount * 0.8f, dt * 20.0f);
        curScreechPitch = Lerp(curScreechPitch, amount * 0.5f + 0.5f, dt * 20.0f);
        services.soundManager->SetVolume(screechSoundID, curScreechVolume);
        services.soundManager->SetPitch(screechSoundID, curScreechPitch);
    } else if (screechSoundID > 0) {
        services.soundManager->Stop(screechSoundID);
        screechSoundID = -1;
    }
}

void CarPlayerActor::Water()
{
    if (services.waterManager == nullptr || services.playerManager == nullptr) {
        return;
    }
    Player::IPlayerPresenter* player = services.playerManager->GetCurrentPlayerPresenter();
    if (player == nullptr || player->GetTransform() == nullptr) {
        return;
    }
    const Mission::Water::WaterInteractionType water =
        services.waterManager->GetWaterInteractionType(player->GetTransform()->Position());
    isInWater = water == Mission::Water::WaterInteractionType::Swiming || water == Mission::Water::WaterInteractionType::Underwater;
    services.waterManager->ToggleUnderwaterEffect(isInWater);
    const std::string vehicleName = carInfo != nullptr ? carInfo->vehicleName : std::string();
    if (isInWater) {
        if (services.cameraManager != nullptr) {
            services.cameraManager->SetMode(CarInWaterCameraMode, vehicleName, false);
        }
        services.playerManager->Hit(services.playerManager->GetPlayerID(), -1, underWaterDPS * engine::Time::DeltaTime(),
                                    DamageType::Water, player->GetTransform()->Position(), engine::Vector3::Zero());
    } else if (services.cameraManager != nullptr) {
        services.cameraManager->SetMode(CarCameraMode, vehicleName, false);
    }
}

// ---- protocol answers ----

engine::Vector3 CarPlayerActor::GetPlayerPosition() const
{
    return carPresenterTransform ? carPresenterTransform->Position() : engine::Vector3::Zero();
}

engine::Quaternion CarPlayerActor::GetPlayerRotation() const
{
    return carPresenterTransform ? carPresenterTransform->Rotation() : engine::Quaternion::Identity();
}

engine::Vector3 CarPlayerActor::GetNPCTargetOffset() const
{
    if (presenter == nullptr || presenter->GetSeats().empty() || services.playerManager == nullptr) {
        return engine::Vector3::Zero();
    }
    const Helpers::VehicleSit& seat = presenter->GetSeats()[0];
    Player::IPlayerPresenter* player = services.playerManager->GetCurrentPlayerPresenter();
    engine::Transform* check = seat.GetDamageCheckSitPosition();
    if (check == nullptr || player == nullptr || player->GetTransform() == nullptr) {
        return engine::Vector3::Zero();
    }
    return check->Position() + check->Up() * (seat.GetDamageCheckCylinderHeight() / 2.0f) - player->GetTransform()->Position();
}

bool CarPlayerActor::IsCanShoot() const
{
    return carInfo != nullptr && (carInfo->mainGunAvailable || carInfo->secondGunAvailable);
}

bool CarPlayerActor::TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport)
{
    if (!isForceTeleport) {
        return false;
    }
    return PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(presenter, pos, rot);
}

engine::Vector3 CarPlayerActor::GetPlayerVelocity() const
{
    const engine::Rigidbody* rigidbody = vehicle != nullptr ? body.Get() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

bool CarPlayerActor::IsOnGround() const { return vehicle != nullptr && vehicle->groundedWheels > 0; }

bool CarPlayerActor::IsVehicleAlive() const { return carStatus != nullptr && !carStatus->IsDead; }

bool CarPlayerActor::IsContainsID(int id) const
{
    return !isStopped && carStatus != nullptr && carStatus->VehicleID == id;
}

void CarPlayerActor::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    if (carStatus != nullptr && carStatus->VehicleID == idCar) {
        carStatus->RemovableInactiveSector = removableInactiveSector;
    }
}

void CarPlayerActor::RepairVehicle(float amount)
{
    carHP = std::clamp(carHP + amount, 0.0f, carMaxHP);
    SyncRecordHealth();
    RefreshDamageEffect();
}

void CarPlayerActor::SyncRecordHealth()
{
    if (carStatus != nullptr && carInfo != nullptr && carMaxHP > 0.0f) {
        carStatus->CurrentHealth = carHP / carMaxHP * static_cast<float>(carInfo->defaultHealth);
    }
}

void CarPlayerActor::RefreshDamageEffect()
{
    if (carStatus != nullptr && presenter != nullptr && services.vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*carStatus, damageVFX, *services.vfxManager, presenter->GetDamageParticlePoint());
    }
}

// ---- damage ----

float CarPlayerActor::Uniform()
{
    return random != nullptr ? random->Value() : engine::GlobalRandom().Value();
}

void CarPlayerActor::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                         const engine::Vector3& hitDir)
{
    if (carStatus == nullptr || presenter == nullptr || isStopped || ownerID != carStatus->VehicleID || carInfo == nullptr) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
    engine::Transform* check = seats.empty() ? nullptr : seats[0].GetDamageCheckSitPosition();
    Player::IPlayerManager* player = services.playerManager;
    const auto sparks = [&] {
        if (damageType == DamageType::Bullet && services.vfxManager != nullptr) {
            hitVFX.Set("Hit/Sparks");
            hitVFX.Set(hitPos, -hitDir);
            services.vfxManager->EmitEffect(hitVFX);
        }
    };
    if (carInfo->prototype == VehiclePrototype::Bicycle) {
        const bool spared = isDamageByProbability && Uniform() <= damageProbability;
        if (!spared && player != nullptr) {
            player->Hit(player->GetPlayerID(), otherID, damage, damageType, check != nullptr ? check->Position() : hitPos,
                        hitDir);
        }
        if (carHP > 0.0f && presenter != nullptr && !isStopped) {
            RefreshDamageEffect();
            sparks();
            DamageVehicle(damage, true);
        }
        return;
    }
    if (damageType != DamageType::Simple && damageType != DamageType::Collision && check != nullptr && player != nullptr) {
        engine::Vector3 crossing;
        if (shootUtils.CheckBodyAtPositionHitted(hitPos, hitDir, *check, seats[0].GetDamageCheckCylinderRadius(),
                                                 seats[0].GetDamageCheckCylinderHeight(), crossing) &&
            (!isDamageByProbability || Uniform() > damageProbability)) {
            player->Hit(player->GetPlayerID(), otherID, damage, damageType, crossing, hitDir);
            return;
        }
    }
    if (carHP > 0.0f) {
        RefreshDamageEffect();
        sparks();
        DamageVehicle(damage, true);
    }
}

void CarPlayerActor::DamageVehicle(float damage, bool allowOffer)
{
    if (carInfo == nullptr || carInfo->invulnerable || isCarDestroyed) {
        return;
    }
    if (services.dontDieManager != nullptr && services.dontDieManager->IsGodMode()) {
        return;
    }
    if (allowOffer && carHP <= damage && services.dontDieManager != nullptr) {
        if (services.dontDieManager->TrySavePlayer([this, damage] { DamageVehicle(damage, false); })) {
            return;
        }
    }
    carHP -= damage;
    SyncRecordHealth();
    RefreshDamageEffect();
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().VehicleChangeHPAction(
            carStatus->VehicleID, carStatus->VehicleID, carStatus->CurrentHealth, static_cast<float>(carInfo->defaultHealth));
    }
    if (carHP <= 0.0f && !carStatus->IsDead) {
        DestroyVehicle();
    }
}

void CarPlayerActor::DestroyVehicle()
{
    UnparentPlayer();
    if (damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect && !damageVFX.Type().empty() &&
        services.vfxManager != nullptr) {
        services.vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    carStatus->SaveData(*presenter);
    if (services.poolManager != nullptr) {
        services.poolManager->ReturnToPool(presenter->GetRootSceneObject());
    }
    presenter = nullptr;
    body = {};
    vehicle = nullptr;
    isCarDestroyed = true;
    engine::Transform* wreck = services.destroyedVehiclesManager != nullptr
                                   ? services.destroyedVehiclesManager->DestroyVehicle(carStatus)
                                   : nullptr;
    if (!carStatus->IsDead) {
        carStatus->IsDead = true;
    }
    carPresenterTransform = engine::Handle<engine::Transform>(wreck);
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

void CarPlayerActor::Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                             const engine::Vector3& explosionDirection, float damage, DamageType damageType, float force,
                             engine::ForceMode applyForceMode)
{
    Hit(id, initiatorID, damage, damageType, GetPlayerPosition(), explosionDirection);
    engine::Rigidbody* rigidbody = presenter != nullptr ? body.Get() : nullptr;
    if (rigidbody != nullptr && carInfo != nullptr) {
        rigidbody->AddForceAtPosition(explosionDirection * (force * carInfo->explosionForceMultiplier), closestPoint,
                                      applyForceMode);
    }
}

void CarPlayerActor::ApplyJumperForce(int id, const engine::Vector3& force)
{
    if (!IsContainsID(id)) {
        return;
    }
    if (engine::Rigidbody* rigidbody = presenter != nullptr ? body.Get() : nullptr) {
        rigidbody->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

void CarPlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (carStatus == nullptr || isStopped || ownerID != carStatus->VehicleID || collision.contactCount <= 0 ||
        presenter == nullptr) {
        return;
    }
    CrashEffects(otherID, collision);
    engine::Vector3 normals;
    for (int i = 0; i < collision.contactCount; ++i) {
        normals += collision.GetContact(i).normal;
    }
    const float impact = engine::Vector3::Dot(collision.relativeVelocity, normals.Normalized());
    if (impact > MinSpeedForCollisionDestruction) {
        DamageVehicle(impact * DamagePerSpeed, true);
        if (isCarDestroyed || isStopped) {
            return;
        }
    }
    if (carInfo != nullptr && VehicleUtils::NeedDropToRagdoll(collision, *carInfo, *presenter)) {
        isRagdollDropped = true;
        UnparentPlayer();
        const engine::Vector3 velocity = -collision.relativeVelocity;
        Player::IPlayerPresenter* player =
            services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
        if (player != nullptr && player->GetRigidbody() != nullptr) {
            player->GetRigidbody()->SetVelocity(velocity);
        }
        RemoveVehicle();
        Stop();
        if (services.ragdollActor != nullptr) {
            services.ragdollActor->Play(services.defaultActor, velocity);
        }
    }
}

void CarPlayerActor::CrashEffects(int otherID, const engine::Collision& collision)
{
    const float now = engine::Time::GameTime();
    if (now - lastCollideTime > CrashEffectCooldown) {
        collisionFilter.clear();
    } else if (const auto found = collisionFilter.find(otherID); found != collisionFilter.end()) {
        lastCollideTime = found->second;
        if (now - found->second < CrashEffectCooldown) {
            return;
        }
        collisionFilter.erase(found);
    }
    const engine::ContactPoint contact = collision.GetContact(0);
    const engine::Vector3 v = collision.relativeVelocity;
    const float c = engine::Vector3::Dot(v, contact.normal);
    if (c < MinSpeedForLightCrashSound) {
        return;
    }
    if (services.vfxManager != nullptr) {
        const engine::Vector3 n = contact.normal;
        sparksVFX.Set(contact.point, engine::Vector3::Cross(engine::Vector3::Cross(n, v), n).Normalized() + v);
        services.vfxManager->EmitEffect(sparksVFX);
    }
    if (services.soundManager != nullptr) {
        services.soundManager->Play(c < MinSpeedForHardCrashSound ? "Hit/Car/Light" : "Hit/Car/Hard", contact.point, 1.0f);
    }
    collisionFilter[otherID] = now;
    lastCollideTime = now;
}

void CarPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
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

void CarPlayerActor::PlayerDie()
{
    isPlayerDead = true;
    isRagdollDropped = false;
    deadTime = 0.0f;
    if (presenter != nullptr && !presenter->GetSeats().empty()) {
        presenter->GetSeats()[0].Open(true);
    }
    ikController.SetIKWeight(0.0f, 1.0f, 0.0f);
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetAnimator() != nullptr) {
        player->GetAnimator()->SetTrigger(VehicleUtils::PlayerDieHash);
    }
}

void CarPlayerActor::PlayerResurrect()
{
    UnparentPlayer();
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

// ---- leaving ----

void CarPlayerActor::UnparentPlayer()
{
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr && player->GetTransform() != nullptr) {
        player->GetTransform()->SetParent(nullptr, true);
    }
}

void CarPlayerActor::RemoveVehicle()
{
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (!isCarDestroyed && carStatus != nullptr && presenter != nullptr) {
        carStatus->SaveData(*presenter);
        if (services.poolManager != nullptr) {
            services.poolManager->ReturnToPool(presenter->GetRootSceneObject());
        }
        presenter = nullptr;
        body = {};
        vehicle = nullptr;
        if (IVehicleManager* owner = services.CarOwner()) {
            owner->AddVehicleControl(carStatus);
        }
    }
    carStatus.reset();
}

void CarPlayerActor::Stop()
{
    Subscribe(false);
    xAxis = 0.0f;
    yAxis = 0.0f;
    pitch = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    Player::IPlayerPresenter* player =
        services.playerManager != nullptr ? services.playerManager->GetCurrentPlayerPresenter() : nullptr;
    if (player != nullptr) {
        player->ShowWeapon(true);
        player->ToggleHatAccessory(true);
        player->ToggleBackpackAccessory(true);
        player->ToggleActiveModel(true);
    }
    vehicle = nullptr;
    carInfo = nullptr;
    isStopped = true;
    if (services.statsManager != nullptr) {
        services.statsManager->RemoveListener<Velk::Common::EventController::StatsRecalculateEvent>(
            Velk::Common::EventController::Listener<Velk::Common::EventController::StatsRecalculateEventParametrs>::Bind(
                this, &CarPlayerActor::OnStatsRecalculate),
            Velk::Common::EventController::EventContextType::Scene);
    }
    collisionFilter.clear();
    if (services.soundManager != nullptr) {
        if (engineSoundID > 0) {
            services.soundManager->Stop(engineSoundID);
        }
        if (screechSoundID > 0) {
            services.soundManager->Stop(screechSoundID);
        }
    }
    engineSoundID = -1;
    screechSoundID = -1;
    curGear = -1;
    curEnginePitch = 1.0f;
    curEngineVolume = 1.0f;
}

} // namespace Zumbra::Velk::Mission::Vehicle
