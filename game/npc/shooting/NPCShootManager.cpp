/*
 * Decides when a weapon slot may fire, then carries out the shot as instant rays or as a pooled
 * projectile. IsAvailableToShoot has to be asked before NPCShoot or ShootProjectile: it runs the
 * draw and reload timers, while the shooting methods write the shot time and ammo count that it
 * reads next. A launched projectile stays in the projectiles list, is stepped by OnPhysicsStep and
 * leaves when OnProjectileCollisionEnter handles its hit. Timers and ammunition live in the
 * caller's NPCWeaponConfig, while the effect parameter objects are shared between shooters.
 */
#include "game/npc/shooting/NPCShootManager.h"

#include "engine/assets/Prefab.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/sound/SoundManager.h"

#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCShootManager, "Zumbra.Velk.Mission.NPC.NPCShootManager")
{
    t.Implements<INPCShootManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(shootLayerMask);
    // The sound, effect and explosion services have no entry here, because PostResolved finds them
    // through the injected context.
    ENGINE_INJECT(universalDialer);
    ENGINE_INJECT(battlefieldManager);
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::NPC {

using Velk::Common::Weapon::IRangeWeapon;
using Velk::Common::Weapon::NPCProjectileWeaponInfo;
using Velk::Common::Weapon::Projectile;
using Velk::Common::Weapon::ProjectileCollisionEnterResult;
using Velk::Common::Weapon::Rocket;

NPCShootManager::NPCShootManager()
{
    projectiles.reserve(16);
    lastBulletDirections.reserve(16);
}

// Copies settings only. Projectiles in flight stay with the source, so two managers never step or
// pool the same one, and the copy needs its own injection and PostResolved.
NPCShootManager::NPCShootManager(const NPCShootManager& other)
    : engine::Component(other), shootLayerMask(other.shootLayerMask), dustHitEffectType(other.dustHitEffectType)
{
    projectiles.reserve(16);
    lastBulletDirections.reserve(16);
}

void NPCShootManager::PostResolved()
{
    // Without a context the optional services keep their null defaults, and the shooting code
    // skips whatever depends on them.
    if (context != nullptr) {
        soundManager = Corvane::Core::FindOptionalBean<Global::Sound::ISoundManager>(context);
        vfxManager = Corvane::Core::FindOptionalBean<Global::VFX::IVFXManager>(context);
        explosionManager = Corvane::Core::FindOptionalBean<Explosions::IExplosionManager>(context);
    }
    // The effect id is copied once, so a later change of dustHitEffectType shows only after
    // PostResolved runs again.
    dustParameters.EffectType = dustHitEffectType;
}

// This is more than a query: it ends a finished weapon change, starts the reload of an empty clip
// and refills it when the time is up. An empty weapon therefore becomes ready only if this keeps
// being called.
bool NPCShootManager::IsAvailableToShoot(NPCWeaponConfig& weaponConfig)
{
    const auto* weapon = dynamic_cast<const IRangeWeapon*>(weaponConfig.Weapon);
    if (weapon == nullptr) {
        return false;
    }
    const float now = engine::Time::GameTime();
    if (weaponConfig.ChangeWeaponInProgress && now - weaponConfig.ChangeWeaponStartTime < ChangeWeaponTime) {
        return false;
    }
    // A start time of -1 means that no change is pending. Clearing both fields here keeps later
    // calls from testing an old change again.
    if (weaponConfig.ChangeWeaponStartTime >= 0.0f && now - weaponConfig.ChangeWeaponStartTime >= ChangeWeaponTime) {
        weaponConfig.ChangeWeaponInProgress = false;
        weaponConfig.ChangeWeaponStartTime = -1.0f;
    }
    if (weaponConfig.CartridgeAmmo <= 0) {
        // The first call on an empty clip only starts the clock, and only with rounds in reserve;
        // without any, the slot stays unavailable and no reload begins.
        if (weaponConfig.RechargeStartTime == -1.0f) {
            if (weaponConfig.ExistingAmmo > 0) {
                weaponConfig.RechargeStartTime = now;
            }
            return false;
        }
        if (now - weaponConfig.RechargeStartTime <= shootUtils.GetRechargeTime(*weapon)) {
            return false;
        }
        // The clip count is zero or negative here, so adding it to the reserve carries any
        // overdraw into the refill. With a clip size of 30, 45 in reserve and 0 in the clip, 30
        // are loaded and 15 remain.
        weaponConfig.ExistingAmmo += weaponConfig.CartridgeAmmo;
        const int refill = std::min(weapon->CartridgeClipSize(), weaponConfig.ExistingAmmo);
        weaponConfig.ExistingAmmo -= refill;
        weaponConfig.CartridgeAmmo = refill;
        weaponConfig.RechargeStartTime = -1.0f;
        weaponConfig.RechargeInProgress = false;
    }
    // A freshly refilled clip still has to pass the attack delay, which is measured from the last
    // shot and not from the end of the reload.
    return now - weaponConfig.LastShootTime > shootUtils.GetAttackDelay(*weapon);
}

// The target counts as seen when the first thing the ray meets belongs to its hierarchy. A ray
// that meets nothing gives false, so a target without a collider on the masked layers is never in
// vision.
bool NPCShootManager::TargetInVision(const engine::Vector3& shootPosition, engine::Transform* target,
                                     const engine::Vector3& targetOffset)
{
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(GetEngine());
    if (target == nullptr || physics == nullptr) {
        return false;
    }
    const engine::Vector3 aim = target->Position() + targetOffset;
    const engine::Vector3 toAim = aim - shootPosition;
    engine::RaycastHit hit;
    // The ray runs 5 units past the aim point, so it can still reach a collider whose surface lies
    // a little behind that point. An aim 20 units away is probed with a ray of 25.
    if (!physics->Raycast({shootPosition, toAim}, toAim.Magnitude() + InVisionCheckAdditionalRayLength, &hit,
                          {shootLayerMask, engine::QueryTriggerInteraction::UseGlobal}) ||
        hit.collider == nullptr) {
        return false;
    }
    engine::Transform* root = hit.collider->GetTransform()->Root();
    // The target may be the root itself or a part below it, so a hit on another limb or attachment
    // of the same object also counts.
    return root == target || target->IsChildOf(root) || root->IsChildOf(target);
}

// Fires one hit-scan shot of BulletsCount rays. Reload and delay are not tested here, so the
// caller must have had a true answer from IsAvailableToShoot.
void NPCShootManager::NPCShoot(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                               const engine::Vector3& shootPosition, const engine::Vector3& shootDirection)
{
    const auto* weapon = dynamic_cast<const IRangeWeapon*>(weaponConfig.Weapon);
    // Throws before anything in the slot changes, so a wrong weapon costs no ammunition and does
    // not move the shot time.
    if (weapon == nullptr) {
        throw std::invalid_argument("NPC try shoot without range weapon");
    }
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(GetEngine());
    // The effect parameters are reused: assigning an id of the same length keeps the string's memory.
    tracerParameters.EffectType = weapon->TracerType();
    if (muzzleTransform != nullptr) {
        muzzleFireParameters.EffectType = weapon->MuzzleFireType();
        muzzleFireParameters.Parent = muzzleTransform;
        muzzleFireParameters.InstanceIdentificator = muzzleTransform->GetSceneObject()->InstanceId();
    }
    const engine::Vector3 muzzlePosition = muzzleTransform != nullptr ? muzzleTransform->Position() : shootPosition;
    const float now = engine::Time::GameTime();
    lastBulletDirections.clear();
    engine::Vector3 direction = shootDirection;
    // LastShootTime is written after the loop, so the pellets of one shot all get their scatter
    // from the same elapsed time.
    for (int bullet = 0; bullet < weapon->BulletsCount(); ++bullet) {
        // Each pellet starts from the previous one's scattered direction, so the spread grows within a shot.
        const float scatter = shootUtils.GetScatterValue(*weapon, now - weaponConfig.LastShootTime);
        direction = direction + shootUtils.GetScatterVector(scatter, direction);
        lastBulletDirections.push_back(direction);
        engine::RaycastHit hit;
        // With no physics world the bullet is treated as a miss; the shot still plays its effects
        // and uses ammunition.
        const bool hitSomething = physics != nullptr &&
                                  physics->Raycast({shootPosition, direction}, MaxRayLength, &hit,
                                                   {shootLayerMask, engine::QueryTriggerInteraction::UseGlobal}) &&
                                  hit.collider != nullptr;
        bool dust = false;
        if (hitSomething) {
            // The hittable part is looked up on the collider's own object but the entity id on its
            // root, so a body part can affect the damage while the hit is sent to the whole
            // entity. If either is missing, the surface gets dust instead.
            const auto* hittable = hit.collider->GetSceneObject()->GetComponent<PlayerShoot::Hittable>();
            engine::Transform* root = hit.collider->GetTransform()->Root();
            auto* withId = root != nullptr ? root->GetSceneObject()->GetComponent<RuntimeID::IWithID>() : nullptr;
            if (hittable != nullptr && withId != nullptr) {
                if (universalDialer != nullptr) {
                    const float damage = shootUtils.CalculateDamage(*weapon, hittable, hit.distance);
                    const int hitID = withId->ID();
                    universalDialer->Dial<UniversalDialing::IHitReceiverManager>(hitID).Hit(
                        hitID, id, damage, weapon->DmgType(), hit.point, direction);
                }
            } else {
                dust = true;
            }
        }
        // Scatter is added to the direction without normalizing it, so it is normalized here to
        // put the end of a miss exactly MaxRayLength from the shoot position.
        const engine::Vector3 end = hitSomething ? hit.point : shootPosition + direction.Normalized() * MaxRayLength;
        if (vfxManager != nullptr) {
            const engine::Vector3 trail = end - muzzlePosition;
            // Both an empty id and the literal None mean a weapon without a tracer.
            if (!tracerParameters.EffectType.empty() && tracerParameters.EffectType != "None") {
                tracerParameters.Set(shootPosition, trail.Normalized(), trail.Magnitude());
                vfxManager->EmitEffect(tracerParameters);
            }
            if (muzzleFireParameters.Parent != nullptr) {
                vfxManager->PlayEffect(muzzleFireParameters);
            }
            if (dust) {
                // The dust faces back along the bullet's path, not along the surface normal.
                dustParameters.Set(end, -direction);
                vfxManager->PlayEffect(dustParameters);
            }
        }
    }
    if (soundManager != nullptr) {
        soundManager->Play(weapon->ShootSound(), shootPosition, 1.0f);
    }
    if (weapon->AlarmRange() != 0.0f && battlefieldManager != nullptr) {
        battlefieldManager->RegisterSource(id, Battlefield::BfSourceType::NPCShoot, shootPosition, weapon->AlarmRange());
    }
    weaponConfig.LastShootTime = now;
    // One round is spent per shot, not per pellet: a weapon with 8 bullets per shot still takes 1
    // from the clip.
    weaponConfig.CartridgeAmmo -= 1;
}

// Solves |d + v * t| = speed * t for the meeting time t, which squared gives a * t * t + b * t + c
// = 0. With d = (0, 0, 8), v = (3, 0, 0) and speed 5, a is -16, b is 0 and c is 64, so t is 2 and
// the lead is (6, 0, 0).
engine::Vector3 NPCShootManager::GetShootPredictedOffset(const engine::Vector3& shootPosition,
                                                         const engine::Vector3& targetPosition,
                                                         const engine::Vector3& targetVelocity, float projectileSpeed)
{
    const engine::Vector3 d = targetPosition - shootPosition;
    const engine::Vector3& v = targetVelocity;
    const float a = engine::Vector3::Dot(v, v) - projectileSpeed * projectileSpeed;
    const float b = 2.0f * engine::Vector3::Dot(v, d);
    const float c = engine::Vector3::Dot(d, d);
    const float discriminant = b * b - 4.0f * a * c;
    // No meeting time (a target as fast as the rocket, or one running away faster): aim straight at it.
    if (std::fabs(a) < 1e-6f || discriminant < 0.0f) {
        return engine::Vector3::Zero();
    }
    const float t0 = -b / (2.0f * a);
    const float h = std::sqrt(discriminant) / (2.0f * a);
    const float t1 = t0 - h;
    const float t2 = t0 + h;
    // For a target slower than the projectile, a is negative, so h is too and t1 is the later,
    // positive root. For a faster one t1 is the earlier root: a target 20 units away closing at 5
    // against speed 3 gives 2.5 and 10, and 2.5 is taken.
    const float t = t2 > 0.0f && t1 > t2 ? t2 : t1;
    // Only meeting times ahead count: a negative one would aim behind the target.
    if (!std::isfinite(t) || t <= 0.0f) {
        return engine::Vector3::Zero();
    }
    return v * t;
}

// Unlike NPCShoot, this returns quietly when the weapon, template or pool does not fit. Those
// returns come before the slot is touched, so no ammunition is spent.
void NPCShootManager::ShootProjectile(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                                      const engine::Vector3& shootPosition, const engine::Vector3& targetPosition,
                                      const engine::Vector3& targetDeltaPosition)
{
    const auto* weapon = dynamic_cast<const NPCProjectileWeaponInfo*>(weaponConfig.Weapon);
    if (weapon == nullptr || !weapon->ProjectileTemplate() || poolManager == nullptr) {
        return;
    }
    engine::SceneObject* projectileTemplate = weapon->ProjectileTemplate()->Root();
    // The template is checked before the pool is asked, so an object that could not be launched is
    // not taken out.
    auto* templateProjectile = projectileTemplate != nullptr ? projectileTemplate->GetComponent<Projectile>() : nullptr;
    if (templateProjectile == nullptr) {
        return;
    }
    const engine::Vector3 start = muzzleTransform != nullptr ? muzzleTransform->Position() : shootPosition;
    auto* projectile = poolManager->GetFromPool(*projectileTemplate, start, engine::Quaternion::Identity())
                           .GetComponent<Projectile>();
    if (projectile == nullptr) {
        return;
    }
    float life = -1.0f;
    engine::Vector3 lead;
    if (auto* rocket = dynamic_cast<Rocket*>(projectile)) {
        // The flight time is measured to the target's present position, before any lead: 50 units
        // at speed 25 give 2 seconds. Projectiles other than rockets keep -1 and get no lead.
        life = engine::Vector3::Distance(start, targetPosition) / rocket->GetSpeed();
        // The displacement is over one physics step, so it is divided by the step, not the frame.
        const float step = engine::Time::FixedDeltaTime();
        // A displacement of 0.06 over a step of 0.02 is a velocity of 3 units per second. The zero
        // test prevents a division by zero and falls back to aiming without lead.
        const engine::Vector3 velocity = step > 0.0f ? targetDeltaPosition / step : engine::Vector3::Zero();
        lead = GetShootPredictedOffset(shootPosition, targetPosition, velocity, rocket->GetSpeed());
    }
    const engine::Vector3 direction = (targetPosition + lead - start).Normalized();
    projectile->SetPosition(start);
    projectile->SetRotation(engine::Quaternion::LookRotation(direction, engine::Vector3::Up()));
    projectile->Launch(this, id, weapon->Damage(), projectile->GetDamageType(), engine::Vector3::Zero(), life);
    // Only a listed projectile is stepped and has its collision handled, so leaving this out would
    // strand it after launch.
    projectiles.push_back(projectile);
    if (soundManager != nullptr) {
        soundManager->Play(weapon->ShootSound(), muzzleTransform, 1.0f);
    }
    if (vfxManager != nullptr && muzzleTransform != nullptr) {
        muzzleFireParameters.EffectType = weapon->MuzzleFireType();
        muzzleFireParameters.Parent = muzzleTransform;
        muzzleFireParameters.InstanceIdentificator = muzzleTransform->GetSceneObject()->InstanceId();
        vfxManager->PlayEffect(muzzleFireParameters);
    }
    if (weapon->AlarmRange() != 0.0f && battlefieldManager != nullptr) {
        battlefieldManager->RegisterSource(id, Battlefield::BfSourceType::NPCShoot, shootPosition, weapon->AlarmRange());
    }
    weaponConfig.LastShootTime = engine::Time::GameTime();
    weaponConfig.CartridgeAmmo -= 1;
}

// Turns a projectile's report into damage, a return to the pool and an explosion. A report for a
// projectile no longer listed is ignored, so a repeated one cannot deal damage or fill the pool
// twice.
void NPCShootManager::OnProjectileCollisionEnter(const ProjectileCollisionEnterResult& result)
{
    const auto tracked = std::find(projectiles.begin(), projectiles.end(), result.projectile);
    if (tracked == projectiles.end()) {
        return;
    }
    Projectile* projectile = *tracked;
    // The owner is read up front because the explosion needs it after the projectile has gone back
    // to the pool.
    const int owner = projectile->OwnerID();
    // An id of -1 means nobody on either side: no damage is dealt, but the projectile is still
    // retired and explodes.
    if (result.ShootedHittableID != -1 && owner != -1 && universalDialer != nullptr) {
        universalDialer->Dial<UniversalDialing::IHitReceiverManager>(result.ShootedHittableID)
            .Hit(result.ShootedHittableID, owner, projectile->ImpactDamage(), projectile->GetDamageType(),
                 result.HitPosition, result.ShootDirection);
    }
    // Searched again instead of reusing the iterator, because Hit runs code outside this class,
    // and a projectile launched from there would grow the vector and invalidate it.
    projectiles.erase(std::find(projectiles.begin(), projectiles.end(), projectile));
    if (poolManager != nullptr) {
        poolManager->ReturnToPool(projectile);
    }
    if (explosionManager != nullptr) {
        explosionManager->InitExplosion(owner, projectile->GetExplosionType(), result.HitPosition, {});
    }
}

void NPCShootManager::OnPhysicsStep()
{
    // A projectile that reports leaves the list during its own step.
    for (std::size_t i = 0; i < projectiles.size();) {
        Projectile* projectile = projectiles[i];
        projectile->ProceedOnFixedUpdate();
        // When the current projectile has removed itself, the next one has moved into its slot, so
        // the index must stay. If B leaves A, B, C at index 1, C is now at 1 and would be skipped
        // by an increment.
        if (i < projectiles.size() && projectiles[i] == projectile) {
            ++i;
        }
    }
}

} // namespace Zumbra::Velk::Mission::NPC
