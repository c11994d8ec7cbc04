/*
 * Turns destroyed vehicles into pooled wrecks and takes them away again after a fixed time.
 * DestroyVehicle marks the record dead, dresses a presenter from the pool, throws it, sets off the
 * blast and stores record and presenter together in containers, where the later calls find them by
 * vehicle id. OnPhysicsStep measures a wreck's age from the record's DeadTime, which a balloon
 * keeps renewing, and removes wrecks through ReturnWreck. Resolve has to run first: without a pool
 * manager DestroyVehicle throws, while the other services may be absent and are then skipped.
 */
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/IExplosionManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/ISectorManager.h"

#include <stdexcept>

namespace Zumbra::Velk::Mission::Vehicle {

namespace {

// Turns the exception for a missing bean into null, so that a service can be absent. Other
// exceptions pass through to the caller.
template <class T>
T* Optional(Corvane::Core::CorvaneContext& beans)
{
    try {
        return beans.GetBean<T>();
    } catch (const Corvane::Core::NoSuchBeanException&) {
        return nullptr;
    }
}

} // namespace

DestroyedVehiclesManager::DestroyedVehiclesManager()
{
    // Room for ten wrecks without moving the list in memory. It is no limit: an eleventh makes the
    // vector grow.
    containers.reserve(10);
    ignored_.reserve(16);
}

// Copies the template references and leaves out the wrecks and the services. A copied list would
// have two managers returning the same presenters to the pool. The copy needs its own Resolve.
DestroyedVehiclesManager::DestroyedVehiclesManager(const DestroyedVehiclesManager& other)
    : engine::Component(other),
      destroyedVehiclePresenter(other.destroyedVehiclePresenter),
      destroyedVehiclePresenterPrefab(other.destroyedVehiclePresenterPrefab)
{
    containers.reserve(10);
    ignored_.reserve(16);
}

void DestroyedVehiclesManager::Resolve(Corvane::Core::CorvaneContext* beans)
{
    // A null context is stored as it is, and no service is looked up.
    context = beans;
    if (beans == nullptr) {
        return;
    }
    poolManager = Optional<Velk::Common::Pool::IPoolManager>(*beans);
    explosionManager = Optional<Explosions::IExplosionManager>(*beans);
    aerostatManager = Optional<IAerostatManager>(*beans);
    sectorManager = Optional<Velk::Common::SectorManager::ISectorManager>(*beans);
    soundManager = Optional<Global::Sound::ISoundManager>(*beans);
    gameplayTrackingManager = Optional<Global::TimeTracking::IGameplayTrackingManager>(*beans);
}

// The returned transform belongs to a pooled presenter, so it stands for this wreck until
// ReturnWreck gives the presenter back. Every check that throws comes before containers is
// touched, so a failed call leaves no entry behind.
engine::Transform* DestroyedVehiclesManager::DestroyVehicle(std::shared_ptr<VehicleStatus> vehicleStatus)
{
    if (vehicleStatus == nullptr || vehicleStatus->Info == nullptr) {
        throw std::invalid_argument("A vehicle to destroy needs its record and entry");
    }
    VehicleStatus& status = *vehicleStatus;
    const VehicleInfo& info = *status.Info;
    // Set before anything below can throw: the vehicle counts as dead even when no wreck can be
    // built for it.
    status.IsDead = true;
    status.DeadTime = engine::Time::GameTime();
    // The loop runs over the addresses of the ids so that it can reset them. -1 means that no
    // sound is playing, and the reset keeps a later pass from stopping the same id again.
    for (int* sound : {&status.EngineSoundID, &status.SpecificProcessSoundID}) {
        if (*sound != -1) {
            if (soundManager != nullptr) {
                soundManager->Stop(*sound);
            }
            *sound = -1;
        }
    }
    DestroyedVehiclePresenter* wreckTemplate = WreckTemplate();
    // Tested before a presenter is taken from the pool, so there is nothing to give back when this
    // throws.
    if (wreckTemplate == nullptr || poolManager == nullptr) {
        throw std::runtime_error("No wreck presenter template was found for the vehicle entry `" + info.GetName() + "`" +
                                 (info.AssetPath().empty() ? std::string() : " (" + info.AssetPath() + ")"));
    }
    if (!info.destroyedModel) {
        throw std::runtime_error("The vehicle entry `" + info.GetName() + "` has no wreck model");
    }
    DestroyedVehiclePresenter* wreck = poolManager->GetFromPool(*wreckTemplate);
    // Setup can fail after the presenter has left the pool. It is returned before the error goes
    // on, or it would be lost to later wrecks.
    try {
        wreck->Setup(context, *info.destroyedModel, status.CurrentVehiclePalette, info.mass, status.VehicleID);
    } catch (...) {
        poolManager->ReturnToPool(wreck);
        throw;
    }
    // Gives the wreck the last pose of the vehicle. It must come before the blast, which is placed
    // at the wreck's position.
    status.RestoreData(*wreck);

    if (engine::Rigidbody* body = wreck->GetRigidBody()) {
        engine::Random& random = engine::GlobalRandom();
        // A plain force acts for one physics step and is divided by the mass: 250000 on 1000 kg
        // for 0.02 s gives 5 m/s upward. Heavier vehicles are thrown less high.
        body->AddForce(engine::Vector3(0.0f, BodyForce, 0.0f), engine::ForceMode::Force);
        // Each axis gets its own random torque between -BodyForce and BodyForce, so wrecks of the
        // same model tumble differently.
        body->AddTorque(engine::Vector3(random.Range(-BodyForce, BodyForce), random.Range(-BodyForce, BodyForce),
                                        random.Range(-BodyForce, BodyForce)),
                        engine::ForceMode::Force);
    }
    wreck->DetachVehicleParts();

    // A wreck never starts with a balloon: the one the vehicle had blows away.
    if (status.AerostatController != nullptr) {
        if (aerostatManager != nullptr) {
            aerostatManager->RegisterAerostat(status.VehicleID, this);
        }
        status.AerostatController->Attach(wreck->GetRigidBody(), status.AerostatController->GetAttachPoint());
        // This also clears the controller. If it stayed, OnPhysicsStep would go on renewing
        // DeadTime and the wreck would not expire.
        RemoveBallon(status);
    }

    if (explosionManager != nullptr) {
        // The buffer is a member that is reused from wreck to wreck, so the explosion manager gets
        // a view that holds until the next DestroyVehicle.
        ignored_.clear();
        for (const auto& collider : wreck->GetAllColliders()) {
            // The handles can be empty, so only colliders that still exist go into the list that
            // keeps the blast off the wreck itself.
            if (engine::Collider* c = collider.Get()) {
                ignored_.push_back(c);
            }
        }
        explosionManager->InitExplosion(-1, Explosions::ExplosionType::Car, wreck->GetPosition(), ignored_);
    }

    // The record's pointer moves into the list, which keeps the object alive. The references
    // status and info stay valid, and info is still read below.
    containers.push_back({std::move(vehicleStatus), wreck});
    if (gameplayTrackingManager != nullptr) {
        using Global::TimeTracking::TrackingId;
        gameplayTrackingManager->TrackEvent(TrackingId::VehicleDestroyed, 1);
        // A police vehicle counts under both events, so the general count includes the police
        // ones.
        if (info.kindred == NPC::Kindred::Police) {
            gameplayTrackingManager->TrackEvent(TrackingId::PoliceVehicleDestroyed, 1);
        }
    }
    return wreck->GetSceneObject()->GetTransform();
}

// A direct reference to a presenter wins over the prefab, whose root object has to carry the
// component. Null means that neither gave one.
DestroyedVehiclePresenter* DestroyedVehiclesManager::WreckTemplate() const
{
    if (DestroyedVehiclePresenter* presenter = destroyedVehiclePresenter.Get()) {
        return presenter;
    }
    engine::SceneObject* root = destroyedVehiclePresenterPrefab ? destroyedVehiclePresenterPrefab->Root() : nullptr;
    return root != nullptr ? root->GetComponent<DestroyedVehiclePresenter>() : nullptr;
}

bool DestroyedVehiclesManager::IsContainsID(int id) const
{
    for (const VehicleContainer& container : containers) {
        if (container.Status->VehicleID == id) {
            return true;
        }
    }
    return false;
}

// Wrecks are appended at the end and searched from the front, so if two share an id the older one
// is found. The pointer goes stale as soon as the list grows or loses an entry.
DestroyedVehiclesManager::VehicleContainer* DestroyedVehiclesManager::Find(int id)
{
    for (VehicleContainer& container : containers) {
        if (container.Status->VehicleID == id) {
            return &container;
        }
    }
    return nullptr;
}

engine::Rigidbody* DestroyedVehiclesManager::BodyOf(const VehicleContainer& container) const
{
    return container.Presenter != nullptr ? container.Presenter->GetRigidBody() : nullptr;
}

// Asks the controller for its balloon before letting go of it. A second call finds no controller
// and returns, so ReturnWreck can call this for wrecks with or without a balloon.
void DestroyedVehiclesManager::RemoveBallon(VehicleStatus& status)
{
    if (status.AerostatController == nullptr) {
        return;
    }
    if (aerostatManager != nullptr) {
        aerostatManager->RemoveBallon(status.AerostatController->GetBallon());
    }
    status.AerostatController = nullptr;
}

void DestroyedVehiclesManager::ReturnWreck(std::size_t index)
{
    // The entry leaves the list before the balloon and the presenter are released, so a lookup
    // made during the release no longer finds this id. References into containers that the caller
    // holds are invalid from here on.
    VehicleContainer container = std::move(containers[index]);
    containers.erase(containers.begin() + static_cast<std::ptrdiff_t>(index));
    RemoveBallon(*container.Status);
    if (container.Presenter != nullptr) {
        // Whatever others hung on the wreck (the dead driver's body) stays in the world.
        container.Presenter->ReleaseForeignChildren();
        if (poolManager != nullptr) {
            poolManager->ReturnToPool(container.Presenter);
        }
    }
}

void DestroyedVehiclesManager::OnPhysicsStep()
{
    const float now = engine::Time::GameTime();
    // Walks from the back because ReturnWreck erases. The entries that shift down have already
    // been visited, so none is skipped.
    for (std::size_t i = containers.size(); i > 0; --i) {
        VehicleContainer& container = containers[i - 1];
        VehicleStatus& status = *container.Status;
        if (now - status.DeadTime >= DestroyedVehicleLifeTime) {
            ReturnWreck(i - 1);
            // The references container and status point into the erased entry, so the rest of the
            // body must not run.
            continue;
        }
        if (status.AerostatController != nullptr) {
            status.AerostatController->ProceedFixedUpdate();
            // Restarts the lifetime on each step under a balloon. Once the balloon is gone,
            // DeadTime stays at the last such step and the full time runs from there.
            status.DeadTime = now;
            // A wreck under a balloon does not age, so leaving the active sectors is what ends it.
            // This stays the last statement, as the references are invalid after the removal.
            if (sectorManager != nullptr && !sectorManager->IsInActiveSector(container.Presenter->GetPosition())) {
                ReturnWreck(i - 1);
            }
        }
    }
}

void DestroyedVehiclesManager::Kick(int id, float damage, float force, const engine::Vector3& kickPos,
                                    const engine::Vector3& kickDir)
{
    (void)damage; // wrecks take no damage
    if (VehicleContainer* container = Find(id)) {
        if (engine::Rigidbody* body = BodyOf(*container)) {
            // An impulse, so the mass counts: force 10 becomes 20, which moves 1000 kg at 0.02
            // m/s. A hit away from the centre of mass also spins the wreck.
            body->AddForceAtPosition(kickDir * (force * KickForceMultipler), kickPos, engine::ForceMode::Impulse);
        }
    }
}

void DestroyedVehiclesManager::Drag(int id, const engine::Vector3& direction, float force,
                                    engine::Transform*& attachTransform)
{
    // Cleared first, so the caller sees null for an unknown id and not the result of an earlier
    // call.
    attachTransform = nullptr;
    VehicleContainer* container = Find(id);
    if (container == nullptr || container->Presenter == nullptr) {
        return;
    }
    attachTransform = container->Presenter->GetSceneObject()->GetTransform();
    if (engine::Rigidbody* body = BodyOf(*container)) {
        // A change of velocity ignores the mass: force 3 along a unit direction adds 3 m/s to
        // light and heavy wrecks alike.
        body->AddForceAtPosition(direction * force, body->Position(), engine::ForceMode::VelocityChange);
    }
}

void DestroyedVehiclesManager::AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint)
{
    VehicleContainer* container = Find(targetID);
    // A wreck holds one balloon at a time. The test stands before the registration, so a refused
    // call leaves nothing behind with the balloon manager.
    if (container == nullptr || container->Status->AerostatController != nullptr || container->Presenter == nullptr) {
        return;
    }
    Ballon* ballon = aerostatManager != nullptr ? aerostatManager->RegisterAerostat(targetID, this) : nullptr;
    auto controller = std::make_shared<AerostatController>();
    controller->Init(ballon);
    const engine::Transform* root = container->Presenter->GetSceneObject()->GetTransform();
    // The point is stored in the wreck's own space, so it stays at the same spot on the body while
    // the wreck turns and rises.
    controller->Attach(BodyOf(*container), root->InverseTransformPoint(worldAttachPoint));
    // The target height is measured from the hit point in the world and not from the ground below
    // it.
    controller->SetHeight(worldAttachPoint.y + AerostatHeights::CarHeight);
    container->Status->AerostatController = std::move(controller);
}

