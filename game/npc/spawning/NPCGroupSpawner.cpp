/*
 * Retries a one-time spawn on every update until its conditions hold together: a manager, a
 * physics world, a player near enough if a range is set, and ground under the spawner. A failed
 * condition changes nothing, so the next update simply tries again. Success sets spawned, which
 * ends the attempts.
 */
#include "game/npc/spawning/NPCGroupSpawner.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/npc/manager/NPCManager.h"
#include "game/player/IPlayerManager.h"

#include <cmath>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCGroupSpawner, "Zumbra.Velk.Mission.NPC.NPCGroupSpawner")
{
    ENGINE_FIELD(npcManager);
    ENGINE_FIELD(npcName);
    ENGINE_FIELD(count);
    ENGINE_FIELD(radius);
    ENGINE_FIELD(groundLayerMask);
    ENGINE_FIELD(spawnRange);
}

namespace Zumbra::Velk::Mission::NPC {

void NPCGroupSpawner::OnUpdate()
{
    if (!spawned) {
        TrySpawn();
    }
}

bool NPCGroupSpawner::TrySpawn()
{
    if (spawned) {
        return true;
    }
    NPCManager* manager = npcManager.Get();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(GetEngine());
    if (manager == nullptr || physics == nullptr) {
        return false;
    }
    const engine::Vector3 center = GetTransform()->Position();
    if (spawnRange > 0.0f) {
        const Player::IPlayerManager* playerManager = manager->GetPlayerManager();
        if (playerManager == nullptr) {
            return false;
        }
        engine::Vector3 away = playerManager->GetPlayerPosition() - center;
        // Height is ignored: with a range of 40, an offset of (30, 90, 20) gives 1300 against 1600
        // and passes.
        away.y = 0.0f;
        if (away.SqrMagnitude() > spawnRange * spawnRange) {
            return false;
        }
    }
    engine::RaycastHit hit;
    // The ray starts 50 above the spawner and is 100 long, so it finds ground up to 50 below.
    if (!physics->Raycast({center + engine::Vector3::Up() * GroundProbeHeight, engine::Vector3::Down()},
                          GroundProbeHeight * 2.0f, &hit,
                          {groundLayerMask, engine::QueryTriggerInteraction::Ignore})) {
        return false;
    }
    // Set before the loop, so members that fail to spawn are not retried.
    spawned = true;
    for (int i = 0; i < count; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count > 0 ? count : 1);
        const engine::Vector3 outwards(std::sin(angle), 0.0f, std::cos(angle));
        // A lone member stands at the centre. Four stand at 0, 90, 180 and 270 degrees, starting
        // along +Z, all at the ground height found under the spawner.
        engine::Vector3 at = center + outwards * (count > 1 ? radius : 0.0f);
        at.y = hit.point.y + 0.05f;
        const int id = manager->SpawnSmartNPC(npcName, at, engine::Quaternion::LookRotation(outwards));
        if (id >= 0) {
            manager->SetNPCRemovableInactiveSector(id, false);
            spawnedIDs.push_back(id);
        }
    }
    return true;
}

} // namespace Zumbra::Velk::Mission::NPC
