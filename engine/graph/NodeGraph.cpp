/*
 * Loads a node graph from JSON into plain data in which states refer to each other by index.
 * LoadNodeGraphFile parses a file and hands it to LoadNodeGraphData, which runs a GraphReader over
 * a local result and moves it to the caller only on success. The reader collects state names
 * first, then the shared assets, then reads the states with their actions and transitions, and
 * finally resolves the start state. States and transitions hold views of their sub-assets, while
 * the subAssets list owns the objects, so the views are valid only as long as that list keeps
 * them.
 */
#include "engine/graph/NodeGraph.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/graph/GraphFieldReader.h"

namespace engine {

namespace {

// Serves one load only, as its maps are never cleared. It keeps references to the name, the types
// and the result, and pointers into the JSON, so all of these must outlive it.
class GraphReader {
public:
    GraphReader(std::string_view graphName, const NodeGraphTypes& types, NodeGraphData& out)
        : graphName_(graphName), types_(types), out_(out) {}

    // On failure the result may be partly filled, and JSON access may throw; LoadNodeGraphData
    // deals with both.
    bool Read(const nlohmann::json& json) {
        if (!json.is_object()) return Fail("", "", "expected a JSON object");
        const auto statesIt = json.find("States");
        if (statesIt == json.end() || !statesIt->is_array()) return Fail("", "States", "missing or not an array");
        const nlohmann::json& states = *statesIt;

        // Names first, so transitions may point forward.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const nlohmann::json& state = states[i];
            const std::string where = "States[" + std::to_string(i) + "]";
            if (!state.is_object()) return Fail("", where, "expected an object");
            const auto name = state.find("name");
            if (name == state.end() || !name->is_string() || name->get<std::string>().empty()) {
                return Fail("", where + ".name", "missing");
            }
            // Transitions, ports and the start state refer to states by name, so a repeated name
            // would make those links ambiguous.
            if (stateIndex_.count(name->get<std::string>())) {
                return Fail(name->get<std::string>(), "name", "a second state of this name");
            }
            // The array position doubles as the index into the result, which holds because each
            // pass adds exactly one state or ends the load.
            stateIndex_[name->get<std::string>()] = static_cast<int>(i);
            out_.states.emplace_back().name = name->get<std::string>();
        }

        if (const auto assets = json.find("Assets"); assets != json.end()) {
            if (!assets->is_object()) return Fail("", "Assets", "expected an object of id: sub-asset");
            // Only the address of each entry is kept. An asset is built when a state first refers
            // to it, so one that nobody uses is neither created nor checked.
            for (const auto& [id, entry] : assets->items()) sharedJson_[id] = &entry;
        }

        for (std::size_t i = 0; i < states.size(); ++i) {
            // The state list no longer grows at this point, so the reference to its element stays
            // valid while the state is read.
            if (!ReadState(states[i], out_.states[i])) return false;
        }

        // A start state is required, and so a graph with an empty state list always fails here.
        const auto start = json.find("StartState");
        if (start == json.end() || !start->is_string()) return Fail("", "StartState", "missing");
        const auto startIt = stateIndex_.find(start->get<std::string>());
        if (startIt == stateIndex_.end()) {
            return Fail("", "StartState", "no state named '" + start->get<std::string>() + "'");
        }
        out_.startState = startIt->second;
        return true;
    }

    std::string error;

private:
    // Builds the message from the parts that are given, such as "Graph 'G': node 'Idle': field
    // 'StartX': reason". An empty node or field is left out, and false is returned for direct use
    // in a return.
    bool Fail(const std::string& node, const std::string& field, const std::string& reason) {
        error = "Graph '" + std::string(graphName_) + "'";
        if (!node.empty()) error += ": node '" + node + "'";
        if (!field.empty()) error += ": field '" + field + "'";
        error += ": " + reason;
        return false;
    }

    // A fault reported by the field reader already reads "field 'x': reason".
    bool FailFrom(const std::string& node, const std::string& readerError) {
        error = "Graph '" + std::string(graphName_) + "': node '" + node + "': " + readerError;
        return false;
    }

    bool ReadState(const nlohmann::json& json, GraphStateData& state) {
        for (const auto& [key, value] : json.items()) {
            // Unknown keys are an error, so a misspelt "Transitons" is reported and does not
            // silently lose its transitions.
            if (key != "name" && key != "Actions" && key != "Transitions" && key != "Enter" && key != "Ports") {
                return Fail(state.name, key, "not a field of a state");
            }
        }
        if (const auto actions = json.find("Actions"); actions != json.end() && !actions->is_null()) {
            if (!actions->is_array()) return Fail(state.name, "Actions", "expected an array");
            for (std::size_t i = 0; i < actions->size(); ++i) {
                ObjectView view;
                // The base types are dereferenced without a test here and for decisions, which
                // relies on the null check in LoadNodeGraphData.
                if (!SubAsset((*actions)[i], *types_.actionBase, state.name, "Actions[" + std::to_string(i) + "]", view)) {
                    return false;
                }
                state.actions.push_back(view);
            }
        }
        if (const auto transitions = json.find("Transitions"); transitions != json.end() && !transitions->is_null()) {
            if (!transitions->is_array()) return Fail(state.name, "Transitions", "expected an array");
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                GraphTransitionData transition;
                if (!ReadTransition((*transitions)[i], state.name, "Transitions[" + std::to_string(i) + "]", transition)) {
                    return false;
                }
                state.transitions.push_back(std::move(transition));
            }
        }
        // Must come after the transitions, because ports override the targets just read into them.
        return ResolvePorts(json, state);
    }

