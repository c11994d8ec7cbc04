// The wheeled vehicle physics of a crowd of cars driving the generated city's streets.
//   BM_CarsPhysics/N:  one physics step of N cars: each car's inputs and its physics (four wheel rays, springs,
//                      tyres, engine, gearbox, steering, assists), not the simulation.
//   BM_CarsStep/N:     the same plus the physics world's simulation of the step.
//   BM_CarsPhysicsInterleaved: the cars' part at 20 and at 80 cars, a step of each in turn in one process, for
//                      an 80/20 ratio that a busy machine does not tilt.
// Each iteration is one step of 0.02 s; the cars keep driving from one iteration to the next. At the end the
// report prints the cost per step at 20 cars against the 0.6 ms budget, the ratio of 80 cars to 20 (budget
// 4.4), and the heap allocations counted inside the measured steps (there should be none).

#include <benchmark/benchmark.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/vehicles/VehiclesTypes.h"
#include "game/vehicles/control/VehicleGlobalControlManager.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/world/FreeCamera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

} // namespace

namespace {

// Out of line so the compiler does not pair the inlined malloc/free with new/delete.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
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
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using engine::Quaternion;
using engine::Vector3;
using Zumbra::Velk::Mission::Vehicle::Physics::CarVehicleParent;

const char* const kRigs[] = {"Sedan", "Police", "Dodge", "Porsche", "MiniCooper", "Jeep", "Hummer", "Van", "Ambulance"};

/// The city with N cars spread over its east-west streets, each set up on its body.
struct CityTraffic {
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    engine::PhysicsWorld* world = nullptr;
    std::vector<CarVehicleParent*> cars;
    float time = 0.0f;

    explicit CityTraffic(int count)
    {
        engine::RegisterPhysicsTypes();
        engine::RegisterRenderTypes();
        Zumbra::Velk::Global::RegisterServicesTypes();
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Mission::Vehicle::RegisterVehiclesTypes();
        // Default, Ground, Buildings and Prop; the roll-over probes also see vehicles.
        namespace Control = Zumbra::Velk::Mission::VehicleControl;
        Control::VehicleGlobalControlManager::wheelCastMaskStatic = 4103u;
        Control::VehicleGlobalControlManager::groundMaskStatic = 4615u;
        engine = std::make_unique<engine::Engine>();
        assets = engine::MountContent(*engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
        world = engine::PhysicsWorld::For(engine.get());
        if (!engine->Scenes().LoadScene("MainLocation").Ok()) {
            std::fprintf(stderr, "the city did not load; build the default target first\n");
            std::exit(1);
        }
        engine->Step(0.02f);
        for (int i = 0; i < count; ++i) {
            // Eight streets, up to ten cars on each, 40 m apart, heading east.
            const float z = -300.0f + 100.0f * static_cast<float>(i % 8);
            const float x = -450.0f + 40.0f * static_cast<float>(i / 8);
            const char* rig = kRigs[i % 9];
            std::shared_ptr<engine::Prefab> prefab =
                assets->LoadPrefab(std::string("Velk/Mission/Vehicles/Rigs/") + rig + ".prefab.json");
            engine::SceneObject* presenter = engine::SceneObject::Create(rig);
            presenter->SetLayer(9);
            presenter->GetTransform()->SetPositionAndRotation(Vector3(x, 0.05f, z + (i % 2 == 0 ? -2.5f : 2.5f)),
                                                              Quaternion::Euler(0, 90, 0));
            auto* body = presenter->AddComponent<engine::Rigidbody>();
            body->SetMass(1500.0f);
            engine::SceneObject* model = prefab->Instantiate(presenter->GetTransform());
            auto* hub = model->GetComponent<CarVehicleParent>();
            hub->SetupVehicle(body);
            cars.push_back(hub);
        }
        world->SyncTransforms();
        for (int i = 0; i < 100; ++i) {
            Step(true);
        }
    }

    /// The owners' part of a step: inputs, then each car's physics.
    void DriveCars()
    {
        time += 0.02f;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            CarVehicleParent* car = cars[i];
            car->SetAccel(car->velMag < 12.0f ? 0.8f : 0.0f, false);
            car->SetSteer(0.1f * std::sin(time * 0.7f + static_cast<float>(i)));
            car->FixedUpdateProcess();
        }
    }
    void Step(bool simulate)
    {
        DriveCars();
        if (simulate) {
            world->Simulate(0.02f);
        }
    }
};

std::map<std::string, double> g_stepMicros;
long g_measuredAllocations = 0;

void Run(benchmark::State& state, bool simulate)
{
    const int count = static_cast<int>(state.range(0));
    CityTraffic traffic(count);
    long allocations = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        traffic.DriveCars();
        g_counting = false;
        allocations += g_allocations;
        if (simulate) {
            traffic.world->Simulate(0.02f);
        } else {
            // The world still moves the cars, outside the measured part.
            state.PauseTiming();
            traffic.world->Simulate(0.02f);
            state.ResumeTiming();
        }
    }
    state.counters["cars"] = count;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    g_measuredAllocations += allocations;
}

