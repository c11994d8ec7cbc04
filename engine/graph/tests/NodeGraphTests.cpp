/*
 * Exercises graph loading end to end with a few small reflected types: an enum, two interfaces,
 * two actions and a decision with nested and list fields. GoodGraph supplies a valid three-state
 * graph as JSON, and the tests load it unchanged, with one value replaced, with ports added, or
 * from files on disk. Successful loads are read back through the typed graph, so link resolution
 * and field setting are both covered. Failed loads are judged by a null graph and by pieces of the
 * error text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/graph/NodeGraph.h"

namespace graph_test {

// The values leave a gap at 1, which the rejection test uses: loading the number 1 must fail
// because no enumerator has it.
enum class TargetKind { Player = 0, ClosestEnemy = 2 };
ENGINE_ENUM(TargetKind, "Test.Graph.TargetKind", {"Player", TargetKind::Player},
            {"ClosestEnemy", TargetKind::ClosestEnemy})

class ITestAction {
public:
    ENGINE_INTERFACE(ITestAction, "Test.Graph.ITestAction")
    virtual ~ITestAction() = default;
};

class ITestDecision {
public:
    ENGINE_INTERFACE(ITestDecision, "Test.Graph.ITestDecision")
    virtual ~ITestDecision() = default;
};

struct TestRange {
    ENGINE_TYPE(TestRange, void)
    float min = 0.0f;
    float max = 1.0f;
};

class ChaseAction : public ITestAction {
    ENGINE_TYPE(ChaseAction, void)
public:
    TargetKind targetType = TargetKind::Player;
    float MoveInput = 1.0f;
};

class StopAction : public ITestAction {
    ENGINE_TYPE(StopAction, void)
};

class RangeDecision : public ITestDecision {
    ENGINE_TYPE(RangeDecision, void)
public:
    float targetRange = 0.0f;
    bool isGreater = false;
    TestRange window;
    std::vector<int> tags;
};

// There is no Implements call because TestRange is only a field value inside RangeDecision, not an
// action or a decision. Field names double as JSON keys, as in "window": {"min": 0.25}.
ENGINE_REFLECT(TestRange, "Test.Graph.TestRange") {
    ENGINE_FIELD(min);
    ENGINE_FIELD(max);
}
ENGINE_REFLECT(ChaseAction, "Test.Graph.ChaseAction") {
    t.Implements<ITestAction>();
    ENGINE_FIELD(targetType);
    ENGINE_FIELD(MoveInput);
}
ENGINE_REFLECT(StopAction, "Test.Graph.StopAction") { t.Implements<ITestAction>(); }
ENGINE_REFLECT(RangeDecision, "Test.Graph.RangeDecision") {
    // RangeDecision declares ITestDecision and not ITestAction, which is why naming it in an
    // Actions list is rejected below.
    t.Implements<ITestDecision>();
    ENGINE_FIELD(targetRange);
    ENGINE_FIELD(isGreater);
    ENGINE_FIELD(window);
    ENGINE_FIELD(tags);
}

using TestGraph = engine::NodeGraph<ITestAction, ITestDecision>;

// Builds a new value on each call, so a test may edit its copy freely. Other tests address parts
// by position: States[0] is Idle, States[1] is Chase with its ChaseAction first, States[2] is
// Final. Reordering entries here would break the JSON pointers and indices used there.
nlohmann::json GoodGraph() {
    return nlohmann::json::parse(R"({
      "StartState": "Idle",
      "States": [
        {"name": "Idle",
         "Actions": [{"$type": "Test.Graph.StopAction"}],
         "Transitions": [
           {"Decisions": ["near", {"$type": "Test.Graph.RangeDecision", "targetRange": 30, "isGreater": true}],
            "TrueState": "Chase", "FalseState": null, "TruePortName": "True 0", "FalsePortName": "False 0"}]},
        {"name": "Chase",
         "Actions": [{"$type": "Test.Graph.ChaseAction", "targetType": "ClosestEnemy", "MoveInput": 0.5},
                     {"$type": "Test.Graph.StopAction"}],
         "Transitions": [{"Decision": "near", "TrueState": "Chase", "FalseState": "Idle"}]},
        {"name": "Final"}
      ],
      "Assets": {
        "near": {"$type": "Test.Graph.RangeDecision", "targetRange": 5, "window": {"min": 0.25, "max": 0.75},
                 "tags": [1, 2, 3]}
      }
    })");
}

TEST(NodeGraphTest, LoadsStatesAndResolvesLinks) {
    std::string error;
    const auto graph = TestGraph::Load(GoodGraph(), "Graphs/Test", &error);
    ASSERT_NE(graph, nullptr) << error;
    ASSERT_EQ(graph->States().size(), 3u);
    const TestGraph::State* idle = graph->FindState("Idle");
    const TestGraph::State* chase = graph->FindState("Chase");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(graph->StartState(), idle);
    EXPECT_EQ(graph->Name(), "Graphs/Test");

    // Actions keep their order and their settings.
    ASSERT_EQ(chase->actions.size(), 2u);
    // The graph holds ITestAction pointers, so the cast checks the concrete type, giving null on a
    // mismatch, and opens access to its fields.
    const auto* chaseAction = dynamic_cast<const ChaseAction*>(chase->actions[0]);
    ASSERT_NE(chaseAction, nullptr);
    EXPECT_EQ(chaseAction->targetType, TargetKind::ClosestEnemy);
    EXPECT_FLOAT_EQ(chaseAction->MoveInput, 0.5f);
    EXPECT_NE(dynamic_cast<const StopAction*>(chase->actions[1]), nullptr);

    // Links point at the states themselves, forward and backward; none stays null.
    ASSERT_EQ(idle->transitions.size(), 1u);
    // Chase is listed after Idle, so this link points forward. NodeGraph::Build creates the State
    // objects first and fills the transitions in a second pass, so the address already exists.
    EXPECT_EQ(idle->transitions[0].trueState, chase);
    EXPECT_EQ(idle->transitions[0].falseState, nullptr);
    EXPECT_EQ(idle->transitions[0].truePortName, "True 0");
    ASSERT_EQ(chase->transitions.size(), 1u);
    EXPECT_EQ(chase->transitions[0].trueState, chase);
    EXPECT_EQ(chase->transitions[0].falseState, idle);

    // Decisions in order; the shared asset is one object wherever it is used.
    ASSERT_EQ(idle->transitions[0].decisions.size(), 2u);
    // Compares addresses, not contents: two separate copies of "near" with equal fields would fail
    // here.
    EXPECT_EQ(idle->transitions[0].decisions[0], chase->transitions[0].decisions[0]);
    const auto* near = dynamic_cast<const RangeDecision*>(idle->transitions[0].decisions[0]);
    ASSERT_NE(near, nullptr);
    EXPECT_FLOAT_EQ(near->targetRange, 5.0f);
    EXPECT_FLOAT_EQ(near->window.min, 0.25f);
    EXPECT_EQ(near->tags, (std::vector<int>{1, 2, 3}));
    const auto* far = dynamic_cast<const RangeDecision*>(idle->transitions[0].decisions[1]);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->isGreater);

    // Final has only a name in the JSON, so absent "Actions" and "Transitions" must load as empty
    // lists, not as an error.
    const TestGraph::State* final = graph->FindState("Final");
    ASSERT_NE(final, nullptr);
    EXPECT_TRUE(final->actions.empty());
    EXPECT_TRUE(final->transitions.empty());
    EXPECT_EQ(graph->FindState("Missing"), nullptr);
}

TEST(NodeGraphTest, RejectsBadGraphsNamingGraphNodeAndField) {
    struct Case {
        const char* name;
        const char* pointer;   // JSON pointer of the value to replace
        nlohmann::json value;
        std::vector<std::string> expected;  // pieces of the message
    };
    const Case cases[] = {
        {"unknown action type", "/States/1/Actions/0/$type", "Test.Graph.NoSuchAction",
         {"Graph 'G'", "node 'Chase'", "Actions[0].$type", "NoSuchAction"}},
        {"dangling true link", "/States/0/Transitions/0/TrueState", "Chse",
         {"node 'Idle'", "Transitions[0].TrueState", "no state named 'Chse'"}},
        {"dangling false link", "/States/1/Transitions/0/FalseState", "Nowhere",
         {"node 'Chase'", "FalseState", "'Nowhere'"}},
        {"unknown enum value", "/States/1/Actions/0/targetType", "Everyone",
         {"node 'Chase'", "Actions[0].targetType", "unknown value 'Everyone'", "Test.Graph.TargetKind"}},
        {"enum number without a name", "/States/1/Actions/0/targetType", 1, {"targetType", "unknown value 1"}},
        {"enum in a shared asset", "/Assets/near/window", nlohmann::json{{"min", "low"}},
         {"node 'near'", "window.min", "expected a number"}},
        {"unknown field", "/States/1/Actions/0/speed", 3, {"node 'Chase'", "Actions[0].speed", "no such field"}},
        {"decision used as action", "/States/1/Actions/1/$type", "Test.Graph.RangeDecision",
         {"Actions[1].$type", "is not a 'Test.Graph.ITestAction'"}},
        {"shared id missing", "/States/0/Transitions/0/Decisions/0", "nearer", {"no asset with id 'nearer'"}},
        {"unknown start state", "/StartState", "Sleep", {"field 'StartState'", "'Sleep'"}},
        {"duplicate state", "/States/2/name", "Idle", {"node 'Idle'", "second state"}},
        {"wrong value kind", "/States/1/Actions/0/MoveInput", "fast", {"MoveInput", "expected a number"}},
        {"unknown transition key", "/States/0/Transitions/0/Target", "Chase", {"Transitions[0].Target"}},
        {"list of the wrong kind", "/Assets/near/tags", nlohmann::json::array({1, "two"}), {"tags[1]", "integer"}},
        {"state that is not an object", "/States/2", 7, {"States[2]", "expected an object"}},
    };
    for (const Case& c : cases) {
        // A fresh graph per case keeps one fault from carrying over into the next.
        nlohmann::json json = GoodGraph();
        // Indexing with a JSON pointer inserts an object key that is absent, which is how the
        // "speed" and "Target" cases add an unknown key. An existing value is replaced whole, so
        // the window case leaves {"min": "low"} with no max.
        json[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_EQ(TestGraph::Load(json, "G", &error), nullptr) << c.name;
        // Pieces are searched for separately, so the message may change its wording between them
        // without failing the test.
        for (const std::string& piece : c.expected) {
            EXPECT_NE(error.find(piece), std::string::npos) << c.name << ": '" << piece << "' not in: " << error;
        }
    }
}

TEST(NodeGraphTest, PortsDecideTheTargetsOfTheirTransitions) {
    nlohmann::json json = GoodGraph();
    // Idle's transition names ports "True 0" / "False 0"; connecting them overrides the stored targets.
    json["States"][0]["Ports"] = {{"True 0", "Final"}, {"False 0", "Chase"}};
    // Chase's transition names no ports: its stored targets stay.
    json["States"][1]["Ports"] = {{"Other", nullptr}};
    std::string error;
    const auto graph = TestGraph::Load(json, "Ports", &error);
    ASSERT_NE(graph, nullptr) << error;
    const TestGraph::State* idle = graph->FindState("Idle");
    EXPECT_EQ(idle->transitions[0].trueState, graph->FindState("Final"));
    EXPECT_EQ(idle->transitions[0].falseState, graph->FindState("Chase"));
    EXPECT_EQ(graph->FindState("Chase")->transitions[0].falseState, idle);

    // An unconnected true port empties the target; a port to a missing state fails.
    json["States"][0]["Ports"] = {{"True 0", nullptr}};
    const auto unconnected = TestGraph::Load(json, "Ports", &error);
    ASSERT_NE(unconnected, nullptr) << error;
    // The stored TrueState is still "Chase", so null here can come only from the port taking
    // precedence over it.
    EXPECT_EQ(unconnected->FindState("Idle")->transitions[0].trueState, nullptr);
    json["States"][0]["Ports"] = {{"True 0", "Nowhere"}};
    EXPECT_EQ(TestGraph::Load(json, "Ports", &error), nullptr);
    // The path names the port, not TrueState, because the bad state name was read from "Ports".
    EXPECT_NE(error.find("node 'Idle': field 'Ports.True 0'"), std::string::npos) << error;
}

TEST(NodeGraphTest, LoadsFilesAndNamesBadOnes) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / (std::string("velk_graph_test") + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto good = dir / "Good.graph.json";
    const auto broken = dir / "Broken.graph.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(good) << GoodGraph().dump();
    // The text stops after the colon, so this file can be opened but not parsed. The missing file
    // below covers the other failure, a path that cannot be read.
    std::ofstream(broken) << "{\"StartState\": ";
    std::string error;
    EXPECT_NE(TestGraph::LoadFile(good, &error), nullptr) << error;
    EXPECT_EQ(TestGraph::LoadFile(broken, &error), nullptr);
    EXPECT_NE(error.find("Broken.graph.json"), std::string::npos) << error;
    EXPECT_EQ(TestGraph::LoadFile(dir / "Missing.graph.json", &error), nullptr);
    EXPECT_NE(error.find("Missing.graph.json"), std::string::npos) << error;
    // The checks above are EXPECT, which continues after a failure, so a failed check does not
    // skip this cleanup.
    std::filesystem::remove_all(dir);
}

} // namespace graph_test
