// A frame of a police chase: 8 AI police cars running the shipped police graph (path requests to the player,
// chasing on the autopilot, their rigid bodies in the physics world) and a police helicopter closing in and firing,
// around a wanted player on a flat 300 m navigation mesh. Prints the frame's time and its heap allocations.

#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCShootManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IPlayerManager.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleInfo.h"
#include "game/world/FreeCamera.h"
#include "game/world/ISectorManager.h"
#include "game/world/pathfinding/PathfindManager.h"
#include "game/world/smartcars/CarBehaviourGraph.h"
#include "game/world/smartcars/SmartCarManager.h"
#include "game/world/smartcars/SmartCarsTypes.h"
#include "game/world/smarthelicopters/SmartHelicopterManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> gAllocations{0};
// Each thread has its own copy, and only the benchmark thread sets it, around Chase::Frame.
// Allocations made by other threads during the frame are therefore not in the total.
thread_local bool gCounting = false;

} // namespace

// Both replaced forms of operator new come through here, so single objects and arrays are counted
// alike. The memory comes from malloc because the replaced operator delete forms hand it to free;
// change the two sides together.
[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    if (gCounting) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like running out of memory, while operator new
    // must return a non-null pointer even for size 0. Asking for one byte avoids that.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Quaternion;
using engine::Vector3;
namespace V = Zumbra::Velk::Mission::Vehicle;
namespace H = Zumbra::Velk::Mission::Vehicle::Helpers;
namespace DB = Zumbra::Velk::Common::Database;
namespace NPC = Zumbra::Velk::Mission::NPC;
namespace SC = Zumbra::Velk::Mission::SmartCars;
namespace SH = Zumbra::Velk::Mission::SmartHelicopters;
namespace EC = Zumbra::Velk::Common::EventController;

constexpr int kVehicleLayer = 9;
constexpr int kCars = 8;

// Keeps the records in two views: a map for lookup by name and a list in the order of adding. Both
// hold plain pointers to records owned by Chase, so a record must outlive this object and stay at
// its address.
class BenchDatabases final : public DB::IDatabaseManager {
public:
    DB::IInfo* FindInfo(std::string_view name) const override
    {
        // The map's default ordering compares std::string keys only, so the view is copied into a
        // string first. A name too long for the string's internal buffer costs a heap allocation,
        // which counts if the lookup happens inside a measured frame.
        const auto found = infos.find(std::string(name));
        return found == infos.end() ? nullptr : found->second;
    }
    const std::vector<DB::IInfo*>& IndexedInfos() const override { return all; }
    // Adding a name twice replaces the map entry but leaves both records in the list, so names
    // should be unique.
    void Add(const std::string& name, DB::IInfo& info)
    {
        infos[name] = &info;
        all.push_back(&info);
    }
    std::map<std::string, DB::IInfo*> infos;
    std::vector<DB::IInfo*> all;
};

// Stands in for the player: a position that Chase::Frame writes and a fixed ID of 1. Listeners are
// dropped, so no player event is ever delivered through this object.
class BenchPlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    void AddListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    Vector3 GetPlayerPosition() const override { return position; }
    int GetPlayerID() const override { return 1; }
    Vector3 position;
};

// The answers never change: three stars and a player within the search radius. Nothing read
// through this interface can end the chase during a long run.
class BenchPolice final : public Zumbra::Velk::Mission::Police::IPoliceManager {
public:
    int CurrentCriminalStars() const override { return 3; }
    bool PlayerInSearchRadius() const override { return true; }
};

// Approves every availability and vision test, so neither holds back a shot, and NPCShoot only
// counts. The count starts with the object, so the printed total includes shots from the warm-up
// frames; projectiles are not counted.
class BenchShooter final : public NPC::INPCShootManager {
public:
    bool IsAvailableToShoot(NPC::NPCWeaponConfig&) override { return true; }
    bool TargetInVision(const Vector3&, engine::Transform*, const Vector3&) override { return true; }
    void NPCShoot(int, NPC::NPCWeaponConfig&, engine::Transform*, const Vector3&, const Vector3&) override { ++shots; }
    void ShootProjectile(int, NPC::NPCWeaponConfig&, engine::Transform*, const Vector3&, const Vector3&, const Vector3&) override {}
    long shots = 0;
};

