/*
 * Supplies the gear for tests that draw vehicle bodies from a real pool: a lookup table posing as
 * the context, a dialer over a plain list, a collision recorder and a fixture that joins them. The
 * fixture's constructor registers the engine and vehicle types, opens the model folder, and then
 * publishes the pool and the dialer in the context. A test loads a model, makes a presenter
 * template and passes both to Take, which fetches a presenter and calls Setup on it. The dialer
 * starts empty, so a test adds the managers it wants reached.
 */
#pragma once

// Vehicle bodies built the way owners build them: a pool, a context that hands out the pool and a dialer, the
// test models of tests/data, and presenter templates made in code.

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/presenters/VehiclePresenters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vehicle_test {

namespace V = Zumbra::Velk::Mission::Vehicle;
namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;
namespace UD = Zumbra::Velk::Mission::UniversalDialing;

/// A context that answers lookups from a table.
class TableContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    // Keyed by the address of the type record, so Put and GetBean must reach the same TypeInfo
    // object. The beans are not owned and have to outlive their use.
    std::map<const engine::TypeInfo*, Zumbra::Corvane::Core::IBean*> beans;
    template <class T>
    void Put(Zumbra::Corvane::Core::IBean* bean)
    {
        // T is the type a caller will ask for. A pool stored under IPoolManager is not found under
        // its concrete class, and a second Put for the same type replaces the first.
        beans[&engine::TypeOf<T>()] = bean;
    }
    // The second argument is ignored, and an unregistered type yields null. This override hides
    // the other GetBean overloads of the base, which the using-declaration below brings back.
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        const auto found = beans.find(&type);
        return found == beans.end() ? nullptr : found->second;
    }
    bool IsTest() const override { return true; }
    using CorvaneContext::GetBean;
};

/// A dialer over a list of managers.
class ListDialer final : public UD::IUniversalDialer {
public:
    std::vector<UD::IDialableManager*> managers;
    std::span<UD::IDialableManager* const> Managers() const override { return managers; }
    // Rebuilds the list on each call, so managers added later are picked up. A null from cast
    // means the manager is not of that kind and is skipped: three managers with two matches give
    // two entries. The returned reference is overwritten by the next call for the same kind.
    const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(UD::IDialableManager*)) const override
    {
        std::vector<void*>& out = byKind_[kind];
        out.clear();
        for (UD::IDialableManager* manager : managers) {
            if (void* typed = cast(manager)) {
                out.push_back(typed);
            }
        }
        return out;
    }

private:
    // Mutable because the const lookup fills it. Inserting into a std::map leaves other entries in
    // place, so lists returned for other kinds stay valid.
    mutable std::map<std::type_index, std::vector<void*>> byKind_;
};

/// Owns one id and records the collisions dialled to it.
class CollisionLog final : public UD::ICollisionEnterManager {
public:
    bool IsContainsID(int id) const override { return id == owned; }
    // Keeps the id pair in call order and drops the collision, which is passed by reference and
    // may not outlive the call.
    void CollisionEnter(int ownerID, int otherID, const engine::Collision&) override { calls.push_back({ownerID, otherID}); }
    int owned = 0;
    std::vector<std::pair<int, int>> calls;
};

class BodyFixture : public ::testing::Test {
protected:
    BodyFixture()
    {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        assets = std::make_unique<engine::AssetDatabase>(std::filesystem::path(VELK_SOURCE_DIR) / "game/vehicles/tests/data",
                                                         &engine);
        pool = engine::SceneObject::Create("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Put<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Put<UD::IUniversalDialer>(&dialer);
        world = engine::PhysicsWorld::For(&engine);
    }

    // A failed load marks the test as failed but does not stop it, and null comes back. The caller
    // must check before dereferencing the result for Take.
    std::shared_ptr<engine::Prefab> Model(const std::string& name)
    {
        std::string error;
        std::shared_ptr<engine::Prefab> prefab = assets->LoadPrefab(name + ".prefab.json", &error);
        EXPECT_NE(prefab, nullptr) << error;
        return prefab;
    }

    /// An inactive presenter template with a rigid body when the kind has one.
    template <class P>
    P& Template(const std::string& name)
    {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        // Deactivated before any component is added, so the template does not run as a live
        // vehicle while it is being put together.
        object->SetActive(false);
        P* presenter = object->AddComponent<P>();
        presenter->Source = object->AddComponent<H::VehicleSource>();
        // Tested at compile time, so presenter types without a PresenterBody member still compile
        // and simply get no rigid body.
        if constexpr (requires { presenter->PresenterBody; }) {
            auto* body = object->AddComponent<engine::Rigidbody>();
            body->SetUseGravity(false);
            presenter->PresenterBody = body;
        }
        return *presenter;
    }

    /// A body from the pool, set up for a vehicle.
    template <class P>
    P* Take(P& presenterTemplate, engine::Prefab& model, int id, float mass = 1200.0f)
    {
        P* presenter = pool->GetFromPool(presenterTemplate);
        // The presenter is handed the address of the fixture's context, so it must not use that
        // context after the fixture is gone.
        presenter->Setup(&context, model, palette, mass, id);
        return presenter;
    }

    // Declared first so that it is built before the members that depend on it and destroyed after
    // them; the asset database keeps its address.
    engine::Engine engine;
    std::unique_ptr<engine::AssetDatabase> assets;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    TableContext context;
    ListDialer dialer;
    engine::PhysicsWorld* world = nullptr;
    Zumbra::Velk::Common::VehicleColors::VehiclePalette palette{engine::Color(0.8f, 0.1f, 0.1f, 1.0f),
                                                                 engine::Color(0.1f, 0.1f, 0.9f, 1.0f)};
};

} // namespace vehicle_test
