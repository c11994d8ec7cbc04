#pragma once

// Combat noise: whoever shoots, explodes or is wanted registers a source; overlapping sources merge
// into battlefields whose entities are told through the dialer. The NPC subsystem implements it.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <vector>

namespace Zumbra::Velk::Mission::Battlefield {

enum class BfSourceType : int {
    PlayerPoliceAttention = 0,
    PlayerShoot = 1,
    PlayerShootHit = 2,
    NPCShoot = 3,
    Explosion = 4,
    PlayerInDangerArea = 5
};
ENGINE_ENUM(BfSourceType, "Zumbra.Velk.Mission.Battlefield.BfSourceType",
            {"PlayerPoliceAttention", BfSourceType::PlayerPoliceAttention}, {"PlayerShoot", BfSourceType::PlayerShoot},
            {"PlayerShootHit", BfSourceType::PlayerShootHit}, {"NPCShoot", BfSourceType::NPCShoot},
            {"Explosion", BfSourceType::Explosion}, {"PlayerInDangerArea", BfSourceType::PlayerInDangerArea})

/// One member source of a battlefield as readers see it.
struct BattlefieldMemberInfo {
    /// Who made the noise.
    int MemberID = -1;
    BfSourceType SourceType = BfSourceType::PlayerShoot;
    engine::Vector3 InitCenter;
    float InitRadius = 0.0f;
};

class IBattlefieldManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IBattlefieldManager, "Zumbra.Velk.Mission.Battlefield.IBattlefieldManager", Corvane::Core::IBean)

    /// Adds or refreshes a source (a source lives 1 s unless registered again).
    virtual void RegisterSource(int creatorID, BfSourceType sourceType, const engine::Vector3& point, float radius)
    {
        (void)creatorID;
        (void)sourceType;
        (void)point;
        (void)radius;
    }
    /// Replaces the list's content with one record per member source of the battlefield (the caller's
    /// earlier records never mix in); throws std::out_of_range for an unknown battlefield id.
    virtual void GetBattlefieldMembers(int battlefieldID, std::vector<BattlefieldMemberInfo>& members)
    {
        (void)battlefieldID;
        members.clear();
    }
    /// Forgets every noise source and battlefield.
    virtual void ResetAllBattlefields() {}
};

} // namespace Zumbra::Velk::Mission::Battlefield
