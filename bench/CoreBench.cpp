// Engine core figures: a frame of 10,000 updating components, instantiating a 50-object template,
// and the heap allocations of a steady frame (global operator new is counted here).

#include "RatioReporter.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

} // namespace

namespace {

// Out of line so the compiler does not pair the inlined malloc/free with new/delete.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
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

using namespace engine;

class Spinner : public Component {
public:
    ENGINE_CLONEABLE(Spinner)
    void OnUpdate() override { angle += speed * Time::DeltaTime(); }
    float angle = 0.0f;
    float speed = 90.0f;
};

class Linked : public Component {
public:
    ENGINE_CLONEABLE(Linked)
    void RemapReferences(const ReferenceRemap& remap) override { target = target.Remapped(remap); }
    Handle<SceneObject> target;
};

Routine Waiter()
{
    for (;;) {
        co_await WaitSeconds{1000.0f};
    }
}

void Populate(Engine& engine, int count)
{
    for (int i = 0; i < count; ++i) {
        engine.CreateObject("Spinner")->AddComponent<Spinner>();
    }
}

void BM_Frame10kUpdatingComponents(benchmark::State& state)
{
    Engine engine;
    Populate(engine, 10000);
    engine.RunFrames(10);  // warm up: starts done, lists settled
    const long long before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["components"] = 10000;
}
BENCHMARK(BM_Frame10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameWithRoutinesAndDelayedCalls(benchmark::State& state)
{
    Engine engine;
    Populate(engine, 10000);
    SceneObject* owner = engine.CreateObject("Owner");
    auto* component = owner->AddComponent<Spinner>();
    int calls = 0;
    for (int i = 0; i < 1000; ++i) {
        component->StartRoutine(Waiter());
    }
    for (int i = 0; i < 100; ++i) {
        component->InvokeRepeating(0.0f, 0.05f, [&calls] { ++calls; });
    }
    engine.RunFrames(10);
    const long long before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        ++frames;
    }
    benchmark::DoNotOptimize(calls);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_SteadyFrameWithRoutinesAndDelayedCalls)->Unit(benchmark::kMicrosecond);

/// A 50-object template: a root with 7 branches of 7 leaves, each object with a component or two.
SceneObject* MakeTemplate(Engine& engine)
{
    Scene& templates = engine.TemplateScene();
    SceneObject* root = engine.CreateObject("Template", &templates);
    root->AddComponent<Spinner>();
    for (int b = 0; b < 7; ++b) {
        SceneObject* branch = engine.CreateObject("Branch", &templates);
        branch->GetTransform()->SetParent(root->GetTransform(), false);
        branch->AddComponent<Spinner>();
        for (int l = 0; l < 6; ++l) {
            SceneObject* leaf = engine.CreateObject("Leaf", &templates);
            leaf->GetTransform()->SetParent(branch->GetTransform(), false);
            leaf->GetTransform()->SetLocalPosition(Vector3(static_cast<float>(l), 0.0f, 0.0f));
            leaf->AddComponent<Linked>()->target = branch;
        }
    }
    return root;  // 1 + 7 + 42 = 50 objects
}

void BM_Instantiate50ObjectTemplate(benchmark::State& state)
{
    Engine engine;
    SceneObject* tmpl = MakeTemplate(engine);
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*tmpl, Vector3(1.0f, 2.0f, 3.0f), Quaternion::Identity());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        engine.DestroyImmediate(copy);
        engine.Step(0.0f);  // frees the destroyed copy
        state.ResumeTiming();
    }
    state.counters["objects"] = 50;
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_Destroy50ObjectCopy(benchmark::State& state)
{
    Engine engine;
    SceneObject* tmpl = MakeTemplate(engine);
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject* copy = Instantiate(*tmpl);
        state.ResumeTiming();
        engine.DestroyImmediate(copy);
        state.PauseTiming();
        engine.Step(0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Destroy50ObjectCopy)->Unit(benchmark::kMicrosecond);

// Destroying every root of a scene of N roots with a child each, in creation order, at the end of one frame:
// the cost per root should not grow with N.
[[gnu::noinline]] void RunDestroyRoots(Engine& engine, const std::vector<SceneObject*>& roots)
{
    for (SceneObject* root : roots) {
        engine.Destroy(root);
    }
    engine.Step(0.0f);
}

// N roots with a child each, made again after each destruction.
struct RootScene {
    Engine engine;
    std::vector<SceneObject*> roots;

    explicit RootScene(std::size_t count) : roots(count) {}

    void Build()
    {
        for (SceneObject*& root : roots) {
            root = engine.CreateObject("Root");
            root->AddComponent<Spinner>();
            engine.CreateObject("Child")->GetTransform()->SetParent(root->GetTransform(), false);
        }
        engine.Step(0.0f);
    }
};

void BM_DestroyRoots(benchmark::State& state)
{
    RootScene scene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Build();
        state.ResumeTiming();
        RunDestroyRoots(scene.engine, scene.roots);
    }
    state.counters["per_root"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyRoots)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sizes in one process, each destruction timed right after its scene is built, the two in turn, so that the
// machine's load and the allocator's state weigh on both alike.
void BM_DestroyRootsRatioInterleaved(benchmark::State& state)
{
    RootScene few(10000);
    RootScene many(40000);
    bench::InterleavedRatio ratio(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        ratio.Round([&] { few.Build(); }, [&] { RunDestroyRoots(few.engine, few.roots); }, [&] { many.Build(); },
                    [&] { RunDestroyRoots(many.engine, many.roots); });
    }
    ratio.Report(state, "10000", "40000", "CoreBench interleaved, destroying 40,000 roots / 10,000", 4.4);
}
BENCHMARK(BM_DestroyRootsRatioInterleaved)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same with the caches swept after each build (a pass over 64 MB), as a scene's end or a wave of destruction
// meets objects made long before: what is timed is then the destruction alone, not how much of the scene the build
// left in the last-level cache (all of 10,000 roots, a part of 40,000).
void BM_DestroyColdRootsRatioInterleaved(benchmark::State& state)
{
    RootScene few(10000);
    RootScene many(40000);
    std::vector<unsigned char> sweep(64u << 20);
    unsigned sum = 0;
    const auto buildAndSweep = [&](RootScene& scene) {
        scene.Build();
        for (std::size_t at = 0; at < sweep.size(); at += 64) {
            sweep[at] = static_cast<unsigned char>(sweep[at] + 1);
            sum += sweep[at];
        }
    };
    bench::InterleavedRatio ratio(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        ratio.Round([&] { buildAndSweep(few); }, [&] { RunDestroyRoots(few.engine, few.roots); },
                    [&] { buildAndSweep(many); }, [&] { RunDestroyRoots(many.engine, many.roots); });
    }
    benchmark::DoNotOptimize(sum);
    ratio.Report(state, "10000", "40000", "CoreBench interleaved, cold caches, destroying 40,000 roots / 10,000", 4.4);
}
BENCHMARK(BM_DestroyColdRootsRatioInterleaved)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(
        argc, argv, {{"BM_DestroyRoots/40000", "BM_DestroyRoots/10000", "destroying 40,000 roots / 10,000", 4.4}},
        false);
}
