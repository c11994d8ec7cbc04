/*
 * Runs the drive of a car: Play takes a record and body and seats the player, input handlers store
 * axes, the physics step turns them into throttle and steering, and the frame update handles
 * sound, water and the wait after death. Hits, blasts and collisions meet in DamageVehicle, which
 * may end in a wreck. The core holds the record, body and health, while presenter, vehicle and
 * carInfo are plain pointers that must be cleared when the car is given up. A car leaves by the
 * get-out actor, by RemoveVehicle followed by Stop, or by DestroyVehicle.
 */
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
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/sound/SoundManager.h"
#include "game/world/IGpsManager.h"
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

// Zero counts as positive. This does no harm in the throttle test, where a zero input gives zero
// throttle in either branch.
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

} // namespace

CarPlayerActor::CarPlayerActor() = default;

// Only the two editor values are copied; the record, body and subscriptions of a running drive
// stay with the original.
CarPlayerActor::CarPlayerActor(const CarPlayerActor& other)
    : engine::Component(other), damageProbability(other.damageProbability), underWaterDPS(other.underWaterDPS)
{
}

CarPlayerActor::~CarPlayerActor() = default;

void CarPlayerActor::SetSeatedPose(Player::IPlayerPresenter* player, bool seated)
{
    // The body sits in the driver's seat while the car is driven, and stands again whatever ends the drive
    // (getting out, a ragdoll, death).
    engine::Animator* animator = player != nullptr ? player->GetAnimator() : nullptr;
    // A missing player, animator or parameter makes this a no-op, so Stop can call it in any
    // state.
    if (animator != nullptr && animator->Parameters().Has(VehicleUtils::PlayerSitHash)) {
        animator->SetBool(VehicleUtils::PlayerSitHash, seated);
    }
}

void CarPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on CarPlayerActor, use Play(CarStatus status, IComplexCarPresenter presenter)");
}

void CarPlayerActor::Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* carPresenter)
{
    // The processor is told before any state is set up, and it must already be resolved, as this
    // call has no null check.
    services.processor->ProcessNewActor(this);
    isStopped = false;
    isPlayerDead = false;
    isRagdollDropped = false;
    deadTime = 0.0f;

    // The cast must happen before the record is moved into the core on the next line, after which
    // status is empty. A null record or a foreign Info leaves carInfo null, and the steps below
    // that depend on it are skipped.
    carInfo = status != nullptr ? dynamic_cast<const CarInfo*>(status->Info) : nullptr;
    core.Hold(std::move(status), carInfo, carPresenter);
    presenter = carPresenter;
    vehicle = presenter != nullptr ? presenter->GetCarVehicle() : nullptr;

    if (services.cameraManager != nullptr && carInfo != nullptr) {
        services.cameraManager->SetFollowTarget(core.root.Get(), false);
        services.cameraManager->SetMode(CarCameraMode, carInfo->vehicleName, false);
        const engine::Vector3& size = carInfo->vehicleDimensions;
        // The bounds are centred half the car's height above the root: 0.75 for a car 1.5 high.
        services.cameraManager->SetFollowTargetBounds({0.0f, size.y / 2.0f, 0.0f}, size * CarDimensionsToCameraBounds);
    }
    Subscribe(true);

    Player::IPlayerPresenter* player = core.PlayerBody();
    // What is hidden here is shown again by Stop, which switches hat, backpack, model and weapon
    // back on without looking at these flags. Anything new hidden here needs its counterpart
    // there.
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
    SetSeatedPose(player, true);
    if (presenter != nullptr && !presenter->GetSeats().empty()) {
        ikController.SetIKTargets(presenter->GetSeats()[0].HumanoidIKFollowTargets());
    }
    ikController.StartIKControl(IKWeightSmoothTime);

    // Quests get the starting health at once, in the same form as after each damage, so they need
    // not wait for the first hit.
    if (services.questManager != nullptr && core.status != nullptr && carInfo != nullptr) {
        services.questManager->GetActionReceiver().VehicleChangeHPAction(core.status->VehicleID, core.status->VehicleID,
                                                                        core.status->CurrentHealth,
                                                                        static_cast<float>(carInfo->defaultHealth));
    }
    core.ListenToStats(true);
    if (services.radioManager != nullptr) {
        services.radioManager->SetActiveRadio(true);
    }
    if (carInfo != nullptr) {
        EquipGuns();
    }
    isDamageByProbability = carInfo != nullptr && carInfo->DamagePlayerByProbability;
    core.RefreshDamageEffect();
    if (services.gpsManager != nullptr) {
        services.gpsManager->SetActiveGps(true);
    }
    // Seeding the position keeps the first physics step from counting the gap since the last
    // drive: a car taken 500 units away would otherwise add 500 to the driving achievement.
    if (engine::Rigidbody* rigidbody = core.body.Get()) {
        lastPosition = rigidbody->Position();
    }
}

