/*
 * Props stand as static scenery, gain a rigid body when disturbed and return to a remembered pose
 * when hidden. SetUpPDO has to come first, because it supplies the services, the id and the pose
 * that ResetPDO goes back to. Damage runs from HitPDO to the virtual OnPDODestroy, where a plain
 * prop hides, a barrel explodes or starts its countdown and a crate opens. Hiding goes through
 * TogglePDO(false), which calls the virtual ResetPDO, so derived props cancel their timers, sounds
 * and effects there. Countdowns and openings advance in OnUpdate against game time, and a start
 * time of -1 means none is running.
 */
#include "game/npc/props/PseudoDynamicObjects.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/npc/IExplosionManager.h"
#include "game/npc/IPickupManager.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/pickups/LootInfo.h"
#include "game/services/sound/SoundManager.h"

#include <algorithm>

namespace PDONs = Zumbra::Velk::Mission::PDO;

ENGINE_REFLECT(PDONs::PDOHitEffect, "Zumbra.Velk.Mission.PDO.PDOHitEffect")
{
    ENGINE_FIELD(DamageType);
    ENGINE_FIELD(HitEffect);
    ENGINE_FIELD(SoundEffect);
}
ENGINE_REFLECT(PDONs::PDOEffect, "Zumbra.Velk.Mission.PDO.PDOEffect")
{
    ENGINE_FIELD(OnTurnDynamicVFXType);
    ENGINE_FIELD(OnTurnDynamicSound);
    ENGINE_FIELD(OnTurnDynamicVFXPlace);
}
ENGINE_REFLECT(PDONs::PDOSource, "Zumbra.Velk.Mission.PDO.PDOSource") {}
// Set-up data is listed here; the id, the pose and the dynamic flag are runtime state and stay
// out. meshRenderer and source may be left unset, since SetUpPDO then looks for them on the prop's
// own object.
ENGINE_REFLECT(PDONs::PseudoDynamicObject, "Zumbra.Velk.Mission.PDO.PseudoDynamicObject")
{
    ENGINE_FIELD(StayImpulse);
    ENGINE_FIELD(bodyMass);
    ENGINE_FIELD(onTurnDynamicEffects);
    ENGINE_FIELD(meshRenderer);
    ENGINE_FIELD(source);
}
ENGINE_REFLECT(PDONs::HittablePseudoDynamicObject, "Zumbra.Velk.Mission.PDO.HittablePseudoDynamicObject")
{
    ENGINE_FIELD(maxHP);
    ENGINE_FIELD(dynamicOnHit);
    ENGINE_FIELD(hitEffects);
}
ENGINE_REFLECT(PDONs::ExplosivePseudoDynamicObject, "Zumbra.Velk.Mission.PDO.ExplosivePseudoDynamicObject")
{
    ENGINE_FIELD(explosionType);
    ENGINE_FIELD(explosionCenterOffset);
    ENGINE_FIELD(explosionDelay);
    ENGINE_FIELD(onDelayEffect);
    ENGINE_FIELD(onDelaySound);
}
ENGINE_REFLECT(PDONs::LootablePseudoDynamicObject, "Zumbra.Velk.Mission.PDO.LootablePseudoDynamicObject")
{
    ENGINE_FIELD(mainCollider);
    ENGINE_FIELD(lootableSound);
    ENGINE_FIELD(lootableEffect);
    ENGINE_FIELD(dropLootSound);
    ENGINE_FIELD(dropLootEffect);
    ENGINE_FIELD(animator);
    ENGINE_FIELD(resetRotationOnOpen);
    ENGINE_FIELD(lootableCooldown);
    ENGINE_FIELD(openDelay);
    ENGINE_FIELD(dropLootPointOffset);
    // Used directly as the launch speed of each pickup, drawn between its two ends.
    ENGINE_FIELD(pickupForceMultipler);
    ENGINE_FIELD(lootInfo);
}
ENGINE_REFLECT(PDONs::PDOHelper, "Zumbra.Velk.Mission.PDO.PDOHelper")
{
    // The interface is registered by hand, because the component macro in the header names
    // engine::Component alone as the base.
    t.Implements<PDONs::IPseudoDynamicObjects>();
    ENGINE_FIELD(PseudoDynObjects);
}

