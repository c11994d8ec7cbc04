/*
 * Turns off contacts between the listed layers and the whole layer range on creation, and turns
 * them back on at destruction, through one shared helper.
 */
#include "game/world/IgnoredLayerCollisions.h"

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::World::IgnoredLayerCollisions, "Zumbra.Velk.Mission.World.IgnoredLayerCollisions")
{
    ENGINE_FIELD(layers);
}

namespace Zumbra::Velk::Mission::World {

namespace {
void SetIgnored(const std::vector<int>& layers, bool ignore)
{
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (world == nullptr) {
        return;
    }
    for (int layer : layers) {
        // The range includes the layer itself, so two colliders on the same listed layer ignore
        // each other too.
        for (int other = 0; other < engine::LayerMask::kLayerCount; ++other) {
            world->IgnoreLayerCollision(layer, other, ignore);
        }
    }
}
} // namespace

void IgnoredLayerCollisions::OnCreate() { SetIgnored(layers, true); }

// Writes false to the same pairs instead of restoring an earlier state, so layers must not change
// after OnCreate.
void IgnoredLayerCollisions::OnDestroy() { SetIgnored(layers, false); }

} // namespace Zumbra::Velk::Mission::World
