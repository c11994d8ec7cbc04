// One frame of the NPC manager (its frame, one physics step and its late frame) with 10 smart gangsters,
// whose behaviour graphs pick targets among a hostile crowd of waiting ones and whose controllers chase
// them; then the same with four times the NPCs (the
// limit of 10 smart NPCs holds, so the waiting ones grow). Prints the heap allocations of the steady frames
// (the target is none) and the cost ratio of the larger crowd.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/FrameworkTypes.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/manager/NPCManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace {

// Measures the time and heap allocations of an NPC manager's frame at two crowd sizes. The
// replaced operator new adds to a shared total only while a per-thread flag is up, and the
// benchmark raises that flag just around Crowd::Frame, so building the scene and stepping the
// engine stay out of the count. Crowd's constructor sets up the scene, services and data, spawns
// the NPCs and warms them up; the benchmark then alternates Frame with an engine step. The run
// with 50 NPCs leaves its mean time in a global that the run with 200 divides by, so 50 has to run
// first.
std::atomic<long> gAllocations{0};
// Set per thread, so allocations made by other threads during a counted frame do not enter the
// total.
thread_local bool gCounting = false;

} // namespace

[[gnu::noinline]] void* CountedNew(std::size_t size)
{
    if (gCounting) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc may return null for a size of 0, which would look like a failure here, so a request
    // for 0 bytes takes 1. A real failure must throw, because plain operator new may not return
    // null.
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

namespace NPC = Zumbra::Velk::Mission::NPC;
using Zumbra::Velk::Common::Database::NPCInfo;

/// Gangsters and civilians are hostile to each other.
class HostileSides final : public Zumbra::Velk::Mission::Fractions::IFractionManager {
public:
    using FractionType = Zumbra::Velk::Mission::Fractions::FractionType;
    using Relation = Zumbra::Velk::Mission::Fractions::Relation;
    Relation GetRelation(FractionType first, FractionType second) const override
    {
        return first == second ? Relation::Friendly : Relation::Hostile;
    }
};

/// A location of NPCs: `smart` of them with a higher priority act, the rest wait.
struct Crowd {
    // Declared first and so destroyed last: assets is given its address, and the manager and
    // presenters live on objects it creates.
    engine::Engine engine;
    engine::AssetDatabase assets{std::filesystem::path(VELK_SOURCE_DIR) / "game/npc/tests/data", &engine};
    services_test::FakeDatabases databases;
    npc_test::BeanContext context;
    NPC::NPCManager* manager = nullptr;
    HostileSides fractions;
    Zumbra::Velk::Common::Weapon::NPCMeleeWeaponInfo fist;

    // Fills the context and the manager's templates before SetServices, and the databases before
    // the spawn loop, which asks for its kinds by name.
    explicit Crowd(int total)
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* ground = engine.CreateObject("Ground");
        ground->AddComponent<engine::BoxCollider>(engine::Vector3(400.0f, 1.0f, 400.0f), engine::Vector3(0, -0.5f, 0));
        engine::SceneObject* services = engine.CreateObject("Services");
        auto* pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        auto* ids = services->AddComponent<Zumbra::Velk::Mission::RuntimeID::RuntimeGeneratorID>();
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        context.Add<Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID>(ids);
        context.Add<Zumbra::Velk::Common::Database::IDatabaseManager>(&databases);
        manager = engine.CreateObject("NPCs")->AddComponent<NPC::NPCManager>();
        // The benchmark runs the manager's frame itself.
        manager->SetEnabled(false);
        context.Add<NPC::INPCManager>(manager);
        manager->dummyPresenterTemplate = engine::Handle<NPC::DummyNPCPresenter>(Template<NPC::DummyNPCPresenter>());
        manager->smartPresenterTemplate = engine::Handle<NPC::SmartNPCPresenter>(Template<NPC::SmartNPCPresenter>(true));
        manager->ragdollNPCPresenter = engine::Handle<NPC::RagdollNPCPresenter>(Template<NPC::RagdollNPCPresenter>());
        manager->waitingAnimators.push_back({NPC::NPCWaitingType::FightIdle, {}});
        // The smart ones run the shipped gangster graph against a crowd they are hostile to.
        std::string error;
        auto graph = std::make_shared<NPC::NPCBehaviourGraph>(std::shared_ptr<NPC::NPCStateGraph>(NPC::NPCStateGraph::LoadFile(
            std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Mission/NPC/Graphs/Gangster.npcgraph.json", &error)));
        // Without a start state the graph gives the smart NPCs nothing to run and the figures
        // would mean nothing, so the benchmark stops with the loader's message.
        if (graph->StartState() == nullptr) {
            std::fprintf(stderr, "NPCBench: %s\n", error.c_str());
            std::abort();
        }
        manager->behaviours.push_back({NPC::NPCBehaviourType::ChaseAndAttackClosestEnemy,
                                       engine::AssetRef<NPC::NPCBehaviourGraph>("Gangster.npcgraph.json", graph)});
        manager->behaviours.push_back({NPC::NPCBehaviourType::Running,
                                       engine::AssetRef<NPC::NPCBehaviourGraph>("Gangster.npcgraph.json", graph)});
        context.Add<Zumbra::Velk::Mission::Fractions::IFractionManager>(&fractions);
        fist.weaponName = "NPCWeapon/Fist";
        fist.weaponType = Zumbra::Velk::Common::Weapon::WeaponType::Melee;
        manager->SetServices(&context);
        databases.Add(std::make_unique<Zumbra::Velk::Common::Weapon::NPCMeleeWeaponInfo>(fist));
        Kind("NPC/Leader", 5, true);
        Kind("NPC/Gangster", 1, false);
        for (int i = 0; i < total; ++i) {
            // Rows of 15, 3 apart: NPC 49 has column 49 % 15 = 4 and row 49 / 15 = 3, which puts
            // it at x 12, z 9.
            const engine::Vector3 at{static_cast<float>(i % 15) * 3.0f, 0.05f, static_cast<float>(i / 15) * 3.0f};
            const int id = manager->SpawnSmartNPC(i < 10 ? "NPC/Leader" : "NPC/Gangster", at, engine::Quaternion::Identity());
            (void)id;
        }
        // 100 frames of 0.02 make 2 simulated seconds, in which first-time work such as growing
        // buffers can happen before counting starts.
        for (int i = 0; i < 100; ++i) {
            Frame();
            engine.Step(0.02f);
        }
    }
    // Builds a presenter for the manager to use as a template, on an object made inactive before
    // any component joins it. if constexpr drops the body block for types other than
    // SmartNPCPresenter, which therefore need no npcRigidbody member, and withBody has no effect
    // on them.
    template <class T>
    T* Template(bool withBody = false)
    {
        engine::SceneObject* object = engine.CreateObject("Presenter");
        object->SetActive(false);
        T* presenter = object->AddComponent<T>();
        presenter->animator = engine::Handle<engine::Animator>(object->AddComponent<engine::Animator>());
        if constexpr (std::is_same_v<T, NPC::SmartNPCPresenter>) {
            if (withBody) {
                auto* body = object->AddComponent<engine::Rigidbody>();
                body->SetMass(70.0f);
                presenter->npcRigidbody = engine::Handle<engine::Rigidbody>(body);
            }
        }
        return presenter;
    }
    // Adds one kind of NPC under the name SpawnSmartNPC is called with. The flag gives a kind the
    // Gangster fraction, the chasing behaviour and a weapon; NPC/Gangster is added without it, so
    // despite its name it keeps the default fraction and forms the crowd around the leaders.
    void Kind(const char* name, int priority, bool gangster)
    {
        auto info = std::make_unique<NPCInfo>();
        info->npcName = name;
        info->startPriority = priority;
        if (gangster) {
            info->fraction = Zumbra::Velk::Mission::Fractions::FractionType::Gangster;
            info->preferedBehaviour = NPC::NPCBehaviourType::ChaseAndAttackClosestEnemy;
            info->usedWeapons.push_back({});
            info->usedWeapons.back().weaponName = "NPCWeapon/Fist";
        }
        info->modelTemplate =
            engine::AssetRef<engine::Prefab>("NPC/Gangster.prefab.json", assets.LoadPrefab("NPC/Gangster.prefab.json"));
        info->ragdollTemplate = engine::AssetRef<engine::Prefab>("NPC/GangsterRagdoll.prefab.json",
                                                                 assets.LoadPrefab("NPC/GangsterRagdoll.prefab.json"));
        databases.Add(std::move(info));
    }
    // Runs the manager's passes in the order update, fixed, late, with the same 0.02 that the
    // callers give to the engine step right after.
    void Frame()
    {
        manager->ProcessUpdate();
        manager->ProcessFixedUpdate(0.02f);
        manager->ProcessLateUpdate();
    }
};

// Mean frame time of the latest run with 50 NPCs, kept between benchmark calls; 0 means there is
// none yet, and then no ratio is printed.
double gBaseNanos = 0.0;

void BM_NPCManagerFrame(benchmark::State& state)
{
    const int total = static_cast<int>(state.range(0));
    Crowd crowd(total);
    gAllocations = 0;
    long frames = 0;
    double nanos = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        gCounting = true;
        crowd.Frame();
        gCounting = false;
        nanos += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        // The engine step must follow each frame to move the simulation on, but it belongs to
        // neither figure: the timer is paused and the flag is down.
        state.PauseTiming();
        crowd.engine.Step(0.02f);
        state.ResumeTiming();
    }
    const double perFrame = nanos / static_cast<double>(frames);
    if (total == 50) {
        gBaseNanos = perFrame;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
    state.counters["npcs"] = total;
    std::printf("NPCBench: 10 smart and %d waiting NPCs: %.1f us a frame, %ld allocations over %ld steady frames",
                total - 10, perFrame / 1000.0, gAllocations.load(), frames);
    // At 90 us against a base of 30 us this prints 3.00 x. The crowd is 4 times larger, yet the
    // waiting NPCs go from 40 to 190, which is 4.75 times.
    if (total != 50 && gBaseNanos > 0.0) {
        std::printf(", %.2f x the frame of 50 NPCs", perFrame / gBaseNanos);
    }
    std::printf("\n");
}
BENCHMARK(BM_NPCManagerFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
