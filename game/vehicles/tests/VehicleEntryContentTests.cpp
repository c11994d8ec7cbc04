// The shipped vehicle entries: each loads, and each kind's bodies build from its model and its wreck model.

#include "engine/assets/AssetDatabase.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"

#include <functional>
#include <set>

namespace {

using namespace vehicle_test;

// Adds the content from the source tree to the shared body fixture, so these tests fail when a
// shipped entry or prefab is broken, not just when code is.
class ShippedVehicles : public BodyFixture {
protected:
    ShippedVehicles() { content = engine::MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content"); }

    // Takes one body through its whole use: load the prefab, take a copy from the pool, set it up
    // with the model, exchange data with a record and give it back. An ASSERT that fails in here
    // leaves just this helper, so the caller goes on to the next body.
    template <class P>
    void Build(const char* presenter, engine::Prefab& model, const V::VehicleInfo& info)
    {
        SCOPED_TRACE(presenter);
        std::string error;
        std::shared_ptr<engine::Prefab> body =
            content->LoadPrefab(std::string("Velk/Mission/Vehicles/Presenters/") + presenter + ".prefab.json", &error);
        ASSERT_NE(body, nullptr) << error;
        P* presenterTemplate = body->Root()->GetComponent<P>();
        ASSERT_NE(presenterTemplate, nullptr);
        // The prefab's own component serves as the template and is never set up itself. The pooled
        // copy is what gets changed.
        P* built = pool->GetFromPool(*presenterTemplate);
        ASSERT_NO_THROW(built->Setup(&context, model, palette, info.mass, 3));
        EXPECT_NE(built->VehicleModelInstance.Get(), nullptr);
        EXPECT_NE(built->GetDamageParticlePoint(), nullptr);
        // A CarStatus is used for tanks, aircraft and wrecks as well. The step checks that a body
        // can take a position from a record and write its state back, without comparing the
        // values.
        V::CarStatus record;
        record.LastWorldPosition = engine::Vector3(5, 1, 5);
        record.RestoreData(*built);
        record.SaveData(*built);
        EXPECT_TRUE(pool->ReturnToPool(built));
    }

    std::shared_ptr<engine::AssetDatabase> content;
};

// Walks through the whole database. The ASSERTs in this body end the test at the first broken
// entry, while the EXPECTs let it continue, and the trace puts the entry's name in a failure
// message.
TEST_F(ShippedVehicles, EveryKindIsThereAndBuildsItsBodiesAndItsWreck)
{
    std::string error;
    std::shared_ptr<V::VehicleDatabase> database =
        content->Load<V::VehicleDatabase>("Velk/Databases/VehicleDatabase.asset.json", &error);
    ASSERT_NE(database, nullptr) << error;
    std::set<V::VehiclePrototype> kinds;
    bool police = false;
    for (const auto& entry : database->entities) {
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(entry->GetName());
        EXPECT_EQ(entry->Validate(), "");
        // Fails just for a Car entry without colours. The other kinds may leave the list empty.
        EXPECT_FALSE(entry->vehicleColors.empty() && entry->prototype == V::VehiclePrototype::Car);
        kinds.insert(entry->prototype);
        police = police || entry->kindred == Zumbra::Velk::Mission::NPC::Kindred::Police;
        ASSERT_TRUE(entry->model) << "no model";
        ASSERT_TRUE(entry->destroyedModel) << "no wreck model";
        ASSERT_NE(entry->DamageEffectParametrs(), nullptr);
        // Dereferencing relies on the model check above, which has already ended the test if the
        // reference is empty.
        engine::Prefab& model = *entry->model;
        switch (entry->prototype) {
        case V::VehiclePrototype::Tank:
            Build<V::ComplexTankPresenter>("ComplexTankPresenter", model, *entry);
            Build<V::DummyPhysicsTankPresenter>("DummyPhysicsTankPresenter", model, *entry);
            break;
        case V::VehiclePrototype::Heli:
            Build<V::ComplexHelicopterPresenter>("ComplexHelicopterPresenter", model, *entry);
            Build<V::DummyPhysicsHelicopterPresenter>("DummyPhysicsHelicopterPresenter", model, *entry);
            break;
        case V::VehiclePrototype::Aircraft:
            Build<V::ComplexAircraftPresenter>("ComplexAircraftPresenter", model, *entry);
            Build<V::DummyPhysicsAircraftPresenter>("DummyPhysicsAircraftPresenter", model, *entry);
            break;
        // Cars, motorbikes and bicycles come here and share the three car bodies, while the kinds
        // above have two bodies apiece.
        default:
            Build<V::SimpleCarPresenter>("SimpleCarPresenter", model, *entry);
            Build<V::DummyPhysicsCarPresenter>("DummyPhysicsCarPresenter", model, *entry);
            Build<V::ComplexCarPresenter>("ComplexCarPresenter", model, *entry);
            break;
        }
        // The wreck body is built around the destroyed model, whereas the delivery body carries
        // the intact one. Both are tried for each entry, whatever its kind.
        Build<V::DestroyedVehiclePresenter>("DestroyedVehiclePresenter", *entry->destroyedModel, *entry);
        Build<V::DeliveryVehiclePresenter>("DeliveryVehiclePresenter", model, *entry);
    }
    // The set ignores repeats, so several entries of one kind count once and a missing kind lowers
    // the total.
    EXPECT_EQ(kinds.size(), 6u) << "car, motorbike, bicycle, tank, helicopter and plane";
    EXPECT_TRUE(police);
}

TEST_F(ShippedVehicles, TheShippedWreckBodyServesTheWreckManager)
{
    std::string error;
    std::shared_ptr<V::VehicleDatabase> database =
        content->Load<V::VehicleDatabase>("Velk/Databases/VehicleDatabase.asset.json", &error);
    ASSERT_NE(database, nullptr) << error;
    const V::VehicleInfo* sedan = nullptr;
    for (const auto& entry : database->entities) {
        if (entry->GetName() == "Vehicle/Car/Sedan") {
            // Points into the database without owning the entry. The record below keeps this
            // pointer too, so database has to stay alive until the test is done.
            sedan = entry.get();
        }
    }
    ASSERT_NE(sedan, nullptr);

    // As the mission scenes set the manager up: by the wreck body's prefab alone.
    auto* manager = engine::SceneObject::Create("Wrecks")->AddComponent<V::DestroyedVehiclesManager>();
    const std::string wreckBody = "Velk/Mission/Vehicles/Presenters/DestroyedVehiclePresenter.prefab.json";
    // The prefab is assigned before Resolve, so the manager already has its wreck body when it is
    // connected to the context.
    manager->destroyedVehiclePresenterPrefab =
        engine::AssetRef<engine::Prefab>(wreckBody, content->LoadPrefab(wreckBody, &error));
    ASSERT_TRUE(manager->destroyedVehiclePresenterPrefab) << error;
    manager->Resolve(&context);
    auto record = std::make_shared<V::CarStatus>();
    record->Info = sedan;
    record->VehicleID = 12;
    record->LastWorldPosition = engine::Vector3(0, 2, 0);
    engine::Transform* wreck = nullptr;
    ASSERT_NO_THROW(wreck = manager->DestroyVehicle(record));
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(manager->IsContainsID(12));
    // Allows up to 260 steps of 0.02, or 5.2 seconds, for the wreck to be cleared away, and stops
    // early once the id is gone. If the wreck outlasts that, the check after the loop fails.
    for (int i = 0; i < 260 && manager->IsContainsID(12); ++i) {
        engine.Step(0.02f);
    }
    EXPECT_FALSE(manager->IsContainsID(12));
}

} // namespace
