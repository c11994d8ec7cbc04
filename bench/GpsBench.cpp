// Route searches over the city's baked GPS graph: A* between far ends of the city (the worst case a route line
// meets) and between spread pairs, each with a fresh start/goal so nothing is answered from the last path.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeRegistry.h"
#include "game/world/gps/GpsCalculator.h"
#include "game/world/gps/GpsMap.h"
#include "game/world/gps/PathFinder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Zumbra::Velk::Mission::GPS;

namespace {

// The static is initialised once per process, so both benchmarks and all their repetitions share
// one loaded map. A failed load is remembered as well: the message is printed once and later calls
// return the same null.
std::shared_ptr<GpsMap> CityMap()
{
    static std::shared_ptr<GpsMap> map = [] {
        const std::filesystem::path content = std::filesystem::path(VELK_SOURCE_DIR) / "content";
        // The database lives only as long as this lambda; the shared pointer it returns is what
        // keeps the map alive.
        engine::AssetDatabase assets(content.string());
        std::string error;
        auto loaded = assets.Load<GpsMap>("Generated/MainLocation.GpsMap.asset.json", &error);
        if (loaded == nullptr) {
            std::fprintf(stderr, "GpsBench: %s\n", error.c_str());
        }
        return loaded;
    }();
    return map;
}

void BM_AStarAcrossTheCity(benchmark::State& state)
{
    const std::shared_ptr<GpsMap> map = CityMap();
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // needed to keep a null or empty map from being used below.
    if (map == nullptr || map->Count() == 0) {
        state.SkipWithError("the city's GPS graph is not generated");
        return;
    }
    GpsCalculator calculator(*map);
    AlgorithmAStar search(*map);
    // Opposite corners, both ways round, so every search runs in full.
    const GpsPoint* a = calculator.GetNearestGpsPoint({-480, 0, -400});
    // Both end points are looked up before the loop, so the time covers the search alone.
    const GpsPoint* b = calculator.GetNearestGpsPoint({480, 0, 480});
    bool forward = true;
    std::size_t nodes = 0;
    for (auto _ : state) {
        const auto* path = forward ? search.GetPath(a, b) : search.GetPath(b, a);
        forward = !forward;
        // Holds the length of the latest search only, zero if there was no path, so path_nodes is
        // not an average.
        nodes = path != nullptr ? path->size() : 0;
        benchmark::DoNotOptimize(path);
    }
    state.counters["graph_nodes"] = map->Count();
    state.counters["path_nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_AStarAcrossTheCity)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AdvancedRouteBetweenSpreadPlaces(benchmark::State& state)
{
    const std::shared_ptr<GpsMap> map = CityMap();
    if (map == nullptr || map->Count() == 0) {
        state.SkipWithError("the city's GPS graph is not generated");
        return;
    }
    GpsCalculator calculator(*map);
    AlgorithmAStar search(*map);
    const engine::Vector3 places[] = {{-450, 0, -380}, {420, 0, 430}, {0, 0, 0}, {-300, 0, 250}, {310, 0, -290}};
    // Kept outside the loop so that one vector serves all the calls.
    std::vector<engine::Vector3> line;
    std::size_t i = 0;
    for (auto _ : state) {
        const engine::Vector3& player = places[i % 5];
        // The offset runs from 1 to 4 and is never a multiple of 5, so the target always differs
        // from the player. It grows after every five steps: i = 0 goes from place 0 to 1, i = 5
        // from 0 to 2, i = 19 from 4 to 3. All 20 ordered pairs come up before any repeats.
        const engine::Vector3& target = places[(i + 1 + (i / 5) % 4) % 5];
        ++i;
        // Takes raw positions rather than graph points, so unlike the corner-to-corner benchmark
        // the time covers the calculator's whole work and not just the search.
        calculator.CalculateAdvancedPath(player, target, search, line);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_AdvancedRouteBetweenSpreadPlaces)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
