/*
 * Declares the component that stands between the game and the player's current actor. Callers talk
 * to this one object through ICurrentActorProcessor, and it passes position, vehicle, damage and
 * collision calls to currentActor, which ProcessNewActor replaces. Listeners registered here learn
 * of each replacement through the event controller it owns. The engine drives it through
 * PostResolved and then the update, physics and late-update hooks.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/events/EventController.h"

#include <memory>
#include <string_view>

namespace Zumbra::Velk::Global::TimeTracking {
// A forward declaration is enough here because the class holds only a pointer; the source file
// that calls the manager includes its header.
class IGameplayTrackingManager;
}

namespace Zumbra::Velk::Mission::PlayerActors {

/// Holds the one current player actor and forwards to it the engine's frame, physics-step and late-frame
/// calls, the player manager's reports and the body's IK pass. It never stops an actor: actors stop
/// themselves and the next one makes itself current.
class CurrentActorProcessor final : public engine::Component,
                                    public ICurrentActorProcessor,
                                    public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(CurrentActorProcessor, engine::Component)

public:
    CurrentActorProcessor();
    CurrentActorProcessor(const CurrentActorProcessor& other);
    ~CurrentActorProcessor() override;

    // Throws std::runtime_error on null, or when a different actor is current and not yet stopped.
    // An actor that hands over must therefore be stopped before the next one calls this.
    void ProcessNewActor(IPlayerActor* actor) override;
    // This and the other inline forwards read straight through currentActor, so they may be called
    // only once an actor has been set.
    engine::Vector3 GetPlayerPosition() const override { return currentActor->GetPlayerPosition(); }
    engine::Quaternion GetPlayerRotation() const override { return currentActor->GetPlayerRotation(); }
    engine::Vector3 GetNPCTargetOffset() const override { return currentActor->GetNPCTargetOffset(); }
    bool IsCarIDPlayer(int ID) const override { return currentActor->IsCarIDPlayer(ID); }
    bool IsCurrentActorHasVehicle() const override;
    bool IsCurrentActorHasVehicle(Vehicle::IPlayerActorWithVehicle*& playerActorWithVehicle) const override;
    bool IsPlayerCarDrive() const override { return currentActor->IsPlayerCarDrive(); }
    bool CurrentActorCanShoot() const override { return currentActor->IsCanShoot(); }
    bool CurrentActorCanRegenStamina() const override { return currentActor->IsCanRegenStamina(); }
    void PlayerEnterInCollision(int ownerID, int otherID, const engine::Collision& collision) override;
    void PlayerTriggerEnter(engine::Collider* col) override;
    void PlayerTriggerExit(engine::Collider* col) override;
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion& rot, bool isForceTeleport) override;
    void PlayerStepOnJumper(const engine::Vector3& force) override;
    void OnRedressFinished() override;
    engine::Vector3 GetPlayerVelocity() const override { return currentActor->GetPlayerVelocity(); }
    // Null until the first successful ProcessNewActor, so early callers have to check the result.
    IPlayerActor* GetCurrentActor() const override { return currentActor; }

    void PlayerHit(float damage, DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3& explosionDirection, DamageType damageType, float force,
                       engine::ForceMode applyForceMode) override;
    void PlayerDie() override;
    void PlayerResurrect() override;
    void ProcessPlayerAnimatorIK(int layerIndex) override;

    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerActorEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::PlayerActorEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;

    // Uses playerManager and defaultPlayerActor without a check, so both must be injected by the
    // time it runs.
    void PostResolved() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnLateUpdate() override;

    /// The text an actor is named by in the processor's messages (its class name).
    static std::string ActorText(const IPlayerActor* actor);
    /// The class name the tracking is told for an actor (kept per actor class, no allocation per step).
    std::string_view TrackingName(const IPlayerActor* actor);

private:
    // Moves the IK registration to a new presenter, so the IK pass keeps reaching the current
    // actor after the body is swapped.
    void OnPresenterChange(const Velk::Common::EventController::PlayerEventParametrs& parameters);

    // Created in both constructors and never reset, so listeners can be added before any actor is
    // current.
    std::unique_ptr<Velk::Common::EventController::EventController<
        Velk::Common::EventController::PlayerActorChangeEvent, Velk::Common::EventController::PlayerActorEventParametrs>>
        eventController;
    IDefaultPlayerActor* defaultPlayerActor = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    // May stay null; the physics step then skips the report and still runs the actor.
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    // Not owned: the processor never deletes an actor. Only ProcessNewActor writes it, and it is
    // never set back to null.
    IPlayerActor* currentActor = nullptr;
    // The actor whose name trackedName_ holds. It is only compared, never dereferenced, and starts
    // as null to match the empty name.
    const IPlayerActor* trackedActor_ = nullptr;
    // Backs the view returned by TrackingName, so it must change together with trackedActor_.
    std::string trackedName_;
};

} // namespace Zumbra::Velk::Mission::PlayerActors
