#include "game/world/traffic/TrafficCarSource.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/world/traffic/TrafficManager.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarEntry, "Zumbra.Velk.Mission.TrafficManager.TrafficCarEntry")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(model);
    ENGINE_FIELD(mass);
    ENGINE_FIELD(defaultHealth);
    ENGINE_FIELD(VelocityTrafficMin);
    ENGINE_FIELD(VelocityTrafficMax);
    ENGINE_FIELD(RandomLaneChange);
    ENGINE_FIELD(TrafficEngineSound);
}

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarBody, "Zumbra.Velk.Mission.TrafficManager.TrafficCarBody") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::TrafficManager::TrafficCarSource, "Zumbra.Velk.Mission.TrafficManager.TrafficCarSource")
{
    ENGINE_FIELD(cars);
    ENGINE_FIELD(bodyLayer);
}

namespace Zumbra::Velk::Mission::TrafficManager {

TrafficCarSource::TrafficCarSource(const TrafficCarSource& other)
    : engine::Component(other), cars(other.cars), bodyLayer(other.bodyLayer)
{
}

TrafficCarSource::~TrafficCarSource() = default;

void TrafficCarSource::OnCreate()
{
    infos.clear();
    infos.reserve(cars.size());
    for (const TrafficCarEntry& entry : cars) {
        TrafficCarInfo info;
        info.name = entry.name;
        info.mass = entry.mass;
        info.defaultHealth = entry.defaultHealth;
        info.VelocityTrafficMin = entry.VelocityTrafficMin;
        info.VelocityTrafficMax = entry.VelocityTrafficMax;
        info.RandomLaneChange = entry.RandomLaneChange;
        info.TrafficEngineSound = entry.TrafficEngineSound;
        infos.push_back(info);
    }
    parked.reserve(64);
    if (auto* traffic = GetSceneObject()->GetComponent<TrafficManager>()) {
        traffic->carSource = this;
    }
}

bool TrafficCarSource::GetRandomCarForSpawn(int sector, CarSpawnInfo& spawnInfo)
{
    (void)sector;
    if (infos.empty()) {
        return false;
    }
    spawnInfo.InfoCar = &infos[static_cast<std::size_t>(random.Range(0, static_cast<int>(infos.size())))];
    spawnInfo.CrewCount = random.Range(1, 3);
    spawnInfo.OnlyParking = false;
    return true;
}

TrafficCarBody* TrafficCarSource::MakeBody(int entry, TrafficCar::State state)
{
    const TrafficCarEntry& car = cars[static_cast<std::size_t>(entry)];
    if (!car.model) {
        return nullptr;
    }
    // Bodies live under the source, so they last as long as the traffic that drives them.
    engine::SceneObject* copy = car.model->Instantiate(GetTransform());
    if (copy == nullptr) {
        return nullptr;
    }
    auto* body = copy->AddComponent<TrafficCarBody>();
    body->entry = entry;
    body->state = state;
    body->vehicle = copy->GetComponent<Vehicle::Physics::CarVehicleParent>();
    if (state == TrafficCar::State::Physics) {
        auto* rigid = copy->AddComponent<engine::Rigidbody>();
        rigid->SetMass(car.mass);
        body->body = rigid;
    } else {
        static constexpr const char* names[4] = {"FullStopForwardSensor", "FullStopLeftSensor", "FullStopRightSensor",
                                                 "DecelerationForwardSensor"};
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* sensor = engine::SceneObject::Create(names[i]);
            sensor->GetTransform()->SetParent(copy->GetTransform(), false);
            body->sensors[i] = sensor->GetTransform();
        }
    }
    copy->SetActive(true);
    return body;
}

ITrafficCarBody* TrafficCarSource::TakeBody(const TrafficCarInfo& info, TrafficCar::State state)
{
    const int entry = static_cast<int>(&info - infos.data());
    if (entry < 0 || entry >= static_cast<int>(infos.size())) {
        return nullptr;
    }
    for (std::size_t i = 0; i < parked.size(); ++i) {
        TrafficCarBody* body = parked[i].Get();
        if (body != nullptr && body->entry == entry && body->state == state) {
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
            body->GetSceneObject()->SetActive(true);
            return body;
        }
    }
    return MakeBody(entry, state);
}

void TrafficCarSource::ReturnBody(ITrafficCarBody* body)
{
    auto* pooled = dynamic_cast<TrafficCarBody*>(body);
    if (pooled == nullptr) {
        return;
    }
    if (engine::Rigidbody* rigid = pooled->GetRigidBody()) {
        rigid->SetVelocity({});
        rigid->SetAngularVelocity({});
    }
    pooled->GetSceneObject()->SetActive(false);
    pooled->GetTransform()->SetPosition({0, -1000, 0});
    parked.emplace_back(pooled);
}

} // namespace Zumbra::Velk::Mission::TrafficManager
