// Building vehicle bodies: the hitch an owner's spawn costs.
//   BM_TakeCarPresenter: a driven car body taken from the pool and set up for a vehicle: its model taken from the
//                        pool, parented, painted, its collision routers, turrets, seats and beacon lights rigged,
//                        the wheeled physics bound; then given back (outside the measured part).
//   BM_BuildWreck:       a vehicle record turned into a thrown, exploding wreck; the wreck given back outside the
//                        measured part.
// The models are the small rigs of the vehicle tests. At the end the report prints the cost per body against the
// 0.2 ms budget and the heap allocations counted inside the measured parts after the first (warm-up) rounds.

#include <benchmark/benchmark.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/pool/PoolManager.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/vehicles/wrecks/DestroyedVehiclesManager.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace {

// Measures how long a vehicle body takes to prepare and how many heap allocations that makes.
// Replaced global operator new and delete feed a counter that is switched on only around the
// measured calls. Each benchmark builds a Garage, which holds the engine, the pool, the loaded
// models and the templates, then takes one body per round and gives it back with the timer paused.
// Allocation totals and times go into globals, which the reporter prints once both benchmarks have
// ended.
std::atomic<long> g_allocations{0};
// Off by default, so allocations made by setup, by the benchmark library and by giving bodies back
// are not counted.
std::atomic<bool> g_counting{false};

// Kept out of line so that the compiler does not see malloc and free paired directly with new and
// delete expressions.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc may return null for a size of zero, but operator new has to return a usable pointer,
    // so a zero request becomes one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The sized forms ignore the size, since free needs only the pointer. They are replaced too, so
// that memory from Allocate ends in Release whichever form the compiler picks.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

namespace V = Zumbra::Velk::Mission::Vehicle;
namespace Pool = Zumbra::Velk::Common::Pool;

// A service lookup over a fixed table, standing in for the game's container. Keys are the
// addresses of type records, so a bean is found only under the exact type it was entered with, and
// an absent type gives null. The table does not own its beans.
class TableContext final : public Zumbra::Corvane::Core::CorvaneContext {
public:
    std::map<const engine::TypeInfo*, Zumbra::Corvane::Core::IBean*> beans;
    Zumbra::Corvane::Core::IBean* GetBean(const engine::TypeInfo& type, Zumbra::Corvane::Core::IBean*) override
    {
        const auto found = beans.find(&type);
        return found == beans.end() ? nullptr : found->second;
    }
    bool IsTest() const override { return true; }
};

// The shared setup of both benchmarks. The engine is the first member and is therefore destroyed
// last, after the asset database that was given its address and the prefabs loaded from it.
struct Garage {
    engine::Engine engine;
    std::unique_ptr<engine::AssetDatabase> assets;
    Pool::PoolManager* pool = nullptr;
    TableContext context;
    std::shared_ptr<engine::Prefab> car;
    std::shared_ptr<engine::Prefab> wreck;
    V::ComplexCarPresenter* carTemplate = nullptr;
    V::DestroyedVehiclePresenter* wreckTemplate = nullptr;
    Zumbra::Velk::Common::VehicleColors::VehiclePalette palette{engine::Color(0.7f, 0.1f, 0.1f, 1.0f),
                                                                 engine::Color(0.9f, 0.9f, 0.9f, 1.0f)};

    Garage()
    {
        // The types are registered before the prefabs are loaded, because the model files are read
        // into components of these types.
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        V::RegisterVehiclesTypes();
        assets = std::make_unique<engine::AssetDatabase>(
            std::filesystem::path(VELK_SOURCE_DIR) / "game/vehicles/tests/data", &engine);
        pool = engine::SceneObject::Create("Pool")->AddComponent<Pool::PoolManager>();
        // Entered under the interface type, as that is the key TableContext compares; an entry
        // under PoolManager would not answer a request for IPoolManager.
        context.beans[&engine::TypeOf<Pool::IPoolManager>()] = pool;
        car = assets->LoadPrefab("TestCar.prefab.json");
        wreck = assets->LoadPrefab("TestWreck.prefab.json");
        if (car == nullptr || wreck == nullptr) {
            std::fprintf(stderr, "the test vehicle models did not load\n");
            std::exit(1);
        }
        // The wheeled physics component is added to the loaded prefab itself, before any body is
        // set up from it. The model's root must already carry a CarModelHelper, since the result
        // of the lookup is used without a check.
        car->Root()->GetComponent<V::Helpers::CarModelHelper>()->Vehicle =
            car->Root()->AddComponent<V::Physics::CarVehicleParent>();
        carTemplate = Template<V::ComplexCarPresenter>("CarBody");
        wreckTemplate = Template<V::DestroyedVehiclePresenter>("WreckBody");
        engine.Step(0.02f);
    }

