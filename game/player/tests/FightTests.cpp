// Melee: move choice, approach and step-back, the swing's timing and reach, one hit per target per
// attack, the player's target choice in front, and vehicles and props hit in front of the player.

#include "engine/animation/AnimationAssets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/fight/PlayerFightController.h"
#include "game/player/models/ISourceWithID.h"
#include "game/player/tests/ShootingTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <unordered_map>
#include <memory>

namespace {

using namespace player_test;
using Mission::NPC::HumanoidFightController;
using Mission::NPC::MeleeFightMoveInfo;
using Mission::Player::MeleeTargetManager;
using Mission::Player::PlayerFightController;

class Presenter final : public Mission::NPC::INPCPresenter {
public:
    engine::Transform* GetTransform() const override { return transform; }
    engine::Transform* transform = nullptr;
};

/// NPCs (or pedestrians) standing at places the test sets.
template <class Manager>
class Crowd : public Manager {
public:
    bool IsContainsID(int id) const override { return people.count(id) > 0; }
    // Looks the id up with find, since operator[] would add an empty presenter that Fill would
    // then hand out as a person. An id this crowd does not hold gives nullptr.
    engine::Transform* GetTargetTransform(int id) override
    {
        const auto found = people.find(id);
        return found != people.end() ? found->second.transform : nullptr;
    }
    // Clears first because emplace leaves an existing key untouched and people who have left would
    // stay listed. The pointers lead into `people`, so they hold only while their entry does.
    void Fill(std::unordered_map<int, Mission::NPC::INPCPresenter*>& presenters)
    {
        presenters.clear();
        for (auto& [id, presenter] : people) {
            presenters.emplace(id, &presenter);
        }
    }
    // A std::map keeps its nodes in place, so presenters already handed out stay valid when a test
    // adds more people.
    std::map<int, Presenter> people;
};
class Npcs final : public Crowd<Mission::NPC::INPCManager> {
public:
    ENGINE_TYPE_INLINE(Npcs, void, "Test.Player.FightNpcs") { t.Implements<Mission::NPC::INPCManager>(); }
    void GetPresentersForFight(std::unordered_map<int, Mission::NPC::INPCPresenter*>& presenters) override { Fill(presenters); }
};
class Pedestrians final : public Crowd<Mission::Pedestrians::IPedestrianManager> {
public:
    ENGINE_TYPE_INLINE(Pedestrians, void, "Test.Player.FightPedestrians")
    {
        t.Implements<Mission::Pedestrians::IPedestrianManager>();
    }
    void GetPresenters(std::unordered_map<int, Mission::NPC::INPCPresenter*>& presenters) override { Fill(presenters); }
};

/// A vehicle or prop the player stands in front of.
class Prop final : public Mission::Common::ISourceWithID {
public:
    int GetID() const override { return id; }
    engine::Vector3 GetMainObjectPosition() const override { return position; }
    // With neither transform nor collider, a prop is placed by its position alone.
    engine::Transform* GetMainObjectTransform() const override { return nullptr; }
    Mission::Common::SourceOwnerType GetSourceOwnerType() const override { return type; }
    engine::Collider* GetSourceCollider() override { return nullptr; }
    int id = 0;
    engine::Vector3 position;
    Mission::Common::SourceOwnerType type = Mission::Common::SourceOwnerType::Vehicle;
};

/// Steps a fight controller in every physics step while `running`.
class Stepper final : public engine::Component {
public:
    ENGINE_TYPE_INLINE(Stepper, engine::Component, "Test.Player.FightStepper") {}
    void OnPhysicsStep() override
    {
        // The null check covers the time between AddComponent and the assignment in the fixture's
        // constructor.
        if (running && controller != nullptr) {
            controller->MoveProcess();
        }
    }
    HumanoidFightController* controller = nullptr;
    // True from the start, so stepping the engine drives the fight at once. Tests built on Attack
    // switch it off first and leave the switching to Attack.
    bool running = true;
};

// One player at the origin, ready to fight. Targets are searched for in the two crowds through
// MeleeTargetManager, while hits go out through the dialer and land in `receiver`. A test places
// people, runs Attack, then reads the controller's state and the hits recorded.
struct FightFixture {
    engine::Engine engine;
    // Members initialise in declaration order, so `engine` must stay above this line, which
    // installs physics into it. Being first, the engine is also destroyed last, after the
    // controller.
    engine::PhysicsWorld& world = engine::PhysicsWorld::Install(engine);
    FakeSound sound;
    FakeDialer dialer;
    RecordingReceiver receiver;
    Npcs npcs;
    Pedestrians pedestrians;
    engine::SceneObject* managerObject = nullptr;
    MeleeTargetManager* targets = nullptr;
    std::unique_ptr<PlayerFightController> controller;
    engine::SceneObject* body = nullptr;
    Stepper* stepper = nullptr;
    MeleeFightMoveInfo jab;
    MeleeFightMoveInfo hook;
    Zumbra::Velk::Common::Weapon::MeleeWeaponInfo fists;
    float clipLength = 0.0f;

