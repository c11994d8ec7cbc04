/*
 * Runs the car behaviour graph with test actions and decisions that write to a shared journal, so
 * the order of calls can be compared as a list of strings. Each graph is read from JSON whose
 * "$type" entries name these test types, which is why the fixture registers them before a test
 * loads anything. A test then gives the graph to the controller and calls its update once per
 * frame. The journal outlives a single test and is emptied by the fixture's constructor.
 */
#include "engine/core/TypeRegistry.h"
#include "game/world/smartcars/CarBehaviourGraph.h"
#include "game/world/smartcars/SmartCarTypes.h"
#include "game/world/smartcars/SmartCarsTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

namespace B = Zumbra::Velk::Mission::SmartCars::Behaviour;
using Zumbra::Velk::Mission::SmartCars::CarContainer;

/// Appends its mark to the shared journal whenever it runs.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class MarkAction final : public B::CarAction {
    ENGINE_TYPE_INLINE(MarkAction, void, "Test.SmartCars.MarkAction")
    {
        t.Implements<B::CarAction>();
        // The reflected field is filled from the JSON key of the same name.
        ENGINE_FIELD(mark);
    }

public:
    std::string mark;
    void DoAction(B::CarBehaviourController&) override { Journal().push_back(mark); }
};

/// Answers its fixed result and notes that it was asked.
class FixedDecision final : public B::CarDecision {
    ENGINE_TYPE_INLINE(FixedDecision, void, "Test.SmartCars.FixedDecision")
    {
        t.Implements<B::CarDecision>();
        ENGINE_FIELD(mark);
        ENGINE_FIELD(result);
    }

public:
    std::string mark;
    bool result = false;
    bool GetDecision(B::CarBehaviourController&) override
    {
        // The question mark tells a decision that was asked apart from an action that ran, as in
        // "A?" and "a1".
        Journal().push_back(mark + "?");
        return result;
    }
};

class CarBehaviourGraphs : public ::testing::Test {
protected:
    // The two TypeOf calls are made for their effect, not their result: they make the test types
    // known by name before a graph refers to them.
    CarBehaviourGraphs()
    {
        Zumbra::Velk::Mission::World::RegisterSmartCarTypes();
        engine::TypeOf<MarkAction>();
        engine::TypeOf<FixedDecision>();
        Journal().clear();
    }
    // The caller keeps the returned pointer for as long as the controller uses the graph, because
    // SetGraph receives a plain pointer. EXPECT is used since ASSERT cannot return from a function
    // with a result; the reader's error text is printed with the failure.
    std::shared_ptr<B::CarBehaviourGraph> Load(const char* text)
    {
        std::string error;
        auto graph = B::CarBehaviourGraph::Read(nlohmann::json::parse(text), "Test", &error);
        EXPECT_NE(graph, nullptr) << error;
        return graph;
    }
    std::string Current() const { return controller.CurrentState() != nullptr ? controller.CurrentState()->name : "none"; }

    // Has to stay above the controller: members are initialised in order of declaration, and the
    // controller is built from the car.
    CarContainer car;
    B::CarBehaviourController controller{car, {}};
};

// Start: runs "a"; A (false) leads nowhere when false, B (true) leads to S. S: runs "s", final.
constexpr const char* kTwoTransitions = R"({
  "StartState": "Start",
  "States": [
    {"name": "Start", "Actions": [{"$type": "Test.SmartCars.MarkAction", "mark": "a1"},
                                  {"$type": "Test.SmartCars.MarkAction", "mark": "a2"}],
     "Transitions": [
       {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "A", "result": false}, "TrueState": "S"},
       {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "B", "result": true}, "TrueState": "S"}]},
    {"name": "S", "Actions": [{"$type": "Test.SmartCars.MarkAction", "mark": "s"}]}
  ]})";

TEST_F(CarBehaviourGraphs, WithoutAGraphAStepDoesNothing)
{
    controller.UpdateProcess();
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Current(), "none");
}