    // Makes a presenter with the source and rigidbody it refers to, all on one object, for use as
    // the pattern that bodies are taken from.
    template <class P>
    P* Template(const char* name)
    {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        // Switched off before the components are added, so that the template does not take part in
        // the scene as a live body.
        object->SetActive(false);
        P* presenter = object->AddComponent<P>();
        presenter->Source = object->AddComponent<V::Helpers::VehicleSource>();
        presenter->PresenterBody = object->AddComponent<engine::Rigidbody>();
        return presenter;
    }
};

std::map<std::string, double> g_micros;
long g_measuredAllocations = 0;
// Rounds 0 to 7 are left out of the allocation count, as the pool and buffers may still be growing
// then. Their time is still measured.
constexpr int kWarmUp = 8;

void BM_TakeCarPresenter(benchmark::State& state)
{
    Garage garage;
    long allocations = 0;
    int round = 0;
    int id = 1;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        V::ComplexCarPresenter* body = garage.pool->GetFromPool(*garage.carTemplate);
        // Each round sets the body up under a new vehicle ID, starting from 1, even when the pool
        // hands back the same object.
        body->Setup(&garage.context, *garage.car, garage.palette, 1200.0f, id++);
        g_counting = false;
        // The old value of round is compared, so round 7 is skipped and round 8 is the first one
        // counted.
        if (round++ >= kWarmUp) {
            allocations += g_allocations;
        }
        state.PauseTiming();
        // Giving the body back each round lets the next one reuse it; otherwise every round would
        // need a new body.
        garage.pool->ReturnToPool(body);
        state.ResumeTiming();
    }
    // This is the total of all counted rounds, not a figure per body.
    state.counters["allocs_after_warmup"] = static_cast<double>(allocations);
    g_measuredAllocations += allocations;
}

void BM_BuildWreck(benchmark::State& state)
{
    Garage garage;
    V::CarInfo info;
    info.vehicleName = "Vehicle/Car/Sedan";
    info.defaultHealth = 100;
    info.mass = 1200.0f;
    info.destroyedModel = engine::AssetRef<engine::Prefab>("TestWreck.prefab.json", garage.wreck);
    auto* manager = engine::SceneObject::Create("Wrecks")->AddComponent<V::DestroyedVehiclesManager>();
    manager->destroyedVehiclePresenter = garage.wreckTemplate;
    manager->Resolve(&garage.context);
    auto record = std::make_shared<V::CarStatus>();
    // The record keeps only a pointer to info, so info is declared outside the loop and must
    // outlive every use of the record.
    record->Info = &info;
    long allocations = 0;
    int round = 0;
    for (auto _ : state) {
        // One record serves all rounds, so it needs a new ID and a reset death time each round;
        // the previous round left the time at -100.
        record->VehicleID = round + 1;
        record->DeadTime = 0.0f;
        g_allocations = 0;
        g_counting = true;
        manager->DestroyVehicle(record);
        g_counting = false;
        if (round++ >= kWarmUp) {
            allocations += g_allocations;
        }
        state.PauseTiming();
        // Five seconds later the wreck goes back.
        record->DeadTime = -100.0f;
        // The engine is not stepped in this loop. Moving the death time back to -100 ages the
        // wreck instead, so this call can return it at once.
        manager->OnPhysicsStep();
        state.ResumeTiming();
    }
    state.counters["allocs_after_warmup"] = static_cast<double>(allocations);
    g_measuredAllocations += allocations;
}

// With a fixed count of 400, eight warm-up rounds leave 392 that count allocations.
BENCHMARK(BM_TakeCarPresenter)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_BuildWreck)->Unit(benchmark::kMicrosecond)->Iterations(400);

class BudgetReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows, such as the mean over repetitions, are skipped. With repetitions,
            // runs of the same name overwrite each other and the last one stays.
            if (run.run_type == Run::RT_Iteration) {
                g_micros[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, micros] : g_micros) {
            // Times arrive in the unit each benchmark was registered with, here microseconds, so
            // 150 is printed as 0.1500 ms. A benchmark registered in another unit would need
            // another divisor.
            std::printf("%s: %.4f ms per body (budget 0.2)\n", name.c_str(), micros / 1000.0);
        }
        std::printf("heap allocations inside the measured parts after warm-up: %ld\n", g_measuredAllocations);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The program has its own main so that it can pass this reporter to the run.
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
