// Rendering cost of a city block: 2,000 static boxes under one root, through static batching.
// The null device measures the engine's own work (culling, sorting, merging); the GL device, when a display or an
// off-screen GL context can be made, the whole frame under whatever GL the machine has (llvmpipe in CI).
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Light.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/frame/StaticBatching.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

// Times Engine::Step on a city block of box renderers, once for each pairing of null or GL device
// with batched or separate boxes. The four small benchmark functions only choose the two flags.
// RunCity builds a new CityBlock from them, steps its engine in the timed loop, then reads the
// counters from the last frame's statistics. Building the scene and combining the boxes happen
// before the loop, so their cost stays out of the timings.
constexpr int kBoxes = 2000;

struct CityBlock {
    Engine engine;
    // Points at the subsystem whose unique_ptr was handed to engine, so it is not deleted here and
    // is valid only while engine lives.
    RenderSystem* render;

    CityBlock(bool gl, bool batch)
    {
        RenderSystemSettings settings;
        settings.headless = !gl;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.hidden = true;
        settings.window.vsync = false;
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));

        SceneObject* eye = engine.CreateObject("Camera");
        eye->GetTransform()->SetPositionAndRotation({0, 60, -120}, Quaternion::Euler(30, 0, 0));
        eye->AddComponent<Camera>()->SetFarClipPlane(600);
        SceneObject* sun = engine.CreateObject("Sun");
        sun->GetTransform()->SetRotation(Quaternion::Euler(50, -30, 0));
        sun->AddComponent<Light>();

        const auto box = PrimitiveMeshes::Box();
        std::shared_ptr<Material> materials[8];
        for (int i = 0; i < 8; ++i) {
            materials[i] = std::make_shared<Material>(Shader::Find("Standard"));
            materials[i]->SetColor(Color(0.3f + 0.08f * static_cast<float>(i), 0.5f, 0.7f - 0.05f * static_cast<float>(i), 1));
        }
        SceneObject* root = engine.CreateObject("CityBlock");
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject* b = engine.CreateObject("Building");
            b->GetTransform()->SetParent(root->GetTransform(), false);
            // Fifty boxes to a row and 40 rows, 4 units apart: i = 0 lands at (-100, -80) and i =
            // 1999 at (96, 76). With a footprint of 3, neighbours keep a gap of 1.
            const float x = static_cast<float>(i % 50) * 4.0f - 100.0f;
            const float z = static_cast<float>(i / 50) * 4.0f - 80.0f;
            // Gives whole heights from 2 to 14 that are the same on every run: i = 1 gives 7919 %
            // 13 = 2, so h = 4 and the centre goes to y = 2.
            const float h = 2.0f + static_cast<float>((i * 7919) % 13);
            b->GetTransform()->SetLocalPosition({x, h * 0.5f, z});
            b->GetTransform()->SetLocalScale({3, h, 3});
            b->AddComponent<MeshFilter>()->SetSharedMesh(box);
            // Since 31 % 8 is 7, the index steps back by one along a row (0, 7, 6, ...), so
            // adjacent boxes differ in material and all eight stay in use.
            b->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[(i * 31) % 8]);
        }
        // Combining comes last, when each box already has its parent, place, mesh and material.
        if (batch)
            StaticBatching::Combine(*root);
    }
};

void RunCity(benchmark::State& state, bool gl, bool batch)
{
    CityBlock city(gl, batch);
    // The render system can come up headless although GL was asked for. Without this check the
    // null device's timings would be reported under the GL names.
    if (gl && city.render->IsHeadless()) {
        state.SkipWithError("no GL device on this machine");
        return;
    }
    for (auto _ : state)
        city.engine.Step(1.0f / 60.0f);
    // These are the figures of the final frame, not averages over the run.
    const RenderFrameStats& stats = city.render->LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["visible"] = stats.visibleRenderers;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    if (gl)
        state.SetLabel(city.render->Device().DeviceName());
}

void BM_CityBlockNullBatched(benchmark::State& state) { RunCity(state, false, true); }
void BM_CityBlockNullUnbatched(benchmark::State& state) { RunCity(state, false, false); }
void BM_CityBlockGlBatched(benchmark::State& state) { RunCity(state, true, true); }
void BM_CityBlockGlUnbatched(benchmark::State& state) { RunCity(state, true, false); }

BENCHMARK(BM_CityBlockNullBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityBlockNullUnbatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityBlockGlBatched)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CityBlockGlUnbatched)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
