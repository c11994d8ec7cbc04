// Physics with crowds of bodies in the generated 1 km city (the shipped content's layers and physics settings):
//   BM_CityRays/0, /1100:  200 closest-hit rays of 100 m from street level, with no other bodies and with 1,100 idle
//                          kinematic bodies (standing pedestrians, idle for 3 s) in the streets; one iteration is
//                          the 200 rays, after an untimed physics step. Their ratio is printed (target <= 1.2 x);
//                          BM_CityRaysRatioInterleaved times both cities in turn in one process, for a steadier one.
//   BM_CarSteps:           50 car bodies, each casting its 4 wheel rays and pushing its suspension and drive forces
//                          every step; one iteration is one physics step with the rays (target <= 1.5 ms).
//   BM_RagdollSteps:       20 humanoid ragdolls on flat ground, pushed at 20 m/s; one iteration is one step of the
//                          first 3 s (target <= 1.5 ms). The counters say whether every ragdoll settled (fastest
//                          bone below 0.2 m/s at the end), the widest joint gap seen (target < 2 cm) and NaNs.
// The measured loops sit in Run* functions of their own, for an instruction counter:
//   valgrind --tool=callgrind --toggle-collect='*Run*' PhysicsCrowdBench --benchmark_filter=CarSteps

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/HumanoidRagdoll.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/world/FreeCamera.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;

// The shipped city in an engine of its own, as the game loads it (null render device).
struct City {
    std::unique_ptr<Engine> engine;
    std::shared_ptr<AssetDatabase> assets;
    PhysicsWorld* world = nullptr;
    Bounds streets;  // the ground's extent
};

std::unique_ptr<City> LoadCity() {
    auto city = std::make_unique<City>();
    city->engine = std::make_unique<Engine>();
    Engine& engine = *city->engine;
    engine.AddSubsystem(std::make_unique<RenderSystem>());
    city->world = &PhysicsWorld::Install(engine);
    city->assets = MountContent(engine, std::filesystem::path(VELK_SOURCE_DIR) / "content");
    std::string error;
    if (!ApplyPhysicsSettings(engine, *city->assets, &error)) {
        std::fprintf(stderr, "PhysicsCrowdBench: physics settings: %s\n", error.c_str());
        return nullptr;
    }
    const SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
    if (!loaded.Ok()) {
        std::fprintf(stderr, "PhysicsCrowdBench: %s (build the city first: it comes with the build)\n",
                     loaded.error.c_str());
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        engine.Step(kStep);
    }
    std::vector<BoxCollider*> boxes;
    engine.FindObjectsOfType(boxes);
    const int ground = LayerMask::NameToLayer("Ground");
    bool first = true;
    for (const BoxCollider* box : boxes) {
        if (box->GetSceneObject()->Layer() != ground) {
            continue;
        }
        if (first) {
            city->streets = box->GetBounds();
            first = false;
        } else {
            city->streets.Encapsulate(box->GetBounds());
        }
    }
    return city;
}

// A point on a street (ground, not a roof), found by a ray from above; false after many misses.
bool StreetPoint(const City& city, std::mt19937& random, Vector3& point) {
    std::uniform_real_distribution<float> x(city.streets.Min().x + 5.0f, city.streets.Max().x - 5.0f);
    std::uniform_real_distribution<float> z(city.streets.Min().z + 5.0f, city.streets.Max().z - 5.0f);
    const uint32_t solid = LayerMask::GetMask({"Ground", "Buildings"});
    const int ground = LayerMask::NameToLayer("Ground");
    for (int attempt = 0; attempt < 200; ++attempt) {
        RaycastHit hit;
        const Vector3 from(x(random), 300.0f, z(random));
        if (city.world->Raycast(PhysicsRay{from, Vector3::Down()}, 400.0f, &hit, QueryFilter{solid}) &&
            hit.collider->GetSceneObject()->Layer() == ground) {
            point = hit.point;
            return true;
        }
    }
    return false;
}

// --- rays among idle bodies

struct RaySpec {
    Vector3 origin;
    Vector3 direction;
};

[[gnu::noinline]] int RunCityRays(const PhysicsWorld& world, const std::vector<RaySpec>& rays) {
    int hits = 0;
    for (const RaySpec& ray : rays) {
        RaycastHit hit;
        hits += world.Raycast(PhysicsRay{ray.origin, ray.direction}, 100.0f, &hit) ? 1 : 0;
    }
    return hits;
}

