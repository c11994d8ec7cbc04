// Cost of the physics layer against the same scenes driven through Bullet directly.
//   BM_Step*:  200 mixed bodies dropping, colliding and coming to rest on a ground plane; one
//              iteration is 300 steps from the same start (setup excluded).
//   BM_Ray*:   10,000 closest-hit ray casts through a city of 2,000 static boxes.
// Compare each *Ours figure with its *Bullet twin; the ratio is the layer's overhead, printed at the
// end (from the medians when run with --benchmark_repetitions).
// The measured loops sit in Run* functions of their own, so that an instruction counter can be
// pointed at them alone: valgrind --tool=callgrind --toggle-collect='*Run*Steps*' (or '*Run*Rays*').

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

constexpr int kBodies = 200;
constexpr int kSteps = 300;
constexpr int kCityBoxes = 2000;
constexpr int kRays = 10000;
const float kFriction = std::sqrt(0.6f);

// Body i of the pile: kind (0 box, 1 sphere, 2 capsule) and start position.
int KindOf(int i) { return i % 3; }
Vector3 StartOf(int i) {
    const int x = i % 10;
    const int z = (i / 10) % 10;
    const int layer = i / 100;
    return Vector3(static_cast<float>(x) * 1.05f + 0.1f * static_cast<float>(layer), 1.0f + 1.2f * static_cast<float>(layer) +
                                                                                      0.05f * static_cast<float>(x % 3),
                   static_cast<float>(z) * 1.05f);
}

void BuildOurPile() {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vector3(200, 1, 200));
    for (int i = 0; i < kBodies; ++i) {
        SceneObject* object = SceneObject::Create("Body");
        object->GetTransform()->SetPosition(StartOf(i));
        switch (KindOf(i)) {
            case 0: object->AddComponent<BoxCollider>(Vector3::One()); break;
            case 1: object->AddComponent<SphereCollider>(0.5f); break;
            default: object->AddComponent<CapsuleCollider>(0.3f, 1.0f, 0); break;
        }
        object->AddComponent<Rigidbody>()->SetAngularDrag(0.0f);
    }
}

[[gnu::noinline]] void RunOurSteps(PhysicsWorld& world) {
    for (int s = 0; s < kSteps; ++s) {
        world.Simulate(0.02f);
    }
}

void BM_StepOurs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsWorld& world = PhysicsWorld::Install(*engine);
        BuildOurPile();
        world.SyncTransforms();
        state.ResumeTiming();
        RunOurSteps(world);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["step_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMillisecond)->Iterations(5);

// Unit-mass capsule along x: a cylinder of length h and two half spheres of radius r.
btVector3 CapsuleInertiaX(float r, float h) {
    const float cylinder = 3.14159265f * r * r * h;
    const float spheres = 4.0f / 3.0f * 3.14159265f * r * r * r;
    const float mc = cylinder / (cylinder + spheres);
    const float ms = spheres / (cylinder + spheres);
    const float axial = mc * r * r * 0.5f + ms * 0.4f * r * r;
    const float radial = mc * (h * h / 12.0f + r * r / 4.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
    return btVector3(axial, radial, radial);
}

struct BulletPile {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btCollisionObject> ground;

    BulletPile() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        // Our default material combines 0.6 and 0.6 to 0.6; Bullet multiplies.
        ground->setFriction(kFriction);
        world.addCollisionObject(ground.get());
        for (int i = 0; i < kBodies; ++i) {
            std::unique_ptr<btCollisionShape> shape;
            switch (KindOf(i)) {
                case 0: shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)); break;
                case 1: shape = std::make_unique<btSphereShape>(0.5f); break;
                default: shape = std::make_unique<btCapsuleShapeX>(0.3f, 0.4f); break;
            }
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            if (KindOf(i) == 2) {
                inertia = CapsuleInertiaX(0.3f, 0.4f);  // the exact inertia our layer gives capsules
            }
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_friction = kFriction;
            auto body = std::make_unique<btRigidBody>(info);
            body->setFlags(0);
            const Vector3 p = StartOf(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
        }
    }
    ~BulletPile() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
        world.removeCollisionObject(ground.get());
    }
};

[[gnu::noinline]] void RunBulletSteps(BulletPile& pile, float& sink) {
    for (int s = 0; s < kSteps; ++s) {
        pile.world.stepSimulation(0.02f, 0, 0.02f);
        // What any integration does afterwards: read the poses back and walk the contacts.
        for (auto& body : pile.bodies) {
            sink += body->getWorldTransform().getOrigin().y();
        }
        const int manifolds = pile.dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            sink += static_cast<float>(pile.dispatcher.getManifoldByIndexInternal(m)->getNumContacts());
        }
    }
}