    // Output ports as an editor stores them ({"port name": "connected state" or null}): a transition whose true
    // port exists takes its targets from the ports; one whose true port is missing keeps its stored targets.
    bool ResolvePorts(const nlohmann::json& json, GraphStateData& state) {
        const auto ports = json.find("Ports");
        // Without ports, the targets stored in the transitions stand as read.
        if (ports == json.end() || ports->is_null()) return true;
        if (!ports->is_object()) return Fail(state.name, "Ports", "expected an object of port: state");
        std::map<std::string, int, std::less<>> connected;
        for (const auto& [port, target] : ports->items()) {
            int index = -1;
            if (!target.is_null()) {
                // A target that is neither null nor a string takes the same path as an unknown
                // name, so 5 and "Nowhere" are both refused, and dump prints either one in the
                // message.
                const auto found = target.is_string() ? stateIndex_.find(target.get<std::string>()) : stateIndex_.end();
                if (found == stateIndex_.end()) {
                    return Fail(state.name, "Ports." + port, "no state named " + target.dump());
                }
                index = found->second;
            }
            // An unconnected port is recorded as -1 and not left out, because an existing port
            // with no target must clear the stored one, while a missing port must not.
            connected[port] = index;
        }
        for (GraphTransitionData& transition : state.transitions) {
            const auto truePort = connected.find(transition.truePortName);
            // Without a matching true port the whole transition is skipped, so a false port has no
            // effect on its own.
            if (transition.truePortName.empty() || truePort == connected.end()) continue;
            // With {"Out": "Run"} and a transition whose true port is "Out", its true target
            // becomes the index of "Run", whatever TrueState said. With {"Out": null} it becomes
            // -1.
            transition.trueState = truePort->second;
            // The false target is replaced only if its own port exists; otherwise the stored
            // FalseState remains.
            if (const auto falsePort = connected.find(transition.falsePortName);
                !transition.falsePortName.empty() && falsePort != connected.end()) {
                transition.falseState = falsePort->second;
            }
        }
        return true;
    }

    bool ReadTransition(const nlohmann::json& json, const std::string& node, const std::string& where,
                        GraphTransitionData& transition) {
        if (!json.is_object()) return Fail(node, where, "expected an object");
        for (const auto& [key, value] : json.items()) {
            if (key != "Decisions" && key != "Decision" && key != "TrueState" && key != "FalseState" &&
                key != "TruePortName" && key != "FalsePortName") {
                return Fail(node, where + "." + key, "not a field of a transition");
            }
        }
        // Both spellings may appear together: the single decision then comes first in the list,
        // followed by those of the array in order.
        if (const auto one = json.find("Decision"); one != json.end() && !one->is_null()) {
            ObjectView view;
            if (!SubAsset(*one, *types_.decisionBase, node, where + ".Decision", view)) return false;
            transition.decisions.push_back(view);
        }
        if (const auto many = json.find("Decisions"); many != json.end() && !many->is_null()) {
            if (!many->is_array()) return Fail(node, where + ".Decisions", "expected an array");
            for (std::size_t i = 0; i < many->size(); ++i) {
                ObjectView view;
                if (!SubAsset((*many)[i], *types_.decisionBase, node, where + ".Decisions[" + std::to_string(i) + "]",
                              view)) {
                    return false;
                }
                transition.decisions.push_back(view);
            }
        }
        // Evaluation stops at the first failure, so the error text describes that fault and no
        // later call replaces it.
        return Link(json, "TrueState", node, where, transition.trueState) &&
               Link(json, "FalseState", node, where, transition.falseState) &&
               PortName(json, "TruePortName", node, where, transition.truePortName) &&
               PortName(json, "FalsePortName", node, where, transition.falsePortName);
    }

    bool Link(const nlohmann::json& json, const char* key, const std::string& node, const std::string& where,
              int& target) {
        // -1 stands for no target and is the result for a missing key as well as for null; valid
        // targets are indexes from 0 up.
        target = -1;
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(node, where + "." + key, "expected a state name or null");
        const auto found = stateIndex_.find(it->get<std::string>());
        if (found == stateIndex_.end()) {
            return Fail(node, where + "." + key, "no state named '" + it->get<std::string>() + "'");
        }
        target = found->second;
        return true;
    }

