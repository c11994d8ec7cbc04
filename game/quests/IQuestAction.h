#pragma once

// The quest system's receiver of world events: managers and actors report what happens at the moment it
// happens, on the receiver that IQuestManager::GetActionReceiver() returns. Every report defaults to
// nothing, which is also what the stand-in receiver does until the quests are built.

#include "engine/math/Vector.h"

#include <string>

namespace Zumbra::Velk::Mission::Fractions {
enum class FractionType : int;
}

namespace Zumbra::Velk::Mission::QuestManager {

class IQuestAction {
public:
    virtual ~IQuestAction() = default;
    /// The player died.
    virtual void PlayerWasDie() {}
    /// An object was tied to the player's tow rope.
    virtual void AerostatBind(int objectId) { (void)objectId; }
    /// The tow-rope tie of that object broke or was undone.
    virtual void AerostatBrakeBind(int objectId) { (void)objectId; }
    /// An NPC became a managed smart NPC.
    virtual void ActivateSmartNPCAction(int id) { (void)id; }
    /// An NPC was damaged (otherID: the attacker or -1).
    virtual void NPCChangeHPAction(int ownerID, int otherID, const engine::Vector3& position,
                                   Fractions::FractionType fraction, float currentHP, float maxHP)
    {
        (void)ownerID;
        (void)otherID;
        (void)position;
        (void)fraction;
        (void)currentHP;
        (void)maxHP;
    }
    /// An NPC was killed (otherID: the killer or -1).
    virtual void NpcKilledAction(int ownerID, int otherID, const engine::Vector3& position,
                                 Fractions::FractionType fraction)
    {
        (void)ownerID;
        (void)otherID;
        (void)position;
        (void)fraction;
    }
    /// An NPC was removed because its sector became inactive.
    virtual void NPCRemoveFromInactiveSector(int npcID) { (void)npcID; }
    /// A quest pickup was collected.
    virtual void PickUpTaskItemAction(const std::string& pickupName, int amount)
    {
        (void)pickupName;
        (void)amount;
    }
    /// The player sat down in a vehicle.
    virtual void PlayerGetInVehicleQuestAction(int idCar, const std::string& carName)
    {
        (void)idCar;
        (void)carName;
    }
    /// The player left a vehicle standing at pos.
    virtual void PlayerGetOutVehicleQuestAction(const engine::Vector3& pos) { (void)pos; }
    /// The vehicle the player holds has a new health value.
    virtual void VehicleChangeHPAction(int ownerID, int otherID, float currentHP, float maxHP)
    {
        (void)ownerID;
        (void)otherID;
        (void)currentHP;
        (void)maxHP;
    }
    /// A vehicle was destroyed.
    virtual void VehicleWasDestroy(int vehicleID) { (void)vehicleID; }
    /// An AI car went back to the traffic because its sector went inactive or it lost its crew.
    virtual void VehicleRemoveFromInactiveSector(int vehicleID) { (void)vehicleID; }
    /// A balloon was attached to a vehicle.
    virtual void VehicleWasAttachAerostat(int vehicleID) { (void)vehicleID; }
    /// A vehicle's balloon burst.
    virtual void VehicleWasDetachAerostat(int vehicleID) { (void)vehicleID; }

    /// A receiver that ignores every report.
    static IQuestAction& Ignoring()
    {
        static IQuestAction ignoring;
        return ignoring;
    }
};

} // namespace Zumbra::Velk::Mission::QuestManager
