// Cost of the physics layer against the same scenes driven through Bullet directly.
//   BM_Step*:  200 mixed bodies dropping, colliding and coming to rest on a ground plane; one
//              iteration is 300 steps from the same start (setup excluded).
//   BM_Rest*:  a pile of 200 boxes dropped the same way, once it has settled and its bodies sleep; one
//              iteration is 300 steps.
//   BM_Ray*:   10,000 closest-hit ray casts through a city of 2,000 static boxes.
// Both sides of each pair are set up alike: the static ground rests (asleep) as our layer puts static
// geometry, and every body has a contact listener (ours: a collision handler component; Bullet's: the
// manifold walk an integration needs to report enter, stay and exit to a listener per body).
// Compare each *Ours figure with its *Bullet twin; the ratio of CPU times (the layer's overhead) is
// printed at the end, from the medians when run with --benchmark_repetitions.
// The measured loops sit in Run* functions of their own, so that an instruction counter can be
// pointed at them alone: valgrind --tool=callgrind --toggle-collect='*Run*Steps*' (or '*Run*Rays*').

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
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
int KindOf(int i, bool boxesOnly) { return boxesOnly ? 0 : i % 3; }
Vector3 StartOf(int i) {
    const int x = i % 10;
    const int z = (i / 10) % 10;
    const int layer = i / 100;
    return Vector3(static_cast<float>(x) * 1.05f + 0.1f * static_cast<float>(layer), 1.0f + 1.2f * static_cast<float>(layer) +
                                                                                      0.05f * static_cast<float>(x % 3),
                   static_cast<float>(z) * 1.05f);
}

// What a game's listener does with a contact: reads its points and impulse.
struct ContactTally {
    int enters = 0;
    int stays = 0;
    int exits = 0;
    float sink = 0.0f;
};

class ContactListener final : public Component, public ICollisionHandler {
public:
    ENGINE_CLONEABLE(ContactListener)
    void OnCollisionEnter(const Collision& collision) override { Read(collision, tally->enters); }
    void OnCollisionStay(const Collision& collision) override { Read(collision, tally->stays); }
    void OnCollisionExit(const Collision& collision) override { Read(collision, tally->exits); }
    ContactTally* tally = nullptr;

private:
    void Read(const Collision& collision, int& count) {
        ++count;
        tally->sink += collision.impulse.y;
        for (int i = 0; i < collision.contactCount; ++i) {
            tally->sink += collision.contacts[i].separation;
        }
    }
};

// The resting pile is boxes alone (spheres and capsules keep rolling on each other and the pile never sleeps),
// dropped the same way and settled for 15 s: long enough for every body to have rested its 2 s and slept.
constexpr int kSettleSteps = 750;

struct PileSetup {
    int settleSteps = 0; // steps run before the timed ones
    bool boxesOnly = false;
};
constexpr PileSetup kMovingPile{0, false};
constexpr PileSetup kRestingPile{kSettleSteps, true};

int Calls(const ContactTally& tally) { return tally.enters + tally.stays + tally.exits; }

void BuildOurPile(ContactTally& tally, bool boxesOnly) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vector3(200, 1, 200));
    for (int i = 0; i < kBodies; ++i) {
        SceneObject* object = SceneObject::Create("Body");
        object->GetTransform()->SetPosition(StartOf(i));
        switch (KindOf(i, boxesOnly)) {
            case 0: object->AddComponent<BoxCollider>(Vector3::One()); break;
            case 1: object->AddComponent<SphereCollider>(0.5f); break;
            default: object->AddComponent<CapsuleCollider>(0.3f, 1.0f, 0); break;
        }
        object->AddComponent<Rigidbody>()->SetAngularDrag(0.0f);
        object->AddComponent<ContactListener>()->tally = &tally;
    }
}

[[gnu::noinline]] void RunOurSteps(PhysicsWorld& world) {
    for (int s = 0; s < kSteps; ++s) {
        world.Simulate(0.02f);
    }
}

int SleepingBodies(Engine& engine) {
    std::vector<Rigidbody*> bodies;
    engine.FindObjectsOfType(bodies);
    return static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](const Rigidbody* b) { return b->IsSleeping(); }));
}

