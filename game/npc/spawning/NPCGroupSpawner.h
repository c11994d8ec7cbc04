#pragma once

// A group of NPCs of one kind placed in the location: the gangs on their turf, a police patrol. The group
// is spawned around the spawner once the ground under it exists (the location scene loads after the
// mission scene) and, with a spawn range, once the player comes that close, so that a fight between
// groups starts where he can see it; the group is kept when its sector goes away.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::NPC {

class NPCManager;

class NPCGroupSpawner final : public engine::Component {
    ENGINE_COMPONENT(NPCGroupSpawner, engine::Component)

public:
    static constexpr float GroundProbeHeight = 50.0f;

    /// The manager the group belongs to.
    engine::Handle<NPCManager> npcManager;
    /// Id of the NPC kind.
    std::string npcName;
    int count = 1;
    /// The members stand on a circle of this radius around the spawner, facing outwards.
    float radius = 3.0f;
    /// The group waits until the player is at most this far (horizontally); 0 spawns it at once.
    float spawnRange = 0.0f;
    // Default Ground Buildings Vehicle Prop, as the layer table numbers them: the spots stand on these.
    std::uint32_t groundLayerMask = engine::LayerMask::Bit(0) | engine::LayerMask::Bit(1) | engine::LayerMask::Bit(2) |
                                    engine::LayerMask::Bit(9) | engine::LayerMask::Bit(12);

    void OnUpdate() override;
    /// Spawns the group now when the ground under the spawner is found; true once spawned.
    bool TrySpawn();
    const std::vector<int>& SpawnedIDs() const { return spawnedIDs; }

private:
    std::vector<int> spawnedIDs;
    bool spawned = false;
};

} // namespace Zumbra::Velk::Mission::NPC
