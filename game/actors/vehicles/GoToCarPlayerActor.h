#pragma once

// The player from standing next to a car, motorbike or bicycle to its driver's seat: takes the vehicle from
// its owner, builds the player-driven body, walks the player to the nearer door with a small avoidance rule,
// opens it, throws the crew out, sits down and hands the car to the driving actor. The stick aborts the walk
// and gives the car back.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collision.h"
#include "game/actors/vehicles/CarExitObstacleChecker.h"
#include "game/actors/vehicles/VehicleActorServices.h"
#include "game/framework/data/Dialing.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IPlayerActorWithVehicle.h"
#include "game/vehicles/IVehicleActors.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Collider;
class PhysicMaterial;
} // namespace engine

namespace Zumbra::Velk::Mission::NPC {
class SitNPC;
class TransportNPCPresenter;
} // namespace Zumbra::Velk::Mission::NPC

namespace Zumbra::Velk::Mission::Player {
class ComplexPlayerPresenter;
}

namespace Zumbra::Velk::Mission::Vehicle {

class CarInfo;
class CarStatus;
class ComplexCarPresenter;

enum class GoToCarActorState : int {
    Inactive = 0,
    TimedTransition = 1,
    Chase = 2,
    OpenDoor = 3,
    Sit = 4,
    Control = 5,
    TeleportInside = 7,
    CheckEnterObstacles = 8
};
ENGINE_ENUM(GoToCarActorState, "Zumbra.Velk.Mission.Vehicle.GoToCarActorState", {"Inactive", GoToCarActorState::Inactive},
            {"TimedTransition", GoToCarActorState::TimedTransition}, {"Chase", GoToCarActorState::Chase},
            {"OpenDoor", GoToCarActorState::OpenDoor}, {"Sit", GoToCarActorState::Sit},
            {"Control", GoToCarActorState::Control}, {"TeleportInside", GoToCarActorState::TeleportInside},
            {"CheckEnterObstacles", GoToCarActorState::CheckEnterObstacles})

class GoToCarPlayerActor final : public engine::Component,
                                 public IGoToCarPlayerActor,
                                 public IPlayerActorWithVehicle,
                                 public UniversalDialing::IHitReceiverManager,
                                 public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(GoToCarPlayerActor, engine::Component)

public:
    static constexpr int MovingRigidbodyConstraints = 80;
    static constexpr float AvoidAnglePerTick = 30.0f;
    static constexpr float MinDiffForAvoidtick = 3.0f;
    static constexpr float AdditionalPlayerRotateSpeed = 2.0f;
    static constexpr float MinTimeForAbortGoToCar = 0.5f;
    static constexpr float TeleportDotThreshold = 0.7f;
    static constexpr float TeleportNPCUpOffset = 3.0f;
    static constexpr float StickDeadZone = 0.1f;
    /// Walking speed toward the door when the animation moves the body by no root motion, m/s.
    static constexpr float WalkFallbackSpeed = 1.5f;

    GoToCarPlayerActor();
    GoToCarPlayerActor(const GoToCarPlayerActor& other);
    ~GoToCarPlayerActor() override;

    // ---- editor fields
    float stopChasegDistance = 0.2f;
    float sitProgressSpeed = 2.0f;
    float openDoorProgressSpeed = 1.0f;
    float ejectNPCProgressSpeed = 1.0f;
    /// The pooled template of the player-driven car body.
    engine::Handle<ComplexCarPresenter> carPresenterTemplate;
    /// Where no template is set: the car body on this prefab's root.
    engine::AssetRef<engine::Prefab> carPresenterPrefab;
    /// The pooled template of a seated NPC; none: the crew gets no seated bodies.
    engine::Handle<NPC::TransportNPCPresenter> seatedNPCTemplate;
    engine::AssetRef<engine::Prefab> seatedNPCPrefab;
    /// What the avoidance line test hits.
    std::uint32_t collisionLayerMask = 0;
    /// What blocks a door (given to the obstacle checker).
    std::uint32_t enterObstacleLayers = 0;