/// A context that hands out the pool to the bodies.
class BenchContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    Zumbra::Corvane::Core::IBean* pool = nullptr;
    // Types are compared by the address of their TypeInfo, so only a request for exactly
    // IPoolManager gets the pool and any other type gets null. This override would hide the base
    // class's other GetBean overloads, hence the using declaration below.
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        return &type == &engine::TypeOf<Zumbra::Velk::Common::Pool::IPoolManager>() ? pool : nullptr;
    }
    bool IsTest() const override { return true; }
    using CorvaneContext::GetBean;
};

// Counts up before returning, so the first ID is 11 and none of them equals the player's ID of 1.
class BenchIds final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    int GetUniqueID() override { return ++last; }
    int last = 10;
};

/// The chase: a ground, a car navigation mesh, the path manager with three calculators, 8 police cars around the
/// player and a helicopter above.
struct Chase {
    // The order matters: types are registered before assets are loaded, records are filled in
    // before the databases and managers receive them, each manager gets its fields before
    // PostResolved, and spawning comes after both vehicle managers are ready.
    Chase()
    {
        // Swallows the engine's log messages, so writing them out neither adds to the frame time
        // nor mixes with the results.
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        NPC::RegisterNPCTypes();
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Mission::World::RegisterSmartCarTypes();
        const std::filesystem::path source(VELK_SOURCE_DIR);
        models = std::make_unique<engine::AssetDatabase>(source / "game/world/tests/data", &engine);
        content = std::make_unique<engine::AssetDatabase>(source / "content", &engine);
        std::string error;
        carModel = models->LoadPrefab("SmartTestCar.prefab.json", &error);
        heliModel = models->LoadPrefab("SmartTestHeli.prefab.json", &error);
        policeGraph = content->Load<SC::Behaviour::CarBehaviourGraph>("Velk/Mission/SmartCars/Graphs/PoliceCar.cargraph.json",
                                                                       &error);
        // Without any one of these assets there is no chase to time, so the process stops instead
        // of reporting a figure for an emptier scene.
        if (carModel == nullptr || heliModel == nullptr || policeGraph == nullptr) {
            std::fprintf(stderr, "SmartCarBench: %s\n", error.c_str());
            std::abort();
        }

        engine::SceneObject* ground = engine.CreateObject("Ground");
        // The box is 1 thick and centred at y = -0.5, which puts its top at y = 0, level with the
        // navigation quad below. It reaches 200 from the centre and the quad 150, so there is
        // still ground under the mesh's edge.
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>(Vector3(400, 1, 400));
        engine::NavMeshBuildSettings settings;
        std::vector<engine::NavBuildSource> sources(1);
        sources[0].AddQuad(-150, -150, 150, 150, 0);
        engine::NavigationSystem::Ensure(engine).World().AddMesh(engine::BuildNavMesh(settings, sources, &error));

        pool = engine.CreateObject("Pool")->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        beans.pool = pool;
        carInfo.vehicleName = "Car/Police";
        carInfo.model = engine::AssetRef<engine::Prefab>("SmartTestCar.prefab.json", carModel);
        carInfo.mass = 1200.0f;
        carInfo.defaultHealth = 100;
        carInfo.vehicleDimensions = Vector3(2.0f, 1.5f, 4.4f);
        // Must match the key given to carBehaviours further down, which ties this type to the
        // loaded police graph.
        carInfo.preferedBehaviourType = SC::CarBehaviourType::PoliceCar;
        heliInfo.vehicleName = "Heli/Police";
        heliInfo.model = engine::AssetRef<engine::Prefab>("SmartTestHeli.prefab.json", heliModel);
        heliInfo.mass = 2000.0f;
        heliInfo.defaultHealth = 300;
        heliInfo.mainGunWeaponName = "Weapon/Heli/MiniGun";
        // The gun's record takes its name from the helicopter's record, so a lookup of
        // mainGunWeaponName finds it. The cop's name is likewise the one listed in crew.
        gun.weaponName = heliInfo.mainGunWeaponName;
        cop.npcName = "NPC/Cop";
        cop.fraction = Zumbra::Velk::Mission::Fractions::FractionType::Police;
        cop.maxHealth = 50.0f;
        // Add uses the name as its key at the time of the call, so every record must have its name
        // by now.
        databases.Add(carInfo.vehicleName, carInfo);
        databases.Add(heliInfo.vehicleName, heliInfo);
        databases.Add(gun.weaponName, gun);
        databases.Add(cop.npcName, cop);

        paths = engine.CreateObject("Paths")->AddComponent<Zumbra::Velk::Mission::Pathfinding::PathfindManager>();
        for (int i = 0; i < 3; ++i) {
            // The agents are put in the list before PostResolved is called on the path manager.
            // All eight cars share these three.
            paths->navMeshAgentsCars.emplace_back(engine.CreateObject("CarAgent")->AddComponent<engine::NavMeshAgent>());
        }
        paths->PostResolved();

        cars = engine.CreateObject("SmartCars")->AddComponent<SC::SmartCarManager>();
        cars->complexCarPresenterTemplate = CarTemplate();
        cars->npcPresenterTemplate = SeatedTemplate();
        cars->carBehaviours = {{SC::CarBehaviourType::PoliceCar, engine::AssetRef<SC::Behaviour::CarBehaviourGraph>("police", policeGraph)}};
        // The services are assigned by hand. Their addresses point at members of Chase, so Chase
        // must not be moved or copied once built.
        cars->context = &beans;
        cars->databaseManager = &databases;
        cars->playerManager = &player;
        cars->poolManager = pool;
        cars->generatorID = &ids;
        cars->policeManager = &police;
        cars->pathfindManager = paths;
        cars->sectorManager = &sectors;
        cars->PostResolved();

        helicopters = engine.CreateObject("SmartHelicopters")->AddComponent<SH::SmartHelicopterManager>();
        helicopters->complexHelicopterPresenterTemplate = HeliTemplate();
        // Both managers share one seated crew template, so the car manager's fields have to be
        // filled in first.
        helicopters->npcPresenterTemplate = cars->npcPresenterTemplate;
        helicopters->context = &beans;
        helicopters->databaseManager = &databases;
        helicopters->poolManager = pool;
        helicopters->generatorID = &ids;
        helicopters->playerManager = &player;
        helicopters->policeManager = &police;
        helicopters->npcShootManager = &shooter;
        helicopters->sectorManager = &sectors;
        helicopters->PostResolved();

        const std::vector<std::string> crew = {"NPC/Cop", "NPC/Cop"};
        for (int i = 0; i < kCars; ++i) {
            const float angle = static_cast<float>(i) * 6.2831853f / kCars;
            // Spreads the cars 45 degrees apart on a circle of radius 90, inside the navigation
            // mesh, each facing the centre. For i = 2 the angle is 90 degrees, which gives about
            // (0, 0.3, 90) and a view along negative z.
            const Vector3 at(std::cos(angle) * 90.0f, 0.3f, std::sin(angle) * 90.0f);
            cars->SpawnSmartCar(carInfo.vehicleName, crew, at, Quaternion::LookRotation(-at));
        }
        helicopters->SpawnSmartHelicopter(heliInfo.vehicleName, crew, Vector3(120, 30, 0), Quaternion::Identity());
        // Warm-up: every car has asked for a path and started its chase.
        for (int frame = 0; frame < 300; ++frame) {
            // 300 frames of 0.02 s make 6 simulated seconds. They run inside the constructor,
            // before the benchmark clears its counter and enters the timed loop.
            Frame(frame);
        }
    }