// The static cast holds because Play accepts nothing but a CarStatus and is where the core
// receives its record.
std::shared_ptr<CarStatus> CarPlayerActor::Status() const { return std::static_pointer_cast<CarStatus>(core.status); }

// The caller must make sure carInfo is set; Play checks it before calling.
void CarPlayerActor::EquipGuns()
{
    // The control panel's shoot buttons fire slots 0 and 1; the muzzles are the turrets'.
    if (services.inventoryManager == nullptr || presenter == nullptr) {
        return;
    }
    if (carInfo->mainGunAvailable) {
        const std::span<engine::Transform* const> muzzles = presenter->GetMainGunsFireTransforms();
        services.inventoryManager->EquipVehicleWeapon(carInfo->mainGunWeaponName, {muzzles.begin(), muzzles.end()}, 0);
    }
    if (carInfo->secondGunAvailable) {
        const std::span<engine::Transform* const> muzzles = presenter->GetSecondGunsFireTransforms();
        services.inventoryManager->EquipVehicleWeapon(carInfo->secondGunWeaponName, {muzzles.begin(), muzzles.end()}, 1);
    }
}

void CarPlayerActor::Subscribe(bool on)
{
    // The flag makes repeated calls harmless, so Stop may run on an actor that is already
    // unsubscribed. Without an input manager the flag stays unchanged.
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
    struct Channel {
        InputType type;
        void (CarPlayerActor::*handler)(const float&);
    };
    // Subscribing and unsubscribing walk the same table, so an input added here is also released
    // by Stop.
    static constexpr Channel channels[] = {
        {InputType::HorizontalMove, &CarPlayerActor::OnHorizontal}, {InputType::VerticalMove, &CarPlayerActor::OnVertical},
        {InputType::Lean, &CarPlayerActor::OnLean},                 {InputType::VehicleJump, &CarPlayerActor::OnJump},
        {InputType::Interact, &CarPlayerActor::OnInteract},
    };
    for (const Channel& channel : channels) {
        // The action is bound anew on both paths, so unsubscribing relies on two bindings of the
        // same object and handler being treated as equal.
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
    // The input is capped on both sides: with a limit of 0.6, an input of 1 becomes 0.6 and -1
    // becomes -0.6, while 0.3 passes unchanged.
    yAxis = value > 0.0f ? std::min(core.accInputLimit, value) : std::max(-core.accInputLimit, value);
}

void CarPlayerActor::OnJump(const float& value)
{
    // At least one wheel must touch the ground, so a jump cannot be repeated in mid-air.
    if (value <= 0.0f || carInfo == nullptr || !carInfo->IsAbleToJump || vehicle == nullptr || vehicle->groundedWheels < 1) {
        return;
    }
    if (engine::Rigidbody* rigidbody = core.body.Get()) {
        const engine::Vector3 up = core.root ? core.root->Up() : engine::Vector3::Up();
        // The push grows with velMag: a JumpForce of 0.5 at full input and a velMag of 10 adds 5
        // along the car's own up, and a velMag of 0 adds nothing. VelocityChange leaves the mass
        // out of it.
        rigidbody->AddForce(up * (carInfo->JumpForce * value * vehicle->velMag), engine::ForceMode::VelocityChange);
    }
}

void CarPlayerActor::OnInteract(const float& value)
{
    // A destroyed vehicle has no body left to climb out of: the player dies in the wreck instead.
    if (value != 1.0f || isStopped || core.destroyed || presenter == nullptr || services.getOutActor == nullptr) {
        return;
    }
    // Record and body are kept in locals because the steps below clear the members. The shared
    // pointer also keeps the record alive until the get-out actor receives it.
    std::shared_ptr<CarStatus> status = Status();
    IComplexCarPresenter* carPresenter = presenter;
    // Stop comes before the core lets go, as it reaches the player's body through the core to undo
    // the seated pose.
    Stop();
    // The car is dropped here rather than released to its owner, because the get-out actor still
    // works with the same record and body.
    core.status.reset();
    core.DropBody();
    presenter = nullptr;
    // The controller remains a member of this actor and is only lent, so this actor has to outlive
    // the getting out.
    services.getOutActor->Play(std::move(status), carPresenter, &ikController);
}

// ---- physics step and frame ----

void CarPlayerActor::ProcessFixedUpdate()
{
    // A non-null vehicle also vouches for presenter, which is used unchecked below: vehicle is
    // obtained from it in Play, and wherever presenter is cleared, vehicle is cleared too.
    if (vehicle == nullptr || isStopped || core.destroyed) {
        return;
    }
    engine::Rigidbody* rigidbody = core.body.Get();
    engine::Transform* root = core.root.Get();
    if (rigidbody == nullptr || root == nullptr) {
        return;
    }
    const engine::Vector3 velocity = rigidbody->Velocity();
    // The sign carries the direction, negative when reversing, and both the speed limit and the
    // brake test rely on it.
    const float forwardVelocity = engine::Vector3::Dot(velocity, root->Forward());
    const float speed = forwardVelocity * MsecToKmh;
    float throttle = 0.0f;
    if (!isInWater && !isPlayerDead) {
        // At the limit, throttle passes only against the motion. With a limit of 100, 28 m/s is
        // 100.8 km/h: an input of 1 gives no throttle, while -1 still goes through and slows the
        // car. In water or with a dead player the throttle stays 0.
        if (std::fabs(speed) < core.speedLimit) {
            throttle = yAxis;
        } else if (SignOf(yAxis) != SignOf(speed)) {
            throttle = yAxis;
        }
    }
    lastThrottle = throttle;
    vehicle->VehicleEnv = isInWater ? Physics::VehicleEnvironment::Water : Physics::VehicleEnvironment::None;
    // The second argument is true when the car rolls forward while the player pulls back, which is
    // braking rather than reversing.
    vehicle->SetAccel(throttle, forwardVelocity > 0.0f && yAxis < 0.0f);
    vehicle->SetSteer(xAxis);
    vehicle->SetRoll(xAxis);
    vehicle->SetPitch(pitch);
    // The vehicle also gets the stored input, which can differ from the throttle: above the speed
    // limit or in water the throttle is 0 while this is not.
    vehicle->carPlayerActor_yAxis = yAxis;
    if (Helpers::VehiclePart* backLights = presenter->GetBackLights()) {
        backLights->SetActivePart(vehicle->ebrakeInput > 0.0f || (vehicle->localVelocity.z > 0.0f && yAxis < 0.0f));
    }
    // The step runs after the setters so that it uses this step's inputs, and before the position
    // is read so that the distance below includes its effect on the body, if any.
    vehicle->FixedUpdateProcess();
    const engine::Vector3 position = rigidbody->Position();
    if (services.achievementManager != nullptr) {
        services.achievementManager->SendEvent(Global::Achievements::AchievementType::Driving,
                                               (position - lastPosition).Magnitude());
    }
    // Updated even without an achievement manager, so the distance sent is one step's worth and
    // not a running total.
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
        // With no delay configured the dead player stays in the car, and sound and water
        // processing stop for as long as the player is dead.
        if (delay <= 0.0f) {
            return;
        }
        // During the wait the frame goes on below, so engine sound and water still work. The flag
        // keeps the drop from happening twice.
        if (deadTime > delay && !isRagdollDropped) {
            isRagdollDropped = true;
            // The player must be detached before the car is released, or the body would go away
            // with it. Stop then ends this actor before the ragdoll takes over.
            core.UnparentPlayer();
            RemoveVehicle();
            Stop();
            if (services.ragdollActor != nullptr) {
                services.ragdollActor->Play();
            }
            return;
        }
    }
    if (vehicle != nullptr && !isStopped && !core.destroyed && services.soundManager != nullptr && carInfo != nullptr) {
        sounds.Process(*services.soundManager, *vehicle, *carInfo, core.root.Get(), engine::Time::DeltaTime());
    }
    if (!isStopped) {
        // The next physics step reads this flag to cut the throttle and to switch the vehicle to
        // its water environment.
        isInWater = core.DeepWater(CarCameraMode, underWaterDPS);
    }
}

