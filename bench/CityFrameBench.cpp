// The headless city frame: the generated city at its shipped size (1 km) and at twice the side (2 km, about four
// times the objects), loaded the way the game loads it, seen from the generator's camera, stepped at 60 frames per
// second on the null render device. Prints each size's median and 90th percentile frame time over all frames, the
// renderer and draw counts, and the 2 km / 1 km ratio of the medians.
//   CityFrameBench [frames] [size ...]     default: 600 frames, sizes 1000 2000
// The measured loop sits in RunCityFrames alone, so that an instruction counter can be pointed at it:
//   valgrind --tool=callgrind --toggle-collect='*RunCityFrames*' CityFrameBench 100 1000

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/frame/RenderCulling.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/world/FreeCamera.h"
#include "tools/citygen/CityGen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct SizeResult {
    float size = 0.0f;
    double median = 0.0; // ms
    double p90 = 0.0;    // ms
    bool ok = false;
};

[[gnu::noinline]] void RunCityFrames(engine::Engine& engine, int frames, std::vector<double>& times)
{
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        engine.Step(1.0f / 60.0f);
        times[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
}

SizeResult MeasureCity(float size, int frames, const std::filesystem::path& folder)
{
    SizeResult result;
    result.size = size;
    citygen::CitySettings settings;
    settings.size = size;
    const citygen::CityLayout layout = citygen::GenerateCity(settings);
    const std::filesystem::path content = folder / ("city-" + std::to_string(static_cast<int>(size)));
    std::string error;
    if (!citygen::WriteFileAtomically((content / "Generated/MainLocation.scene.json").string(),
                                      citygen::CitySceneText(layout), error)) {
        std::fprintf(stderr, "CityFrameBench: %s\n", error.c_str());
        return result;
    }

    // The city names its layers: the game's layer table goes beside it.
    std::error_code copied;
    std::filesystem::copy_file(std::filesystem::path(VELK_SOURCE_DIR) / "content" / engine::LayerTable::kContentPath,
                               content / engine::LayerTable::kContentPath,
                               std::filesystem::copy_options::overwrite_existing, copied);
    if (copied) {
        std::fprintf(stderr, "CityFrameBench: cannot copy the layer table: %s\n", copied.message().c_str());
        return result;
    }

    engine::Engine engine;
    auto* render = engine.AddSubsystem(std::make_unique<engine::RenderSystem>());
    const auto assets = engine::MountContent(engine, content);
    const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
    if (!loaded.Ok()) {
        std::fprintf(stderr, "CityFrameBench: %s\n", loaded.error.c_str());
        return result;
    }
    // Warm-up: starts run, the city combines its meshes, buffers reach their size.
    for (int i = 0; i < 30; ++i)
        engine.Step(1.0f / 60.0f);

    std::vector<double> times(static_cast<std::size_t>(frames));
    RunCityFrames(engine, frames, times);
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.p90 = times[std::min(times.size() - 1, times.size() * 9 / 10)];
    result.ok = true;

    std::vector<engine::MeshRenderer*> renderers;
    engine.FindObjectsOfType(renderers);
    const engine::RenderFrameStats& stats = render->LastFrameStats();
    std::printf("city %4.0f m: %zu parts, %zu mesh renderers, %d visible, %d draw calls, %lld triangles; "
                "frame median %.3f ms, p90 %.3f ms over %d frames\n",
                size, layout.parts.size(), renderers.size(), stats.visibleRenderers, stats.drawCalls,
                static_cast<long long>(stats.triangles), result.median, result.p90, frames);
    // How the city is drawn: renderers taken into static batches, and those of them that draw on their own.
    std::size_t batched = 0, ownDraw = 0, members = 0;
    for (const engine::MeshRenderer* r : renderers)
        batched += r->IsStaticBatched() ? 1 : 0;
    const auto& batches = engine::RenderRegistry::Culling().Batches();
    for (const engine::StaticBatch* batch : batches)
        for (const engine::StaticBatch::Member& m : batch->Members()) {
            ++members;
            ownDraw += m.ownDraw ? 1 : 0;
        }
    std::printf("city %4.0f m: %zu of %zu mesh renderers statically batched, %zu batches of %zu members "
                "(%zu drawn on their own), %zu renderers in the culling grid\n",
                size, batched, renderers.size(), batches.size(), members, ownDraw,
                engine::RenderRegistry::Culling().GridRendererCount());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    std::vector<float> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(static_cast<float>(std::atof(argv[i])));
    if (sizes.empty())
        sizes = {1000.0f, 2000.0f};

    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    });
    engine::RegisterRenderTypes();
    Zumbra::Velk::Global::RegisterServicesTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();

    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velk-cityframebench-" + std::to_string(random()));
    std::vector<SizeResult> results;
    for (float size : sizes)
        results.push_back(MeasureCity(size, frames, folder));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);

    for (const SizeResult& r : results)
        if (!r.ok)
            return 1;
    if (results.size() == 2 && results[0].median > 0.0)
        std::printf("city frame %.0f m / %.0f m: %.2f x in median time (target <= 4.4 x); "
                    "%.0f m median %.3f ms (target <= 0.3 ms in Release)\n",
                    results[1].size, results[0].size, results[1].median / results[0].median, results[0].size,
                    results[0].median);
    return 0;
}
