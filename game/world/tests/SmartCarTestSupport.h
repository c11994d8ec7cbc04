/*
 * Lets world tests run manager code against in-memory collaborators and then read back what it did
 * to them. A test sets plain fields on a fake, such as stars or a route, before the call, and
 * reads the vectors the fake filled, such as crimes or wrecks, after it. The bench class supplies
 * the rest: its constructor registers component types, then loads the car model and fills the car
 * entry that refers to it. Database entries are held by raw address and must outlive their use,
 * while vehicle records are shared and stay readable after a manager lets go of them.
 */
#pragma once

// The AI cars' test bench: a headless engine with a pool, physics car bodies made from a small test model with five
// sensors, car and crew entries made in code, and stand-ins for the services the AI cars call.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/framework/data/Databases.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IPlayerManager.h"
#include "game/quests/IQuestManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/tests/BodyFixture.h"
#include "game/world/FreeCamera.h"
#include "game/world/smartcars/SmartCarsTypes.h"
#include "game/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace smartcar_test {

using engine::Quaternion;
using engine::Vector3;
namespace V = Zumbra::Velk::Mission::Vehicle;
namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;
namespace NPC = Zumbra::Velk::Mission::NPC;
namespace Police = Zumbra::Velk::Mission::Police;
namespace UD = Zumbra::Velk::Mission::UniversalDialing;
namespace DB = Zumbra::Velk::Common::Database;
namespace QM = Zumbra::Velk::Mission::QuestManager;

/// Entries by id.
class FakeDatabases final : public DB::IDatabaseManager {
public:
    // An unknown name gives null, as find leaves the map unchanged. The view is copied into a
    // std::string because the map is keyed by that type.
    DB::IInfo* FindInfo(std::string_view name) const override
    {
        const auto found = infos.find(std::string(name));
        return found == infos.end() ? nullptr : found->second;
    }
    const std::vector<DB::IInfo*>& IndexedInfos() const override { return all; }
    // Keeps the address, not a copy, so later edits to the entry are visible and the entry must
    // stay alive. The key is the argument, whatever name the entry itself carries. Adding a name
    // twice replaces the map entry but leaves both entries in the indexed list.
    void Add(const std::string& name, DB::IInfo& info)
    {
        infos[name] = &info;
        all.push_back(&info);
    }
    std::map<std::string, DB::IInfo*> infos;
    std::vector<DB::IInfo*> all;
};

class FakePlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    // Drops the listener, so code under test gets no player events from this fake; tests change
    // the fields and let the code poll them.
    void AddListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<
                                            Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                       Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    void RemoveListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<
                                               Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                          Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    Vector3 GetPlayerPosition() const override { return position; }
    Vector3 GetPlayerVelocity() const override { return velocity; }
    int GetPlayerID() const override { return id; }
    bool IsCarIDPlayer(int carId) const override { return carId == playerCar; }
    Zumbra::Velk::Mission::Player::IPlayerPresenter* GetCurrentPlayerPresenter() const override { return body; }
    /// The player's body (none unless a test gives one).
    Zumbra::Velk::Mission::Player::IPlayerPresenter* body = nullptr;
    Vector3 position;
    Vector3 velocity;
    int id = 1;
    // Differs from -1, the id a refused helicopter spawn returns, so a failed spawn does not pass
    // for the player's car.
    int playerCar = -2;
};

/// Records the crimes; stars and the search position are set by the test.
class FakePolice final : public Police::IPoliceManager {
public:
    struct Crime {
        Police::Criminal kind;
        int victim;
    };
    int CurrentCriminalStars() const override { return stars; }
    Vector3 SearchCriminalPosition() const override { return search; }
    bool PlayerInSearchRadius() const override { return inRadius; }
    // The position of the crime is discarded; a test can check the kind, the victim and the order
    // of reports.
    void PlayerCreateCriminal(Police::Criminal kind, int victim, const Vector3&) override { crimes.push_back({kind, victim}); }
    int stars = 0;
    Vector3 search;
    bool inRadius = false;
    std::vector<Crime> crimes;
};

class QuestLog final : public QM::IQuestAction {
public:
    void VehicleWasDestroy(int id) override { destroyed.push_back(id); }
    void VehicleRemoveFromInactiveSector(int id) override { removed.push_back(id); }
    void VehicleWasAttachAerostat(int id) override { attached.push_back(id); }
    std::vector<int> destroyed, removed, attached;
};

class FakeQuests final : public Zumbra::Velk::Mission::Quests::IQuestManager {
public:
    QM::IQuestAction& GetActionReceiver() override { return log; }
    // The vehicle id is ignored: one route serves all vehicles, and an empty route is reported as
    // null rather than as an empty list. The pointer refers to the member itself, so a test that
    // edits the route changes what the holder of the pointer sees.
    const std::vector<Vector3>* GetQuestVehicleWayPoints(int) override { return route.empty() ? nullptr : &route; }
    QuestLog log;
    std::vector<Vector3> route;
};

