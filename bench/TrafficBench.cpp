// A frame of ambient traffic: cars driving a ring road on their kinematic bodies (four sensor box tests a step
// each, against each other's colliders) while the sector grid tracks ten transforms along the ring. Prints the
// frame's time and its heap allocations for 40 and 160 cars, and the ratio of the two. The ratio compares the
// median frame's CPU time of this thread: on a shared machine a frame the system takes the core from counts its
// wall time twice over, which moved the wall-time ratio by a whole car count between runs. The interleaved run
// steps both car counts in turn in one process, so the machine's load weighs on both alike.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/IPlayerManager.h"
#include "game/world/roads/RoadManager.h"
#include "game/world/sectors/SectorManager.h"
#include "game/world/traffic/TrafficManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long> gAllocations{0};
thread_local bool gCounting = false;

} // namespace

[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    if (gCounting) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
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

using namespace engine;
namespace Traffic = Zumbra::Velk::Mission::TrafficManager;
namespace Roads = Zumbra::Velk::Mission::RoadSystem;
namespace EC = Zumbra::Velk::Common::EventController;

constexpr int kVehicleLayer = 9;
constexpr float kRingRadius = 600.0f;

class BenchPlayer final : public Zumbra::Velk::Mission::Player::IPlayerManager {
public:
    void AddListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const EC::Listener<EC::PlayerEventParametrs>&, EC::EventContextType) override {}
};

/// A car body: a box collider on the vehicle layer and the four sensors.
class BenchBody final : public Traffic::ITrafficCarBody {
public:
    explicit BenchBody(Engine& engine)
    {
        root = engine.CreateObject("Car");
        root->SetLayer(kVehicleLayer);
        root->AddComponent<BoxCollider>(Vector3(1.8f, 1.4f, 4.5f));
        for (auto& sensor : sensors) {
            SceneObject* o = engine.CreateObject("Sensor");
            o->GetTransform()->SetParent(root->GetTransform(), false);
            sensor = o->GetTransform();
        }
    }
    Transform* GetTransform() override { return root->GetTransform(); }
    Zumbra::Velk::Mission::Vehicle::Physics::CarVehicleParent* GetCarVehicle() override { return nullptr; }
    Rigidbody* GetRigidBody() override { return nullptr; }
    Transform* GetFullStopForwardSensor() override { return sensors[0]; }
    Transform* GetFullStopLeftSensor() override { return sensors[1]; }
    Transform* GetFullStopRightSensor() override { return sensors[2]; }
    Transform* GetDecelerationForwardSensor() override { return sensors[3]; }
    SceneObject* root = nullptr;
    Transform* sensors[4] = {};
};

class BenchSource final : public Traffic::ITrafficCarSource {
public:
    explicit BenchSource(Engine& e) : engine(e) { bodies.reserve(512); }
    bool GetRandomCarForSpawn(int, Traffic::CarSpawnInfo& spawn) override
    {
        spawn.InfoCar = &info;
        spawn.CrewCount = 1;
        return true;
    }
    Traffic::ITrafficCarBody* TakeBody(const Traffic::TrafficCarInfo&, Traffic::TrafficCar::State) override
    {
        bodies.push_back(std::make_unique<BenchBody>(engine));
        return bodies.back().get();
    }
    void ReturnBody(Traffic::ITrafficCarBody*) override {}
    Engine& engine;
    Traffic::TrafficCarInfo info;
    std::vector<std::unique_ptr<BenchBody>> bodies;
};

/// The ring road, its cars and the sector grid.
struct City {
    explicit City(int cars) : source(engine)
    {
        auto map = std::make_shared<Roads::RoadMap>();
        const int points = 480;
        for (int i = 0; i < points; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
            Roads::RoadPoint p;
            p.Point = {kRingRadius * std::cos(a), 0.0f, kRingRadius * std::sin(a)};
            p.Spawner = i % 3 == 0;
            p.Parking = false;
            p.SpeedLimit = 12.0f;
            p.LinkedPointIndexes = {(i + 1) % points};
            map->Add(p);
        }
        SceneObject* world = engine.CreateObject("World");
        sectors = world->AddComponent<Zumbra::Velk::Mission::SectorManager::SectorManager>();
        sectors->sectorSize = 200.0f;
        roads = world->AddComponent<Roads::RoadManager>();
        roads->carMap = AssetRef<Roads::RoadMap>("ring", map);
        roads->pedestrianMap = AssetRef<Roads::RoadMap>("none", std::make_shared<Roads::RoadMap>());
        sectors->playerManager = &player;
        sectors->PostResolved();
        for (int i = 0; i < 10; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 10.0f;
            Transform* t = engine.CreateObject("Tracked")->GetTransform();
            t->SetPosition({kRingRadius * std::cos(a), 0.0f, kRingRadius * std::sin(a)});
            sectors->AddAdditionalTrackTransform(t);
        }
        traffic = world->AddComponent<Traffic::TrafficManager>();
        traffic->sectorManager = sectors;
        traffic->roadManager = roads;
        traffic->playerManager = &player;
        traffic->carSource = &source;
        traffic->checkCollisionLayer = 1u << kVehicleLayer;
        traffic->checkSpawnLayer = 0;
        traffic->spawnCarRange = {0.0f, 1e6f};
        traffic->minDistanceBetweenCarSpawn = 12.0f;
        traffic->maxParkingCarCount = 0;
        traffic->maxMovedCarCount = cars;
        traffic->generateWithDelay = 0.0f;
        traffic->PostResolved();
        traffic->Prepare();
        sectors->UpdateActiveSectorsNow();
        // Spawning takes one car a cycle; then let the traffic settle into its flow.
        for (int frame = 0; frame < 40000 && traffic->GetCountMoveCar() < cars; ++frame) {
            engine.Step(0.02f);
        }
        for (int frame = 0; frame < 500; ++frame) {
            engine.Step(0.02f);
        }
    }