    FightFixture()
    {
        // A constant seed gives every fixture the same random sequence, so runs repeat.
        engine::GlobalRandom().Seed(5);
        engine::PhysicsFixtures::Ground(0.0f);
        dialer.managers = {&receiver};
        managerObject = engine.CreateObject("MeleeTargets");
        targets = managerObject->AddComponent<MeleeTargetManager>();
        // The injected fields are set by name, so renaming them in the manager breaks this setup
        // at run time, not at compile time.
        SetInjected(*targets, "npcManager", static_cast<Mission::NPC::INPCManager*>(&npcs));
        SetInjected(*targets, "pedestrianManager", static_cast<Mission::Pedestrians::IPedestrianManager*>(&pedestrians));
        for (MeleeFightMoveInfo* move : {&jab, &hook}) {
            move->moveShift = 1.0f;
            move->hitAnimation = "procedural:PunchStep";
            move->idleAnimation = "procedural:IdleFist";
        }
        hook.hitAnimation = "procedural:PunchStraight";
        fists.damage = 10.0f;
        fists.damageType = Dialing::DamageType::Simple;

        body = engine.CreateObject("Player");
        auto* rigidbody = body->AddComponent<engine::Rigidbody>();
        rigidbody->SetMass(70.0f);
        // The library gets an empty path: the procedural clips used here need no asset folder.
        auto clips = std::make_shared<engine::AnimationAssetLibrary>(std::filesystem::path());
        clipLength = clips->Clip("procedural:PunchStep")->Length();
        controller = std::make_unique<PlayerFightController>(&dialer, engine::LayerMask::Bit(0), &sound, targets);
        // The 7 is the player's own id; it comes back as otherID in the hits the player deals.
        controller->Init(rigidbody, body->GetTransform(), nullptr, 7, nullptr);
        controller->SetClipLibrary(clips);
        controller->SetWeapon(&fists); // a weapon brings its own moves (none here): the test's come after
        // The controller works with these very objects, not copies: CurrentMove later returns &jab
        // itself. The moves must therefore live as long as they are in use.
        controller->SetMeleeFightMoveInfos(std::vector<const MeleeFightMoveInfo*>{&jab});
        stepper = body->AddComponent<Stepper>();
        stepper->controller = controller.get();
    }
    engine::Transform* Place(const engine::Vector3& position)
    {
        engine::SceneObject* object = engine.CreateObject("Target");
        object->GetTransform()->SetPosition(position);
        return object->GetTransform();
    }
    // Enters the id twice: in the NPC crowd, where the target search finds it, and in the
    // receiver, where hits on it are recorded.
    void AddNpc(int id, const engine::Vector3& position)
    {
        npcs.people[id].transform = Place(position);
        receiver.ids.insert(id);
    }
    /// Runs one whole attack (at most `seconds`); true when it ended.
    bool Attack(float seconds = 4.0f)
    {
        stepper->running = true;
        // The first step stands outside the loop because IsProcessed is still false before the
        // controller has run, and the loop would end at once. The loop's clock starts at 0.02 to
        // count this step.
        engine.Step(0.02f);
        for (float t = 0.02f; t < seconds && controller->IsProcessed(); t += 0.02f) {
            engine.Step(0.02f);
        }
        // Stops the controller with the finished attack's move and target still readable; further
        // engine steps start no new attack.
        stepper->running = false;
        return !controller->IsProcessed();
    }
    int RealHits(int id) const
    {
        int n = 0;
        for (const ReceivedHit& hit : receiver.melee) {
            // Zero-damage entries are warnings sent at the swing, so they are left out of the
            // count.
            n += hit.ownerID == id && hit.damage > 0.0f ? 1 : 0;
        }
        return n;
    }
};

// With one move in the list it must repeat; with two, the same move never comes twice running.
TEST(Fight, OneMoveRepeatsAndTwoMovesAlternate)
{
    FightFixture f;
    f.stepper->running = false;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(f.Attack());
        EXPECT_EQ(f.controller->CurrentMove(), &f.jab);
    }
    f.controller->SetMeleeFightMoveInfos(std::vector<const MeleeFightMoveInfo*>{&f.jab, &f.hook});
    // Starting from nullptr, the first round checks only that some move was chosen; either of the
    // two may open.
    const MeleeFightMoveInfo* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(f.Attack());
        EXPECT_NE(f.controller->CurrentMove(), previous) << i;
        previous = f.controller->CurrentMove();
    }
}

