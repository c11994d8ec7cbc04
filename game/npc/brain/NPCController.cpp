/*
 * Drives one NPC's body: it turns the movement point and the shoot and melee targets set from
 * outside into movement, fighting, shooting and animation. ProcessUpdate is the main path; it
 * follows the waypoints, builds the input, steers round obstacles and then lets either the
 * movement or the fight controller run. Paths are requested from the NPC manager and come back
 * later through PathCalculated. SetPresenter has to attach a body first, as updates, shots and
 * vision checks return early without one. By convention a zero vector means no point, and -1 means
 * no index, ID or time.
 */
#include "game/npc/brain/NPCController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/INPCManager.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/core/NPCPresenters.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Zumbra::Velk::Mission::NPC {

using Velk::Common::Weapon::WeaponType;

namespace {

bool IsZero(const engine::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Flattens without normalising again, so a unit vector that points up or down comes out shorter
// than 1. IsTargetOnSightLine is affected by that.
engine::Vector3 Planar(engine::Vector3 v)
{
    v.y = 0.0f;
    return v;
}

// Parameter ids are hashed once for the whole class.
const int ShootHash = engine::Animator::StringToHash(NPCController::ShootAnimationStateName);
const int RechargeHash = engine::Animator::StringToHash(NPCController::RechargeAnimationStateName);
const int MeleeHittedHash = engine::Animator::StringToHash(NPCController::MeleeHittedAnimationStateName);
const int MeleeHittedTypeHash = engine::Animator::StringToHash(NPCController::MeleeHittedTypeAnimationStateName);
const int InHittedStateHash = engine::Animator::StringToHash(NPCController::InHittedStateAnimationStateName);
const int ShootSpeedHash = engine::Animator::StringToHash(NPCController::ShootSpeedAnimationStateName);
const int ReloadSpeedHash = engine::Animator::StringToHash(NPCController::ReloadSpeedAnimationStateName);

} // namespace

// The NPC is created without a body; the two sub-controllers exist from here on but receive theirs
// in SetPresenter. The order of usedWeapons matters, because slot 0 is the weapon first taken in
// hand.
NPCController::NPCController(INPCManager* manager, INPCShootManager* shooting, std::vector<NPCWeaponConfig> usedWeapons,
                             Global::Sound::ISoundManager* soundManager, UniversalDialing::IUniversalDialer* dialer)
    : npcManager(manager), shootManager(shooting), npcWeaponsConfig(std::move(usedWeapons))
{
    // Without a manager the ground mask has only its lowest bit set.
    const std::uint32_t groundMask = manager != nullptr ? manager->GetGroundLayerMask() : 1u;
    movementController = std::make_unique<HumanoidMovementController>(
        manager != nullptr ? manager->GetHighFrictionMaterial() : nullptr,
        manager != nullptr ? manager->GetZeroFrictionMaterial() : nullptr, groundMask, soundManager);
    fightController = std::make_unique<HumanoidFightController>(dialer, groundMask, soundManager);
    // Saves regrowing the vector for usual paths; it is not a limit on path length.
    waypointsToTarget.reserve(32);
}

// Defined here because the types held by the unique_ptr members are complete in this place.
NPCController::~NPCController() = default;

// Attaches a body, or merely detaches the old one when given null. The sub-controllers are
// initialised before a weapon is applied, since applying a melee weapon already configures the
// fight controller.
void NPCController::SetPresenter(SmartNPCPresenter* newPresenter)
{
    presenter = newPresenter;
    if (presenter == nullptr) {
        return;
    }
    movementController->Init(presenter->GetRigidbody(), presenter->GetTransform(), presenter->GetMainCollider(),
                             presenter->GetAnimator());
    fightController->Init(presenter->GetRigidbody(), presenter->GetTransform(), presenter->GetAnimator(), presenter->ID(),
                          presenter->GetModelHelper());
    engine::Animator* animator = presenter->GetAnimator();
    // With -1 SetWeaponLayerWeight does nothing and WeaponLayerWeight reports 1.
    weaponLayerWeightIndex = animator != nullptr ? animator->GetLayerIndex(weaponLayerName) : -1;
    wasOnGround = true;
    if (currentWeaponIndex < 0) {
        if (!npcWeaponsConfig.empty()) {
            ChangeWeapon(0);
        }
    } else {
        // A replacement body needs the weapon placed again. ChangeWeapon would not do it, because
        // it returns early when the index is unchanged.
        ApplyWeapon();
    }
}

// Weapon list, current index and targets survive, so a later SetPresenter arms the new body with
// the same weapon.
void NPCController::DeInit()
{
    movementController->DeInit();
    actual = false;
    presenter = nullptr;
}

engine::Vector3 NPCController::GetNPCPosition() const
{
    return presenter != nullptr ? presenter->GetTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion NPCController::GetNPCRotation() const
{
    return presenter != nullptr ? presenter->GetTransform()->Rotation() : engine::Quaternion::Identity();
}

// Sets the goal and asks for a path only when the goal is new or has moved beyond PathActualRange.
// The distance is taken from the last requested point, not from the previous call, so many small
// steps add up and still trigger a request in the end.
void NPCController::SetMovementPoint(const engine::Vector3& point)
{
    // Any movement order, a stop included, ends the fight state, so that ProcessUpdate can return
    // the body to the movement controller once the current fight move is over.
    inFightState = false;
    movementPoint = point;
    if (IsZero(point)) {
        waypointsToTarget.clear();
        currentWaypointIndex = -1;
        return;
    }
    if (IsZero(lastPointForPath) || engine::Vector3::Distance(point, lastPointForPath) > PathActualRange) {
        if (npcManager != nullptr) {
            // The answer comes through PathCalculated; until then the old waypoints, if there are
            // any, are still followed.
            npcManager->AsyncGetPathToTarget(this, point);
        }
        lastPointForPath = point;
    }
}

void NPCController::SetShootTarget(engine::Transform* target, const engine::Vector3& offset)
{
    // Kept as a handle and read through Get at each use, with null meaning no target.
    shootTarget = engine::Handle<engine::Transform>(target);
    targetOffset = offset;
}

void NPCController::SetMeleeTarget(int targetID, engine::Transform* targetTransform)
{
    // An ID without a transform is useless for fighting, so both are cleared together.
    meleeTargetID = targetTransform != nullptr ? targetID : -1;
    meleeTargetTransform = engine::Handle<engine::Transform>(targetTransform);
    if (targetTransform != nullptr) {
        fightController->SetTarget(MeleeTargetnfo{targetID}, targetTransform);
    } else {
        fightController->Reset();
    }
}

// Copies the corners, because a span does not own its data, and restarts the path's lifetime.
// Walking begins at corner 1, since corner 0 is where the path starts: four corners give index 1,
// a single corner gives 0 and an empty path gives -1.
void NPCController::PathCalculated(std::span<const engine::Vector3> corners)
{
    waypointsToTarget.assign(corners.begin(), corners.end());
    currentWaypointIndex = waypointsToTarget.empty() ? -1 : (waypointsToTarget.size() >= 2 ? 1 : 0);
    getPathTime = engine::Time::GameTime();
    LastWaypointReached = false;
}

// Returns the point to walk to now, but also changes state: it advances the waypoint, drops a
// finished path and requests a refresh. With corners A, B, C, D it starts at B; close to B the
// index becomes 2 and C is returned; close to C it becomes 3, which is the last corner, so the
// path is dropped and the movement point is returned.
engine::Vector3 NPCController::CalculateMovementPoint()
{
    if (currentWaypointIndex < 0) {
        return movementPoint;
    }
    engine::Vector3 target = waypointsToTarget[static_cast<std::size_t>(currentWaypointIndex)];
    if (engine::Vector3::Distance(GetNPCPosition(), target) < DistanceForNextWaypoint) {
        ++currentWaypointIndex;
        // The path ends at its last but one corner; the rest is walked straight to the movement point.
        if (currentWaypointIndex >= static_cast<int>(waypointsToTarget.size()) - 1) {
            currentWaypointIndex = -1;
            waypointsToTarget.clear();
            LastWaypointReached = true;
        } else {
            target = waypointsToTarget[static_cast<std::size_t>(currentWaypointIndex)];
        }
    }
    // A path that has grown old is requested again while the old one stays in use. Setting
    // getPathTime to -1 keeps this to one request until PathCalculated restarts the clock.
    if (getPathTime >= 0.0f && engine::Time::GameTime() - getPathTime >= PathLifeTime) {
        if (npcManager != nullptr) {
            npcManager->AsyncGetPathToTarget(this, movementPoint);
        }
        getPathTime = -1.0f;
    }
    // The index may have become -1 just above, in which case target still holds the finished
    // corner and must not be used.
    return currentWaypointIndex >= 0 ? target : movementPoint;
}

// Needs a presenter. A direction straight up or down has almost no planar part; it yields zero,
// because normalising such a short vector would give a meaningless direction.
engine::Vector3 NPCController::LocalPlanar(const engine::Vector3& worldDirection) const
{
    engine::Vector3 local = presenter->GetTransform()->InverseTransformDirection(worldDirection);
    local.y = 0.0f;
    return local.SqrMagnitude() > 1e-12f ? local.Normalized() : engine::Vector3::Zero();
}

// Runs one tick, and the order matters: the facing is set before obstacle avoidance rotates it,
// and the input is finished before the movement controller receives it.
void NPCController::ProcessUpdate()
{
    // Starting from empty input keeps last tick's movement from carrying over when a later step
    // returns early.
    input = {};
    if (presenter == nullptr) {
        return;
    }
    engine::Transform* body = presenter->GetTransform();
    const engine::Vector3 position = body->Position();
    input.LookDirection = body->Forward();
    // Called even while aiming, since this call is also what moves the NPC along its path.
    const engine::Vector3 target = CalculateMovementPoint();
    engine::Transform* aimTarget = shootTarget.Get();
    input.AimInput = aimTarget != nullptr;

    // A shoot target decides the facing ahead of the walking direction. When it is nearly straight
    // above or below, within 0.2 on the plane, the current forward direction is kept.
    if (aimTarget != nullptr) {
        const engine::Vector3 toTarget = Planar(aimTarget->Position() - position);
        if (toTarget.Magnitude() > 0.2f) {
            input.LookDirection = toTarget.Normalized();
        }
    } else if (!IsZero(target)) {
        const engine::Vector3 toTarget = Planar(target - position);
        if (toTarget.SqrMagnitude() > 1e-6f) {
            input.LookDirection = toTarget.Normalized();
        }
    }

    if (engine::Vector3::Distance(position, lastPointForPath) > StopDistance) {
        CalculateMoveInputs(target);
        AvoidObstacles(target);
    }

    // Completes a switch that had to wait for a melee move: the index was already changed, and now
    // the weapon is placed in the hand.
    if (delayedChangeWeapon && !meleeHoldsWeaponLayer) {
        ApplyWeapon();
        delayedChangeWeapon = false;
    }

    const engine::Rigidbody* rigidbody = presenter->GetRigidbody();
    // Ground state and falling speed are sampled before the body is moved, because landing is
    // recognised by comparing before and after.
    const bool airborneBefore = !movementController->IsOnGround();
    const float verticalVelocity = rigidbody != nullptr ? rigidbody->Velocity().y : 0.0f;

    // One of the two controllers runs per update. A hit reaction forces the movement branch even
    // during a fight; otherwise the fight branch lasts until the fight state has ended and the
    // fight controller has finished its move.
    if (inHittedState || (!inFightState && !fightController->IsProcessed())) {
        movementController->MoveProcess(input);
        fightController->Release();
        meleeHoldsWeaponLayer = false;
        // The arms take the weapon's hold pose only to aim a gun; otherwise they are the body's own (fists, walking).
        const bool aimsGun = input.AimInput && (CurrentWeaponIsRanged() || CurrentWeaponIsProjectile());
        // Dividing the frame time by WeaponRaiseTime makes a full change from 0 to 1 take that
        // long at any frame rate.
        SetWeaponLayerWeight(engine::Mathf::MoveTowards(WeaponLayerWeight(), aimsGun ? 1.0f : 0.0f,
                                                        engine::Time::DeltaTime() / WeaponRaiseTime));
    } else {
        fightController->MoveProcess();
        // Tells ChangeWeapon that the arms are busy, so a switch to a firearm is put off.
        meleeHoldsWeaponLayer = true;
    }

    const bool onGround = movementController->IsOnGround();
    if (airborneBefore && onGround) {
        // A jump caused by a jumper excuses the next landing, and only that one, from damage.
        if (inAirFromJumper) {
            inAirFromJumper = false;
        } else {
            OnLanding(verticalVelocity);
        }
    }
    wasOnGround = onGround;

    // OnLanding calls out to the manager, so the presenter is tested again here instead of being
    // taken for granted.
    if (presenter != nullptr) {
        if (engine::Animator* animator = presenter->GetAnimator()) {
            // Read after the movement step, so a new hit reaction changes the branch taken in the
            // next update.
            inHittedState = animator->GetCurrentAnimatorStateInfo(0).IsTag(HittedStateAnimationTag);
            // The parameter is written only where the animator has it, so bodies with a different
            // animator setup also work.
            if (animator->Parameters().Has(InHittedStateHash)) {
                animator->SetBool(InHittedStateHash, inHittedState);
            }
        }
    }
    // Cleared after AvoidObstacles has read the flags; a sensor must report again before the next
    // update to count there.
    DropSensorsStatus();
}

// While aiming, the body faces the shoot target, so the way to the goal is split into forward and
// side parts: a goal directly to the right gives forward 0 and side 1. Otherwise the body turns
// towards the goal and forward input is enough.
void NPCController::CalculateMoveInputs(const engine::Vector3& target)
{
    if (IsZero(target)) {
        return;
    }
    if (input.AimInput) {
        // Strafing while facing the shoot target.
        const engine::Vector3 local = LocalPlanar(target - GetNPCPosition());
        input.ForwardInput = local.z;
        input.SideInput = local.x;
    } else {
        input.ForwardInput = ForwardInputWithoutAim;
    }
}

// Steers by an angle that lasts over several updates, with -1 meaning no avoidance. A blocked
// front sensor lets the side sensors adjust the angle; it is then applied to the look direction
// until the front has been clear for longer than AvoidObstacleTime.
void NPCController::AvoidObstacles(const engine::Vector3& target)
{
    if (IsZero(target)) {
        return;
    }
    const float now = engine::Time::GameTime();
    engine::Transform* body = presenter->GetTransform();
    if (blocked[static_cast<int>(CollisionSensorType::Front)]) {
        const engine::Vector3 look = Planar(input.LookDirection).Normalized();
        // For a look direction of (0, 0, 1) this gives (1, 0, 0), the NPC's right.
        const engine::Vector3 right = engine::Vector3::Cross(look, engine::Vector3::Down());
        const engine::Vector3 avoidDirection = engine::Quaternion::AngleAxis(currentAvoidAngle, engine::Vector3::Up()) *
                                               (look * input.ForwardInput + right * input.SideInput).Normalized();
        // Limits how fast the angle grows. It may change when avoidance has not started, when the
        // body has nearly turned to the current avoid direction, or when AvoidAngleChangePeriod
        // has passed; otherwise it would pile up before the body could follow.
        const bool mayChange =
            currentAvoidAngle == -1.0f ||
            engine::Vector3::Angle(avoidDirection, body->Forward()) <= MinDiffForAvoidTick ||
            (lastChangeAvoidAngleTime != -1.0f && now - lastChangeAvoidAngleTime > AvoidAngleChangePeriod);
        if (mayChange) {
            const bool rightBlocked = blocked[static_cast<int>(CollisionSensorType::Right)];
            const bool leftBlocked = blocked[static_cast<int>(CollisionSensorType::Left)];
            if (rightBlocked && !leftBlocked) {
                // A negative step turns left, away from the blocked right side.
                currentAvoidAngle -= AvoidAnglePerTick;
            } else if (leftBlocked && !rightBlocked) {
                currentAvoidAngle += AvoidAnglePerTick;
            } else if (leftBlocked && rightBlocked) {
                // With both sides blocked the angle keeps growing in its present direction, so the
                // NPC does not swing back and forth.
                currentAvoidAngle += AvoidAnglePerTick * (currentAvoidAngle >= 0.0f ? 1.0f : -1.0f);
            }
            lastChangeAvoidAngleTime = now;
        }
        // Renewed in each update with a blocked front, so the timeout counts from the last such
        // update.
        avoidStartTime = now;
    }
    if (currentAvoidAngle == -1.0f) {
        return;
    }
    // Close to a waypoint the path takes precedence; steering away could keep the NPC from ever
    // reaching the corner.
    if (currentWaypointIndex >= 0 &&
        engine::Vector3::Distance(GetNPCPosition(), target) <= IgnoreSensorDistanceWhenNavmesh) {
        return;
    }
    input.LookDirection = engine::Quaternion::AngleAxis(currentAvoidAngle, engine::Vector3::Up()) * input.LookDirection;
    // While aiming, movement does not follow the facing by itself, so the inputs are recomputed
    // from the rotated direction.
    if (input.AimInput) {
        const engine::Vector3 local = LocalPlanar(input.LookDirection);
        input.ForwardInput = local.z;
        input.SideInput = local.x;
    }
    if (blocked[static_cast<int>(CollisionSensorType::Front)]) {
        input.ForwardInput *= SpeedMultiplerOnBlockedForward;
    }
    if (now - avoidStartTime > AvoidObstacleTime) {
        currentAvoidAngle = -1.0f;
        lastChangeAvoidAngleTime = -1.0f;
    }
}

// Keeps the target's position as of the last fixed step; ShootInTarget subtracts it to learn how
// the target has moved since.
void NPCController::ProcessFixedUpdate()
{
    if (engine::Transform* target = shootTarget.Get()) {
        lastTargetPosition = target->Position();
    }
}

// Falling speed is negative, so a value at or above the threshold is a soft landing and is
// ignored. A hard landing at -12 passes 24 to Hit.
void NPCController::OnLanding(float verticalVelocity)
{
    if (verticalVelocity >= MinVelocityToHardLanding || npcManager == nullptr || presenter == nullptr) {
        return;
    }
    const int id = presenter->ID();
    // Damage is dealt only if the manager also implements IHitReceiverManager; the ragdoll follows
    // in either case.
    if (auto* receiver = dynamic_cast<UniversalDialing::IHitReceiverManager*>(npcManager)) {
        receiver->Hit(id, -1, -2.0f * verticalVelocity, UniversalDialing::DamageType::Simple, GetNPCPosition(),
                      engine::Vector3::Down());
    }
    npcManager->DropNPCToRagdoll(id, engine::Vector3::Zero());
}

void NPCController::NPCStepOnJumper(const engine::Vector3& force)
{
    movementController->ApplyAdditionalJump(force);
    // Makes the next landing skip OnLanding, however fast it is.
    inAirFromJumper = true;
}

// Needs a presenter. The aim vector is normalised before its height is removed, so steep targets
// score lower: one straight ahead but 60 degrees up gives only 0.5.
bool NPCController::IsTargetOnSightLine(const engine::Vector3& aimPoint) const
{
    const engine::Vector3 v = Planar((aimPoint - presenter->GetMuzzleProjection()).Normalized());
    const engine::Vector3 f = Planar(presenter->GetTransform()->Forward());
    return engine::Vector3::Dot(v, f) >= SightLineDotForShooting;
}

// Either fires or, if the weapon has begun recharging, starts the recharge animation. A target
// that is off the sight line may lead to neither.
void NPCController::ShootInTarget()
{
    engine::Transform* target = shootTarget.Get();
    if (target == nullptr || inHittedState || presenter == nullptr || currentWeaponIndex < 0 ||
        shootManager == nullptr) {
        return;
    }
    // A reference, so that changes to the recharge flags stay in the weapon list.
    NPCWeaponConfig& slot = npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)];
    const engine::Vector3 aimPoint = target->Position() + targetOffset;
    engine::Animator* animator = presenter->GetAnimator();
    if (shootManager->IsAvailableToShoot(slot) && IsTargetOnSightLine(aimPoint)) {
        const engine::Vector3 muzzleProjection = presenter->GetMuzzleProjection();
        if (animator != nullptr) {
            animator->SetTrigger(ShootHash);
        }
        if (slot.Type() == WeaponType::Projectile) {
            // The last argument is the target's displacement since the last fixed update, not a
            // speed.
            shootManager->ShootProjectile(presenter->ID(), slot, presenter->GetWeaponMuzzle(), muzzleProjection,
                                          aimPoint, target->Position() - lastTargetPosition);
        } else {
            shootManager->NPCShoot(presenter->ID(), slot, presenter->GetWeaponMuzzle(), muzzleProjection,
                                   (aimPoint - muzzleProjection).Normalized());
        }
    } else if (slot.RechargeStartTime != -1.0f && !slot.RechargeInProgress) {
        if (animator != nullptr) {
            animator->SetTrigger(RechargeHash);
        }
        // Keeps the recharge animation from being triggered again on each further call.
        slot.RechargeInProgress = true;
    }
}

