// One engine step (one physics step and its frame: animation with the IK pass) of the player on foot and 30
// humanoid bodies moved by the humanoid movement controller with animators and IK, on flat ground. Prints the
// heap allocations of the steady steps (the target is none).
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/tests/OnFootFixture.h"
#include "game/player/movement/HumanoidMovementController.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long> gAllocations{0};
thread_local bool gCounting = false;

} // namespace


// Out of line, so that the compiler sees no malloc behind new to pair with the deletes below.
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

using Zumbra::Velk::Mission::NPC::HumanoidMovementController;
using Zumbra::Velk::Mission::NPC::HumanoidMovementInput;

/// Drives one humanoid each physics step, walking a circle.
class Walker final : public engine::Component {
public:
    void OnPhysicsStep() override
    {
        const engine::Vector3 forward = GetTransform()->Forward();
        input.LookDirection = engine::Vector3(forward.z, 0.0f, -forward.x) * 0.2f + forward;
        controller->MoveProcess(input);
    }
    std::unique_ptr<HumanoidMovementController> controller;
    HumanoidMovementInput input;
};

/// Holds a weapon with both hands and looks ahead, as aiming bodies do.
class AimIK final : public engine::Component, public engine::IAnimatorIKHandler {
public:
    void OnAnimatorIK(engine::Animator& animator, int layer) override
    {
        if (layer != 0) {
            return;
        }
        const engine::Vector3 origin = animator.GetTransform()->Position();
        animator.SetIKPosition(engine::AvatarIKGoal::RightHand, origin + engine::Vector3(0.25f, 1.3f, 0.45f));
        animator.SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1.0f);
        animator.SetIKPosition(engine::AvatarIKGoal::LeftHand, origin + engine::Vector3(0.05f, 1.3f, 0.6f));
        animator.SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, 1.0f);
        animator.SetIKHintPosition(engine::AvatarIKHint::RightElbow, origin + engine::Vector3(0.6f, 1.0f, 0.0f));
        animator.SetIKHintPositionWeight(engine::AvatarIKHint::RightElbow, 1.0f);
        animator.SetLookAtPosition(origin + engine::Vector3(2.0f, 1.6f, 10.0f));
        animator.SetLookAtWeight(1.0f, 0.4f);
    }
};

struct Crowd {
    actors_test::OnFootFixture player;
    std::shared_ptr<engine::PhysicMaterial> high = std::make_shared<engine::PhysicMaterial>();
    std::shared_ptr<engine::PhysicMaterial> zero = std::make_shared<engine::PhysicMaterial>();

    explicit Crowd(int humanoids)
    {
        zero->dynamicFriction = zero->staticFriction = 0.0f;
        player.pm.sound.keep = false;
        player.Start();
        player.Channel(Zumbra::Velk::Common::Input::InputType::VerticalMove, 0.5f);
        // With some side input the player walks a circle: a long run never reaches the ground's edge and falls.
        player.Channel(Zumbra::Velk::Common::Input::InputType::HorizontalMove, 0.3f);
        const std::uint32_t ground = player.pm.manager->GetGroundedLayerMask();
        for (int i = 0; i < humanoids; ++i) {
            engine::SceneObject* body = player.engine.CreateObject("Humanoid");
            body->SetLayer(9);
            body->GetTransform()->SetPosition({static_cast<float>(i % 6) * 4.0f + 5.0f, 0.0f,
                                               static_cast<float>(i / 6) * 4.0f + 5.0f});
            auto* capsule = body->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1, engine::Vector3(0.0f, 0.9f, 0.0f));
            auto* rigidbody = body->AddComponent<engine::Rigidbody>();
            rigidbody->SetMass(70.0f);
            engine::CreateHumanoidModel(*body, "Model");
            auto* animator = body->AddComponent<engine::Animator>();
            animator->SetAvatar(engine::HumanoidAvatar::Default());
            animator->SetRuntimeControllerCopy(*actors_test::OnFootController());
            animator->SetApplyRootMotion(true);
            body->AddComponent<AimIK>();
            auto* walker = body->AddComponent<Walker>();
            walker->controller = std::make_unique<HumanoidMovementController>(high, zero, ground & ~engine::LayerMask::Bit(9),
                                                                              nullptr);
            walker->controller->Init(rigidbody, body->GetTransform(), capsule, animator);
            walker->input.ForwardInput = 0.5f + 0.5f * static_cast<float>(i % 2);
        }
        // Settle: bodies land, animators bind, pools and buffers reach their size.
        for (int i = 0; i < 150; ++i) {
            player.engine.Step(0.02f);
        }
    }
};

void BM_PlayerAndHumanoidsStep(benchmark::State& state)
{
    Crowd crowd(static_cast<int>(state.range(0)));
    gAllocations = 0;
    long steps = 0;
    for (auto _ : state) {
        gCounting = true;
        crowd.player.engine.Step(0.02f);
        gCounting = false;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(gAllocations.load()) / static_cast<double>(steps);
    state.counters["humanoids"] = static_cast<double>(state.range(0));
    std::printf("PlayerBench: %d humanoids and the player: %ld allocations over %ld steady steps\n",
                static_cast<int>(state.range(0)), gAllocations.load(), steps);
}
BENCHMARK(BM_PlayerAndHumanoidsStep)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