void BM_CarsPhysics(benchmark::State& state) { Run(state, false); }
void BM_CarsStep(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_CarsPhysics)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_CarsStep)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond)->Iterations(300);

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double g_interleavedRatio = 0.0;

// The cars' part of a step at 20 and at 80 cars, in two cities side by side, one step of each in turn (the
// first of the two alternating), so that the machine's load weighs on both alike; the ratio is that of the
// medians of the thread's CPU time per step.
void BM_CarsPhysicsInterleaved(benchmark::State& state)
{
    CityTraffic few(20);
    CityTraffic many(80);
    std::vector<double> fewSeconds;
    std::vector<double> manySeconds;
    fewSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    manySeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    bool fewFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFew = (turn == 0) == fewFirst;
            CityTraffic& traffic = isFew ? few : many;
            const double start = ThreadSeconds();
            traffic.DriveCars();
            (isFew ? fewSeconds : manySeconds).push_back(ThreadSeconds() - start);
        }
        fewFirst = !fewFirst;
        state.PauseTiming();
        few.world->Simulate(0.02f);
        many.world->Simulate(0.02f);
        state.ResumeTiming();
    }
    const double fewMedian = Median(fewSeconds);
    const double manyMedian = Median(manySeconds);
    g_interleavedRatio = fewMedian > 0.0 ? manyMedian / fewMedian : 0.0;
    state.counters["ms_20"] = fewMedian * 1000.0;
    state.counters["ms_80"] = manyMedian * 1000.0;
    state.counters["ratio"] = g_interleavedRatio;
}
BENCHMARK(BM_CarsPhysicsInterleaved)->Unit(benchmark::kMillisecond)->Iterations(300);

class BudgetReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                g_stepMicros[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char* name : {"BM_CarsPhysics", "BM_CarsStep"}) {
            const auto at20 = g_stepMicros.find(std::string(name) + "/20/iterations:300");
            const auto at80 = g_stepMicros.find(std::string(name) + "/80/iterations:300");
            if (at20 == g_stepMicros.end() || at80 == g_stepMicros.end()) {
                continue;
            }
            std::printf("%s: 20 cars %.3f ms per step (budget 0.6), 80 cars %.3f ms, 80/20 = %.2f (budget 4.4)\n", name,
                        at20->second / 1000.0, at80->second / 1000.0, at80->second / at20->second);
        }
        if (g_interleavedRatio > 0.0) {
            std::printf("BM_CarsPhysicsInterleaved: 80/20 = %.2f (budget 4.4), medians of steps taken in turn\n",
                        g_interleavedRatio);
        }
        std::printf("heap allocations inside the cars' steps: %ld\n", g_measuredAllocations);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
