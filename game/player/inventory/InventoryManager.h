#pragma once

// What the player carries: the equipped weapons (the default ones first, then those of the equipment
// slots) and clothes, the current weapon with its stat-upgraded copy, the current firearm's ammunition and
// reload, a quest weapon that replaces the player's choice, the guns of the vehicle the player sits in,
// and the medkit, armour and repair kit with their automatic use.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/events/EventController.h"
#include "game/player/IInventoryManager.h"
#include "game/player/inventory/ResultingWeapons.h"
#include "game/player/inventory/UsableItems.h"
#include "game/player/shooting/ShootUtils.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Clothes {
class ClothesInfo;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
class IInfo;
} // namespace Zumbra::Velk::Common::Database
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Global::Stats {
class IStatsManager;
}
namespace Zumbra::Velk::Global::Slots {
class ISlotsManager;
}
namespace Zumbra::Velk::Mission::PlayerShoot {
class IPlayerShootManager;
}

namespace Zumbra::Velk::Mission::Inventory {

class InventoryManager final : public engine::Component, public IInventoryManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(InventoryManager, engine::Component)

public:
    /// The rounds shown and counted while ammunition is infinite.
    static constexpr int InfinityAmmoCount = 999;
    static constexpr const char* RepairKitId = "Item/RepairKit";
    static constexpr const char* ArmorId = "Item/Armor";
    static constexpr const char* MedKitId = "Item/SmallMedkit";

    InventoryManager();
    InventoryManager(const InventoryManager& other);
    ~InventoryManager() override;

    // ---- editor fields
    /// Ids of the weapons the player always has; at least one (they come first in the list).
    std::vector<std::string> defaultWeapons;
    UsableRepairKit usableRepairKit;
    UsableArmor usableArmor;
    UsableMedKit usableMedKit;

    // ---- IInventoryManager
    bool IsAvailableToShoot() override;
    Velk::Common::Weapon::IWeapon* GetCurrentWeapon() const override { return calculatedWeapon.get(); }
    Velk::Common::Weapon::WeaponInfo* GetCurrentWeaponInfo() const override { return currentWeapon; }
    void DecreaseAmmo() override;
    bool CanChangeWeapon() const override { return canChangeWeapon; }
    bool WeaponIsReloading() const override { return reloadStopTime > 0.0f; }
    void ReplaceWeapon(int weaponIndex) override;
    void SwitchWeapon(bool toRight) override;
    int GetTotalAmmo() const override { return infinityAmmo ? InfinityAmmoCount : ammoCount; }
    int GetLoadedAmmo() const override { return infinityAmmo ? InfinityAmmoCount : CartridgeAmmo(); }
    void GetAllEquippedWeaponsSprites(std::vector<const engine::Sprite*>& sprites, int& currentIndex) const override;
    bool GetWeaponAmmo(int index, PlayerWeaponAmmo& weaponAmmo) const override;
    void UnequipQuestWeapon() override;
    void EquipQuestWeapon(std::string_view nameWeapon) override;
    int GetEquipedWeaponIndex(std::string_view weaponName) const override;
    void EquipVehicleWeapon(std::string_view nameWeapon, const std::vector<engine::Transform*>& muzzles,
                            int slotNumber) override;
    void UnequipVehicleWeapon() override;
    void ToggleInfinityAmmo(bool status) override;
    void UseExtraUsable(std::string_view usableId) override;
    void StartReloading() override;
    void AddListenerOf(std::type_index eventClass,
                       const Velk::Common::EventController::Listener<Velk::Common::EventController::InventoryEventParametrs>& listener,
                       Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Velk::Common::EventController::Listener<Velk::Common::EventController::InventoryEventParametrs>& listener,
                          Velk::Common::EventController::EventContextType context) override;

    /// Builds the equipped lists, subscribes its inputs and events and initialises the consumables.
    /// Throws std::invalid_argument naming the inventory when it has no default weapon.
    void PostResolved() override;
    /// Finishes a due reload, then lets the consumables use themselves.
    void OnUpdate() override;
    void OnDestroy() override;

