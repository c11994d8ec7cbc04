#pragma once

#include "engine/core/Component.h"
#include "game/framework/data/Databases.h"
#include "game/framework/events/EventController.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/meta/StorageManager.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Global::Stats {

using StatsEvents = Common::EventController::IEventController<Common::EventController::StatsRecalculateEvent,
                                                              Common::EventController::StatsRecalculateEventParametrs>;

/// The player's stat values from what is equipped.
class IStatsManager : public virtual Corvane::Core::IBean, public StatsEvents {
public:
    ENGINE_INTERFACE(IStatsManager, "Zumbra.Velk.Global.Stats.IStatsManager", Corvane::Core::IBean, StatsEvents)
    /// The stat's current value; throws std::out_of_range "No such StatType: <id>" for an unknown id.
    virtual float GetStatValue(std::string_view statType) const = 0;
    /// The value of the last key of the stat's curve; 0 for an unknown id.
    virtual float GetStatMaxValue(std::string_view statType) const = 0;
};

/// Recomputes every stat at start and after each equipment change, then announces it.
class StatsManager final : public engine::Component, public IStatsManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(StatsManager, engine::Component)

public:
    StatsManager() = default;
    StatsManager(const StatsManager& other) : engine::Component(other) {}

    float GetStatValue(std::string_view statType) const override;
    float GetStatMaxValue(std::string_view statType) const override;
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<Common::EventController::StatsRecalculateEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<Common::EventController::StatsRecalculateEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;
    /// The stat's current curve argument; throws like GetStatValue.
    float GetStatModifiers(std::string_view statType) const;
    /// Computations so far.
    int Computations() const { return computations_; }

private:
    /// Creates the event controller on first need (listeners may subscribe before start-up).
    void EnsureController();
    void Recalculate();
    void OnEquipmentChanged(const Common::EventController::SlotsEquipmentEventParametrs&);

    std::unordered_map<std::string, float> resultStatValue;
    std::unordered_map<std::string, float> statSumArg;
    std::vector<Common::Clothes::ClothesInfo*> equippedClothes;
    std::vector<Common::Stats::StatSkillInfo*> equppedSkills;
    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Storage::IStorageManager* storageManager = nullptr;
    Common::Database::IDatabaseManager* databaseManager = nullptr;
    Slots::ISlotsManager* slotsManager = nullptr;
    std::vector<Common::Database::IInfo*> allEquippedItems;
    std::vector<Common::Stats::StatTypeInfo*> statTypes;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::StatsRecalculateEvent,
                                                             Common::EventController::StatsRecalculateEventParametrs>>
        eventController;
    int computations_ = 0;
};

} // namespace Zumbra::Velk::Global::Stats
