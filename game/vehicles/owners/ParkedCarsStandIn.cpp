/*
 * Parks a car at each authored point as soon as a ray finds ground there, and then acts as the
 * owner of those cars. Each car pairs a shared status record with a pooled presenter, and both are
 * found by the record's vehicle ID. PostResolved has to fetch the services first, because without
 * the pool, the databases and the ID generator nothing is parked. Other code can take a record out
 * and hand one back; the presenter's state is saved into the record on the way out and restored
 * from it on the way in. Hits and explosions end in Damage, which passes a car without health to
 * the manager of destroyed vehicles.
 */
#include "game/vehicles/owners/ParkedCarsStandIn.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::ParkedCarPoint, "Zumbra.Velk.Mission.Vehicle.ParkedCarPoint")
{
    ENGINE_FIELD(NameVehicle);
    ENGINE_FIELD(Position);
    ENGINE_FIELD(Yaw);
}

// The parked cars and the marks of points already used are not registered; they are built at run
// time from the authored fields.
ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::ParkedCarsStandIn, "Zumbra.Velk.StandIns.ParkedCarsStandIn")
{
    t.Implements<IVehicleManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(parkedCars);
    ENGINE_FIELD(parkedPresenterPrefab);
    ENGINE_FIELD(groundMask);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

// Copies only the authored fields. Services, cars and marks start empty, so two instances never
// share a presenter that both would return to the pool; the copy needs its own PostResolved before
// it can park anything.
ParkedCarsStandIn::ParkedCarsStandIn(const ParkedCarsStandIn& other)
    : engine::Component(other),
      parkedCars(other.parkedCars),
      parkedPresenterPrefab(other.parkedPresenterPrefab),
      groundMask(other.groundMask)
{
}

void ParkedCarsStandIn::PostResolved()
{
    poolManager = Corvane::Core::FindOptionalBean<Velk::Common::Pool::IPoolManager>(context);
    databaseManager = Corvane::Core::FindOptionalBean<Velk::Common::Database::IDatabaseManager>(context);
    generatorID = Corvane::Core::FindOptionalBean<RuntimeID::IRuntimeGeneratorID>(context);
    destroyedVehiclesManager = Corvane::Core::FindOptionalBean<IDestroyedVehiclesManager>(context);
    // The manager of destroyed vehicles is not required here: without it cars still park and lose
    // health, but are never handed over as wrecks.
    if (poolManager == nullptr || databaseManager == nullptr || generatorID == nullptr) {
        engine::Log::Warning("ParkedCarsStandIn: no pool, databases or ids; no car is parked");
        return;
    }
    // One mark for each point. OnUpdate stops at the shorter of the two lists, so points added
    // after this call are not parked.
    spawned.assign(parkedCars.size(), false);
}

void ParkedCarsStandIn::OnUpdate()
{
    if (poolManager == nullptr || databaseManager == nullptr || generatorID == nullptr) {
        return;
    }
    // A car is parked once the ground under its point exists (the location comes after the mission scene).
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    for (std::size_t i = 0; i < parkedCars.size() && i < spawned.size(); ++i) {
        if (spawned[i] || world == nullptr) {
            continue;
        }
        const ParkedCarPoint& point = parkedCars[i];
        engine::RaycastHit hit;
        // The ray starts 20 above the point and is 40 long, so it finds ground up to 20 above or
        // below it: a point at height 5 is searched from 25 down to -15. Triggers are ignored, and
        // a miss is tried again on the next update.
        if (!world->Raycast({point.Position + engine::Vector3::Up() * 20.0f, engine::Vector3::Down()}, 40.0f, &hit,
                            engine::QueryFilter{groundMask, engine::QueryTriggerInteraction::Ignore})) {
            continue;
        }
        // Marked before the car is built, so a point whose car cannot be created is not retried
        // every frame, and a car taken away later is not replaced.
        spawned[i] = true;
        const auto& info = databaseManager->GetInfo<CarInfo>(point.NameVehicle);
        // The car stands 0.3 above the ground that was hit; the height of the point itself serves
        // only to place the ray.
        std::shared_ptr<VehicleStatus> status = CreateVehicleStatus(
            info, *generatorID, databaseManager, random, hit.point + engine::Vector3::Up() * 0.3f,
            engine::Quaternion::AngleAxis(point.Yaw, engine::Vector3::Up()));
        AddVehicleControl(std::move(status));
    }
}

// The returned pointer refers into the cars vector, so adding or removing a car invalidates it.
ParkedCarsStandIn::Container* ParkedCarsStandIn::Find(int id)
{
    for (Container& car : cars) {
        if (car.Status->VehicleID == id) {
            return &car;
        }
    }
    return nullptr;
}

const ParkedCarsStandIn::Container* ParkedCarsStandIn::Find(int id) const
{
    // The cast lets both overloads share one search, which changes nothing in the object.
    return const_cast<ParkedCarsStandIn*>(this)->Find(id);
}

bool ParkedCarsStandIn::IsContainsID(int id) const { return Find(id) != nullptr; }

std::shared_ptr<VehicleStatus> ParkedCarsStandIn::RemoveVehicleControl(int id)
{
    for (std::size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].Status->VehicleID != id) {
            continue;
        }
        // The entry is copied out before the erase, which would otherwise destroy it or shift
        // another car into its place.
        Container car = cars[i];
        cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(i));
        if (car.Presenter != nullptr) {
            // The state has to be saved while the presenter still belongs to this car; once
            // returned, the pool may give it to another user.
            car.Status->SaveData(*car.Presenter);
            poolManager->ReturnToPool(car.Presenter);
        }
        return car.Status;
    }
    // Null tells the caller that no car here has this ID.
    return nullptr;
}

