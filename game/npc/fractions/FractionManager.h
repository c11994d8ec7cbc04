#pragma once

// How the sides stand to each other: NPC sides from a configured table, the player's standing from a
// configured start value plus a stored change that survives restarts.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/npc/IFractionManager.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}

namespace Zumbra::Velk::Mission::Fractions {

/// The player's value with a side.
struct PlayerRelation {
    ENGINE_TYPE(PlayerRelation, void)
    Fractions::FractionType FractionType = Fractions::FractionType::Player;
    float RelationValue = 0.0f;
};

/// How two NPC sides stand (either order).
struct NPCRelation {
    ENGINE_TYPE(NPCRelation, void)
    FractionType FirstFraction = FractionType::Civilian;
    FractionType SecondFraction = FractionType::Civilian;
    Fractions::Relation Relation = Fractions::Relation::Neutral;
};

class FractionManager final : public engine::Component, public IFractionManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(FractionManager, engine::Component)

public:
    static constexpr const char* ChangedPlayerRelationSuffix = "ChangedPlayerRelation";

    FractionManager() = default;
    FractionManager(const FractionManager& other);

    std::vector<PlayerRelation> startPlayerRelations;
    std::vector<NPCRelation> npcRelations;

    Relation GetRelation(FractionType firstFraction, FractionType secondFraction) const override;
    /// Adds to the player's stored change with a side.
    void ChangePlayerRelation(FractionType fraction, float value);
    /// Loads the stored changes, one per side in declaration order.
    void PostResolved() override;

    /// The stored key of a side's change ("PoliceChangedPlayerRelation", ...).
    static std::string ChangedRelationKey(FractionType fraction);
    const std::vector<PlayerRelation>& ChangedPlayerRelations() const { return changedPlayerRelations; }

private:
    Relation PlayerRelationWith(FractionType fraction) const;

    std::vector<PlayerRelation> changedPlayerRelations;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
};

} // namespace Zumbra::Velk::Mission::Fractions
