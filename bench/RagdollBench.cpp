// Twenty ragdolls thrown up and settling on the ground, each physics step with their stand-up checks (rest,
// room), and one frame of the swimming player (stroke, water, ledge search, stamina). Prints the heap
// allocations of the steady steps (the target is none).
#include "game/actors/ragdoll/BaseRagdollController.h"
#include "game/actors/swimming/SwimmingPlayerActor.h"
#include "game/actors/tests/PlayerActorFixture.h"
#include "game/actors/tests/RagdollFixture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Shared by both benchmarks, which run one after the other, so each sets it back to zero once its
// scene is built. Allocations are added and never subtracted when memory is freed, so a block
// taken and released within one step still counts.
std::atomic<long> gAllocations{0};
// Being per thread, the flag covers just the thread that runs the benchmark loop. An allocation
// made on another thread during a step leaves the count unchanged.
thread_local bool gCounting = false;

} // namespace

// Out of line, so that the compiler sees no malloc behind new to pair with the deletes below.
[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    if (gCounting) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc may answer a request for zero bytes with null, which would be thrown below as
    // bad_alloc, so one byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The array form is replaced too, so both kinds of allocation reach the counter. Memory comes from
// malloc, so the deletes below must give it back with free; replace or remove these operators as a
// set.
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Zumbra::Velk::Mission::PlayerActors::BaseRagdollController;

/// Stays down, so that every frame runs the rest check; the room check is asked for on top.
class LyingController final : public BaseRagdollController {
public:
    using BaseRagdollController::BaseRagdollController;
    void OnFailWakeupAttempt() override {}
    bool AdditionalStandUpCondition() override { return false; }
    void EndStandUp() override {}
};

// Member order matters. The world is installed into the engine, so the engine is declared first.
// Destruction runs in reverse: the controllers, which were given pointers into the bodies, go
// before the bodies, and the bodies before the engine.
struct RagdollField {
    engine::Engine engine;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    std::vector<std::unique_ptr<actors_test::RagdollBody>> bodies;
    std::vector<std::unique_ptr<LyingController>> controllers;
    // Counts the settling steps of the constructor as well, so the throws keep one rhythm across
    // settling and timing.
    long step = 0;

    explicit RagdollField(int count)
    {
        engine::PhysicsFixtures::Ground(0.0f);
        for (int i = 0; i < count; ++i) {
            // Five bodies to a row, 3 units apart, each turned 40 degrees further than the last.
            // Body 7 lies at column 2, row 1, so at (6, 0.3, 3) with a turn of 280 degrees.
            bodies.push_back(std::make_unique<actors_test::RagdollBody>(
                engine, engine::Vector3(static_cast<float>(i % 5) * 3.0f, 0.3f, static_cast<float>(i / 5) * 3.0f),
                engine::Quaternion::Euler(-90.0f, static_cast<float>(i) * 40.0f, 0.0f)));
            // Uses the body just added, so it must follow that push. The bodies sit behind
            // unique_ptr, so their addresses hold when the vector grows.
            controllers.push_back(
                std::make_unique<LyingController>(nullptr, bodies.back()->model->GetTransform(), bodies.back()->helper, ~0u));
        }
        // Four simulated seconds with throws at steps 0 and 100. The counter then stands at 200,
        // so the first timed step throws the bodies again.
        for (int i = 0; i < 200; ++i) {
            Step();
        }
    }
    /// One physics step and frame; every two seconds the bodies are thrown up again.
    void Step()
    {
        if (step++ % 100 == 0) {
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                // The sideways speed cycles through -1, 0 and 1 with the index, so neighbours in a
                // row part: body 4 gets 0 and body 5 gets 1.
                bodies[i]->ragdoll->SetVelocity(engine::Vector3(static_cast<float>(i % 3) - 1.0f, 5.0f, 1.0f));
            }
        }
        // The engine moves the bodies first, so the checks below work on this step's poses.
        engine.Step(0.02f);
        for (const auto& controller : controllers) {
            controller->ProcessUpdate();
            // The answer is not used for anything else; DoNotOptimize keeps the compiler from
            // dropping it.
            benchmark::DoNotOptimize(controller->IsHaveSpaceForStandUp());
            controller->ProcessLateUpdate();
        }
    }
};

void BM_RagdollsSettlingWithStandUpChecks(benchmark::State& state)
{
    // Building the field allocates and runs the settling steps, so it stays outside the timed loop
    // and before the reset of the count.
    RagdollField field(static_cast<int>(state.range(0)));
    gAllocations = 0;
    long steps = 0;
    for (auto _ : state) {
        // The flag is up just for the step, which leaves the benchmark library's own allocations
        // out of the figure.
        gCounting = true;
        field.Step();
        gCounting = false;
        ++steps;
    }
    // An average, so rare allocations show as a fraction: 5 over 1000 steps gives 0.005.
    state.counters["allocations_per_step"] = static_cast<double>(gAllocations.load()) / static_cast<double>(steps);
    state.counters["ragdolls"] = static_cast<double>(state.range(0));
    std::printf("RagdollBench: %d ragdolls settling: %ld allocations over %ld steady steps\n",
                static_cast<int>(state.range(0)), gAllocations.load(), steps);
}
BENCHMARK(BM_RagdollsSettlingWithStandUpChecks)->Arg(20)->Unit(benchmark::kMicrosecond);

