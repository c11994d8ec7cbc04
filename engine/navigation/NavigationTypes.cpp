/*
 * Calls TypeOf once for each navigation component, so that each is registered before content names
 * it.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine {

void RegisterNavigationTypes()
{
    TypeOf<NavMeshAgent>();
    TypeOf<NavMeshObstacle>();
    TypeOf<NavMeshSource>();
}

} // namespace engine
