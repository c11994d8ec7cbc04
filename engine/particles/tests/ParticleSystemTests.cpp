/*
 * Tests the particle system inside a running engine with a render subsystem. Most cases build a
 * stopped, seeded system through the fixture and step it by calling Simulate, so the elapsed time
 * is exact and no frames are needed. One case runs whole frames instead, to cover game time, the
 * time scale and the draw statistics. The last ones check that control calls reach child systems
 * without allocating, and that the type can be created by name.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/AllocationCounter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

struct ParticleScene : ::testing::Test {
    Engine engine;
    // Initialized after engine, which it uses, so the order of these two members matters.
    RenderSystem* render = engine.AddSubsystem(std::make_unique<RenderSystem>());

    ParticleSystem* Make(const Vector3& at = Vector3::Zero())
    {
        SceneObject* o = engine.CreateObject("Effect");
        o->GetTransform()->SetPosition(at);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(false);
        ps->Stop(true, true); // it already played on being enabled
        // A fixed seed makes the random births repeat from run to run.
        ps->SetRandomSeed(7);
        return ps;
    }
};

TEST_F(ParticleScene, EmitRespectsTheMaximumAndParticlesDieAfterTheirLifetime)
{
    ParticleSystem* ps = Make();
    ps->SetMaxParticles(30);
    ps->SetStartLifetime(0.5f);
    ps->Emit(50);
    EXPECT_EQ(ps->ParticleCount(), 30);
    EXPECT_FALSE(ps->IsPlaying()) << "emitting does not start the system";
    EXPECT_TRUE(ps->IsAlive());
    // 0.4 of the 0.5 seconds leaves the particles alive; the next 0.2 takes their remaining
    // lifetime below zero.
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->ParticleCount(), 30);
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleScene, PlayEmitsAtItsRateAndStopLetsParticlesFlyOn)
{
    ParticleSystem* ps = Make();
    ps->SetRateOverTime(10);
    // Longer than the whole test, so no particle dies and the count reflects emission alone.
    ps->SetStartLifetime(10);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    for (int i = 0; i < 10; ++i)
        ps->Simulate(0.1f);
    // Each step adds about one particle of debt (10 per second times 0.1). Rounding can push one
    // birth into the next step, hence the tolerance of one.
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
    ps->Stop();
    EXPECT_FALSE(ps->IsEmitting());
    const int before = ps->ParticleCount();
    // At the same rate, half a second would have added about five particles if the system were
    // still emitting.
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), before);
    ps->Stop(true, true);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleScene, NonLoopingSystemEndsAfterItsDuration)
{
    ParticleSystem* ps = Make();
    ps->SetLoop(false);
    ps->SetDuration(1.0f);
    ps->SetStartLifetime(0.25f);
    ps->Play();
    // 1.2 seconds passes the duration of 1 with a step to spare, in case the summed steps fall
    // just short of it. The last births come at about 1.1 seconds and live 0.25, so the four steps
    // further down outlast them.
    for (int i = 0; i < 12; ++i)
        ps->Simulate(0.1f);
    EXPECT_FALSE(ps->IsEmitting());
    for (int i = 0; i < 4; ++i)
        ps->Simulate(0.1f);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleScene, SpeedShapeRadiusSimulationSpeedAndScale)
{
    // Sphere of radius 2, speed 3: after 1 s every particle lies within 2 + 3 of the centre and beyond 3 - 2.
    ParticleSystem* ps = Make({10, 0, 0});
    ps->SetShape(ParticleShape::Sphere);
    ps->SetShapeRadius(2);
    ps->SetStartSpeed(3);
    ps->SetStartLifetime(5);
    EXPECT_FLOAT_EQ(ps->StartSpeedMultiplier(), 3.0f);
    ps->Emit(200);
    ps->SetSimulationSpeed(2.0f);
    ps->Simulate(0.5f); // one second of particle time
    for (const Particle& p : ps->Particles()) {
        // Positions are in local space by default, so the object's offset of 10 does not enter the
        // distance. Birth offset and velocity share one direction and gravity is off by default,
        // so the particles move straight outward.
        const float d = p.position.Magnitude();
        ASSERT_LE(d, 5.0f + 1e-3f);
        ASSERT_GE(d, 1.0f - 1e-3f);
    }
    const Bounds local = ps->WorldBounds();
    EXPECT_NEAR(local.center.x, 10.0f, 1.0f);

    // Scaling the transform scales where the particles are drawn.
    ps->GetTransform()->SetLocalScale({3, 3, 3});
    const Bounds scaled = ps->WorldBounds();
    // Local particles take on the transform's scale in both position and size, so the box grows
    // about threefold; 2.5 leaves a margin.
    EXPECT_GT(scaled.Size().x, local.Size().x * 2.5f) << scaled.Size().x << " vs " << local.Size().x;
}

TEST_F(ParticleScene, PlayOnAwakeAndGameTimeDriveTheSimulation)
{
    SceneObject* o = engine.CreateObject("Smoke");
    auto* ps = o->AddComponent<ParticleSystem>();
    // Play on awake is on by default and adding the component enabled it, so the system is already
    // playing here.
    ps->SetRateOverTime(30);
    EXPECT_TRUE(ps->IsPlaying());
    engine.RunFrames(30, 1.0f / 30.0f);
    // 30 frames of 1/30 second at 30 per second. The default lifetime and duration of 5 seconds
    // mean that nothing dies and the time does not wrap.
    EXPECT_NEAR(ps->ParticleCount(), 30, 2);
    EXPECT_GT(ps->SystemTime(), 0.9f);

    // Paused game time stops the particles too.
    engine.Clock().SetTimeScale(0);
    const int count = ps->ParticleCount();
    const float time = ps->SystemTime();
    engine.RunFrames(10);
    EXPECT_EQ(ps->ParticleCount(), count);
    EXPECT_FLOAT_EQ(ps->SystemTime(), time);
    engine.Clock().SetTimeScale(1);

    // Visible particles cost one draw call per system.
    SceneObject* eye = engine.CreateObject("Camera");
    eye->GetTransform()->SetPosition({0, 0, -10});
    eye->AddComponent<Camera>();
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(render->LastFrameStats().drawCalls, 1);
    // Two triangles per live particle, not per slot of the buffer: 31 particles give 62, although
    // the buffer has room for at least 32 quads.
    EXPECT_EQ(render->LastFrameStats().triangles, ps->ParticleCount() * 2);
}

TEST_F(ParticleScene, PlayAndStopReachChildSystems)
{
    ParticleSystem* parent = Make();
    SceneObject* child = engine.CreateObject("Child");
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* inner = child->AddComponent<ParticleSystem>();
    inner->SetPlayOnAwake(false);
    parent->Play();
    EXPECT_TRUE(inner->IsPlaying());
    // Without children just the parent stops, so the inner system goes on emitting until the next
    // call, which includes children by default.
    parent->Stop(false);
    EXPECT_TRUE(inner->IsEmitting());
    parent->Stop();
    EXPECT_FALSE(inner->IsEmitting());
}

// An effect is played again at every step of a swim (its splashes): playing, pausing and stopping a system with
// children, an inactive one among them, reaches each of them and allocates nothing.
TEST_F(ParticleScene, PlayingAnEffectWithChildSystemsAgainAndAgainAllocatesNothing)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    ParticleSystem* parent = Make();
    std::vector<ParticleSystem*> children;
    for (int i = 0; i < 3; ++i) {
        SceneObject* child = engine.CreateObject("Splash");
        child->GetTransform()->SetParent(parent->GetTransform(), false);
        children.push_back(child->AddComponent<ParticleSystem>());
        children.back()->SetPlayOnAwake(false);
    }
    // An inactive child must still be reached, which relies on the visit including inactive
    // objects.
    children.back()->GetSceneObject()->SetActive(false);

    // Created after the scene is built, so setting up the objects and the vector is not counted.
    engine::testing::AllocationCounter allocations;
    // Each round covers the start or no-op path of Play, then Pause, then the resume path: 150
    // calls in total.
    for (int step = 0; step < 50; ++step) {
        parent->Play();
        parent->Pause();
        parent->Play();
    }
    // Read before Stop changes the state, but checked after the counter has stopped, so that
    // nothing the expectations allocate is counted.
    const bool allPlaying = std::all_of(children.begin(), children.end(), [](ParticleSystem* c) { return c->IsPlaying(); });
    parent->Stop();
    allocations.Stop();
    EXPECT_EQ(allocations.Count(), 0) << "heap allocations of 150 plays with three child systems";
    EXPECT_TRUE(allPlaying) << "every child, the inactive one too, was played";
    for (ParticleSystem* child : children) {
        EXPECT_FALSE(child->IsEmitting());
    }
}

} // namespace

namespace {

TEST(ParticleTypes, CreatedByNameWithTheirSettings)
{
    // Must come before the lookup by name; no engine is set up here, so the test depends on this
    // call alone.
    RegisterParticleTypes();
    std::string error;
    auto made = TypeRegistry::Create<Component>("engine.ParticleSystem", &error);
    ASSERT_NE(dynamic_cast<ParticleSystem*>(made.get()), nullptr) << error;
    const TypeInfo* type = TypeRegistry::Find("engine.ParticleSystem");
    for (const char* field : {"startLifetime", "startSpeed", "startSize", "shapeRadius", "simulationSpeed", "shape"})
        EXPECT_NE(type->FindField(field), nullptr) << field;
    // This field is not among the particle system's own properties, so finding it shows that
    // lookup also covers those of its base.
    EXPECT_NE(type->FindField("sortingOrder"), nullptr) << "a renderer";
}

} // namespace
