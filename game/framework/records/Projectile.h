#pragma once

// Launcher projectiles: pooled objects with a rigid body that fly until they report one hit, time-out
// or forced hit to their shooter. They apply no damage themselves.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/ExplosionType.h"

namespace engine {
class Rigidbody;
}

namespace Zumbra::Velk::Common::Weapon {

class Projectile;

/// One report of a projectile.
struct ProjectileCollisionEnterResult {
    Projectile* projectile = nullptr;
    /// Runtime id of what was hit; -1 for none.
    int ShootedHittableID = -1;
    engine::Vector3 HitPosition;
    engine::Vector3 ShootDirection;
};

/// The shooter's side: told once per launch what its projectile hit.
class IProjectileCollisionReceiver {
public:
    virtual ~IProjectileCollisionReceiver() = default;
    virtual void OnProjectileCollisionEnter(const ProjectileCollisionEnterResult& projectileCollisionEnterResult) = 0;
};

/// A projectile in flight. The shooter places it (SetPosition, SetRotation), launches it, calls
/// ProceedOnFixedUpdate every physics step and ends the flight when it reports.
class Projectile : public engine::Component, public engine::ICollisionHandler {
    ENGINE_COMPONENT(Projectile, engine::Component)

public:
    using ExplosionType = Mission::Explosions::ExplosionType;
    using DamageType = Mission::UniversalDialing::DamageType;

    /// Flight time after which the projectile reports without a hit.
    float autoDestroyDelay = 15.0f;
    engine::Handle<engine::Rigidbody> controlledRigidbody;
    ExplosionType type = ExplosionType::Grenade;
    /// Contacts with other projectiles are ignored.
    bool notExplodeIfCollideProjectile = false;

    /// Starts a flight: clears the body's velocities, stores the owner and damage and arms the report.
    /// autoDestroyTime above 0 replaces autoDestroyDelay for this flight.
    virtual void Launch(IProjectileCollisionReceiver* receiver, int ownerID, float impactDamage, DamageType damageType,
                        const engine::Vector3& ownerSpeed, float autoDestroyTime);
    /// One physics step of the flight: reports the time-out once the flight time is reached.
    virtual void ProceedOnFixedUpdate();
    /// Reports a hit without a contact (nothing without a receiver or once reported).
    void ForceOnCollisionEnter(int id, const engine::Vector3& hitPosition, const engine::Vector3& hitDirection);
    /// Moves the body and the transform.
    void SetPosition(const engine::Vector3& pos);
    /// Turns the body and the transform.
    void SetRotation(const engine::Quaternion& rot);

    void OnCollisionEnter(const engine::Collision& collision) override;

    int OwnerID() const { return ownerID; }
    float ImpactDamage() const { return damage; }
    DamageType GetDamageType() const { return damageType; }
    ExplosionType GetExplosionType() const { return type; }
    float StartTime() const { return StartTime_; }
    /// True between a Launch and its report.
    bool IsArmed() const { return armed_; }

protected:
    /// v plus ownerSpeed when both point the same way (normalised dot at least 0.3).
    static engine::Vector3 AddOwnerVelocity(const engine::Vector3& v, const engine::Vector3& ownerSpeed);
    engine::Rigidbody* Body() const;

private:
    void Report(ProjectileCollisionEnterResult& result, int id, const engine::Vector3& position,
                const engine::Vector3& direction);

    float StartTime_ = 0.0f;
    IProjectileCollisionReceiver* receiver = nullptr;
    int ownerID = -1;
    float damage = 0.0f;
    DamageType damageType = DamageType::Simple;
    float customAutoDestroyDelay = -1.0f;
    bool armed_ = false;
    // One result per report path, reused.
    ProjectileCollisionEnterResult timeoutResult_;
    ProjectileCollisionEnterResult contactResult_;
    ProjectileCollisionEnterResult forcedResult_;
    int lastContactId_ = -1;
    engine::Vector3 lastContactPoint_;
};

/// A grenade thrown in an arc.
class Grenade final : public Projectile {
    ENGINE_COMPONENT(Grenade, Projectile)

public:
    static constexpr float DotResultForAddOwnerVelocity = 0.3f;
    float upForce = 3.0f;
    float forwardForce = 10.0f;
    void Launch(IProjectileCollisionReceiver* receiver, int ownerID, float impactDamage, DamageType damageType,
                const engine::Vector3& ownerSpeed, float autoDestroyTime) override;
};

/// A rocket flying straight, without gravity.
class Rocket final : public Projectile {
    ENGINE_COMPONENT(Rocket, Projectile)

public:
    static constexpr float DotResultForAddOwnerVelocity = 0.3f;
    float speed = 30.0f;
    float GetSpeed() const { return speed; }
    void Launch(IProjectileCollisionReceiver* receiver, int ownerID, float impactDamage, DamageType damageType,
                const engine::Vector3& ownerSpeed, float autoDestroyTime) override;
};

} // namespace Zumbra::Velk::Common::Weapon
