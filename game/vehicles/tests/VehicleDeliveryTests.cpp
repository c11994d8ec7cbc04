/*
 * Drives the vehicle delivery manager through an order's life: payment, the fall, landing with an
 * owner, and removal from the list. The engine, the pool and the prefabs are real, while storage,
 * player, owners, effects, map and ids are small doubles that record calls or hold values the
 * tests change. A fixture wires them together and can replace the manager between cases. Tests
 * move an order on by reporting a collision, calling OnPhysicsStep or stepping the engine.
 */
#include "engine/physics/Collider.h"
#include "game/player/IPlayerManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/tests/ServiceDoubles.h"
#include "game/vehicles/ISpecialVehicleManager.h"
#include "game/vehicles/delivery/VehicleDeliveryManager.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/world/IMapManager.h"
#include "game/world/MapTypes.h"

#include <gtest/gtest.h>

namespace vehicle_test {
namespace {

namespace VD = Zumbra::Velk::Mission::VehicleDelivery;
namespace EC = Zumbra::Velk::Common::EventController;
using engine::Vector3;

class FakeStorage final : public Zumbra::Velk::Global::Storage::IStorageManager {
public:
    bool IsItemBought(std::string_view id) const override { return GetItemCount(id) > 0; }
    // An unknown id counts as zero. The lookup uses find, so asking does not add an entry to
    // counts.
    int GetItemCount(std::string_view id) const override
    {
        const auto found = counts.find(std::string(id));
        return found == counts.end() ? 0 : found->second;
    }
    void SetItemCount(std::string_view id, int count) override { counts[std::string(id)] = count; }
    void ChangeItemCount(std::string_view id, int amount) override
    {
        // The balance stops at zero, but the log keeps the requested amount: a count of 100
        // changed by -300 becomes 0, while changes receives -300.
        counts[std::string(id)] = std::max(0, GetItemCount(id) + amount);
        changes.push_back(amount);
    }
    void AddListenerOf(std::type_index, const EC::Listener<EC::StorageEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::StorageEventParametrs>&, EC::EventContextType) override
    {
    }
    std::map<std::string, int> counts;
    std::vector<int> changes;
};

class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    void AddListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    engine::Vector3 GetPlayerPosition() const override { return position; }
    Zumbra::Velk::Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return body; }
    // carId starts at -1, so no id from the generator, which begins at 500, matches until a test
    // sets it.
    bool IsCarIDPlayer(int id) const override { return id == carId; }
    Vector3 position{0.0f, 0.0f, 0.0f};
    Zumbra::Velk::Mission::Player::IPlayerPresenter* body = nullptr;
    int carId = -1;
};

// Stands in for a manager that takes over landed vehicles. Clearing held is how a test plays an
// owner letting go. The virtual base lets a subclass share a single IVehicleManager with another
// interface that also inherits it virtually.
class Owner : public virtual V::IVehicleManager {
public:
    bool IsContainsID(int id) const override { return held.count(id) != 0; }
    // std::move is just a cast here. The pointer is taken inside the assignment, after VehicleID
    // has been read for the key. A second status with the same id replaces the first.
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override { held[status->VehicleID] = std::move(status); }
    std::map<int, std::shared_ptr<V::VehicleStatus>> held;
};
class CarOwner final : public Owner {};
class SpecialOwner final : public Owner, public V::ISpecialVehicleManager {
public:
    using Owner::AddVehicleControl;
    using Owner::IsContainsID;
    int SpawnSpecialVehicle(const std::string&, const engine::Transform&) override { return -1; }
    std::shared_ptr<V::VehicleStatus> GetSpecialVehicleStatus(int) const override { return nullptr; }
    // The call is qualified with Owner because an unqualified one would come back to this override
    // and recurse without end. AddVehicleControl below forwards the same way.
    bool IsContainsID(int id) const override { return Owner::IsContainsID(id); }
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override { Owner::AddVehicleControl(std::move(status)); }
};

class FakeEffects final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override
    {
        played.push_back(p.Type());
        // Parameters arrive as the base type, so the cast finds out whether they carry a size.
        // Effects of another type leave lastSize at its previous value.
        if (const auto* sized = dynamic_cast<const Zumbra::Velk::Global::VFX::SizedBoxEffectParametrs*>(&p)) {
            lastSize = sized->Dimensions;
        }
    }
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { stopped.push_back(p.Type()); }
    std::vector<std::string> played;
    std::vector<std::string> stopped;
    Vector3 lastSize;
};

