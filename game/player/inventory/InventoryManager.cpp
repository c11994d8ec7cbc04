/*
 * Tracks the player's weapons, ammunition and consumables and announces changes through its own
 * event controller. Equipment from the slots and the default ids becomes a list of weapon records;
 * SetCurrentWeapon picks one, builds its upgraded copy and raises the change event. Loaded rounds
 * live in both the record and the copy, carried rounds in storage with `ammoCount` as their
 * mirror, and a reload moves rounds between the two. The flags `canChangeWeapon` and
 * `infinityAmmo` are shared by the quest and vehicle weapon code and decide which of the other
 * methods take effect. PostResolved has to run first, since it fills the lists and the consumable
 * map.
 */
#include "game/player/inventory/InventoryManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/ui/CanvasManager.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Inventory::InventoryManager, "Zumbra.Velk.Mission.Inventory.InventoryManager")
{
    t.Implements<IInventoryManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved calls the input and storage managers directly and hands the canvas and
    // preference managers to the consumables.
    t.Mark<Velk::Common::Input::IInputManager, Global::Storage::IStorageManager, Global::Canvas::ICanvasSwitch,
           Global::Preferences::IPreferenceManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(defaultWeapons);
    ENGINE_FIELD(usableRepairKit);
    ENGINE_FIELD(usableArmor);
    ENGINE_FIELD(usableMedKit);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(storageManager);
    ENGINE_INJECT(inputManager);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(statsManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(playerShootManager);
    ENGINE_INJECT(achievementManager);
    ENGINE_INJECT(vfxManager);
}

namespace Zumbra::Velk::Mission::Inventory {

namespace EC = Velk::Common::EventController;
using EC::EventContextType;
using EC::InventoryEventParametrs;
using EC::Listener;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;
using Velk::Common::Weapon::IRangeWeapon;
using Velk::Common::Weapon::IWeapon;
using Velk::Common::Weapon::RangeWeaponInfo;
using Velk::Common::Weapon::WeaponInfo;
using Velk::Common::Weapon::WeaponType;

// The event controller exists from construction on, so others can add listeners before
// PostResolved has run.
InventoryManager::InventoryManager()
    : eventController(std::make_unique<EC::EventController<EC::InventoryEvent, InventoryEventParametrs>>())
{
    allEquippedItems.reserve(32);
    equippedWeapons.reserve(16);
}

// Copies the editor fields only. The copy gets its own event controller without the source's
// listeners, and its state keeps the defaults: `subscribed_` is false, so its own PostResolved
// subscribes it, and `usables` is empty rather than pointing into the source object.
InventoryManager::InventoryManager(const InventoryManager& other)
    : engine::Component(other),
      defaultWeapons(other.defaultWeapons),
      usableRepairKit(other.usableRepairKit),
      usableArmor(other.usableArmor),
      usableMedKit(other.usableMedKit),
      eventController(std::make_unique<EC::EventController<EC::InventoryEvent, InventoryEventParametrs>>())
{
    allEquippedItems.reserve(32);
    equippedWeapons.reserve(16);
}

InventoryManager::~InventoryManager() = default;

void InventoryManager::AddListenerOf(std::type_index eventClass, const Listener<InventoryEventParametrs>& listener,
                                     EventContextType context)
{
    eventController->AddListenerOf(eventClass, listener, context);
}

void InventoryManager::RemoveListenerOf(std::type_index eventClass, const Listener<InventoryEventParametrs>& listener,
                                        EventContextType context)
{
    eventController->RemoveListenerOf(eventClass, listener, context);
}

template <class TEvent>
void InventoryManager::Raise(const InventoryEventParametrs& parameters)
{
    eventController->RaiseEvent<TEvent>(parameters);
}

// ---- set-up

void InventoryManager::PostResolved()
{
    // Thrown before any list is built or event subscribed. UnequipQuestWeapon also relies on this
    // rule, because it goes back to index 0.
    if (defaultWeapons.empty()) {
        const engine::SceneObject* object = GetSceneObject();
        throw std::invalid_argument("Inventory '" + (object != nullptr ? object->Name() : std::string("?")) +
                                    "' has no default weapons: defaultWeapons needs at least one weapon id.");
    }
    RebuildEquippedLists();

    // Keeps a second PostResolved from subscribing the same handlers twice; the lists and
    // consumables are still set up again.
    if (!subscribed_) {
        inputManager->SubscribeToInputEvent(InputType::ChangeWeapon,
                                            InputAction::Bind(this, &InventoryManager::OnChangeWeaponInput), false);
        inputManager->SubscribeToInputEvent(InputType::UseRepaitKit,
                                            InputAction::Bind(this, &InventoryManager::OnRepairKitInput), false);
        inputManager->SubscribeToInputEvent(InputType::UseArmor,
                                            InputAction::Bind(this, &InventoryManager::OnArmorInput), false);
        inputManager->SubscribeToInputEvent(InputType::UseMedKit,
                                            InputAction::Bind(this, &InventoryManager::OnMedKitInput), false);
        slotsManager->AddListener<EC::SlotsEquipmentEvent>(
            Listener<EC::SlotsEquipmentEventParametrs>::Bind(this, &InventoryManager::OnSlotsEquipment),
            EventContextType::Scene);
        storageManager->AddListener<EC::StorageChangeCountEvent>(
            Listener<EC::StorageEventParametrs>::Bind(this, &InventoryManager::OnStorageChange), EventContextType::Scene);
        currentActorProcessor->AddListener<EC::PlayerActorChangeEvent>(
            Listener<EC::PlayerActorEventParametrs>::Bind(this, &InventoryManager::OnActorChange),
            EventContextType::Scene);
        subscribed_ = true;
    }

    UsableItemServices services;
    services.storageManager = storageManager;
    services.preferenceManager = preferenceManager;
    services.canvasManager = canvasManager;
    services.playerManager = playerManager;
    services.soundManager = soundManager;
    services.vfxManager = vfxManager;
    services.achievementManager = achievementManager;
    services.currentActorProcessor = currentActorProcessor;
    usableRepairKit.InitItem(services);
    usableArmor.InitItem(services);
    usableMedKit.InitItem(services);
    // The map holds plain pointers to this object's own members, so it owns nothing and its
    // entries live as long as the inventory.
    usables.clear();
    usables.emplace(RepairKitId, &usableRepairKit);
    usables.emplace(ArmorId, &usableArmor);
    usables.emplace(MedKitId, &usableMedKit);
}

void InventoryManager::OnDestroy()
{
    if (subscribed_ && inputManager != nullptr) {
        inputManager->UnsubscribeFromInputEvent(InputType::ChangeWeapon,
                                                InputAction::Bind(this, &InventoryManager::OnChangeWeaponInput));
    }
}

// ---- equipped lists

void InventoryManager::RebuildEquippedLists()
{
    allEquippedItems.clear();
    equippedClothes.clear();
    equippedWeapons.clear();
    slotsManager->GetAllEquippedItems(allEquippedItems, "");
    // The defaults go in first, so changes in the slots don't move their indices.
    for (const std::string& id : defaultWeapons) {
        equippedWeapons.push_back(&databaseManager->GetInfo<WeaponInfo>(id));
    }
    // Sorted by actual record type; an item that is neither clothes nor a weapon stays only in
    // `allEquippedItems`.
    for (Velk::Common::Database::IInfo* item : allEquippedItems) {
        if (auto* clothes = dynamic_cast<Velk::Common::Clothes::ClothesInfo*>(item)) {
            equippedClothes.push_back(clothes);
        } else if (auto* weapon = dynamic_cast<WeaponInfo*>(item)) {
            equippedWeapons.push_back(weapon);
        }
    }
    // While a quest or vehicle weapon locks the choice, the lists are refreshed but the current
    // weapon is left alone.
    if (canChangeWeapon) {
        if (equippedWeapons.empty()) {
            // Nothing to hold: no weapon is current rather than one outside the list.
            currentWeaponIndex = 0;
            SelectNoWeapon();
        } else {
            // The index is kept, not the weapon: if index 4 was current and three weapons remain,
            // index 2 becomes current. SetCurrentWeapon runs even for an unchanged index, which
            // rebuilds the upgraded copy and raises the event again.
            currentWeaponIndex = std::clamp(currentWeaponIndex, 0, static_cast<int>(equippedWeapons.size()) - 1);
            SetCurrentWeapon(*equippedWeapons[static_cast<std::size_t>(currentWeaponIndex)]);
        }
    }
    Raise<EC::ChangeClothEvent>({});
}

// ---- the current weapon

void InventoryManager::ReplaceWeapon(int weaponIndex)
{
    // Choosing the current index again does nothing. While the choice is locked even an index
    // outside the list returns quietly instead of throwing.
    if (weaponIndex == currentWeaponIndex || !canChangeWeapon) {
        return;
    }
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(equippedWeapons.size())) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the "
                                "collection. (Parameter 'index') Actual value was " +
                                std::to_string(weaponIndex) + ".");
    }
    currentWeaponIndex = weaponIndex;
    SetCurrentWeapon(*equippedWeapons[static_cast<std::size_t>(weaponIndex)]);
}

