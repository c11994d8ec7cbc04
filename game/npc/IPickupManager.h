#pragma once

// The pickups of a mission as the NPCs and props use them (the loot of the dead); the NPC-world part of
// this subsystem implements and extends it.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <functional>
#include <string>

namespace engine {
class Collider;
}
namespace Zumbra::Velk::Common::Database {
class PickupInfo;
}

namespace Zumbra::Velk::Mission::Pickups {

/// Told when a pickup is collected: its entry and its id.
using PickupCallback = std::function<void(Velk::Common::Database::PickupInfo&, int)>;

class IPickupManager : public virtual Corvane::Core::IBean, public virtual RuntimeID::ICheckID {
public:
    ENGINE_INTERFACE(IPickupManager, "Zumbra.Velk.Mission.Pickups.IPickupManager", Corvane::Core::IBean,
                     RuntimeID::ICheckID)

    bool IsContainsID(int id) const override
    {
        (void)id;
        return false;
    }
    /// A pickup that never respawns; returns its id (-1 when none was made).
    virtual int CreatePickupNonConsumable(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                          const engine::Quaternion& rot, bool destroyIfOutVisibleRange,
                                          PickupCallback callback)
    {
        (void)pickupName;
        (void)amount;
        (void)pos;
        (void)rot;
        (void)destroyIfOutVisibleRange;
        (void)callback;
        return -1;
    }
    /// A thrown pickup that becomes a lying one where it lands; returns its id (-1 when none was made).
    virtual int CreatePickupFlyOut(const std::string& pickupName, int amount, const engine::Vector3& pos,
                                   bool destroyIfOutVisibleRange, const engine::Vector3& velocity,
                                   engine::Collider* ignoredCollider, PickupCallback callback)
    {
        (void)pickupName;
        (void)amount;
        (void)pos;
        (void)destroyIfOutVisibleRange;
        (void)velocity;
        (void)ignoredCollider;
        (void)callback;
        return -1;
    }
    /// Removes the pickup; false when no pickup has the id.
    virtual bool RemovePickup(int id)
    {
        (void)id;
        return false;
    }
    /// Told by a thrown body when it touches ground.
    virtual void FlyOutLanded(int id, const engine::Vector3& pos)
    {
        (void)id;
        (void)pos;
    }
};

} // namespace Zumbra::Velk::Mission::Pickups