// Reuses the last answer for the same target for CheckVisionValidResultPeriod, so that frequent
// checks from several nodes do not each query the shoot manager. Only one answer is kept, so
// asking about two targets in turn queries every time.
bool NPCController::IsTargetInVision(engine::Transform* target, const engine::Vector3& offset)
{
    if (target == nullptr || presenter == nullptr || shootManager == nullptr) {
        return false;
    }
    const float now = engine::Time::GameTime();
    if (lastCheckVisionTransform.Get() == target && now - lastCheckVisionTime <= CheckVisionValidResultPeriod) {
        return lastCheckVisionResult;
    }
    lastCheckVisionResult = shootManager->TargetInVision(presenter->GetMuzzleProjection(), target, offset);
    lastCheckVisionTransform = engine::Handle<engine::Transform>(target);
    lastCheckVisionTime = now;
    return lastCheckVisionResult;
}

bool NPCController::IsShootTargetInVision() { return IsTargetInVision(shootTarget.Get(), targetOffset); }

// With a ranged weapon in hand each hit causes the reaction; otherwise a random draw above
// HitStanInMeleeFightProbability suppresses it.
void NPCController::MeleeHitted()
{
    engine::Random& random = engine::GlobalRandom();
    const int r = random.Range(0, 100);
    if (!CurrentWeaponIsRanged() && r > HitStanInMeleeFightProbability) {
        return;
    }
    if (presenter != nullptr) {
        if (engine::Animator* animator = presenter->GetAnimator()) {
            // Set before the trigger, so the variant is already in place when the transition
            // starts.
            animator->SetInteger(MeleeHittedTypeHash, random.Range(0, MeleeHittedAnimationCount));
            animator->SetTrigger(MeleeHittedHash);
        }
    }
}

