// Weapons over the game's generated city (content/Generated, baked by the build):
//  - one shotgun shot of 16 rays (8 bullets from each of two muzzles), with the crosshair ray, the
//    dials to the target's owner, the tracer, impact and muzzle effects and the sounds (target: 50 us);
//  - one physics step of 10 humanoids fighting each other in melee.
// Both report the heap allocations per shot or step after warm-up (target: none).

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/PlayerTypes.h"
#include "game/player/fight/PlayerFightController.h"
#include "game/player/shooting/PlayerShootManager.h"
#include "game/player/tests/ShootingTestSupport.h"
#include "game/services/ServicesTypes.h"
#include "game/world/FreeCamera.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>

namespace {
// Times two combat loads in the loaded city: a shooting manager whose step is called by hand, and
// ten melee controllers driven by whole engine steps. Simple counting services replace effects,
// sounds and damage, so little besides the combat code adds to the cost. Targets are reached
// through a dialer, which finds the receivers of a kind and lets them claim a hit by ID. Each
// benchmark loads the city, wires its objects, warms up, notes the hit and allocation counts, and
// divides their growth by the iterations. The types must be registered in main before either one
// runs.
std::atomic<long long> g_allocations{0};

// Counts all the time, with no switch. The benchmarks compare the counter before and after their
// loops, so anything allocated inside a loop is included, on any thread.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero request becomes one byte, because malloc(0) may return null while operator new must
    // not.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Out of line, like Allocate, so that the compiler does not match free against a new expression.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using namespace player_test;
namespace Weapon = Zumbra::Velk::Common::Weapon;

/// Effects and sounds that only count, so that the figures are the shot's own.
class CountingVfx final : public Global::VFX::IVFXManager {
public:
    ENGINE_TYPE_INLINE(CountingVfx, void, "Bench.CountingVfx") { t.Implements<Global::VFX::IVFXManager>(); }
    // The parameters are ignored and only the call is counted, so no effect objects are created.
    void EmitEffect(const Global::VFX::VFXParameters&) override { ++emitted; }
    void PlayEffect(const Global::VFX::VFXParameters&) override { ++played; }
    void StopEffect(const Global::VFX::VFXParameters&) override {}
    long long emitted = 0;
    long long played = 0;
};

class CountingSound final : public Global::Sound::ISoundManager {
public:
    ENGINE_TYPE_INLINE(CountingSound, void, "Bench.CountingSound") { t.Implements<Global::Sound::ISoundManager>(); }
    void PostResolved() override {}
    // The running count doubles as the returned handle, so each played sound gets a different
    // positive number.
    int Play(std::string_view, float) override { return ++plays; }
    int Play(std::string_view, const engine::Vector3&, float) override { return ++plays; }
    int Play(std::string_view, engine::Transform*, float) override { return ++plays; }
    // Starts nothing and adds nothing to plays, so it returns -1 rather than a handle that Play
    // could have given.
    int CrossfadeTo(int, std::string_view, float) override { return -1; }
    void Stop(int) override {}
    void SetPitch(int, float) override {}
    void SetVolume(int, float) override {}
    void SetPause(bool) override {}
    // All volumes read as full and sound as enabled, so a caller that checks them does not skip
    // its sound calls.
    float GetMusicVolume() const override { return 1.0f; }
    float GetSoundVolume() const override { return 1.0f; }
    float GetRadioVolume() const override { return 1.0f; }
    float GetVoicesVolume() const override { return 1.0f; }
    float GetEffectVolume() const override { return 1.0f; }
    bool GetEnableSoundStatus() const override { return true; }
    void SetMusicVolume(float) override {}
    void SetSoundVolume(float) override {}
    void SetRadioVolume(float) override {}
    void SetVoicesVolume(float) override {}
    void SetEffectVolume(float) override {}
    void SetEnableSoundsStatus(bool) override {}
    int plays = 0;
};

/// A target that counts the damage it takes without keeping each hit.
class CountingTarget final : public Dialing::IHitReceiverManager, public Dialing::IMeleeHitReceiverManager {
public:
    ENGINE_TYPE_INLINE(CountingTarget, void, "Bench.CountingTarget")
    {
        t.Implements<Dialing::IHitReceiverManager, Dialing::IMeleeHitReceiverManager>();
    }
    // Claims the IDs 100 to 199. The shooting target's 101 and the fighters' 100 to 109 both fall
    // inside, so one class serves both benchmarks.
    bool IsContainsID(int id) const override { return id >= 100 && id < 200; }
    // Damage is only added up and no health is kept, so the target never dies and the load stays
    // the same however long the run lasts.
    void Hit(int, int, float damage, Dialing::DamageType, const engine::Vector3&, const engine::Vector3&) override
    {
        total += damage;
        ++hits;
    }
    // Always true, so no hit is dropped because its target is dead.
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return true; }
    void HitMelee(int, int, float damage, const engine::Vector3&, const engine::Vector3&, Dialing::DamageType) override
    {
        total += damage;
        ++hits;
    }
    double total = 0.0;
    long long hits = 0;
};

