#pragma once

// The police as the framework's developer panel and the player's parts use it; the NPC subsystem
// implements and extends it.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Police {

/// The kind of a crime; configuration refers to the numbers.
enum class Criminal : int {
    MeleeHitNPC = 0,
    MeleeHitCar = 10,
    RangeHitNPC = 20,
    RangeHitCar = 30,
    RangeHitEmpty = 31,
    KnockNPCOnCar = 40,
    KnockCarOnCar = 50,
    KillNPC = 60,
    KillCar = 70,
    EjectNPCFromVehicle = 80
};
ENGINE_ENUM(Criminal, "Zumbra.Velk.Mission.Police.Criminal", {"MeleeHitNPC", Criminal::MeleeHitNPC},
            {"MeleeHitCar", Criminal::MeleeHitCar}, {"RangeHitNPC", Criminal::RangeHitNPC},
            {"RangeHitCar", Criminal::RangeHitCar}, {"RangeHitEmpty", Criminal::RangeHitEmpty},
            {"KnockNPCOnCar", Criminal::KnockNPCOnCar}, {"KnockCarOnCar", Criminal::KnockCarOnCar},
            {"KillNPC", Criminal::KillNPC}, {"KillCar", Criminal::KillCar},
            {"EjectNPCFromVehicle", Criminal::EjectNPCFromVehicle})

class IPoliceManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPoliceManager, "Zumbra.Velk.Mission.Police.IPoliceManager", Corvane::Core::IBean)

    /// Clears the wanted level and announces the new star count.
    virtual void ResetCriminalPoints() {}
    /// The wanted stars of the player now.
    virtual int CurrentCriminalStars() const { return 0; }
    /// Where the police search the player.
    virtual engine::Vector3 SearchCriminalPosition() const { return engine::Vector3::Zero(); }
    /// The player is closer to the search position than the search radius.
    virtual bool PlayerInSearchRadius() const { return false; }
    /// True when the id is a police officer or police vehicle of any police holder.
    virtual bool IsIDCop(int ID) const
    {
        (void)ID;
        return false;
    }
    /// Adds the wanted points of a crime of the player against injuredID (-1 for nobody) at a position.
    virtual void PlayerCreateCriminal(Criminal criminalType, int injuredID, const engine::Vector3& positionCriminal)
    {
        (void)criminalType;
        (void)injuredID;
        (void)positionCriminal;
    }
};

} // namespace Zumbra::Velk::Mission::Police
