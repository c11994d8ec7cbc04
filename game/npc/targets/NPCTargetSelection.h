#pragma once

// Whom a smart NPC chases, fights or shoots: every candidate scored by relation, attackers, battlefield
// noise, state, wanted stars, direction and distance; the best answer is cached for a second per NPC.

#include "engine/math/Vector.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/core/NPCRecords.h"

#include <span>
#include <unordered_map>
#include <vector>

namespace Zumbra::Velk::Mission::NPC {

/// What the scoring knows of the NPC that chooses.
struct TargetChooser {
    int ID = -1;
    engine::Transform* Transform = nullptr;
    Fractions::FractionType Fraction = Fractions::FractionType::Civilian;
    std::span<const int> Attackers;
    std::span<const int> BattlefieldMembers;
};

class NPCTargetSelection {
public:
    static constexpr float RefreshTargetsListPeriod = 1.5f;
    static constexpr float FoundTargetLifeTime = 1.0f;
    static constexpr float SelectTargetRange = 60.0f;
    static constexpr float PriorityForTargetInFrontVision = 0.5f;
    static constexpr float PriorityForTargetOutFrontVision = -0.5f;
    static constexpr float PriorityForAttackerTarget = 1.5f;
    static constexpr float PriorityForNonAttackers = -0.5f;
    static constexpr float PriorityForPlayerTarget = 0.1f;
    static constexpr float PriorityForHostileTarget = 1.1f;
    static constexpr float PriorityForPassiveTarget = -0.5f;
    static constexpr float PriorityForActiveTarget = 0.5f;
    static constexpr float PriorityForTargetInVehicle = 0.5f;
    static constexpr float PriorityForCriminalStar = 5.0f;
    static constexpr float PriorityForBattlefieldMember = 0.5f;

    NPCTargetSelection();

    /// The candidates, rebuilt by the owner every 1.5 s (the player first, then NPCs, then pedestrians).
    std::vector<NPCTarget>& Targets() { return npcTargets; }
    /// The score of a target for a chooser.
    static float GetTargetPriority(const TargetChooser& chooser, const NPCTarget& target,
                                   const Fractions::IFractionManager& fractions, int playerID, int criminalStars);
    /// The target cached for the NPC while it is at most a second old; an older entry is dropped.
    bool TryGetCached(int npcID, float now, NPCTarget& target);
    /// The best target (the cached one while it is at most a second old); the empty target when none.
    NPCTarget GetBestTarget(const TargetChooser& chooser, const Fractions::IFractionManager& fractions, int playerID,
                            int criminalStars, float now);
    /// Forgets the cache of an NPC that went away.
    void Forget(int npcID) { lastFoundTargets.erase(npcID); }

private:
    std::vector<NPCTarget> npcTargets;
    std::unordered_map<int, NPCTarget> lastFoundTargets;
};

} // namespace Zumbra::Velk::Mission::NPC