// ---- protocol answers ----

engine::Vector3 CarPlayerActor::GetPlayerPosition() const { return core.Position(); }

engine::Quaternion CarPlayerActor::GetPlayerRotation() const { return core.Rotation(); }

// Gives the offset from the player's transform to the middle of the seat's damage cylinder. With
// an upright cylinder based at height 0.5 and 1.2 tall, the middle is at 1.1; a player transform
// at 0.3 gives 0.8 upwards. Missing parts give zero, so the player's own position is the target.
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
    // An unforced teleport is refused while driving; a forced one moves the car with the player in
    // it.
    if (!isForceTeleport) {
        return false;
    }
    return PlayerActors::PlayerActorUtils::TeleportPlayerVehicle(presenter, pos, rot);
}

engine::Vector3 CarPlayerActor::GetPlayerVelocity() const
{
    return vehicle != nullptr ? core.Velocity() : engine::Vector3::Zero();
}

bool CarPlayerActor::IsOnGround() const { return vehicle != nullptr && vehicle->groundedWheels > 0; }

bool CarPlayerActor::IsVehicleAlive() const { return core.status != nullptr && !core.status->IsDead; }

// A stopped actor answers for no id, even if the core still holds a record.
bool CarPlayerActor::IsContainsID(int id) const { return !isStopped && core.Holds(id); }