class FakeMap final : public Zumbra::Velk::Mission::Map::IMapManager {
public:
    void SetMapIcon(int id, Zumbra::Velk::Common::Map::MapIconType type, const Vector3&, const engine::Quaternion&) override
    {
        // Calls are appended without merging by id, so the list length counts calls rather than
        // distinct vehicles.
        icons.push_back({id, type});
    }
    std::vector<std::pair<int, Zumbra::Velk::Common::Map::MapIconType>> icons;
};

class FakeIds final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    // Gives 500, then 501 and so on. Fresh does not reset the counter, so managers made within one
    // test never share an id.
    int GetUniqueID() override { return next++; }
    int next = 500;
};

class VehicleDelivery : public ::testing::Test {
protected:
    VehicleDelivery()
    {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        assets = engine::MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
        pool = engine::SceneObject::Create("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Put<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Put<UD::IUniversalDialer>(&dialer);
        player.body = engine::SceneObject::Create("PlayerBody")->AddComponent<Zumbra::Velk::Mission::Player::ComplexPlayerPresenter>();
        parking = engine::SceneObject::Create("Parking")->GetTransform();
        parking->SetPosition(Vector3(30.0f, 0.0f, 0.0f));
        // Has to follow the pool, the context entry and the parking transform, because Fresh hands
        // them to the manager. The entries come later, which works because the manager gets a
        // pointer to databases and not a copy.
        Fresh();
        Entry<V::CarInfo>("Vehicle/Car/Sedan", "Sedan", V::VehiclePrototype::Car, 300);
        Entry<V::TankInfo>("Vehicle/Special/Tank", "Tank", V::VehiclePrototype::Tank, 900);
        storage.counts["Currency/Money"] = 1000;
    }

    /// A new manager holding no orders.
    void Fresh()
    {
        // Just the manager is replaced. Stored money, database entries, the id counter and the
        // owners' held vehicles carry over, so a test that needs other values must reset them
        // itself.
        manager = engine::SceneObject::Create("Delivery")->AddComponent<VD::VehicleDeliveryManager>();
        const engine::FieldInfo* field = engine::TypeOf<VD::VehicleDeliveryManager>().FindField("context");
        // The cast selects the CorvaneContext base, so the view is made from that type and not
        // from TableContext. The context field is then filled through its reflection data, unlike
        // the fields below, which are assigned directly.
        const engine::ObjectView view = engine::ObjectView::From(static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        field->SetInjected(manager, std::span<const engine::ObjectView>(&view, 1));
        const std::string presenter = "Velk/Mission/Vehicles/Presenters/DeliveryVehiclePresenter.prefab.json";
        std::string error;
        manager->vehiclePresenterPrefab = engine::AssetRef<engine::Prefab>(presenter, assets->LoadPrefab(presenter, &error));
        EXPECT_TRUE(manager->vehiclePresenterPrefab) << error;
        manager->poolManager = pool;
        manager->databaseManager = &databases;
        manager->generatorID = &ids;
        manager->playerManager = &player;
        manager->storageManager = &storage;
        manager->vehicleManagers = {&special, &cars};
        // With a single parking point, a second order made while the first holds it has to go
        // without one.
        manager->parkingPoints = {engine::Handle<engine::Transform>(parking)};
    }

    // Info sets the concrete record type, which lets a tank entry be a TankInfo while sharing the
    // setup. The rig name becomes a path: "Sedan" gives
    // Velk/Mission/Vehicles/Rigs/Sedan.prefab.json.
    template <class Info>
    void Entry(const std::string& name, const std::string& rig, V::VehiclePrototype prototype, int price)
    {
        auto info = std::make_unique<Info>();
        info->vehicleName = name;
        info->prototype = prototype;
        info->defaultHealth = 100;
        info->mass = 1200.0f;
        info->orderCurrencyPrice = price;
        const std::string path = "Velk/Mission/Vehicles/Rigs/" + rig + ".prefab.json";
        std::string error;
        info->model = engine::AssetRef<engine::Prefab>(path, assets->LoadPrefab(path, &error));
        EXPECT_TRUE(info->model) << error;
        // Ownership passes to the database here, so info is empty afterwards and the model has to
        // be checked before this line.
        databases.Add(std::move(info));
    }

    // The member has the same name as the namespace. Lookup before :: ignores variables, so
    // engine::Transform still names the namespace inside this class. Being declared first, the
    // engine is destroyed last, after the asset database and the doubles.
    engine::Engine engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    TableContext context;
    ListDialer dialer;
    VD::VehicleDeliveryManager* manager = nullptr;
    services2_test::FakeDatabases databases;
    FakeIds ids;
    FakePlayer player;
    FakeStorage storage;
    CarOwner cars;
    SpecialOwner special;
    engine::Transform* parking = nullptr;
};

// Each row starts with a manager that holds no orders. The expected balances follow from the
// prices: 1000 less 300 leaves 700 for the sedan, while 800 cannot cover the tank's 900 and stays
// untouched.
TEST_F(VehicleDelivery, AnOrderIsCheckedBeforeThePlayerPaysAndAFaultAfterPaymentIsRefunded)
{
    struct Case {
        const char* name;
        std::string vehicle;
        int money;
        int heldBefore;
        bool breakTemplate;
        VD::DeliveryOrderResult result;
        int moneyAfter;
    };
    const Case cases[] = {
        {"ordered", "Vehicle/Car/Sedan", 1000, 0, false, VD::DeliveryOrderResult::Ordered, 700},
        {"unknown entry", "Vehicle/Car/Nothing", 1000, 0, false, VD::DeliveryOrderResult::UnknownVehicle, 1000},
        {"two already held", "Vehicle/Car/Sedan", 1000, 2, false, VD::DeliveryOrderResult::TooManyOrders, 1000},
        {"too poor", "Vehicle/Special/Tank", 800, 0, false, VD::DeliveryOrderResult::NotEnoughMoney, 800},
        {"fails after payment", "Vehicle/Car/Sedan", 1000, 0, true, VD::DeliveryOrderResult::Failed, 1000},
    };
    for (const Case& c : cases) {
        // Fills the list up to heldBefore through OrderVehicle. With two orders held, the purchase
        // that follows is the third and must be refused.
        for (int i = static_cast<int>(manager->Containers().size()); i < c.heldBefore; ++i) {
            manager->OrderVehicle("Vehicle/Car/Sedan");
        }
        const std::size_t held = manager->Containers().size();
        // Set after the preparing orders, so the balance at the moment of purchase is exactly the
        // row's figure.
        storage.counts["Currency/Money"] = c.money;
        if (c.breakTemplate) {
            // An empty body template does not stop the order from being accepted and paid for, but
            // building it then fails. The 300 taken must come back, so the balance ends at 1000
            // again.
            manager->vehiclePresenterPrefab = engine::AssetRef<engine::Prefab>();
        }
        EXPECT_EQ(manager->BuyVehicleDelivery(c.vehicle), c.result) << c.name;
        EXPECT_EQ(storage.counts["Currency/Money"], c.moneyAfter) << c.name;
        EXPECT_EQ(manager->Containers().size(), held + (c.result == VD::DeliveryOrderResult::Ordered ? 1u : 0u)) << c.name;
        // Restores the body template and empties the order list. Otherwise the two held orders
        // would still be there when the next row expects NotEnoughMoney.
        Fresh();
    }
}

TEST_F(VehicleDelivery, AnOrderFallsAboveTheParkingPlaceAndLandsWithItsNormalOwner)
{
    manager->OrderVehicle("Vehicle/Car/Sedan");
    manager->OrderVehicle("Vehicle/Special/Tank");
    ASSERT_EQ(manager->Containers().size(), 2u);
    const auto& car = *manager->Containers()[0];
    const auto& tank = *manager->Containers()[1];
    EXPECT_TRUE(car.HoldsParkingPoint);
    // The parking point lies at height 0, so the body starts 20 units above it.
    EXPECT_NEAR(car.PresenterInstance->GetPosition().y, 20.0f, 1e-3f);
    EXPECT_FALSE(tank.HoldsParkingPoint) << "the parking place is taken by the first order";
    EXPECT_FALSE(manager->IsCanOderVehicle());
    // The ids are copied because car refers to an order that leaves the list before the test ends.
    const int carId = car.Status->VehicleID;
    const int tankId = tank.Status->VehicleID;
    engine::Collision collision;
    manager->CollisionEnter(carId, carId, collision);
    EXPECT_FALSE(car.IsLanded) << "its own id does not land it";
    // An other id of -1, unlike the vehicle's own, counts as touching down. Landing passes the
    // status to the matching owner: the sedan to cars, the tank to special.
    manager->CollisionEnter(carId, -1, collision);
    manager->CollisionEnter(tankId, -1, collision);
    EXPECT_TRUE(cars.IsContainsID(carId));
    EXPECT_TRUE(special.IsContainsID(tankId));
    // After landing the manager no longer claims the id, although the order stays in Containers
    // until its owner lets go.
    EXPECT_FALSE(manager->IsContainsID(carId));
    EXPECT_THROW(manager->CollisionEnter(4242, -1, collision), std::runtime_error);
    cars.held.clear();
    // The step notices that no owner holds the sedan any more and drops its order. The tank is
    // still held by special, so two orders become one.
    manager->OnPhysicsStep();
    EXPECT_EQ(manager->Containers().size(), 1u) << "an order its owner released leaves the list";
}

TEST_F(VehicleDelivery, AnOrderFallsInAShieldedParachuteBoxThatOpensOnLandingAndIsMarkedUntilTaken)
{
    FakeEffects effects;
    FakeMap map;
    manager->vfxManager = &effects;
    manager->mapManager = &map;
    const std::string boxPath = "Velk/Mission/Vehicles/Presenters/DeliveryBox.prefab.json";
    std::string error;
    manager->boxTemplate = engine::AssetRef<engine::Prefab>(boxPath, assets->LoadPrefab(boxPath, &error));
    ASSERT_TRUE(manager->boxTemplate) << error;
    auto* info = dynamic_cast<V::VehicleInfo*>(databases.FindInfo("Vehicle/Car/Sedan"));
    // The size is written into the database entry before ordering, because the shield and the box
    // are measured from it when the order is made.
    info->vehicleDimensions = Vector3(2.0f, 1.5f, 4.5f);

    manager->OrderVehicle("Vehicle/Car/Sedan");
    const auto& order = *manager->Containers()[0];
    ASSERT_EQ(effects.played, std::vector<std::string>{"Other/BoxShield"});
    EXPECT_NEAR((effects.lastSize - Vector3(2.6f, 1.95f, 5.85f)).Magnitude(), 0.0f, 1e-4f) << "the shield is 1.3 times the car";
    ASSERT_NE(order.BoxInstance, nullptr);
    // Kept separately because the order's own BoxInstance becomes null once the box has opened,
    // while the test still has to look at the box.
    VD::VehicleDeliveryBox* used = order.BoxInstance;
    EXPECT_EQ(used->GetTransform()->Parent(), order.PresenterInstance->GetRootSceneObject()->GetTransform());
    // The box is 1.2 times the car: 2.0, 1.5 and 4.5 become 2.4, 1.8 and 5.4. The parachute below
    // sits at 0.4 of the box's width and length and half its height from the centre: 0.96, 0.9 and
    // 2.16.
    EXPECT_NEAR((used->boxObject->GetTransform()->LocalScale() - Vector3(2.4f, 1.8f, 5.4f)).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((used->parachuteObjects[2]->GetTransform()->LocalPosition() - Vector3(-0.96f, 0.9f, -2.16f)).Magnitude(), 0.0f,
                1e-4f)
        << "the third parachute hangs on its upper corner";
    manager->OnPhysicsStep();
    ASSERT_EQ(map.icons.size(), 1u) << "the falling order is on the map";
    EXPECT_EQ(map.icons[0].second, Zumbra::Velk::Common::Map::MapIconType::DeliveredVehicle);

    const int id = order.Status->VehicleID;
    engine::Collision collision;
    manager->CollisionEnter(id, -1, collision);
    EXPECT_EQ(effects.stopped, std::vector<std::string>{"Other/BoxShield"});
    EXPECT_EQ(used->GetTransform()->Parent(), nullptr) << "the box stays where it landed";
    EXPECT_TRUE(used->IsOpening());
    EXPECT_NEAR(used->openAnimationTime, 1.0f, 1e-6f);
    // Sixty steps of 0.02 make 1.2 seconds, enough for the opening time of 1.0 to run out.
    for (int i = 0; i < 60; ++i) {
        engine.Step(0.02f);
    }
    EXPECT_FALSE(used->GetSceneObject()->ActiveSelf()) << "the opened box went back to the pool";
    EXPECT_EQ(order.BoxInstance, nullptr);

    map.icons.clear();
    // The player now drives the vehicle and the owner has released it. The step must mark the
    // order as used instead of dropping it, and order is still read afterwards.
    player.carId = id;
    cars.held.clear();
    manager->OnPhysicsStep();
    EXPECT_TRUE(order.HaveBeenUsed);
    // Giving the vehicle back to its owner shows that the used mark lasts: even when parked again
    // it gets no icon. The icon list was cleared earlier, so the final check covers both steps.
    cars.held[id] = order.Status;
    manager->OnPhysicsStep();
    EXPECT_TRUE(map.icons.empty()) << "no marks once the player has taken it";
}

} // namespace
} // namespace vehicle_test