    // Builds the car presenter that the manager receives as its template: one object with the
    // source and rigid body, plus five child sensors. The root is made inactive before any
    // component is added.
    engine::SceneObject* CarTemplate()
    {
        engine::SceneObject* root = engine::SceneObject::Create("SmartCarPresenter");
        root->SetActive(false);
        root->SetLayer(kVehicleLayer);
        auto* presenter = root->AddComponent<V::ComplexCarPresenter>();
        presenter->Source = root->AddComponent<H::VehicleSource>();
        presenter->PresenterBody = root->AddComponent<engine::Rigidbody>();
        // Collects the addresses of the presenter's five sensor fields so that one loop can create
        // a sensor and store it in each. A further sensor field would have to be listed here to be
        // filled.
        engine::Handle<H::VehicleSensor>* handles[] = {&presenter->frontSensor, &presenter->leftSensor,
                                                       &presenter->leftSideSensor, &presenter->rightSensor,
                                                       &presenter->rightSideSensor};
        for (auto* handle : handles) {
            engine::SceneObject* object = engine::SceneObject::Create("Sensor");
            object->SetLayer(kVehicleLayer);
            object->GetTransform()->SetParent(root->GetTransform(), false);
            auto* box = object->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
            // The sensor boxes detect overlaps and must not push against other bodies, so they are
            // triggers.
            box->SetIsTrigger(true);
            auto* sensor = object->AddComponent<H::VehicleSensor>();
            sensor->trigger = box;
            *handle = sensor;
        }
        return root;
    }
    // The helicopter's counterpart of CarTemplate, also inactive from the start, but with no
    // sensors and no layer set.
    engine::SceneObject* HeliTemplate()
    {
        engine::SceneObject* root = engine::SceneObject::Create("SmartHeliPresenter");
        root->SetActive(false);
        auto* presenter = root->AddComponent<V::ComplexHelicopterPresenter>();
        presenter->Source = root->AddComponent<H::VehicleSource>();
        presenter->PresenterBody = root->AddComponent<engine::Rigidbody>();
        return root;
    }
    engine::SceneObject* SeatedTemplate()
    {
        engine::SceneObject* object = engine::SceneObject::Create("SitNPC");
        object->SetActive(false);
        auto* seated = object->AddComponent<NPC::TransportNPCPresenter>();
        seated->animator = object->AddComponent<engine::Animator>();
        return object;
    }