void InventoryManager::SetCurrentWeapon(WeaponInfo& record)
{
    currentWeapon = &record;
    if (record.weaponType != WeaponType::Melee) {
        if (const auto* range = dynamic_cast<const RangeWeaponInfo*>(&record)) {
            ammoType = range->ammoType;
        } else {
            ammoType.clear();
        }
        // Carried rounds are read from storage into `ammoCount`. EquipQuestWeapon sets
        // `infinityAmmo` before it gets here, which makes SetCarriedAmmo return at once, so the
        // 999 isn't written to storage.
        SetCarriedAmmo(questWeaponEquiped ? InfinityAmmoCount : storageManager->GetItemCount(ammoType));
    }
    // The assignment destroys the previous copy, so a pointer taken earlier from GetCurrentWeapon
    // is dead from here on. Listeners get the new one through the event below, without ownership.
    calculatedWeapon = CalculateWeapon(record, [this](std::string_view statId) { return StatValue(statId); });
    InventoryEventParametrs parameters;
    parameters.WeaponParametrs.NewCurrentWeapon = calculatedWeapon.get();
    parameters.AmmoParametrs = infinityAmmo ? InventoryEventParametrs::AmmoParametrsRecord{InfinityAmmoCount, InfinityAmmoCount}
                                            : InventoryEventParametrs::AmmoParametrsRecord{CartridgeAmmo(), ammoCount};
    Raise<EC::ChangeCurrentWeaponEvent>(parameters);
}

