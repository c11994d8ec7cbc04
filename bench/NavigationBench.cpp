// Path queries on the game's own city mesh, as the build bakes it into content/Generated: between pairs of
// points on the street level (roads, sidewalks, squares) and between pairs anywhere on the mesh (roofs, quays,
// the sea bed). Each query is timed on its own; the median and 99th percentile are taken over every query of
// every iteration.
#include <benchmark/benchmark.h>

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationWorld.h"

namespace {

using engine::Vector3;
using Pairs = std::vector<std::pair<Vector3, Vector3>>;

constexpr int kPairs = 1000;

std::filesystem::path CityMeshFile() {
    return std::filesystem::path(VELK_SOURCE_DIR) / "content/Generated/MainLocation.Humanoid.navmesh";
}

std::vector<std::uint8_t> CityMeshBytes() {
    std::ifstream file(CityMeshFile(), std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "no baked city mesh at %s: build the default target first\n", CityMeshFile().c_str());
        std::abort();
    }
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::unique_ptr<engine::NavMesh> LoadCityMesh() {
    std::string error;
    auto mesh = engine::NavMesh::LoadFromFile(CityMeshFile(), &error);
    if (!mesh) {
        std::fprintf(stderr, "city mesh: %s\n", error.c_str());
        std::abort();
    }
    return mesh;
}

engine::NavMesh& CityMesh() {
    static std::unique_ptr<engine::NavMesh> mesh = [] {
        auto loaded = LoadCityMesh();
        std::fprintf(stderr, "city mesh: %d tiles, %d polygons\n", loaded->TileCount(), loaded->PolygonCount());
        return loaded;
    }();
    return *mesh;
}

// Points of the street level: the roads lie at 0 and the sidewalks and squares a kerb higher; a sample a little
// above them finds them, and misses buildings, roofs and the sea bed.
std::vector<Vector3> StreetPoints(engine::NavMesh& mesh, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(mesh.BoundsMin().x, mesh.BoundsMax().x);
    std::uniform_real_distribution<float> z(mesh.BoundsMin().z, mesh.BoundsMax().z);
    std::vector<Vector3> points;
    engine::NavMeshHit hit;
    while (static_cast<int>(points.size()) < count) {
        if (mesh.SamplePosition({x(rng), 0.1f, z(rng)}, 0.5f, engine::NavQueryFilter{}, hit)) {
            points.push_back(hit.position);
        }
    }
    return points;
}

// Points anywhere on the mesh, as Detour draws them (a random tile, then a polygon by its area).
std::vector<Vector3> AnywherePoints(engine::NavMesh& mesh, int count, unsigned seed) {
    static std::mt19937 rng;
    rng.seed(seed);
    dtQueryFilter filter;
    mesh.MakeDetourFilter(engine::NavQueryFilter{}, filter);
    std::vector<Vector3> points;
    while (static_cast<int>(points.size()) < count) {
        dtPolyRef ref = 0;
        float p[3];
        const auto random = [] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng); };
        if (dtStatusSucceed(mesh.Query()->findRandomPoint(&filter, random, &ref, p)) && ref != 0) {
            points.push_back({p[0], p[1], p[2]});
        }
    }
    return points;
}

Pairs MakePairs(const std::vector<Vector3>& from, const std::vector<Vector3>& to) {
    Pairs pairs;
    for (std::size_t i = 0; i < from.size(); ++i) pairs.emplace_back(from[i], to[i]);
    return pairs;
}

const Pairs& StreetPairs() {
    static const Pairs pairs = MakePairs(StreetPoints(CityMesh(), kPairs, 1002), StreetPoints(CityMesh(), kPairs, 2003));
    return pairs;
}

const Pairs& AnywherePairs() {
    static const Pairs pairs = MakePairs(AnywherePoints(CityMesh(), kPairs, 3004), AnywherePoints(CityMesh(), kPairs, 4005));
    return pairs;
}

