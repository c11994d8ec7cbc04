/*
 * Holds the equipment state in two forms: name sets and an array of ability places that are stored
 * through preferenceManager, and slot maps for clothes and weapons that live in memory and are
 * rebuilt from those sets at start. PostResolved loads and filters the stored values, so it has to
 * run before anything is equipped. EquipItem and UnequipItem then look an id up in the database,
 * let the type of its record pick the branch, change set and map together, save, and raise an
 * event. The event carries no data, so listeners such as StatsManager ask back through the query
 * methods.
 */
#include "game/services/meta/SlotsManager.h"

#include "engine/core/Log.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Global::Slots::SlotsManager, "Zumbra.Velk.Global.Slots.SlotsManager")
{
    t.Implements<ISlotsManager>();
    t.Mark(engine::TypeMark::Singleton);
    // The injected pointers start as nullptr, and PostResolved uses the database and preference
    // managers without a null check, so injection has to be finished before it runs.
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Global::Slots {

using Common::Clothes::ClothesInfo;
using Common::Clothes::ClothesSlot;
using Common::Database::IInfo;
using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::Listener;
using Common::EventController::SlotsEquipmentEvent;
using Common::EventController::SlotsEquipmentEventParametrs;
using Common::Stats::StatSkillInfo;
using Common::Weapon::WeaponInfo;
using Common::Weapon::WeaponSlot;
using Preferences::StringArrayValue;
using Preferences::StringSetValue;

namespace {
// 3 + 3 = 6 places in one array: indexes 0 to 2 are filled by active abilities and 3 to 5 by
// passive ones when EquipAsAbility picks the place. Changing either count moves the passive range
// and so changes what a stored array means.
constexpr int AbilityPlaceCount = SlotsManager::ActiveAbilitySlotsCount + SlotsManager::PassiveAbilitySlotsCount;
}

// Loads the stored sets first and derives the slot maps from them second, because the maps
// themselves are never saved. Only weapons and clothes are checked against the database here; an
// ability id it does not know is skipped later by GetAllEqippedAbilities.
void SlotsManager::PostResolved()
{
    EnsureController();
    equippedClothes = preferenceManager->LoadValue("EquippedClothes", std::make_shared<StringSetValue>());
    equippedWeapons = preferenceManager->LoadValue("EquippedWeapons", std::make_shared<StringSetValue>());
    equippedSkills = preferenceManager->LoadValue("EquippedSkills", std::make_shared<StringSetValue>());
    auto defaultAbilities = std::make_shared<StringArrayValue>();
    // An empty string marks a free place, so the default is six free places rather than an empty
    // array; the equip methods index into it directly.
    defaultAbilities->Items.assign(AbilityPlaceCount, std::string());
    equippedAbilities = preferenceManager->LoadValue("EquippedAbilities", defaultAbilities);
    if (equippedAbilities->Items.size() < static_cast<std::size_t>(AbilityPlaceCount)) {
        equippedAbilities->Items.resize(AbilityPlaceCount); // a short stored array must not index out of range
    }

    weaponEquipment.clear();
    // Each slot of the enum gets an entry with an empty name, which means free. The readers treat
    // a missing entry the same way.
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<WeaponSlot>{}).Entries()) {
        weaponEquipment[static_cast<WeaponSlot>(entry.value)] = std::string();
    }
    clothesEquipment.clear();
    for (const auto& entry : EngineEnumInfoOf(engine::TypeTag<ClothesSlot>{}).Entries()) {
        clothesEquipment[static_cast<ClothesSlot>(entry.value)] = std::string();
    }
    // A save from an older content version may name entries that no database holds any more: they are taken
    // off (their slots stay free) instead of stopping the start.
    const auto known = [this](const std::shared_ptr<StringSetValue>& set, const char* key, const auto& apply) {
        // Stays false when each entry was recognised, so an unchanged set is not written back.
        bool dropped = false;
        for (auto it = set->Items.begin(); it != set->Items.end();) {
            if (!apply(*it)) {
                engine::Log::Warning(std::string("SlotsManager: stored ") + key + " entry '" + *it +
                                     "' is no longer in the databases and is taken off");
                // The warning above reads the entry, so it has to come before the erase, which
                // invalidates the iterator. The erase returns the next element, which is why only
                // the other branch advances.
                it = set->Items.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
        if (dropped) {
            preferenceManager->SaveValue(key, set);
        }
    };
    known(equippedWeapons, "EquippedWeapons", [this](const std::string& id) {
        // A name that is found but belongs to another kind of record fails the cast and is taken
        // off just like an unknown one.
        const auto* weapon = dynamic_cast<const WeaponInfo*>(databaseManager->FindInfo(id));
        if (weapon == nullptr) {
            return false;
        }
        weaponEquipment[weapon->WeaponSlot()] = weapon->GetName();
        return true;
    });
    known(equippedClothes, "EquippedClothes", [this](const std::string& id) {
        const auto* clothes = dynamic_cast<const ClothesInfo*>(databaseManager->FindInfo(id));
        if (clothes == nullptr) {
            return false;
        }
        // One piece may cover several slots, and its name is entered in each of them.
        for (ClothesSlot slot : clothes->occupiedSlots) {
            clothesEquipment[slot] = clothes->GetName();
        }
        return true;
    });
}

// Listeners get an empty parameter object, so the sets and maps must already hold the new state
// when this is called.
void SlotsManager::Raise()
{
    if (eventController != nullptr) {
        eventController->RaiseEvent<SlotsEquipmentEvent>({});
    }
}

void SlotsManager::EquipItem(std::string_view itemID)
{
    IInfo& info = databaseManager->GetInfo<IInfo>(itemID);
    // The helpers are tried in turn and the first that returns true ends the chain, so an entry is
    // equipped in one way only. Each helper saves its own value before returning true, and the
    // event follows once.
    if (EquipAsClothes(info) || EquipAsWeapon(info) || EquipAsSkill(info) || EquipAsAbility(info)) {
        Raise();
    } else {
        engine::Log::Error("Tried to equip unequippable");
    }
}

// Returns false without touching anything when the record is not clothes or is already worn.
// Otherwise it takes off whatever holds a needed slot. Example: a worn piece covers slots 1 and 2
// and the new one covers only 2; the worn piece leaves the set, both its slots are cleared, and
// the new name goes into 2, leaving 1 free.
bool SlotsManager::EquipAsClothes(IInfo& info)
{
    auto* clothes = dynamic_cast<ClothesInfo*>(&info);
    if (clothes == nullptr || equippedClothes->Items.count(clothes->GetName()) != 0) {
        return false;
    }
    const std::string id = clothes->GetName();
    for (ClothesSlot slot : clothes->occupiedSlots) {
        std::string& occupant = clothesEquipment[slot];
        // The new piece is not in the set yet, so its own name can only be met here if its slot
        // list repeats a slot; the second test then keeps it from evicting itself.
        if (!occupant.empty() && occupant != id) {
            // The occupant is a reference into the map, and the loop below empties that entry, so
            // the name is copied first.
            const std::string other = occupant;
            equippedClothes->Items.erase(other);
            if (auto* otherInfo = dynamic_cast<ClothesInfo*>(databaseManager->FindInfo(other))) {
                // All slots of the evicted piece are freed, not just the contested one; otherwise
                // GetClothInSlot would still return it for the others.
                for (ClothesSlot freed : otherInfo->occupiedSlots) {
                    clothesEquipment[freed].clear();
                }
            }
        }
        clothesEquipment[slot] = id;
    }
    equippedClothes->Items.insert(id);
    preferenceManager->SaveValue("EquippedClothes", equippedClothes);
    return true;
}

bool SlotsManager::EquipAsWeapon(IInfo& info)
{
    auto* weapon = dynamic_cast<WeaponInfo*>(&info);
    if (weapon == nullptr || equippedWeapons->Items.count(weapon->GetName()) != 0) {
        return false;
    }
    // A reference to the map entry: the old name is read through it to leave the set, and only
    // then is it overwritten with the new one. A weapon has one slot, so at most one other is
    // displaced.
    std::string& holder = weaponEquipment[weapon->WeaponSlot()];
    if (!holder.empty()) {
        equippedWeapons->Items.erase(holder);
    }
    holder = weapon->GetName();
    equippedWeapons->Items.insert(weapon->GetName());
    preferenceManager->SaveValue("EquippedWeapons", equippedWeapons);
    return true;
}

// Skills have no slots, so nothing is displaced and their number is not limited here. UnequipItem
// has no branch for them.
bool SlotsManager::EquipAsSkill(IInfo& info)
{
    auto* skill = dynamic_cast<StatSkillInfo*>(&info);
    if (skill == nullptr || equippedSkills->Items.count(skill->GetName()) != 0) {
        return false;
    }
    equippedSkills->Items.insert(skill->GetName());
    preferenceManager->SaveValue("EquippedSkills", equippedSkills);
    return true;
}

// Uses the first free place in the range for the ability's kind. When the range is full, the
// entries move down by one, the first drops out and the new one goes last: active places a, b, c
// become b, c, d when d is equipped.
bool SlotsManager::EquipAsAbility(IInfo& info)
{
    auto* ability = dynamic_cast<IEquippableAbility*>(&info);
    const std::string id = info.GetName();
    auto& places = equippedAbilities->Items;
    if (ability == nullptr || std::find(places.begin(), places.end(), id) != places.end()) {
        return false;
    }
    const int first = ability->IsActiveAbility() ? 0 : ActiveAbilitySlotsCount;
    // Both ends are inclusive: 0 + 3 - 1 gives 0 to 2 for active abilities, and 3 + 3 - 1 gives 3
    // to 5 for passive ones.
    const int last = first + (ability->IsActiveAbility() ? ActiveAbilitySlotsCount : PassiveAbilitySlotsCount) - 1;
    int target = -1;
    for (int i = first; i <= last; ++i) {
        if (places[static_cast<std::size_t>(i)].empty()) {
            target = i;
            break;
        }
    }
    if (target < 0) {
        // Stops before the last index because each step reads the place after it; for a passive
        // ability this keeps the shift within 3 to 5.
        for (int i = first; i < last; ++i) {
            places[static_cast<std::size_t>(i)] = places[static_cast<std::size_t>(i + 1)];
        }
        target = last;
    }
    places[static_cast<std::size_t>(target)] = id;
    preferenceManager->SaveValue("EquippedAbilities", equippedAbilities);
    return true;
}

// An index outside 0 to 5 or a record that is not an ability is ignored silently, with no event
// and no save.
void SlotsManager::EquipAbilityInSlot(std::string_view abilityID, int slotIndex)
{
    IInfo& info = databaseManager->GetInfo<IInfo>(abilityID);
    if (dynamic_cast<IEquippableAbility*>(&info) == nullptr || slotIndex < 0 || slotIndex >= AbilityPlaceCount) {
        return;
    }
    const std::string id(abilityID);
    auto& places = equippedAbilities->Items;
    if (std::find(places.begin(), places.end(), id) != places.end()) {
        // Frees the old place first, so that a moved ability does not sit in two places. This call
        // raises its own event, so a move announces twice: once with the ability off and once with
        // it in the new place.
        UnequipItem(id);
    }
    places[static_cast<std::size_t>(slotIndex)] = id;
    Raise();
    preferenceManager->SaveValue("EquippedAbilities", equippedAbilities);
}

bool SlotsManager::UnequipAbility(const std::string& id)
{
    auto& places = equippedAbilities->Items;
    const auto found = std::find(places.begin(), places.end(), id);
    if (found == places.end()) {
        return false;
    }
    // The place is emptied rather than removed from the array, because removal would shift the
    // abilities behind it to other indexes.
    found->clear();
    preferenceManager->SaveValue("EquippedAbilities", equippedAbilities);
    return true;
}

// An entry that is known but not equipped matches no branch or leaves done false, so nothing is
// saved or raised. An id the database does not hold fails in GetInfo, as in EquipItem.
void SlotsManager::UnequipItem(std::string_view itemID)
{
    IInfo& info = databaseManager->GetInfo<IInfo>(itemID);
    const std::string id = info.GetName();
    bool done = false;
    if (auto* clothes = dynamic_cast<ClothesInfo*>(&info); clothes != nullptr && equippedClothes->Items.count(id) != 0) {
        for (ClothesSlot slot : clothes->occupiedSlots) {
            // Only slots that still carry this name are cleared, so a slot held by another piece
            // is left alone.
            if (clothesEquipment[slot] == id) {
                clothesEquipment[slot].clear();
            }
        }
        equippedClothes->Items.erase(id);
        preferenceManager->SaveValue("EquippedClothes", equippedClothes);
        done = true;
    } else if (auto* weapon = dynamic_cast<WeaponInfo*>(&info);
               weapon != nullptr && equippedWeapons->Items.count(id) != 0) {
        weaponEquipment[weapon->WeaponSlot()].clear();
        equippedWeapons->Items.erase(id);
        preferenceManager->SaveValue("EquippedWeapons", equippedWeapons);
        done = true;
    } else if (dynamic_cast<IEquippableAbility*>(&info) != nullptr) {
        done = UnequipAbility(id);
    }
    if (done) {
        Raise();
    }
}

// Compares names only and does not ask the database, so an unknown id gives false instead of an
// exception.
bool SlotsManager::IsItemEquipped(std::string_view itemID) const
{
    const std::string id(itemID);
    const auto& places = equippedAbilities->Items;
    return equippedClothes->Items.count(id) != 0 || equippedWeapons->Items.count(id) != 0 ||
           equippedSkills->Items.count(id) != 0 || std::find(places.begin(), places.end(), id) != places.end();
}

// Collects the names that a previewed piece would displace, lists the equipped entries without
// them, and appends the preview last. The vector is not cleared, so a caller that reuses one has
// to do that, as StatsManager does.
void SlotsManager::GetAllEquippedItems(std::vector<IInfo*>& allEquippedItems, std::string_view itemIdForPreview) const
{
    IInfo* preview = itemIdForPreview.empty() ? nullptr : databaseManager->FindInfo(itemIdForPreview);
    std::vector<std::string> conflicts;
    if (auto* clothes = dynamic_cast<ClothesInfo*>(preview)) {
        for (ClothesSlot slot : clothes->occupiedSlots) {
            const auto found = clothesEquipment.find(slot);
            if (found != clothesEquipment.end() && !found->second.empty()) {
                // The same name may be added once per shared slot, which does no harm since the
                // list is only searched. If the previewed piece is itself worn, its own name lands
                // here, so it is listed once, at the end.
                conflicts.push_back(found->second);
            }
        }
    } else if (auto* weapon = dynamic_cast<WeaponInfo*>(preview)) {
        const auto found = weaponEquipment.find(weapon->WeaponSlot());
        if (found != weaponEquipment.end() && !found->second.empty()) {
            conflicts.push_back(found->second);
        }
    }
    for (IInfo* info : databaseManager->IndexedInfos()) {
        const std::string id = info->GetName();
        if (IsItemEquipped(id) && std::find(conflicts.begin(), conflicts.end(), id) == conflicts.end()) {
            allEquippedItems.push_back(info);
        }
    }
    // An unknown preview id gives nullptr from the lookup, and the result is then simply the
    // current equipment.
    if (preview != nullptr) {
        allEquippedItems.push_back(preview);
    }
}

void SlotsManager::GetAllEquippedClothes(std::vector<ClothesInfo*>& equipedClothes) const
{
    for (ClothesInfo* clothes : databaseManager->GetAllInfoByType<ClothesInfo>()) {
        if (equippedClothes->Items.count(clothes->GetName()) != 0) {
            equipedClothes.push_back(clothes);
        }
    }
}

ClothesInfo* SlotsManager::GetClothInSlot(ClothesSlot slot) const
{
    const auto found = clothesEquipment.find(slot);
    if (found == clothesEquipment.end() || found->second.empty()) {
        return nullptr;
    }
    // The name was put into the map from a database record, either by the filter in PostResolved
    // or on equipping, so the lookup is expected to succeed.
    return &databaseManager->GetInfo<ClothesInfo>(found->second);
}

void SlotsManager::GetAllEqippedAbilities(std::map<IInfo*, int>& abilitiesDict) const
{
    const auto& places = equippedAbilities->Items;
    // Bounded by the place count as well as the size, because PostResolved lengthens a short
    // stored array but does not cut a long one.
    for (std::size_t i = 0; i < places.size() && i < static_cast<std::size_t>(AbilityPlaceCount); ++i) {
        if (!places[i].empty()) {
            if (IInfo* info = databaseManager->FindInfo(places[i])) {
                abilitiesDict[info] = static_cast<int>(i);
            }
        }
    }
}

void SlotsManager::AddListenerOf(std::type_index eventClass, const Listener<SlotsEquipmentEventParametrs>& listener,
                                 EventContextType context)
{
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void SlotsManager::RemoveListenerOf(std::type_index eventClass, const Listener<SlotsEquipmentEventParametrs>& listener,
                                    EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

// An existing controller is kept, since a new one would lose the listeners already added to it.
void SlotsManager::EnsureController()
{
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<SlotsEquipmentEvent, SlotsEquipmentEventParametrs>>(loadSceneManager, true);
    }
}

} // namespace Zumbra::Velk::Global::Slots