TEST(Fight, ATargetInReachIsWarnedThenHitOncePerAttack)
{
    FightFixture f;
    f.stepper->running = false;
    f.AddNpc(20, {0.0f, 0.0f, 0.8f});
    ASSERT_TRUE(f.Attack());
    // Exactly two entries: one warning and one hit, although the swing spans many physics steps.
    ASSERT_EQ(f.receiver.melee.size(), 2u);
    EXPECT_FLOAT_EQ(f.receiver.melee[0].damage, 0.0f); // the warning at the swing
    EXPECT_FLOAT_EQ(f.receiver.melee[1].damage, 10.0f);
    EXPECT_EQ(f.receiver.melee[1].otherID, 7);
    EXPECT_EQ(f.sound.Count("Attack/Melee"), 1);
    ASSERT_TRUE(f.Attack());
    // Two attacks give two hits, so the record of targets already hit starts afresh with each
    // attack.
    EXPECT_EQ(f.RealHits(20), 2);
}

// The approach has a time limit of 1.5 s: 74 steps are 1.48 s, just inside it, and three more make
// 1.54 s, just past it.
TEST(Fight, AnOutOfReachTargetIsApproachedForAWhileThenSwungAt)
{
    struct Case {
        const char* name;
        float distance;
        int hits; // the reach test at the hit time: too far misses, too close still lands
    };
    const Case cases[] = {{"too far", 3.0f, 0}, {"too close", 0.3f, 1}};
    for (const Case& c : cases) {
        FightFixture f;
        f.stepper->running = false;
        f.AddNpc(20, {0.0f, 0.0f, c.distance});
        f.stepper->running = true;
        for (int i = 0; i < 74; ++i) { // 1.48 s: still approaching (or stepping back)
            f.engine.Step(0.02f);
        }
        EXPECT_TRUE(f.controller->IsChase()) << c.name;
        // No warning goes out during the approach; it belongs to the swing.
        EXPECT_TRUE(f.receiver.melee.empty()) << c.name;
        for (int i = 0; i < 3; ++i) {
            f.engine.Step(0.02f);
        }
        EXPECT_FALSE(f.controller->IsChase()) << c.name; // swings anyway after 1.5 s
        f.stepper->running = false;
        // Attack carries on with the swing already under way, since the controller was only
        // paused.
        ASSERT_TRUE(f.Attack()) << c.name;
        EXPECT_EQ(f.RealHits(20), c.hits) << c.name;
        // The swing sounds once whether or not it lands.
        EXPECT_EQ(f.sound.Count("Attack/Melee"), 1) << c.name;
    }
}

