/*
 * Gives the processor tests actors and a player manager whose behaviour is fully visible to the
 * test. Each LoggingActor appends "name.Event" strings to a journal it holds by reference, so
 * several actors sharing one vector leave a single trace in call order. Play reports to the
 * processor, and HandOverTo joins the Stop of one actor to the Play of the next. FakePlayerManager
 * records hits and stamina payments and passes subscriptions to a public event controller, through
 * which a test can raise events.
 */
#pragma once

// Actors for the processor tests: each follows the hand-over protocol and logs what it is told.

#include "game/actors/ICurrentActorProcessor.h"
#include "game/player/tests/PlayerTestSupport.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"

#include <string>
#include <vector>

namespace actors_test {

using namespace player_test;
namespace PA = Mission::PlayerActors;

/// A player manager with a current body and the presenter-change event.
class FakePlayerManager final : public Mission::Player::IPlayerManager {
public:
    ENGINE_TYPE_INLINE(FakePlayerManager, void, "Test.Actors.FakePlayerManager")
    {
        t.Implements<Mission::Player::IPlayerManager>();
    }
    Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return presenter; }
    void AddListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        // Subscriptions land in the public controller, so an event a test raises on it reaches
        // listeners that registered through the interface.
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<EC::PlayerEventParametrs>& l, EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    int GetPlayerID() const override { return 1; }
    void Hit(int ownerID, int otherID, float damage, Mission::UniversalDialing::DamageType type, const engine::Vector3&,
             const engine::Vector3&) override
    {
        // Keeps the ids, amount and type and drops both vectors. No health is tracked, so a test
        // judges a hit from this record alone.
        hits.push_back({ownerID, otherID, damage, type});
    }
    bool IsEnoughStaminaForAction(Mission::Player::StaminaActionType type) const override
    {
        // Anything other than Jump is answered by sprintStamina, so a further action type would
        // follow the sprint flag.
        return type == Mission::Player::StaminaActionType::Jump ? jumpStamina : sprintStamina;
    }
    // Paying is only noted. Neither stamina flag changes, so the same action can be confirmed
    // again and again.
    void ConfirmStaminaAction(Mission::Player::StaminaActionType type) override { paid.push_back(type); }
    std::uint32_t GetGroundedLayerMask() const override { return groundMask; }
    struct HitRecord {
        int owner;
        int other;
        float damage;
        Mission::UniversalDialing::DamageType type;
    };
    // Not owned. Stays null, and is returned as null, until a test sets it.
    Mission::Player::IPlayerPresenter* presenter = nullptr;
    EC::EventController<EC::PlayerEvent, EC::PlayerEventParametrs> controller;
    std::vector<HitRecord> hits;
    std::vector<Mission::Player::StaminaActionType> paid;
    bool jumpStamina = true;
    bool sprintStamina = true;
    std::uint32_t groundMask = 1u;
};

/// An actor that logs its calls into a shared journal; Next() stops it and plays the next one.
class LoggingActor : public virtual PA::IPlayerActor {
public:
    // The processor and the journal are kept as references, so both must outlive the actor.
    LoggingActor(std::string name, PA::ICurrentActorProcessor& processor, std::vector<std::string>& journal)
        : name(std::move(name)), processor(processor), journal(journal)
    {
    }
    void Play() override
    {
        // The processor is told first. A stopped actor therefore still reports IsStopped() as true
        // during this call, and whatever the processor journals comes before ".Play". If the call
        // throws, the actor stays stopped and logs nothing.
        processor.ProcessNewActor(this);
        stopped = false;
        journal.push_back(name + ".Play");
    }
    void Stop()
    {
        // The processor is not told about a stop. A second Stop is not filtered out and logs a
        // second entry.
        stopped = true;
        journal.push_back(name + ".Stop");
    }
    bool IsStopped() const override { return stopped; }
    void ProcessUpdate() override { journal.push_back(name + ".Update"); }
    void ProcessFixedUpdate() override { journal.push_back(name + ".Fixed"); }
    void ProcessLateUpdate() override { journal.push_back(name + ".Late"); }
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override { journal.push_back(name + ".Collision"); }
    void OnPlayerTriggerEnter(engine::Collider*) override { journal.push_back(name + ".TriggerEnter"); }
    void OnPlayerTriggerExit(engine::Collider*) override { journal.push_back(name + ".TriggerExit"); }
    engine::Vector3 GetPlayerPosition() const override { return position; }
    engine::Quaternion GetPlayerRotation() const override { return engine::Quaternion::Identity(); }
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    bool IsCarIDPlayer(int) const override { return false; }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return true; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3& pos, const engine::Quaternion&, bool) override
    {
        // Each teleport is accepted. Only the position is kept; GetPlayerRotation goes on
        // returning identity.
        position = pos;
        return true;
    }
    void PlayerStepOnJumper(const engine::Vector3&) override { journal.push_back(name + ".Jumper"); }
    void OnRedressFinished() override { journal.push_back(name + ".Redress"); }
    engine::Vector3 GetPlayerVelocity() const override { return {}; }
    bool IsOnGround() const override { return true; }
    void PlayerHit(float, Mission::UniversalDialing::DamageType, const engine::Vector3&, const engine::Vector3&) override
    {
        journal.push_back(name + ".Hit");
    }
    void PlayerExplode(const engine::Vector3&, Mission::UniversalDialing::DamageType, float, engine::ForceMode) override
    {
        journal.push_back(name + ".Explode");
    }
    void PlayerDie() override { journal.push_back(name + ".Die"); }
    void PlayerResurrect() override { journal.push_back(name + ".Resurrect"); }
    // The layer is part of the entry: layer 2 on an actor named "A" logs "A.IK2".
    void ProcessPlayerAnimatorIK(int layer) override { journal.push_back(name + ".IK" + std::to_string(layer)); }

    /// The protocol's hand-over: stop, then play the next actor.
    void HandOverTo(PA::IPlayerActor& next)
    {
        // The stop must come first, so that this actor already reports itself stopped when the
        // next one's Play reaches the processor. For "A" handing over to "B" the journal reads
        // "A.Stop", "B.Play".
        Stop();
        next.Play();
    }

    std::string name;
    PA::ICurrentActorProcessor& processor;
    std::vector<std::string>& journal;
    // An actor counts as stopped until its first Play.
    bool stopped = true;
    engine::Vector3 position;
};

// Overrides nothing itself: the journal behaviour comes from LoggingActor, and the type record
// names the on-foot interface.
class OnFootActor final : public LoggingActor, public PA::IDefaultPlayerActor {
public:
    ENGINE_TYPE_INLINE(OnFootActor, void, "Test.Actors.OnFootActor") { t.Implements<PA::IDefaultPlayerActor>(); }
    using LoggingActor::LoggingActor;
};

// Reports a living, ready vehicle with 1 of 1 health and ignores repairs, so vehicle state does
// not influence a hand-over. Its type record names IPlayerActor, while the vehicle interface is
// present as a C++ base.
class VehicleActor final : public LoggingActor, public Mission::Vehicle::IPlayerActorWithVehicle {
public:
    ENGINE_TYPE_INLINE(VehicleActor, void, "Test.Actors.VehicleActor") { t.Implements<PA::IPlayerActor>(); }
    using LoggingActor::LoggingActor;
    bool IsVehicleInited() const override { return true; }
    bool IsVehicleAlive() const override { return true; }
    float GetVehicleHP() const override { return 1.0f; }
    float GetVehicleMaxHP() const override { return 1.0f; }
    void RepairVehicle(float) override {}
    void SetCarRemovableInactiveSector(int, bool) override {}
};

} // namespace actors_test
