/*
 * Loads car behaviour graphs from JSON and runs one for a car. Read and the registered file loader
 * both go through LoadChecked, which rejects a graph unless each transition has exactly one
 * decision. CarBehaviourController depends on that check: its UpdateProcess runs the current
 * state's actions and then takes the first decision of each transition without testing that there
 * is one. FixedUpdateProcess passes the physics step to the car's autopilot separately from the
 * graph.
 */
#include "game/world/smartcars/CarBehaviourGraph.h"

#include "engine/assets/AssetDatabase.h"
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/smartcars/SmartCarTypes.h"

#include <fstream>
#include <nlohmann/json.hpp>

ENGINE_REFLECT(Zumbra::Velk::Mission::SmartCars::Behaviour::CarBehaviourGraph,
               "Zumbra.Velk.Mission.SmartCars.Behaviour.CarBehaviourGraph")
{
}

ENGINE_REFLECT(Zumbra::Velk::Mission::SmartCars::Behaviour::CarBehaviour, "Zumbra.Velk.Mission.SmartCars.CarBehaviour")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Graph);
}

namespace Zumbra::Velk::Mission::SmartCars::Behaviour {

namespace {

/// Every transition of a car graph asks one decision.
bool CheckOneDecisionEach(const CarStateGraph& graph, std::string& error)
{
    for (const auto& state : graph.States()) {
        for (std::size_t i = 0; i < state->transitions.size(); ++i) {
            // UpdateProcess calls decisions.front(), which is undefined on an empty list and would
            // ignore a second decision. The first offending transition ends the check and is named
            // in the error by node and index.
            if (state->transitions[i].decisions.size() != 1) {
                error = "Graph '" + graph.Name() + "': node '" + state->name + "': field 'Transitions[" +
                        std::to_string(i) + "]': a transition asks exactly one decision";
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<CarStateGraph> LoadChecked(const nlohmann::json& json, const std::string& name, std::string& error)
{
    std::shared_ptr<CarStateGraph> graph = CarStateGraph::Load(json, name, &error);
    if (graph == nullptr || !CheckOneDecisionEach(*graph, error)) {
        return nullptr;
    }
    return graph;
}

} // namespace

const std::string& CarBehaviourGraph::Name() const
{
    // The name is returned by reference, so an object without a graph needs a string that outlives
    // the call.
    static const std::string none;
    return graph_ != nullptr ? graph_->Name() : none;
}

// Returns null on failure, and the caller may pass a null error to ignore the reason; the message
// is gathered locally because LoadChecked needs a real string.
std::shared_ptr<CarBehaviourGraph> CarBehaviourGraph::Read(const nlohmann::json& json, const std::string& name,
                                                           std::string* error)
{
    std::string message;
    std::shared_ptr<CarStateGraph> graph = LoadChecked(json, name, message);
    if (graph == nullptr) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return nullptr;
    }
    return std::make_shared<CarBehaviourGraph>(std::move(graph));
}

void CarBehaviourGraph::RegisterLoader()
{
    engine::AssetDatabase::RegisterFileLoader(
        ".cargraph.json", [](const std::filesystem::path& file, std::string& error) -> engine::ObjectPtr {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                error = "cannot open the file";
                return {};
            }
            nlohmann::json json;
            // A parse error must not leave the loader as an exception, so its text becomes the
            // error and an empty pointer reports the failure.
            try {
                json = nlohmann::json::parse(in);
            } catch (const std::exception& fault) {
                error = fault.what();
                return {};
            }
            // The graph is named after the whole file name, ending included, and that name appears
            // in the error texts.
            std::shared_ptr<CarStateGraph> graph = LoadChecked(json, file.filename().string(), error);
            if (graph == nullptr) {
                return {};
            }
            engine::ObjectPtr made = engine::TypeOf<CarBehaviourGraph>().Create();
            *made.View().As<CarBehaviourGraph>() = CarBehaviourGraph(std::move(graph));
            return made;
        });
}

CarBehaviourController::CarBehaviourController(CarContainer& car, const CarBehaviourServices& newServices)
    : Car(car), services(newServices)
{
}

// The graph is kept as a plain pointer and currentState points into it, so it must stay alive
// until another graph or null is set. Setting the same graph again restarts it at its start state.
void CarBehaviourController::SetGraph(const CarBehaviourGraph* graph)
{
    behaviourGraph = graph;
    currentState = graph != nullptr ? graph->StartState() : nullptr;
}

void CarBehaviourController::UpdateProcess()
{
    if (behaviourGraph == nullptr || currentState == nullptr) {
        return;
    }
    // The local pointer keeps the actions and the transitions on one state for the whole call,
    // even if currentState is changed meanwhile.
    const CarBehaviourState* state = currentState;
    for (procActionI = 0; procActionI < state->actions.size(); ++procActionI) {
        state->actions[procActionI]->DoAction(*this);
    }
    for (const CarStateGraph::Transition& transition : state->transitions) {
        const bool decision = transition.decisions.front()->GetDecision(*this);
        // A null target means no move for that answer, so the next transition is asked; the first
        // with a target wins. The new state's actions start with the next UpdateProcess.
        if (TransitionToState(decision ? transition.trueState : transition.falseState)) {
            return;
        }
    }
}

void CarBehaviourController::FixedUpdateProcess()
{
    if (Car.Autopilot != nullptr) {
        Car.Autopilot->FixedUpdateProcess();
    }
}

bool CarBehaviourController::TransitionToState(const CarBehaviourState* next)
{
    if (next == nullptr) {
        return false;
    }
    currentState = next;
    // Cleared on every move, including one back to the same state, so a value stored under one
    // state does not reach the next.
    CacheFloat = -1.0f;
    return true;
}

} // namespace Zumbra::Velk::Mission::SmartCars::Behaviour