    bool PortName(const nlohmann::json& json, const char* key, const std::string& node, const std::string& where,
                  std::string& name) {
        const auto it = json.find(key);
        // A missing or null name leaves the string as it was, and ResolvePorts ignores empty port
        // names.
        if (it == json.end() || it->is_null()) return true;
        if (!it->is_string()) return Fail(node, where + "." + key, "expected a string");
        name = it->get<std::string>();
        return true;
    }

    // An inline sub-asset, or the id of a shared one (created once, on first use).
    bool SubAsset(const nlohmann::json& json, const TypeInfo& base, const std::string& node, const std::string& where,
                  ObjectView& view) {
        if (json.is_string()) {
            const std::string id = json.get<std::string>();
            // Every later use of an id gets a view of the same object, so states that share an
            // asset also share its data.
            if (const auto made = shared_.find(id); made != shared_.end()) {
                // The base has to be checked again on reuse, since an id first used as an action
                // may turn up later as a decision. On first use CreateGraphObject makes this
                // check.
                if (!made->second.type->IsOrDerivesFrom(base)) {
                    return Fail(node, where, "asset '" + id + "' is a '" + made->second.type->Name() + "', not a '" +
                                                 base.Name() + "'");
                }
                view = made->second;
                return true;
            }
            const auto source = sharedJson_.find(id);
            if (source == sharedJson_.end()) return Fail(node, where, "no asset with id '" + id + "'");
            std::string readerError;
            // The path is empty because the asset stands outside any state: its fields are named
            // from its own root, and the id takes the place of the node name in the message.
            ObjectPtr object = CreateGraphObject(*source->second, base, "", readerError);
            if (!object) return FailFrom(id, readerError);
            // The view is taken before the object is moved into the owning list, as the local
            // pointer no longer holds it afterwards.
            view = object.View();
            shared_[id] = view;
            out_.subAssets.push_back(std::move(object));
            return true;
        }
        std::string readerError;
        // An inline asset is reported under its state, with the position as the start of the path,
        // as in "Actions[0].speed". It has no id, so it is not recorded for reuse.
        ObjectPtr object = CreateGraphObject(json, base, where, readerError);
        if (!object) return FailFrom(node, readerError);
        view = object.View();
        out_.subAssets.push_back(std::move(object));
        return true;
    }

    std::string_view graphName_;
    const NodeGraphTypes& types_;
    NodeGraphData& out_;
    std::map<std::string, int, std::less<>> stateIndex_;
    // Points into the JSON passed to Read, which must stay alive and unchanged until the states
    // are read.
    std::map<std::string, const nlohmann::json*, std::less<>> sharedJson_;
    // Holds views only; the objects belong to the subAssets list of the result.
    std::map<std::string, ObjectView, std::less<>> shared_;
};

} // namespace

bool LoadNodeGraphData(const nlohmann::json& json, std::string_view graphName, const NodeGraphTypes& types,
                       NodeGraphData& out, std::string& error) {
    // The caller's data is emptied first, so after a failure it holds an empty graph and neither
    // the old one nor half of the new one.
    out = NodeGraphData{};
    if (!types.actionBase || !types.decisionBase) {
        error = "Graph '" + std::string(graphName) + "': no action and decision types given";
        return false;
    }
    NodeGraphData loaded;
    loaded.name = std::string(graphName);
    GraphReader reader(graphName, types, loaded);
    bool ok = false;
    // Turns exceptions of the JSON library into an ordinary error result. Other exceptions pass
    // through to the caller.
    try {
        ok = reader.Read(json);
    } catch (const nlohmann::json::exception& e) {
        reader.error = "Graph '" + std::string(graphName) + "': " + e.what();
    }
    if (!ok) {
        error = reader.error;
        return false;
    }
    // Reached only after a complete read; the move hands over the owned sub-assets together with
    // the states that view them.
    out = std::move(loaded);
    return true;
}

// The path also serves as the graph's name, both in the loaded data and in the messages.
bool LoadNodeGraphFile(const std::filesystem::path& path, const NodeGraphTypes& types, NodeGraphData& out,
                       std::string& error) {
    // Cleared here as well, because the two early returns below leave before LoadNodeGraphData
    // would do it.
    out = NodeGraphData{};
    std::ifstream file(path);
    if (!file) {
        error = "Graph '" + path.string() + "': cannot open the file";
        return false;
    }
    // The last argument turns off parse exceptions, so a syntax error comes back as a discarded
    // value, which is tested next.
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded()) {
        error = "Graph '" + path.string() + "': not valid JSON";
        return false;
    }
    return LoadNodeGraphData(json, path.string(), types, out, error);
}

} // namespace engine