void CarPlayerActor::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    if (core.Holds(idCar)) {
        core.status->RemovableInactiveSector = removableInactiveSector;
    }
}

void CarPlayerActor::RepairVehicle(float amount) { core.Repair(amount); }

// ---- damage ----

float CarPlayerActor::Uniform()
{
    // A source set in random replaces the global one, which makes the chance rolls in Hit
    // repeatable.
    return random != nullptr ? random->Value() : engine::GlobalRandom().Value();
}

void CarPlayerActor::Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
                         const engine::Vector3& hitDir)
{
    // Hits meant for another id are dropped, as are those arriving once the drive is over. The
    // carInfo check also covers the time after Stop.
    if (core.status == nullptr || presenter == nullptr || isStopped || ownerID != core.status->VehicleID ||
        carInfo == nullptr) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = presenter->GetSeats();
    engine::Transform* check = seats.empty() ? nullptr : seats[0].GetDamageCheckSitPosition();
    Player::IPlayerManager* player = services.playerManager;
    if (carInfo->prototype == VehiclePrototype::Bicycle) {
        // The probability is the chance of being spared, not of being hurt: with rolls from 0 to 1
        // and a value of 0.7, about seven hits in ten miss the rider. Without the flag the rider
        // is hit each time.
        const bool spared = isDamageByProbability && Uniform() <= damageProbability;
        if (!spared && player != nullptr) {
            player->Hit(player->GetPlayerID(), otherID, damage, damageType, check != nullptr ? check->Position() : hitPos,
                        hitDir);
        }
        // Presenter and isStopped are tested again because hitting the player can end the drive,
        // for example through a death or resurrection that calls back into this actor.
        if (core.hp > 0.0f && presenter != nullptr && !isStopped) {
            core.RefreshDamageEffect();
            core.HitSparks(damageType, hitPos, hitDir);
            DamageVehicle(damage, true);
        }
        return;
    }
    // A non-null check also proves that seat 0 exists, so seats[0] can be read below. Simple and
    // collision damage skip the body test and go to the car.
    if (damageType != DamageType::Simple && damageType != DamageType::Collision && check != nullptr && player != nullptr) {
        engine::Vector3 crossing;
        // The shot's line is tested against a cylinder around the seated driver, and the roll is
        // made only if it crosses. A hit that reaches the driver returns at once and costs the car
        // nothing; a spared one falls through and damages the car.
        if (shootUtils.CheckBodyAtPositionHitted(hitPos, hitDir, *check, seats[0].GetDamageCheckCylinderRadius(),
                                                 seats[0].GetDamageCheckCylinderHeight(), crossing) &&
            (!isDamageByProbability || Uniform() > damageProbability)) {
            player->Hit(player->GetPlayerID(), otherID, damage, damageType, crossing, hitDir);
            return;
        }
    }
    if (core.hp > 0.0f) {
        core.RefreshDamageEffect();
        core.HitSparks(damageType, hitPos, hitDir);
        DamageVehicle(damage, true);
    }
}

