#pragma once

// The map manager as the framework's developer panel and the player's parts use it; the world subsystem
// implements and extends it.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/world/MapTypes.h"

namespace Zumbra::Velk::Mission::Map {

class IMapManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IMapManager, "Zumbra.Velk.Mission.Map.IMapManager", Corvane::Core::IBean)

    /// The world point the map camera shows at a viewport point (0..1, the depth passed through).
    virtual engine::Vector3 MapViewportToWorldXZ(const engine::Vector3& viewPortPosition) const
    {
        return viewPortPosition;
    }
    /// Places or refreshes the mark of an id (a mark not refreshed for 0.5 s vanishes).
    virtual void SetMapIcon(int id, Velk::Common::Map::MapIconType iconType, const engine::Vector3& position,
                            const engine::Quaternion& rotation)
    {
        (void)id;
        (void)iconType;
        (void)position;
        (void)rotation;
    }
    /// The id the map centres on.
    virtual void SetCenterTarget(int id) { (void)id; }
    /// Stores the yaw in degrees by which the map and the minimap turn (the camera sets it every physics step).
    virtual void SetMapRotation(float yRotation) { (void)yRotation; }
};

} // namespace Zumbra::Velk::Mission::Map