/// A dialer over fixed receivers whose kind lists are built once.
class FixedDialer final : public Dialing::IUniversalDialer {
public:
    ENGINE_TYPE_INLINE(FixedDialer, void, "Bench.FixedDialer") { t.Implements<Dialing::IUniversalDialer>(); }
    std::span<Dialing::IDialableManager* const> Managers() const override { return managers; }
    // The first request for a kind walks the managers and stores the matches; later requests
    // return the stored list without allocating. A stored list is not rebuilt, so managers must be
    // filled before the first request. The returned reference stays valid when other kinds are
    // added, since unordered_map does not move its elements.
    const std::vector<void*>& ManagersOfKind(std::type_index kind, void* (*cast)(Dialing::IDialableManager*)) const override
    {
        auto found = byKind.find(kind);
        if (found == byKind.end()) {
            std::vector<void*> list;
            for (Dialing::IDialableManager* manager : managers) {
                // The cast returns null for a manager that is not of the kind. Otherwise the
                // pointer is already adjusted to the requested interface, so it must be read back
                // as exactly that type and not as IDialableManager.
                if (void* typed = cast(manager)) {
                    list.push_back(typed);
                }
            }
            found = byKind.emplace(kind, std::move(list)).first;
        }
        return found->second;
    }
    std::vector<Dialing::IDialableManager*> managers;
    // Mutable because the const lookup fills it on first use.
    mutable std::unordered_map<std::type_index, std::vector<void*>> byKind;
};

// Always holds the weapon it was given and always allows a shot, so the inventory never holds back
// fire.
class HandInventory final : public Mission::Inventory::IInventoryManager {
public:
    ENGINE_TYPE_INLINE(HandInventory, void, "Bench.HandInventory") { t.Implements<Mission::Inventory::IInventoryManager>(); }
    bool IsAvailableToShoot() override { return true; }
    Weapon::IWeapon* GetCurrentWeapon() const override { return weapon; }
    Weapon::IWeapon* weapon = nullptr;
};

std::filesystem::path GeneratedContent() { return std::filesystem::path(VELK_SOURCE_DIR) / "content"; }

/// The city loaded into a fresh engine with physics; false when the build has not generated it.
bool LoadCity(engine::Engine& engine)
{
    // The physics world is installed before the scene loads, so that it exists when the scene's
    // colliders are created.
    engine::PhysicsWorld::Install(engine);
    // Static so that the database outlives this call while the engine uses its content. The next
    // call replaces it, so only the most recently loaded engine may rely on it.
    static std::shared_ptr<engine::AssetDatabase> assets;
    assets = engine::MountContent(engine, GeneratedContent());
    const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
    if (!loaded.Ok()) {
        // The scene is tried under a second name before giving up; only the second failure is
        // reported.
        const engine::SceneLoadResult second = engine.Scenes().LoadScene("Generated/MainLocation");
        if (!second.Ok()) {
            std::fprintf(stderr, "WeaponBench: no city: %s\n", second.error.c_str());
            return false;
        }
    }
    // A few steps let the loaded scene settle before a benchmark adds its own objects.
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.02f);
    }
    return true;
}

