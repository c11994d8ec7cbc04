#pragma once

// Shooting for every shooter that is not the player: NPCs, the companion drone, AI helicopters.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/npc/core/NPCRecords.h"

namespace engine {
class Transform;
}

namespace Zumbra::Velk::Mission::NPC {

class INPCShootManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(INPCShootManager, "Zumbra.Velk.Mission.NPC.INPCShootManager", Corvane::Core::IBean)

    /// May the slot fire now; advances the draw and the reload as a side effect.
    virtual bool IsAvailableToShoot(NPCWeaponConfig& weaponConfig) = 0;
    /// Whether a ray from the shot position reaches the target (or a part of it) first.
    virtual bool TargetInVision(const engine::Vector3& shootPosition, engine::Transform* target,
                                const engine::Vector3& targetOffset) = 0;
    /// One hit-scan shot of the shooter with that id; throws for a weapon that is not a firearm.
    virtual void NPCShoot(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                          const engine::Vector3& shootPosition, const engine::Vector3& shootDirection) = 0;
    /// One launch; targetDeltaPosition is the target's displacement over the last physics step.
    virtual void ShootProjectile(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                                 const engine::Vector3& shootPosition, const engine::Vector3& targetPosition,
                                 const engine::Vector3& targetDeltaPosition) = 0;
};

} // namespace Zumbra::Velk::Mission::NPC
