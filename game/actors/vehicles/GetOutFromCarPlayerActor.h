/*
 * Works as a small state machine over one borrowed vehicle: Play receives the record, the
 * presenter and the IK controller, and currentState tells which step of the exit is running. The
 * record is held through a shared pointer, while the presenter, the physics parent and the player
 * presenter are plain pointers whose lifetime is managed elsewhere. A good part of the actor
 * interface is answered right here with fixed values, so those answers do not change with the
 * state. The calls that depend on the vehicle or the player are declared here and defined out of
 * line.
 */
#pragma once

// The player out of a car, motorbike or bicycle: through a free door, jumping out of a fast vehicle into a
// ragdoll, or put at a free point beside an overturned or boxed-in one; the vehicle then joins the traffic.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/actors/vehicles/CarExitObstacleChecker.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
}

namespace Zumbra::Velk::Mission::Player {
class IPlayerPresenter;
}

namespace Zumbra::Velk::Mission::Vehicle {

class CarInfo;
class CarStatus;
namespace Physics {
class CarVehicleParent;
}

// The driver's and the passenger's branches run in parallel, four states each, and a passenger
// state is the matching driver state plus 4: OpenDriverDoor is 2 and OpenPassengerDoor 6,
// EndDriverJumpOut is 5 and EndPassangerJumpOut 9. Inserting a state in one branch breaks that
// spacing.
enum class GetOutFromCarActorState : int {
    Inactive = 0,
    CheckExitObstacles = 1,
    OpenDriverDoor = 2,
    GetOutDriverDoor = 3,
    EndDriverGetOut = 4,
    EndDriverJumpOut = 5,
    OpenPassengerDoor = 6,
    GetOutPassengerDoor = 7,
    EndPassangerGetOut = 8,
    EndPassangerJumpOut = 9,
    ExtremalExit = 10,
    Stand = 11,
    Ragdoll = 12,
    ExtremalRagdoll = 13,
    // Stands outside the run from 0 to 13, so new exit steps can be appended after 13 without
    // touching it.
    TimedTransition = 666
};
// Every enumerator has a row here, spelt exactly as in the enum. A new or renamed state has to be
// changed in both places to keep its name and value together.
ENGINE_ENUM(GetOutFromCarActorState, "Zumbra.Velk.Mission.Vehicle.GetOutFromCarActorState",
            {"Inactive", GetOutFromCarActorState::Inactive},
            {"CheckExitObstacles", GetOutFromCarActorState::CheckExitObstacles},
            {"OpenDriverDoor", GetOutFromCarActorState::OpenDriverDoor},
            {"GetOutDriverDoor", GetOutFromCarActorState::GetOutDriverDoor},
            {"EndDriverGetOut", GetOutFromCarActorState::EndDriverGetOut},
            {"EndDriverJumpOut", GetOutFromCarActorState::EndDriverJumpOut},
            {"OpenPassengerDoor", GetOutFromCarActorState::OpenPassengerDoor},
            {"GetOutPassengerDoor", GetOutFromCarActorState::GetOutPassengerDoor},
            {"EndPassangerGetOut", GetOutFromCarActorState::EndPassangerGetOut},
            {"EndPassangerJumpOut", GetOutFromCarActorState::EndPassangerJumpOut},
            {"ExtremalExit", GetOutFromCarActorState::ExtremalExit}, {"Stand", GetOutFromCarActorState::Stand},
            {"Ragdoll", GetOutFromCarActorState::Ragdoll}, {"ExtremalRagdoll", GetOutFromCarActorState::ExtremalRagdoll},
            {"TimedTransition", GetOutFromCarActorState::TimedTransition})

class GetOutFromCarPlayerActor final : public engine::Component,
                                       public IGetOutFromCarPlayerActor,
                                       public IPlayerActorWithVehicle,
                                       public UniversalDialing::IHitReceiverManager,
                                       public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(GetOutFromCarPlayerActor, engine::Component)

public:
    // Read as the dot product of two unit up vectors, the way the same-named value is used in
    // GoToCarPlayerActor::Chase, 0.7 is a tilt of about 45.6 degrees; smaller products mean a
    // stronger tilt.
    static constexpr float TeleportDotThreshold = 0.7f;
    static constexpr float IKWeightSmoothTime = 1.0f;
    static constexpr float StartExitAnimationAfterOpenDoorDelay = 0.5f;

    GetOutFromCarPlayerActor();
    GetOutFromCarPlayerActor(const GetOutFromCarPlayerActor& other);
    ~GetOutFromCarPlayerActor() override;

    // ---- editor fields
    std::uint32_t exitObstacleLayers = 0;
    float timeWaitBeforeStanding = 2.0f;
    float timeWaitBeforeRagdoll = 1.0f;
    float jumpOutSpeedThreshold = 5.0f;
    float maxSpeedForRagdoll = 5.0f;