// The city with its 200 rays and `bodies` idle kinematic pedestrians, rested; null (with the reason) on failure.
struct RayCity {
    std::unique_ptr<City> city;
    std::vector<RaySpec> rays;
};

bool MakeRayCity(int bodies, RayCity& out, const char*& error) {
    out.city = LoadCity();
    if (!out.city) {
        error = "no city";
        return false;
    }
    City& city = *out.city;
    // The same rays with any number of bodies: drawn before the bodies are placed.
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> tilt(-0.1f, 0.1f);
    while (out.rays.size() < 200) {
        Vector3 at;
        if (!StreetPoint(city, random, at)) {
            error = "no street found";
            return false;
        }
        const float angle = turn(random);
        out.rays.push_back({at + Vector3(0, 1.5f, 0), Vector3(std::sin(angle), tilt(random), std::cos(angle)).Normalized()});
    }
    const int npc = LayerMask::NameToLayer("NPC");
    for (int i = 0; i < bodies; ++i) {
        Vector3 at;
        if (!StreetPoint(city, random, at)) {
            error = "no street found";
            return false;
        }
        SceneObject* pedestrian = city.engine->CreateObject("Pedestrian");
        pedestrian->SetLayer(npc);
        pedestrian->GetTransform()->SetPosition(at + Vector3(0, 0.9f, 0));
        pedestrian->AddComponent<CapsuleCollider>(0.3f, 1.8f, 1);
        pedestrian->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    // Idle long enough to rest, as pedestrians standing at a crossing.
    for (int i = 0; i < 150; ++i) {
        city.world->Simulate(kStep);
    }
    return true;
}

void BM_CityRays(benchmark::State& state) {
    RayCity scene;
    const char* error = nullptr;
    if (!MakeRayCity(static_cast<int>(state.range(0)), scene, error)) {
        state.SkipWithError(error);
        return;
    }
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.city->world->Simulate(kStep);  // a game frame steps between its queries
        state.ResumeTiming();
        hits += RunCityRays(*scene.city->world, scene.rays);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CityRays)->Arg(0)->Arg(1100)->Unit(benchmark::kMillisecond)->Iterations(400);

// The two cities in one process, each stepped (untimed) before its rays, the two in turn: the ratio of the medians,
// which the machine's load moves far less than that of two separate runs.
void BM_CityRaysRatioInterleaved(benchmark::State& state) {
    RayCity none;
    RayCity crowd;
    const char* error = nullptr;
    if (!MakeRayCity(0, none, error) || !MakeRayCity(1100, crowd, error)) {
        state.SkipWithError(error);
        return;
    }
    int hits = 0;
    bench::InterleavedRatio ratio(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        ratio.Round([&] { none.city->world->Simulate(kStep); }, [&] { hits += RunCityRays(*none.city->world, none.rays); },
                    [&] { crowd.city->world->Simulate(kStep); }, [&] { hits += RunCityRays(*crowd.city->world, crowd.rays); });
    }
    benchmark::DoNotOptimize(hits);
    ratio.Report(state, "none", "1100", "PhysicsCrowdBench interleaved, 200 rays, 1,100 idle bodies / none", 1.2);
}
BENCHMARK(BM_CityRaysRatioInterleaved)->Unit(benchmark::kMillisecond)->Iterations(800);

// --- cars on wheel rays

struct Car {
    Rigidbody* body = nullptr;
};

constexpr float kCarMass = 1200.0f;
constexpr float kSuspensionLength = 0.6f;  // below the wheel's mount point
constexpr float kSpring = kCarMass * 9.81f / 4.0f / 0.25f;
constexpr float kDamper = 2500.0f;
constexpr float kDrive = 4000.0f;
const Vector3 kWheels[4] = {Vector3(-0.8f, -0.3f, 1.4f), Vector3(0.8f, -0.3f, 1.4f), Vector3(-0.8f, -0.3f, -1.4f),
                            Vector3(0.8f, -0.3f, -1.4f)};

[[gnu::noinline]] int RunCarStep(PhysicsWorld& world, const std::vector<Car>& cars, uint32_t wheelMask) {
    int grounded = 0;
    for (const Car& car : cars) {
        Rigidbody& body = *car.body;
        const Transform* t = body.GetTransform();
        const Vector3 down = t->Rotation() * Vector3::Down();
        for (const Vector3& wheel : kWheels) {
            const Vector3 mount = t->TransformPoint(wheel);
            RaycastHit hit;
            if (!world.Raycast(PhysicsRay{mount, down}, kSuspensionLength, &hit, QueryFilter{wheelMask})) {
                continue;
            }
            ++grounded;
            const float compression = kSuspensionLength - hit.distance;
            const float closing = Vector3::Dot(body.GetPointVelocity(mount), -down);
            body.AddForceAtPosition(-down * (kSpring * compression - kDamper * closing), mount);
        }
        if (body.Speed() < 12.0f) {
            body.AddForce(t->Rotation() * Vector3::Forward() * kDrive);
        }
    }
    world.Simulate(kStep);
    return grounded;
}

void BM_CarSteps(benchmark::State& state) {
    std::unique_ptr<City> city = LoadCity();
    if (!city) {
        state.SkipWithError("no city");
        return;
    }
    std::mt19937 random(777);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    const int vehicle = LayerMask::NameToLayer("Vehicle");
    std::vector<Car> cars;
    for (int i = 0; i < 50; ++i) {
        Vector3 at;
        if (!StreetPoint(*city, random, at)) {
            state.SkipWithError("no street found");
            return;
        }
        SceneObject* object = city->engine->CreateObject("Car");
        object->SetLayer(vehicle);
        object->GetTransform()->SetPositionAndRotation(at + Vector3(0, 0.8f, 0),
                                                       Quaternion::Euler(0.0f, turn(random), 0.0f));
        object->AddComponent<BoxCollider>(Vector3(1.8f, 1.0f, 4.2f), Vector3(0, 0.2f, 0));
        auto* body = object->AddComponent<Rigidbody>();
        body->SetMass(kCarMass);
        body->SetAngularDrag(0.5f);
        cars.push_back({body});
    }
    const uint32_t wheelMask = LayerMask::GetMask({"Ground", "Buildings"});
    for (int i = 0; i < 50; ++i) {
        RunCarStep(*city->world, cars, wheelMask);  // settled on their springs and rolling
    }
    int grounded = 0;
    for (auto _ : state) {
        grounded += RunCarStep(*city->world, cars, wheelMask);
    }
    state.counters["wheels_on_ground"] = static_cast<double>(grounded) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CarSteps)->Unit(benchmark::kMillisecond)->Iterations(500);

// --- ragdolls

[[gnu::noinline]] void RunRagdollStep(PhysicsWorld& world) { world.Simulate(kStep); }

void BM_RagdollSteps(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Install(engine);
    SceneObject* ground = engine.CreateObject("Ground");
    ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vector3(400, 1, 400));
    std::vector<HumanoidRagdoll*> ragdolls;
    for (int i = 0; i < 20; ++i) {
        SceneObject* model = CreateHumanoidModel(engine, "Body");
        model->GetTransform()->SetPosition(Vector3(static_cast<float>(i % 5) * 4.0f, 0.2f, static_cast<float>(i / 5) * 4.0f));
        std::string error;
        HumanoidRagdoll* ragdoll = CreateHumanoidRagdoll(*model, {}, &error);
        if (ragdoll == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        ragdolls.push_back(ragdoll);
    }
    world.Simulate(kStep);
    for (HumanoidRagdoll* ragdoll : ragdolls) {
        ragdoll->SetVelocity(Vector3(20, 2, 0));
    }
    float widest = 0.0f;
    for (auto _ : state) {
        RunRagdollStep(world);
        state.PauseTiming();
        for (const HumanoidRagdoll* ragdoll : ragdolls) {
            widest = std::max(widest, ragdoll->MaxJointGap());
        }
        state.ResumeTiming();
    }
    float fastest = 0.0f;
    int nan = 0;
    for (const HumanoidRagdoll* ragdoll : ragdolls) {
        fastest = std::max(fastest, ragdoll->MaxSpeed());
        for (const Rigidbody* body : ragdoll->Bodies()) {
            const Vector3 p = body->Position();
            nan += std::isfinite(p.x + p.y + p.z) ? 0 : 1;
        }
    }
    state.counters["fastest_bone_mps"] = fastest;
    state.counters["widest_gap_cm"] = widest * 100.0f;
    state.counters["nan_bones"] = nan;
}
// 150 steps: the first 3 s after the push.
BENCHMARK(BM_RagdollSteps)->Unit(benchmark::kMillisecond)->Iterations(150);

}  // namespace

int main(int argc, char** argv) {
    Log::SetSink([](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    Zumbra::Velk::Global::RegisterServicesTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    return bench::RunWithRatios(argc, argv,
                                {{"BM_CityRays/1100", "BM_CityRays/0", "200 rays, 1,100 idle bodies / none", 1.2}},
                                false);
}