void RunOurPile(benchmark::State& state, const PileSetup& setup) {
    ContactTally tally;
    long long timedCalls = 0;
    int sleeping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsWorld& world = PhysicsWorld::Install(*engine);
        BuildOurPile(tally, setup.boxesOnly);
        world.SyncTransforms();
        for (int s = 0; s < setup.settleSteps; ++s) {
            world.Simulate(0.02f);
        }
        const int before = Calls(tally);
        state.ResumeTiming();
        RunOurSteps(world);
        state.PauseTiming();
        timedCalls += Calls(tally) - before;
        sleeping = SleepingBodies(*engine);
        engine.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(tally.sink);
    state.counters["step_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["sleeping"] = sleeping;
    state.counters["contact_calls"] = static_cast<double>(timedCalls) / static_cast<double>(state.iterations());
}

void BM_StepOurs(benchmark::State& state) { RunOurPile(state, kMovingPile); }
void BM_RestOurs(benchmark::State& state) { RunOurPile(state, kRestingPile); }
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestOurs)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    // The touching pairs of the last step, as sorted keys, for enter / stay / exit.
    std::vector<std::uint64_t> touching, previous;

    explicit BulletPile(bool boxesOnly) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(shapes.back().get());
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        // Our default material combines 0.6 and 0.6 to 0.6; Bullet multiplies.
        ground->setFriction(kFriction);
        // Static geometry rests, as our layer puts it.
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setActivationState(ISLAND_SLEEPING);
        ground->setUserIndex(-1);
        world.addCollisionObject(ground.get());
        for (int i = 0; i < kBodies; ++i) {
            std::unique_ptr<btCollisionShape> shape;
            switch (KindOf(i, boxesOnly)) {
                case 0: shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)); break;
                case 1: shape = std::make_unique<btSphereShape>(0.5f); break;
                default: shape = std::make_unique<btCapsuleShapeX>(0.3f, 0.4f); break;
            }
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            if (KindOf(i, boxesOnly) == 2) {
                inertia = CapsuleInertiaX(0.3f, 0.4f);  // the exact inertia our layer gives capsules
            }
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape.get(), inertia);
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_friction = kFriction;
            auto body = std::make_unique<btRigidBody>(info);
            body->setFlags(0);
            body->setUserIndex(i);
            const Vector3 p = StartOf(i);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addRigidBody(body.get());
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
        }
        touching.reserve(1024);
        previous.reserve(1024);
    }
    ~BulletPile() {
        for (auto& body : bodies) {
            world.removeRigidBody(body.get());
        }
        world.removeCollisionObject(ground.get());
    }

    int Sleeping() const {
        return static_cast<int>(std::count_if(bodies.begin(), bodies.end(), [](const auto& b) {
            return b->getActivationState() == ISLAND_SLEEPING;
        }));
    }
};

// A listener per body: called for each side of a pair that is a body (the ground has none).
void Listen(ContactTally& tally, int& count, const btPersistentManifold* manifold) {
    for (int side = 0; side < 2; ++side) {
        const btCollisionObject* self = side == 0 ? manifold->getBody0() : manifold->getBody1();
        if (self->getUserIndex() < 0) {
            continue;
        }
        ++count;
        for (int c = 0; c < manifold->getNumContacts(); ++c) {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            tally.sink += point.getDistance() + point.getAppliedImpulse() * point.m_normalWorldOnB.y();
        }
    }
}

std::uint64_t PairKey(const btPersistentManifold* manifold) {
    const auto a = static_cast<std::uint32_t>(manifold->getBody0()->getUserIndex() + 1);
    const auto b = static_cast<std::uint32_t>(manifold->getBody1()->getUserIndex() + 1);
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

void StepAndReport(BulletPile& pile, ContactTally& tally, float& sink, int steps) {
    for (int s = 0; s < steps; ++s) {
        pile.world.stepSimulation(0.02f, 0, 0.02f);
        // What any integration does afterwards: read the poses back and report the contacts.
        for (auto& body : pile.bodies) {
            sink += body->getWorldTransform().getOrigin().y();
        }
        std::swap(pile.touching, pile.previous);
        pile.touching.clear();
        const int manifolds = pile.dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = pile.dispatcher.getManifoldByIndexInternal(m);
            if (manifold->getNumContacts() == 0) {
                continue;
            }
            const std::uint64_t key = PairKey(manifold);
            pile.touching.push_back(key);
            const bool stays = std::binary_search(pile.previous.begin(), pile.previous.end(), key);
            Listen(tally, stays ? tally.stays : tally.enters, manifold);
        }
        std::sort(pile.touching.begin(), pile.touching.end());
        for (const std::uint64_t key : pile.previous) {
            if (!std::binary_search(pile.touching.begin(), pile.touching.end(), key)) {
                tally.exits += ((key >> 32) != 0 ? 1 : 0) + ((key & 0xffffffffu) != 0 ? 1 : 0);
            }
        }
    }
}

[[gnu::noinline]] void RunBulletSteps(BulletPile& pile, ContactTally& tally, float& sink) {
    StepAndReport(pile, tally, sink, kSteps);
}

void RunBulletPile(benchmark::State& state, const PileSetup& setup) {
    float sink = 0.0f;
    ContactTally tally;
    ContactTally settling;
    int sleeping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pile = std::make_unique<BulletPile>(setup.boxesOnly);
        StepAndReport(*pile, settling, sink, setup.settleSteps);
        state.ResumeTiming();
        RunBulletSteps(*pile, tally, sink);
        state.PauseTiming();
        sleeping = pile->Sleeping();
        pile.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(tally.sink);
    state.counters["step_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["sleeping"] = sleeping;
    state.counters["contact_calls"] = static_cast<double>(Calls(tally)) / static_cast<double>(state.iterations());
}

void BM_StepBullet(benchmark::State& state) { RunBulletPile(state, kMovingPile); }
void BM_RestBullet(benchmark::State& state) { RunBulletPile(state, kRestingPile); }
BENCHMARK(BM_StepBullet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestBullet)->Unit(benchmark::kMillisecond)->Iterations(5);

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

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_StepOurs", "BM_StepBullet", "moving pile ours / Bullet", 1.15},
                                 {"BM_RestOurs", "BM_RestBullet", "resting pile ours / Bullet", 1.15},
                                 {"BM_RayOurs", "BM_RayBullet", "rays ours / Bullet", 1.15}},
                                false);
}
