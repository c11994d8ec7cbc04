/*
 * Runs a companion drone that follows the player and shoots where the camera aims. Activate takes
 * the drone from the pool, ProcessUpdate waits out the appearance delay and then handles firing,
 * changes of place and flips, and Flight steers the body towards its target. Deactivate sends the
 * drone to a spot near the camera, and the inactive updates keep it flying until Remove returns it
 * to the pool. The flags inited, appearing, followPlayer, shooting and disappearing decide which
 * of these steps act, and Init must come first because the rest read the parameters it stores.
 */
#include "game/actors/abilities/DroneAbility.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCShootManager.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/IPlayerShootManager.h"

namespace Ab = Zumbra::Velk::Mission::Abilities;

ENGINE_REFLECT(Ab::DronePresenter, "Zumbra.Velk.Mission.Abilities.DronePresenter")
{
    ENGINE_FIELD(muzzle);
    ENGINE_FIELD(animator);
}

ENGINE_REFLECT(Ab::DroneAbilityParametrs, "Zumbra.Velk.Mission.Abilities.DroneAbilityParametrs")
{
    ENGINE_FIELD(WeaponName);
    ENGINE_FIELD(DronePresenter);
    // Places around the player in the player's own axes. The first is the firing position; the
    // idle drone picks among all of them.
    ENGINE_FIELD(FollowOffsets);
    // The place relative to the camera that a leaving drone flies to.
    ENGINE_FIELD(CameraOffset);
    // A rate of approach and not a distance per second: Flight multiplies it by the step time to
    // get the share of the remaining way to cover.
    ENGINE_FIELD(MoveSpeed);
    ENGINE_FIELD(RotateSpeed);
    ENGINE_FIELD(ChangePositionPeriod);
    ENGINE_FIELD(FlipPeriod);
    ENGINE_FIELD(AppearanceDelay);
    ENGINE_FIELD(DisappearanceDelay);
    ENGINE_FIELD(ShootAnimationLength);
    ENGINE_FIELD(ShootStateTime);
}

ENGINE_REFLECT(Ab::DroneAbilityController, "Zumbra.Velk.Mission.Abilities.DroneAbilityController")
{
    t.Implements<Ab::IAbility>();
}

namespace Zumbra::Velk::Mission::Abilities {

using Corvane::Core::FindOptionalBean;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;

// ---- the body

void DronePresenter::SetShootAnimationSpeed(float fireRate, float shootAnimationLength)
{
    // Speeds the animation up only when shots come faster than it can play. At a length of 0.5 s
    // the limit is 2 shots per second, so a rate of 4 sets 4 * 0.5 = 2, double speed, while a rate
    // of 2 or less leaves the parameter untouched. The length check also avoids dividing by zero.
    engine::Animator* a = animator.Get();
    if (a != nullptr && shootAnimationLength > 0.0f && fireRate > 1.0f / shootAnimationLength) {
        a->SetFloat(ShootRateAnimationParametrName, fireRate * shootAnimationLength);
    }
}

void DronePresenter::ShootAnim()
{
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger(ShootAnimationStateName);
    }
}

void DronePresenter::Flip()
{
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger(FlipAnimationStateName);
    }
}

// ---- the ability

// The services may already be gone when the scene ends: the subscriptions die with the controller's lifetime.
DroneAbilityController::~DroneAbilityController() = default;

// Looks up every service as optional; the methods below check for null and skip what is missing.
void DroneAbilityController::Init(Corvane::Core::CorvaneContext* context, BaseAbilityParametrs* abilityParametrs,
                                  Global::Sound::ISoundManager*)
{
    parametrs = &AbilityParametrsAs<DroneAbilityParametrs>(abilityParametrs, "DroneAbilityController");
    poolManager = FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    playerManager = FindOptionalBean<Player::IPlayerManager>(context);
    cameraManager = FindOptionalBean<Camera::ICameraManager>(context);
    npcShootManager = FindOptionalBean<NPC::INPCShootManager>(context);
    databaseManager = FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    inputManager = FindOptionalBean<Velk::Common::Input::IInputManager>(context);
    // The layer mask comes from the player's own shooting, so the drone's aim ray tests the same
    // layers. If the manager lacks this interface, the mask keeps its initial value.
    if (auto* shooting = dynamic_cast<PlayerShoot::IShootParametrs*>(
            FindOptionalBean<PlayerShoot::IPlayerShootManager>(context))) {
        shootLayerMask = shooting->GetShootLayerMask();
    }
    moveSpeed = parametrs->MoveSpeed;
    rotateSpeed = parametrs->RotateSpeed;
    Subscribe(true);
}

