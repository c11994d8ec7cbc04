#pragma once

#include "engine/core/Component.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/meta/SlotsManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zumbra::Velk::Global::Storage {

/// The gameplay tracking ids the storage reports (values of the tracking service's ids).
enum class StorageTrackingId : int {
    MoneyEarned = 240,
    MoneySpent = 250,
    GemsEarned = 260,
    GemsSpent = 270,
    LvlEarned = 280,
    SpSpent = 290,
    HealUsed = 310,
    ArmorUsed = 320,
    RepairKitUsed = 330,
};

/// A count computed in a wider type (a sum, a difference), held to the range of a stored count.
constexpr int ClampCount(long long value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

/// Where count changes are reported for gameplay tracking.
class IStorageTracking : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IStorageTracking, "Zumbra.Velk.Global.Storage.IStorageTracking", Corvane::Core::IBean)
    /// Counts `amount` (positive) for the tracking id.
    virtual void TrackEvent(StorageTrackingId trackingId, int amount) = 0;
};

using StorageEvents = Common::EventController::IEventController<Common::EventController::StorageEvent,
                                                                Common::EventController::StorageEventParametrs>;

/// Counts of owned items by id; the currencies and the level are items too.
class IStorageManager : public virtual Corvane::Core::IBean, public StorageEvents {
public:
    ENGINE_INTERFACE(IStorageManager, "Zumbra.Velk.Global.Storage.IStorageManager", Corvane::Core::IBean, StorageEvents)
    /// True when the count is above 0.
    virtual bool IsItemBought(std::string_view itemID) const = 0;
    /// The count; 0 for an item never stored.
    virtual int GetItemCount(std::string_view itemID) const = 0;
    /// Sets the count (no lower bound).
    virtual void SetItemCount(std::string_view itemID, int newCount) = 0;
    /// Adds `amount`, not going below 0.
    virtual void ChangeItemCount(std::string_view itemID, int amount) = 0;

    int Money() const { return GetItemCount("Currency/Money"); }
    void Money(int value) { SetItemCount("Currency/Money", value); }
    int Gems() const { return GetItemCount("Currency/Gems"); }
    void Gems(int value) { SetItemCount("Currency/Gems", value); }
    int Lvl() const { return GetItemCount("Currency/Level"); }
    void Lvl(int value) { SetItemCount("Currency/Level", value); }
    int SkillPoints() const { return GetItemCount("Currency/SkillPoints"); }
    void SkillPoints(int value) { SetItemCount("Currency/SkillPoints", value); }
};

class StorageManager final : public engine::Component, public IStorageManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(StorageManager, engine::Component)

public:
    /// A starting item of the first run.
    struct DefaultEquip {
        ENGINE_TYPE(DefaultEquip, void)
        std::string Name;
        int Count = 0;
        bool NeedEquip = false;
    };

    StorageManager() = default;
    StorageManager(const StorageManager& other) : engine::Component(other), defaultEquips(other.defaultEquips) {}

    /// The starting items, set in the scene.
    std::vector<DefaultEquip> defaultEquips;
    /// Gameplay tracking (none: changes are not tracked).
    void SetTracking(IStorageTracking* tracking) { trackingOverride_ = tracking; }

    bool IsItemBought(std::string_view itemID) const override { return GetItemCount(itemID) > 0; }
    int GetItemCount(std::string_view itemID) const override;
    void SetItemCount(std::string_view itemID, int newCount) override;
    void ChangeItemCount(std::string_view itemID, int amount) override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::StorageEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::StorageEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;
    /// Appends every configuration entry whose count is above 0, in database order.
    void GetAllItems(std::vector<Common::Database::IInfo*>& allItems) const;

private:
    /// Creates the event controller on first need (listeners may subscribe before start-up).
    void EnsureController();
    void Changed(const std::string& itemID, int oldCount, int newCount);
    void Track(const std::string& itemID, long long amount);

    Common::Database::IDatabaseManager* databaseManager = nullptr;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Slots::ISlotsManager* slotsManager = nullptr;
    // Injected as a list: a run without gameplay tracking still counts items.
    std::vector<IStorageTracking*> gameplayTrackingManager;
    IStorageTracking* trackingOverride_ = nullptr;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::StorageEvent,
                                                             Common::EventController::StorageEventParametrs>>
        eventController;
    std::shared_ptr<Preferences::StringIntDictionaryValue> boughtItems =
        std::make_shared<Preferences::StringIntDictionaryValue>();
};

} // namespace Zumbra::Velk::Global::Storage
