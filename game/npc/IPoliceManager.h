#pragma once

// The police as the framework's developer panel and the player's parts use it; the NPC subsystem
// implements and extends it.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Databases.h"

#include <string>
#include <vector>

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

/// What the police ask of the AI helicopter manager.
class IPoliceHelicopterSpawner : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPoliceHelicopterSpawner, "Zumbra.Velk.Mission.Police.IPoliceHelicopterSpawner",
                     Corvane::Core::IBean)

    /// Spawns a chasing helicopter with its crew; its id, or -1 when none could be made.
    virtual int SpawnSmartHelicopter(const std::string& helicopterName, const std::vector<std::string>& npcNames,
                                     const engine::Vector3& position, const engine::Quaternion& rotation) = 0;
    /// The number of helicopters it holds now.
    virtual int GetHelicoptersCount() const = 0;
};

class IPoliceManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPoliceManager, "Zumbra.Velk.Mission.Police.IPoliceManager", Corvane::Core::IBean)

    /// Clears the points and freezes them (true), or unfreezes them (false); crimes change nothing while frozen.
    virtual void ToggleFreezeCriminalPoints(bool status) { (void)status; }
    /// True when the next traffic spawn should be a police car, which it then names.
    virtual bool NeedSpawnPoliceCar(Velk::Common::Database::CarForSpawn& carForSpawn)
    {
        (void)carForSpawn;
        return false;
    }
    /// True when the next pedestrian should be a police officer, whose NPC id it then names (else empty).
    virtual bool NeedSpawnPolicePedestrian(std::string& pedestrianId)
    {
        pedestrianId.clear();
        return false;
    }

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