    // ---- IGoToCarPlayerActor
    /// Refused: logs the error and throws std::logic_error.
    void Play() override;
    void Play(int vehicleId) override;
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
    bool IsCarIDPlayer(int ID) const override { return IsContainsID(ID); }
    bool IsPlayerCarDrive() const override { return currentState == GoToCarActorState::Control; }
    bool IsCanShoot() const override { return false; }
    bool IsCanRegenStamina() const override { return true; }
    bool TeleportPlayer(const engine::Vector3&, const engine::Quaternion&, bool) override { return false; }
    void PlayerStepOnJumper(const engine::Vector3&) override {}
    void OnRedressFinished() override {}
    engine::Vector3 GetPlayerVelocity() const override;
    bool IsOnGround() const override { return true; }
    void PlayerHit(float damage, UniversalDialing::DamageType damageType, const engine::Vector3& hitPos,
                   const engine::Vector3& hitDir) override;
    void PlayerExplode(const engine::Vector3&, UniversalDialing::DamageType, float, engine::ForceMode) override {}
    void PlayerDie() override;
    void PlayerResurrect() override {}
    void ProcessPlayerAnimatorIK(int) override {}

    // ---- IPlayerActorWithVehicle (the record's own scale)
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

    // ---- read by tests and the headless run
    GoToCarActorState CurrentState() const { return currentState; }
    int CurrentOpenDoorIndex() const { return currentOpenDoorIndex; }
    const std::shared_ptr<CarStatus>& Status() const { return carStatus; }
    IComplexCarPresenter* Presenter() const { return carPresenter; }
    CarExitObstacleChecker& ObstacleChecker() { return obstacleChecker; }
    float XInput() const { return xInput; }
    float YInput() const { return yInput; }
    /// The door whose exit point is nearer (0 the driver's); a tie goes to the passenger's.
    static int ChooseDoor(const engine::Vector3& player, const engine::Vector3& driverExit,
                          const engine::Vector3& passengerExit);

private:
    void Stop();
    void Subscribe(bool on);
    void OnHorizontal(const float& value);
    void OnVertical(const float& value);
    void StepState();
    void CheckEnterObstacles();
    void Chase();
    bool WalkStep();
    void Avoidance(const engine::Vector3& target, const engine::Vector3& direction);
    void OpenDoor();
    void EjectCrew();
    void SitDown();
    void Control();
    void TeleportInside();
    bool AbortTest();
    void ForceStop();
    void ResetPlayerBody();
    void ReturnCarToOwner();
    bool PlayerStandsOnCar();
    void SeatCrew();
    /// Hands every seated NPC to the NPC manager as a ragdoll and clears the crew.
    void DropCrew();
    /// Unparents the seated NPC's model, returns the seated body to the pool and gives the model (or nullptr).
    engine::SceneObject* ReleaseSeated(std::size_t seat);
    void ReleaseCarBody();
    void TheftTest();
    void RefreshDamageEffect();
    engine::Transform* CarRoot() const;
    engine::Transform* PlayerTransform() const;
    ComplexCarPresenter* CarTemplate() const;
    void SetAllPlayerColliders(bool enabled);

    Corvane::Core::CorvaneContext* context = nullptr;

    Player::ComplexPlayerPresenter* playerPresenter = nullptr;
    std::vector<engine::Collider*> playerColliders;
    std::shared_ptr<CarStatus> carStatus;
    const CarInfo* carInfo = nullptr;
    IComplexCarPresenter* carPresenter = nullptr;
    IVehicleManager* lastVehicleManager = nullptr;
    int currentOpenDoorIndex = 0;
    float sitProgress = 0.0f;
    float openDoorProgress = 0.0f;
    float ejectProgress = 0.0f;
    bool ejectReported = false;
    std::vector<std::optional<NPC::SitNPC>> seatedNPCs;
    float xInput = 0.0f;
    float yInput = 0.0f;
    float currentAvoidAngle = 0.0f;
    float avoidStartTime = 0.0f;
    float timeSinceStartPlay = 0.0f;
    std::vector<int> vehicleIDs;
    GoToCarActorState currentState = GoToCarActorState::Inactive;
    GoToCarActorState nextState = GoToCarActorState::Inactive;
    float transitionTime = 0.0f;
    bool isStopped = true;
    bool subscribed = false;
    CarExitObstacleChecker obstacleChecker;
    std::array<engine::RaycastHit, 10> hitsBuffer{};
    Global::VFX::SimpleDirectedVFXParameters bloodVFX{"Hit/Blood"};
    Global::VFX::ParentedVFXParameters damageVFX;
};

} // namespace Zumbra::Velk::Mission::Vehicle