// The library may call this function several times with growing iteration counts. Everything is
// therefore local and built anew on each call, and the counts are taken as differences.
void BM_ShotgunShotOverTheCity(benchmark::State& state)
{
    engine::Engine engine;
    if (!LoadCity(engine)) {
        state.SkipWithError("the city is not generated");
        return;
    }
    FakeInput input;
    HandInventory inventory;
    CountingVfx vfx;
    CountingSound sound;
    FakeActorProcessor processor;
    FakeCamera camera;
    ShooterPlayer player;
    FixedDialer dialer;
    CountingTarget target;
    FakePolice police;
    FakeBattlefields battlefields;
    FakeWater water;
    RecordingCrosshair crosshair;
    RecordingExplosions explosions;
    // Set before the first step, because FixedDialer keeps the list it builds on the first lookup.
    dialer.managers = {&target};

    // The player on a roof above the city, a target 12 m ahead of the two muzzles: every ray crosses the
    // city's broadphase and is dialled to the target's owner.
    const engine::Vector3 origin{0.0f, 60.0f, 0.0f};
    engine::SceneObject* box = engine::PhysicsFixtures::Wall(engine::FixtureBox(origin + engine::Vector3(0.0f, 0.0f, -12.0f),
                                                                                {8.0f, 8.0f, 0.5f}));
    // The ID must lie in the range CountingTarget claims, or the dialer would find no owner for
    // hits on the box.
    box->AddComponent<Mission::Player::ShootingRangeTarget>()->id = 101;
    engine::SceneObject* muzzleA = engine.CreateObject("MuzzleA");
    muzzleA->GetTransform()->SetPosition(origin);
    engine::SceneObject* muzzleB = engine.CreateObject("MuzzleB");
    muzzleB->GetTransform()->SetPosition(origin + engine::Vector3(0.1f, 0.0f, 0.0f));
    // The camera sits 2.5 behind the muzzles and 0.3 above them, looking slightly down. Over the
    // 14.5 to the box's centre the ray falls 14.5 x 0.02 = 0.29, so it arrives at y = 60.01,
    // almost level with the muzzles.
    camera.ray = {origin + engine::Vector3(0.0f, 0.3f, 2.5f), engine::Vector3(0.0f, -0.02f, -1.0f).Normalized()};

    Weapon::RangeWeaponInfo shotgun;
    shotgun.weaponType = Weapon::WeaponType::Range;
    shotgun.damage = 80.0f;
    shotgun.bulletsCount = 8;
    shotgun.fireRate = std::numeric_limits<float>::infinity(); // every step may fire
    shotgun.throwUpDelay = 0.0f;
    // Well beyond the 12 to the target, so range does not cut the rays short.
    shotgun.maxRange = 30.0f;
    shotgun.rangeModifier = 0.5f;
    shotgun.stability = 10.0f;
    shotgun.startScatter = 0.05f;
    shotgun.scatterRecoveryTime = 0.4f;
    shotgun.shootSound = "Attack/Shotgun/Normal";
    shotgun.tracerType = "Shot tracer/Bullet/Light";
    shotgun.muzzleFireType = "Muzzle fire/Bullet/Big";
    inventory.weapon = &shotgun;

    engine::SceneObject* object = engine.CreateObject("Shooting");
    // The object is inactive while its services are set and is not activated later. Its step runs
    // only where this function calls it, not inside engine.Step.
    object->SetActive(false);
    auto* manager = object->AddComponent<PlayerShootManager>();
    // All bits set, so rays may hit every layer.
    manager->shootLayerMask = ~0u;
    manager->dustHitEffectType = "Hit/Dust";
    SetInjected(*manager, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(&input));
    SetInjected(*manager, "inventoryManager", static_cast<Mission::Inventory::IInventoryManager*>(&inventory));
    SetInjected(*manager, "vfxManager", static_cast<Global::VFX::IVFXManager*>(&vfx));
    SetInjected(*manager, "soundManager", static_cast<Global::Sound::ISoundManager*>(&sound));
    SetInjected(*manager, "actorProcessor", static_cast<Mission::PlayerActors::ICurrentActorProcessor*>(&processor));
    SetInjected(*manager, "playerManager", static_cast<Mission::Player::IPlayerManager*>(&player));
    SetInjected(*manager, "universalDialer", static_cast<Dialing::IUniversalDialer*>(&dialer));
    SetInjected(*manager, "policeManager", static_cast<Mission::Police::IPoliceManager*>(&police));
    manager->SetOptionalServices(&camera, &explosions);
    SetInjected(*manager, "defaultUIController", static_cast<Mission::UI::IDefaultUIController*>(&crosshair));
    SetInjected(*manager, "battlefieldManager", static_cast<Mission::Battlefield::IBattlefieldManager*>(&battlefields));
    SetInjected(*manager, "waterManager", static_cast<Mission::Water::IWaterManager*>(&water));
    // Called after the services are in place, since it is the manager's chance to use them, and
    // before the weapon is equipped.
    manager->PostResolved();
    // Two muzzles with bulletsCount 8 give the 16 rays per shot.
    manager->EquipSlotWeapon(&shotgun, {muzzleA->GetTransform(), muzzleB->GetTransform()}, 0);
    engine.Step(0.02f); // the target box joins the world
    // The shoot input is raised once and not released, so every later step finds the trigger held.
    input.RaiseInputEvent(Zumbra::Velk::Common::Input::InputType::Shoot, 1.0f);

    for (int i = 0; i < 50; ++i) { // warm-up: buffers reach their size
        manager->OnPhysicsStep();
    }
    // Both starting values are taken after the warm-up, so its hits and buffer growth are left
    // out.
    const long long hitsBefore = target.hits;
    const long long allocationsBefore = g_allocations.load();
    long long shots = 0;
    for (auto _ : state) {
        // Only the manager's step is timed. The engine is not stepped here, so the cost of
        // simulating the city is not part of the figure.
        manager->OnPhysicsStep();
        ++shots;
    }
    // A constant that follows from the setup, not a measured count; change it together with the
    // muzzles or bulletsCount.
    state.counters["rays_per_shot"] = 16;
    state.counters["dialled_hits_per_shot"] =
        benchmark::Counter(static_cast<double>(target.hits - hitsBefore) / static_cast<double>(shots));
    state.counters["allocs_per_shot"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(shots));
}
BENCHMARK(BM_ShotgunShotOverTheCity)->Unit(benchmark::kMicrosecond);

