/*
 * Turns the current equipment into stat values by adding up curve arguments per stat and
 * evaluating each stat's curve at its sum. PostResolved reads the stat types once, computes a
 * first result and then subscribes to SlotsManager, whose event triggers a full recomputation.
 * Both the sums and the results are kept in maps by stat name, so the getters only look up what
 * the last Recalculate left there.
 */
#include "game/services/meta/StatsManager.h"

#include "engine/core/Log.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::Stats::StatsManager, "Zumbra.Velk.Global.Stats.StatsManager")
{
    t.Implements<IStatsManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // On a first start StorageManager equips the default items in its own PostResolved, so it
    // belongs before this one; the first computation then already includes them.
    t.Mark<Storage::IStorageManager, Scenes::ILoadSceneManager, Common::Database::IDatabaseManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(storageManager);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(slotsManager);
}

namespace Zumbra::Velk::Global::Stats {

using Common::Clothes::ClothesInfo;
using Common::EventController::EventContextType;
using Common::EventController::EventController;
using Common::EventController::Listener;
using Common::EventController::SlotsEquipmentEvent;
using Common::EventController::SlotsEquipmentEventParametrs;
using Common::EventController::StatsRecalculateEvent;
using Common::EventController::StatsRecalculateEventParametrs;
using Common::Stats::StatSkillInfo;
using Common::Stats::StatTypeInfo;

// The stat types must be loaded before Recalculate, which loops over them. The listener is added
// last, so events come in only once a first result exists.
void StatsManager::PostResolved()
{
    EnsureController();
    statTypes = databaseManager->GetAllInfoByType<StatTypeInfo>();
    Recalculate();
    slotsManager->AddListener<SlotsEquipmentEvent>(
        Listener<SlotsEquipmentEventParametrs>::Bind(this, &StatsManager::OnEquipmentChanged), EventContextType::Global);
}

void StatsManager::OnEquipmentChanged(const SlotsEquipmentEventParametrs&)
{
    Recalculate();
}

// Rebuilds everything from scratch instead of applying differences, so no rounding or missed
// change can build up. Example: with a minimum argument of 0, clothes modifiers of 2 and 1 and a
// skill increase of 1, the sum is 4 and the value is the curve at 4.
void StatsManager::Recalculate()
{
    ++computations_;
    allEquippedItems.clear();
    equippedClothes.clear();
    equppedSkills.clear();
    // The empty id means no preview, so only what is really equipped counts. Weapons and abilities
    // in the list match neither cast below and add nothing.
    slotsManager->GetAllEquippedItems(allEquippedItems, "");
    for (Common::Database::IInfo* info : allEquippedItems) {
        if (auto* clothes = dynamic_cast<ClothesInfo*>(info)) {
            equippedClothes.push_back(clothes);
        } else if (auto* skill = dynamic_cast<StatSkillInfo*>(info)) {
            equppedSkills.push_back(skill);
        }
    }
    statSumArg.clear();
    resultStatValue.clear();
    // Without stat types both maps stay empty, so GetStatValue and GetStatModifiers throw for any
    // id, and no event is raised.
    if (statTypes.empty()) {
        return;
    }
    for (const StatTypeInfo* type : statTypes) {
        // Each sum starts at the lowest argument of its curve, or at 0 for a curve without keys.
        // This also creates the entries by which the lambda below tells known stat names from
        // unknown ones.
        statSumArg[type->statName] = type->valueCurve.Length() > 0 ? type->GetMinArg() : 0.0f;
    }
    auto add = [this](const std::string& statName, float amount) {
        const auto found = statSumArg.find(statName);
        // A bonus for an unknown stat is logged and dropped, and the remaining bonuses still
        // count.
        if (found == statSumArg.end()) {
            engine::Log::Warning("Can not find stat with name: " + statName);
            return;
        }
        found->second += amount;
    };
    for (const ClothesInfo* clothes : equippedClothes) {
        for (const auto& upgrade : clothes->statsUpgrade) {
            add(upgrade.statName, upgrade.modifier);
        }
    }
    for (const StatSkillInfo* skill : equppedSkills) {
        add(skill->statTypeName, skill->increaseArg);
    }
    // The curves are evaluated only after all amounts are in, because a curve need not be linear
    // and the values of single bonuses could not simply be added.
    for (const StatTypeInfo* type : statTypes) {
        resultStatValue[type->statName] = type->valueCurve.Evaluate(statSumArg[type->statName]);
    }
    // Raised last, so a listener that calls GetStatValue already gets the new numbers.
    if (eventController != nullptr) {
        eventController->RaiseEvent<StatsRecalculateEvent>({});
    }
}

float StatsManager::GetStatValue(std::string_view statType) const
{
    const auto found = resultStatValue.find(std::string(statType));
    if (found == resultStatValue.end()) {
        throw std::out_of_range("No such StatType: " + std::string(statType));
    }
    return found->second;
}

// Returns the sum before the curve is applied, including the minimum argument it started from.
float StatsManager::GetStatModifiers(std::string_view statType) const
{
    const auto found = statSumArg.find(std::string(statType));
    if (found == statSumArg.end()) {
        throw std::out_of_range("No such StatType: " + std::string(statType));
    }
    return found->second;
}

// Reads the stat type's curve directly, so the result does not depend on what is equipped.
float StatsManager::GetStatMaxValue(std::string_view statType) const
{
    for (const StatTypeInfo* type : statTypes) {
        if (type->statName == statType) {
            return type->valueCurve.Length() > 0 ? type->GetMaxValue() : 0.0f;
        }
    }
    return 0.0f;
}

void StatsManager::AddListenerOf(std::type_index eventClass, const Listener<StatsRecalculateEventParametrs>& listener,
                                 EventContextType context)
{
    EnsureController();
    eventController->AddListenerOf(eventClass, listener, context);
}

void StatsManager::RemoveListenerOf(std::type_index eventClass, const Listener<StatsRecalculateEventParametrs>& listener,
                                    EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

// Reached from PostResolved and from AddListenerOf, whichever comes first; the later call finds
// the controller and keeps it.
void StatsManager::EnsureController()
{
    if (eventController == nullptr) {
        eventController = std::make_unique<EventController<StatsRecalculateEvent, StatsRecalculateEventParametrs>>(loadSceneManager, true);
    }
}

} // namespace Zumbra::Velk::Global::Stats
