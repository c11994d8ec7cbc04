/*
 * Starts an NPC's life from its database record and computes the hash that lets targets serve as
 * keys in hashed containers.
 */
#include "game/npc/core/NPCRecords.h"

#include "game/npc/core/NPCInfo.h"

#include <functional>

ENGINE_REFLECT(Zumbra::Velk::Mission::NPC::NPCSource, "Zumbra.Velk.Mission.NPC.NPCSource") {}

namespace Zumbra::Velk::Mission::NPC {

NPCStatus::NPCStatus(int id, Velk::Common::Database::NPCInfo& info)
    : NPCID(id), NPCInfo(&info), CurrentHP(info.MaxHealth()), IsDead(false)
{
}

std::size_t NPCTarget::Hash() const
{
    std::size_t hash = std::hash<int>()(ID);
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    // Hashed by address because equality compares the pointers too; two transforms at the same
    // position remain different targets.
    mix(std::hash<const void*>()(Transform));
    // The offset compares approximately, so it stays out of the hash.
    mix(std::hash<int>()(static_cast<int>(Fraction)));
    mix(std::hash<int>()(static_cast<int>(TargetState)));
    return hash;
}

} // namespace Zumbra::Velk::Mission::NPC