/// NPCs standing where the fighters are, so each fighter finds the others as targets.
class Fighters final : public Mission::NPC::INPCManager {
public:
    ENGINE_TYPE_INLINE(Fighters, void, "Bench.Fighters") { t.Implements<Mission::NPC::INPCManager>(); }
    class Body final : public Mission::NPC::INPCPresenter {
    public:
        engine::Transform* GetTransform() const override { return transform; }
        engine::Transform* transform = nullptr;
    };
    // The ID is 100 plus the index, so ten bodies answer to 100 to 109.
    bool IsContainsID(int id) const override { return id >= 100 && id < 100 + static_cast<int>(bodies.size()); }
    void GetPresentersForFight(std::unordered_map<int, Mission::NPC::INPCPresenter*>& presenters) override
    {
        // As the NPC manager does: the fighters that stay keep their entries.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // Overwriting an entry that is already there needs no new map node, so a map the
            // caller keeps between calls stops allocating once it holds all the fighters. The
            // pointers lead into the vector, so bodies must not be resized after the first call.
            presenters.insert_or_assign(100 + static_cast<int>(i), &bodies[i]);
        }
    }
    engine::Transform* GetTargetTransform(int id) override
    {
        // An ID outside the range gives null; the check also keeps the index inside the vector.
        return IsContainsID(id) ? bodies[static_cast<std::size_t>(id - 100)].transform : nullptr;
    }
    std::vector<Body> bodies;
};

// Ties a controller, which is not a component, to the engine's physics step. The pointer is used
// without a check, so it must be set before the first step, and it does not own the controller.
class FightDriver final : public engine::Component {
public:
    ENGINE_TYPE_INLINE(FightDriver, engine::Component, "Bench.FightDriver") {}
    void OnPhysicsStep() override { controller->MoveProcess(); }
    Mission::Player::PlayerFightController* controller = nullptr;
};

