#pragma once

// The cars traffic spawns in play until the vehicle database and the districts provide them: a list of car
// entries with their rig prefabs, drawn uniformly for every sector, and pools of kinematic and physics bodies
// made from the rigs.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "game/world/traffic/TrafficCar.h"

#include <memory>
#include <string>
#include <vector>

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
};

/// A pooled body: a copy of the rig with the four sensors of a kinematic car, or with a rigid body.
class TrafficCarBody final : public engine::Component, public ITrafficCarBody {
    ENGINE_COMPONENT(TrafficCarBody, engine::Component)

public:
    engine::Transform* GetTransform() override { return engine::Component::GetTransform(); }
    Vehicle::Physics::CarVehicleParent* GetCarVehicle() override { return vehicle.Get(); }
    engine::Rigidbody* GetRigidBody() override { return body.Get(); }
    engine::Transform* GetFullStopForwardSensor() override { return sensors[0].Get(); }
    engine::Transform* GetFullStopLeftSensor() override { return sensors[1].Get(); }
    engine::Transform* GetFullStopRightSensor() override { return sensors[2].Get(); }
    engine::Transform* GetDecelerationForwardSensor() override { return sensors[3].Get(); }

    engine::Handle<Vehicle::Physics::CarVehicleParent> vehicle;
    engine::Handle<engine::Rigidbody> body;
    engine::Handle<engine::Transform> sensors[4];
    int entry = -1;
    TrafficCar::State state = TrafficCar::State::Simple;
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

    bool GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo) override;
    ITrafficCarBody* TakeBody(const TrafficCarInfo& info, TrafficCar::State state) override;
    void ReturnBody(ITrafficCarBody* body) override;

    void OnCreate() override;

private:
    TrafficCarBody* MakeBody(int entry, TrafficCar::State state);

    engine::Random random{100501};
    std::vector<TrafficCarInfo> infos;
    std::vector<engine::Handle<TrafficCarBody>> parked;
};

} // namespace Zumbra::Velk::Mission::TrafficManager
