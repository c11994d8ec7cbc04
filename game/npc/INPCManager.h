#pragma once

// The NPC manager as the other subsystems use it: spawning and taking over NPCs, knocking them down,
// their behaviour, targets and map marks. The NPC subsystem implements it; every operation by id does
// nothing for an id the manager does not hold.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/NPCEnums.h"
#include "game/npc/core/NPCRecords.h"
#include "game/world/MapTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
struct PhysicMaterial;
class SceneObject;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Mission::NPC {

class INPCPresenter;
class NPCController;
class NPCRagdollController;
class SmartNPCPresenter;

class INPCManager : public virtual Corvane::Core::IBean, public virtual RuntimeID::ICheckID {
public:
    ENGINE_INTERFACE(INPCManager, "Zumbra.Velk.Mission.NPC.INPCManager", Corvane::Core::IBean, RuntimeID::ICheckID)

    /// True when one of the NPCs it manages has that runtime entity id.
    bool IsContainsID(int id) const override
    {
        (void)id;
        return false;
    }
    /// Spawns an NPC of that kind at the pose and takes control of it; returns its id (-1 when none).
    virtual int SpawnSmartNPC(const std::string& npcName, const engine::Vector3& position,
                              const engine::Quaternion& rotation)
    {
        (void)npcName;
        (void)position;
        (void)rotation;
        return -1;
    }
    /// Removes every NPC that is not a quest actor, newest first.
    virtual void RemoveAllNotQuestActorNPC() {}
    /// Makes an existing model and record a managed NPC (a disturbed pedestrian, a thrown-out crew).
    virtual void TakeControllAboveNPC(engine::SceneObject* npcModel, NPCStatus& status)
    {
        (void)npcModel;
        (void)status;
    }
    /// The same for a record its last holder lets go of (a crew thrown out of a vehicle): the manager keeps it.
    virtual void TakeControllAboveNPC(engine::SceneObject* npcModel, std::shared_ptr<NPCStatus> status)
    {
        if (status != nullptr) {
            TakeControllAboveNPC(npcModel, *status);
        }
    }
    /// Knocks the NPC down (a ragdoll stays down); a non-zero force is added to every body part.
    virtual void DropNPCToRagdoll(int id, const engine::Vector3& kickForce)
    {
        (void)id;
        (void)kickForce;
    }
    virtual std::shared_ptr<engine::PhysicMaterial> GetHighFrictionMaterial() const { return nullptr; }
    virtual std::shared_ptr<engine::PhysicMaterial> GetZeroFrictionMaterial() const { return nullptr; }
    virtual std::uint32_t GetGroundLayerMask() const { return 1u; }
    /// A sensor of a smart body met an obstacle.
    virtual void PresenterSensorBlocked(SmartNPCPresenter* presenter, CollisionSensorType sensorType)
    {
        (void)presenter;
        (void)sensorType;
    }
    /// Queues a path request; the answer reaches the controller's PathCalculated.
    virtual void AsyncGetPathToTarget(NPCController* controller, const engine::Vector3& targetPoint)
    {
        (void)controller;
        (void)targetPoint;
    }
    virtual bool IsRagdollControllerCanStandUp(NPCRagdollController* controller)
    {
        (void)controller;
        return false;
    }
    virtual void RagdollControllerStandUp(NPCRagdollController* controller) { (void)controller; }
    virtual void RagdollControllerFailedWakeupAttempt(NPCRagdollController* controller) { (void)controller; }
    /// Clears the map and fills it with every NPC that is alive and not held by a balloon.
    virtual void GetPresentersForFight(std::unordered_map<int, INPCPresenter*>& presenters)
    {
        presenters.clear();
    }
    /// Gives the NPC the graph of that type, restarted at its start state.
    virtual void SetNPCBehaviour(int idNPC, NPCBehaviourType behaviourType)
    {
        (void)idNPC;
        (void)behaviourType;
    }
    virtual void SetNPCRemovableInactiveSector(int idNPC, bool removable)
    {
        (void)idNPC;
        (void)removable;
    }
    virtual NPCTarget GetBestTargetForNPC(int idNPC)
    {
        (void)idNPC;
        return {};
    }
    virtual engine::Transform* GetBestTargetTransformForNPC(int idNPC)
    {
        (void)idNPC;
        return nullptr;
    }
    virtual engine::Transform* GetBestTargetTransformForNPC(int idNPC, engine::Vector3& shootOffset)
    {
        (void)idNPC;
        shootOffset = engine::Vector3::Zero();
        return nullptr;
    }
    /// The presenter's transform; nullptr for an id the manager does not hold.
    virtual engine::Transform* GetTargetTransform(int id)
    {
        (void)id;
        return nullptr;
    }
    /// Alive and waiting or smart.
    virtual bool IsNPCAllRight(int id)
    {
        (void)id;
        return false;
    }
    virtual void SetMapIconForNPC(int id, Velk::Common::Map::MapIconType iconType)
    {
        (void)id;
        (void)iconType;
    }
    virtual Velk::Common::Map::MapIconType GetMapIconTypeForNPC(int id)
    {
        (void)id;
        return Velk::Common::Map::MapIconType::None;
    }
};

} // namespace Zumbra::Velk::Mission::NPC
