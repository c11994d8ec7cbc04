#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine {

/// One transition of a state as loaded: its decisions in order and its resolved targets (null = none).
struct GraphTransitionData {
    std::vector<ObjectView> decisions;
    int trueState = -1;   ///< index into the graph's states, -1 for none
    int falseState = -1;
    std::string truePortName;
    std::string falsePortName;
};

/// One state node as loaded: its name, ordered actions and ordered transitions.
struct GraphStateData {
    std::string name;
    std::vector<ObjectView> actions;
    std::vector<GraphTransitionData> transitions;
};

/// A node-graph asset as loaded: the states, the start state and the sub-assets (actions and decisions)
/// that the graph owns. Several users may run one graph: nothing in it belongs to a user.
struct NodeGraphData {
    std::string name;
    int startState = -1;
    std::vector<GraphStateData> states;
    std::vector<ObjectPtr> subAssets;
};

/// What a graph's actions and decisions must derive from.
struct NodeGraphTypes {
    const TypeInfo* actionBase = nullptr;
    const TypeInfo* decisionBase = nullptr;
};

/// Reads a graph from JSON:
///   {"StartState": "Idle",
///    "States": [{"name": "Idle", "Actions": [<sub-asset>...],
///                "Transitions": [{"Decisions": [<sub-asset>...], "TrueState": "Chase", "FalseState": null,
///                                 "TruePortName": "...", "FalsePortName": "..."}]}],
///    "Assets": {"id": {"$type": "Full.Type.Name", <fields>...}}}
/// A sub-asset is an object {"$type": ..., fields} or the id of an entry of "Assets" (shared between states);
/// "Decision" may stand for a one-element "Decisions". A state may also list its output ports,
/// "Ports": {"True 0": "Chase", "False 0": null}: a transition whose true port is listed takes both targets
/// from its ports (an unlisted false port keeps its stored target). Links are resolved here.
/// @return false with error "Graph '<name>': node '<state or asset>': field '<path>': <fault>" for an unknown
///         type, a dangling link, an unknown enum value or any malformed entry; out is then left empty
bool LoadNodeGraphData(const nlohmann::json& json, std::string_view graphName, const NodeGraphTypes& types,
                       NodeGraphData& out, std::string& error);

/// Reads a graph file (its name in messages is the path as given). @return false with error as above,
/// or naming the file when it cannot be read or parsed
bool LoadNodeGraphFile(const std::filesystem::path& path, const NodeGraphTypes& types, NodeGraphData& out,
                       std::string& error);

/// A graph whose actions are TAction and whose decisions are TDecision (registered types, often interfaces).
template <class TAction, class TDecision>
class NodeGraph {
public:
    struct State;
    struct Transition {
        std::vector<TDecision*> decisions;
        const State* trueState = nullptr;
        const State* falseState = nullptr;
        std::string truePortName;
        std::string falsePortName;
    };
    struct State {
        std::string name;
        std::vector<TAction*> actions;
        std::vector<Transition> transitions;
    };

    /// Loads from JSON. @return the graph, or null with error as LoadNodeGraphData gives it
    static std::unique_ptr<NodeGraph> Load(const nlohmann::json& json, std::string_view graphName,
                                           std::string* error = nullptr) {
        auto graph = std::unique_ptr<NodeGraph>(new NodeGraph());
        std::string message;
        if (!LoadNodeGraphData(json, graphName, Types(), graph->data_, message)) {
            if (error) *error = std::move(message);
            return nullptr;
        }
        graph->Build();
        return graph;
    }
    /// Loads a file. @return the graph, or null with error naming the file, the node and the field
    static std::unique_ptr<NodeGraph> LoadFile(const std::filesystem::path& path, std::string* error = nullptr) {
        auto graph = std::unique_ptr<NodeGraph>(new NodeGraph());
        std::string message;
        if (!LoadNodeGraphFile(path, Types(), graph->data_, message)) {
            if (error) *error = std::move(message);
            return nullptr;
        }
        graph->Build();
        return graph;
    }

    const std::string& Name() const { return data_.name; }
    /// The state a user enters when the graph is assigned (null for a graph without states).
    const State* StartState() const { return start_; }
    std::span<const std::unique_ptr<State>> States() const { return states_; }
    /// The state of a name, or null.
    const State* FindState(std::string_view name) const {
        for (const auto& state : states_) {
            if (state->name == name) return state.get();
        }
        return nullptr;
    }

private:
    NodeGraph() = default;
    static NodeGraphTypes Types() { return NodeGraphTypes{&TypeOf<TAction>(), &TypeOf<TDecision>()}; }
    void Build() {
        for (const GraphStateData& source : data_.states) {
            auto state = std::make_unique<State>();
            state->name = source.name;
            for (const ObjectView& view : source.actions) state->actions.push_back(view.As<TAction>());
            states_.push_back(std::move(state));
        }
        for (std::size_t s = 0; s < data_.states.size(); ++s) {
            for (const GraphTransitionData& source : data_.states[s].transitions) {
                Transition transition;
                for (const ObjectView& view : source.decisions) transition.decisions.push_back(view.As<TDecision>());
                transition.trueState = source.trueState >= 0 ? states_[static_cast<std::size_t>(source.trueState)].get() : nullptr;
                transition.falseState = source.falseState >= 0 ? states_[static_cast<std::size_t>(source.falseState)].get() : nullptr;
                transition.truePortName = source.truePortName;
                transition.falsePortName = source.falsePortName;
                states_[s]->transitions.push_back(std::move(transition));
            }
        }
        start_ = data_.startState >= 0 ? states_[static_cast<std::size_t>(data_.startState)].get() : nullptr;
    }

    NodeGraphData data_;
    std::vector<std::unique_ptr<State>> states_;
    const State* start_ = nullptr;
};

} // namespace engine
