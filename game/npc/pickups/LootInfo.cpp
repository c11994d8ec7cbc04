/*
 * Turns a loot table into drops with a single number per roll, so rows whose chance areas overlap
 * fall together and rows whose areas are apart exclude each other.
 */
#include "game/npc/pickups/LootInfo.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::Pickups::RangedInt, "Zumbra.Velk.Mission.Pickups.RangedInt")
{
    ENGINE_FIELD(minValue);
    ENGINE_FIELD(maxValue);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Pickups::LootContainer, "Zumbra.Velk.Mission.Pickups.LootContainer")
{
    ENGINE_FIELD(LootType);
    ENGINE_FIELD(Amount);
    ENGINE_FIELD(Count);
    ENGINE_FIELD(ChanceArea);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Pickups::LootInfo, "Zumbra.Velk.Mission.Pickups.LootInfo")
{
    ENGINE_FIELD(loots);
}

namespace Zumbra::Velk::Mission::Pickups {

int RangedInt::Random(engine::Random& generator) const
{
    // An empty or reversed range gives minValue and draws nothing. Otherwise 2..4 asks for
    // Range(2, 5), as the upper end is left out.
    if (maxValue <= minValue) {
        return minValue;
    }
    return generator.Range(minValue, maxValue + 1);
}

std::vector<Drop> LootInfo::GetDropLoot() const
{
    return GetDropLoot(engine::GlobalRandom());
}

std::vector<Drop> LootInfo::GetDropLoot(engine::Random& generator) const
{
    std::vector<Drop> drops;
    const float roll = generator.Value();
    for (const LootContainer& row : loots) {
        if (row.ChanceArea.InRange(roll)) {
            // Braces evaluate left to right: Count is drawn before Amount, which matters with a
            // seeded generator.
            drops.push_back({row.LootType, row.Count.Random(generator), row.Amount.Random(generator)});
        }
    }
    return drops;
}

} // namespace Zumbra::Velk::Mission::Pickups