void DestroyedVehiclesManager::MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point)
{
    if (VehicleContainer* container = Find(attachedObjectId); container != nullptr && container->Status->AerostatController) {
        container->Status->AerostatController->MoveToPoint(point);
    }
}

// An unknown id and a wreck without a balloon give the same answer, a null transform and a zero
// point, so callers test the transform.
void DestroyedVehiclesManager::GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform,
                                              engine::Vector3& localPoint)
{
    attachedTransform = nullptr;
    localPoint = engine::Vector3::Zero();
    if (VehicleContainer* container = Find(attachedObjectId); container != nullptr && container->Status->AerostatController) {
        container->Status->AerostatController->GetAttachPoint(attachedTransform, localPoint);
    }
}

void DestroyedVehiclesManager::BlowBallon(int attachedObjectId)
{
    if (VehicleContainer* container = Find(attachedObjectId)) {
        RemoveBallon(*container->Status);
    }
}

void DestroyedVehiclesManager::StopFollow(int attachedObjectId)
{
    if (VehicleContainer* container = Find(attachedObjectId); container != nullptr && container->Status->AerostatController) {
        container->Status->AerostatController->StopFollow();
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle

namespace V = Zumbra::Velk::Mission::Vehicle;

// Tells the engine's reflection which interfaces the manager answers to. Kicks, pulls and balloon
// calls reach it through these, so a new interface on the class has to be listed here too.
ENGINE_REFLECT(V::DestroyedVehiclesManager, "Zumbra.Velk.Mission.Vehicle.DestroyedVehiclesManager")
{
    t.Implements<V::IDestroyedVehiclesManager, Zumbra::Velk::Mission::UniversalDialing::IAerostatAttacherManager,
                 Zumbra::Velk::Mission::UniversalDialing::IRopeDraggableManager,
                 Zumbra::Velk::Mission::UniversalDialing::IKickableManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(destroyedVehiclePresenter);
    ENGINE_FIELD(destroyedVehiclePresenterPrefab);
    ENGINE_INJECT(context);
}