void InventoryManager::SelectNoWeapon()
{
    // Repeated rebuilds with an empty list raise the event only the first time.
    if (currentWeapon == nullptr && calculatedWeapon == nullptr) {
        return;
    }
    currentWeapon = nullptr;
    calculatedWeapon.reset();
    ammoType.clear();
    ammoCount = 0;
    // Drops a running reload too. All state is cleared before the event, so a listener that asks
    // back already finds no weapon.
    reloadStopTime = -1.0f;
    Raise<EC::ChangeCurrentWeaponEvent>({});
}

float InventoryManager::StatValue(std::string_view statId) const { return statsManager->GetStatValue(statId); }

void InventoryManager::SwitchWeapon(bool toRight)
{
    if (!canChangeWeapon || equippedWeapons.empty()) {
        return;
    }
    const int n = static_cast<int>(equippedWeapons.size());
    // Adding n keeps the left operand non-negative, since % in C++ keeps the sign. With three
    // weapons, left from 0 gives (0 + 3 - 1) % 3 = 2 and right from 2 gives 6 % 3 = 0. With one
    // weapon the result is the current index, which ReplaceWeapon ignores.
    ReplaceWeapon((currentWeaponIndex + n + (toRight ? 1 : -1)) % n);
}

void InventoryManager::OnChangeWeaponInput(float value)
{
    // Only full deflection switches; the return to 0 and values in between are ignored.
    if (value == 1.0f || value == -1.0f) {
        SwitchWeapon(value == 1.0f);
    }
}

