/*
 * Picks a target for an NPC by scoring the shared candidate list and remembering the winner per
 * chooser. GetBestTarget asks TryGetCached first and scores with GetTargetPriority only on a miss,
 * so changes in the world can take up to FoundTargetLifeTime to affect a choice. Scores of zero or
 * less mean the candidate is not eligible.
 */
#include "game/npc/targets/NPCTargetSelection.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace Zumbra::Velk::Mission::NPC {

namespace {

bool Contains(std::span<const int> list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

} // namespace

NPCTargetSelection::NPCTargetSelection()
{
    npcTargets.reserve(20);
    lastFoundTargets.reserve(20);
}

// A hostile, active attacker in front at 30 units scores 1.5 + 1.1 + 0.5, then 0.5 for the front
// and 0.5 for closeness, 4.1 in all.
float NPCTargetSelection::GetTargetPriority(const TargetChooser& chooser, const NPCTarget& target,
                                            const Fractions::IFractionManager& fractions, int playerID,
                                            int criminalStars)
{
    const Fractions::Relation relation = fractions.GetRelation(chooser.Fraction, target.Fraction);
    if (relation == Fractions::Relation::Friendly || chooser.Transform == nullptr || target.Transform == nullptr) {
        return -1.0f;
    }
    engine::Vector3 flat = target.Transform->Position() - chooser.Transform->Position();
    flat.y = 0.0f;
    const float distance = flat.Magnitude();
    if (distance > SelectTargetRange) {
        return -1.0f;
    }
    float p = Contains(chooser.Attackers, target.ID) ? PriorityForAttackerTarget : PriorityForNonAttackers;
    p += relation == Fractions::Relation::Hostile ? PriorityForHostileTarget : 0.0f;
    p += Contains(chooser.BattlefieldMembers, target.ID) ? PriorityForBattlefieldMember : 0.0f;
    switch (target.TargetState) {
    case NPCTargetState::Passive:
        p += PriorityForPassiveTarget;
        break;
    case NPCTargetState::Active:
        p += PriorityForActiveTarget;
        break;
    case NPCTargetState::InVehicle:
        p += PriorityForTargetInVehicle;
        break;
    }
    const bool isPlayer = target.ID == playerID;
    if (chooser.Fraction == Fractions::FractionType::Police && isPlayer) {
        // The other bonuses reach at most 3.6 by this point, so the -5 keeps police off a player
        // without stars; two stars add 10.
        p += criminalStars >= 1 ? PriorityForCriminalStar * static_cast<float>(criminalStars) : -PriorityForCriminalStar;
    }
    // Leaving here keeps direction and closeness from lifting an unwanted candidate above zero.
    if (p <= 0.0f) {
        return p;
    }
    const bool inFront = chooser.Transform->InverseTransformPoint(target.Transform->Position()).z >= 0.0f;
    p += inFront ? PriorityForTargetInFrontVision : PriorityForTargetOutFrontVision;
    p += 1.0f - distance / SelectTargetRange;
    // This small bonus only favours the player among near-equal scores and never makes him
    // eligible.
    if (p > 0.0f && isPlayer) {
        p += PriorityForPlayerTarget;
    }
    return p;
}

bool NPCTargetSelection::TryGetCached(int npcID, float now, NPCTarget& target)
{
    const auto cached = lastFoundTargets.find(npcID);
    if (cached == lastFoundTargets.end() || cached->second.IsNone()) {
        return false;
    }
    if (now - cached->second.FoundTime <= FoundTargetLifeTime) {
        // The output is written only on a hit; on false the caller's target is untouched.
        target = cached->second;
        return true;
    }
    // Dropped in place: the entry's node is reused by the next answer, so a steady frame does not allocate.
    cached->second = NPCTarget();
    return false;
}

NPCTarget NPCTargetSelection::GetBestTarget(const TargetChooser& chooser, const Fractions::IFractionManager& fractions,
                                            int playerID, int criminalStars, float now)
{
    NPCTarget cachedTarget;
    if (TryGetCached(chooser.ID, now, cachedTarget)) {
        return cachedTarget;
    }
    const NPCTarget* best = nullptr;
    float bestScore = -1.0f;
    for (const NPCTarget& target : npcTargets) {
        if (target.ID == chooser.ID) {
            continue;
        }
        const float score = GetTargetPriority(chooser, target, fractions, playerID, criminalStars);
        // The strict comparison lets the earlier candidate win a tie.
        if (score > 0.0f && score > bestScore) {
            best = &target;
            bestScore = score;
        }
    }
    // A search without a result is not cached, so the next call scans again.
    if (best == nullptr) {
        return {};
    }
    // The time is stamped on a copy, which leaves the candidate list unchanged and lets the answer
    // outlive a rebuild of it.
    NPCTarget found = *best;
    found.FoundTime = now;
    lastFoundTargets[chooser.ID] = found;
    return found;
}

} // namespace Zumbra::Velk::Mission::NPC