float NPCController::WeaponLayerWeight() const
{
    engine::Animator* animator = presenter != nullptr ? presenter->GetAnimator() : nullptr;
    return animator != nullptr && weaponLayerWeightIndex >= 0 ? animator->GetLayerWeight(weaponLayerWeightIndex) : 1.0f;
}

void NPCController::SetWeaponLayerWeight(float weight)
{
    engine::Animator* animator = presenter != nullptr ? presenter->GetAnimator() : nullptr;
    if (animator != nullptr && weaponLayerWeightIndex >= 0) {
        animator->SetLayerWeight(weaponLayerWeightIndex, weight);
    }
}

// The current index and indices out of range are ignored. While a delayed change is pending only
// the index moves, and ProcessUpdate applies whichever weapon is current when the arms are free.
void NPCController::ChangeWeapon(int index)
{
    if (index == currentWeaponIndex || index < 0 || index >= static_cast<int>(npcWeaponsConfig.size())) {
        return;
    }
    currentWeaponIndex = index;
    if (!delayedChangeWeapon) {
        ApplyWeapon();
    }
}

// Selects the first slot of the given type, does nothing if the current weapon already has that
// type, and throws if no slot matches.
void NPCController::ChangeWeapon(WeaponType weaponType)
{
    if (currentWeaponIndex >= 0 &&
        npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)].Type() == weaponType) {
        return;
    }
    for (std::size_t i = 0; i < npcWeaponsConfig.size(); ++i) {
        if (npcWeaponsConfig[i].Type() == weaponType) {
            if (weaponType != WeaponType::Melee) {
                // A firearm waits until a melee move has given the weapon layer back.
                delayedChangeWeapon = meleeHoldsWeaponLayer;
            }
            // Must follow the assignment of delayedChangeWeapon, because the index overload reads
            // that flag to decide whether to apply the weapon at once.
            ChangeWeapon(static_cast<int>(i));
            return;
        }
    }
    const std::string name = presenter != nullptr ? presenter->GetSceneObject()->Name() : std::string("?");
    throw std::invalid_argument("NPC '" + name + "' doesn't have requirement weapon with type: '" +
                                engine::EnumText(weaponType) + "'");
}

