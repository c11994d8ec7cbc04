#pragma once

// The districts of a location: which car a sector's traffic spawns, drawn from the sector's weighted table. The
// NPC world provides it; traffic asks for one car per spawn.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"

namespace Zumbra::Velk::Mission::District {

class IDistrictManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDistrictManager, "Zumbra.Velk.Mission.District.IDistrictManager", Corvane::Core::IBean)

    /// The car for a spawn in the sector; nullptr when its table names none.
    virtual const Velk::Common::Database::CarForSpawn* GetCarForSector(int sector)
    {
        (void)sector;
        return nullptr;
    }
};

} // namespace Zumbra::Velk::Mission::District
