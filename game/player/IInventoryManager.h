#pragma once

// The inventory as the framework's developer panel uses it; the player subsystem implements and
// extends it.

#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Inventory {

class IInventoryManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IInventoryManager, "Zumbra.Velk.Mission.Inventory.IInventoryManager", Corvane::Core::IBean)

    /// Turns unlimited ammunition on or off.
    virtual void ToggleInfinityAmmo(bool status) { (void)status; }
};

} // namespace Zumbra::Velk::Mission::Inventory
