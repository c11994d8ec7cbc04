#pragma once

// The small records the NPC parts share: an NPC's life, a candidate target, a carried weapon, a seated
// NPC and the trigger-side identity of an NPC.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/NPCEnums.h"
#include "game/player/models/ModelHelper.h"

#include <cstddef>
#include <functional>

namespace Zumbra::Velk::Common::Database {
class NPCInfo;
}
namespace Zumbra::Velk::Mission::Vehicle::Helpers {
struct VehicleSit;
}

namespace Zumbra::Velk::Mission::NPC {

class TransportNPCPresenter;

/// An NPC's life; it outlives every scene body and travels between owners by reference.
struct NPCStatus {
    int NPCID = -1;
    Velk::Common::Database::NPCInfo* NPCInfo = nullptr;
    float CurrentHP = 0.0f;
    bool IsDead = false;
    /// Game time of death; refreshed while the dead body is still being hit.
    float NPCDieTime = 0.0f;

    NPCStatus() = default;
    /// A new life: full health, alive.
    NPCStatus(int id, Velk::Common::Database::NPCInfo& info);
};

/// One candidate target of NPC decisions; the all-zero value (no transform) means none.
struct NPCTarget {
    int ID = 0;
    engine::Transform* Transform = nullptr;
    /// Added to the transform's position to get the aim point.
    engine::Vector3 ShootOffset;
    Fractions::FractionType Fraction = Fractions::FractionType::Player;
    NPCTargetState TargetState = NPCTargetState::Passive;
    float FoundTime = 0.0f;

    NPCTarget() = default;
    NPCTarget(int id, engine::Transform* transform, const engine::Vector3& shootOffset, Fractions::FractionType fraction,
              NPCTargetState targetState)
        : ID(id), Transform(transform), ShootOffset(shootOffset), Fraction(fraction), TargetState(targetState),
          FoundTime(-1.0f)
    {
    }
    bool IsNone() const { return Transform == nullptr; }
    /// The found time takes no part.
    bool operator==(const NPCTarget& other) const
    {
        return ID == other.ID && Transform == other.Transform && ShootOffset == other.ShootOffset &&
               Fraction == other.Fraction && TargetState == other.TargetState;
    }
    bool operator!=(const NPCTarget& other) const { return !(*this == other); }
    /// Agrees with the equality (the found time takes no part).
    std::size_t Hash() const;
};

struct NPCTargetHash {
    std::size_t operator()(const NPCTarget& target) const { return target.Hash(); }
};

/// One carried weapon with its ammunition and timers.
struct NPCWeaponConfig {
    Velk::Common::Weapon::IWeapon* Weapon = nullptr;
    engine::Vector3 PositionOffset;
    engine::Quaternion RotationOffset = engine::Quaternion::Identity();
    int ExistingAmmo = 0;
    int CartridgeAmmo = 0;
    float LastShootTime = 0.0f;
    bool RechargeInProgress = false;
    /// -1: not reloading.
    float RechargeStartTime = -1.0f;
    float ShootSpeed = 1.0f;
    float ReloadSpeed = 1.0f;
    bool ChangeWeaponInProgress = false;
    float ChangeWeaponStartTime = -1.0f;

    /// The weapon's kind; Melee when there is no weapon.
    Velk::Common::Weapon::WeaponType Type() const
    {
        return Weapon != nullptr ? Weapon->WeaponType() : Velk::Common::Weapon::WeaponType::Melee;
    }
};

/// An NPC seated in a vehicle: the seat and the seated body; read-only once made.
class SitNPC {
public:
    SitNPC(Vehicle::Helpers::VehicleSit* sitPosition, TransportNPCPresenter* presenter)
        : sitPosition_(sitPosition), presenter_(presenter)
    {
    }
    Vehicle::Helpers::VehicleSit* SitPosition() const { return sitPosition_; }
    NPC::TransportNPCPresenter* TransportNpcPresenter() const { return presenter_; }

private:
    Vehicle::Helpers::VehicleSit* sitPosition_;
    NPC::TransportNPCPresenter* presenter_;
};

/// The trigger-side identity of an NPC, on its presenter.
class NPCSource final : public Common::BaseSource {
    ENGINE_COMPONENT(NPCSource, Common::BaseSource)

public:
    Common::SourceOwnerType GetSourceOwnerType() const override { return Common::SourceOwnerType::NPC; }
    /// Replaces the root transform (the hips on a ragdoll).
    void SetTransform(engine::Transform* newTransform) { RootTransform = engine::Handle<engine::Transform>(newTransform); }
};

} // namespace Zumbra::Velk::Mission::NPC
