#pragma once

// The one current player actor and the only way the rest of the game reaches it.

#include "game/actors/IPlayerActor.h"
#include "game/framework/events/EventFamilies.h"

namespace Zumbra::Velk::Mission::Vehicle {
class IPlayerActorWithVehicle;
}

namespace Zumbra::Velk::Mission::PlayerActors {

using PlayerActorChangeEvents = Velk::Common::EventController::IEventController<
    Velk::Common::EventController::PlayerActorChangeEvent, Velk::Common::EventController::PlayerActorEventParametrs>;

class ICurrentActorProcessor : public virtual Corvane::Core::IBean,
                               public IPlayerHittable,
                               public Player::IIKReactable,
                               public PlayerActorChangeEvents {
public:
    ENGINE_INTERFACE(ICurrentActorProcessor, "Zumbra.Velk.Mission.PlayerActors.ICurrentActorProcessor",
                     Corvane::Core::IBean, IPlayerHittable, Player::IIKReactable, PlayerActorChangeEvents)

    /// Makes the actor current. Throws "Try set empty actor to processor" for none and "Try change not
    /// stopped current actor. Current actor:'{0}', disturber:'{1}'" while the current actor runs.
    virtual void ProcessNewActor(IPlayerActor* actor) = 0;
    virtual engine::Vector3 GetPlayerPosition() const = 0;
    virtual engine::Quaternion GetPlayerRotation() const = 0;
    virtual engine::Vector3 GetNPCTargetOffset() const = 0;
    virtual bool IsCarIDPlayer(int ID) const = 0;
    /// True when the current actor holds a vehicle.
    virtual bool IsCurrentActorHasVehicle() const = 0;
    /// As above, handing out the actor (nullptr when false).
    virtual bool IsCurrentActorHasVehicle(Vehicle::IPlayerActorWithVehicle*& playerActorWithVehicle) const = 0;
    virtual bool IsPlayerCarDrive() const = 0;
    virtual bool CurrentActorCanShoot() const = 0;
    virtual bool CurrentActorCanRegenStamina() const = 0;
    virtual void PlayerEnterInCollision(int ownerID, int otherID, const engine::Collision& collision) = 0;
    virtual void PlayerTriggerEnter(engine::Collider* col) = 0;
    virtual void PlayerTriggerExit(engine::Collider* col) = 0;
    virtual bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) = 0;
    virtual void PlayerStepOnJumper(const engine::Vector3& force) = 0;
    /// Nothing when no actor is current.
    virtual void OnRedressFinished() = 0;
    virtual engine::Vector3 GetPlayerVelocity() const = 0;
    /// The current actor; nullptr before start-up.
    virtual IPlayerActor* GetCurrentActor() const = 0;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