void CarPlayerActor::DamageVehicle(float damage, bool allowOffer)
{
    if (carInfo == nullptr || carInfo->invulnerable || core.destroyed) {
        return;
    }
    // God mode stops the damage before the offer, so no offer is made for a blow that would do
    // nothing.
    if (services.dontDieManager != nullptr && services.dontDieManager->IsGodMode()) {
        return;
    }
    // Damage equal to the remaining health is already lethal, so 30 against 30 makes the offer. If
    // it is taken up, the blow is held back, and the callback can deliver it later with the offer
    // switched off, which prevents a second offer for the same blow.
    if (allowOffer && core.hp <= damage && services.dontDieManager != nullptr) {
        if (services.dontDieManager->TrySavePlayer([this, damage] { DamageVehicle(damage, false); })) {
            return;
        }
    }
    const bool wrecked = core.Damage(damage);
    // The report reads the record after the damage has been applied but before DestroyVehicle
    // turns the car into a wreck.
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().VehicleChangeHPAction(core.status->VehicleID, core.status->VehicleID,
                                                                        core.status->CurrentHealth,
                                                                        static_cast<float>(carInfo->defaultHealth));
    }
    if (wrecked) {
        DestroyVehicle();
    }
}

void CarPlayerActor::DestroyVehicle()
{
    // This does not call Stop: the actor stays current, and carInfo is kept because ProcessUpdate
    // still takes the ragdoll delay from it. Clearing vehicle ends physics and engine sound, and
    // clearing presenter blocks further hits and getting out.
    core.DestroyIntoWreck();
    presenter = nullptr;
    vehicle = nullptr;
}

void CarPlayerActor::Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                             const engine::Vector3& explosionDirection, float damage, DamageType damageType, float force,
                             engine::ForceMode applyForceMode)
{
    // The blast is treated as a hit at the car's position rather than at the closest point, which
    // is used for the push below.
    Hit(id, initiatorID, damage, damageType, GetPlayerPosition(), explosionDirection);
    // Presenter is read after Hit on purpose: if the blast wrecked the car it is null by now, and
    // there is no body left to push.
    engine::Rigidbody* rigidbody = presenter != nullptr ? core.body.Get() : nullptr;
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
    // Presenter serves as the sign that the body is still held; after a wreck or release it is
    // null and the force is dropped.
    if (engine::Rigidbody* rigidbody = presenter != nullptr ? core.body.Get() : nullptr) {
        rigidbody->AddForce(force, engine::ForceMode::VelocityChange);
    }
}