// Returns the first match by weapon name, or -1 when none is equipped.
int InventoryManager::GetEquipedWeaponIndex(std::string_view weaponName) const
{
    for (std::size_t i = 0; i < equippedWeapons.size(); ++i) {
        if (equippedWeapons[i]->weaponName == weaponName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void InventoryManager::GetAllEquippedWeaponsSprites(std::vector<const engine::Sprite*>& sprites,
                                                    int& currentIndex) const
{
    // A locked choice yields a single icon, which is nullptr if no weapon is current.
    if (!canChangeWeapon) {
        sprites.push_back(currentWeapon != nullptr ? currentWeapon->Icon() : nullptr);
        currentIndex = 0;
        return;
    }
    // Icons are appended and the vector isn't cleared, so `currentIndex` matches a sprite's
    // position only if the caller passes an empty vector.
    for (const WeaponInfo* weapon : equippedWeapons) {
        sprites.push_back(weapon->Icon());
    }
    currentIndex = currentWeaponIndex;
}

bool InventoryManager::GetWeaponAmmo(int index, PlayerWeaponAmmo& weaponAmmo) const
{
    // Zeroed first, so each false return leaves the caller with 0 and 0.
    weaponAmmo = {};
    // With infinite ammunition the index is ignored and the current weapon decides.
    if (infinityAmmo) {
        if (dynamic_cast<const RangeWeaponInfo*>(currentWeapon) == nullptr) {
            return false;
        }
        weaponAmmo = {InfinityAmmoCount, InfinityAmmoCount};
        return true;
    }
    if (index < 0 || index >= static_cast<int>(equippedWeapons.size())) {
        return false;
    }
    const auto* range = dynamic_cast<const RangeWeaponInfo*>(equippedWeapons[static_cast<std::size_t>(index)]);
    if (range == nullptr) {
        return false;
    }
    weaponAmmo.CartridgeAmmo = range->cartridgeAmmo;
    // Asked from storage because `ammoCount` mirrors only the current weapon's ammunition type.
    weaponAmmo.TotalAmmo = storageManager->GetItemCount(range->ammoType);
    return true;
}

// ---- ammunition

int InventoryManager::CartridgeAmmo() const
{
    if (infinityAmmo) {
        return InfinityAmmoCount;
    }
    // With no current weapon the cast of a null pointer gives null, so the result is 0.
    const auto* range = dynamic_cast<const IRangeWeapon*>(calculatedWeapon.get());
    return range != nullptr ? range->CartridgeAmmo() : 0;
}

void InventoryManager::SetCartridgeAmmo(int value)
{
    if (infinityAmmo) {
        return;
    }
    // Both places are written: the record keeps the rounds when another weapon is chosen and the
    // copy is replaced, and GetWeaponAmmo reads it, while CartridgeAmmo reads the copy.
    if (auto* record = dynamic_cast<RangeWeaponInfo*>(currentWeapon)) {
        record->cartridgeAmmo = value;
    }
    if (auto* range = dynamic_cast<IRangeWeapon*>(calculatedWeapon.get())) {
        range->SetCartridgeAmmo(value);
    }
}

void InventoryManager::SetCarriedAmmo(int value)
{
    if (infinityAmmo) {
        return;
    }
    // The mirror and the stored count of `ammoType` change together; writing only one would leave
    // them apart.
    ammoCount = value;
    storageManager->SetItemCount(ammoType, value);
}

int InventoryManager::CartrigeClipSize() const
{
    if (infinityAmmo) {
        return InfinityAmmoCount;
    }
    const auto* range = dynamic_cast<const IRangeWeapon*>(calculatedWeapon.get());
    return range != nullptr ? range->CartridgeClipSize() : 0;
}

float InventoryManager::ReloadTime() const
{
    const auto* range = dynamic_cast<const IRangeWeapon*>(calculatedWeapon.get());
    return range != nullptr ? shootUtils.GetRechargeTime(*range) : 0.0f;
}

// Having no weapon counts as melee, so callers that check this first need no separate null check.
bool InventoryManager::IsCurrentMelee() const
{
    return currentWeapon == nullptr || currentWeapon->weaponType == WeaponType::Melee;
}

void InventoryManager::RaiseAmmoChange(IWeapon* weapon)
{
    InventoryEventParametrs parameters;
    parameters.WeaponParametrs.NewCurrentWeapon = weapon;
    parameters.AmmoParametrs = {CartridgeAmmo(), ammoCount};
    Raise<EC::ChangeAmmoCountEvent>(parameters);
}

void InventoryManager::DecreaseAmmo()
{
    // An empty clip or infinite ammunition means no change and no event.
    if (infinityAmmo || CartridgeAmmo() <= 0) {
        return;
    }
    SetCartridgeAmmo(CartridgeAmmo() - 1);
    RaiseAmmoChange(currentWeapon);
}

// Asking has a side effect: an empty clip with rounds in reserve starts a reload. The answer is
// false until FinishReload has refilled the clip. Infinite ammunition is tested first, so it gives
// true even for a melee weapon.
bool InventoryManager::IsAvailableToShoot()
{
    if (infinityAmmo) {
        return true;
    }
    if (IsCurrentMelee()) {
        return false;
    }
    if (CartridgeAmmo() == 0 && ammoCount > 0) {
        StartReloading();
    }
    return CartridgeAmmo() > 0 && reloadStopTime == -1.0f;
}

void InventoryManager::StartReloading()
{
    // A running reload isn't restarted, so repeated calls can't push its end back. With infinite
    // ammunition the clip and its size both read 999, so the last test refuses the reload.
    if (IsCurrentMelee() || reloadStopTime > 0.0f || ammoCount == 0 || CartridgeAmmo() == CartrigeClipSize()) {
        return;
    }
    // The end is an absolute game time: starting at 12.0 with a reload of 1.5 seconds gives 13.5.
    // The value -1 means no reload.
    reloadStopTime = engine::Time::GameTime() + ReloadTime();
    Raise<EC::StartReloadEvent>({});
}

void InventoryManager::FinishReload()
{
    if (!infinityAmmo) {
        // The loaded rounds go back to the reserve first, so none are lost. With a clip of 30, 10
        // loaded and 50 carried: carried becomes 60, loaded min(30, 60) = 30, carried 30. With
        // only 5 carried: 15, then 15 loaded and 0 carried.
        SetCarriedAmmo(ammoCount + CartridgeAmmo());
        SetCartridgeAmmo(std::min(CartrigeClipSize(), ammoCount));
        SetCarriedAmmo(ammoCount - CartridgeAmmo());
    }
    RaiseAmmoChange(nullptr);
    Raise<EC::EndReloadEvent>({});
    // Reset after both events, so their listeners still see the weapon as reloading.
    reloadStopTime = -1.0f;
}

void InventoryManager::OnUpdate()
{
    if (!IsCurrentMelee() && reloadStopTime > 0.0f && engine::Time::GameTime() >= reloadStopTime) {
        FinishReload();
    }
    usableRepairKit.ProcessUpdate();
    usableArmor.ProcessUpdate();
    usableMedKit.ProcessUpdate();
}

void InventoryManager::OnStorageChange(const EC::StorageEventParametrs& parameters)
{
    // Only a change of the current firearm's own ammunition type matters here; other weapons read
    // storage when they become current.
    if (IsCurrentMelee() || dynamic_cast<const RangeWeaponInfo*>(currentWeapon) == nullptr ||
        parameters.ItemId != ammoType) {
        return;
    }
    ammoCount = parameters.NewValue;
    RaiseAmmoChange(nullptr);
}

void InventoryManager::ToggleInfinityAmmo(bool status)
{
#if VELK_DEVELOPMENT_BUILD
    // Takes effect in development builds only; elsewhere the call changes nothing.
    infinityAmmo = status;
#else
    (void)status;
#endif
}

// ---- quest and vehicle weapons

void InventoryManager::EquipQuestWeapon(std::string_view nameWeapon)
{
    WeaponInfo& record = databaseManager->GetInfo<WeaponInfo>(nameWeapon);
    // Checked before any flag is touched, so a wrong id throws and leaves the inventory as it was.
    if (record.ShopCategory() != Global::Shop::ShopCategory::QuestWeapon) {
        throw std::invalid_argument("Non questWeapon!!!");
    }
    // The flags come before SetCurrentWeapon, which reads them to choose the ammunition numbers it
    // stores and sends.
    canChangeWeapon = false;
    questWeaponEquiped = true;
    infinityAmmo = true;
    // -1 lies outside the list, so the later ReplaceWeapon(0) isn't taken for the current index
    // and skipped.
    currentWeaponIndex = -1;
    SetCurrentWeapon(record);
}

void InventoryManager::UnequipQuestWeapon()
{
    if (!questWeaponEquiped) {
        return;
    }
    questWeaponEquiped = false;
    if (vehicleWeaponEquiped) {
        // The vehicle's guns still lock the choice; leaving the vehicle gives it back.
        return;
    }
    // Both flags have to be reset before ReplaceWeapon, which does nothing while the choice is
    // locked and reads the real ammunition only with `infinityAmmo` off. The player gets the first
    // default weapon, not the one held before the quest.
    infinityAmmo = false;
    canChangeWeapon = true;
    ReplaceWeapon(0);
}

void InventoryManager::EquipVehicleWeapon(std::string_view nameWeapon, const std::vector<engine::Transform*>& muzzles,
                                          int slotNumber)
{
    if (nameWeapon.empty()) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'nameWeapon')");
    }
    WeaponInfo& record = databaseManager->GetInfo<WeaponInfo>(nameWeapon);
    if (record.ShopCategory() != Global::Shop::ShopCategory::VehicleWeapon) {
        throw std::invalid_argument("Non Vehicle weapon!!!");
    }
    // Unlike a quest weapon, a vehicle gun doesn't become the current weapon: it goes to the
    // shooting slot, while `currentWeapon` and its index stay and no change event is raised.
    std::unique_ptr<ResultingWeapon> computed =
        CalculateWeapon(record, [this](std::string_view statId) { return StatValue(statId); });
    infinityAmmo = true;
    canChangeWeapon = false;
    vehicleWeaponEquiped = true;
    playerShootManager->EquipSlotWeapon(computed.get(), muzzles, slotNumber);
    if (slotNumber >= 0 && slotNumber < static_cast<int>(vehicleWeapons.size())) {
        // The slot's previous gun is destroyed by this move, after the shoot manager has been
        // given its replacement.
        vehicleWeapons[static_cast<std::size_t>(slotNumber)] = std::move(computed);
    }
}

void InventoryManager::UnequipVehicleWeapon()
{
    vehicleWeaponEquiped = false;
    // Back to the mode in force before the vehicle: a quest weapon keeps its lock and its ammunition.
    infinityAmmo = questWeaponEquiped;
    canChangeWeapon = !questWeaponEquiped;
    // The shooting slots hold plain pointers to these guns, so they are emptied before the guns
    // are destroyed below.
    playerShootManager->UnequipAllVehicleSlotWeapon();
    for (auto& weapon : vehicleWeapons) {
        weapon.reset();
    }
}

// ---- consumables

BaseUsableItem* InventoryManager::GetUsable(std::string_view usableId) const
{
    // The map's transparent comparison finds a string_view without building a std::string.
    const auto found = usables.find(usableId);
    return found != usables.end() ? found->second : nullptr;
}

void InventoryManager::UseExtraUsable(std::string_view usableId)
{
    BaseUsableItem* usable = GetUsable(usableId);
    if (usable == nullptr) {
        return;
    }
    // The extra item is stored before UseItem runs, so the use doesn't depend on what the player
    // already had. An unknown id returned above and adds nothing.
    storageManager->ChangeItemCount(usableId, 1);
    usable->UseItem();
}

void InventoryManager::OnRepairKitInput(float value)
{
    // Only the full press value of 1 uses the item, so the release back to 0 doesn't use another.
    // The armour and medkit handlers follow the same rule.
    if (value == 1.0f) {
        usableRepairKit.UseItem();
    }
}

void InventoryManager::OnArmorInput(float value)
{
    if (value == 1.0f) {
        usableArmor.UseItem();
    }
}

void InventoryManager::OnMedKitInput(float value)
{
    if (value == 1.0f) {
        usableMedKit.UseItem();
    }
}

} // namespace Zumbra::Velk::Mission::Inventory