void DroneAbilityController::Subscribe(bool on)
{
    // The flag keeps it to one subscription at a time, however often this is called with the same
    // value.
    if (inputManager == nullptr || on == shootSubscribed) {
        return;
    }
    // Bound to the controller's lifetime: the channel never calls a dropped controller.
    const InputAction action = InputAction::Bind(this, &DroneAbilityController::OnShootInput, lifetime);
    if (on) {
        inputManager->SubscribeToInputEvent(InputType::Shoot, action, false);
    } else {
        inputManager->UnsubscribeFromInputEvent(InputType::Shoot, action);
    }
    shootSubscribed = on;
}

void DroneAbilityController::OnShootInput(const float& value)
{
    // Remembers the button between events, so ProcessUpdate can keep firing for as long as it is
    // held.
    shootInput = value > 0.0f;
}

// Spreads a period by up to a fifth either way, so 10 s becomes 8 to 12 s and the drone's moves do
// not fall into a fixed rhythm.
float DroneAbilityController::Scatter(float period) const
{
    return period + engine::GlobalRandom().Range(-period / 5.0f, period / 5.0f);
}

void DroneAbilityController::Activate()
{
    // A drone still leaving is called back instead of sending out a second one.
    const bool stillOut = drone.Get() != nullptr;
    if (!stillOut && poolManager != nullptr && parametrs->DronePresenter && parametrs->DronePresenter->Root() != nullptr) {
        drone = poolManager->GetFromPool(*parametrs->DronePresenter->Root()).GetComponent<DronePresenter>();
    }
    Velk::Common::Weapon::IWeapon* weaponEntry =
        databaseManager != nullptr ? &databaseManager->GetInfo<Velk::Common::Weapon::IWeapon>(parametrs->WeaponName)
                                   : nullptr;
    float fireRate = 1.0f;
    // An entry that is not a range weapon keeps the rate of 1 for the animation, and MayFire never
    // lets it shoot.
    if (auto* range = dynamic_cast<Velk::Common::Weapon::IRangeWeapon*>(weaponEntry)) {
        fireRate = range->FireRate();
    }
    if (DronePresenter* body = drone.Get()) {
        body->SetShootAnimationSpeed(fireRate, parametrs->ShootAnimationLength);
    }
    weapon = NPC::NPCWeaponConfig{};
    weapon.Weapon = weaponEntry;
    // Far in the past, so the first shot does not have to wait for the firing interval.
    weapon.LastShootTime = -1e9f;
    changePositionTimer = Scatter(parametrs->ChangePositionPeriod);
    flipTimer = Scatter(parametrs->FlipPeriod);
    disappearing = false;
    disappearanceTimer = 0.0f;
    // Being out is not enough: a drone deactivated during its appearance delay was never placed,
    // so it goes through the whole delay and Appear again.
    if (stillOut && inited) {
        appearing = false;
        followPlayer = true;
        ChooseFollowTarget();
    } else {
        inited = false;
        appearing = true;
        appearanceTimer = 0.0f;
    }
}

// Sends the drone away gradually, or removes it at once and stops listening to the shoot input
// when the flag is set.
void DroneAbilityController::Deactivate(bool completely)
{
    followPlayer = false;
    shooting = false;
    appearing = false;
    disappearing = true;
    appearanceTimer = 0.0f;
    disappearanceTimer = 0.0f;
    // Comes after followPlayer is cleared, because that flag is what makes this call choose the
    // camera offset.
    ChooseFollowTarget();
    if (completely) {
        Remove();
        Subscribe(false);
    }
}

void DroneAbilityController::Remove()
{
    disappearanceTimer = 0.0f;
    disappearing = false;
    inited = false;
    appearing = false;
    if (DronePresenter* body = drone.Get()) {
        if (poolManager != nullptr) {
            poolManager->ReturnToPool(body);
        }
    }
    // Cleared even without a pool, so the next Activate asks for a new drone and does not call
    // this one back.
    drone = nullptr;
}

