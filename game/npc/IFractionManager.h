#pragma once

// The sides of the world and how they stand to each other; NPCs, pedestrians and danger areas ask it
// whom to attack.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Fractions {

/// The side an NPC type (or the player) belongs to; content stores the numbers.
/// RivalGang is the second gang, so two gangs can be at war while each is friendly to itself.
enum class FractionType : int { Player = 0, Civilian = 1, Police = 10, Gangster = 20, RivalGang = 21, Army = 30 };
ENGINE_ENUM(FractionType, "Zumbra.Velk.Mission.Fractions.FractionType", {"Player", FractionType::Player},
            {"Civilian", FractionType::Civilian}, {"Police", FractionType::Police},
            {"Gangster", FractionType::Gangster}, {"RivalGang", FractionType::RivalGang},
            {"Army", FractionType::Army})

enum class Relation : int { Hostile = 0, Neutral = 1, Friendly = 2 };
ENGINE_ENUM(Relation, "Zumbra.Velk.Mission.Fractions.Relation", {"Hostile", Relation::Hostile},
            {"Neutral", Relation::Neutral}, {"Friendly", Relation::Friendly})

/// The side tag of a vehicle configuration.
enum class Kindred : int { None = 1, Police = 10, Gangster = 20, Army = 30 };
ENGINE_ENUM(Kindred, "Zumbra.Velk.Mission.Fractions.Kindred", {"None", Kindred::None}, {"Police", Kindred::Police},
            {"Gangster", Kindred::Gangster}, {"Army", Kindred::Army})

class IFractionManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IFractionManager, "Zumbra.Velk.Mission.Fractions.IFractionManager", Corvane::Core::IBean)

    /// How the first side stands to the second (symmetric; Neutral where nothing is configured).
    virtual Relation GetRelation(FractionType firstFraction, FractionType secondFraction) const
    {
        (void)firstFraction;
        (void)secondFraction;
        return Relation::Neutral;
    }
};

} // namespace Zumbra::Velk::Mission::Fractions
