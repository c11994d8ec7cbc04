#pragma once

// The inventory as the rest of the game uses it: the equipped weapons and the current one with its
// ammunition and reload, quest and vehicle weapons, and the consumables. The player subsystem implements
// it (InventoryManager); the defaults answer "nothing carried", so fakes override only what they need.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"

#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {
class Sprite;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
class WeaponInfo;
} // namespace Zumbra::Velk::Common::Weapon

namespace Zumbra::Velk::Mission::Inventory {

using InventoryEvents = Velk::Common::EventController::IEventController<Velk::Common::EventController::InventoryEvent,
                                                                  Velk::Common::EventController::InventoryEventParametrs>;

/// The rounds of one equipped firearm.
struct PlayerWeaponAmmo {
    int TotalAmmo = 0;
    int CartridgeAmmo = 0;
};

class IInventoryManager : public virtual Corvane::Core::IBean, public InventoryEvents {
public:
    ENGINE_INTERFACE(IInventoryManager, "Zumbra.Velk.Mission.Inventory.IInventoryManager", Corvane::Core::IBean,
                     InventoryEvents)

    /// True when the current weapon may fire now; an empty clip with carried rounds starts a reload first.
    virtual bool IsAvailableToShoot() { return false; }
    /// The weapon in use (upgraded by the stats); nullptr for none.
    virtual Velk::Common::Weapon::IWeapon* GetCurrentWeapon() const { return nullptr; }
    /// The configuration entry of the weapon in use; nullptr for none.
    virtual Velk::Common::Weapon::WeaponInfo* GetCurrentWeaponInfo() const { return nullptr; }
    /// Takes one round from the clip (nothing with infinite ammunition or an empty clip).
    virtual void DecreaseAmmo() {}
    /// False while a quest weapon or vehicle guns lock the choice.
    virtual bool CanChangeWeapon() const { return true; }
    virtual bool WeaponIsReloading() const { return false; }
    /// Makes the equipped weapon at the index current (nothing while locked or when it already is);
    /// throws std::out_of_range for an index outside the list.
    virtual void ReplaceWeapon(int weaponIndex) { (void)weaponIndex; }
    /// The next (toRight) or previous equipped weapon, wrapping at both ends.
    virtual void SwitchWeapon(bool toRight) { (void)toRight; }
    /// Carried rounds of the current firearm (999 with infinite ammunition).
    virtual int GetTotalAmmo() const { return 0; }
    /// Loaded rounds of the current firearm (999 with infinite ammunition).
    virtual int GetLoadedAmmo() const { return 0; }
    /// Appends the icons of the selectable weapons and gives the current one's index.
    virtual void GetAllEquippedWeaponsSprites(std::vector<const engine::Sprite*>& sprites, int& currentIndex) const
    {
        (void)sprites;
        currentIndex = 0;
    }
    /// The rounds of the equipped firearm at the index; false for another weapon or index.
    virtual bool GetWeaponAmmo(int index, PlayerWeaponAmmo& weaponAmmo) const
    {
        (void)index;
        weaponAmmo = {};
        return false;
    }
    /// Gives the player's choice back after a quest weapon.
    virtual void UnequipQuestWeapon() {}
    /// Replaces the player's choice by a quest weapon with infinite ammunition; throws "Non questWeapon!!!"
    /// for a weapon of another shop category.
    virtual void EquipQuestWeapon(std::string_view nameWeapon) { (void)nameWeapon; }
    /// The index of the equipped weapon with the id; -1 when none.
    virtual int GetEquipedWeaponIndex(std::string_view weaponName) const
    {
        (void)weaponName;
        return -1;
    }
    /// Fits a vehicle gun to a shooting slot; throws std::invalid_argument for an empty name and
    /// "Non Vehicle weapon!!!" for a weapon of another shop category.
    virtual void EquipVehicleWeapon(std::string_view nameWeapon, const std::vector<engine::Transform*>& muzzles,
                                    int slotNumber)
    {
        (void)nameWeapon;
        (void)muzzles;
        (void)slotNumber;
    }
    /// Takes the vehicle guns off and gives the player's choice back.
    virtual void UnequipVehicleWeapon() {}
    /// Turns unlimited ammunition on or off (a developer cheat: does nothing in release builds).
    virtual void ToggleInfinityAmmo(bool status) { (void)status; }
    /// A free use of a consumable: adds one to storage and uses it.
    virtual void UseExtraUsable(std::string_view usableId) { (void)usableId; }
    /// Starts a reload of the current firearm when it can take rounds.
    virtual void StartReloading() {}

    // The inventory's events (ChangeCurrentWeaponEvent, ChangeAmmoCountEvent, StartReloadEvent,
    // EndReloadEvent, ChangeClothEvent).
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