/// Effects that record nothing.
class QuietVfx final : public Zumbra::Velk::Global::VFX::IVFXManager {
public:
    void EmitEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    void PlayEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
    void StopEffect(const Zumbra::Velk::Global::VFX::VFXParameters&) override {}
};

struct Swimmer {
    actors_test::PlayerActorFixture f{false};
    // Not owned here: the component belongs to the processor's scene object.
    Zumbra::Velk::Mission::PlayerActors::SwimmingPlayerActor* actor = nullptr;
    actors_test::BeanContext context;
    QuietVfx vfx;

    Swimmer()
    {
        namespace PA = Zumbra::Velk::Mission::PlayerActors;
        namespace M = Zumbra::Velk::Mission;
        using actors_test::SetInjected;
        engine::PhysicsFixtures::Wall({engine::Vector3(0.0f, -6.5f, 0.0f), engine::Vector3(400.0f, 1.0f, 400.0f)});
        // A quay ahead that the ledge search looks at without reaching.
        engine::PhysicsFixtures::Wall({engine::Vector3(0.0f, -2.75f, 150.0f), engine::Vector3(400.0f, 6.5f, 10.0f)});
        // Depth alone decides. A point at y = -2 is underwater, while one at -1.5 or anywhere
        // above counts as swimming, even high in the air.
        f.water.rule = [](const engine::Vector3& p) {
            return p.y < -1.5f ? actors_test::WaterVolume::Type::Underwater : actors_test::WaterVolume::Type::Swiming;
        };
        f.pm.sound.keep = false;
        f.pm.manager->staminaConfigs.push_back({0.0f, M::Player::StaminaActionType::Swimming, 0.0f, ""});
        f.pm.manager->staminaConfigs.push_back({0.0f, M::Player::StaminaActionType::FastSwimming, 0.0f, ""});
        actor = f.processor->GetSceneObject()->AddComponent<PA::SwimmingPlayerActor>();
        actor->animatorController = actors_test::PlayerControllerAsset("PlayerSwimming");
        // The casts hand SetInjected a pointer of the interface type instead of the concrete
        // class. These fields are filled before PostResolved and Play run on the actor.
        SetInjected(*actor, "currentActorProcessor", static_cast<PA::ICurrentActorProcessor*>(f.processor));
        SetInjected(*actor, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        SetInjected(*actor, "playerManager", static_cast<M::Player::IPlayerManager*>(f.pm.manager));
        SetInjected(*actor, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(f.input));
        SetInjected(*actor, "waterManager", static_cast<M::Water::IWaterManager*>(&f.water));
        SetInjected(*actor, "defaultPlayerActor", static_cast<PA::IDefaultPlayerActor*>(&f.onFoot));
        SetInjected(*actor, "ragdollPlayerActor", static_cast<PA::IRagdollPlayerActor*>(&f.ragdoll));
        SetInjected(*actor, "defaultView", static_cast<M::UI::IDefaultView*>(&f.view));
        SetInjected(*actor, "vfxManager", static_cast<Zumbra::Velk::Global::VFX::IVFXManager*>(&vfx));
        SetInjected(*actor, "statsManager", static_cast<Zumbra::Velk::Global::Stats::IStatsManager*>(&f.pm.stats));
        SetInjected(*actor, "soundManager", static_cast<Zumbra::Velk::Global::Sound::ISoundManager*>(&f.pm.sound));
        SetInjected(*actor, "achievementManager",
                    static_cast<Zumbra::Velk::Global::Achievements::IAchievementManager*>(&f.pm.achievements));
        f.Start();
        actor->PostResolved();
        // The on-foot actor is stopped before the swimming one plays, so the two do not drive the
        // same body together.
        f.onFoot.Stop();
        // At y = -1 the body is above the -1.5 limit of the water rule, so it starts in the
        // swimming zone and not underwater.
        f.complexBody->GetTransform()->SetPosition(engine::Vector3(0.0f, -1.0f, 0.0f));
        actor->Play();
        f.complexBody->GetAnimator()->SetApplyRootMotion(false);
        // These inputs are set once and not changed later in this file, so the timed steps run
        // with forward, side and sprint input held.
        f.Channel(Zumbra::Velk::Common::Input::InputType::VerticalMove, 1.0f);
        f.Channel(Zumbra::Velk::Common::Input::InputType::HorizontalMove, 0.2f);
        f.Channel(Zumbra::Velk::Common::Input::InputType::Sprint, 1.0f);
        // Lets the swim get under way before timing; the count is reset after this constructor
        // returns.
        f.Seconds(2.0f);
        // The fixture's journal of player events grows with every stamina change: room for a long run.
        f.pm.events.reserve(1u << 20);
    }
};

void BM_SwimmingStep(benchmark::State& state)
{
    Swimmer swimmer;
    gAllocations = 0;
    long steps = 0;
    for (auto _ : state) {
        gCounting = true;
        // The whole timed work is this one engine step; the actor is not called directly.
        swimmer.f.engine.Step(0.02f);
        gCounting = false;
        ++steps;
    }
    state.counters["allocations_per_step"] = static_cast<double>(gAllocations.load()) / static_cast<double>(steps);
    std::printf("RagdollBench: the swimming player: %ld allocations over %ld steady steps\n", gAllocations.load(), steps);
}
// Takes no argument, as there is one swimmer, so the body must not read state.range.
BENCHMARK(BM_SwimmingStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
