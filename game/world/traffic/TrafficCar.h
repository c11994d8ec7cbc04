#pragma once

// The records of ambient traffic: what traffic reads of a car's entry, the status that travels with a car, the
// pooled body it drives, and the per-car record of the traffic manager.

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/services/presentation/VFXManager.h"

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AerostatController;

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class SceneObject;
}
namespace Zumbra::Velk::Mission::Vehicle::Helpers {
struct VehicleSit;
}
namespace Zumbra::Velk::Mission::Vehicle::Physics {
class CarVehicleParent;
}
namespace Zumbra::Velk::Mission::RoadSystem {
struct RoadPoint;
}
namespace Zumbra::Velk::Mission::Vehicle {
class CarInfo;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
class NPCInfo;
}

namespace Zumbra::Velk::Mission::TrafficManager {

/// The fields of a car's entry that traffic reads (the vehicle database's car entries carry them).
struct TrafficCarInfo {
    std::string name;
    float mass = 1200.0f;
    int defaultHealth = 100;
    bool invulnerable = false;
    engine::Vector3 FullStopForwardSensorOffset{0.0f, 0.7f, 3.6f};
    engine::Vector3 FullStopLeftSensorOffset{-0.6f, 0.7f, 3.0f};
    engine::Vector3 FullStopRightSensorOffset{0.6f, 0.7f, 3.0f};
    engine::Vector3 DecelerationForwardSensorOffset{0.0f, 0.7f, 6.5f};
    engine::Vector3 FullStopForwardSensorHalfExtends{0.7f, 0.4f, 0.9f};
    engine::Vector3 FullStopLeftSensorHalfExtends{0.25f, 0.4f, 0.25f};
    engine::Vector3 FullStopRightSensorHalfExtends{0.25f, 0.4f, 0.25f};
    engine::Vector3 DecelerationForwardSensorHalfExtends{0.8f, 0.4f, 2.0f};
    float Compression = 0.7f;
    float RotationSpeed = 3.5f;
    float VelocityTrafficMin = 4.0f;
    float VelocityTrafficMax = 10.0f;
    float AccelerationRate = 5.0f;
    float DecelerationRate = 10.0f;
    float RandomLaneChange = 0.2f;
    float RearOffset = 1.4f;
    float CheckPointDetectionRadius = 3.0f;
    std::string TrafficEngineSound = "None";
    RangedFloat afterBumpWaitingTime{2.0f, 4.0f};
    /// The vehicle database's entry of the same name: what the wrecks, the other owners and the get-in test
    /// read; nullptr while the databases do not hold it.
    const Vehicle::CarInfo* VehicleInfo = nullptr;
};

/// The record that travels with a car between its owners.
struct TrafficCarStatus {
    int VehicleID = -1;
    const TrafficCarInfo* Info = nullptr;
    float CurrentHealth = 0.0f;
    bool IsDead = false;
    bool RemovableInactiveSector = true;
    int EngineSoundID = -1;
    /// At most a driver and a passenger ride in a traffic car.
    static constexpr int MaxCrew = 2;
    /// Crew members by seat (seat 0 drives) for the first CrewCount seats; false marks a dead one. A fixed array,
    /// so the record copies between owners without touching the heap.
    int CrewCount = 0;
    std::array<bool, MaxCrew> CrewAlive{};
    /// Each seat's NPC: its runtime id (-1 for an empty seat), its kind (nullptr when the databases do not hold
    /// it) and its health (negative: full).
    std::array<int, MaxCrew> CrewIDs{-1, -1};
    std::array<Velk::Common::Database::NPCInfo*, MaxCrew> CrewInfo{};
    std::array<float, MaxCrew> CrewHP{-1.0f, -1.0f};
    bool DriverAlive() const { return CrewCount > 0 && CrewAlive[0]; }
    /// Whether a seat holds a policeman (a living one only, when asked so).
    bool HasPoliceCrew(bool aliveOnly) const;
    engine::Vector3 LastWorldPosition;
    engine::Quaternion LastWorldRotation;
    /// The balloon lifting the car, if any.
    std::shared_ptr<::AerostatController> AerostatController;
};

/// The body a car drives in: the kinematic body (with its four sensors) or the physics body. Bodies come from
/// and go back to a pool.
class ITrafficCarBody {
public:
    virtual ~ITrafficCarBody() = default;
    /// The body's root transform.
    virtual engine::Transform* GetTransform() = 0;
    /// The wheel and suspension animator; nullptr when the model has none.
    virtual Vehicle::Physics::CarVehicleParent* GetCarVehicle() = 0;
    /// The rigid body of a physics body; nullptr on a kinematic one.
    virtual engine::Rigidbody* GetRigidBody() = 0;
    /// The sensor transforms of a kinematic body (nullptr on a physics one).
    virtual engine::Transform* GetFullStopForwardSensor() = 0;
    virtual engine::Transform* GetFullStopLeftSensor() = 0;
    virtual engine::Transform* GetFullStopRightSensor() = 0;
    virtual engine::Transform* GetDecelerationForwardSensor() = 0;
    /// Where the smoke and fire of a damaged car sit.
    virtual engine::Transform* GetDamageParticlePoint() { return GetTransform(); }
    /// The car the body stands for (what shots and bumps on it name); -1 while it is free.
    virtual void SetVehicleID(int id) { (void)id; }
    /// Whether a blow on this collider of the body throws the crew out at a lower impulse.
    virtual bool IsDropRagdollCollider(const engine::Collider* collider) const
    {
        (void)collider;
        return false;
    }
    /// Seat i of the model (0 drives); nullptr beyond its seats.
    virtual Vehicle::Helpers::VehicleSit* GetSeat(int seat)
    {
        (void)seat;
        return nullptr;
    }
};

/// A seated crew member's body: a pooled carrier holding an NPC model, bound to it once when both were made,
/// so seating a crew in play only moves objects.
class ITrafficCrewMember {
public:
    virtual ~ITrafficCrewMember() = default;
    /// The carrier's transform (the model hangs below it).
    virtual engine::Transform* GetTransform() = 0;
    /// The carrier's animator; nullptr when it has none.
    virtual engine::Animator* GetAnimator() = 0;
    /// The NPC model it wears (what a thrown-out crew member's body takes its pose from); nullptr when none.
    virtual engine::SceneObject* GetModel() { return nullptr; }
};

/// One managed car.
struct TrafficCar {
    enum class State : int { Simple = 0, Physics = 1 };

