/*
 * Reads NPC behaviour graphs from JSON and checks how a behaviour controller walks through their
 * states, then checks the decision and action nodes one by one. GraphFixture puts fake player,
 * police and NPC managers into a bean context, builds the NPC and its behaviour controller on top,
 * and Load hands over a graph. The graph tests go through ProcessUpdate, ProcessTransitions or
 * ProcessActions; the node tests call GetDecision or DoAction directly, without a graph.
 * WaitTimeFloat and CacheVector on the behaviour controller are working memory shared by the nodes
 * of a state, and a switch of state resets them.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/FrameworkTypes.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/NPCTypes.h"
#include "game/npc/behaviour/NPCGraphNodes.h"
#include "game/npc/brain/NPCController.h"
#include "game/npc/tests/NPCTestSupport.h"
#include "game/player/IPlayerManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace npc_test {
namespace {

namespace NPC = Mission::NPC;
using NPC::NPCBehaviourController;
using NPC::NPCBehaviourGraph;
using Zumbra::Velk::Common::Map::MapIconType;
using Zumbra::Velk::Common::Weapon::WeaponType;

// Just the position can be set by a test. Hits, forces and listeners are swallowed, so a test that
// waits for a player event would see nothing happen.
class FakePlayer final : public Mission::Player::IPlayerManager {
public:
    engine::Vector3 GetPlayerPosition() const override { return position; }
    int GetPlayerID() const override { return 1; }
    void Hit(int, int, float, Dialing::DamageType, const engine::Vector3&, const engine::Vector3&) override {}
    bool IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) override { return true; }
    void CollisionEnter(int, int, const engine::Collision&) override {}
    void Explode(int, int, const engine::Vector3&, const engine::Vector3&, float, Dialing::DamageType, float,
                 engine::ForceMode) override
    {
    }
    void HitMelee(int, int, float, const engine::Vector3&, const engine::Vector3&, Dialing::DamageType) override {}
    void ApplyJumperForce(int, const engine::Vector3&) override {}
    void AddListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                       Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    void RemoveListenerOf(std::type_index, const Zumbra::Velk::Common::EventController::Listener<Zumbra::Velk::Common::EventController::PlayerEventParametrs>&,
                          Zumbra::Velk::Common::EventController::EventContextType) override
    {
    }
    engine::Vector3 position;
};

// The star count is a plain public field, so a test changes it in the middle of a run without
// raising an event.
class FakePolice final : public Mission::Police::IPoliceManager {
public:
    int CurrentCriminalStars() const override { return stars; }
    int stars = 0;
};

/// Answers the best target the test gives it.
class FakeNPCs final : public NPC::INPCManager {
public:
    // The id is ignored: whichever NPC asks gets the same target. A default best plays the part of
    // having no target.
    NPC::NPCTarget GetBestTargetForNPC(int) override { return best; }
    engine::Transform* GetBestTargetTransformForNPC(int) override { return best.Transform; }
    engine::Transform* GetBestTargetTransformForNPC(int, engine::Vector3& offset) override
    {
        // The offset is written even when there is no transform, so the caller's earlier value
        // does not survive the call.
        offset = best.ShootOffset;
        return best.Transform;
    }
    MapIconType GetMapIconTypeForNPC(int) override { return icon; }
    NPC::NPCTarget best;
    MapIconType icon = MapIconType::RedDot;
};

// The context holds the addresses of the three fakes, and the behaviour controller is built from
// the addresses of the context and the NPC. Members are destroyed in reverse order, so those
// declared earlier outlive the behaviour controller; keep that order when adding a field.
struct GraphFixture {
    engine::Engine engine;
    BeanContext context;
    FakePlayer player;
    FakePolice police;
    FakeNPCs npcs;
    std::unique_ptr<NPC::NPCController> npc;
    std::unique_ptr<NPCBehaviourController> behaviour;
    std::shared_ptr<NPCBehaviourGraph> graph;

    explicit GraphFixture(std::vector<NPC::NPCWeaponConfig> weapons = {})
    {
        // Node kinds are found by the name in "$type", so both registrations come before any graph
        // is read. They run again for each fixture in the same process and have to tolerate being
        // repeated.
        Zumbra::Velk::Common::RegisterFrameworkTypes();
        NPC::RegisterNPCTypes();
        // The beans must be in the context before Load, because nodes look them up when the graph
        // is given to the controller.
        context.Add<Mission::Player::IPlayerManager>(&player);
        context.Add<Mission::Police::IPoliceManager>(&police);
        context.Add<NPC::INPCManager>(&npcs);
        npc = std::make_unique<NPC::NPCController>(nullptr, nullptr, std::move(weapons), nullptr);
        behaviour = std::make_unique<NPCBehaviourController>(&context, npc.get(), 7);
    }
    void Load(const char* text)
    {
        std::string error;
        graph = NPCBehaviourGraph::Read(nlohmann::json::parse(text), "Test", &error);
        // A failed ASSERT leaves Load but not the calling test, which then goes on without a
        // graph. That is why State can answer for a missing state.
        ASSERT_NE(graph, nullptr) << error;
        // The controller receives a raw pointer, so the graph member has to hold on to the graph
        // while frames run.
        behaviour->SetBehaviourGraph(graph.get());
    }
    // Without a current state this gives a text that matches no state name used here, so a
    // comparison fails readably instead of reading through null.
    std::string State() const { return behaviour->CurrentState() ? behaviour->CurrentState()->name : "<none>"; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the update, so waits see the new time within the same frame.
            // Fifty frames make one second.
            engine.Step(0.02f);
            behaviour->ProcessUpdate();
        }
    }
};

// A random decision over 2 to 3 comes out false in the graphs below, while one with the default
// range comes out true. This gives a plain false answer with no world to set up.
constexpr const char* kNever = R"({"$type": "Zumbra.Velk.Mission.NPC.RandomDecision", "minMaxRandom": {"minValue": 2, "maxValue": 3}})";

// Replaces each NEVER in a graph text with the false decision. The search starts again from the
// front after a replacement, and it ends because the inserted text does not contain the word in
// capitals. The length 5 belongs to that word, and a state name must not contain it.
std::string With(std::string text)
{
    for (std::size_t at = text.find("NEVER"); at != std::string::npos; at = text.find("NEVER")) {
        text.replace(at, 5, kNever);
    }
    return text;
}

// The second transition has no decisions, so it holds in each frame and switches Guard to Guard.
// That switch sets the wait back to -1, so the next frame starts it afresh and the elapsed time
// never reaches 0.1 s.
TEST(NPCBehaviourGraph, ARestartEveryFrameKeepsTheStatesWaitFromEverEnding)
{
    GraphFixture f;
    f.Load(R"({"StartState": "Guard", "States": [
        {"name": "Guard", "Transitions": [
            {"Decisions": [{"$type": "Zumbra.Velk.Mission.NPC.WaitTimeDecision", "waitTime": 0.1}], "TrueState": "Leave"},
            {"Decisions": [], "TrueState": "Guard"}]},
        {"name": "Leave"}]})");
    // One second is ten times the wait, enough for Leave to be reached if the restart did not
    // clear it.
    f.Frames(50);
    EXPECT_EQ(f.State(), "Guard");
    EXPECT_EQ(f.behaviour->WaitTimeFloat, -1.0f) << "every switch, also to the same state, restarts the wait";
}

TEST(NPCBehaviourGraph, TheNodesOfAGraphLookUpTheirBeansWhenTheGraphIsGivenNotWhenAStateIsFirstEntered)
{
    GraphFixture f;
    f.Load(R"({"StartState": "Guard", "States": [
        {"name": "Guard", "Transitions": [
            {"Decisions": [{"$type": "Zumbra.Velk.Mission.NPC.WaitTimeDecision", "waitTime": 0.1}], "TrueState": "Watch"}]},
        {"name": "Watch", "Transitions": [
            {"Decisions": [{"$type": "Zumbra.Velk.Mission.NPC.PoliceStarsGraterThanDecision", "policeStars": 3}],
             "TrueState": "Guard"},
            {"Decisions": [{"$type": "Zumbra.Velk.Mission.NPC.PlayerInVehicleDecision"}], "TrueState": "Guard"}]}]})");
    const int lookups = f.context.lookups;
    EXPECT_GT(lookups, 0);
    // Twenty frames are 0.4 s, well past the wait. Watch is then kept, since 0 stars are not more
    // than 3 and the player is in no vehicle.
    f.Frames(20);
    EXPECT_EQ(f.State(), "Watch");
    EXPECT_EQ(f.context.lookups, lookups) << "a lookup allocates: none may happen in play";
}

// Transitions are tried in order. The result of the decisions selects the true or the false state;
// a named state ends the search for this frame, an empty one passes on to the next transition.
TEST(NPCBehaviourGraph, TransitionsPickOneStateAFrame)
{
    struct Case {
        const char* name;
        std::string graph;
        std::string expected;
    };
    // In the first case NEVER selects the missing false state, so the second transition is tried;
    // having no decisions it counts as true and gives B. In the fourth case B could go straight on
    // to C, but one call makes one switch and stops at B. In the last case there is neither a
    // false state nor a further transition, so A remains.
    const Case cases[] = {
        {"an empty selected target lets the next transition be tried in the same frame",
         With(R"({"StartState": "A", "States": [
             {"name": "A", "Transitions": [{"Decisions": [NEVER], "TrueState": "C"}, {"TrueState": "B"}]},
             {"name": "B"}, {"name": "C"}]})"),
         "B"},
        {"a false decision selects the false state",
         With(R"({"StartState": "A", "States": [
             {"name": "A", "Transitions": [{"Decisions": [NEVER], "TrueState": "C", "FalseState": "B"}]},
             {"name": "B"}, {"name": "C"}]})"),
         "B"},
        {"all decisions true select the true state",
         R"({"StartState": "A", "States": [
             {"name": "A", "Transitions": [{"Decisions": [{"$type": "Zumbra.Velk.Mission.NPC.TrueDecision"},
                 {"$type": "Zumbra.Velk.Mission.NPC.RandomDecision"}], "TrueState": "C", "FalseState": "B"}]},
             {"name": "B"}, {"name": "C"}]})",
         "C"},
        {"at most one switch happens in a frame",
         R"({"StartState": "A", "States": [
             {"name": "A", "Transitions": [{"TrueState": "B"}]},
             {"name": "B", "Transitions": [{"TrueState": "C"}]}, {"name": "C"}]})",
         "B"},
        {"no target at all keeps the state",
         With(R"({"StartState": "A", "States": [
             {"name": "A", "Transitions": [{"Decisions": [NEVER], "TrueState": "B"}]}, {"name": "B"}]})"),
         "A"},
    };
    for (const Case& c : cases) {
        GraphFixture f;
        f.Load(c.graph.c_str());
        // One direct call stands for one frame and leaves the clock alone, so the outcome depends
        // on the graph text only.
        f.behaviour->ProcessTransitions();
        EXPECT_EQ(f.State(), c.expected) << c.name;
    }
}

// Asking a wait has a side effect, as its first question stores the start time. Decisions after a
// false one must therefore not be asked, or a wait would begin running too early.
TEST(NPCBehaviourGraph, TheFirstFalseDecisionStopsTheAsking)
{
    GraphFixture f;
    f.Load(With(R"({"StartState": "A", "States": [
        {"name": "A", "Transitions": [{"Decisions": [NEVER, {"$type": "Zumbra.Velk.Mission.NPC.WaitTimeDecision"}],
                                       "TrueState": "B"}]},
        {"name": "B"}]})")
               .c_str());
    f.behaviour->ProcessTransitions();
    EXPECT_EQ(f.State(), "A");
    // No switch took place, so nothing has reset the value: -1 means the wait has not been
    // started.
    EXPECT_EQ(f.behaviour->WaitTimeFloat, -1.0f) << "the wait after the false decision was never asked";
}

TEST(NPCBehaviourGraph, SwitchingRestartsTheStateAndAGraphRestartsAtItsStart)
{
    GraphFixture f;
    f.Load(R"({"StartState": "Run", "States": [
        {"name": "Run", "Actions": [{"$type": "Zumbra.Velk.Mission.NPC.RunAwayAction"}]}, {"name": "Other"}]})");
    // The run away action stores its chosen point in CacheVector, and the line after it sets the
    // wait by hand. Both now differ from their reset values, so a reset can be seen.
    f.behaviour->ProcessActions();
    f.behaviour->WaitTimeFloat = 3.0f;
    EXPECT_NE(f.behaviour->CacheVector, engine::Vector3::Zero());
    EXPECT_FALSE(f.behaviour->TransitionToState(nullptr));
    EXPECT_NE(f.behaviour->CacheVector, engine::Vector3::Zero()) << "an empty target changes nothing";
    // Switching to the state already active is a full restart: it returns true and clears both
    // values, unlike the empty target above.
    EXPECT_TRUE(f.behaviour->TransitionToState(f.behaviour->CurrentState()));
    EXPECT_EQ(f.behaviour->CacheVector, engine::Vector3::Zero());
    EXPECT_EQ(f.behaviour->WaitTimeFloat, -1.0f);

    // The controller is moved away from Run first, otherwise giving it the same graph again would
    // prove nothing about returning to the start state.
    f.behaviour->TransitionToState(f.graph->Graph()->FindState("Other"));
    f.behaviour->SetBehaviourGraph(f.graph.get());
    EXPECT_EQ(f.State(), "Run");
    // DeInit drops the state and the link to the NPC, so a later caller of GetNPCController has to
    // expect null.
    f.behaviour->DeInit();
    EXPECT_EQ(f.behaviour->CurrentState(), nullptr);
    EXPECT_EQ(f.behaviour->GetNPCController(), nullptr);
}

// One unknown kind refuses the whole graph: Read returns null rather than a graph with a gap. The
// message must carry the name passed to Read and the quoted name of the state that holds the node.
TEST(NPCBehaviourGraph, AGraphWithAnUnknownNodeKindIsRefusedNamingTheNode)
{
    std::string error;
    auto graph = NPCBehaviourGraph::Read(
        nlohmann::json::parse(R"({"StartState": "A", "States": [{"name": "A", "Actions": [{"$type": "No.Such"}]}]})"),
        "Broken", &error);
    EXPECT_EQ(graph, nullptr);
    EXPECT_NE(error.find("Broken"), std::string::npos) << error;
    EXPECT_NE(error.find("'A'"), std::string::npos) << error;
}

TEST(NPCBehaviourGraph, TheShippedGraphsLoad)
{
    // There is no fixture here, so the test registers the types itself before it loads anything.
    Zumbra::Velk::Common::RegisterFrameworkTypes();
    NPC::RegisterNPCTypes();
    const std::filesystem::path folder = std::filesystem::path(VELK_SOURCE_DIR) / "content/Velk/Mission/NPC/Graphs";
    int loaded = 0;
    // Each entry of the folder is taken for a graph, so a file of another sort placed there fails
    // the test. A missing folder makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string error;
        auto graph = NPC::NPCStateGraph::LoadFile(entry.path(), &error);
        EXPECT_NE(graph, nullptr) << error;
        // A graph that fails to load is reported and skipped, so one run shows all the broken
        // ones.
        if (graph != nullptr) {
            EXPECT_NE(graph->StartState(), nullptr) << entry.path();
            ++loaded;
        }
    }
    // The lower bound keeps an empty folder from passing with nothing checked.
    EXPECT_GE(loaded, 3);
}

// ---- decisions

NPC::NPCWeaponConfig SlotOf(Zumbra::Velk::Common::Weapon::IWeapon& weapon)
{
    NPC::NPCWeaponConfig slot;
    // The slot keeps only the address, so the weapon has to outlive the slot and the NPC that
    // receives it.
    slot.Weapon = &weapon;
    return slot;
}

// Each case prepares the world, builds one decision node and compares its answer. The NPC carries
// one ranged weapon but has not yet taken it in hand, which is why it has a firearm while its
// current weapon is not one.
TEST(NPCGraphDecisions, AnswerFromTheNPCAndTheWorld)
{
    Zumbra::Velk::Common::Weapon::RangeNPCWeaponInfo pistol;
    pistol.weaponType = WeaponType::Range;
    engine::Engine world;
    engine::SceneObject* enemy = world.CreateObject("Enemy");
    // Seen from the zero point the enemy is 10 m away in space, as 8 * 8 + 6 * 6 = 100, but 6 m on
    // the ground. That separates the range cases with and without the height.
    enemy->GetTransform()->SetPosition({0.0f, 8.0f, 6.0f});

    struct Case {
        const char* name;
        std::function<void(GraphFixture&)> setUp;
        // The table stores functions that build a node instead of the nodes, so each case gets a
        // fresh one at the moment it runs.
        std::function<std::unique_ptr<NPC::NPCDecision>()> make;
        bool expected;
    };
    auto range = [](NPC::RangeTargetType type, float r, bool greater, bool flat) {
        // The settings are captured by value, because the parameters of the outer lambda are gone
        // by the time the inner one runs.
        return [=] {
            auto d = std::make_unique<NPC::RangeToTargetDecision>();
            d->targetType = type;
            d->targetRange = r;
            d->isGreater = greater;
            d->excludeYCoord = flat;
            return std::unique_ptr<NPC::NPCDecision>(std::move(d));
        };
    };
    auto none = [](GraphFixture&) {};
    auto playerAt5 = [](GraphFixture& f) { f.player.position = {3.0f, 0.0f, 4.0f}; };
    // The captured transform belongs to world, which is declared before the table and outlives the
    // fixtures made in the loop.
    auto bestEnemy = [enemy](GraphFixture& f) {
        f.npcs.best = NPC::NPCTarget(9, enemy->GetTransform(), {}, Mission::Fractions::FractionType::Gangster,
                                     NPC::NPCTargetState::InVehicle);
    };
    // The range limit belongs to the near side: at exactly 5 m "within 5" is true and "beyond 5"
    // is false. Without a target the distance counts as 0, so 0 is within 1 but not beyond it. The
    // unknown target kind 9 is measured to the zero point, which is why it is within 1 m although
    // the player stands 5 m away. The star limit is strict, so 1 is not more than 1.
    const Case cases[] = {
        {"range: no target and not greater counts as d = 0", none, range(NPC::RangeTargetType::BestTarget, 1.0f, false, false), true},
        {"range: no target and greater", none, range(NPC::RangeTargetType::BestTarget, 1.0f, true, false), false},
        {"range: player 5 m away is within 5", playerAt5, range(NPC::RangeTargetType::Player, 5.0f, false, false), true},
        {"range: player 5 m away is not beyond 5", playerAt5, range(NPC::RangeTargetType::Player, 5.0f, true, false), false},
        {"range: best target 10 m away", bestEnemy, range(NPC::RangeTargetType::BestTarget, 9.0f, true, false), true},
        {"range: best target 6 m away on the ground", bestEnemy, range(NPC::RangeTargetType::BestTarget, 6.0f, false, true), true},
        {"range: an unknown target kind is the zero point", playerAt5, range(static_cast<NPC::RangeTargetType>(9), 1.0f, false, false), true},
        {"random: the default range is always true", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::RandomDecision()); }, true},
        {"have target: none", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::HaveTargetDecision()); }, false},
        {"have target: one", bestEnemy, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::HaveTargetDecision()); }, true},
        {"target in vehicle", bestEnemy, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::TargetInVehicleDecision()); }, true},
        {"stars 2 > 1", [](GraphFixture& f) { f.police.stars = 2; },
         [] { auto d = std::make_unique<NPC::PoliceStarsGraterThanDecision>(); d->policeStars = 1; return std::unique_ptr<NPC::NPCDecision>(std::move(d)); }, true},
        {"stars 1 > 1", [](GraphFixture& f) { f.police.stars = 1; },
         [] { auto d = std::make_unique<NPC::PoliceStarsGraterThanDecision>(); d->policeStars = 1; return std::unique_ptr<NPC::NPCDecision>(std::move(d)); }, false},
        {"player in vehicle without an actor processor", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::PlayerInVehicleDecision()); }, false},
        {"have a firearm", none,
         [] { auto d = std::make_unique<NPC::HaveWeaponTypeDecision>(); d->weaponType = WeaponType::Range; return std::unique_ptr<NPC::NPCDecision>(std::move(d)); }, true},
        {"have no launcher", none,
         [] { auto d = std::make_unique<NPC::HaveWeaponTypeDecision>(); d->weaponType = WeaponType::Projectile; return std::unique_ptr<NPC::NPCDecision>(std::move(d)); }, false},
        {"no weapon in hand yet is not a firearm", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::CurrentWeaponIsRange()); }, false},
        {"no shoot target is never in vision", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::TargetInVisionDecision()); }, false},
        {"vision of an unknown target kind", bestEnemy,
         [] { auto d = std::make_unique<NPC::TargetInVisionDecision>(); d->targetType = static_cast<NPC::VisionTargetType>(5); return std::unique_ptr<NPC::NPCDecision>(std::move(d)); }, false},
        {"no shoot target: no sight and no shot", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::VisionCheckAndShootDecision()); }, false},
        {"true", none, [] { return std::unique_ptr<NPC::NPCDecision>(new NPC::TrueDecision()); }, true},
    };
    for (const Case& c : cases) {
        std::vector<NPC::NPCWeaponConfig> weapons{SlotOf(pistol)};
        // A new fixture for each case keeps a target, position or star count from leaking into the
        // next one.
        GraphFixture f(weapons);
        c.setUp(f);
        auto decision = c.make();
        // No graph was given to the controller, so the nodes had no earlier chance to look up
        // their beans and rely on the context passed here.
        EXPECT_EQ(decision->GetDecision(&f.context, *f.behaviour), c.expected) << c.name;
    }
}

// The first wait that is asked stores the current time in WaitTimeFloat and answers false. Other
// waits in the same state measure from that start instead of their own, and a wait that has ended
// leaves the start as it is.
TEST(NPCGraphDecisions, AllWaitsOfAStateShareItsStartAndEndAfterTheirTime)
{
    GraphFixture f;
    NPC::WaitTimeDecision shortWait;
    shortWait.waitTime = 0.5f;
    NPC::WaitTimeDecision longWait;
    longWait.waitTime = 1.0f;
    EXPECT_FALSE(shortWait.GetDecision(&f.context, *f.behaviour));
    const float start = f.behaviour->WaitTimeFloat;
    EXPECT_EQ(start, engine::Time::GameTime());
    // Thirty steps make 0.6 s, past the short wait of 0.5 s and short of the long one of 1 s.
    for (int i = 0; i < 30; ++i) {
        f.engine.Step(0.02f);
    }
    EXPECT_TRUE(shortWait.GetDecision(&f.context, *f.behaviour));
    EXPECT_FALSE(longWait.GetDecision(&f.context, *f.behaviour));
    EXPECT_EQ(f.behaviour->WaitTimeFloat, start);
}

// ---- actions

TEST(NPCGraphActions, OrdersReachTheController)
{
    // The enemy lives in an engine outside the inner block, so its transform outlives the NPC that
    // is told to chase and attack it.
    engine::Engine world;
    engine::SceneObject* enemy = world.CreateObject("Enemy");
    enemy->GetTransform()->SetPosition({4.0f, 0.0f, 4.0f});
    enemy->AddComponent<EntityID>()->id = 42;

    {
        GraphFixture f;
        f.player.position = {10.0f, 0.0f, 3.0f};
        NPC::ChaseAction chase;
        chase.MoveInput = 0.5f;
        chase.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->MovementPoint(), engine::Vector3(10.0f, 0.0f, 3.0f));
        EXPECT_EQ(f.npc->ForwardInputWithoutAim, 0.5f);

        chase.targetType = NPC::ChaseTargetType::ClosestEnemy;
        // The point is moved first, so the check below cannot pass on a value left over from
        // chasing the player.
        f.npc->SetMovementPoint({1.0f, 0.0f, 1.0f});
        chase.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->MovementPoint(), f.npc->GetNPCPosition()) << "no enemy: the NPC's own position";
        f.npcs.best = NPC::NPCTarget(42, enemy->GetTransform(), {0, 1, 0}, Mission::Fractions::FractionType::Police,
                                     NPC::NPCTargetState::Active);
        chase.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->MovementPoint(), engine::Vector3(4.0f, 0.0f, 4.0f));

        // An unknown chase kind falls back to the zero vector, the same point that StopMoveAction
        // sets further down.
        chase.targetType = static_cast<NPC::ChaseTargetType>(7);
        chase.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->MovementPoint(), engine::Vector3::Zero()) << "an unknown kind stops the NPC";

        NPC::SetMeleeFightAction melee;
        melee.targetType = NPC::AttackTargetType::ClosestEnemy;
        melee.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->GetMeleeTarget(), enemy->GetTransform());
        // The target and the enemy's EntityID component both carry 42, so this holds whichever of
        // the two the action reads.
        EXPECT_EQ(f.npc->GetMeleeTargetID(), 42);
        melee.targetType = NPC::AttackTargetType::None;
        melee.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->GetMeleeTarget(), nullptr);
        // Unlike the chase, an unknown attack kind is an error: both attack actions throw
        // out_of_range instead of falling back.
        melee.targetType = static_cast<NPC::AttackTargetType>(3);
        EXPECT_THROW(melee.DoAction(&f.context, *f.behaviour), std::out_of_range);

        NPC::SetShootTargetAction shoot;
        shoot.targetType = NPC::AttackTargetType::ClosestEnemy;
        shoot.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->GetShootTarget(), enemy->GetTransform());
        // The offset travels with the transform, so a shot is aimed 1 m above the enemy's origin.
        EXPECT_EQ(f.npc->GetShootTargetOffset(), engine::Vector3(0.0f, 1.0f, 0.0f));
        shoot.targetType = NPC::AttackTargetType::None;
        shoot.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->GetShootTarget(), nullptr);
        shoot.targetType = static_cast<NPC::AttackTargetType>(-1);
        EXPECT_THROW(shoot.DoAction(&f.context, *f.behaviour), std::out_of_range);

        NPC::DrawMapIcon icon;
        // By default the icon comes from the NPC manager. With Selected the action uses its own
        // mapIcon field, and None there has to win over the PoliceMan mark set before.
        f.npcs.icon = MapIconType::PoliceMan;
        icon.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->CurrentMapIcon, MapIconType::PoliceMan) << "the NPC's own mark";
        icon.selectIconType = NPC::SelectIconType::Selected;
        icon.mapIcon = MapIconType::None;
        icon.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->CurrentMapIcon, MapIconType::None);

        NPC::MeleeFight fight;
        fight.DoAction(&f.context, *f.behaviour);
        EXPECT_TRUE(f.npc->InFightState());
        NPC::StopMoveAction stop;
        // Stopping comes after the fight on purpose: it sets a movement point, and setting one is
        // what ends the fight request.
        stop.DoAction(&f.context, *f.behaviour);
        EXPECT_EQ(f.npc->MovementPoint(), engine::Vector3::Zero());
        EXPECT_FALSE(f.npc->InFightState()) << "a new movement point ends the fight request";
    }
}

// A zero CacheVector means that no point has been chosen yet. The first call then picks one 100 m
// behind the NPC, which stands at the zero point facing along +z, and later calls keep it until
// the path ends.
TEST(NPCGraphActions, RunningAwayPicksAPointBehindAndANewOneNearIt)
{
    GraphFixture f;
    NPC::RunAwayAction run;
    run.MoveInput = 0.7f;
    run.DoAction(&f.context, *f.behaviour);
    EXPECT_EQ(f.behaviour->CacheVector, engine::Vector3(0.0f, 0.0f, -100.0f));
    EXPECT_EQ(f.npc->MovementPoint(), engine::Vector3(0.0f, 0.0f, -100.0f));
    EXPECT_EQ(f.npc->ForwardInputWithoutAim, 0.7f);
    run.DoAction(&f.context, *f.behaviour);
    EXPECT_EQ(f.behaviour->CacheVector, engine::Vector3(0.0f, 0.0f, -100.0f)) << "far from the point: keep it";
    // Reaching the last waypoint makes the next call clear the point, and the call after that can
    // choose a new one. The zero is also what a switch of state leaves behind.
    f.npc->LastWaypointReached = true;
    run.DoAction(&f.context, *f.behaviour);
    EXPECT_EQ(f.behaviour->CacheVector, engine::Vector3::Zero()) << "the path's end clears it for a new one";
}

// A change to the carried ranged weapon takes effect at once. Asking for a type that no slot holds
// throws instead of keeping the old weapon silently, so a graph must name only weapons its NPC
// has.
TEST(NPCGraphActions, ChangingToAWeaponTheNPCDoesNotCarryThrows)
{
    Zumbra::Velk::Common::Weapon::RangeNPCWeaponInfo pistol;
    pistol.weaponType = WeaponType::Range;
    GraphFixture f({SlotOf(pistol)});
    NPC::ChangeWeaponAction change;
    change.needWeapon = WeaponType::Range;
    change.DoAction(&f.context, *f.behaviour);
    EXPECT_TRUE(f.npc->CurrentWeaponIsRanged());
    change.needWeapon = WeaponType::Melee;
    try {
        change.DoAction(&f.context, *f.behaviour);
        ADD_FAILURE() << "expected a throw";
    } catch (const std::invalid_argument& fault) {
        // Only a part of the message is compared, including the weapon type by name rather than by
        // number.
        EXPECT_NE(std::string(fault.what()).find("doesn't have requirement weapon with type: 'Melee'"), std::string::npos)
            << fault.what();
    }
}

} // namespace
} // namespace npc_test