// Ends the delay: remembers the current player body, places the drone 2 units behind the camera so
// that it flies in from out of view, and only then marks it ready for Flight.
void DroneAbilityController::Appear()
{
    appearanceTimer = 0.0f;
    appearing = false;
    followPlayer = true;
    inited = true;
    Player::IPlayerPresenter* body = playerManager != nullptr ? playerManager->GetCurrentPlayerPresenter() : nullptr;
    playerTransform = body != nullptr ? body->GetTransform() : nullptr;
    if (DronePresenter* d = drone.Get(); d != nullptr && cameraManager != nullptr) {
        d->GetTransform()->SetPosition(cameraManager->GetGameCameraPosition() - cameraManager->GetGameCameraForward() * 2.0f);
    }
    ChooseFollowTarget();
}

// Picks the offset only; Flight turns it into a world position at its next refresh. While firing
// the choice is fixed to the first offset, so the drone does not wander between shots.
void DroneAbilityController::ChooseFollowTarget()
{
    if (followPlayer) {
        const std::vector<engine::Vector3>& offsets = parametrs->FollowOffsets;
        if (offsets.empty()) {
            followOffset = engine::Vector3::Zero();
        } else if (shooting) {
            followOffset = offsets[0];
        } else {
            followOffset = offsets[static_cast<std::size_t>(engine::GlobalRandom().Range(0, static_cast<int>(offsets.size())))];
        }
    } else {
        followOffset = parametrs->CameraOffset;
    }
}

// Switches between player and camera on the same flag as ChooseFollowTarget, so the offset is
// always applied to the body it was meant for.
engine::Vector3 DroneAbilityController::FollowedPosition() const
{
    if (followPlayer) {
        const engine::Transform* player = playerTransform.Get();
        return player != nullptr ? player->Position() : engine::Vector3::Zero();
    }
    return cameraManager != nullptr ? cameraManager->GetGameCameraPosition() : engine::Vector3::Zero();
}

engine::Quaternion DroneAbilityController::FollowedRotation() const
{
    if (followPlayer) {
        const engine::Transform* player = playerTransform.Get();
        return player != nullptr ? player->Rotation() : engine::Quaternion::Identity();
    }
    return cameraManager != nullptr ? cameraManager->GetGameCameraRotation() : engine::Quaternion::Identity();
}

bool DroneAbilityController::MayFire() const
{
    const auto* range = dynamic_cast<const Velk::Common::Weapon::IRangeWeapon*>(weapon.Weapon);
    // A rate of zero or less means the weapon cannot fire, and returning here keeps it out of the
    // division below.
    if (range == nullptr || range->FireRate() <= 0.0f) {
        return false;
    }
    // At 4 shots per second the next shot needs more than 0.25 s since the last one.
    return engine::Time::GameTime() - weapon.LastShootTime > 1.0f / range->FireRate();
}

void DroneAbilityController::Fire()
{
    // Only the first shot of a series moves the drone to its firing position; shooting has to be
    // set before the call for the first offset to be chosen.
    if (!shooting) {
        followPlayer = true;
        shooting = true;
        ChooseFollowTarget();
    }
    // Renewed by every shot, so the firing state ends ShootStateTime after the last one.
    shootStateTimer = parametrs->ShootStateTime;
    DronePresenter* body = drone.Get();
    if (body != nullptr) {
        body->ShootAnim();
    }
    engine::Transform* muzzle = body != nullptr ? body->GetMuzzle() : nullptr;
    if (muzzle == nullptr && body != nullptr) {
        muzzle = body->GetTransform();
    }
    const engine::Vector3 muzzlePosition = muzzle != nullptr ? muzzle->Position() : engine::Vector3::Zero();
    engine::Vector3 aim = muzzlePosition;
    if (cameraManager != nullptr) {
        const engine::CameraRay ray = cameraManager->GetShootRay();
        // The aim point when the ray hits nothing: far along the camera's line.
        aim = ray.GetPoint(ShootDistance);
        engine::RaycastHit hit;
        if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
            engine::QueryFilter filter;
            filter.layerMask = shootLayerMask;
            if (world->Raycast(engine::PhysicsRay{ray.origin, ray.direction}, ShootDistance, &hit, filter)) {
                aim = hit.point;
            }
        }
    }
    // The ray starts at the camera but the shot starts at the muzzle, so the direction is taken
    // from the muzzle to the aim point. Using the ray's own direction would make shots run beside
    // the target.
    const engine::Vector3 direction = (aim - muzzlePosition).Normalized();
    if (npcShootManager != nullptr && playerManager != nullptr) {
        // The shot goes through the NPC shooting service but carries the player's id as its
        // shooter.
        npcShootManager->NPCShoot(playerManager->GetPlayerID(), weapon, muzzle, muzzlePosition, direction);
    }
    weapon.LastShootTime = engine::Time::GameTime();
}