    TrafficCarStatus Status;
    const TrafficCarInfo* Info = nullptr;
    ITrafficCarBody* Presenter = nullptr;
    Vehicle::Physics::CarVehicleParent* VehicleParent = nullptr;
    const RoadSystem::RoadPoint* NextNode = nullptr;
    float Velocity = 0.0f;
    float VelocityMax = 0.0f;
    bool Accelerate = true;
    bool Parking = false;
    float StopWaitingTime = std::numeric_limits<float>::max();
    float BumpWaitingTime = std::numeric_limits<float>::max();
    float MaxStopWaitingTime = 0.0f;
    float MaxBumpWaitingTime = 0.0f;
    State CurrentState = State::Simple;
    engine::Vector3 LastPosition;
    engine::Quaternion LastRotation;
    /// The smoke or fire on the body; its type is "None" while none plays.
    Global::VFX::ParentedVFXParameters DamageVFXParameters;
    /// Why a moving car stands at its last full stop: nothing that explains it (a car, walker or wall in the
    /// lane), a red line, or the queue behind another traffic car that drives or waits for a reason itself.
    enum class StopCause : int { Unexplained = 0, RedLine = 1, Queue = 2 };
    StopCause Stop = StopCause::Unexplained;
    /// The traffic car it queues behind (its id; -1 for none).
    int StoppedBehind = -1;
    /// Time a moving car has stood still without a red line or a queue ahead since it last moved (what the
    /// headless run reports as stuck).
    float StandStillTime = 0.0f;
    /// Time it has stood at a red line or in a queue since it last moved.
    float RedLineWaitTime = 0.0f;
    /// The seated crew's bodies by seat (nullptr: an empty seat, or none was free).
    std::array<ITrafficCrewMember*, TrafficCarStatus::MaxCrew> Crew{};

    /// Takes a body and its wheel animator.
    void ChangePresenter(ITrafficCarBody* presenter);
    /// Places the kinematic body's sensors at the entry's offsets.
    void SetupSensors() const;
};

/// The choice of a car for a sector: its entry, its crew size, and whether it may only park.
struct CarSpawnInfo {
    const TrafficCarInfo* InfoCar = nullptr;
    int CrewCount = 0;
    /// The NPC type of each crew seat (seat 0 drives); unset beyond CrewCount and for a car that only parks.
    std::array<const std::string*, TrafficCarStatus::MaxCrew> InfosNPC{};
    bool OnlyParking = false;
};

/// Where traffic's cars and bodies come from: the district's car for a sector and the body pools.
class ITrafficCarSource {
public:
    virtual ~ITrafficCarSource() = default;
    /// The car to spawn in a sector (nullptr: none).
    virtual bool GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo) = 0;
    /// A pooled body of the entry's model for the state, at the origin.
    virtual ITrafficCarBody* TakeBody(const TrafficCarInfo& info, TrafficCar::State state) = 0;
    /// Gives a body back to its pool.
    virtual void ReturnBody(ITrafficCarBody* body) = 0;
    /// A free seated crew member for an NPC of the kind (nullptr: the kind's databases entry is unknown); nullptr
    /// when none is free.
    virtual ITrafficCrewMember* TakeCrew(const Velk::Common::Database::NPCInfo* kind)
    {
        (void)kind;
        return nullptr;
    }
    /// Gives a crew member back to its pool.
    virtual void ReturnCrew(ITrafficCrewMember* crew) { (void)crew; }
    /// Links the cars to the vehicle database's entries of the same names.
    virtual void BindVehicleEntries(const Velk::Common::Database::IDatabaseManager& databases) { (void)databases; }
    /// The car of this name, when one of its kinematic bodies is free; nullptr otherwise.
    virtual const TrafficCarInfo* FindFreeCar(std::string_view name) const
    {
        (void)name;
        return nullptr;
    }
    /// The car whose database entry this is; nullptr when traffic drives no such car.
    virtual const TrafficCarInfo* FindCar(const Vehicle::CarInfo* entry) const
    {
        (void)entry;
        return nullptr;
    }
};

} // namespace Zumbra::Velk::Mission::TrafficManager
