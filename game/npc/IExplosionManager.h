#pragma once

// Explosions as shooters and vehicles start them; the NPC-world part of this subsystem implements and
// extends it.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/npc/ExplosionType.h"

#include <span>

namespace engine {
class Collider;
}

namespace Zumbra::Velk::Mission::Explosions {

class IExplosionManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IExplosionManager, "Zumbra.Velk.Mission.Explosions.IExplosionManager", Corvane::Core::IBean)

    /// Starts an explosion of that kind at a point on behalf of the initiator.
    virtual void InitExplosion(int initiatorID, ExplosionType type, const engine::Vector3& point,
                               std::span<engine::Collider* const> ignoredColliders)
    {
        (void)initiatorID;
        (void)type;
        (void)point;
        (void)ignoredColliders;
    }
};

} // namespace Zumbra::Velk::Mission::Explosions
