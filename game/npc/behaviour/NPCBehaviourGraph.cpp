/*
 * Loads state graphs from JSON and steps one NPC through such a graph. The loader and Read both
 * build the shared graph, and a controller then points into it without owning it, so the graph
 * must outlive its use there. Each update runs the current state's actions and then its
 * transitions, so a state entered by a transition first acts on the following update.
 */
#include "game/npc/behaviour/NPCBehaviourGraph.h"

#include "engine/assets/AssetDatabase.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCBehaviourGraph, "Zumbra.Velk.Mission.NPC.NPCBehaviourGraph") {}

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCBehaviour, "Zumbra.Velk.Mission.NPC.NPCBehaviour")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Graph);
}

namespace Zumbra::Velk::Mission::NPC {

const std::string& NPCBehaviourGraph::Name() const
{
    // The name is returned by reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return graph_ != nullptr ? graph_->Name() : none;
}

std::shared_ptr<NPCBehaviourGraph> NPCBehaviourGraph::Read(const nlohmann::json& json, const std::string& name,
                                                           std::string* error)
{
    std::shared_ptr<NPCStateGraph> graph = NPCStateGraph::Load(json, name, error);
    if (graph == nullptr) {
        return nullptr;
    }
    return std::make_shared<NPCBehaviourGraph>(std::move(graph));
}

void NPCBehaviourGraph::RegisterLoader()
{
    engine::AssetDatabase::RegisterFileLoader(
        ".npcgraph.json", [](const std::filesystem::path& file, std::string& error) -> engine::ObjectPtr {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                error = "cannot open the file";
                return {};
            }
            nlohmann::json json;
            try {
                // Parsing throws on malformed text; the exception is turned into the error message
                // and an empty result, as with a file that cannot be opened.
                json = nlohmann::json::parse(in);
            } catch (const std::exception& fault) {
                error = fault.what();
                return {};
            }
            std::shared_ptr<NPCStateGraph> graph = NPCStateGraph::Load(json, file.filename().string(), &error);
            if (graph == nullptr) {
                return {};
            }
            // The asset is created through its type entry, because the database expects an engine
            // object pointer, and the loaded graph is then moved into it.
            engine::ObjectPtr made = engine::TypeOf<NPCBehaviourGraph>().Create();
            *made.View().As<NPCBehaviourGraph>() = NPCBehaviourGraph(std::move(graph));
            return made;
        });
}

NPCBehaviourController::NPCBehaviourController(Corvane::Core::CorvaneContext* newContext, NPCController* npcController,
                                               int id)
    : ID(id), currentController(npcController), context(newContext)
{
}

void NPCBehaviourController::SetBehaviourGraph(const NPCBehaviourGraph* graph)
{
    // Both pointers refer to memory the graph owns; switching to null leaves the controller idle.
    behaviourGraph = graph;
    currentState = graph != nullptr ? graph->StartState() : nullptr;
    // Every node looks up its beans now, at the take-over, so that the first frame of a state does not.
    if (graph != nullptr && graph->Graph() != nullptr) {
        // Covers all states, not just the first. The nodes are shared, so Prepare runs on them
        // again for each NPC that takes the graph over.
        for (const auto& state : graph->Graph()->States()) {
            for (NPCAction* action : state->actions) {
                action->Prepare(context);
            }
            for (const auto& transition : state->transitions) {
                for (NPCDecision* decision : transition.decisions) {
                    decision->Prepare(context);
                }
            }
        }
    }
}

void NPCBehaviourController::ProcessUpdate()
{
    ProcessActions();
    ProcessTransitions();
}

void NPCBehaviourController::ProcessActions()
{
    if (currentState == nullptr) {
        return;
    }
    // The loop stays on the list it started with: if an action switches the state, the remaining
    // actions of the old one still run.
    for (NPCAction* action : currentState->actions) {
        action->DoAction(context, *this);
    }
}

void NPCBehaviourController::ProcessTransitions()
{
    if (currentState == nullptr) {
        return;
    }
    for (const NPCStateGraph::Transition& transition : currentState->transitions) {
        // The decisions are joined by and, so a transition without any counts as true and selects
        // its true state.
        bool decision = true;
        for (NPCDecision* asked : transition.decisions) {
            if (!asked->GetDecision(context, *this)) {
                decision = false;
                // Later decisions are not asked after the first no, so their order matters if
                // asking one has effects.
                break;
            }
        }
        // A missing target passes the turn to the next transition. If the decisions say no and
        // there is no false state, the following transition is tried in the same update.
        if (TransitionToState(decision ? transition.trueState : transition.falseState)) {
            return;
        }
    }
}

bool NPCBehaviourController::TransitionToState(const NPCBehaviourState* next)
{
    if (next == nullptr) {
        return false;
    }
    // The scratch point and the wait belong to the state being left; kept, they would make the
    // next state start with a point and a running wait it never set. A transition back to the same
    // state resets them too.
    CacheVector = engine::Vector3::Zero();
    currentState = next;
    WaitTimeFloat = -1.0f;
    return true;
}

void NPCBehaviourController::DeInit()
{
    // The controller owns none of these, so they are only forgotten. With no current state, later
    // updates return without doing anything.
    context = nullptr;
    behaviourGraph = nullptr;
    currentState = nullptr;
    currentController = nullptr;
}

} // namespace Zumbra::Velk::Mission::NPC
