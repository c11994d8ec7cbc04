// The NPC world's hot paths: one frame of 40 pedestrians walking the pedestrian graph with the police at three
// stars and 20 pickups in the pickup manager's pass, and one explosion over 50 colliders with an id each. Prints
// the time and the heap allocations of the steady calls (the target is none).
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/explosions/ExplosionManager.h"
#include "game/npc/pedestrians/PedestrianController.h"
#include "game/npc/pickups/PickupManager.h"
#include "game/npc/pickups/PickupObjects.h"
#include "game/npc/police/PoliceManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"
#include "game/world/roads/RoadManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace {

// Times two steady workloads and counts their heap allocations through a replaced operator new,
// which adds to a shared total only while the calling thread's flag is up. The first workload
// steps the engine, then the walkers, the police and the pickups; the second sets off one
// explosion amid a grid of colliders and counts the blasts that reach a receiver through the
// dialer. Both build a fresh engine, fill a context, inject it and call PostResolved, then warm up
// before clearing the total they share. Unlike the setup, the engine step of the first workload is
// part of what is timed and counted.
std::atomic<long> gAllocations{0};
thread_local bool gCounting = false;

} // namespace

[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    if (gCounting) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // A size of 0 is raised to 1, since malloc(0) may return null and would then be taken for a
    // lack of memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
// Both forms of new take their memory from malloc, so each form of delete has to return it with
// free, which accepts null and needs no size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace Mission = Zumbra::Velk::Mission;
namespace Dialing = Mission::UniversalDialing;
namespace Roads = Mission::RoadSystem;
namespace Db = Zumbra::Velk::Common::Database;

/// A ring of nodes around the origin.
class Ring final : public Roads::IRoadManager {
public:
    Ring()
    {
        constexpr int count = 40;
        for (int i = 0; i < count; ++i) {
            // 40 nodes on a circle of radius 60 lie 9 degrees apart: node 10 has the angle 1.57
            // and sits at about (0, 0, 60).
            const float angle = 6.2831853f * static_cast<float>(i) / count;
            Roads::RoadPoint point;
            point.Point = {60.0f * std::cos(angle), 0.0f, 60.0f * std::sin(angle)};
            // One link to the next node makes the ring one-way, and the remainder closes it: node
            // 39 links to (39 + 1) % 40 = 0.
            point.LinkedPointIndexes = {(i + 1) % count};
            points.push_back(point);
        }
    }
    // Takes an index from 0 to GetCountRoadPoints minus 1; the map type makes no difference. The
    // pointer holds for as long as points is not changed.
    const Roads::RoadPoint* GetRoadPoint(int index, Roads::RoadMapType) const override
    {
        return &points[static_cast<std::size_t>(index)];
    }
    int GetCountRoadPoints(Roads::RoadMapType) const override { return static_cast<int>(points.size()); }
    void PostResolved() override {}
    std::vector<Roads::RoadPoint> points;
};

// The masks are bit values: 2 is the bit of layer 1, where the benchmark puts its ground, and 4 is
// the bit of layer 2.
class Masks final : public Mission::Pedestrians::IPedestrianManager {
public:
    std::uint32_t GroundLayerMask() const override { return 2u; }
    std::uint32_t ObstacleLayerMask() const override { return 4u; }
};

/// Takes blasts and counts them.
class Blasted final : public Dialing::IExplodableManager {
public:
    ENGINE_TYPE_INLINE(Blasted, void, "Bench.NpcWorld.Blasted") { t.Implements<Dialing::IExplodableManager>(); }
    // Accepts the ids 1 to 50 that the explosion benchmark hands out, but not 0 or a negative id
    // such as the -1 it passes to InitExplosion.
    bool IsContainsID(int id) const override { return id > 0; }
    void Explode(int, int, const engine::Vector3&, const engine::Vector3&, float, Dialing::DamageType, float,
                 engine::ForceMode) override
    {
        ++count;
    }
    long count = 0;
};

void BM_NPCWorldFrame(benchmark::State& state)
{
    Zumbra::Velk::Common::RegisterFrameworkTypes();
    Mission::NPC::RegisterNPCTypes();
    engine::Engine engine;
    engine::PhysicsWorld::Install(engine);
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    engine::SceneObject* ground = engine.CreateObject("Ground");
    ground->SetLayer(1);
    // The box is 1 high, so a centre at -0.5 puts its top at height 0, level with the ring's
    // nodes.
    ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<engine::BoxCollider>(engine::Vector3(400.0f, 1.0f, 400.0f));

    // The ring and the masks are declared before the walkers, whose controllers are built on
    // references to them, so they are destroyed after them.
    Ring ring;
    Masks masks;
    std::vector<engine::Transform*> bodies;
    std::vector<std::unique_ptr<Mission::Pedestrians::PedestrianController>> walkers;
    for (int i = 0; i < 40; ++i) {
        engine::Transform* body = engine.CreateObject("Walker")->GetTransform();
        // Walker i starts on node i and is sent to the node after it, so the walkers begin evenly
        // spread with one to a node.
        body->SetPosition(ring.points[static_cast<std::size_t>(i)].Point);
        engine::Transform* sensor = engine.CreateObject("Sensor")->GetTransform();
        sensor->SetParent(body, false);
        // Set after the parent, so the offset counts from the body: 1 up and 0.9 along its z axis.
        sensor->SetLocalPosition({0.0f, 1.0f, 0.9f});
        walkers.push_back(std::make_unique<Mission::Pedestrians::PedestrianController>(
            *body, *sensor, nullptr, ring, masks, false, engine::Vector3(0.4f, 1.0f, 0.5f)));
        walkers.back()->MoveSpeed = 2.0f;
        walkers.back()->SetNextRoadPoint((i + 1) % 40);
    }

    npc_test::BeanContext context;
    npc_test::FakePlayer player;
    npc_test::FakeDatabase database;
    // Add takes ownership and returns a reference, through which the name is filled in afterwards.
    // The names of both sets must match those in copSpawnSetInfoList below.
    auto& pedestrianSet = database.Add(std::make_unique<Db::PedestrianSpawnSet>());
    pedestrianSet.PedestrianSpawnSetName = "PedestrianCop/Default";
    auto& carSet = database.Add(std::make_unique<Db::TrafficSpawnSet>());
    carSet.TrafficSpawnSetName = "CarCop/Default";
    for (const char* name : {"Pickup/Money"}) {
        auto info = std::make_unique<Mission::Pickups::CurrencyPickup>();
        info->pickupName = name;
        info->currencyName = "Currency/Money";
        info->modelTemplate =
            engine::AssetRef<engine::Prefab>("Pickups/Coin.prefab.json", assets.LoadPrefab("Pickups/Coin.prefab.json"));
        database.Add(std::move(info));
    }
    engine::SceneObject* services = engine.CreateObject("Services");
    auto* pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
    auto* ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
    context.Add<Mission::Player::IPlayerManager>(&player);
    context.Add<Db::IDatabaseManager>(&database);
    context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
    context.Add<Mission::RuntimeID::IRuntimeGeneratorID>(ids);
    auto* police = services->AddComponent<Mission::Police::PoliceManager>();
    police->copSpawnSetInfoList = {{"PedestrianCop/Default", "CarCop/Default", 0}};
    // The context already holds its services when it is injected, and PostResolved comes after
    // that; the pickup manager is set up in the same order.
    npc_test::SetInjected(*police, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
    police->PostResolved();
    // The frame below calls UpdateProcess directly, so the component is switched off to keep the
    // engine step from driving it as well.
    police->SetEnabled(false);
    auto* pickups = services->AddComponent<Mission::Pickups::PickupManager>();
    npc_test::SetInjected(*pickups, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
    pickups->PostResolved();
    pickups->SetEnabled(false);
    for (int i = 0; i < 20; ++i) {
        pickups->CreatePickupConsumable("Pickup/Money", 10, {5.0f * static_cast<float>(i) + 3.0f, 0.0f, 30.0f},
                                        engine::Quaternion::Identity(), 30.0f, false, nullptr);
    }
    police->ChangeCriminalPoints(650);

    // The engine steps first, so the GameTime handed to the police already belongs to this frame.
    // The same 0.02 goes to every part, which keeps their clocks together.
    auto frame = [&] {
        engine.Step(0.02f);
        for (auto& walker : walkers) {
            walker->UpdateProcess(0.02f);
            engine::Vector3 step;
            walker->UpdateStepTimer(0.02f, step);
        }
        police->UpdateProcess(engine::Time::GameTime(), 0.02f);
        pickups->UpdateProcess(0.02f);
    };
    for (int i = 0; i < 100; ++i) {
        frame(); // past the walkers' start waits
    }
    gAllocations = 0;
    long frames = 0;
    for (auto _ : state) {
        gCounting = true;
        frame();
        gCounting = false;
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
    // Stars and pickups are read after the loop, so the line shows the state in which the measured
    // frames ended.
    std::printf("NPCWorldBench: 40 walkers, police at %d stars, %zu pickups: %ld allocations over %ld frames\n",
                police->CurrentCriminalStars(), pickups->Pickups().size(), gAllocations.load(), frames);
}
BENCHMARK(BM_NPCWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_ExplosionOverFiftyColliders(benchmark::State& state)
{
    Zumbra::Velk::Common::RegisterFrameworkTypes();
    Mission::NPC::RegisterNPCTypes();
    engine::Engine engine;
    engine::PhysicsWorld::Install(engine);
    for (int i = 0; i < 50; ++i) {
        engine::SceneObject* entity = engine.CreateObject("Entity");
        // Ten columns and five rows, 1 apart and centred on the origin, where the explosion goes
        // off: entity 37 lands at x 7 - 4.5 = 2.5, z 3 - 2 = 1.
        entity->GetTransform()->SetPosition({static_cast<float>(i % 10) - 4.5f, 0.0f, static_cast<float>(i / 10) - 2.0f});
        // Ids start at 1 because the receiver refuses 0.
        entity->AddComponent<npc_test::EntityID>()->id = i + 1;
        entity->AddComponent<engine::BoxCollider>(engine::Vector3(0.4f, 0.4f, 0.4f));
    }
    engine.Step(0.02f);
    Blasted receiver;
    auto* dialer = engine.CreateObject("Dialer")->AddComponent<Dialing::UniversalDialer>();
    // The receiver is cast to the base interface before the view is made, as the dialer's list is
    // one of dialable managers. A span over this single view then serves as the whole list.
    const engine::ObjectView view = engine::ObjectView::From(static_cast<Dialing::IDialableManager*>(&receiver));
    engine::TypeOf<Dialing::UniversalDialer>().FindField("managerList")->SetInjected(dialer, std::span<const engine::ObjectView>(&view, 1));
    npc_test::BeanContext context;
    context.Add<Dialing::IUniversalDialer>(dialer);
    auto* explosions = engine.CreateObject("Explosions")->AddComponent<Mission::Explosions::ExplosionManager>();
    // InitExplosion is called with Grenade, so this entry has to carry the same type.
    explosions->explosionParametrs = {{Mission::Explosions::ExplosionType::Grenade, 10.0f, 100.0f, 50.0f,
                                       engine::ForceMode::Impulse, Dialing::DamageType::Fire, "None", "None"}};
    // Covers the layers other than 4. The entities keep their default layer, as nothing here sets
    // one.
    explosions->explosionLayerMask = ~engine::LayerMask::Bit(4);
    explosions->checkHidingLayerMask = engine::LayerMask::Bit(2);
    npc_test::SetInjected(*explosions, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
    explosions->PostResolved();
    // Unmeasured calls first, so that buffers which grow on first use do not show up in the count.
    for (int i = 0; i < 5; ++i) {
        explosions->InitExplosion(-1, Mission::Explosions::ExplosionType::Grenade, engine::Vector3::Zero(), {});
    }
    gAllocations = 0;
    // The blasts of the five warm-up calls have to go as well, or they would raise the number of
    // blasts per call.
    receiver.count = 0;
    long calls = 0;
    for (auto _ : state) {
        gCounting = true;
        explosions->InitExplosion(-1, Mission::Explosions::ExplosionType::Grenade, engine::Vector3::Zero(), {});
        gCounting = false;
        ++calls;
    }
    // 50000 blasts over 1000 calls print as 50, with any fraction cut off by the whole-number
    // division. The lower bound of 1 guards against dividing by zero, while allocations are given
    // as a plain total.
    std::printf("NPCWorldBench: explosion over 50 colliders, %ld blasts a call, %ld allocations over %ld calls\n",
                receiver.count / std::max(calls, 1L), gAllocations.load(), calls);
}
BENCHMARK(BM_ExplosionOverFiftyColliders)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
