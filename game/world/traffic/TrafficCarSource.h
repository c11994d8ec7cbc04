#pragma once

// The cars traffic spawns in play until the vehicle database and the districts provide them: a list of car
// entries with their rig prefabs, drawn uniformly for every sector, and pools of kinematic and physics bodies
// made from the rigs when the scene loads, so that spawning a car in play builds nothing.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "game/framework/data/Dialing.h"
#include "game/world/traffic/TrafficCar.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
}
namespace Zumbra::Velk::Mission::Vehicle::Helpers {
class CarModelHelper;
class VehicleSource;
}

namespace Zumbra::Velk::Mission::TrafficManager {

class TrafficManager;

/// One car of the list: the entry traffic reads and the rig its bodies are made from.
struct TrafficCarEntry {
    ENGINE_TYPE(TrafficCarEntry, void)
    std::string name;
    engine::AssetRef<engine::Prefab> model;
    float mass = 1200.0f;
    int defaultHealth = 100;
    float VelocityTrafficMin = 4.0f;
    float VelocityTrafficMax = 10.0f;
    float RandomLaneChange = 0.2f;
    std::string TrafficEngineSound = "None";
    /// Only the police ask for it (with their own crew): the source's own draw never picks it for a civilian one.
    bool policeOnly = false;
};

/// A pooled body: a copy of the rig with the four sensors of a kinematic car, or with a rigid body. It names
/// its car to shots and blows and tells traffic what it bumps into.
class TrafficCarBody final : public engine::Component,
                             public ITrafficCarBody,
                             public RuntimeID::IWithID,
                             public engine::ICollisionHandler {
    ENGINE_COMPONENT(TrafficCarBody, engine::Component)

public:
    int ID() const override { return vehicleID; }
    void SetVehicleID(int id) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Transform* GetTransform() override { return engine::Component::GetTransform(); }
    Vehicle::Physics::CarVehicleParent* GetCarVehicle() override { return vehicle.Get(); }
    engine::Rigidbody* GetRigidBody() override { return body.Get(); }
    engine::Transform* GetFullStopForwardSensor() override { return sensors[0].Get(); }
    engine::Transform* GetFullStopLeftSensor() override { return sensors[1].Get(); }
    engine::Transform* GetFullStopRightSensor() override { return sensors[2].Get(); }
    engine::Transform* GetDecelerationForwardSensor() override { return sensors[3].Get(); }
    Vehicle::Helpers::VehicleSit* GetSeat(int seat) override;
    bool IsDropRagdollCollider(const engine::Collider* collider) const override;

    engine::Handle<Vehicle::Physics::CarVehicleParent> vehicle;
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::Transform> sensors[4];
    /// The get-in zone's identity: the player's trigger finds the car it stands for through it.
    engine::Handle<Vehicle::Helpers::VehicleSource> source;
    /// The rig's seats.
    engine::Handle<Vehicle::Helpers::CarModelHelper> model;
    int entry = -1;
    TrafficCar::State state = TrafficCar::State::Simple;
    /// Its place in the row where free bodies wait.
    int parkSlot = 0;
    int vehicleID = -1;
    /// Who hears its bumps.
    UniversalDialing::ICollisionEnterManager* owner = nullptr;
};

/// A pooled crew member: the seated carrier (with its in-car animator) and the NPC model bound below it. The
/// model's colliders stay off: shots at a crew go to the car and its seats' hit cylinders.
class TrafficCrewMember final : public ITrafficCrewMember {
public:
    engine::Transform* GetTransform() override;
    engine::Animator* GetAnimator() override { return animator.Get(); }
    engine::SceneObject* GetModel() override { return modelObject.Get(); }

    engine::Handle<engine::SceneObject> carrier;
    engine::Handle<engine::SceneObject> modelObject;
    engine::Handle<engine::Animator> animator;
    /// The model prefab it wears.
    const engine::Prefab* model = nullptr;
    int parkSlot = 0;
};

/// A scene component beside the traffic manager; hands itself to it at start.
class TrafficCarSource final : public engine::Component, public ITrafficCarSource {
    ENGINE_COMPONENT(TrafficCarSource, engine::Component)

public:
    TrafficCarSource() = default;
    TrafficCarSource(const TrafficCarSource& other);
    ~TrafficCarSource() override;

    std::vector<TrafficCarEntry> cars;
    /// The layer of the bodies' colliders (what the cars' sensors look for).
    int bodyLayer = 9;
    /// Kinematic bodies made per entry at load; a car is only drawn while one of them is free.
    int bodiesPerCar = 8;
    /// Physics bodies made per entry at load; a bumped car beyond them gets a body made then.
    int physicsBodiesPerCar = 2;
    /// The seated carrier and the NPC model of the crews, and how many crew members are made at load; a car
    /// spawned while none is free drives with its crew unseen.
    engine::AssetRef<engine::Prefab> crewCarrier;
    engine::AssetRef<engine::Prefab> crewModel;
    /// The bone-name prefix of the crew model's rig.
    std::string crewAvatar;
    int crewCount = 40;
    /// The NPC kinds (database ids) a car's seats are drawn from, each seat apart; none: the crews have no kind,
    /// and nobody of them can be thrown out of a car.
    std::vector<std::string> crewKinds;

    bool GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo) override;
    ITrafficCarBody* TakeBody(const TrafficCarInfo& info, TrafficCar::State state) override;
    void ReturnBody(ITrafficCarBody* body) override;
    void BindVehicleEntries(const Velk::Common::Database::IDatabaseManager& databases) override;
    const TrafficCarInfo* FindCar(const Vehicle::CarInfo* entry) const override;
    const TrafficCarInfo* FindFreeCar(std::string_view name) const override;
    ITrafficCrewMember* TakeCrew(const Velk::Common::Database::NPCInfo* kind) override;
    void ReturnCrew(ITrafficCrewMember* crew) override;

    void OnCreate() override;

    /// Free bodies of an entry in a state (tests).
    int FreeBodies(int entry, TrafficCar::State state) const;
    /// Bodies made since load, pooled or in use (tests).
    int MadeBodies() const { return madeBodies; }
    /// Crew members waiting in the pool (tests).
    int FreeCrew() const { return static_cast<int>(freeCrew.size()); }

private:
    TrafficCarBody* MakeBody(int entry, TrafficCar::State state);
    void AddGetInZone(engine::SceneObject& copy, TrafficCarBody& body) const;
    std::vector<engine::Handle<TrafficCarBody>>& FreeList(int entry, TrafficCar::State state);
    void Park(TrafficCarBody& body);
    static void UploadMeshes(TrafficCarBody& body);
    void MakeCrew();
    void ParkCrew(TrafficCrewMember& crew);

    engine::Random random{100501};
    /// The crews' kinds are drawn apart from the cars, so the cars drawn stay the same with or without kinds.
    engine::Random crewRandom{100502};
    std::vector<TrafficCarInfo> infos;
    /// Free bodies by entry, kinematic ones at even and physics ones at odd indexes; each keeps room for every
    /// body of its kind, so giving one back never grows it.
    std::vector<std::vector<engine::Handle<TrafficCarBody>>> freeBodies;
    std::vector<int> madeByList;
    int madeBodies = 0;
    /// Every crew member made, and the free ones (room kept for all, so giving one back never grows it).
    std::vector<std::unique_ptr<TrafficCrewMember>> crew;
    std::vector<TrafficCrewMember*> freeCrew;
    TrafficManager* traffic = nullptr;
};

} // namespace Zumbra::Velk::Mission::TrafficManager
