// Per-frame cost of animated humanoids: three layers (locomotion blend, masked weapon layer,
// look layer), IK pass with a hand goal, elbow hint and look-at on every body.
#include "RatioReporter.h"
#include "engine/animation/AnimationSubsystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace engine;

constexpr const char* kController = R"({
  "name": "BenchHumanoid",
  "parameters": [{"name": "Forward", "type": "float"}],
  "clips": [
    {"name": "Idle", "source": "procedural:Idle"}, {"name": "Walk", "source": "procedural:Walk"},
    {"name": "Run", "source": "procedural:Run"}, {"name": "Aim", "source": "procedural:Aim"},
    {"name": "Look", "source": "procedural:Idle"}
  ],
  "layers": [
    {"name": "Base Layer", "ikPass": true, "states": [{"name": "Move", "blend": {"parameter": "Forward", "children": [
      {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 0.5}, {"clip": "Run", "threshold": 1}]}}]},
    {"name": "Weapon Layer", "weight": 1, "mask": ["LeftUpperArm", "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand"],
     "states": [{"name": "Aim", "clip": "Aim"}]},
    {"name": "Look Layer", "weight": 0.5, "ikPass": true, "blending": "additive", "states": [{"name": "Look", "clip": "Look"}]}
  ]
})";

std::shared_ptr<const AnimationClip> Resolve(std::string_view reference) {
    return ProceduralHumanoidClip(reference.substr(std::string_view("procedural:").size()));
}

class AimIK : public Component, public IAnimatorIKHandler {
public:
    void OnAnimatorIK(Animator& animator, int layer) override {
        if (layer != 0) return;
        const Vector3 origin = animator.GetTransform()->Position();
        animator.SetIKPosition(AvatarIKGoal::RightHand, origin + Vector3(0.25f, 1.3f, 0.45f));
        animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        animator.SetIKPosition(AvatarIKGoal::LeftHand, origin + Vector3(0.05f, 1.3f, 0.6f));
        animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
        animator.SetIKHintPosition(AvatarIKHint::RightElbow, origin + Vector3(0.6f, 1.0f, 0.0f));
        animator.SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
        animator.SetLookAtPosition(origin + Vector3(2.0f, 1.6f, 10.0f));
        animator.SetLookAtWeight(1.0f, 0.4f);
    }
};

// The measured frame alone, for an instruction or cache counter:
//   valgrind --tool=callgrind --toggle-collect='*RunAnimationFrame*' AnimationBench --benchmark_filter=/400
[[gnu::noinline]] void RunAnimationFrame(Engine& engine) { engine.Step(1.0f / 60.0f); }

// A crowd of humanoids in an engine of its own, warmed up: starts done, lists settled.
struct Crowd {
    Engine engine;

    explicit Crowd(int count) {
        const auto controller = LoadAnimatorControllerJson(kController, "bench", Resolve);
        for (int i = 0; i < count; ++i) {
            SceneObject* body = engine.CreateObject("Body");
            body->GetTransform()->SetPosition(Vector3(static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f));
            CreateHumanoidModel(*body, "Model");
            Animator* animator = body->AddComponent<Animator>();
            animator->SetAvatar(HumanoidAvatar::Default());
            animator->SetRuntimeControllerCopy(*controller);
            animator->SetFloat("Forward", 0.3f + 0.6f * static_cast<float>(i % 7) / 6.0f);
            body->AddComponent<AimIK>();
        }
        engine.RunFrames(10, 1.0f / 60.0f);
    }
};

void BM_AnimatedHumanoids(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Crowd crowd(count);
    for (auto _ : state) {
        RunAnimationFrame(crowd.engine);
    }
    state.SetLabel(std::to_string(count) + " humanoids, 3 layers, IK");
}
BENCHMARK(BM_AnimatedHumanoids)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// Both crowds in one process, a frame of one then a frame of the other, so that the machine's load and what one
// crowd leaves in the caches weigh on both alike.
void BM_HumanoidsRatioInterleaved(benchmark::State& state) {
    Crowd few(100);
    Crowd many(400);
    bench::InterleavedRatio ratio(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        ratio.Round([&] { RunAnimationFrame(few.engine); }, [&] { RunAnimationFrame(many.engine); });
    }
    ratio.Report(state, "100", "400", "AnimationBench interleaved, 400 humanoids / 100", 4.4);
}
BENCHMARK(BM_HumanoidsRatioInterleaved)->Unit(benchmark::kMicrosecond)->Iterations(1500);

} // namespace

// Run with --benchmark_repetitions=N for the ratio of medians of the separate runs; the interleaved run prints its own.
int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv, {{"BM_AnimatedHumanoids/400", "BM_AnimatedHumanoids/100", "400 humanoids / 100", 4.4}}, false);
}
