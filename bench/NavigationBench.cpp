// Path queries across a city-sized mesh: 1 km by 1 km, a street grid of 20 m streets around 80 m blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavigationWorld.h"

namespace {

using engine::Vector3;

constexpr float kCitySize = 1000.0f;
constexpr float kBlockPitch = 100.0f;
constexpr float kStreetWidth = 20.0f;

engine::NavMesh& CityMesh() {
    static std::unique_ptr<engine::NavMesh> mesh = [] {
        std::vector<engine::NavBuildSource> sources(1);
        engine::NavBuildSource& city = sources[0];
        city.AddQuad(0, 0, kCitySize, kCitySize, 0);
        for (float x = 0; x < kCitySize; x += kBlockPitch) {
            for (float z = 0; z < kCitySize; z += kBlockPitch) {
                const float half = (kBlockPitch - kStreetWidth) * 0.5f;
                city.AddBox({x + kBlockPitch * 0.5f, 10.0f, z + kBlockPitch * 0.5f}, {half, 10.0f, half});
            }
        }
        engine::NavMeshBuildSettings settings;
        settings.voxelSize = 0.3f;
        settings.voxelHeight = 0.2f;
        settings.tileSize = 128;
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto built = engine::BuildNavMesh(settings, sources, &error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!built) {
            std::fprintf(stderr, "city mesh failed: %s\n", error.c_str());
            std::abort();
        }
        std::fprintf(stderr, "city mesh: %d tiles, %d polygons, built in %.1f s\n", built->TileCount(),
                     built->PolygonCount(), seconds);
        return built;
    }();
    return *mesh;
}

// A point in the middle of a random street.
Vector3 RandomStreetPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> along(5.0f, kCitySize - 5.0f);
    std::uniform_int_distribution<int> street(0, static_cast<int>(kCitySize / kBlockPitch) - 1);
    const float across = static_cast<float>(street(rng)) * kBlockPitch + kStreetWidth * 0.25f;
    return (rng() & 1) ? Vector3{along(rng), 0, across} : Vector3{across, 0, along(rng)};
}

std::vector<std::pair<Vector3, Vector3>> QueryPairs() {
    std::mt19937 rng(1002);
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < 1000; ++i) pairs.emplace_back(RandomStreetPoint(rng), RandomStreetPoint(rng));
    return pairs;
}

// One iteration = 1,000 path queries between random street points; counters give the per-query median and 99th
// percentile.
void BM_City1000PathQueries(benchmark::State& state) {
    engine::NavMesh& mesh = CityMesh();
    const auto pairs = QueryPairs();
    engine::NavMeshPath path;
    std::vector<double> times(pairs.size());
    int complete = 0;
    for (auto _ : state) {
        complete = 0;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            mesh.CalculatePath(pairs[i].first, pairs[i].second, engine::NavQueryFilter{}, path);
            times[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            complete += path.Status() == engine::NavMeshPathStatus::PathComplete;
            benchmark::DoNotOptimize(path.Corners().data());
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["complete"] = complete;
}
BENCHMARK(BM_City1000PathQueries)->Unit(benchmark::kMillisecond);

void BM_CitySamplePosition(benchmark::State& state) {
    engine::NavMesh& mesh = CityMesh();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(0.0f, kCitySize);
    engine::NavMeshHit hit;
    for (auto _ : state) {
        mesh.SamplePosition({coord(rng), 0, coord(rng)}, 10.0f, engine::NavQueryFilter{}, hit);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_CitySamplePosition);

// One frame of the path service at its default budget: 16 agents each asked for a new street-to-street path.
void BM_CityAgentFrame(benchmark::State& state) {
    static const std::unique_ptr<engine::NavigationWorld> world = [] {
        auto w = std::make_unique<engine::NavigationWorld>();
        w->AddMesh(engine::NavMesh::Load(CityMesh().Save()));
        return w;
    }();
    std::vector<std::unique_ptr<engine::NavAgentState>> agents;
    std::mt19937 rng(666);
    for (int i = 0; i < 16; ++i) {
        agents.push_back(std::make_unique<engine::NavAgentState>(*world));
        agents.back()->Warp(RandomStreetPoint(rng));
    }
    const auto pairs = QueryPairs();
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

// One prop's obstacle switched on and off in the middle of a street (two tile rebuilds each way at most).
void BM_CityObstacleToggle(benchmark::State& state) {
    engine::NavMesh& mesh = CityMesh();
    for (auto _ : state) {
        const std::uint32_t id = mesh.AddObstacle({510, 0.5f, 505}, {0.5f, 0.5f, 1.0f}, 30.0f);
        mesh.RemoveObstacle(id);
    }
}
BENCHMARK(BM_CityObstacleToggle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