namespace Zumbra::Velk::Mission::PDO {

namespace {
// Effect and sound names default to "None", so both that word and an empty string mean nothing to
// play.
bool Named(const std::string& id) { return !id.empty() && id != "None"; }
} // namespace

// ---- the simple prop

void PseudoDynamicObject::SetUpPDO(const PDOServices& newServices, int newId)
{
    services = newServices;
    id = newId;
    // The prop leaves its parent, so the pose remembered next does not depend on a parent that
    // moves or is switched off later.
    GetTransform()->SetParent(nullptr, true);
    initialPosition = GetTransform()->Position();
    initialRotation = GetTransform()->Rotation();
    if (meshRenderer.Get() == nullptr) {
        meshRenderer = engine::Handle<engine::MeshRenderer>(GetSceneObject()->GetComponent<engine::MeshRenderer>());
    }
    // The mesh is taken from the object that carries the renderer, which may be a child of the
    // prop. Without it TakeMovingRenderer gives up and the prop keeps drawing with its own
    // renderer.
    if (baseMesh == nullptr && meshRenderer.Get() != nullptr) {
        if (const auto* filter = meshRenderer.Get()->GetSceneObject()->GetComponent<engine::MeshFilter>()) {
            baseMesh = filter->SharedMesh();
        }
    }
    subObjectTemplate = services.SubRendererTemplate;
    if (source.Get() == nullptr) {
        source = engine::Handle<PDOSource>(GetSceneObject()->GetComponent<PDOSource>());
    }
    if (PDOSource* own = source.Get()) {
        own->Init(id, GetTransform());
    }
}

void PseudoDynamicObject::TogglePDO(bool status)
{
    // The receiver is told before anything changes: on hiding, the prop still has its body and its
    // current position during this call.
    if (services.Receiver != nullptr) {
        services.Receiver->OnTogglePDO(*this, status);
    }
    GetSceneObject()->SetActive(status);
    if (!status) {
        // This is a virtual call, so a barrel's countdown or a crate's opening is cancelled too
        // when the prop is hidden.
        ResetPDO();
    }
}

void PseudoDynamicObject::ResetPDO()
{
    // The body goes at once, before the old pose is written back, so no physics body is left to
    // carry the prop on from there.
    if (engine::Rigidbody* body = rigidbodyInstance.Get()) {
        if (engine::Engine* engine = GetEngine()) {
            engine->DestroyImmediate(body);
        }
    }
    rigidbodyInstance = {};
    // The pooled renderer is hidden but kept: SetUpRigidBody takes one from the pool only while
    // templateInstance is empty, so the next disturbance reuses this one.
    if (engine::MeshRenderer* moving = templateInstance.Get()) {
        moving->GetSceneObject()->SetActive(false);
    }
    if (engine::MeshRenderer* renderer = meshRenderer.Get()) {
        renderer->SetEnabled(true);
    }
    alreadyDynamic = false;
    GetTransform()->SetPositionAndRotation(initialPosition, initialRotation);
}

void PseudoDynamicObject::SetUpRigidBody()
{
    if (alreadyDynamic) {
        return;
    }
    // Set before the rest, so a repeated call, including one made from the receiver's callback
    // below, adds no second body. ResetPDO clears it.
    alreadyDynamic = true;
    if (templateInstance.Get() == nullptr) {
        TakeMovingRenderer();
    }
    if (engine::MeshRenderer* moving = templateInstance.Get()) {
        moving->GetSceneObject()->SetActive(true);
    }
    auto* body = GetSceneObject()->AddComponent<engine::Rigidbody>();
    body->SetMass(static_cast<float>(bodyMass));
    body->SetUseGravity(true);
    body->SetAngularDrag(angularDrag);
    body->SetDrag(drag);
    rigidbodyInstance = engine::Handle<engine::Rigidbody>(body);
    // A static-batched own renderer would stay behind: the moving one draws the prop now.
    if (templateInstance.Get() != nullptr) {
        if (engine::MeshRenderer* own = meshRenderer.Get()) {
            own->SetEnabled(false);
        }
    }
    for (const PDOEffect& effect : onTurnDynamicEffects) {
        // An effect without a place loses its sound as well as its visual, since both are played
        // at that point; the remaining effects still run.
        const engine::Transform* place = effect.OnTurnDynamicVFXPlace.Get();
        if (place == nullptr) {
            engine::Log::Info("A prop's effect has no place: " + GetSceneObject()->Name());
            continue;
        }
        if (services.VFXManager != nullptr && Named(effect.OnTurnDynamicVFXType)) {
            Global::VFX::SimpleDirectedVFXParameters request(effect.OnTurnDynamicVFXType);
            request.Set(place->Position(), place->Forward());
            services.VFXManager->EmitEffect(request);
        }
        if (services.SoundManager != nullptr) {
            services.SoundManager->Play(effect.OnTurnDynamicSound, place->Position(), 1.0f);
        }
    }
    // Told last, so the receiver finds the body already configured and the right renderer showing.
    if (services.Receiver != nullptr) {
        services.Receiver->OnPDOBecomeDynamic(*this);
    }
}

void PseudoDynamicObject::TakeMovingRenderer()
{
    engine::MeshRenderer* own = meshRenderer.Get();
    engine::MeshRenderer* pattern = subObjectTemplate.Get();
    // Lacking any of these four is a valid outcome: templateInstance stays empty, and
    // SetUpRigidBody then leaves the prop's own renderer enabled.
    if (own == nullptr || pattern == nullptr || baseMesh == nullptr || services.PoolManagerInstance == nullptr) {
        return;
    }
    engine::Transform* at = own->GetTransform();
    engine::MeshRenderer* moving = services.PoolManagerInstance->GetFromPool(*pattern, at->Position(), at->Rotation());
    if (moving == nullptr) {
        return;
    }
    // Parented to the own renderer's transform with a local scale of one, the pooled renderer
    // follows the rolling prop and takes on the same scale.
    moving->GetTransform()->SetParent(at, true);
    moving->GetTransform()->SetLocalScale(engine::Vector3::One());
    if (auto* filter = moving->GetSceneObject()->GetComponent<engine::MeshFilter>()) {
        filter->SetSharedMesh(baseMesh);
    }
    // The pooled renderer must look like this prop and not like its template, so it takes the
    // prop's materials, or those of the model when the renderer has none set.
    std::vector<std::shared_ptr<engine::Material>> materials = own->SharedMaterials();
    if (materials.empty()) {
        if (const auto* ownFilter = own->GetSceneObject()->GetComponent<engine::MeshFilter>()) {
            materials = ownFilter->ModelMaterials();
        }
    }
    moving->SetSharedMaterials(std::move(materials));
    templateInstance = engine::Handle<engine::MeshRenderer>(moving);
}

void PseudoDynamicObject::CollisionWithStatic(const engine::Collision& collision)
{
    // Weak contacts are dropped: with the default StayImpulse of 100, an impulse of 80 is ignored
    // and one of 100 passes. A prop that is already dynamic reports nothing here.
    if (alreadyDynamic || services.Dialer == nullptr || collision.impulse.Magnitude() < StayImpulse) {
        return;
    }
    // The other side stays -1 when the collision has no root or the root carries no runtime id.
    // The contact is only reported through the dialer; this method does not make the prop physical
    // itself.
    int otherID = -1;
    if (collision.root != nullptr) {
        if (auto* withID = collision.root->GetSceneObject()->GetComponent<RuntimeID::IWithID>()) {
            otherID = withID->ID();
        }
    }
    collisionEnterFilter.Send(id, otherID, collision, *services.Dialer, static_cast<double>(engine::Time::FixedTime()));
}

// ---- hit points

void HittablePseudoDynamicObject::SetUpPDO(const PDOServices& newServices, int newId)
{
    PseudoDynamicObject::SetUpPDO(newServices, newId);
    currentHP = maxHP;
    isDestoyed = false;
}

void HittablePseudoDynamicObject::ResetPDO()
{
    PseudoDynamicObject::ResetPDO();
    currentHP = maxHP;
    isDestoyed = false;
}

void HittablePseudoDynamicObject::HitPDO(float damage, UniversalDialing::DamageType damageType, int attackerID,
                                         const engine::Vector3& position, const engine::Vector3& direction)
{
    // Done before the damage is counted, so even a hit that destroys the prop first makes it
    // physical and plays its turn-dynamic effects.
    if (!AlreadyDynamic() && dynamicOnHit) {
        SetUpRigidBody();
    }
    for (const PDOHitEffect& effect : hitEffects) {
        if (effect.DamageType != damageType) {
            continue;
        }
        if (services.VFXManager != nullptr && Named(effect.HitEffect)) {
            Global::VFX::SimpleDirectedVFXParameters request(effect.HitEffect);
            request.Set(position, direction);
            services.VFXManager->EmitEffect(request);
        }
        if (services.SoundManager != nullptr) {
            services.SoundManager->Play(effect.SoundEffect, position, 1.0f);
        }
        // The first entry for a damage type wins; later entries for the same type are not played.
        break;
    }
    // Stored before the destruction, because Explode passes it on as the initiator. A hit during a
    // barrel's countdown replaces it, so the last attacker is the one named.
    lastHitID = attackerID;
    currentHP -= damage;
    if (currentHP <= 0.0f && !isDestoyed) {
        // Set before the call because hiding runs ResetPDO, which clears it; set afterwards, it
        // would stay true on the restored prop and block its next destruction. With 100 hit
        // points, two hits of 60 leave 40 and then -20, which destroys it. While a barrel counts
        // down, further hits lower the points but do not restart the countdown.
        isDestoyed = true;
        OnPDODestroy();
    }
}

void HittablePseudoDynamicObject::OnPDODestroy() { TogglePDO(false); }

// ---- barrels

void ExplosivePseudoDynamicObject::OnPDODestroy()
{
    if (explosionDelay <= 0.0f) {
        Explode();
        return;
    }
    // The barrel stays visible and hittable while it counts down; OnUpdate finishes the job.
    startExplosionTime = engine::Time::GameTime();
    if (services.VFXManager != nullptr && Named(onDelayEffect)) {
        delayEffectRequest.Set(onDelayEffect, GetTransform());
        services.VFXManager->PlayEffect(delayEffectRequest);
    }
    if (services.SoundManager != nullptr && Named(onDelaySound)) {
        delaySoundID = services.SoundManager->Play(onDelaySound, GetTransform(), 1.0f);
    }
}

void ExplosivePseudoDynamicObject::OnUpdate()
{
    // With a delay of 2 started at game time 10, the first update at 12 or later explodes. The
    // countdown is stopped first, so the reset inside Explode finds nothing left to stop.
    if (startExplosionTime >= 0.0f && engine::Time::GameTime() - startExplosionTime >= explosionDelay) {
        StopCountdown();
        Explode();
    }
}

void ExplosivePseudoDynamicObject::Explode()
{
    // Worked out before hiding, because ResetPDO moves the barrel back to its initial pose and the
    // blast would otherwise happen there instead of where it rolled. lastHitID survives the reset.
    const engine::Vector3 point = GetTransform()->TransformPoint(explosionCenterOffset);
    // Hidden first: the blast must not find the barrel itself.
    TogglePDO(false);
    if (services.ExplosionManager != nullptr) {
        services.ExplosionManager->InitExplosion(lastHitID, explosionType, point, {});
    }
}

void ExplosivePseudoDynamicObject::StopCountdown()
{
    startExplosionTime = -1.0f;
    if (services.VFXManager != nullptr && delayEffectRequest.Parent != nullptr) {
        services.VFXManager->StopEffect(delayEffectRequest);
    }
    if (services.SoundManager != nullptr && delaySoundID >= 0) {
        services.SoundManager->Stop(delaySoundID);
    }
    delaySoundID = -1;
}

void ExplosivePseudoDynamicObject::ResetPDO()
{
    HittablePseudoDynamicObject::ResetPDO();
    // A barrel hidden in the middle of its countdown does not explode: the timer, effect and sound
    // end here, and its hit points are already restored.
    if (startExplosionTime >= 0.0f || delaySoundID >= 0) {
        StopCountdown();
    }
}

// ---- crates

void LootablePseudoDynamicObject::TogglePDO(bool status)
{
    HittablePseudoDynamicObject::TogglePDO(status);
    // Nothing more to do on hiding, since the base call has already run this class's ResetPDO.
    if (!status) {
        return;
    }
    startRotation = GetTransform()->Rotation();
    const float now = engine::Time::GameTime();
    // A crate that has not been opened yet is lootable at once. Opened at 30 with a cooldown of
    // 60, it is still empty when shown at 80 and lootable again when shown at 90. The check runs
    // only on showing, so a crate that stays visible does not refill by waiting.
    isLootable = lastOpenedTime < 0.0f || now - lastOpenedTime >= lootableCooldown;
    if (isLootable) {
        if (services.SoundManager != nullptr && Named(lootableSound)) {
            lifeSoundID = services.SoundManager->Play(lootableSound, GetTransform(), 1.0f);
        }
        if (services.VFXManager != nullptr && Named(lootableEffect)) {
            lifeEffectRequest.Set(lootableEffect, GetTransform());
            services.VFXManager->PlayEffect(lifeEffectRequest);
        }
    }
    if (engine::Animator* crate = animator.Get()) {
        crate->SetBool("Opened", !isLootable);
    }
}

void LootablePseudoDynamicObject::StopLifeEffects()
{
    if (services.SoundManager != nullptr && lifeSoundID >= 0) {
        services.SoundManager->Stop(lifeSoundID);
    }
    lifeSoundID = -1;
    if (services.VFXManager != nullptr && lifeEffectRequest.Parent != nullptr) {
        services.VFXManager->StopEffect(lifeEffectRequest);
    }
}

void LootablePseudoDynamicObject::ResetPDO()
{
    HittablePseudoDynamicObject::ResetPDO();
    StopLifeEffects();
    if (engine::Animator* crate = animator.Get()) {
        // Clears a pending opening animation, so it cannot fire when the crate is shown again.
        crate->ResetTrigger("Animate");
    }
    // An opening cut short drops no loot and leaves lastOpenedTime alone, so it does not start a
    // new cooldown.
    openStartTime = -1.0f;
}

void LootablePseudoDynamicObject::OnPDODestroy()
{
    // Unlike the base version this does not hide the crate: it stays in place, and one that is
    // empty or already opening ignores its destruction.
    if (!isLootable) {
        return;
    }
    isLootable = false;
    if (openDelay <= 0.0f) {
        if (resetRotationOnOpen) {
            GetTransform()->SetRotation(startRotation);
        }
        DropLoot();
        return;
    }
    if (engine::Animator* crate = animator.Get()) {
        crate->SetTrigger("Animate");
    }
    openStartTime = engine::Time::GameTime();
}

void LootablePseudoDynamicObject::OnUpdate()
{
    if (openStartTime < 0.0f) {
        return;
    }
    const float elapsed = engine::Time::GameTime() - openStartTime;
    if (resetRotationOnOpen) {
        // The turn back ends at half the delay: with openDelay 2, t is 0.5 after half a second and
        // 1 after one second. Slerp starts from the current rotation each update, so the turn runs
        // ahead of a linear one, and from t = 1 on it holds the crate at startRotation. The
        // divisor is above zero, as openStartTime is set only for a positive delay.
        const float t = std::clamp(elapsed / (openDelay * TimePartForResetRotation), 0.0f, 1.0f);
        GetTransform()->SetRotation(engine::Quaternion::Slerp(GetTransform()->Rotation(), startRotation, t));
    }
    if (elapsed >= openDelay) {
        DropLoot();
    }
}

void LootablePseudoDynamicObject::DropLoot()
{
    const engine::Vector3 position = GetTransform()->Position();
    if (services.SoundManager != nullptr) {
        services.SoundManager->Play(dropLootSound, position, 1.0f);
    }
    if (services.VFXManager != nullptr && Named(dropLootEffect)) {
        Global::VFX::SimpleDirectedVFXParameters request(dropLootEffect);
        request.Set(position, engine::Vector3::Up());
        services.VFXManager->EmitEffect(request);
    }
    // The cooldown starts here, even when there is no loot table or pickup manager to throw
    // anything out.
    lastOpenedTime = engine::Time::GameTime();
    if (const Pickups::LootInfo* table = lootInfo.Get(); table != nullptr && services.PickupManager != nullptr) {
        const engine::Vector3 from = GetTransform()->TransformPoint(dropLootPointOffset);
        engine::Random& random = engine::GlobalRandom();
        for (const Pickups::Drop& drop : table->GetDropLoot()) {
            // Count is the number of separate pickups and Amount what each one holds: a count of 3
            // with an amount of 10 throws three pickups of 10.
            for (int i = 0; i < drop.Count; ++i) {
                engine::Vector3 direction{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
                // A random vector too short to normalise reliably becomes straight up. Taking the
                // absolute height afterwards keeps pickups from being thrown downwards.
                direction = direction.SqrMagnitude() > 1e-6f ? direction.Normalized() : engine::Vector3::Up();
                direction.y = std::abs(direction.y);
                const float speed = random.Range(pickupForceMultipler.minValue, pickupForceMultipler.maxValue);
                services.PickupManager->CreatePickupFlyOut(drop.LootType, drop.Amount, from, true, direction * speed,
                                                           mainCollider.Get(), nullptr);
            }
        }
    }
    StopLifeEffects();
    // Ends the opening; without it OnUpdate would drop loot again on the next frame.
    openStartTime = -1.0f;
}

// ---- the location's list

void PDOHelper::GetPseudoDynObjects(std::vector<engine::SceneObject*>& out) const
{
    // Appends to the caller's list without clearing it, and skips handles whose prop no longer
    // exists.
    for (const engine::Handle<PseudoDynamicObject>& handle : PseudoDynObjects) {
        if (PseudoDynamicObject* pdo = handle.Get()) {
            out.push_back(pdo->GetSceneObject());
        }
    }
}

} // namespace Zumbra::Velk::Mission::PDO
