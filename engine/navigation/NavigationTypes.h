#pragma once

namespace engine {

/// Makes sure the navigation components that scenes name ("engine.NavMeshAgent", "engine.NavMeshObstacle",
/// "engine.NavMeshSource") are registered with the type registry, so content can create them by name.
void RegisterNavigationTypes();

} // namespace engine
