#pragma once

// The location's list of pseudo-dynamic objects (props that break or move, owned by the NPC world's prop
// manager), as the stash reads it to leave those objects alone; the NPC world's helper implements it.

#include "engine/core/TypeRegistry.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace Zumbra::Velk::Mission::PDO {

class IPseudoDynamicObjects {
public:
    ENGINE_INTERFACE(IPseudoDynamicObjects, "Zumbra.Velk.Mission.PDO.IPseudoDynamicObjects")
    virtual ~IPseudoDynamicObjects() = default;
    /// Appends the scene objects of the pseudo-dynamic objects (missing ones are left out).
    virtual void GetPseudoDynObjects(std::vector<engine::SceneObject*>& out) const = 0;
};

} // namespace Zumbra::Velk::Mission::PDO