// Takes a new car from OnUpdate or a record handed back by another owner, and gives it a pooled
// presenter. If the record, its info, the pool, the template or the model is missing, the record
// is not kept.
void ParkedCarsStandIn::AddVehicleControl(std::shared_ptr<VehicleStatus> vehStatus)
{
    if (vehStatus == nullptr || vehStatus->Info == nullptr || poolManager == nullptr) {
        return;
    }
    engine::SceneObject* templateRoot = parkedPresenterPrefab ? parkedPresenterPrefab->Root() : nullptr;
    auto* presenterTemplate = templateRoot != nullptr ? templateRoot->GetComponent<DummyPhysicsCarPresenter>() : nullptr;
    if (presenterTemplate == nullptr || !vehStatus->Info->model) {
        engine::Log::Warning("ParkedCarsStandIn: no parked body for " + vehStatus->Info->GetName());
        return;
    }
    // Parked cars carry nobody: a crew handed back goes with the record but sits in no body here.
    auto* presenter = poolManager->GetFromPool(*presenterTemplate);
    presenter->Setup(context, *vehStatus->Info->model, vehStatus->CurrentVehiclePalette, vehStatus->Info->mass,
                     vehStatus->VehicleID);
    // Follows Setup, so the saved state is applied to a body that already has its model and mass.
    vehStatus->RestoreData(*presenter);
    // Named after its entry, so that scripts and the developer tools can find a parked car.
    presenter->GetSceneObject()->SetName(vehStatus->Info->GetName());
    // The record is moved last, because the lines above still read it.
    cars.push_back({std::move(vehStatus), presenter});
}

void ParkedCarsStandIn::SetCarRemovableInactiveSector(int id, bool removableInactiveSector)
{
    if (Container* car = Find(id)) {
        car->Status->RemovableInactiveSector = removableInactiveSector;
    }
}

bool ParkedCarsStandIn::GetVehiclePositionAndRotation(int id, engine::Vector3& pos, engine::Quaternion& rot)
{
    const Container* car = Find(id);
    if (car == nullptr || car->Presenter == nullptr) {
        // The outputs are written on failure too, so a caller that ignores the result still reads
        // defined values.
        pos = engine::Vector3::Zero();
        rot = engine::Quaternion::Identity();
        return false;
    }
    pos = car->Presenter->GetPosition();
    rot = car->Presenter->GetRotation();
    return true;
}

bool ParkedCarsStandIn::IsPlayerCanGetInVehicle(int id)
{
    const Container* car = Find(id);
    return car != nullptr && car->Presenter != nullptr && !car->Status->IsDead &&
           VehicleUtils::PossibleGetInInteract(*car->Presenter, engine::Vector3::Up(), *car->Status);
}

// Subtracts health and gives up the car once none is left. A car with 100 health that takes 30
// stays with 70; another 80 brings it to -10, and it is removed and handed over. Unknown, dead and
// invulnerable cars are left unchanged.
void ParkedCarsStandIn::Damage(int id, float damage)
{
    Container* car = Find(id);
    if (car == nullptr || car->Status->IsDead || car->Status->Info->invulnerable) {
        return;
    }
    car->Status->CurrentHealth -= damage;
    if (car->Status->CurrentHealth > 0.0f || destroyedVehiclesManager == nullptr) {
        return;
    }
    // Removing the car saves its last state, returns its presenter to the pool and leaves the
    // pointer from Find invalid, so only the returned record may be used from here on.
    std::shared_ptr<VehicleStatus> status = RemoveVehicleControl(id);
    destroyedVehiclesManager->DestroyVehicle(std::move(status));
}

// The owner ID is the ID of the vehicle that was hit; the other party, the damage type and the hit
// geometry play no part.
void ParkedCarsStandIn::Hit(int ownerID, int, float damage, UniversalDialing::DamageType, const engine::Vector3&,
                            const engine::Vector3&)
{
    Damage(ownerID, damage);
}

void ParkedCarsStandIn::HitMelee(int ownerID, int, float damage, const engine::Vector3&, const engine::Vector3&,
                                 UniversalDialing::DamageType)
{
    Damage(ownerID, damage);
}

void ParkedCarsStandIn::Explode(int id, int, const engine::Vector3&, const engine::Vector3& explosionDirection, float damage,
                                UniversalDialing::DamageType, float force, engine::ForceMode applyForceMode)
{
    Container* car = Find(id);
    if (car == nullptr) {
        return;
    }
    if (engine::Rigidbody* body = car->Presenter != nullptr ? car->Presenter->GetRigidBody() : nullptr) {
        // The push comes before the damage, which may return the presenter to the pool and
        // invalidate the car pointer. Dead and invulnerable cars are pushed as well, since those
        // checks sit in Damage.
        body->AddForce(explosionDirection * force, applyForceMode);
    }
    Damage(id, damage);
}

} // namespace Zumbra::Velk::Mission::Vehicle
