/*
 * Flies a launched projectile until it sends its receiver one report: a contact, a time-out or a
 * forced hit. Launch stores the shot's data and arms it; the three triggers all end in Report,
 * which disarms before it calls the receiver, so further triggers are ignored until the next
 * Launch. Grenade and Rocket run the base Launch and then push the body along the transform's
 * forward axis, so the pose has to be set before launching.
 */
#include "game/framework/records/Projectile.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace WeaponNs = Zumbra::Velk::Common::Weapon;

ENGINE_REFLECT(WeaponNs::Projectile, "Zumbra.Velk.Common.Weapon.Projectile")
{
    ENGINE_FIELD(autoDestroyDelay);
    ENGINE_FIELD(controlledRigidbody);
    ENGINE_FIELD(type);
    ENGINE_FIELD(notExplodeIfCollideProjectile);
}

ENGINE_REFLECT(WeaponNs::Grenade, "Zumbra.Velk.Common.Weapon.Grenade")
{
    ENGINE_FIELD(upForce);
    ENGINE_FIELD(forwardForce);
}

ENGINE_REFLECT(WeaponNs::Rocket, "Zumbra.Velk.Common.Weapon.Rocket") { ENGINE_FIELD(speed); }

namespace Zumbra::Velk::Common::Weapon {

engine::Rigidbody* Projectile::Body() const
{
    if (engine::Rigidbody* body = controlledRigidbody.Get()) {
        return body;
    }
    return GetComponent<engine::Rigidbody>();
}

void Projectile::SetPosition(const engine::Vector3& pos)
{
    if (engine::Rigidbody* body = Body()) {
        body->SetPosition(pos);
    }
    GetTransform()->SetPosition(pos);
}

void Projectile::SetRotation(const engine::Quaternion& rot)
{
    if (engine::Rigidbody* body = Body()) {
        body->SetRotation(rot);
    }
    // Launch takes its direction from the transform, so turning the body alone could leave the old
    // heading in use.
    GetTransform()->SetRotation(rot);
}

void Projectile::Launch(IProjectileCollisionReceiver* newReceiver, int newOwnerID, float impactDamage,
                        DamageType newDamageType, const engine::Vector3& /*ownerSpeed*/, float autoDestroyTime)
{
    // A reused body may still carry motion from its last flight, and the launch impulse would add
    // to it.
    if (engine::Rigidbody* body = Body()) {
        body->SetVelocity(engine::Vector3::Zero());
        body->SetAngularVelocity(engine::Vector3::Zero());
    }
    StartTime_ = engine::Time::GameTime();
    receiver = newReceiver;
    ownerID = newOwnerID;
    damageType = newDamageType;
    damage = impactDamage;
    customAutoDestroyDelay = autoDestroyTime;
    armed_ = true;
}

void Projectile::ProceedOnFixedUpdate()
{
    // A launch with 3 times out after 3 seconds; one with 0 or less uses autoDestroyDelay, 15 by
    // default.
    const float limit = customAutoDestroyDelay > 0.0f ? customAutoDestroyDelay : autoDestroyDelay;
    if (engine::Time::GameTime() - StartTime_ < limit) {
        return;
    }
    customAutoDestroyDelay = -1.0f;
    Report(timeoutResult_, -1, GetTransform()->Position(), GetTransform()->Forward());
}

void Projectile::OnCollisionEnter(const engine::Collision& collision)
{
    if (receiver == nullptr || !armed_) {
        return;
    }
    if (notExplodeIfCollideProjectile && collision.collider != nullptr) {
        const engine::SceneObject* other = collision.collider->GetSceneObject();
        const engine::SceneObject* otherBody =
            collision.rigidbody != nullptr ? collision.rigidbody->GetSceneObject() : nullptr;
        // The collider may sit on a child of the projectile that owns the body, so both objects
        // are checked. Returning here leaves the shot armed and the flight goes on.
        if ((other != nullptr && other->GetComponent<Projectile>() != nullptr) ||
            (otherBody != nullptr && otherBody->GetComponent<Projectile>() != nullptr)) {
            return;
        }
    }
    // Reset first, so a target without an id is not reported under the id of an earlier hit.
    lastContactId_ = -1;
    if (collision.root != nullptr) {
        if (auto* withId = collision.root->GetSceneObject()->GetComponent<Mission::RuntimeID::IWithID>()) {
            lastContactId_ = withId->ID();
        }
    }
    const engine::ContactPoint contact = collision.GetContact(0);
    lastContactPoint_ = contact.point;
    // The normal is reversed for the report: (0, 1, 0) is sent as (0, -1, 0).
    Report(contactResult_, lastContactId_, lastContactPoint_, contact.normal * -1.0f);
}

void Projectile::ForceOnCollisionEnter(int id, const engine::Vector3& hitPosition, const engine::Vector3& hitDirection)
{
    Report(forcedResult_, id, hitPosition, hitDirection);
}

void Projectile::Report(ProjectileCollisionEnterResult& result, int id, const engine::Vector3& position,
                        const engine::Vector3& direction)
{
    // One report per launch: a projectile the shooter has not taken back yet stays silent.
    if (receiver == nullptr || !armed_) {
        return;
    }
    // Disarmed before the call because the receiver may launch this projectile again from inside
    // it; clearing the flag afterwards would silence that new flight.
    armed_ = false;
    // The receiver gets a reference to a reused member, which the next report of the same kind
    // overwrites.
    result.projectile = this;
    result.ShootedHittableID = id;
    result.HitPosition = position;
    result.ShootDirection = direction;
    receiver->OnProjectileCollisionEnter(result);
}

engine::Vector3 Projectile::AddOwnerVelocity(const engine::Vector3& v, const engine::Vector3& ownerSpeed)
{
    // A zero vector has no direction to compare.
    if (ownerSpeed.SqrMagnitude() == 0.0f || v.SqrMagnitude() == 0.0f) {
        return v;
    }
    // For v (0, 0, 10), an owner moving at (4, 0, 3) has a dot of 0.6 and gives (4, 0, 13); one
    // moving sideways at (5, 0, 0) has 0 and leaves v as it is.
    if (engine::Vector3::Dot(v.Normalized(), ownerSpeed.Normalized()) >= Grenade::DotResultForAddOwnerVelocity) {
        return v + ownerSpeed;
    }
    return v;
}

void Grenade::Launch(IProjectileCollisionReceiver* newReceiver, int newOwnerID, float impactDamage,
                     DamageType newDamageType, const engine::Vector3& ownerSpeed, float autoDestroyTime)
{
    // Has to come before the push, since it zeroes the body's velocities.
    Projectile::Launch(newReceiver, newOwnerID, impactDamage, newDamageType, ownerSpeed, autoDestroyTime);
    engine::Vector3 v = GetTransform()->Forward() * forwardForce + engine::Vector3::Up() * upForce;
    v = AddOwnerVelocity(v, ownerSpeed);
    if (engine::Rigidbody* body = Body()) {
        body->AddForce(v, engine::ForceMode::Impulse);
    }
}

void Rocket::Launch(IProjectileCollisionReceiver* newReceiver, int newOwnerID, float impactDamage,
                    DamageType newDamageType, const engine::Vector3& ownerSpeed, float autoDestroyTime)
{
    Projectile::Launch(newReceiver, newOwnerID, impactDamage, newDamageType, ownerSpeed, autoDestroyTime);
    engine::Rigidbody* body = Body();
    if (body != nullptr) {
        body->SetUseGravity(false);
    }
    const engine::Vector3 v = AddOwnerVelocity(GetTransform()->Forward() * speed, ownerSpeed);
    // Without a body there is no push, but the shot is armed and can still time out.
    if (body != nullptr) {
        body->AddForce(v, engine::ForceMode::Impulse);
    }
}

} // namespace Zumbra::Velk::Common::Weapon