    /// One frame; the player walks a slow circle so the chase never settles.
    void Frame(long frame)
    {
        // Uses the same 0.02 s as the engine step, so the player's path follows simulated time.
        // The angle grows by 0.1 rad a second on a radius of 20, a speed of 2 m/s; frame 300 gives
        // t = 6, 0.6 rad and a position near (16.5, 0, 11.3).
        const float t = static_cast<float>(frame) * 0.02f;
        player.position = Vector3(std::cos(t * 0.1f) * 20.0f, 0.0f, std::sin(t * 0.1f) * 20.0f);
        engine.Step(0.02f);
    }

    // Declared first and so destroyed last: both asset databases hold its address and must go
    // before it.
    engine::Engine engine;
    std::unique_ptr<engine::AssetDatabase> models;
    std::unique_ptr<engine::AssetDatabase> content;
    std::shared_ptr<engine::Prefab> carModel;
    std::shared_ptr<engine::Prefab> heliModel;
    std::shared_ptr<SC::Behaviour::CarBehaviourGraph> policeGraph;
    // The four records stand before databases, which points at them, so they are destroyed after
    // it.
    V::CarInfo carInfo;
    V::HelicopterInfo heliInfo;
    Zumbra::Velk::Common::Weapon::WeaponInfo gun;
    DB::NPCInfo cop;
    BenchDatabases databases;
    BenchPlayer player;
    BenchPolice police;
    BenchShooter shooter;
    BenchIds ids;
    BenchContext beans;
    Zumbra::Velk::Common::SectorManager::ISectorManager sectors;
    // The four pointers from here on refer to components on objects created by the engine, so
    // Chase does not delete them.
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    Zumbra::Velk::Mission::Pathfinding::PathfindManager* paths = nullptr;
    SC::SmartCarManager* cars = nullptr;
    SH::SmartHelicopterManager* helicopters = nullptr;
};

// The library may call this several times while it looks for a suitable iteration count. Each call
// builds its own Chase, clears the shared counter and prints its own line.
void BM_PoliceChaseFrame(benchmark::State& state)
{
    Chase chase;
    gAllocations = 0;
    long frames = 0;
    double nanos = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The flag is raised only around the frame, so allocations by the benchmark's own
        // bookkeeping stay out of the count.
        gCounting = true;
        // Continues from the warm-up, whose last frame was 299, so the player does not jump on the
        // first measured frame.
        chase.Frame(300 + frames);
        gCounting = false;
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double perFrame = nanos / static_cast<double>(frames);
    int chasing = 0;
    // A snapshot after the last frame, not an average. A car may have no current state, hence the
    // null test, and the name must match the state's name in the police graph file.
    for (const auto& car : chase.cars->ManagedCars()) {
        if (car->BehaviourController->CurrentState() != nullptr && car->BehaviourController->CurrentState()->name == "Chase") {
            ++chasing;
        }
    }
    state.counters["cars"] = static_cast<double>(chase.cars->ManagedCars().size());
    state.counters["allocations_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
    // Times are gathered in nanoseconds and printed in microseconds: 250,000 ns a frame appears as
    // 250.0 us. The allocations printed here are the run's total, while the counter above holds
    // the average per frame.
    std::printf("SmartCarBench: %zu police cars (%d chasing now) and %d helicopter: %.1f us a frame, %ld allocations "
                "over %ld frames, %ld helicopter shots\n",
                chase.cars->ManagedCars().size(), chasing, chase.helicopters->GetManagedHelicoptersCount(),
                perFrame / 1000.0, gAllocations.load(), frames, chase.shooter.shots);
}
BENCHMARK(BM_PoliceChaseFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
