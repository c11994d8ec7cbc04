/*
 * Applies explosions: finds the colliders in range, skips those behind a shield, and deals damage
 * and force that fade with distance. Objects with a runtime ID are reached through the dialer,
 * while other rigidbodies are pushed directly. One blast runs at a time, because its work lists
 * are members; blasts started meanwhile wait in a queue that the first call empties before it
 * returns. Effect, sound and battlefield notice follow the physical part of each blast.
 */
#include "game/npc/explosions/ExplosionManager.h"

#include "game/framework/container/OptionalBeans.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/IBattlefieldManager.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>
#include <array>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Explosions::ExplosionParametrs,
               "Zumbra.Velk.Mission.Explosions.ExplosionParametrs")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Range);
    ENGINE_FIELD(MaxDamage);
    ENGINE_FIELD(MaxForce);
    ENGINE_FIELD(ApplyForceMode);
    ENGINE_FIELD(DmgType);
    ENGINE_FIELD(EffectType);
    ENGINE_FIELD(SoundType);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Explosions::ExplosionManager, "Zumbra.Velk.Mission.Explosions.ExplosionManager")
{
    ENGINE_INJECT(context);
    t.Implements<IExplosionManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(explosionParametrs);
    ENGINE_FIELD(explosionLayerMask);
    ENGINE_FIELD(checkHidingLayerMask);
}