/// Takes the records handed back.
class FakeTraffic final : public V::IVehicleManager {
public:
    bool IsContainsID(int) const override { return false; }
    // Shares ownership of the record, so it can be inspected after the sender has dropped it.
    // Taking a record does not affect IsContainsID, which stays false.
    void AddVehicleControl(std::shared_ptr<V::VehicleStatus> status) override { taken.push_back(std::move(status)); }
    std::vector<std::shared_ptr<V::VehicleStatus>> taken;
};

class FakeWrecks final : public V::IDestroyedVehiclesManager {
public:
    // Marks the record dead before storing it, so the status must not be null. The null result
    // means the caller gets no wreck transform to work with.
    engine::Transform* DestroyVehicle(std::shared_ptr<V::VehicleStatus> status) override
    {
        status->IsDead = true;
        wrecks.push_back(std::move(status));
        return nullptr;
    }
    std::vector<std::shared_ptr<V::VehicleStatus>> wrecks;
};

/// Records who it takes over and drops.
class FakeNPCs final : public NPC::INPCManager {
public:
    // Reads the id out of the record at once and keeps neither the record nor the scene object; a
    // null status would crash here.
    void TakeControllAboveNPC(engine::SceneObject*, std::shared_ptr<NPC::NPCStatus> status) override
    {
        taken.push_back(status->NPCID);
    }
    void DropNPCToRagdoll(int id, const Vector3& kick) override { dropped.push_back({id, kick}); }
    std::vector<int> taken;
    std::vector<std::pair<int, Vector3>> dropped;
};

class FakeVFX final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    // Emitted and played effects share one list in call order, so a test sees which effect ran but
    // not by which call. Stopping an effect leaves no trace.
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { played.push_back(p.Type()); }
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters& p) override { played.push_back(p.Type()); }
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    std::vector<std::string> played;
};

/// A headless engine with the vehicle types, a pool and the test models.
class SmartCarBench : public vehicle_test::BodyFixture {
protected:
    SmartCarBench()
    {
        NPC::RegisterNPCTypes();
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Mission::World::RegisterSmartCarTypes();
        // A second asset database beside the base fixture's models, rooted in the source tree
        // rather than the working directory.
        worldAssets = std::make_unique<engine::AssetDatabase>(std::filesystem::path(VELK_SOURCE_DIR) / "game/world/tests/data",
                                                              &engine);
        std::string error;
        carModel = worldAssets->LoadPrefab("SmartTestCar.prefab.json", &error);
        // EXPECT is used because a GoogleTest ASSERT returns from its function and cannot be used
        // in a constructor. After a failed load the setup therefore goes on with a null model.
        EXPECT_NE(carModel, nullptr) << error;
        carInfo.vehicleName = "Car/Test";
        carInfo.model = engine::AssetRef<engine::Prefab>("SmartTestCar.prefab.json", carModel);
        carInfo.mass = 1200.0f;
        carInfo.defaultHealth = 100;
        carInfo.vehicleDimensions = Vector3(2.0f, 1.5f, 4.0f);
        carInfo.VelocityTrafficMax = 4.0f;
        carInfo.TrafficEngineSound = "None";
    }

    /// An inactive physics car presenter with its five trigger sensors, as the mission scene holds one.
    engine::SceneObject* CarPresenterTemplate()
    {
        V::ComplexCarPresenter& presenter = Template<V::ComplexCarPresenter>("SmartCarPresenter");
        engine::SceneObject* root = presenter.GetSceneObject();
        // Holds the addresses of the presenter's own handles, so the assignment through the
        // pointer at the end of the loop fills the presenter's fields.
        engine::Handle<H::VehicleSensor>* handles[] = {&presenter.frontSensor, &presenter.leftSensor, &presenter.leftSideSensor,
                                                       &presenter.rightSensor, &presenter.rightSideSensor};
        for (auto* handle : handles) {
            engine::SceneObject* object = engine::SceneObject::Create("Sensor");
            object->GetTransform()->SetParent(root->GetTransform(), false);
            auto* box = object->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
            // A trigger reports overlaps without pushing bodies, so the sensors do not act as
            // solid parts of the car.
            box->SetIsTrigger(true);
            auto* sensor = object->AddComponent<H::VehicleSensor>();
            sensor->trigger = box;
            *handle = sensor;
        }
        return root;
    }

    // Keeps a pointer to the base fixture's engine. As a member of the derived class it is
    // destroyed before that engine is.
    std::unique_ptr<engine::AssetDatabase> worldAssets;
    std::shared_ptr<engine::Prefab> carModel;
    V::CarInfo carInfo;
};

} // namespace smartcar_test
