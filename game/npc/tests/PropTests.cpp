/*
 * Tests street props that stand still until something hits, kicks or lifts them, and that are back
 * in place when their sector returns. PropFixture joins PDOManager with the engine's physics, a
 * pool and an id generator, and with fake services for sectors, explosions, pickups and balloons
 * that record calls or raise events. The tests share one order: create props with Prop, set their
 * fields, then load the Location scene, when the manager files them under the ids later calls
 * need. Run steps the physics and the manager together, and Switch on the sectors hides or brings
 * back what belongs to one.
 */
#include "engine/core/Engine.h"
#include "game/actors/IAerostatManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/FrameworkTypes.h"
#include "game/npc/IExplosionManager.h"
#include "game/npc/IPickupManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/pickups/LootInfo.h"
#include "game/npc/props/PDOManager.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/npc/tests/NPCWorldTestSupport.h"
#include "game/world/ISectorManager.h"

#include <gtest/gtest.h>

namespace npc_test {
namespace {

namespace Props = Mission::PDO;
namespace Sectors = Zumbra::Velk::Common::SectorManager;
namespace EC = Zumbra::Velk::Common::EventController;
using Zumbra::Velk::Global::Scenes::SceneType;

/// Sector 0 below x 1000, sector 1 beyond; the active ones are what the test says, and it raises their events.
class SwitchedSectors final : public Sectors::ISectorManager,
                              public EC::IEventController<Sectors::SectorEvent, Sectors::SectorEventParametrs> {
public:
    ENGINE_TYPE_INLINE(SwitchedSectors, void, "Test.NpcWorld.SwitchedSectors") { t.Implements<Sectors::ISectorManager>(); }
    using P = Sectors::SectorEventParametrs;
    // x 1000 itself still belongs to sector 0, and no position lies outside both sectors.
    int GetSector(const engine::Vector3& p) const override { return p.x > 1000.0f ? 1 : 0; }
    bool IsInActiveSector(const engine::Vector3& p) const override
    {
        return std::find(active.begin(), active.end(), GetSector(p)) != active.end();
    }
    void GetAllActiveSectors(std::vector<int>& sectors) const override { sectors = active; }
    // Listeners are passed on to the inner controller, the same one on which Switch raises its
    // events.
    void AddListenerOf(std::type_index e, const EC::Listener<P>& l, EC::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const EC::Listener<P>& l, EC::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // The active list changes before the event goes out, so a listener that asks IsInActiveSector
    // already gets the new answer. Switching on does not look for an earlier entry, so a sector
    // switched on twice is listed twice; switching off removes every copy.
    void Switch(int sector, bool on)
    {
        // The event carries a pointer to this local list, so a listener may read it during the
        // call but must not keep it.
        const std::vector<int> list{sector};
        if (on) {
            active.push_back(sector);
            controller.RaiseEvent<Sectors::SectorActivateEvent>(P{&list});
        } else {
            active.erase(std::remove(active.begin(), active.end(), sector), active.end());
            controller.RaiseEvent<Sectors::SectorDeactivateEvent>(P{&list});
        }
    }
    std::vector<int> active{0};
    EC::EventController<Sectors::SectorEvent, P> controller;
};

class BlastRecorder final : public Mission::Explosions::IExplosionManager {
public:
    ENGINE_TYPE_INLINE(BlastRecorder, void, "Test.NpcWorld.BlastRecorder") { t.Implements<Mission::Explosions::IExplosionManager>(); }
    // Writes the blast down without causing any damage, and leaves out the collider list.
    void InitExplosion(int initiatorID, Mission::Explosions::ExplosionType type, const engine::Vector3& point,
                       std::span<engine::Collider* const>) override
    {
        blasts.push_back({initiatorID, type, point});
    }
    struct Blast {
        int initiator;
        Mission::Explosions::ExplosionType type;
        engine::Vector3 point;
    };
    std::vector<Blast> blasts;
};

class ThrownPickups final : public Mission::Pickups::IPickupManager {
public:
    ENGINE_TYPE_INLINE(ThrownPickups, void, "Test.NpcWorld.ThrownPickups") { t.Implements<Mission::Pickups::IPickupManager>(); }
    // The direction is checked inside the fake, so every throw is covered without a line in the
    // test itself. The returned id is the number of pickups thrown so far, starting at 1.
    int CreatePickupFlyOut(const std::string& pickupName, int amount, const engine::Vector3&, bool, const engine::Vector3& velocity,
                           engine::Collider*, Mission::Pickups::PickupCallback) override
    {
        thrown.push_back({pickupName, amount});
        EXPECT_GE(velocity.y, 0.0f) << "loot is thrown upwards";
        return static_cast<int>(thrown.size());
    }
    std::vector<std::pair<std::string, int>> thrown;
};

/// Hands out one real balloon per lifted object and records what it is told.
class BalloonRegistry final : public IAerostatManager {
public:
    explicit BalloonRegistry(engine::Engine& engine) : engine(engine) {}
    // Makes a new balloon on every call without looking for an earlier one. Keeping to one balloon
    // per prop is therefore up to the manager, and the size of registered shows whether it does.
    Ballon* RegisterAerostat(int attachedToId, IAerostatMover* mover) override
    {
        registered.push_back(attachedToId);
        lastMover = mover;
        auto* ballon = engine.CreateObject("Balloon")->AddComponent<Ballon>();
        ballon->Acceleration = 20.0f;
        balloons.push_back(ballon);
        return ballon;
    }
    // Records the pointer and does not destroy the balloon, so a test can still compare it with
    // the entries in balloons.
    void RemoveBallon(Ballon* ballon) override { removed.push_back(ballon); }
    engine::Engine& engine;
    std::vector<int> registered;
    std::vector<Ballon*> balloons;
    std::vector<Ballon*> removed;
    IAerostatMover* lastMover = nullptr;
};

struct PropFixture {
    BeanContext context;
    FakeLoads loads;
    FakePlayer player;
    SwitchedSectors sectors;
    BlastRecorder explosions;
    ThrownPickups pickups;
    FakeDialer dialer;
    Mission::RuntimeID::RuntimeGeneratorID* ids = nullptr;
    Props::PDOManager* manager = nullptr;
    Props::PDOHelper* helper = nullptr;
    Zumbra::Velk::Common::Pool::PoolManager* pool = nullptr;
    // Last, so that the components are gone before the services they unsubscribe from.
    engine::Engine engine;
    // Declared after the engine, as it keeps a reference to it and creates the balloons through
    // it.
    BalloonRegistry balloons{engine};

    PropFixture()
    {
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        Mission::NPC::RegisterNPCTypes();
        engine::PhysicsWorld::Install(engine);
        engine::SceneObject* services = engine.CreateObject("Services");
        ids = services->AddComponent<Mission::RuntimeID::RuntimeGeneratorID>();
        context.Add<Mission::RuntimeID::IRuntimeGeneratorID>(ids);
        context.Add<Zumbra::Velk::Global::Scenes::ILoadSceneManager>(&loads);
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<Sectors::ISectorManager>(&sectors);
        context.Add<Mission::Explosions::IExplosionManager>(&explosions);
        context.Add<Mission::Pickups::IPickupManager>(&pickups);
        context.Add<Dialing::IUniversalDialer>(&dialer);
        context.Add<IAerostatManager>(&balloons);
        pool = services->AddComponent<Zumbra::Velk::Common::Pool::PoolManager>();
        context.Add<Zumbra::Velk::Common::Pool::IPoolManager>(pool);
        manager = services->AddComponent<Props::PDOManager>();
        // Run calls the manager's fixed update itself, so the component is switched off to keep
        // the engine from updating it a second time.
        manager->SetEnabled(false);
        SetInjected(*manager, "context", static_cast<Zumbra::Corvane::Core::CorvaneContext*>(&context));
        dialer.managers.push_back(manager);
        helper = engine.CreateObject("Props")->AddComponent<Props::PDOHelper>();
        // Comes last, when the context is filled and injected and the helper that lists the props
        // exists.
        manager->PostResolved();
    }
    // Call this before the Location load, since that is when the manager files the props in the
    // helper's list; one added afterwards misses that load. Fields such as maxHP are set in
    // between. T picks the kind of prop, by default the plain one that has no health to lose.
    template <class T = Props::PseudoDynamicObject>
    T* Prop(const engine::Vector3& at)
    {
        engine::SceneObject* object = engine.CreateObject("Prop");
        object->GetTransform()->SetPosition(at);
        object->AddComponent<engine::BoxCollider>(engine::Vector3(0.6f, 1.0f, 0.6f));
        T* prop = object->AddComponent<T>();
        helper->PseudoDynObjects.emplace_back(prop);
        return prop;
    }
    void Run(float seconds)
    {
        // Rounds to whole steps of 0.02 s, so 0.3 s gives 15 steps and 0.02 s gives one.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            // The physics moves first, so the manager's update sees where the bodies ended up in
            // this step.
            engine.Step(0.02f);
            manager->ProcessFixedUpdate(0.02f);
        }
    }
};

TEST(Props, PropsAreFiledOncePerLocationLoadAndShowWithTheirSectors)
{
    PropFixture f;
    Props::PseudoDynamicObject* near = f.Prop({5.0f, 0.5f, 0.0f});
    f.helper->PseudoDynObjects.emplace_back(); // an empty entry is skipped
    // x 2000 lies in sector 1, which is not active yet, so this prop is filed but hidden from the
    // start.
    Props::PseudoDynamicObject* far = f.Prop({2000.0f, 0.5f, 0.0f});
    f.loads.Load(SceneType::Location);
    ASSERT_EQ(f.manager->RegisteredCount(), 2u);
    const int nearID = near->ID();
    EXPECT_TRUE(f.manager->IsContainsID(nearID));
    EXPECT_TRUE(near->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(far->GetSceneObject()->ActiveSelf()) << "its sector is not active";

    // A shop scene beside the location, and the location's load told again: nothing is filed twice.
    f.loads.Load(SceneType::Shop);
    f.loads.Load(SceneType::Location);
    EXPECT_EQ(f.manager->RegisteredCount(), 2u);
    EXPECT_EQ(near->ID(), nearID);

    f.sectors.Switch(1, true);
    EXPECT_TRUE(far->GetSceneObject()->ActiveSelf());
    // Sector 1 stays active here; a prop follows the sector it stands in and not the mere fact
    // that some sector is active.
    f.sectors.Switch(0, false);
    EXPECT_FALSE(near->GetSceneObject()->ActiveSelf());
    f.sectors.Switch(0, true);
    EXPECT_TRUE(near->GetSceneObject()->ActiveSelf());
    // The id is freshly generated, so none of the filed props can hold it.
    EXPECT_EQ(f.manager->Find(f.ids->GetUniqueID()), nullptr) << "ids it never gave are not props";
}

TEST(Props, ACarKnocksOverABinFromTheStayImpulseOnAndKeepsItsComputedSpeed)
{
    struct Case {
        float impulse;
        bool knocked;
    };
    // The limit of 100 already knocks the bin over; 99 leaves it standing.
    for (const Case& c : {Case{99.0f, false}, Case{100.0f, true}}) {
        SCOPED_TRACE(c.impulse);
        PropFixture f;
        Props::PseudoDynamicObject* bin = f.Prop({5.0f, 0.5f, 0.0f});
        bin->bodyMass = 50;
        f.loads.Load(SceneType::Location);
        engine::SceneObject* car = f.engine.CreateObject("Car");
        car->GetTransform()->SetPosition({2.0f, 0.5f, 0.0f});
        car->AddComponent<engine::BoxCollider>(engine::Vector3(1.0f, 1.0f, 2.0f));
        auto* carBody = car->AddComponent<engine::Rigidbody>();
        carBody->SetMass(1000.0f);
        // Gives the car an id of its own, as another entity would have that runs into a prop.
        car->AddComponent<EntityID>()->id = 77;
        engine::ContactPoint contact;
        contact.point = {4.7f, 0.5f, 0.0f};
        contact.normal = {-1.0f, 0.0f, 0.0f};
        // The collision is put together by hand and passed straight to OnCollisionEnter. The
        // impulse is then exactly the value of the case, and no physics step has to run. It keeps
        // a pointer to contact, which therefore has to live until that call returns.
        engine::Collision hit;
        hit.rigidbody = carBody;
        hit.transform = car->GetTransform();
        hit.root = car->GetTransform();
        hit.relativeVelocity = {10.0f, 0.0f, 0.0f};
        hit.impulse = {c.impulse, 0.0f, 0.0f};
        hit.contactCount = 1;
        hit.contacts = &contact;
        bin->OnCollisionEnter(hit);
        EXPECT_EQ(bin->AlreadyDynamic(), c.knocked);
        if (c.knocked) {
            ASSERT_NE(bin->RigidbodyInstance(), nullptr);
            EXPECT_EQ(f.manager->DynamicPDOs().size(), 1u);
            // The speed a body of 1000 kg keeps after an elastic collision with one of 50 kg at
            // rest: 10 x 950 / 1050, about 9.05. The car's own body was given no velocity in this
            // test, so the result has to come from the relative velocity in the collision and the
            // two masses.
            EXPECT_NEAR(carBody->Velocity().x, 10.0f * (1000.0f - 50.0f) / 1050.0f, 1e-3f);
        }
    }
}

TEST(Props, ABulletMakesAPropPhysicalOnlyWhenItIsDynamicOnHit)
{
    for (const bool dynamicOnHit : {true, false}) {
        SCOPED_TRACE(dynamicOnHit);
        PropFixture f;
        auto* sign = f.Prop<Props::HittablePseudoDynamicObject>({5.0f, 0.5f, 0.0f});
        sign->maxHP = 50.0f;
        sign->dynamicOnHit = dynamicOnHit;
        f.loads.Load(SceneType::Location);
        // Takes 10 of the 50 health and leaves 40, whether or not the prop comes loose.
        f.manager->Hit(sign->ID(), 1, 10.0f, Dialing::DamageType::Bullet, {5.0f, 0.6f, -0.3f}, {0.0f, 0.0f, 1.0f});
        EXPECT_FLOAT_EQ(sign->CurrentHP(), 40.0f);
        EXPECT_EQ(sign->AlreadyDynamic(), dynamicOnHit);
        if (dynamicOnHit) {
            // One step lets the push take effect, so that it shows in the body's velocity.
            f.Run(0.02f);
            EXPECT_GT(sign->RigidbodyInstance()->Velocity().z, 1.0f) << "pushed with 300 at the hit point";
        }
        // Takes exactly the 40 that are left, so reaching 0 is enough to destroy the prop. Health
        // and position are restored at once while it is hidden, without waiting for a sector
        // event.
        f.manager->Hit(sign->ID(), 1, 40.0f, Dialing::DamageType::Bullet, {}, {0.0f, 0.0f, 1.0f});
        EXPECT_FALSE(sign->GetSceneObject()->ActiveSelf()) << "a destroyed prop vanishes until its sector comes back";
        EXPECT_FLOAT_EQ(sign->CurrentHP(), 50.0f) << "and comes back whole";
        EXPECT_EQ(sign->GetTransform()->Position(), engine::Vector3(5.0f, 0.5f, 0.0f));
    }
}

TEST(Props, ARedBarrelExplodesAfterItsDelayForTheLastAttacker)
{
    PropFixture f;
    auto* barrel = f.Prop<Props::ExplosivePseudoDynamicObject>({5.0f, 0.5f, 0.0f});
    barrel->maxHP = 30.0f;
    barrel->dynamicOnHit = false;
    barrel->explosionDelay = 2.0f;
    barrel->explosionCenterOffset = {0.0f, 0.5f, 0.0f};
    f.loads.Load(SceneType::Location);
    // The first 20 leave 10 of the 30 health, so the second hit is the one that starts the
    // countdown. It is a melee blow, which shows that both ways of hitting lead to the explosion.
    // The attackers differ, so the blast below tells whose id was kept.
    f.manager->Hit(barrel->ID(), 7, 20.0f, Dialing::DamageType::Bullet, {}, {});
    f.manager->HitMelee(barrel->ID(), 9, 20.0f, {}, {}, Dialing::DamageType::Blunt);
    // The delay of 2 s is bracketed: no blast after 1.9 s, one by 2.1 s.
    f.Run(1.9f);
    EXPECT_TRUE(f.explosions.blasts.empty());
    // The start time is not negative while the countdown runs.
    EXPECT_GE(barrel->StartExplosionTime(), 0.0f);
    f.Run(0.2f);
    ASSERT_EQ(f.explosions.blasts.size(), 1u);
    EXPECT_EQ(f.explosions.blasts[0].initiator, 9);
    EXPECT_EQ(f.explosions.blasts[0].type, Mission::Explosions::ExplosionType::RedBarrel);
    // The prop's height of 0.5 plus the offset of 0.5 gives 1.0.
    EXPECT_NEAR(f.explosions.blasts[0].point.y, 1.0f, 1e-4f);
    EXPECT_FALSE(barrel->GetSceneObject()->ActiveSelf());
    // Longer than the whole delay, so a countdown that started again would show as a second blast.
    f.Run(3.0f);
    EXPECT_EQ(f.explosions.blasts.size(), 1u) << "once";
}

TEST(Props, ACrateBrokenTwiceWithinItsCooldownDropsLootOnce)
{
    PropFixture f;
    auto* crate = f.Prop<Props::LootablePseudoDynamicObject>({5.0f, 0.5f, 0.0f});
    crate->maxHP = 10.0f;
    crate->lootableCooldown = 10.0f;
    crate->dynamicOnHit = false;
    auto table = std::make_shared<Mission::Pickups::LootInfo>();
    // The ranges for the amount and the number of pieces have equal ends, so one break throws
    // exactly two pickups of 25 and no draw can change the counts checked below.
    table->loots = {{"Pickup/Currency/Money", {25, 25}, {2, 2}, {0.0f, 1.0f}}};
    crate->lootInfo = engine::AssetRef<Mission::Pickups::LootInfo>("Loot/Crate", table);
    f.loads.Load(SceneType::Location);
    // A broken crate is hidden until its sector has gone and come back. This plays both without
    // moving the clock, so it cannot use up any of the cooldown.
    auto reload = [&f] {
        f.sectors.Switch(0, false);
        f.sectors.Switch(0, true);
    };
    f.manager->Hit(crate->ID(), 1, 10.0f, Dialing::DamageType::Blunt, {}, {});
    ASSERT_EQ(f.pickups.thrown.size(), 2u);
    EXPECT_EQ(f.pickups.thrown[0], (std::pair<std::string, int>{"Pickup/Currency/Money", 25}));
    // No time is stepped between the first two breaks. The crate is whole again and does break,
    // but it falls within the 10 s and throws nothing.
    reload();
    f.manager->Hit(crate->ID(), 1, 10.0f, Dialing::DamageType::Blunt, {}, {});
    EXPECT_EQ(f.pickups.thrown.size(), 2u) << "within the cooldown";
    // Goes past the cooldown of 10 s. The crate was broken a second time, so it also has to be
    // brought back before the third hit.
    f.Run(10.5f);
    reload();
    EXPECT_TRUE(crate->IsLootable());
    f.manager->Hit(crate->ID(), 1, 10.0f, Dialing::DamageType::Blunt, {}, {});
    EXPECT_EQ(f.pickups.thrown.size(), 4u);
}

TEST(Props, APropThatRolledOutOfTheActiveSectorsIsBackInPlaceWhenItsSectorReturns)
{
    PropFixture f;
    Props::PseudoDynamicObject* bin = f.Prop({5.0f, 0.5f, 0.0f});
    f.loads.Load(SceneType::Location);
    // The kick makes the prop dynamic, which gives it a body that the test can then place by hand.
    f.manager->Kick(bin->ID(), 0.0f, 200.0f, {5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(bin->AlreadyDynamic());
    // x 1500 lies in sector 1, which is inactive, while the prop's own sector 0 stays active. What
    // counts for a moving prop is therefore where it is now, not where it belongs.
    bin->RigidbodyInstance()->SetPosition({1500.0f, 0.5f, 0.0f});
    f.Run(0.3f);
    // No sector was switched up to here, so the prop was hidden and taken off the dynamic list by
    // the manager's update.
    EXPECT_FALSE(bin->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(bin->AlreadyDynamic());
    EXPECT_TRUE(f.manager->DynamicPDOs().empty());
    // The prop comes back with sector 0, where it stood at the load, and not with sector 1, where
    // it ended up. It stands still again and no longer has a body.
    f.sectors.Switch(0, false);
    f.sectors.Switch(0, true);
    EXPECT_TRUE(bin->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(bin->GetTransform()->Position(), engine::Vector3(5.0f, 0.5f, 0.0f));
    EXPECT_EQ(bin->RigidbodyInstance(), nullptr);
}

TEST(Props, ABalloonLiftsAPropTowsItAndLetsGoWhenBurstOrWhenThePropIsSwitchedOff)
{
    PropFixture f;
    Props::PseudoDynamicObject* bin = f.Prop({5.0f, 0.5f, 0.0f});
    Props::PseudoDynamicObject* bench = f.Prop({9.0f, 0.5f, 0.0f});
    f.loads.Load(SceneType::Location);
    EXPECT_FLOAT_EQ(f.manager->GetBallonHeight(), AerostatHeights::PDOHeight);

    f.manager->AttachAerostat(bin->ID(), {5.0f, 1.0f, 0.0f});
    ASSERT_TRUE(bin->AlreadyDynamic()) << "a balloon makes the prop physical";
    ASSERT_NE(bin->AerostatController, nullptr);
    // The balloon is registered under the prop's id with the manager itself as the mover, so calls
    // about the balloon go through the manager.
    EXPECT_EQ(f.balloons.registered, std::vector<int>{bin->ID()});
    EXPECT_EQ(f.balloons.lastMover, static_cast<IAerostatMover*>(f.manager));
    // Refers to the controller held by the prop, so it may be used only until BlowBallon below
    // drops that controller.
    const AerostatController& lift = *bin->AerostatController;
    EXPECT_EQ(lift.Target(), bin->RigidbodyInstance());
    // The height counts from the attach point at y 1.0 and not from the prop's own y of 0.5.
    EXPECT_FLOAT_EQ(lift.Height(), 1.0f + AerostatHeights::PDOHeight);
    EXPECT_FLOAT_EQ(lift.AccelerationMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(lift.FollowAccelerationMultiplier(), 2.0f);
    engine::Transform* held = nullptr;
    engine::Vector3 local;
    f.manager->GetAttachPoint(bin->ID(), held, local);
    EXPECT_EQ(held, bin->GetTransform());
    // The attach point at world y 1.0 less the prop's 0.5; the prop is neither turned nor scaled,
    // so no other change applies.
    EXPECT_NEAR(local.y, 0.5f, 1e-4f) << "the point in the prop's own space";
    f.manager->AttachAerostat(bin->ID(), {5.0f, 1.0f, 0.0f});
    EXPECT_EQ(f.balloons.registered.size(), 1u) << "one balloon per prop";

    // Stepped with the physics: it rises, and follows the point it is towed to.
    f.manager->MoveAerostatToPoint(bin->ID(), {15.0f, 6.0f, 0.0f});
    EXPECT_TRUE(lift.IsFollow());
    f.Run(3.0f);
    // The prop started at x 5 and y 0.5. The bounds ask for clear movement both upwards and
    // towards the target, not for arrival at x 15 and y 6 within the 3 s.
    EXPECT_GT(bin->RigidbodyInstance()->Position().y, 1.5f);
    EXPECT_GT(bin->RigidbodyInstance()->Position().x, 5.5f);
    f.manager->StopFollow(bin->ID());
    EXPECT_FALSE(lift.IsFollow());

    f.manager->BlowBallon(bin->ID());
    EXPECT_EQ(bin->AerostatController, nullptr);
    EXPECT_EQ(f.balloons.removed, std::vector<Ballon*>{f.balloons.balloons[0]});
    // Both outputs still hold the values from the call above, so null and zero show that the
    // method writes them even when the prop has no balloon.
    f.manager->GetAttachPoint(bin->ID(), held, local);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(local, engine::Vector3::Zero());
    f.manager->BlowBallon(bin->ID());
    EXPECT_EQ(f.balloons.removed.size(), 1u) << "nothing left to burst";

    // A lifted prop switched off lets its balloon go and is back in place.
    f.manager->AttachAerostat(bench->ID(), {9.0f, 1.0f, 0.0f});
    ASSERT_NE(bench->AerostatController, nullptr);
    f.Run(0.5f);
    // Switches the bench off while it still hangs on its balloon. The manager has to hand the
    // balloon back first, or it would go on pulling at a prop that has been put back in place.
    f.manager->ClearAreaFromObject(bench->ID(), {}, 1.0f);
    EXPECT_EQ(bench->AerostatController, nullptr);
    ASSERT_EQ(f.balloons.removed.size(), 2u);
    EXPECT_EQ(f.balloons.removed[1], f.balloons.balloons[1]);
    EXPECT_EQ(bench->GetTransform()->Position(), engine::Vector3(9.0f, 0.5f, 0.0f));
    // The manager keeps stepping after the lifted prop is gone from its balloon, so an entry left
    // behind would be touched here.
    f.Run(0.1f);

    // Ids that are not props' are left alone.
    const int stranger = f.ids->GetUniqueID();
    f.manager->AttachAerostat(stranger, {});
    f.manager->GetAttachPoint(stranger, held, local);
    EXPECT_EQ(held, nullptr);
    // Still two, one for the bin and one for the bench: the unknown id got no balloon.
    EXPECT_EQ(f.balloons.registered.size(), 2u);
}

TEST(Props, AMovingPropDrawsWithAPooledRendererTakenOnceWhenTheScenesHaveOne)
{
    for (const bool withTemplate : {true, false}) {
        SCOPED_TRACE(withTemplate);
        PropFixture f;
        // The template is set before the load and the first push. It is itself switched off, so an
        // instance made from it has to be activated before it can draw.
        if (withTemplate) {
            engine::SceneObject* pattern = f.engine.CreateObject("MovingProp");
            pattern->AddComponent<engine::MeshFilter>();
            f.manager->subRendererTemplate = engine::Handle<engine::MeshRenderer>(pattern->AddComponent<engine::MeshRenderer>());
            pattern->SetActive(false);
        }
        Props::PseudoDynamicObject* bin = f.Prop({5.0f, 0.5f, 0.0f});
        // A turn and a scale other than the default, so the checks on the moving renderer's
        // rotation and scale can tell a right result from an untouched one.
        bin->GetTransform()->SetRotation(engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
        bin->GetTransform()->SetLocalScale({2.0f, 2.0f, 2.0f});
        auto* filter = bin->GetSceneObject()->AddComponent<engine::MeshFilter>();
        filter->SetPrimitive("Cylinder");
        auto* own = bin->GetSceneObject()->AddComponent<engine::MeshRenderer>();
        own->SetMaterialColor(engine::Color(0.2f, 0.4f, 0.9f, 1.0f));
        f.loads.Load(SceneType::Location);
        EXPECT_EQ(bin->TemplateInstance(), nullptr) << "nothing is taken while the prop stands";

        f.manager->Kick(bin->ID(), 0.0f, 10.0f, {5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
        ASSERT_TRUE(bin->AlreadyDynamic());
        engine::MeshRenderer* moving = bin->TemplateInstance();
        if (!withTemplate) {
            EXPECT_EQ(moving, nullptr);
            EXPECT_TRUE(own->Enabled()) << "without a template the prop's own renderer moves with it";
            continue;
        }
        ASSERT_NE(moving, nullptr);
        // The prop gets an instance of its own and not the template itself, which stays free for
        // other props.
        EXPECT_NE(moving->GetSceneObject(), f.manager->subRendererTemplate.Get()->GetSceneObject());
        EXPECT_TRUE(moving->GetSceneObject()->ActiveInHierarchy());
        EXPECT_EQ(moving->GetTransform()->Parent(), bin->GetTransform());
        EXPECT_TRUE(engine::Vector3::Distance(moving->GetTransform()->Position(), bin->GetTransform()->Position()) < 1e-4f);
        EXPECT_NEAR(engine::Quaternion::Angle(moving->GetTransform()->Rotation(), bin->GetTransform()->Rotation()), 0.0f, 0.1f);
        // The prop's scale of 2 already reaches the child through its parent. Copying it onto the
        // child as well would draw the mesh at four times its size instead of twice.
        EXPECT_EQ(moving->GetTransform()->LocalScale(), engine::Vector3::One());
        // Mesh and materials come from the prop, so it looks the same when the moving renderer
        // takes over.
        EXPECT_EQ(moving->GetSceneObject()->GetComponent<engine::MeshFilter>()->SharedMesh(), filter->SharedMesh());
        EXPECT_EQ(moving->SharedMaterials(), own->SharedMaterials());
        // With both renderers on, the prop would be drawn twice in the same place.
        EXPECT_FALSE(own->Enabled());

        // Put back: the moving renderer is hidden, the own one draws again; the next push reuses the same one.
        f.manager->ClearAreaFromObject(bin->ID(), {}, 1.0f);
        // Clearing the area hides the prop, and its sector has to go and come back before it
        // stands there again.
        f.sectors.Switch(0, false);
        f.sectors.Switch(0, true);
        EXPECT_TRUE(bin->GetSceneObject()->ActiveSelf());
        EXPECT_FALSE(moving->GetSceneObject()->ActiveSelf());
        EXPECT_TRUE(own->Enabled());
        f.manager->Kick(bin->ID(), 0.0f, 10.0f, {5.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f});
        // The same instance again, so repeated pushes do not take more and more renderers from the
        // pool.
        EXPECT_EQ(bin->TemplateInstance(), moving);
        EXPECT_TRUE(moving->GetSceneObject()->ActiveInHierarchy());
        EXPECT_FALSE(own->Enabled());
    }
}

} // namespace
} // namespace npc_test
