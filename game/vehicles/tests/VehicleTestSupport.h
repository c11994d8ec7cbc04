#pragma once

// Shared pieces of the vehicle physics tests: a headless engine with the game's content mounted, vehicle bodies
// built from the rig prefabs the way a presenter builds them, and a driver that steps the physics like an owner.

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/world/FreeCamera.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/VehicleParent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vehicle_test {

namespace Physics = Zumbra::Velk::Mission::Vehicle::Physics;
using engine::Quaternion;
using engine::Vector3;

/// Layers of the game's table the tests use.
inline constexpr int kVehicleLayer = 9;
/// What the wheels and the plane's probe hit: Default, Ground, Buildings, Prop.
inline constexpr std::uint32_t kWheelCastMask = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 12);
/// What the roll-over probes hit: the wheel-cast layers and vehicles.
inline constexpr std::uint32_t kGroundMask = kWheelCastMask | (1u << kVehicleLayer);

/// The masks a mission's control settings publish.
inline void PublishMasks()
{
    Zumbra::Velk::Mission::VehicleControl::VehicleGlobalControlManager::wheelCastMaskStatic = kWheelCastMask;
    Zumbra::Velk::Mission::VehicleControl::VehicleGlobalControlManager::groundMaskStatic = kGroundMask;
}

inline std::filesystem::path ContentRoot()
{
    return std::filesystem::path(VELK_SOURCE_DIR) / "content";
}

/// Calls a function in every physics step, before the simulation: an owner's step.
class StepDriver final : public engine::Component {
    ENGINE_TYPE_INLINE(StepDriver, engine::Component, "VehicleTest.StepDriver") {}

public:
    std::function<void()> step;
    void OnPhysicsStep() override
    {
        if (step) {
            step();
        }
    }
};

/// A headless engine with the game's content and the vehicle types.
class VehicleWorld {
public:
    VehicleWorld()
    {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        PublishMasks();
        assets = engine::MountContent(engine, ContentRoot());
        world = engine::PhysicsWorld::For(&engine);
    }

    /// Loads the generated city alone; false (with a test failure) when it cannot.
    bool LoadCity()
    {
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Global::RegisterServicesTypes();
        // The city's layers collide as in play: the signals' blockers stand in the junctions and touch nothing.
        std::string settingsError;
        EXPECT_TRUE(engine::ApplyPhysicsSettings(engine, *assets, &settingsError)) << settingsError;
        world = engine::PhysicsWorld::For(&engine);
        const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
        EXPECT_TRUE(loaded.Ok()) << loaded.error;
        if (!loaded.Ok()) {
            return false;
        }
        engine.Step(0.02f);
        world->SyncTransforms();
        return true;
    }

    /// A flat static ground (top at y = 0) of the given size, for tests away from the city.
    engine::SceneObject* AddGround(float size = 2000.0f)
    {
        engine::SceneObject* ground = engine::SceneObject::Create("Ground");
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>(Vector3(size, 1.0f, size));
        return ground;
    }

    /// A body built like a presenter builds it: a root with the rigid body and the rig's model under it.
    template <class Hub = Physics::CarVehicleParent>
    Hub* Spawn(const std::string& rig, float mass, const Vector3& position, const Quaternion& rotation = Quaternion::Identity())
    {
        std::string error;
        std::shared_ptr<engine::Prefab> prefab = assets->LoadPrefab("Velk/Mission/Vehicles/Rigs/" + rig + ".prefab.json", &error);
        EXPECT_NE(prefab, nullptr) << error;
        if (prefab == nullptr) {
            return nullptr;
        }
        engine::SceneObject* presenter = engine::SceneObject::Create(rig + "Presenter");
        presenter->SetLayer(kVehicleLayer);
        presenter->GetTransform()->SetPositionAndRotation(position, rotation);
        auto* body = presenter->AddComponent<engine::Rigidbody>();
        body->SetMass(mass);
        engine::SceneObject* model = prefab->Instantiate(presenter->GetTransform());
        EXPECT_NE(model, nullptr);
        Hub* hub = model != nullptr ? model->GetComponent<Hub>() : nullptr;
        EXPECT_NE(hub, nullptr) << rig << " has no " << typeid(Hub).name();
        if (hub != nullptr) {
            hub->SetupVehicle(body);
        }
        world->SyncTransforms();
        return hub;
    }

    /// Runs `step` before every physics step from now on (replacing the previous one).
    void Drive(std::function<void()> step)
    {
        if (driver == nullptr) {
            driver = engine::SceneObject::Create("Driver")->AddComponent<StepDriver>();
        }
        driver->step = std::move(step);
    }

    /// Advances n physics steps of 0.02 s.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.Step(0.02f);
        }
    }

    engine::Engine engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    engine::PhysicsWorld* world = nullptr;
    StepDriver* driver = nullptr;
};

} // namespace vehicle_test
