#pragma once

// Loot tables: what a dead NPC or an opened loot prop drops, one roll per death or opening.

#include "engine/assets/Asset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Random.h"
#include "game/framework/common/ZumbraUtils.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Mission::Pickups {

/// A configured whole-number range, both ends included.
struct RangedInt {
    ENGINE_TYPE(RangedInt, void)
    int minValue = 0;
    int maxValue = 0;

    int Random(engine::Random& generator) const;
};

/// One row of a loot table.
struct LootContainer {
    ENGINE_TYPE(LootContainer, void)
    /// The pickup id to drop.
    std::string LootType;
    /// Amount per dropped pickup.
    RangedInt Amount;
    /// How many pickups.
    RangedInt Count;
    /// The part of 0..1 in which the row drops.
    RangedFloat ChanceArea;
};

/// One drop of a roll.
struct Drop {
    std::string LootType;
    int Count = 0;
    int Amount = 0;
};

class LootInfo : public engine::Asset {
    ENGINE_TYPE(LootInfo, engine::Asset)

public:
    std::vector<LootContainer> loots;

    /// One roll of the table with the engine's shared generator: every row whose chance area holds the roll.
    std::vector<Drop> GetDropLoot() const;
    /// The same roll with a given generator.
    std::vector<Drop> GetDropLoot(engine::Random& generator) const;
};

} // namespace Zumbra::Velk::Mission::Pickups
