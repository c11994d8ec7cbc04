/*
 * Sets off explosions in a real engine and physics world and checks who is hit, how hard and in
 * what order. The fixture registers recorders as the manager's services, then calls PostResolved
 * so that the manager can pick them up. A test places entities made of small boxes, calls Explode
 * and reads the blasts that reached the receiver. The effect, sound and noise records show whether
 * an explosion ran even when it hurt nobody. Sides meet through plain pointers to fixture members,
 * so a manager may be used only while its fixture lives.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/npc/explosions/ExplosionManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/player/tests/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace npc_test {
namespace {

using Mission::Explosions::ExplosionManager;
using Mission::Explosions::ExplosionParametrs;
using Mission::Explosions::ExplosionType;

// The fixture's hiding mask holds just this layer, so an object counts as cover only once SetLayer
// has put it here.
constexpr int WallLayer = 2;

/// Owns the ids it is given and records each blast; may react to one.
class ExplodeRecorder final : public Dialing::IExplodableManager {
public:
    struct Blast {
        int id;
        int initiator;
        float damage;
        float force;
    };
    bool IsContainsID(int id) const override { return ids.count(id) > 0; }
    void Explode(int id, int initiatorID, const engine::Vector3&, const engine::Vector3&, float damage,
                 Dialing::DamageType, float force, engine::ForceMode) override
    {
        // Recorded before the callback runs, so a callback that asks Count(id) already sees the
        // current hit. No reference into the vector is held across the call either, so a nested
        // explosion may add to it.
        blasts.push_back({id, initiatorID, damage, force});
        if (onBlast) {
            onBlast(id);
        }
    }
    // Tallies hits over all explosions of the fixture. A result of 2 may come from two explosions
    // or from a double hit in one, so a test has to know how many it set off.
    int Count(int id) const
    {
        int n = 0;
        for (const Blast& blast : blasts) {
            n += blast.id == id ? 1 : 0;
        }
        return n;
    }
    std::set<int> ids;
    std::vector<Blast> blasts;
    std::function<void(int)> onBlast;
};

class NoiseRecorder final : public Mission::Battlefield::IBattlefieldManager {
public:
    ENGINE_TYPE_INLINE(NoiseRecorder, void, "Test.NpcWorld.NoiseRecorder")
    {
        t.Implements<Mission::Battlefield::IBattlefieldManager>();
    }
    void RegisterSource(int creatorID, Mission::Battlefield::BfSourceType type, const engine::Vector3&, float radius) override
    {
        sources.push_back({creatorID, type, radius});
    }
    struct Noise {
        int creator;
        Mission::Battlefield::BfSourceType type;
        float radius;
    };
    std::vector<Noise> sources;
};

struct ExplosionFixture {
    engine::Engine engine;
    FakeDialer dialer;
    ExplodeRecorder receiver;
    player_test::FakeVfx vfx;
    player_test::FakeSound sound;
    NoiseRecorder noise;
    BeanContext context;
    // Borrowed: the component sits on a scene object of the engine, so the fixture never deletes
    // it.
    ExplosionManager* explosions = nullptr;

    ExplosionFixture()
    {
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* object = engine.CreateObject("Explosions");
        explosions = object->AddComponent<ExplosionManager>();
        // A row starts with type, range, damage and force, the last two being the values at the
        // blast's centre. NPCLauncherRocket has no row on purpose of the test that expects an
        // error for it, and ImpactLanding pairs a zero range with 100 damage so that only the
        // range can explain the lack of hits.
        explosions->explosionParametrs = {
            {ExplosionType::Grenade, 10.0f, 100.0f, 50.0f, engine::ForceMode::Impulse, Dialing::DamageType::Fire,
             "Explosion/Grenade", "Explosion/Grenade"},
            {ExplosionType::RedBarrel, 5.0f, 80.0f, 40.0f, engine::ForceMode::Impulse, Dialing::DamageType::Fire,
             "Explosion/Barrel", "Explosion/Barrel"},
            {ExplosionType::ImpactLanding, 0.0f, 100.0f, 50.0f, engine::ForceMode::Impulse, Dialing::DamageType::Blunt,
             "Explosion/Landing", "Explosion/Landing"},
        };
        // The search covers each layer but IgnoredLayer, which is why a collider waiting on that
        // layer during a blast is passed over.
        explosions->explosionLayerMask = ~engine::LayerMask::Bit(ExplosionManager::IgnoredLayer);
        explosions->checkHidingLayerMask = engine::LayerMask::Bit(WallLayer);
        SetInjected(*explosions, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        context.Add<Dialing::IUniversalDialer>(&dialer);
        context.Add<Zumbra::Velk::Global::VFX::IVFXManager>(&vfx);
        context.Add<Zumbra::Velk::Global::Sound::ISoundManager>(&sound);
        context.Add<Mission::Battlefield::IBattlefieldManager>(&noise);
        dialer.managers.push_back(&receiver);
        // Has to come last: the context is injected and holds all four services by now, so a
        // lookup made here finds them.
        explosions->PostResolved();
    }
    /// An entity root with an id and `colliders` small boxes around a point.
    engine::SceneObject* Entity(int id, const engine::Vector3& at, int colliders = 1)
    {
        engine::SceneObject* root = engine.CreateObject("Entity");
        root->GetTransform()->SetPosition(at);
        // The id sits on the root while the colliders sit on child parts, so a hit on a part must
        // be traced up to its parent to learn whose it is.
        root->AddComponent<EntityID>()->id = id;
        for (int i = 0; i < colliders; ++i) {
            engine::SceneObject* part = engine.CreateObject("Part");
            part->GetTransform()->SetParent(root->GetTransform(), false);
            // Parts are 0.2 m wide but 0.1 m apart, so neighbours overlap. Ten of them have
            // centres from 0 to 0.9 m along z, and one blast touches many colliders of the same
            // entity.
            part->GetTransform()->SetLocalPosition({0.0f, 0.0f, 0.1f * static_cast<float>(i)});
            part->AddComponent<engine::BoxCollider>(engine::Vector3(0.2f, 0.2f, 0.2f));
        }
        receiver.ids.insert(id);
        return root;
    }
    void Explode(ExplosionType type, const engine::Vector3& at, std::span<engine::Collider* const> ignored = {})
    {
        explosions->InitExplosion(7, type, at, ignored);
    }
};

// Both values scale with 1 - distance / range, measured to the collider's nearest point. A centre
// at 5.1 m puts the near face at 5 m, so a 10 m grenade leaves 100 * (1 - 5 / 10) = 50 damage and
// 25 force. At 10.05 m the face is at 9.95 m, which leaves 0.5 and 0.25.
TEST(Explosions, DamageAndForceFallOffLinearlyWithDistance)
{
    struct Case {
        float distance;
        float damage;
        float force;
    };
    // The box's near face is 0.1 m closer than its centre.
    const Case cases[] = {{0.0f, 100.0f, 50.0f}, {5.1f, 50.0f, 25.0f}, {10.05f, 0.5f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExplosionFixture f;
        f.Entity(3, {c.distance, 0.0f, 0.0f});
        f.Explode(ExplosionType::Grenade, engine::Vector3::Zero());
        // Stops the test on a wrong count, because the lines below index the first blast.
        ASSERT_EQ(f.receiver.blasts.size(), 1u);
        EXPECT_NEAR(f.receiver.blasts[0].damage, c.damage, 0.05f);
        EXPECT_NEAR(f.receiver.blasts[0].force, c.force, 0.05f);
        EXPECT_EQ(f.receiver.blasts[0].initiator, 7);
    }
    ExplosionFixture f;
    // The near face is at 11.9 m, past the 10 m range, so even the edge of the box is out of
    // reach.
    f.Entity(3, {12.0f, 0.0f, 0.0f});
    f.Explode(ExplosionType::Grenade, engine::Vector3::Zero());
    EXPECT_TRUE(f.receiver.blasts.empty()) << "out of range";
}

TEST(Explosions, AnEntityIsHitOnceAndAWallShieldsIt)
{
    ExplosionFixture f;
    f.Entity(3, {3.0f, 0.0f, 0.0f}, 10);
    f.Entity(4, {0.0f, 0.0f, 4.0f});
    engine::SceneObject* wall = f.engine.CreateObject("Wall");
    wall->SetLayer(WallLayer);
    // The wall fills x from -2 to 2 and z from 1.9 to 2.1. It cuts the line to entity 4 at z = 4,
    // which is well within range and would be hit otherwise, and leaves the line along x to entity
    // 3 open.
    wall->GetTransform()->SetPosition({0.0f, 0.0f, 2.0f});
    wall->AddComponent<engine::BoxCollider>(engine::Vector3(4.0f, 4.0f, 0.2f));
    f.Explode(ExplosionType::Grenade, engine::Vector3::Zero());
    EXPECT_EQ(f.receiver.Count(3), 1) << "ten colliders, one blast";
    EXPECT_EQ(f.receiver.Count(4), 0) << "behind the wall";
}

TEST(Explosions, IgnoredCollidersAreSparedAndGetTheirLayerBack)
{
    ExplosionFixture f;
    engine::SceneObject* car = f.Entity(3, {1.0f, 0.0f, 0.0f});
    engine::SceneObject* body = car->GetTransform()->GetChild(0)->GetSceneObject();
    body->SetLayer(9);
    // Two colliders on one scene object: the second must not remember the waiting layer as its own.
    auto* second = body->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 0.5f, 0.5f));
    engine::Collider* ignored[] = {body->GetComponent<engine::BoxCollider>(), second};
    f.Explode(ExplosionType::Grenade, engine::Vector3::Zero(), ignored);
    EXPECT_EQ(f.receiver.Count(3), 0);
    // The layer belongs to the scene object, so moving the first collider away also changes what
    // the second one reads. Remembering 9 for the first and the waiting layer for the second, then
    // restoring in that order, would leave the body on the waiting layer.
    EXPECT_EQ(body->Layer(), 9);
}

TEST(Explosions, LooseBodiesArePushedUnlessTagged)
{
    struct Case {
        const char* tag;
        bool pushed;
    };
    for (const Case& c : {Case{"Untagged", true}, Case{ExplosionManager::IgnoreForceTag, false}}) {
        SCOPED_TRACE(c.tag);
        ExplosionFixture f;
        engine::SceneObject* crate = f.engine.CreateObject("Crate");
        crate->SetTag(c.tag);
        crate->GetTransform()->SetPosition({2.0f, 0.0f, 0.0f});
        crate->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 0.5f, 0.5f));
        auto* rigidbody = crate->AddComponent<engine::Rigidbody>();
        rigidbody->SetUseGravity(false);
        f.Explode(ExplosionType::Grenade, engine::Vector3::Zero());
        // The push shows up in the velocity after a physics step. With gravity off, the blast is
        // what sets the crate moving.
        f.engine.Step(0.02f);
        EXPECT_EQ(rigidbody->Velocity().x > 0.1f, c.pushed) << rigidbody->Velocity().x;
    }
}

TEST(Explosions, ZeroRangeHurtsNobodyButIsSeenAndHeard)
{
    ExplosionFixture f;
    // Stands right in the blast's centre, where any range above zero would give full damage. With
    // a zero range, distance / range has no usable value, so such a kind must hit nobody.
    f.Entity(3, {0.0f, 0.0f, 0.0f});
    f.Explode(ExplosionType::ImpactLanding, engine::Vector3::Zero());
    EXPECT_TRUE(f.receiver.blasts.empty());
    EXPECT_EQ(f.vfx.emitted, (std::vector<std::string>{"Explosion/Landing"}));
    EXPECT_EQ(f.sound.Count("Explosion/Landing"), 1);
    ASSERT_EQ(f.noise.sources.size(), 1u);
    // The noise radius follows the row's range, so a zero range still registers a source, with
    // radius zero.
    EXPECT_EQ(f.noise.sources[0].radius, 0.0f);
    EXPECT_EQ(f.noise.sources[0].type, Mission::Battlefield::BfSourceType::Explosion);
}

TEST(Explosions, AKindWithoutParametersThrows)
{
    ExplosionFixture f;
    try {
        f.Explode(ExplosionType::NPCLauncherRocket, engine::Vector3::Zero());
        // Reached only when nothing was thrown. The try block is used instead of a plain throw
        // check because the message text is compared too.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Not found explosion parametrs for type 'NPCLauncherRocket'.");
    }
    // The parameters must be looked up before anything is emitted, so a failed call leaves no
    // effect behind.
    EXPECT_TRUE(f.vfx.emitted.empty());
}

TEST(Explosions, AChainedExplosionRunsAfterTheOneThatSetItOff)
{
    ExplosionFixture f;
    f.Entity(3, {1.0f, 0.0f, 0.0f});   // a barrel, in both blasts
    f.Entity(4, {3.0f, 0.0f, 0.0f});   // a bystander, in both blasts
    engine::SceneObject* car = f.Entity(5, {-1.5f, 0.0f, 0.0f});
    car->GetTransform()->GetChild(0)->GetSceneObject()->SetLayer(9);
    std::vector<int> order;
    f.receiver.onBlast = [&](int id) {
        order.push_back(id);
        // The barrel stands in its own blast and is hit again by it. Without the count check that
        // second hit would set off another barrel, and so on without end.
        if (id == 3 && f.receiver.Count(3) == 1) {
            // Called while the grenade is still handing out hits and the car is still ignored. The
            // empty list must apply to the barrel alone: run at once, its blast would miss the car
            // 2.5 m away, whose layer has not been restored yet.
            f.explosions->InitExplosion(3, ExplosionType::RedBarrel, {1.0f, 0.0f, 0.0f}, {});
        }
    };
    engine::Collider* ignored[] = {car->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<engine::BoxCollider>()};
    f.Explode(ExplosionType::Grenade, engine::Vector3::Zero(), ignored);
    EXPECT_EQ(f.receiver.Count(4), 2) << "once per explosion";
    EXPECT_EQ(f.receiver.Count(3), 2);
    EXPECT_EQ(f.receiver.Count(5), 1) << "the car is spared by the grenade, not by the barrel";
    EXPECT_EQ(car->GetTransform()->GetChild(0)->GetSceneObject()->Layer(), 9);
    EXPECT_EQ(f.vfx.emitted, (std::vector<std::string>{"Explosion/Grenade", "Explosion/Barrel"}));
    // The barrel's blast starts only after the grenade has reached everyone.
    ASSERT_GE(order.size(), 2u);
    // The physics query may return 3 and 4 in either order, so 4 merely has to be among the first
    // two hits. The size check above keeps begin() + 2 inside the vector.
    EXPECT_NE(std::find(order.begin(), order.begin() + 2, 4), order.begin() + 2);
}

} // namespace
} // namespace npc_test