// The player looks along +Z. Id 31 stands about 0.95 m away at atan(0.3 / 0.9), some 18 degrees
// off the look direction; id 30 is nearer at 0.9 m but directly behind, so direction outweighs
// distance.
TEST(Fight, ThePlayerPrefersATargetInFrontOverANearerOneBehind)
{
    FightFixture f;
    f.stepper->running = false;
    f.AddNpc(30, {0.0f, 0.0f, -0.9f});  // behind, nearer
    f.AddNpc(31, {0.3f, 0.0f, 0.9f});   // in front, within 30 degrees
    // Pedestrians are entered by hand, so the receiver needs the id separately on the next line.
    f.pedestrians.people[32].transform = f.Place({0.0f, 0.0f, 5.5f}); // out of the 5 m search
    f.receiver.ids.insert(32);
    ASSERT_TRUE(f.Attack());
    ASSERT_NE(f.controller->CurrentTarget(), nullptr);
    EXPECT_EQ(f.controller->CurrentTarget()->id, 31);
    EXPECT_EQ(f.RealHits(31), 1);
    EXPECT_EQ(f.RealHits(30), 0);
}

TEST(Fight, WithNobodyNearThePlayerStillHitsVehiclesAndPropsInFront)
{
    FightFixture f;
    f.stepper->running = false;
    Prop car;
    car.id = 50;
    car.position = {0.0f, 0.0f, 2.0f};
    Prop far;
    far.id = 51;
    far.position = {0.0f, 0.0f, 3.5f};
    Prop npc;
    npc.id = 52;
    npc.type = Mission::Common::SourceOwnerType::NPC;
    f.receiver.ids = {50, 51, 52};
    f.controller->SourceInFrontPlayer(&car);
    // Reporting the same source again changes nothing: four calls leave two sources, the car and
    // the far prop.
    f.controller->SourceInFrontPlayer(&car);
    f.controller->SourceInFrontPlayer(&far);
    f.controller->SourceInFrontPlayer(&npc); // NPCs come through the target search, not here
    EXPECT_EQ(f.controller->SourcesInFront(), 2u);
    ASSERT_TRUE(f.Attack());
    // Props are hit without ever becoming the current target.
    EXPECT_EQ(f.controller->CurrentTarget(), nullptr);
    EXPECT_EQ(f.RealHits(50), 1);
    EXPECT_EQ(f.RealHits(51), 0);
    // The attack itself prunes the list: the prop at 3.5 m goes, the car at 2 m stays until it is
    // reported out.
    EXPECT_EQ(f.controller->SourcesInFront(), 1u); // the far one was dropped
    f.controller->SourceOutFrontPlayer(&car);
    EXPECT_EQ(f.controller->SourcesInFront(), 0u);
}

TEST(Fight, MeleeTargetsComeFromNpcsAndPedestriansWithinTheDistance)
{
    FightFixture f;
    f.AddNpc(1, {0.0f, 0.0f, 5.0f});
    f.AddNpc(2, {0.0f, 0.0f, 5.1f});
    f.pedestrians.people[3].transform = f.Place({1.0f, 0.0f, 0.0f});
    // The list goes in with an old entry, so a size of 2 also shows that the search empties it
    // first.
    std::vector<Mission::NPC::MeleeTargetnfo> found{{99}};
    f.targets->GetTargetsInRange(engine::Vector3::Zero(), 5.0f, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, 1); // the distance counts inclusively
    // NPCs are listed before pedestrians. Only one of each is in range, so the unordered map's own
    // order cannot disturb these indices.
    EXPECT_EQ(found[1].id, 3);
    EXPECT_EQ(f.targets->GetTargetTransform(3), f.pedestrians.people[3].transform);
    // Lookup by id ignores the distance: id 2 was too far for the search but is still found.
    EXPECT_EQ(f.targets->GetTargetTransform(2), f.npcs.people[2].transform);
    EXPECT_EQ(f.targets->GetTargetTransform(4), nullptr);
    // An unknown id is infinitely far away, so it fails any comparison with a finite range.
    EXPECT_TRUE(std::isinf(f.targets->GetDistanceToTarget(4, engine::Vector3::Zero())));
    EXPECT_FLOAT_EQ(f.targets->GetDistanceToTarget(3, engine::Vector3::Zero()), 1.0f);
}

} // namespace
