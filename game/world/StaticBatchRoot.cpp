/*
 * Hands its own object to the engine's static batching at start and keeps the returned count for
 * CombinedCount.
 */
#include "game/world/StaticBatchRoot.h"

#include "engine/core/SceneObject.h"
#include "engine/render/frame/StaticBatching.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::World::StaticBatchRoot, "Zumbra.Velk.Mission.World.StaticBatchRoot") {}

namespace Zumbra::Velk::Mission::World {

void StaticBatchRoot::OnStart()
{
    combined_ = engine::StaticBatching::Combine(*GetSceneObject());
}

} // namespace Zumbra::Velk::Mission::World
