#pragma once

// The world sectors as the player's parts use them; the world subsystem implements and extends it.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Common::SectorManager {

class ISectorManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISectorManager, "Zumbra.Velk.Common.SectorManager.ISectorManager", Corvane::Core::IBean)

    /// Recomputes the active sectors at once.
    virtual void UpdateActiveSectorsNow() {}
    /// True when the position lies in an active sector (everything counts as active until sectors exist).
    virtual bool IsInActiveSector(const engine::Vector3& position) const
    {
        (void)position;
        return true;
    }
};

} // namespace Zumbra::Velk::Common::SectorManager