void DroneAbilityController::ProcessUpdate()
{
    const float dt = engine::Time::DeltaTime();
    if (!inited) {
        if (appearing) {
            // Checked before the time is added, so Appear comes one update after the delay has
            // filled up; a delay of 0 appears on the first update.
            if (appearanceTimer >= parametrs->AppearanceDelay) {
                Appear();
            } else {
                appearanceTimer += dt;
            }
        }
        return;
    }
    if (shootInput && MayFire()) {
        Fire();
    }
    if (shooting) {
        shootStateTimer -= dt;
        if (shootStateTimer <= 0.0f) {
            shooting = false;
        }
    }
    if (shooting) {
        return; // no offset changes and no flips while shooting; both timers resume where they stood
    }
    changePositionTimer -= dt;
    flipTimer -= dt;
    // The place changes only while following the player, so a departing drone keeps its camera
    // offset.
    if (changePositionTimer <= 0.0f && followPlayer) {
        changePositionTimer = Scatter(parametrs->ChangePositionPeriod);
        ChooseFollowTarget();
    }
    if (flipTimer <= 0.0f) {
        if (DronePresenter* body = drone.Get()) {
            body->Flip();
        }
        // Restarted even when there is no body to flip, or the timer would stay expired and try
        // again on every update.
        flipTimer = Scatter(parametrs->FlipPeriod);
    }
}

// Counts down a gradual departure; Remove clears disappearing, so it happens once per departure.
void DroneAbilityController::InactiveUpdate()
{
    if (!disappearing) {
        return;
    }
    disappearanceTimer += engine::Time::DeltaTime();
    if (disappearanceTimer >= parametrs->DisappearanceDelay) {
        Remove();
    }
}

// Keeps the drone moving towards the camera offset while it leaves.
void DroneAbilityController::InactiveFixedUpdate()
{
    if (disappearing) {
        Flight();
    }
}

void DroneAbilityController::Flight()
{
    DronePresenter* body = drone.Get();
    if (!inited || appearing || body == nullptr) {
        return;
    }
    const float now = engine::Time::GameTime();
    // Despite its name, lastFollowTime holds the time of the next refresh. Between refreshes the
    // drone keeps heading for the same stored point.
    if (now > lastFollowTime) {
        lastFollowTime = now + FollowRefreshPeriod;
        const engine::Quaternion rotation = FollowedRotation();
        // The offset is laid along the followed body's axes: (1, 2, -3) means 1 to its right, 2 up
        // and 3 behind, whichever way it faces.
        moveTarget = FollowedPosition() + rotation * engine::Vector3::Right() * followOffset.x +
                     rotation * engine::Vector3::Up() * followOffset.y +
                     rotation * engine::Vector3::Forward() * followOffset.z;
    }
    const float dt = engine::Time::FixedDeltaTime();
    engine::Transform* transform = body->GetTransform();
    // Covers a share of the remaining distance per step, so the drone slows as it nears the
    // target: a moveSpeed of 5 and a step of 0.02 s give a tenth each time.
    transform->SetPosition(engine::Vector3::Lerp(transform->Position(), moveTarget, moveSpeed * dt));
    const engine::Quaternion cameraRotation =
        cameraManager != nullptr ? cameraManager->GetGameCameraRotation() : engine::Quaternion::Identity();
    // The drone turns with the camera even while it follows the player, so it faces where the
    // player looks.
    transform->SetRotation(engine::Quaternion::Slerp(transform->Rotation(), cameraRotation, rotateSpeed * dt));
}

} // namespace Zumbra::Velk::Mission::Abilities