void CarPlayerActor::CollisionEnter(int ownerID, int otherID, const engine::Collision& collision)
{
    if (core.status == nullptr || isStopped || ownerID != core.status->VehicleID || collision.contactCount <= 0 ||
        presenter == nullptr) {
        return;
    }
    core.CollideEffects(otherID, collision);
    // Effects play for a contact of any strength, while damage needs an impact above the threshold
    // and then grows in proportion to it.
    const float impact = VehicleActorCore::Impact(collision);
    if (impact > MinSpeedForCollisionDestruction) {
        DamageVehicle(impact * DamagePerSpeed, true);
        // The damage may have wrecked the car or ended the drive, and the steps below need a live
        // record and presenter.
        if (core.destroyed || isStopped) {
            return;
        }
    }
    core.ReportRamming(ownerID, otherID);
    if (carInfo != nullptr && VehicleUtils::NeedDropToRagdoll(collision, *carInfo, *presenter)) {
        isRagdollDropped = true;
        core.UnparentPlayer();
        // The reversed relative velocity goes to both the player's body and the ragdoll actor, so
        // the thrown player carries the crash's speed on.
        const engine::Vector3 velocity = -collision.relativeVelocity;
        Player::IPlayerPresenter* player = core.PlayerBody();
        if (player != nullptr && player->GetRigidbody() != nullptr) {
            player->GetRigidbody()->SetVelocity(velocity);
        }
        // As after a death, the car is released once the player is detached, and Stop runs before
        // the next actor plays.
        RemoveVehicle();
        Stop();
        if (services.ragdollActor != nullptr) {
            services.ragdollActor->Play(services.defaultActor, velocity);
        }
    }
}

void CarPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    core.PlayerHitEffects(damageType, hitPos, hitDir);
}

void CarPlayerActor::PlayerDie()
{
    // Death does not end the drive by itself. These values start the wait in ProcessUpdate from
    // zero, and the physics step gives no throttle from now on, so the car rolls on without power.
    isPlayerDead = true;
    isRagdollDropped = false;
    deadTime = 0.0f;
    if (presenter != nullptr && !presenter->GetSeats().empty()) {
        presenter->GetSeats()[0].Open(true);
    }
    ikController.SetIKWeight(0.0f, 1.0f, 0.0f);
    core.PlayDieAnimation();
}

void CarPlayerActor::PlayerResurrect()
{
    // The player comes back on foot, not in the seat: the car is given up in the usual order,
    // detach, release, stop, and the default actor takes over.
    core.UnparentPlayer();
    RemoveVehicle();
    Stop();
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

// ---- leaving ----

void CarPlayerActor::RemoveVehicle()
{
    // The car goes back to its owner, so both pointers into its body are cleared straight after.
    // Callers detach the player first. carInfo is left for Stop to clear.
    core.Release(services.CarOwner());
    presenter = nullptr;
    vehicle = nullptr;
}

void CarPlayerActor::Stop()
{
    // Unsubscribing comes first so that no input event can refill the axes zeroed below.
    Subscribe(false);
    xAxis = 0.0f;
    yAxis = 0.0f;
    pitch = 0.0f;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
    Player::IPlayerPresenter* player = core.PlayerBody();
    SetSeatedPose(player, false);
    if (player != nullptr) {
        player->ShowWeapon(true);
        player->ToggleHatAccessory(true);
        player->ToggleBackpackAccessory(true);
        player->ToggleActiveModel(true);
    }
    // Presenter and the core's record are not touched here: OnInteract still has to hand them on,
    // and the other paths have already released them through RemoveVehicle.
    vehicle = nullptr;
    carInfo = nullptr;
    isStopped = true;
    // This pairs with the call in Play, as do the radio, weapon and GPS steps below, so a service
    // switched on there needs its switch-off here.
    core.ListenToStats(false);
    core.ClearCollisions();
    sounds.Stop(services.soundManager);
    if (services.radioManager != nullptr) {
        services.radioManager->SetActiveRadio(false);
    }
    if (services.inventoryManager != nullptr) {
        services.inventoryManager->UnequipVehicleWeapon();
    }
    if (services.gpsManager != nullptr) {
        services.gpsManager->SetActiveGps(false);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle
