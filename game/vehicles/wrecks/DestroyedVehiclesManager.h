#pragma once

// Destroyed vehicles: each becomes a wreck under its own id, thrown up with a spin by a car explosion, that can
// be kicked, pulled and lifted for 5 s (renewed while a balloon holds it) before it goes back to the pool.

#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/actors/IAerostatManager.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"

#include <memory>
#include <vector>

namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::SectorManager {
class ISectorManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Mission::Explosions {
class IExplosionManager;
}

namespace Zumbra::Velk::Mission::Vehicle {

class DestroyedVehiclePresenter;

class DestroyedVehiclesManager final : public engine::Component,
                                       public IDestroyedVehiclesManager,
                                       public UniversalDialing::IAerostatAttacherManager,
                                       public UniversalDialing::IRopeDraggableManager,
                                       public UniversalDialing::IKickableManager,
                                       public IAerostatMover,
                                       public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DestroyedVehiclesManager, engine::Component)

public:
    static constexpr float DestroyedVehicleLifeTime = 5.0f;
    static constexpr float BodyForce = 250000.0f;
    static constexpr float KickForceMultipler = 2.0f;

    struct VehicleContainer {
        std::shared_ptr<VehicleStatus> Status;
        DestroyedVehiclePresenter* Presenter = nullptr;
    };

    DestroyedVehiclesManager();
    DestroyedVehiclesManager(const DestroyedVehiclesManager& other);

    /// The wreck presenter template, set in the editor.
    engine::Handle<DestroyedVehiclePresenter> destroyedVehiclePresenter;
    /// Where no template is set: the wreck presenter on this prefab's root.
    engine::AssetRef<engine::Prefab> destroyedVehiclePresenterPrefab;

    void PostResolved() override { Resolve(context); }
    /// Looks the services up in the context; the ones a scene does not have stay unset and their steps are skipped.
    void Resolve(Corvane::Core::CorvaneContext* beans);

    engine::Transform* DestroyVehicle(std::shared_ptr<VehicleStatus> vehicleStatus) override;
    bool IsContainsID(int id) const override;
    Velk::Common::EntityType GetTargetType() const override { return Velk::Common::EntityType::Vehicle; }
    void Kick(int id, float damage, float force, const engine::Vector3& kickPos, const engine::Vector3& kickDir) override;
    void Drag(int id, const engine::Vector3& direction, float force, engine::Transform*& attachTransform) override;
    void AttachAerostat(int targetID, const engine::Vector3& worldAttachPoint) override;
    void MoveAerostatToPoint(int attachedObjectId, const engine::Vector3& point) override;
    void GetAttachPoint(int attachedObjectId, engine::Transform*& attachedTransform, engine::Vector3& localPoint) override;
    void BlowBallon(int attachedObjectId) override;
    void StopFollow(int attachedObjectId) override;
    float GetBallonHeight() const override { return AerostatHeights::CarHeight; }

    /// Ages and steps the wrecks: expired ones go back to the pool, balloon-held ones are renewed.
    void OnPhysicsStep() override;

    /// The held wrecks, oldest first.
    const std::vector<VehicleContainer>& Containers() const { return containers; }

private:
    VehicleContainer* Find(int id);
    void RemoveBallon(VehicleStatus& status);
    void ReturnWreck(std::size_t index);
    engine::Rigidbody* BodyOf(const VehicleContainer& container) const;
    DestroyedVehiclePresenter* WreckTemplate() const;

    std::vector<VehicleContainer> containers;
    Corvane::Core::CorvaneContext* context = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Explosions::IExplosionManager* explosionManager = nullptr;
    IAerostatManager* aerostatManager = nullptr;
    Velk::Common::SectorManager::ISectorManager* sectorManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    std::vector<engine::Collider*> ignored_;
};

} // namespace Zumbra::Velk::Mission::Vehicle
