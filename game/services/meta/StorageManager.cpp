/*
 * Keeps a count per item id, stored as one dictionary under a single preference key. PostResolved
 * either takes over the stored dictionary or fills a new one from the default equipment. Later
 * changes go through SetItemCount or ChangeItemCount, which write the count and, if it really
 * changed, call Changed to save and announce it and then Track to report the difference.
 * boughtItems has to exist before any count is read or written.
 */
#include "game/services/meta/StorageManager.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <unordered_map>

ENGINE_REFLECT(Zumbra::Velk::Global::Storage::StorageManager::DefaultEquip,
               "Zumbra.Velk.Global.Storage.StorageManager.DefaultEquip")
{
    ENGINE_FIELD(Name);
    ENGINE_FIELD(Count);
    ENGINE_FIELD(NeedEquip);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Storage::StorageManager, "Zumbra.Velk.Global.Storage.StorageManager")
{
    ENGINE_FIELD(defaultEquips);
    t.Implements<IStorageManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // The slots manager is listed because PostResolved may call EquipItem, which works on the sets
    // that SlotsManager loads in its own PostResolved.
    t.Mark<Scenes::ILoadSceneManager, Preferences::IPreferenceManager, Slots::ISlotsManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(slotsManager);
    ENGINE_INJECT(gameplayTrackingManager);
}