namespace Zumbra::Velk::Mission::Explosions {

namespace {

constexpr std::size_t ListCapacity = 10;
constexpr std::size_t PendingCapacity = 4;

} // namespace

ExplosionManager::ExplosionManager()
{
    hitIDs.reserve(ListCapacity);
    ignoredColliderList.reserve(ListCapacity);
    pending.reserve(PendingCapacity);
}

// Copies only the configured fields; the work lists and the queue begin empty, with their own
// reserved capacity.
ExplosionManager::ExplosionManager(const ExplosionManager& other)
    : engine::Component(other), explosionParametrs(other.explosionParametrs),
      explosionLayerMask(other.explosionLayerMask), checkHidingLayerMask(other.checkHidingLayerMask)
{
    hitIDs.reserve(ListCapacity);
    ignoredColliderList.reserve(ListCapacity);
    pending.reserve(PendingCapacity);
}

const ExplosionParametrs& ExplosionManager::FindParametrs(ExplosionType type) const
{
    // The first entry of a type wins, so a later duplicate has no effect.
    for (const ExplosionParametrs& parametrs : explosionParametrs) {
        if (parametrs.Type == type) {
            return parametrs;
        }
    }
    throw std::invalid_argument("Not found explosion parametrs for type '" +
                                engine::EnumText(type) + "'.");
}

void ExplosionManager::InitExplosion(int initiatorID, ExplosionType type, const engine::Vector3& point,
                                     std::span<engine::Collider* const> ignoredColliders)
{
    // Looked up before queueing, so an unknown type throws to the caller that asked for it, not in
    // the middle of another blast.
    const ExplosionParametrs& parametrs = FindParametrs(type);
    if (isExploding) {
        // A blast set off by this one (a barrel, a wreck) runs once this one is done.
        if (pendingCount == pending.size()) {
            // Slots are counted by pendingCount and not erased, so the vector grows only when
            // every slot is taken, and used slots keep their list's memory for the next blast.
            pending.emplace_back();
        }
        PendingExplosion& next = pending[pendingCount++];
        next.initiatorID = initiatorID;
        next.type = type;
        next.point = point;
        // Copied because the span only views the caller's storage, which may be gone when the
        // queued blast runs.
        next.ignored.assign(ignoredColliders.begin(), ignoredColliders.end());
        return;
    }
    isExploding = true;
    try {
        Apply(initiatorID, parametrs, point, ignoredColliders);
        // Chains may add more while they run; each runs in its turn.
        for (std::size_t i = 0; i < pendingCount; ++i) {
            PendingExplosion& next = pending[i];
            Apply(next.initiatorID, FindParametrs(next.type), next.point, next.ignored);
        }
    } catch (...) {
        // Blasts still waiting are dropped and the flag is cleared; if it stayed set, every later
        // explosion would be queued and never run.
        pendingCount = 0;
        isExploding = false;
        throw;
    }
    pendingCount = 0;
    isExploding = false;
}

void ExplosionManager::IgnoreCollider(engine::Collider* collider)
{
    if (collider == nullptr) {
        return;
    }
    engine::SceneObject* object = collider->GetSceneObject();
    // One entry per scene object: a second collider of the same object would remember the ignored layer.
    for (const IgnoredCollider& ignored : ignoredColliderList) {
        if (ignored.Object == object) {
            return;
        }
    }
    ignoredColliderList.push_back({object, object->Layer()});
    // The overlap query masks this layer out, which is how an ignored object escapes the blast.
    // Apply puts the cached layer back afterwards.
    object->SetLayer(IgnoredLayer);
}

void ExplosionManager::Apply(int initiatorID, const ExplosionParametrs& parametrs, const engine::Vector3& point,
                             std::span<engine::Collider* const> ignoredColliders)
{
    hitIDs.clear();
    ignoredColliderList.clear();
    const float range = parametrs.Range;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    // A range of zero or less skips the physical part, which also keeps the falloff from dividing
    // by zero. Effect, sound and battlefield notice still happen.
    if (range > 0.0f && physics != nullptr) {
        for (engine::Collider* collider : ignoredColliders) {
            IgnoreCollider(collider);
        }
        const engine::QueryFilter reach{explosionLayerMask & ~engine::LayerMask::Bit(IgnoredLayer),
                                        engine::QueryTriggerInteraction::Ignore};
        const int found = physics->OverlapSphere(point, range, colliderBuffer, reach);
        const engine::QueryFilter shield{checkHidingLayerMask, engine::QueryTriggerInteraction::Ignore};
        // A shield has to cross the line to a target, and that line lies inside the blast's sphere: with no
        // shielding collider in the sphere there is no line to cast.
        std::array<engine::Collider*, 1> anyShield{};
        // One slot is enough, as only the presence of a shield matters here.
        const bool shieldsNear = checkHidingLayerMask != 0u && physics->OverlapSphere(point, range, anyShield, shield) > 0;
        for (int i = 0; i < found; ++i) {
            engine::Collider* collider = colliderBuffer[static_cast<std::size_t>(i)];
            // Colliders of a blast set off by an earlier one may be gone by now.
            if (collider == nullptr || !collider->GetSceneObject()->ActiveInHierarchy()) {
                continue;
            }
            // Distance, shielding and hit point are measured to the nearest point of the collider
            // rather than its centre, so a large object is hit by its near side.
            const engine::Vector3 target = collider->ClosestPoint(point);
            engine::RaycastHit hit;
            // The target may itself be on a shielding layer; a line that meets it first counts as
            // a clear path.
            if (shieldsNear && physics->Linecast(point, target, &hit, shield) && hit.collider != collider) {
                continue;
            }
            const engine::Vector3 offset = target - point;
            const float distance = offset.Magnitude();
            // At zero distance there is no direction to push in, so the vector is zero while the
            // damage stays at its maximum.
            const engine::Vector3 direction = distance > 0.0f ? offset / distance : engine::Vector3::Zero();
            // Linear fade: with range 10, a target at distance 4 gets 0.6, so a MaxDamage of 100
            // becomes 60. The clamp keeps a point measured slightly beyond the range from giving
            // negative values.
            const float falloff = std::max(0.0f, 1.0f - distance / range);
            const float damage = parametrs.MaxDamage * falloff;
            const float force = parametrs.MaxForce * falloff;
            // The ID is looked up on the root, so colliders deep in a body's hierarchy lead to the
            // same owner.
            engine::Transform* root = collider->GetTransform()->Root();
            auto* withID = root->GetSceneObject()->GetComponent<RuntimeID::IWithID>();
            if (withID != nullptr) {
                const int id = withID->ID();
                // An owner with several colliders takes the blast once, from the first collider
                // that got past the shield test. Shielded ones never enter the list, so an exposed
                // limb still counts.
                if (std::find(hitIDs.begin(), hitIDs.end(), id) != hitIDs.end()) {
                    continue;
                }
                hitIDs.push_back(id);
                if (universalDialer != nullptr) {
                    // The receiver may set off another explosion from here; InitExplosion then
                    // queues it, leaving the lists and buffer of this loop untouched.
                    universalDialer->Dial<UniversalDialing::IExplodableManager>(id).Explode(
                        id, initiatorID, target, direction, damage, parametrs.DmgType, force, parametrs.ApplyForceMode);
                }
            } else if (!collider->GetSceneObject()->CompareTag(IgnoreForceTag)) {
                // Without an ID there is no damage to deal, only a push, and colliders with no
                // rigidbody are left alone.
                if (engine::Rigidbody* body = collider->AttachedRigidbody()) {
                    body->AddForce(direction * force, parametrs.ApplyForceMode);
                }
            }
        }
        // Restored only after the loop, since the layers matter to the queries above.
        for (const IgnoredCollider& ignored : ignoredColliderList) {
            ignored.Object->SetLayer(ignored.CachedLayer);
        }
        ignoredColliderList.clear();
    }
    if (vfxManager != nullptr) {
        // The request object is reused between blasts, so type, point and range are set anew each
        // time.
        effectRequest.Set(parametrs.EffectType);
        effectRequest.Set(point, range);
        vfxManager->EmitEffect(effectRequest);
    }
    if (soundManager != nullptr) {
        soundManager->Play(parametrs.SoundType, point, 1.0f);
    }
    if (battlefieldManager != nullptr) {
        // The blast is registered with a radius scaled from its range, under the initiator's ID.
        battlefieldManager->RegisterSource(initiatorID, Battlefield::BfSourceType::Explosion, point,
                                           range * AdditionalRangeCoefForBf);
    }
}

void ExplosionManager::ResolveServices()
{
    if (context == nullptr) {
        return;
    }
    using Corvane::Core::FindOptionalBean;
    // Services already set are kept, and one that is not found stays null, so Apply tests each
    // before using it.
    vfxManager = vfxManager != nullptr ? vfxManager : FindOptionalBean<Global::VFX::IVFXManager>(context);
    soundManager = soundManager != nullptr ? soundManager : FindOptionalBean<Global::Sound::ISoundManager>(context);
    universalDialer = universalDialer != nullptr ? universalDialer : FindOptionalBean<UniversalDialing::IUniversalDialer>(context);
    battlefieldManager = battlefieldManager != nullptr ? battlefieldManager : FindOptionalBean<Battlefield::IBattlefieldManager>(context);
}

void ExplosionManager::PostResolved() { ResolveServices(); }

} // namespace Zumbra::Velk::Mission::Explosions
