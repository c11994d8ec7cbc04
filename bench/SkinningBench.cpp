// Skinning cost of the generated humanoid (about 3,000 vertices in nine skinned slot meshes): 50 walking bodies on
// the animation rig, seen by three cameras. BM_SkinHumanoidsOneThread times BakeMesh alone on one thread;
// BM_SkinHumanoidsOnWorkers the same bakes on the render system's skinning threads; BM_RenderSkinnedHumanoids the
// render system's frame (culling, each body skinned once on the skinning workers, sorting, submission to the null
// device); BM_SkinnedHumanoidsFrame a whole headless frame with the animation.
#include "engine/animation/AnimationSubsystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/ModelAsset.h"
#include "engine/render/frame/ParallelFor.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/components/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr int kBodies = 50;

struct Crowd {
    Engine engine;
    std::vector<SkinnedMeshRenderer*> skins;
    int vertices = 0;

    Crowd()
    {
        engine.AddSubsystem(std::make_unique<RenderSystem>(RenderSystemSettings{}));
        std::string error;
        const auto model = ModelAsset::Load(std::string(VELK_SOURCE_DIR) + "/content/Generated/Models/Humanoid/Male.glb", error);
        if (!model) {
            std::fprintf(stderr, "SkinningBench: %s (build the modelgen_content target)\n", error.c_str());
            return;
        }
        for (const auto& mesh : model->Meshes())
            vertices += mesh->VertexCount();
        const auto controller = LoadAnimatorControllerJson(
            R"({"name": "Walk", "clips": [{"name": "Walk", "source": "procedural:Walk"}],
                "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})",
            "bench", [](std::string_view) { return ProceduralHumanoidClip("Walk"); });
        for (int i = 0; i < kBodies; ++i) {
            SceneObject* body = model->Instantiate(engine);
            body->GetTransform()->SetPosition({static_cast<float>(i % 10) * 1.5f - 7.0f, 0, static_cast<float>(i / 10) * 2.0f});
            auto* animator = body->AddComponent<Animator>();
            animator->SetAvatar(HumanoidAvatar::Default());
            animator->SetRuntimeController(controller);
            std::vector<SkinnedMeshRenderer*> slots;
            body->GetComponentsInChildren(slots);
            skins.insert(skins.end(), slots.begin(), slots.end());
        }
        for (float x : {-6.0f, 0.0f, 6.0f}) {
            SceneObject* eye = engine.CreateObject("Camera");
            eye->GetTransform()->SetPositionAndRotation({x, 3, -14}, Quaternion::Euler(10, 0, 0));
            eye->AddComponent<Camera>();
        }
        engine.RunFrames(10, 1.0f / 60.0f);
    }
};

void BM_SkinHumanoidsOneThread(benchmark::State& state)
{
    Crowd crowd;
    Mesh out;
    std::vector<Mesh> baked(crowd.skins.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < crowd.skins.size(); ++i)
            benchmark::DoNotOptimize(crowd.skins[i]->BakeMesh(baked[i]));
    }
    state.SetLabel(std::to_string(kBodies) + " humanoids of " + std::to_string(crowd.vertices) + " vertices");
}
BENCHMARK(BM_SkinHumanoidsOneThread)->Unit(benchmark::kMicrosecond);

// The same bakes shared out as the render system shares them: three workers and the calling thread. Real time,
// since the work is on several threads.
void BM_SkinHumanoidsOnWorkers(benchmark::State& state)
{
    Crowd crowd;
    struct Job {
        std::vector<SkinnedMeshRenderer*>* skins;
        std::vector<Mesh>* baked;
    };
    std::vector<Mesh> baked(crowd.skins.size());
    Job job{&crowd.skins, &baked};
    ParallelFor workers(3);
    for (auto _ : state) {
        workers.Run(
            crowd.skins.size(),
            [](void* context, std::size_t i) {
                auto* j = static_cast<Job*>(context);
                benchmark::DoNotOptimize((*j->skins)[i]->BakeMesh((*j->baked)[i]));
            },
            &job);
    }
    state.SetLabel(std::to_string(kBodies) + " humanoids of " + std::to_string(crowd.vertices) + " vertices, 4 threads");
}
BENCHMARK(BM_SkinHumanoidsOnWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RenderSkinnedHumanoids(benchmark::State& state)
{
    Crowd crowd;
    RenderSystem* render = crowd.engine.GetSubsystem<RenderSystem>();
    for (auto _ : state)
        render->RenderFrame();
    state.SetLabel(std::to_string(kBodies) + " humanoids, 3 cameras, null device");
}
BENCHMARK(BM_RenderSkinnedHumanoids)->Unit(benchmark::kMicrosecond);

void BM_SkinnedHumanoidsFrame(benchmark::State& state)
{
    Crowd crowd;
    for (auto _ : state)
        crowd.engine.Step(1.0f / 60.0f);
    state.SetLabel(std::to_string(kBodies) + " walking humanoids, 3 cameras, null device");
}
BENCHMARK(BM_SkinnedHumanoidsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
