#pragma once

#include "engine/core/Component.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/records/AbilityInfo.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Slots {

using SlotsEvents = Common::EventController::IEventController<Common::EventController::SlotsEquipmentEvent,
                                                              Common::EventController::SlotsEquipmentEventParametrs>;

/// What the player has equipped: clothes by body slot, weapons by weapon slot, stat skills and abilities.
class ISlotsManager : public virtual Corvane::Core::IPostResolved, public SlotsEvents {
public:
    ENGINE_INTERFACE(ISlotsManager, "Zumbra.Velk.Global.Slots.ISlotsManager", Corvane::Core::IPostResolved,
                     SlotsEvents)
    /// Equips the entry as clothes, weapon, skill or ability; logs "Tried to equip unequippable" when it
    /// is none of them or already equipped. An id no database holds throws std::out_of_range.
    virtual void EquipItem(std::string_view itemID) = 0;
    /// Puts an ability into a place (0..5), replacing what was there.
    virtual void EquipAbilityInSlot(std::string_view abilityID, int slotIndex) = 0;
    /// Takes off clothes, a weapon or an ability (skills stay); silent when it is not equipped.
    virtual void UnequipItem(std::string_view itemID) = 0;
    /// True when the id is equipped in any way.
    virtual bool IsItemEquipped(std::string_view itemID) const = 0;
    /// Appends the equipped entries in database order, optionally as if `itemIdForPreview` were worn.
    virtual void GetAllEquippedItems(std::vector<Common::Database::IInfo*>& allEquippedItems,
                                     std::string_view itemIdForPreview) const = 0;
    /// Appends the equipped clothes in database order.
    virtual void GetAllEquippedClothes(std::vector<Common::Clothes::ClothesInfo*>& equipedClothes) const = 0;
    /// The piece in the slot, or nullptr.
    virtual Common::Clothes::ClothesInfo* GetClothInSlot(Common::Clothes::ClothesSlot slot) const = 0;
    /// Adds each placed ability with its place index.
    virtual void GetAllEqippedAbilities(std::map<Common::Database::IInfo*, int>& abilitiesDict) const = 0;
};

class SlotsManager final : public engine::Component, public ISlotsManager {
    ENGINE_COMPONENT(SlotsManager, engine::Component)

public:
    static constexpr int ActiveAbilitySlotsCount = 3;
    static constexpr int PassiveAbilitySlotsCount = 3;

    SlotsManager() = default;
    SlotsManager(const SlotsManager& other) : engine::Component(other) {}

    void EquipItem(std::string_view itemID) override;
    void EquipAbilityInSlot(std::string_view abilityID, int slotIndex) override;
    void UnequipItem(std::string_view itemID) override;
    bool IsItemEquipped(std::string_view itemID) const override;
    void GetAllEquippedItems(std::vector<Common::Database::IInfo*>& allEquippedItems,
                             std::string_view itemIdForPreview) const override;
    void GetAllEquippedClothes(std::vector<Common::Clothes::ClothesInfo*>& equipedClothes) const override;
    Common::Clothes::ClothesInfo* GetClothInSlot(Common::Clothes::ClothesSlot slot) const override;
    void GetAllEqippedAbilities(std::map<Common::Database::IInfo*, int>& abilitiesDict) const override;
    void PostResolved() override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::SlotsEquipmentEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::SlotsEquipmentEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;

    /// The ability ids by place (empty: free).
    const std::vector<std::string>& AbilityPlaces() const { return equippedAbilities->Items; }

private:
    /// Creates the event controller on first need (listeners may subscribe before start-up).
    void EnsureController();
    bool EquipAsClothes(Common::Database::IInfo& info);
    bool EquipAsWeapon(Common::Database::IInfo& info);
    bool EquipAsSkill(Common::Database::IInfo& info);
    bool EquipAsAbility(Common::Database::IInfo& info);
    bool UnequipAbility(const std::string& id);
    void Raise();

    Common::Database::IDatabaseManager* databaseManager = nullptr;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::SlotsEquipmentEvent,
                                                             Common::EventController::SlotsEquipmentEventParametrs>>
        eventController;
    std::shared_ptr<Preferences::StringSetValue> equippedClothes = std::make_shared<Preferences::StringSetValue>();
    std::shared_ptr<Preferences::StringSetValue> equippedWeapons = std::make_shared<Preferences::StringSetValue>();
    std::shared_ptr<Preferences::StringSetValue> equippedSkills = std::make_shared<Preferences::StringSetValue>();
    std::shared_ptr<Preferences::StringArrayValue> equippedAbilities = std::make_shared<Preferences::StringArrayValue>();
    std::map<Common::Clothes::ClothesSlot, std::string> clothesEquipment;
    std::map<Common::Weapon::WeaponSlot, std::string> weaponEquipment;
};

} // namespace Zumbra::Velk::Global::Slots
