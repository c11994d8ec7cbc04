#pragma once

// The rig on the root of every vehicle model: seats, colliders, turrets, paintable renderers, beacon lights and
// the point where smoke and fire appear; and the pieces a body's root carries (its identity, sensors, lights).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"
#include "engine/render/assets/Material.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/model/Turret.h"
#include "game/vehicles/model/VehicleSit.h"

#include <vector>

namespace engine {
class BoxCollider;
class Collider;
class Renderer;
class Rigidbody;
} // namespace engine

namespace Zumbra::Velk::Mission::Vehicle::Physics {
class CarVehicleParent;
class HelicopterVehicleParent;
class AircraftVehicleParent;
} // namespace Zumbra::Velk::Mission::Vehicle::Physics

namespace Zumbra::Velk::Mission::Vehicle::Helpers {

/// Emergency lights: renderers that pulse through a gradient and gears that spin, with a period of 2 s.
class BeaconLights final : public engine::Component {
    ENGINE_COMPONENT(BeaconLights, engine::Component)

public:
    static constexpr float Frequency = 0.5f;
    static constexpr const char* ColorProperty = "_Color";

    /// A phase running 0 .. 1 from its starting phase.
    struct PeriodicEntity {
        ENGINE_TYPE(PeriodicEntity, void)
        float baseDelay = 0.0f;
        float LocalTime = 0.0f;
        /// Advances the phase by dt × Frequency, wrapping at 1.
        void Advance(float dt);
    };
    struct BeaconRenderer : PeriodicEntity {
        ENGINE_TYPE(BeaconRenderer, PeriodicEntity)
        engine::Handle<engine::Renderer> renderer;
        engine::Handle<engine::SceneObject> haloContainer;
        engine::Gradient beaconColors;
    };
    struct RotationGear : PeriodicEntity {
        ENGINE_TYPE(RotationGear, PeriodicEntity)
        engine::Handle<engine::Transform> rotationBone;
    };

    engine::Gradient beaconColors;
    std::vector<BeaconRenderer> renderers;
    std::vector<RotationGear> rotors;

    /// Every renderer and gear back to its starting phase, the renderers given the component's gradient.
    void Reset();
    void ProcessFixedUpdate(float deltaTime);

private:
    engine::MaterialPropertyBlock block_;
};

/// A trigger box of the autopilot: blocked while a solid collider stays inside.
class VehicleSensor final : public engine::Component, public engine::ITriggerHandler {
    ENGINE_COMPONENT(VehicleSensor, engine::Component)

public:
    engine::Handle<engine::BoxCollider> trigger;
    engine::Vector3 startSize;
    engine::Vector3 startCenter;

    bool IsBlocked() const { return isBlocked_; }
    void ResetState() { isBlocked_ = false; }
    void ResetExpand();
    void SetStartCenterAndSize(const engine::Vector3& center, const engine::Vector3& size);
    /// Stretches the box forward by expand metres.
    void SetZExpand(float expand);
    void SetActiveSensor(bool active);
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override { OnTriggerStay(other); }

private:
    bool isBlocked_ = false;
};

/// The trigger-side identity of a vehicle body.
class VehicleSource final : public Common::BaseSource {
    ENGINE_COMPONENT(VehicleSource, Common::BaseSource)

public:
    Common::SourceOwnerType GetSourceOwnerType() const override { return Common::SourceOwnerType::Vehicle; }
};

/// The rig of a vehicle model.
class VehicleModelHelper : public engine::Component {
    ENGINE_COMPONENT(VehicleModelHelper, engine::Component)

public:
    std::vector<VehicleSit> Seats;
    std::vector<engine::Handle<engine::Component>> Hittables;
    std::vector<engine::Handle<engine::Collider>> AllColliders;
    std::vector<engine::Handle<engine::Collider>> DropRagdollColliders;
    std::vector<engine::Handle<UniversalDialing::CollisionEnterRouter>> CollisionEnterRouters;
    std::vector<engine::Handle<engine::Collider>> IgnoreCollisionEnterColliders;
    engine::Handle<engine::Transform> DamageParticlePoint;
    std::vector<engine::Handle<Turret>> MainGuns;
    std::vector<engine::Handle<Turret>> SecondGuns;
    std::vector<engine::Handle<engine::Renderer>> ColorizedParts;
    engine::Handle<Helpers::BeaconLights> BeaconLights;

    /// Paints the colorized renderers with the palette's two channels (nothing without any).
    void Paint(const Velk::Common::VehicleColors::VehiclePalette& palette);
    void SetupGuns(engine::Rigidbody* rb);
    void ResetGuns();
    void MainGunsAimProcess(const engine::Vector3& aimPosition, float delta);
    void SecondGunsAimProcess(const engine::Vector3& aimPosition, float delta);
    /// The muzzles of a group's turrets in order, each once (kept and reused).
    const std::vector<engine::Transform*>& GetMainGunsFireTransforms();
    const std::vector<engine::Transform*>& GetSecondGunsFireTransforms();
    bool IsDropRagdollCollider(const engine::Collider* collider) const;
    virtual void ResetDetachParts() {}
    virtual void DetachParts() {}

private:
    engine::MaterialPropertyBlock block_;
    std::vector<engine::Transform*> mainFire_;
    std::vector<engine::Transform*> secondFire_;
};

class CarModelHelper : public VehicleModelHelper {
    ENGINE_COMPONENT(CarModelHelper, VehicleModelHelper)

public:
    engine::Handle<engine::Transform> WayPointDetector;
    VehiclePart SimpleBody;
    VehiclePart ComplexBody;
    VehiclePart BackLights;
    engine::Handle<Physics::CarVehicleParent> Vehicle;
};

class TankModelHelper final : public CarModelHelper {
    ENGINE_COMPONENT(TankModelHelper, CarModelHelper)
};

class HelicopterModelHelper final : public VehicleModelHelper {
    ENGINE_COMPONENT(HelicopterModelHelper, VehicleModelHelper)

public:
    engine::Handle<Physics::HelicopterVehicleParent> Vehicle;
    VehiclePart SimpleBody;
    VehiclePart ComplexBody;
};

class AircraftModelHelper final : public VehicleModelHelper {
    ENGINE_COMPONENT(AircraftModelHelper, VehicleModelHelper)

public:
    engine::Handle<Physics::AircraftVehicleParent> Vehicle;
    VehiclePart SimpleBody;
    VehiclePart ComplexBody;
};

/// A wreck's model: it has no loose parts to throw off.
class DestroyedVehicleModelHelper final : public VehicleModelHelper {
    ENGINE_COMPONENT(DestroyedVehicleModelHelper, VehicleModelHelper)
};

} // namespace Zumbra::Velk::Mission::Vehicle::Helpers