// Makes the current slot effective: model in hand, animator speeds, and then either the fight
// controller's setup or the timer of the weapon change. It does not choose a weapon, so
// currentWeaponIndex must be set before.
void NPCController::ApplyWeapon()
{
    if (presenter == nullptr || currentWeaponIndex < 0) {
        return;
    }
    NPCWeaponConfig& config = npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)];
    presenter->PlaceWeaponInHand(config);
    if (engine::Animator* animator = presenter->GetAnimator()) {
        animator->SetFloat(ShootSpeedHash, config.ShootSpeed);
        animator->SetFloat(ReloadSpeedHash, config.ReloadSpeed);
    }
    if (config.Type() == WeaponType::Melee) {
        fightController->SetWeapon(config.Weapon);
        if (const auto* melee = dynamic_cast<const Velk::Common::Weapon::NPCMeleeWeaponInfo*>(config.Weapon)) {
            fightController->SetMeleeFightMoveInfos(melee->MeleeFightMoveInfos());
        } else if (config.Weapon != nullptr) {
            // The weapon itself is already set at this point; only its list of fight moves is not
            // passed on.
            engine::Log::Error("currentWeaponConfig not cast to NPCMeleeWeaponInfo: " + presenter->GetSceneObject()->Name());
        }
    } else if (!config.ChangeWeaponInProgress) {
        // Guarded so that applying the same slot again does not restart a change that is under
        // way.
        config.ChangeWeaponInProgress = true;
        config.ChangeWeaponStartTime = engine::Time::GameTime();
    }
}

// Projectile weapons are not included; code that means any aimed weapon has to ask
// CurrentWeaponIsProjectile too, as ProcessUpdate does.
bool NPCController::CurrentWeaponIsRanged() const
{
    return currentWeaponIndex >= 0 &&
           npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)].Type() == WeaponType::Range;
}

bool NPCController::CurrentWeaponIsProjectile() const
{
    return currentWeaponIndex >= 0 &&
           npcWeaponsConfig[static_cast<std::size_t>(currentWeaponIndex)].Type() == WeaponType::Projectile;
}

bool NPCController::IsHaveWeaponWithType(WeaponType weaponType) const
{
    for (const NPCWeaponConfig& config : npcWeaponsConfig) {
        if (config.Type() == weaponType) {
            return true;
        }
    }
    return false;
}

// Repeated reports have no further effect; the flag stays up until the end of the next complete
// update.
void NPCController::SensorBlocked(CollisionSensorType sensorType) { blocked[static_cast<int>(sensorType)] = true; }

// The indices are CollisionSensorType values, so a new sensor kind needs to be cleared here too.
void NPCController::DropSensorsStatus()
{
    blocked[0] = false;
    blocked[1] = false;
    blocked[2] = false;
}

} // namespace Zumbra::Velk::Mission::NPC