namespace Zumbra::Velk::Global::Storage {

using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::Listener;
using Common::EventController::StorageChangeCountEvent;
using Common::EventController::StorageEvent;
using Common::EventController::StorageEventParametrs;

namespace {

// The events to report when a count goes up and when it goes down; an empty side means that this
// direction is not reported.
struct TrackingRow {
    std::optional<StorageTrackingId> rise;
    std::optional<StorageTrackingId> fall;
};

// The table is built on the first call and shared by later ones. An id without a row is not
// tracked at all.
const std::unordered_map<std::string, TrackingRow>& ItemsTrackingIds()
{
    // Consumables are counted when used, which lowers their count.
    static const std::unordered_map<std::string, TrackingRow> itemsTrackingIds = {
        {"Currency/Money", {StorageTrackingId::MoneyEarned, StorageTrackingId::MoneySpent}},
        {"Currency/Gems", {StorageTrackingId::GemsEarned, StorageTrackingId::GemsSpent}},
        {"Currency/SkillPoints", {std::nullopt, StorageTrackingId::SpSpent}},
        {"Currency/Level", {StorageTrackingId::LvlEarned, std::nullopt}},
        {"Item/SmallMedkit", {std::nullopt, StorageTrackingId::HealUsed}},
        {"Item/Armor", {std::nullopt, StorageTrackingId::ArmorUsed}},
        {"Item/RepairKit", {std::nullopt, StorageTrackingId::RepairKitUsed}},
    };
    return itemsTrackingIds;
}

} // namespace

// A stored dictionary is used as it is, even when empty, and the defaults are then skipped. The
// defaults apply only when nothing is stored or loading failed.
void StorageManager::PostResolved()
{
    EnsureController();
    std::shared_ptr<Preferences::StringIntDictionaryValue> stored;
    try {
        stored = preferenceManager->LoadValue<std::shared_ptr<Preferences::StringIntDictionaryValue>>("BoughtItems",
                                                                                                        nullptr);
    } catch (const std::exception& error) {
        // The error is only logged; stored stays null, so the start goes on with the defaults as
        // if nothing had been saved.
        engine::Log::Error(std::string("StorageManager: stored items unreadable: ") + error.what());
    }
    if (stored != nullptr) {
        boughtItems = stored;
        return;
    }
    boughtItems = std::make_shared<Preferences::StringIntDictionaryValue>();
    for (const DefaultEquip& equip : defaultEquips) {
        // Goes through the normal setter, so each default that changes a count is saved, announced
        // and tracked like any later change. The count is set before the item is equipped.
        SetItemCount(equip.Name, equip.Count);
        if (equip.NeedEquip && slotsManager != nullptr) {
            slotsManager->EquipItem(equip.Name);
        }
    }
}

// Uses find, so asking for an unknown id gives 0 without creating an entry.
int StorageManager::GetItemCount(std::string_view itemID) const
{
    const auto found = boughtItems->Items.find(std::string(itemID));
    return found == boughtItems->Items.end() ? 0 : found->second;
}

// Sets an absolute count. An id without an entry starts at 0, so the first setting to 3 is
// reported as a change from 0 to 3.
void StorageManager::SetItemCount(std::string_view itemID, int newCount)
{
    const std::string id(itemID);
    int& entry = boughtItems->Items[id];
    const int oldCount = entry;
    entry = newCount;
    if (newCount == oldCount) {
        return;
    }
    Changed(id, oldCount, newCount);
    // The difference is formed in long long, because two int counts far apart can differ by more
    // than an int holds.
    Track(id, static_cast<long long>(newCount) - oldCount);
}

// Adds a positive or negative amount and never stores a count below 0. Taking from an item that is
// already at 0 changes nothing, so it is neither saved nor announced.
void StorageManager::ChangeItemCount(std::string_view itemID, int amount)
{
    if (amount == 0) {
        return;
    }
    const std::string id(itemID);
    int& entry = boughtItems->Items[id];
    const int oldCount = entry;
    // The sum is formed in long long before ClampCount turns it into an int, so a large amount
    // cannot overflow on the way.
    const int newCount = std::max(ClampCount(static_cast<long long>(oldCount) + amount), 0);
    entry = newCount;
    if (newCount == oldCount) {
        return;
    }
    Changed(id, oldCount, newCount);
    // Tracking gets what actually changed: spending 10 of 5 counts 5.
    Track(id, static_cast<long long>(newCount) - oldCount);
}

// The callers have already written the new count, so the saved dictionary and a listener that
// calls GetItemCount both see it.
void StorageManager::Changed(const std::string& itemID, int oldCount, int newCount)
{
    preferenceManager->SaveValue("BoughtItems", boughtItems);
    if (eventController != nullptr) {
        eventController->RaiseEvent<StorageChangeCountEvent>({itemID, oldCount, newCount});
    }
}

void StorageManager::Track(const std::string& itemID, long long amount)
{
    // The override wins if it is set; otherwise the first injected tracker is used, and with none
    // the change goes unreported.
    IStorageTracking* tracking =
        trackingOverride_ != nullptr ? trackingOverride_
                                     : (gameplayTrackingManager.empty() ? nullptr : gameplayTrackingManager.front());
    if (amount == 0 || tracking == nullptr) {
        return;
    }
    const auto& table = ItemsTrackingIds();
    const auto row = table.find(itemID);
    if (row == table.end()) {
        return;
    }
    // The sign picks the column: money going from 5 to 2 gives -3 and reports MoneySpent with 3,
    // while a falling level finds an empty side and reports nothing.
    const std::optional<StorageTrackingId> id = amount > 0 ? row->second.rise : row->second.fall;
    if (id) {
        // The event id carries the direction, so the amount is passed as a positive number.
        tracking->TrackEvent(*id, ClampCount(amount < 0 ? -amount : amount));
    }
}

// Walks the database, not the dictionary, so the result follows database order and leaves out
// stored ids that have no record. Entries whose count is 0 are left out too.
void StorageManager::GetAllItems(std::vector<Common::Database::IInfo*>& allItems) const
{
    for (Common::Database::IInfo* info : databaseManager->IndexedInfos()) {
        if (GetItemCount(info->GetName()) > 0) {
            allItems.push_back(info);
        }
    }
}

void StorageManager::AddListenerOf(std::type_index eventClass, const Listener<StorageEventParametrs>& listener,
                                   EventContextType context)
{
    // Lets a listener subscribe before PostResolved has run; the controller created here is the
    // one PostResolved then keeps.
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void StorageManager::RemoveListenerOf(std::type_index eventClass, const Listener<StorageEventParametrs>& listener,
                                      EventContextType context)
{
    // Without a controller nothing was ever subscribed, so there is nothing to remove and none is
    // created.
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

void StorageManager::EnsureController()
{
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<StorageEvent, StorageEventParametrs>>(loadSceneManager, true);
    }
}

} // namespace Zumbra::Velk::Global::Storage