// Decision A is false and its transition has no false state, so the controller goes on to B, which
// is true and leads to S. The mark "s" is absent from the first journal because S is entered after
// that frame's actions have run.
TEST_F(CarBehaviourGraphs, ActionsRunInOrderThenTransitionsUntilOneLeadsSomewhere)
{
    auto graph = Load(kTwoTransitions);
    controller.SetGraph(graph.get());
    EXPECT_EQ(Current(), "Start");
    controller.UpdateProcess();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a1", "a2", "A?", "B?"}));
    EXPECT_EQ(Current(), "S");
    Journal().clear();
    // The new state's actions run from the next frame on; a final state stays and keeps running them.
    for (int i = 0; i < 3; ++i) {
        controller.UpdateProcess();
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"s", "s", "s"}));
    EXPECT_EQ(Current(), "S");
}

// B would lead back to Start, so both the journal and the final state would change if it were
// asked after A.
TEST_F(CarBehaviourGraphs, AFirstTransitionThatLeadsSomewhereStopsTheOthersBeingAsked)
{
    auto graph = Load(R"({
      "StartState": "Start",
      "States": [
        {"name": "Start", "Transitions": [
           {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "A", "result": true}, "TrueState": "S"},
           {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "B", "result": true}, "TrueState": "Start"}]},
        {"name": "S"}
      ]})");
    controller.SetGraph(graph.get());
    controller.UpdateProcess();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A?"}));
    EXPECT_EQ(Current(), "S");
}

TEST_F(CarBehaviourGraphs, AFalseDecisionTakesItsFalseStateAndStatesWithoutTargetsStayForever)
{
    auto graph = Load(R"({
      "StartState": "Start",
      "States": [
        {"name": "Start", "Transitions": [
           {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "A", "result": false}, "FalseState": "F"}]},
        {"name": "F", "Transitions": [
           {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "N", "result": false}}]}
      ]})");
    controller.SetGraph(graph.get());
    controller.UpdateProcess();
    EXPECT_EQ(Current(), "F");
    for (int i = 0; i < 5; ++i) {
        controller.UpdateProcess();
    }
    EXPECT_EQ(Current(), "F");
    // One question from Start plus five from F. N is false and has no target, so F is never left.
    EXPECT_EQ(Journal().size(), 6u) << "its decision is still asked every frame";
}

// Loop leads to itself, and that still counts as entering a state: the cached value falls from 12
// to -1. SetGraph also changes the current state but leaves the 7 alone.
TEST_F(CarBehaviourGraphs, EnteringAStateEvenItselfRestartsTheTimerButANewGraphKeepsIt)
{
    auto graph = Load(R"({
      "StartState": "Loop",
      "States": [
        {"name": "Loop", "Transitions": [
           {"Decision": {"$type": "Test.SmartCars.FixedDecision", "mark": "L", "result": true}, "TrueState": "Loop"}]}
      ]})");
    controller.SetGraph(graph.get());
    controller.CacheFloat = 12.0f;
    controller.UpdateProcess();
    EXPECT_FLOAT_EQ(controller.CacheFloat, -1.0f);
    // A null target is refused and reported as false; transitions without a target rely on this
    // kind of answer to mean "stay".
    EXPECT_FALSE(controller.TransitionToState(nullptr));

    controller.CacheFloat = 7.0f;
    auto other = Load(kTwoTransitions);
    controller.SetGraph(other.get());
    EXPECT_EQ(Current(), "Start");
    EXPECT_FLOAT_EQ(controller.CacheFloat, 7.0f);
}

// Calls the reader directly, since Load would fail the test on a null graph. The transition has an
// empty decision list, and the reader has to reject the whole graph.
TEST_F(CarBehaviourGraphs, ATransitionAsksExactlyOneDecision)
{
    std::string error;
    auto graph = B::CarBehaviourGraph::Read(nlohmann::json::parse(R"({
      "StartState": "Start",
      "States": [{"name": "Start", "Transitions": [{"Decisions": [], "TrueState": "Start"}]}]})"),
                                            "Bad", &error);
    EXPECT_EQ(graph, nullptr);
    // The message has to name the state as well as the rule, so that the bad entry can be found in
    // a larger graph.
    EXPECT_NE(error.find("node 'Start'"), std::string::npos) << error;
    EXPECT_NE(error.find("exactly one decision"), std::string::npos) << error;
}

} // namespace