    Engine engine;
    BenchPlayer player;
    BenchSource source;
    Zumbra::Velk::Mission::SectorManager::SectorManager* sectors = nullptr;
    Roads::RoadManager* roads = nullptr;
    Traffic::TrafficManager* traffic = nullptr;
};

double gBaseNanos = 0.0;
double gBaseCpuNanos = 0.0;

double ThreadCpuNanos()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

void BM_TrafficFrame(benchmark::State& state)
{
    const int cars = static_cast<int>(state.range(0));
    City city(cars);
    gAllocations = 0;
    long frames = 0;
    double nanos = 0.0;
    std::vector<double> cpuFrames;
    cpuFrames.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuNanos();
        gCounting = true;
        city.engine.Step(0.02f);
        gCounting = false;
        if (cpuFrames.size() < cpuFrames.capacity()) {
            cpuFrames.push_back(ThreadCpuNanos() - cpuStart);
        }
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double perFrame = nanos / static_cast<double>(frames);
    std::nth_element(cpuFrames.begin(), cpuFrames.begin() + static_cast<std::ptrdiff_t>(cpuFrames.size() / 2), cpuFrames.end());
    const double cpuMedian = cpuFrames.empty() ? 0.0 : cpuFrames[cpuFrames.size() / 2];
    if (cars == 40) {
        gBaseNanos = perFrame;
        gBaseCpuNanos = cpuMedian;
    }
    state.counters["cars"] = city.traffic->GetCountMoveCar();
    state.counters["allocations_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
    state.counters["median_cpu_us"] = cpuMedian / 1000.0;
    std::printf("TrafficBench: %d cars driving, 10 tracked transforms: %.1f us a frame (median CPU %.1f us), %ld allocations "
                "over %ld frames",
                city.traffic->GetCountMoveCar(), perFrame / 1000.0, cpuMedian / 1000.0, gAllocations.load(), frames);
    if (cars != 40 && gBaseNanos > 0.0 && gBaseCpuNanos > 0.0) {
        std::printf(", %.2f x the frame of 40 cars (wall time %.2f x)", cpuMedian / gBaseCpuNanos, perFrame / gBaseNanos);
    }
    std::printf("\n");
}
BENCHMARK(BM_TrafficFrame)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Both car counts in one process, a frame of one then a frame of the other, so that whatever the machine's load
// does to the core and its caches falls on both alike; the ratio is of the two medians of thread CPU time.
void BM_TrafficRatioInterleaved(benchmark::State& state)
{
    City few(40);
    City many(160);
    std::vector<double> fewFrames, manyFrames;
    fewFrames.reserve(1 << 18);
    manyFrames.reserve(1 << 18);
    for (auto _ : state) {
        for (auto [city, frames] : {std::pair{&few, &fewFrames}, std::pair{&many, &manyFrames}}) {
            const double start = ThreadCpuNanos();
            city->engine.Step(0.02f);
            if (frames->size() < frames->capacity()) {
                frames->push_back(ThreadCpuNanos() - start);
            }
        }
    }
    const double fewMedian = Median(fewFrames);
    const double manyMedian = Median(manyFrames);
    state.counters["ratio"] = fewMedian > 0.0 ? manyMedian / fewMedian : 0.0;
    std::printf("TrafficBench interleaved: %d cars %.1f us, %d cars %.1f us (median CPU a frame over %zu frames each): "
                "%.2f x\n",
                few.traffic->GetCountMoveCar(), fewMedian / 1000.0, many.traffic->GetCountMoveCar(), manyMedian / 1000.0,
                fewFrames.size(), fewMedian > 0.0 ? manyMedian / fewMedian : 0.0);
}
BENCHMARK(BM_TrafficRatioInterleaved)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