// One iteration = 1,000 path queries; every query's time is kept, so the figures cover all iterations.
void RunPathQueries(benchmark::State& state, const Pairs& pairs) {
    engine::NavMesh& mesh = CityMesh();
    engine::NavMeshPath path;
    std::vector<double> times;
    times.reserve(pairs.size() * 64);
    int complete = 0;
    int partial = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : pairs) {
            const auto start = std::chrono::steady_clock::now();
            mesh.CalculatePath(from, to, engine::NavQueryFilter{}, path);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            complete += path.Status() == engine::NavMeshPathStatus::PathComplete;
            partial += path.Status() == engine::NavMeshPathStatus::PathPartial;
            benchmark::DoNotOptimize(path.Corners().data());
        }
    }
    std::sort(times.begin(), times.end());
    const auto runs = static_cast<double>(state.iterations());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["queries"] = static_cast<double>(times.size());
    state.counters["complete_per_1000"] = static_cast<double>(complete) / runs;
    state.counters["partial_per_1000"] = static_cast<double>(partial) / runs;
}

void BM_CityPathQueriesStreetLevel(benchmark::State& state) { RunPathQueries(state, StreetPairs()); }
BENCHMARK(BM_CityPathQueriesStreetLevel)->Unit(benchmark::kMillisecond);

void BM_CityPathQueriesAnywhere(benchmark::State& state) { RunPathQueries(state, AnywherePairs()); }
BENCHMARK(BM_CityPathQueriesAnywhere)->Unit(benchmark::kMillisecond);

// Loading the baked file: a copy of the built tiles into Detour, nothing rebuilt.
void BM_CityMeshLoad(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = CityMeshBytes();
    for (auto _ : state) {
        auto mesh = engine::NavMesh::Load(bytes);
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1.0e6;
}
BENCHMARK(BM_CityMeshLoad)->Unit(benchmark::kMillisecond);

void BM_CitySamplePosition(benchmark::State& state) {
    engine::NavMesh& mesh = CityMesh();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(mesh.BoundsMin().x, mesh.BoundsMax().x);
    std::uniform_real_distribution<float> z(mesh.BoundsMin().z, mesh.BoundsMax().z);
    engine::NavMeshHit hit;
    for (auto _ : state) {
        mesh.SamplePosition({x(rng), 0, z(rng)}, 10.0f, engine::NavQueryFilter{}, hit);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CitySamplePosition);

// One frame of the path service at its default budget: 16 agents each asked for a new street-level path.
void BM_CityAgentFrame(benchmark::State& state) {
    static const std::unique_ptr<engine::NavigationWorld> world = [] {
        auto w = std::make_unique<engine::NavigationWorld>();
        w->AddMesh(LoadCityMesh());
        return w;
    }();
    const Pairs& pairs = StreetPairs();
    std::vector<std::unique_ptr<engine::NavAgentState>> agents;
    for (int i = 0; i < 16; ++i) {
        agents.push_back(std::make_unique<engine::NavAgentState>(*world));
        agents.back()->Warp(pairs[static_cast<std::size_t>(i)].first);
    }
    std::size_t next = 0;
    std::uint64_t frame = world->CurrentFrame();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& agent : agents) {
            agent->Warp(pairs[next].first);
            agent->SetDestination(pairs[next].second);
            next = (next + 1) % pairs.size();
        }
        state.ResumeTiming();
        world->Update(++frame);
    }
}
BENCHMARK(BM_CityAgentFrame)->Unit(benchmark::kMicrosecond);

// One prop's obstacle switched on and off on a street (a few tile rebuilds each way).
void BM_CityObstacleToggle(benchmark::State& state) {
    engine::NavMesh& mesh = CityMesh();
    const Vector3 at = StreetPairs().front().first;
    for (auto _ : state) {
        const std::uint32_t id = mesh.AddObstacle(at, {0.5f, 0.5f, 1.0f}, 30.0f);
        mesh.RemoveObstacle(id);
    }
}
BENCHMARK(BM_CityObstacleToggle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
