#pragma once

// The map manager as the framework's developer panel uses it; the world subsystem implements and
// extends it.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Map {

class IMapManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IMapManager, "Zumbra.Velk.Mission.Map.IMapManager", Corvane::Core::IBean)

    /// The world point the map camera shows at a viewport point (0..1, the depth passed through).
    virtual engine::Vector3 MapViewportToWorldXZ(const engine::Vector3& viewPortPosition) const
    {
        return viewPortPosition;
    }
};

} // namespace Zumbra::Velk::Mission::Map