    // ---- state for the owner's tests and the panels
    /// Loaded rounds of the current firearm (999 with infinite ammunition, 0 for another weapon).
    int CartridgeAmmo() const;
    /// Rounds of a full clip of the current firearm (999 with infinite ammunition).
    int CartrigeClipSize() const;
    int CarriedAmmo() const { return ammoCount; }
    bool IsReloading() const { return reloadStopTime != -1.0f; }
    /// Seconds a reload of the current firearm takes.
    float ReloadTime() const;
    int CurrentWeaponIndex() const { return currentWeaponIndex; }
    const std::vector<Velk::Common::Weapon::WeaponInfo*>& EquippedWeapons() const { return equippedWeapons; }
    const std::vector<Velk::Common::Clothes::ClothesInfo*>& EquippedClothes() const { return equippedClothes; }
    bool IsInfinityAmmo() const { return infinityAmmo; }
    bool IsQuestWeaponEquiped() const { return questWeaponEquiped; }
    /// The consumable kept under an item id; nullptr for another id.
    BaseUsableItem* GetUsable(std::string_view usableId) const;

private:
    void RebuildEquippedLists();
    /// Makes the record current: ammunition, the stat-upgraded copy and ChangeCurrentWeaponEvent.
    void SetCurrentWeapon(Velk::Common::Weapon::WeaponInfo& record);
    /// No weapon is current (the equipped list is empty); the listeners hear of it once.
    void SelectNoWeapon();
    void SetCartridgeAmmo(int value);
    void SetCarriedAmmo(int value);
    bool IsCurrentMelee() const;
    void FinishReload();
    float StatValue(std::string_view statId) const;
    void RaiseAmmoChange(Velk::Common::Weapon::IWeapon* weapon);
    void OnChangeWeaponInput(float value);
    void OnRepairKitInput(float value);
    void OnArmorInput(float value);
    void OnMedKitInput(float value);
    void OnSlotsEquipment(const Velk::Common::EventController::SlotsEquipmentEventParametrs&) { RebuildEquippedLists(); }
    void OnStorageChange(const Velk::Common::EventController::StorageEventParametrs& parameters);
    void OnActorChange(const Velk::Common::EventController::PlayerActorEventParametrs&) { reloadStopTime = -1.0f; }
    template <class TEvent>
    void Raise(const Velk::Common::EventController::InventoryEventParametrs& parameters);

    // ---- injected
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Global::Storage::IStorageManager* storageManager = nullptr;
    Velk::Common::Input::IInputManager* inputManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
    Global::Canvas::ICanvasSwitch* canvasManager = nullptr;
    Velk::Common::Database::IDatabaseManager* databaseManager = nullptr;
    Global::Stats::IStatsManager* statsManager = nullptr;
    Global::Sound::ISoundManager* soundManager = nullptr;
    Global::Slots::ISlotsManager* slotsManager = nullptr;
    PlayerShoot::IPlayerShootManager* playerShootManager = nullptr;
    Global::Achievements::IAchievementManager* achievementManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;

    // ---- state
    std::unique_ptr<Velk::Common::EventController::EventController<Velk::Common::EventController::InventoryEvent,
                                                                   Velk::Common::EventController::InventoryEventParametrs>>
        eventController;
    std::vector<Velk::Common::Clothes::ClothesInfo*> equippedClothes;
    std::vector<Velk::Common::Weapon::WeaponInfo*> equippedWeapons;
    std::map<std::string, BaseUsableItem*, std::less<>> usables;
    float reloadStopTime = -1.0f;
    std::vector<Velk::Common::Database::IInfo*> allEquippedItems;
    int currentWeaponIndex = 0;
    Velk::Common::Weapon::WeaponInfo* currentWeapon = nullptr;
    std::unique_ptr<ResultingWeapon> calculatedWeapon;
    std::string ammoType;
    int ammoCount = 0;
    bool questWeaponEquiped = false;
    bool infinityAmmo = false;
    bool canChangeWeapon = true;
    bool vehicleWeaponEquiped = false;
    // The computed vehicle guns, kept while they sit in the shooting slots.
    std::array<std::unique_ptr<ResultingWeapon>, 2> vehicleWeapons;
    PlayerShoot::ShootUtils shootUtils;
    bool subscribed_ = false;
};

} // namespace Zumbra::Velk::Mission::Inventory