    /// Refused: logs the error and throws std::logic_error.
    void Play() override;
    // The record comes by value, so the actor can keep its own share in it. The presenter and the
    // controller come as raw pointers and have to stay valid for as long as the exit uses them.
    void Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* carPresenterInstance,
              HumanoidInVehicleIKController* controller) override;
    bool IsStopped() const override { return isStopped; }
    void ProcessUpdate() override;
    void ProcessFixedUpdate() override;
    void ProcessLateUpdate() override {}
    void OnPlayerCollisionEnter(int, int, const engine::Collision&) override {}
    void OnPlayerTriggerEnter(engine::Collider*) override {}
    void OnPlayerTriggerExit(engine::Collider*) override {}
    engine::Vector3 GetPlayerPosition() const override;
    engine::Quaternion GetPlayerRotation() const override;
    engine::Vector3 GetNPCTargetOffset() const override { return {0.0f, 1.0f, 0.0f}; }
    // Forwards to IsContainsID, so the question about the player's car and the one about hit
    // ownership cannot give different answers.
    bool IsCarIDPlayer(int ID) const override { return IsContainsID(ID); }
    bool IsPlayerCarDrive() const override { return false; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return true; }
    // Ignores its arguments and reports false: the player is not moved during the exit, and a
    // caller that needs the teleport has to look at the result.
    bool TeleportPlayer(const engine::Vector3&, const engine::Quaternion&, bool) override { return false; }
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    // True in every state, the jump-out ones included, so it cannot be used to tell whether the
    // player is in the air.
    bool IsOnGround() const override { return true; }
    void PlayerHit(float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    // Explosions reported to the player have no effect through this call; damage to the vehicle
    // has its own path in Hit.
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int layerIndex) override;

    // Depends on the record alone, not on the body or the state: it turns false as soon as
    // carStatus is let go.
    bool IsVehicleInited() const override { return carStatus != nullptr; }
    bool IsVehicleAlive() const override;
    float GetVehicleHP() const override;
    float GetVehicleMaxHP() const override;
    void RepairVehicle(float amount) override;
    void SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector) override;

    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, UniversalDialing::DamageType damageType,
             const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return false; }

    void PostResolved() override;

    VehicleActorServices services;

    GetOutFromCarActorState CurrentState() const { return currentState; }
    // Returns a reference to the member itself, so it follows later changes of carStatus. Copy the
    // pointer if the record must outlive the exit.
    const std::shared_ptr<CarStatus>& Status() const { return carStatus; }
    IComplexCarPresenter* Presenter() const { return carPresenter; }
    CarExitObstacleChecker& ObstacleChecker() { return obstacleChecker; }
    /// The start speed of the last ragdoll this actor started.
    const engine::Vector3& LastRagdollVelocity() const { return lastRagdollVelocity; }

private:
    void Stop();
    void StepState();
    void Wait(float seconds, GetOutFromCarActorState next);
    // The two target states are parameters because the seats lead to different ones, which lets
    // one routine serve both doors.
    void GetOutThrough(int seat, GetOutFromCarActorState jumpState, GetOutFromCarActorState getOutState);
    void EndJumpOut(int seat);
    void PlaceAt(int seat, bool exitPoint);
    void PlaceAtFreePoint();
    void StandUp();
    void StartRagdoll();
    /// Saves the body into the record, returns it to the pool and forgets body and physics.
    void ReleaseBody();
    void GiveVehicleToTraffic();
    void UnparentPlayer();
    float VehicleSpeed() const;
    void RefreshDamageEffect();
    engine::Transform* CarRoot() const;
    engine::Transform* PlayerTransform() const;

    Corvane::Core::CorvaneContext* context = nullptr;
    std::shared_ptr<CarStatus> carStatus;
    const CarInfo* carInfo = nullptr;
    IComplexCarPresenter* carPresenter = nullptr;
    Physics::CarVehicleParent* vehicle = nullptr;
    Player::IPlayerPresenter* playerPresenter = nullptr;
    std::vector<engine::Collider*> playerColliders;
    HumanoidInVehicleIKController* ikController = nullptr;
    float jumpEndTime = -1.0f;
    GetOutFromCarActorState currentState = GetOutFromCarActorState::Inactive;
    // Has a meaning only together with transitionTime, as the state to enter when the wait of
    // TimedTransition is over.
    GetOutFromCarActorState nextState = GetOutFromCarActorState::Inactive;
    float transitionTime = 0.0f;
    // Starts true, so an actor that has never been played already counts as stopped.
    bool isStopped = true;
    CarExitObstacleChecker obstacleChecker;
    engine::Vector3 lastRagdollVelocity;
    Global::VFX::SimpleDirectedVFXParameters bloodVFX{"Hit/Blood"};
    Global::VFX::ParentedVFXParameters damageVFX;
};

} // namespace Zumbra::Velk::Mission::Vehicle
