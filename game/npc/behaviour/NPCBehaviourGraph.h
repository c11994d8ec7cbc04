#pragma once

// What a smart NPC does, authored as a state machine in a node-graph asset: each state runs its actions
// every frame and tries its transitions, whose decisions pick the next state. Actions and decisions are
// shared by every NPC that runs the graph; the per-NPC part is the behaviour controller.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graph/NodeGraph.h"
#include "engine/math/Vector.h"
#include "game/npc/NPCEnums.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Zumbra::Corvane::Core {
class CorvaneContext;
}

namespace Zumbra::Velk::Mission::NPC {

class NPCBehaviourController;
class NPCController;

/// One operation run every frame by the states that list it.
class NPCAction {
public:
    ENGINE_INTERFACE(NPCAction, "Zumbra.Velk.Mission.NPC.NPCAction")
    virtual ~NPCAction() = default;
    virtual void DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) = 0;
    /// Looks up what the action asks the scene for, before its first frame (a lookup allocates).
    virtual void Prepare(Corvane::Core::CorvaneContext* context) { (void)context; }
};

/// One question a transition asks.
class NPCDecision {
public:
    ENGINE_INTERFACE(NPCDecision, "Zumbra.Velk.Mission.NPC.NPCDecision")
    virtual ~NPCDecision() = default;
    virtual bool GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller) = 0;
    /// Looks up what the decision asks the scene for, before its first frame (a lookup allocates).
    virtual void Prepare(Corvane::Core::CorvaneContext* context) { (void)context; }
};

using NPCStateGraph = engine::NodeGraph<NPCAction, NPCDecision>;
using NPCBehaviourState = NPCStateGraph::State;

/// A behaviour graph asset ("*.npcgraph.json" under content).
class NPCBehaviourGraph : public engine::Asset {
    ENGINE_TYPE(NPCBehaviourGraph, engine::Asset)

public:
    NPCBehaviourGraph() = default;
    explicit NPCBehaviourGraph(std::shared_ptr<NPCStateGraph> graph) : graph_(std::move(graph)) {}

    const NPCBehaviourState* StartState() const { return graph_ != nullptr ? graph_->StartState() : nullptr; }
    const NPCStateGraph* Graph() const { return graph_.get(); }
    const std::string& Name() const;

    /// Reads a graph from its JSON text; null with error naming the node and field on a fault.
    static std::shared_ptr<NPCBehaviourGraph> Read(const nlohmann::json& json, const std::string& name,
                                                   std::string* error = nullptr);
    /// Lets the asset database load "*.npcgraph.json" files as behaviour graphs.
    static void RegisterLoader();

private:
    std::shared_ptr<NPCStateGraph> graph_;
};

/// The graph of one behaviour type, as the NPC manager is configured with it.
struct NPCBehaviour {
    ENGINE_TYPE(NPCBehaviour, void)
    NPCBehaviourType Type = NPCBehaviourType::Running;
    engine::AssetRef<NPCBehaviourGraph> Graph;
};

/// Runs a graph for one NPC: the current state's actions, then its transitions, once per frame.
class NPCBehaviourController {
public:
    NPCBehaviourController(Corvane::Core::CorvaneContext* context, NPCController* npcController, int id);

    /// Stores the graph and restarts at its start state.
    void SetBehaviourGraph(const NPCBehaviourGraph* graph);
    void ProcessUpdate();
    void ProcessActions();
    /// At most one switch: the first transition whose selected state exists wins.
    void ProcessTransitions();
    /// An empty target does nothing (false); otherwise the state restarts its wait and its scratch point.
    bool TransitionToState(const NPCBehaviourState* next);
    NPCController* GetNPCController() const { return currentController; }
    void DeInit();

    /// Scratch point of the current state (zero: none).
    engine::Vector3 CacheVector;
    /// Start of the current state's wait; -1: not started.
    float WaitTimeFloat = -1.0f;
    int ID = -1;

    Corvane::Core::CorvaneContext* Context() const { return context; }
    const NPCBehaviourGraph* BehaviourGraph() const { return behaviourGraph; }
    const NPCBehaviourState* CurrentState() const { return currentState; }
    NPCController* currentController = nullptr;

private:
    Corvane::Core::CorvaneContext* context = nullptr;
    const NPCBehaviourGraph* behaviourGraph = nullptr;
    const NPCBehaviourState* currentState = nullptr;
};

} // namespace Zumbra::Velk::Mission::NPC
