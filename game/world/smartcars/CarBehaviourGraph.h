#pragma once

// What an AI car does, authored as a state machine in a node-graph asset ("*.cargraph.json"): each state runs
// its actions every frame and then tries its transitions in order; a transition's decision picks the state to
// enter when true or when false. Actions and decisions are shared by every car that runs the graph; what belongs
// to one car lives in its controller.

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/TypeRegistry.h"
#include "engine/graph/NodeGraph.h"
#include "game/world/CarBehaviourType.h"

#include <memory>
#include <string>

namespace engine {
class NavigationWorld;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}
namespace Zumbra::Velk::Mission::Map {
class IMapManager;
}
namespace Zumbra::Velk::Mission::Pathfinding {
class IPathfindManager;
}
namespace Zumbra::Velk::Mission::TrafficManager {
class ITrafficManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}
namespace Zumbra::Velk::Mission::Quests {
class IQuestManager;
}
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}

namespace Zumbra::Velk::Mission::SmartCars {
struct CarContainer;
}

namespace Zumbra::Velk::Mission::SmartCars::Behaviour {

class CarBehaviourController;

/// An operation a state runs once per frame.
class CarAction {
public:
    ENGINE_INTERFACE(CarAction, "Zumbra.Velk.Mission.SmartCars.Behaviour.CarAction")
    virtual ~CarAction() = default;
    virtual void DoAction(CarBehaviourController& controller) = 0;
};

/// A question a transition asks once per frame; some have effects of their own (path requests, way points).
class CarDecision {
public:
    ENGINE_INTERFACE(CarDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.CarDecision")
    virtual ~CarDecision() = default;
    virtual bool GetDecision(CarBehaviourController& controller) = 0;
};

using CarStateGraph = engine::NodeGraph<CarAction, CarDecision>;
using CarBehaviourState = CarStateGraph::State;

/// A behaviour graph asset.
class CarBehaviourGraph : public engine::Asset {
    ENGINE_TYPE(CarBehaviourGraph, engine::Asset)

public:
    CarBehaviourGraph() = default;
    explicit CarBehaviourGraph(std::shared_ptr<CarStateGraph> graph) : graph_(std::move(graph)) {}

    /// The state a car enters when the graph is assigned to it.
    const CarBehaviourState* StartState() const { return graph_ != nullptr ? graph_->StartState() : nullptr; }
    const CarStateGraph* Graph() const { return graph_.get(); }
    const std::string& Name() const;

    /// Reads a graph from JSON; null with error naming the node and field on a fault. Every transition asks
    /// exactly one decision.
    static std::shared_ptr<CarBehaviourGraph> Read(const nlohmann::json& json, const std::string& name,
                                                   std::string* error = nullptr);
    /// Lets the asset database load "*.cargraph.json" files as car behaviour graphs.
    static void RegisterLoader();

private:
    std::shared_ptr<CarStateGraph> graph_;
};

/// The graph of one behaviour type, as the smart car manager is configured with it.
struct CarBehaviour {
    ENGINE_TYPE(CarBehaviour, void)
    SmartCar::CarBehaviourType Type = SmartCar::CarBehaviourType::CowardCar;
    engine::AssetRef<CarBehaviourGraph> Graph;
};

/// The services actions and decisions use, given to every controller.
struct CarBehaviourServices {
    Player::IPlayerManager* PlayerMng = nullptr;
    NPC::INPCManager* NPCMng = nullptr;
    Velk::Common::Pool::IPoolManager* PoolMng = nullptr;
    Police::IPoliceManager* PoliceMng = nullptr;
    Map::IMapManager* MapMng = nullptr;
    Pathfinding::IPathfindManager* PathfindMng = nullptr;
    TrafficManager::ITrafficManager* TrafficMng = nullptr;
    Water::IWaterManager* WaterMng = nullptr;
    Quests::IQuestManager* QuestMng = nullptr;
    Global::Sound::ISoundManager* SoundMng = nullptr;
    /// The navigation the cars plan on (for the mesh lookups of decisions).
    const engine::NavigationWorld* Navigation = nullptr;
};

/// Runs a graph for one car and forwards the physics step to its autopilot.
class CarBehaviourController {
public:
    CarBehaviourController(CarContainer& car, const CarBehaviourServices& services);

    /// One behaviour step: the current state's actions, then its transitions (at most one switch).
    void UpdateProcess();
    /// One physics step of the car's autopilot.
    void FixedUpdateProcess();
    /// Enters next and restarts the state timer; none changes nothing (false).
    bool TransitionToState(const CarBehaviourState* next);
    /// Sets the graph and enters its start state, keeping the state timer.
    void SetGraph(const CarBehaviourGraph* graph);

    CarContainer& Car;
    Player::IPlayerManager* PlayerMng() const { return services.PlayerMng; }
    NPC::INPCManager* NPCMng() const { return services.NPCMng; }
    Velk::Common::Pool::IPoolManager* PoolMng() const { return services.PoolMng; }
    Police::IPoliceManager* PoliceMng() const { return services.PoliceMng; }
    Map::IMapManager* MapMng() const { return services.MapMng; }
    Pathfinding::IPathfindManager* PathfindMng() const { return services.PathfindMng; }
    TrafficManager::ITrafficManager* TrafficMng() const { return services.TrafficMng; }
    Water::IWaterManager* WaterMng() const { return services.WaterMng; }
    Quests::IQuestManager* QuestMng() const { return services.QuestMng; }
    Global::Sound::ISoundManager* SoundMng() const { return services.SoundMng; }
    const engine::NavigationWorld* Navigation() const { return services.Navigation; }

    /// The state timer: -1 at start and after every state change.
    float CacheFloat = -1.0f;

    const CarBehaviourGraph* BehaviourGraph() const { return behaviourGraph; }
    const CarBehaviourState* CurrentState() const { return currentState; }

private:
    CarBehaviourServices services;
    const CarBehaviourGraph* behaviourGraph = nullptr;
    const CarBehaviourState* currentState = nullptr;
    std::size_t procActionI = 0;
};

/// Registers the graph's asset, loader, actions and decisions.
void RegisterCarBehaviourTypes();

} // namespace Zumbra::Velk::Mission::SmartCars::Behaviour
