#pragma once

// The owners of vehicles (traffic, AI cars and helicopters, special vehicles) as the player's on-foot
// actor asks them; the vehicles subsystem implements and extends it.

#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

namespace Zumbra::Velk::Mission::Vehicle {

class IVehicleManager : public virtual Corvane::Core::IBean, public virtual RuntimeID::ICheckID {
public:
    ENGINE_INTERFACE(IVehicleManager, "Zumbra.Velk.Mission.Vehicle.IVehicleManager", Corvane::Core::IBean,
                     RuntimeID::ICheckID)

    /// True when the player may get into that vehicle now.
    virtual bool IsPlayerCanGetInVehicle(int id)
    {
        (void)id;
        return false;
    }
};

} // namespace Zumbra::Velk::Mission::Vehicle