void BM_StepBullet(benchmark::State& state) {
    float sink = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = std::make_unique<BulletPile>();
        state.ResumeTiming();
        RunBulletSteps(*pile, sink);
        state.PauseTiming();
        pile.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["step_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepBullet)->Unit(benchmark::kMillisecond)->Iterations(5);

// The city: a 2,000-box grid of buildings of random heights; rays from street level.
struct CityBox {
    Vector3 center;
    Vector3 size;
};
std::vector<CityBox> MakeCity() {
    std::mt19937 random(100501);
    std::uniform_real_distribution<float> height(4.0f, 40.0f);
    std::vector<CityBox> city;
    for (int i = 0; i < kCityBoxes; ++i) {
        const float x = static_cast<float>(i % 50) * 20.0f;
        const float z = static_cast<float>(i / 50) * 20.0f;
        const float h = height(random);
        city.push_back(CityBox{Vector3(x, h * 0.5f, z), Vector3(12.0f, h, 12.0f)});
    }
    return city;
}
struct RaySpec {
    Vector3 origin;
    Vector3 direction;
};
std::vector<RaySpec> MakeRays() {
    std::mt19937 random(666);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<RaySpec> rays;
    for (int i = 0; i < kRays; ++i) {
        const Vector3 origin(unit(random) * 1000.0f, 1.0f + unit(random) * 10.0f, unit(random) * 800.0f);
        const Vector3 direction = Vector3(unit(random) - 0.5f, (unit(random) - 0.5f) * 0.3f, unit(random) - 0.5f).Normalized();
        rays.push_back(RaySpec{origin, direction});
    }
    return rays;
}

[[gnu::noinline]] int RunOurRays(const PhysicsWorld& world, const std::vector<RaySpec>& rays) {
    int hits = 0;
    for (const RaySpec& ray : rays) {
        RaycastHit hit;
        hits += world.Raycast(PhysicsRay{ray.origin, ray.direction}, 100.0f, &hit) ? 1 : 0;
    }
    return hits;
}

void BM_RayOurs(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Install(engine);
    for (const CityBox& box : MakeCity()) {
        SceneObject* object = SceneObject::Create("Building");
        object->GetTransform()->SetPosition(box.center);
        object->AddComponent<BoxCollider>(box.size);
    }
    // A few steps let the broadphase settle its static tree, as in play.
    for (int i = 0; i < 4; ++i) {
        world.Simulate(0.02f);
    }
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        hits += RunOurRays(world, rays);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayOurs)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] int RunBulletRays(const btCollisionWorld& world, const std::vector<RaySpec>& rays) {
    int hits = 0;
    for (const RaySpec& ray : rays) {
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const Vector3 end = ray.origin + ray.direction * 100.0f;
        const btVector3 to(end.x, end.y, end.z);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, callback);
        hits += callback.hasHit() ? 1 : 0;
    }
    return hits;
}

void BM_RayBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    // Set up as our layer sets up static geometry: resting, bounds updated only when moved, so both
    // sides ray cast through the same broadphase tree.
    world.setForceUpdateAllAabbs(false);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const CityBox& box : MakeCity()) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(box.size.x, box.size.y, box.size.z) * 0.5f));
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shapes.back().get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(box.center.x, box.center.y, box.center.z)));
        object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }
    for (int i = 0; i < 4; ++i) {
        world.performDiscreteCollisionDetection();
    }
    // Our layer rebuilds the resting tree top-down once a batch of static geometry has settled.
    broadphase.m_sets[1].optimizeTopDown();
    broadphase.m_fixedleft = 0;
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        hits += RunBulletRays(world, rays);
    }
    for (auto& object : objects) {
        world.removeCollisionObject(object.get());
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayBullet)->Unit(benchmark::kMillisecond);

// Prints the console report, then each Ours/Bullet pair's ratio of CPU time per iteration (the
// median when repetitions ran, else the single run).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) {
                continue;
            }
            std::string name = run.run_name.function_name;
            Entry& entry = cpu_[name];
            if (median || !entry.median) {
                entry.time = run.GetAdjustedCPUTime();
                entry.median = median;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* pair : {"BM_Step", "BM_Ray"}) {
            const auto ours = cpu_.find(std::string(pair) + "Ours");
            const auto bullet = cpu_.find(std::string(pair) + "Bullet");
            if (ours == cpu_.end() || bullet == cpu_.end() || bullet->second.time <= 0.0) {
                continue;
            }
            std::printf("%s ratio ours/bullet (cpu%s): %.3f\n", pair, ours->second.median ? ", medians" : "",
                        ours->second.time / bullet->second.time);
        }
    }

private:
    struct Entry {
        double time = 0.0;
        bool median = false;
    };
    std::map<std::string, Entry> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
