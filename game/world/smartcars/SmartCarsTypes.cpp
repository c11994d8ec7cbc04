/*
 * Puts the type registration of three managers and the car behaviour graphs behind one call; the
 * TypeOf results are dropped, so those calls matter only for their side effect.
 */
#include "game/world/smartcars/SmartCarsTypes.h"

#include "game/world/pathfinding/PathfindManager.h"
#include "game/world/smartcars/CarBehaviourNodes.h"
#include "game/world/smartcars/SmartCarManager.h"
#include "game/world/smarthelicopters/SmartHelicopterManager.h"

namespace Zumbra::Velk::Mission::World {

void RegisterSmartCarTypes()
{
    engine::TypeOf<SmartCars::SmartCarManager>();
    engine::TypeOf<Pathfinding::PathfindManager>();
    engine::TypeOf<SmartHelicopters::SmartHelicopterManager>();
    SmartCars::Behaviour::RegisterCarBehaviourTypes();
}

} // namespace Zumbra::Velk::Mission::World
