/*
 * Answers how two sides stand to each other and keeps the player's changing standing. GetRelation
 * sends any pair that holds the player to PlayerRelationWith, which adds the configured start
 * value and the stored change and cuts the sum into three relations; other pairs come from the
 * configured table. PostResolved fills the list of changes from the preferences, and
 * ChangePlayerRelation later updates an entry and writes its new total back under the same key, so
 * both must build the key with ChangedRelationKey.
 */
#include "game/npc/fractions/FractionManager.h"

#include "game/services/preferences/IPreferenceManager.h"

#include <array>

ENGINE_REFLECT(Zumbra::Velk::Mission::Fractions::PlayerRelation, "Zumbra.Velk.Mission.Fractions.PlayerRelation")
{
    ENGINE_FIELD(FractionType);
    ENGINE_FIELD(RelationValue);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Fractions::NPCRelation, "Zumbra.Velk.Mission.Fractions.NPCRelation")
{
    ENGINE_FIELD(FirstFraction);
    ENGINE_FIELD(SecondFraction);
    ENGINE_FIELD(Relation);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Fractions::FractionManager, "Zumbra.Velk.Mission.Fractions.FractionManager")
{
    t.Implements<IFractionManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<Global::Preferences::IPreferenceManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(startPlayerRelations);
    ENGINE_FIELD(npcRelations);
    ENGINE_INJECT(preferenceManager);
}

namespace Zumbra::Velk::Mission::Fractions {

namespace {

constexpr std::array<FractionType, 6> DeclaredFractions = {FractionType::Player,   FractionType::Civilian,
                                                            FractionType::Police,   FractionType::Gangster,
                                                            FractionType::RivalGang, FractionType::Army};

} // namespace

// Takes over the configuration alone; the copy starts with no changes and no preference manager.
FractionManager::FractionManager(const FractionManager& other)
    : engine::Component(other), startPlayerRelations(other.startPlayerRelations), npcRelations(other.npcRelations)
{
}

std::string FractionManager::ChangedRelationKey(FractionType fraction)
{
    return engine::EnumText(fraction) + ChangedPlayerRelationSuffix;
}

void FractionManager::PostResolved()
{
    changedPlayerRelations.clear();
    for (FractionType fraction : DeclaredFractions) {
        // A side with nothing stored, or a game without preferences, starts with a change of 0.
        const float change =
            preferenceManager != nullptr ? preferenceManager->LoadValue<float>(ChangedRelationKey(fraction), 0.0f) : 0.0f;
        changedPlayerRelations.push_back({fraction, change});
    }
}

Relation FractionManager::GetRelation(FractionType firstFraction, FractionType secondFraction) const
{
    if (firstFraction == FractionType::Player) {
        return PlayerRelationWith(secondFraction);
    }
    if (secondFraction == FractionType::Player) {
        return PlayerRelationWith(firstFraction);
    }
    // The table is searched in both orders, so one entry per pair is enough; the first match wins.
    for (const NPCRelation& entry : npcRelations) {
        if ((entry.FirstFraction == firstFraction && entry.SecondFraction == secondFraction) ||
            (entry.FirstFraction == secondFraction && entry.SecondFraction == firstFraction)) {
            return entry.Relation;
        }
    }
    return Relation::Neutral;
}

Relation FractionManager::PlayerRelationWith(FractionType fraction) const
{
    const PlayerRelation* start = nullptr;
    for (const PlayerRelation& entry : startPlayerRelations) {
        if (entry.FractionType == fraction) {
            start = &entry;
            break;
        }
    }
    // Without a start entry the side stays neutral, whatever change is stored for it.
    if (start == nullptr) {
        return Relation::Neutral;
    }
    float value = start->RelationValue;
    for (const PlayerRelation& change : changedPlayerRelations) {
        if (change.FractionType == fraction) {
            value += change.RelationValue;
            break;
        }
    }
    // Both limits count as reached: a start of 0.5 with a change of 0.5 gives 1.0 and is Friendly,
    // while 0.5 with -1.0 gives -0.5 and stays Neutral.
    if (value <= -1.0f) {
        return Relation::Hostile;
    }
    if (value >= 1.0f) {
        return Relation::Friendly;
    }
    return Relation::Neutral;
}

void FractionManager::ChangePlayerRelation(FractionType fraction, float value)
{
    PlayerRelation* change = nullptr;
    for (PlayerRelation& entry : changedPlayerRelations) {
        if (entry.FractionType == fraction) {
            change = &entry;
            break;
        }
    }
    // A side that PostResolved did not load gets its entry here, starting from 0.
    if (change == nullptr) {
        changedPlayerRelations.push_back({fraction, 0.0f});
        change = &changedPlayerRelations.back();
    }
    change->RelationValue += value;
    if (preferenceManager != nullptr) {
        // Saves the running total, not the step: changes of 0.25 and 0.5 leave 0.75 stored.
        preferenceManager->SaveValue<float>(ChangedRelationKey(fraction), change->RelationValue);
    }
}

} // namespace Zumbra::Velk::Mission::Fractions