void BM_TenHumanoidsFightingPhysicsStep(benchmark::State& state)
{
    engine::Engine engine;
    if (!LoadCity(engine)) {
        state.SkipWithError("the city is not generated");
        return;
    }
    CountingSound sound;
    FixedDialer dialer;
    CountingTarget target;
    Fighters fighters;
    dialer.managers = {&target};
    engine::SceneObject* targetsObject = engine.CreateObject("MeleeTargets");
    auto* targets = targetsObject->AddComponent<Mission::Player::MeleeTargetManager>();
    // The target manager asks this list for opponents, so the IDs given to the controllers below
    // must match those in Fighters.
    SetInjected(*targets, "npcManager", static_cast<Mission::NPC::INPCManager*>(&fighters));

    auto clips = std::make_shared<engine::AnimationAssetLibrary>(std::filesystem::path());
    Mission::NPC::MeleeFightMoveInfo jab;
    jab.moveShift = 1.0f;
    jab.hitAnimation = "procedural:PunchStep";
    // A copy of jab, so both moves share the shift of 1 and differ only in their animation.
    Mission::NPC::MeleeFightMoveInfo cross = jab;
    cross.hitAnimation = "procedural:PunchStraight";
    Weapon::MeleeWeaponInfo fists;
    fists.damage = 10.0f;

    // A floor high above the city, centred at 39.5 and 1 thick, so its top lies at 40, where the
    // fighters are placed.
    engine::PhysicsFixtures::Wall(engine::FixtureBox(engine::Vector3(0.0f, 39.5f, 0.0f), engine::Vector3(20.0f, 1.0f, 20.0f)));
    // Owns the controllers while the components only point to them, so it must last until the
    // final engine step.
    std::vector<std::unique_ptr<Mission::Player::PlayerFightController>> controllers;
    // Sized once before the loop, so the addresses of the bodies stay fixed while the fight runs.
    fighters.bodies.resize(10);
    for (int i = 0; i < 10; ++i) {
        engine::SceneObject* body = engine.CreateObject("Fighter");
        // Two rows of five, 1.2 apart: fighter 7 stands at x = 2 x 1.2 = 2.4 and z = 1 x 1.2 =
        // 1.2. Neighbours are close enough to strike each other.
        body->GetTransform()->SetPosition({static_cast<float>(i % 5) * 1.2f, 40.0f, static_cast<float>(i / 5) * 1.2f});
        // With a height of 1.8 and its centre at 0.9, the capsule's lower end is at the body's
        // origin, so it starts on the floor.
        body->AddComponent<engine::CapsuleCollider>(0.3f, 1.8f, 1, engine::Vector3(0.0f, 0.9f, 0.0f));
        auto* rigidbody = body->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        fighters.bodies[static_cast<std::size_t>(i)].transform = body->GetTransform();
        auto controller = std::make_unique<Mission::Player::PlayerFightController>(&dialer, ~0u, &sound, targets);
        // The same 100 + i that Fighters uses, so a fighter found as a target and the ID on its
        // hits agree.
        controller->Init(rigidbody, body->GetTransform(), nullptr, 100 + i, nullptr);
        controller->SetClipLibrary(clips);
        controller->SetWeapon(&fists);
        // The controller receives pointers to the local moves, so jab and cross must outlive it,
        // as must fists above.
        controller->SetMeleeFightMoveInfos(std::vector<const Mission::NPC::MeleeFightMoveInfo*>{&jab, &cross});
        body->AddComponent<FightDriver>()->controller = controller.get();
        controllers.push_back(std::move(controller));
    }
    // 200 steps of 0.02 make 4 simulated seconds.
    for (int i = 0; i < 200; ++i) { // warm-up: several attacks each
        engine.Step(0.02f);
    }
    const long long hitsBefore = target.hits;
    const long long allocationsBefore = g_allocations.load();
    long long steps = 0;
    for (auto _ : state) {
        engine.Step(0.02f);
        ++steps;
    }
    state.counters["fighters"] = 10;
    // Per second of simulated time, not of real time: 500 steps are 10 seconds, so 40 hits would
    // show as 4.
    state.counters["hits_per_second"] =
        benchmark::Counter(static_cast<double>(target.hits - hitsBefore) / (static_cast<double>(steps) * 0.02));
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(steps));
}
BENCHMARK(BM_TenHumanoidsFightingPhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Only errors are printed, so routine messages do not mix with the results. The length is
    // passed explicitly because a string_view need not end in a null character.
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    // Registered once for the whole process, before any benchmark loads the city, because LoadCity
    // does not register the scene's types itself.
    Zumbra::Velk::Global::RegisterServicesTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    Zumbra::Velk::Mission::Player::RegisterPlayerTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
