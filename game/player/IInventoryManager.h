#pragma once

// The inventory as the framework's developer panel and the player's parts use it; the player
// subsystem's inventory part implements and extends it.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"

#include <typeindex>

namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
class WeaponInfo;
} // namespace Zumbra::Velk::Common::Weapon

namespace Zumbra::Velk::Mission::Inventory {

using InventoryEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::InventoryEvent,
                                                                  Velk::Common::EventController::InventoryEventParametrs>;

class IInventoryManager : public virtual Corvane::Core::IBean, public InventoryEvents {
public:
    ENGINE_INTERFACE(IInventoryManager, "Zumbra.Velk.Mission.Inventory.IInventoryManager", Corvane::Core::IBean,
                     InventoryEvents)

    /// Turns unlimited ammunition on or off.
    virtual void ToggleInfinityAmmo(bool status) { (void)status; }
    /// The weapon in use; nullptr for none.
    virtual Velk::Common::Weapon::IWeapon* GetCurrentWeapon() const { return nullptr; }
    /// The configuration entry of the weapon in use; nullptr for none.
    virtual Velk::Common::Weapon::WeaponInfo* GetCurrentWeaponInfo() const { return nullptr; }

    // The inventory's events (ChangeCurrentWeaponEvent, StartReloadEvent, EndReloadEvent, ChangeClothEvent ...).
    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::InventoryEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::InventoryEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override
    {
        (void)eventClass;
        (void)listener;
        (void)context;
    }
};

} // namespace Zumbra::Velk::Mission::Inventory
