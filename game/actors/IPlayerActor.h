#pragma once

// The player-actor protocol: one actor at a time drives the player's body (on foot, falling, under a
// parachute, as a ragdoll, swimming, in a vehicle ...). The running actor stops itself and then calls
// the next actor's Play, whose first act is ICurrentActorProcessor::ProcessNewActor(this). Actors find
// each other by the marker interfaces below, injected as beans.
// Rule of every actor: an operation that has handed over returns at once and does nothing more, since the
// next actor is already current (a second hand-over from the stopped actor would be refused).

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/ExplosionType.h"
#include "game/player/IPlayerPresenter.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace Zumbra::Velk::Mission::PlayerActors {

using UniversalDialing::DamageType;

/// What the player manager reports of hits, death and resurrection.
class IPlayerHittable {
public:
    ENGINE_INTERFACE(IPlayerHittable, "Zumbra.Velk.Mission.PlayerActors.IPlayerHittable")
    virtual ~IPlayerHittable() = default;
    /// A hit whose damage the player manager has already applied.
    virtual void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                           const engine::Vector3& hitDir) = 0;
    /// An explosion pushes the player.
    virtual void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                               engine::ForceMode applyForceMode) = 0;
    virtual void PlayerDie() = 0;
    virtual void PlayerResurrect() = 0;
};

/// One state of the player. Only the current actor receives the forwarded calls.
class IPlayerActor : public virtual Corvane::Core::IBean, public IPlayerHittable, public Player::IIKReactable {
public:
    ENGINE_INTERFACE(IPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IPlayerActor", Corvane::Core::IBean,
                     IPlayerHittable, Player::IIKReactable)

    /// Becomes current (through ProcessNewActor) and takes over the body.
    virtual void Play() = 0;
    /// True once the actor's own Stop has run; false from the start of its Play.
    virtual bool IsStopped() const = 0;
    virtual void ProcessUpdate() = 0;
    virtual void ProcessFixedUpdate() = 0;
    virtual void ProcessLateUpdate() = 0;
    /// The body collided; otherID is the other root's entity id, -1 when it has none.
    virtual void OnPlayerCollisionEnter(int ownerID, int otherID, const engine::Collision& collision) = 0;
    virtual void OnPlayerTriggerEnter(engine::Collider* col) = 0;
    virtual void OnPlayerTriggerExit(engine::Collider* col) = 0;
    virtual engine::Vector3 GetPlayerPosition() const = 0;
    virtual engine::Quaternion GetPlayerRotation() const = 0;
    /// Offset from the player position at which NPCs aim.
    virtual engine::Vector3 GetNPCTargetOffset() const = 0;
    virtual bool IsCarIDPlayer(int ID) const = 0;
    virtual bool IsPlayerCarDrive() const = 0;
    virtual bool IsCanShoot() const = 0;
    virtual bool IsCanRegenStamina() const = 0;
    /// Moves the player; true when it moved.
    virtual bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) = 0;
    /// A jump pad under the player pushes with this force.
    virtual void PlayerStepOnJumper(const engine::Vector3& force) = 0;
    /// The player's model has been dressed again.
    virtual void OnRedressFinished() = 0;
    virtual engine::Vector3 GetPlayerVelocity() const = 0;
    virtual bool IsOnGround() const = 0;
};

/// The on-foot actor, played at start and returned to by every other actor.
class IDefaultPlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(IDefaultPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IDefaultPlayerActor", IPlayerActor)
};

/// The free-fall actor.
class IFreeFallPlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(IFreeFallPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IFreeFallPlayerActor", IPlayerActor)
    /// The ground-slam ability starts its landing.
    virtual void StartImpactLanding() = 0;
};

/// The parachute actor.
class IParachutePlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(IParachutePlayerActor, "Zumbra.Velk.Mission.PlayerActors.IParachutePlayerActor", IPlayerActor)
};

/// The ragdoll actor.
class IRagdollPlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(IRagdollPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IRagdollPlayerActor", IPlayerActor)
    using IPlayerActor::Play;
    /// Plays, throwing the body with the velocity, and hands over to actorAfterStandUp (none: on foot) once up.
    virtual void Play(IPlayerActor* actorAfterStandUp, const engine::Vector3& velocity) = 0;
    /// Whether the body may stand up now.
    virtual bool IsRagdollCanWakeUp() = 0;
    /// The stand-up has finished.
    virtual void RagdollEndStandUp() = 0;
    /// A stand-up attempt failed.
    virtual void RagdollFailWakeupAttempt() = 0;
};

/// The ground-slam actor: a falling player lands with an impact.
class IImpactPlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(IImpactPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IImpactPlayerActor", IPlayerActor)
};

/// The swimming actor.
class ISwimmingPlayerActor : public virtual IPlayerActor {
public:
    ENGINE_INTERFACE(ISwimmingPlayerActor, "Zumbra.Velk.Mission.PlayerActors.ISwimmingPlayerActor", IPlayerActor)
};

/// The ground-slam actor: ends a fall with an explosion at the player's feet.
class IImpactLandingPlayerActor : public virtual IImpactPlayerActor {
public:
    ENGINE_INTERFACE(IImpactLandingPlayerActor, "Zumbra.Velk.Mission.PlayerActors.IImpactLandingPlayerActor",
                     IImpactPlayerActor)
    /// The kind of explosion the landing sets off.
    virtual void SetExplosionType(Explosions::ExplosionType exType) = 0;
};

/// Utilities of TeleportPlayer.
class PlayerActorUtils {
public:
    /// Sets the body transform's position, then its rotation; false (nothing changed) without a body.
    static bool TeleportPlayer(Player::IPlayerPresenter* playerPresenter, const engine::Vector3& pos,
                               const engine::Quaternion& rot);
    /// Calls the vehicle body's SetPosition, then its SetRotation; false (nothing changed) without a body.
    /// Any vehicle presenter with those two operations will do.
    template <class VehiclePresenter>
    static bool TeleportPlayerVehicle(VehiclePresenter* vehiclePresenter, const engine::Vector3& pos,
                                      const engine::Quaternion& rot)
    {
        if (vehiclePresenter == nullptr) {
            return false;
        }
        vehiclePresenter->SetPosition(pos);
        vehiclePresenter->SetRotation(rot);
        return true;
    }
};

} // namespace Zumbra::Velk::Mission::PlayerActors
