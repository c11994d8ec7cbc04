/*
 * Builds a small scene hierarchy in code and serves it through the presenter interface, so record
 * logic can run against real transforms without loading a prefab. The constructor makes the root,
 * AddTurret hangs guns under it, and the getters hand out views of the public fields, which a test
 * may also fill directly. Pose calls go straight to the root's transform, while aiming and setup
 * do nothing.
 */
#pragma once

// A vehicle body for the record tests: a root with an optional rigid body, seats and turrets, no model.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/models/ModelHelper.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/VehiclesTypes.h"

#include <string>
#include <vector>

namespace vehicle_test {

namespace V = Zumbra::Velk::Mission::Vehicle;
namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;

class FakeVehiclePresenter : public virtual V::IVehiclePresenter, public Zumbra::Velk::Mission::Common::IRigidBody {
public:
    // Without a body the field keeps its null initializer, so GetRigidBody returns null and
    // callers must handle that case.
    explicit FakeVehiclePresenter(bool withBody, const std::string& name = "FakeVehicle")
    {
        root = engine::SceneObject::Create(name);
        if (withBody) {
            body = root->AddComponent<engine::Rigidbody>();
            // With gravity off, a simulated step does not make the body fall, so its height
            // changes only through what the test applies.
            body->SetUseGravity(false);
        }
    }

    /// A non-physics turret under the root with a tower and a barrel; returns it.
    H::NonPhysicsTurret* AddTurret(bool main)
    {
        // The three objects form a chain, root to base to tower to barrel, so turning the tower
        // carries the barrel with it.
        engine::SceneObject* base = engine::SceneObject::Create("TurretBase");
        base->GetTransform()->SetParent(root->GetTransform(), false);
        engine::SceneObject* tower = engine::SceneObject::Create("Tower");
        tower->GetTransform()->SetParent(base->GetTransform(), false);
        engine::SceneObject* barrel = engine::SceneObject::Create("Barrel");
        barrel->GetTransform()->SetParent(tower->GetTransform(), false);
        barrel->GetTransform()->SetLocalPosition(engine::Vector3(0, 0.5f, 0));
        auto* turret = base->AddComponent<H::NonPhysicsTurret>();
        // These links are set by hand because the hierarchy is built here and not loaded with them
        // already filled in.
        turret->turretBase = base->GetTransform();
        turret->turretTower = tower->GetTransform();
        turret->turretBarrel = barrel->GetTransform();
        (main ? mainGuns : secondGuns).emplace_back(turret);
        return turret;
    }

    void Setup(Zumbra::Corvane::Core::CorvaneContext*, engine::Prefab&, const Zumbra::Velk::Common::VehicleColors::VehiclePalette&,
               float, int) override
    {
    }
    // Moves the transform even when a rigid body exists; the body's velocity is left untouched.
    void SetPosition(const engine::Vector3& position) override { root->GetTransform()->SetPosition(position); }
    void SetRotation(const engine::Quaternion& rotation) override { root->GetTransform()->SetRotation(rotation); }
    engine::Vector3 GetPosition() const override { return root->GetTransform()->Position(); }
    engine::Quaternion GetRotation() const override { return root->GetTransform()->Rotation(); }
    // The span points into the vector's storage, so adding a seat can invalidate one taken
    // earlier. The same holds for the gun spans after AddTurret.
    std::span<H::VehicleSit> GetSeats() override { return seats; }
    engine::SceneObject* GetRootSceneObject() const override { return root; }
    engine::Transform* GetDamageParticlePoint() const override { return nullptr; }
    bool IsDropRagdollCollider(const engine::Collider*) const override { return false; }
    std::span<const engine::Handle<engine::Collider>> GetAllColliders() const override { return {}; }
    std::span<const engine::Handle<H::Turret>> GetMainGuns() const override { return mainGuns; }
    std::span<const engine::Handle<H::Turret>> GetSecondGuns() const override { return secondGuns; }
    void MainGunsAimProcess(const engine::Vector3&, float) override {}
    void SecondGunsAimProcess(const engine::Vector3&, float) override {}
    // Stays empty even after AddTurret, so guns and fire transforms cannot be paired by index
    // here.
    std::span<engine::Transform* const> GetMainGunsFireTransforms() override { return {}; }
    std::span<engine::Transform* const> GetSecondGunsFireTransforms() override { return {}; }
    H::BeaconLights* GetVehicleBeaconLights() const override { return nullptr; }
    engine::Rigidbody* GetRigidBody() const override { return body; }

    engine::SceneObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    std::vector<H::VehicleSit> seats;
    std::vector<engine::Handle<H::Turret>> mainGuns;
    std::vector<engine::Handle<H::Turret>> secondGuns;
};

} // namespace vehicle_test
