#pragma once

// The world sectors as the player's parts use them; the world subsystem implements and extends it.

#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <vector>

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
    /// The index of the sector holding the position. Without a sector manager the whole world is sector 0.
    virtual int GetSector(const engine::Vector3& position) const
    {
        (void)position;
        return 0;
    }
    /// Fills the list with the indices of the active sectors (sector 0 without a sector manager).
    virtual void GetAllActiveSectors(std::vector<int>& sectors) const { sectors.assign(1, 0); }
};

} // namespace Zumbra::Velk::Common::SectorManager
