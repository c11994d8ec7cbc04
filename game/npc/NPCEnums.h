#pragma once

// The small enumerations the NPC parts share (content stores the numbers).

#include "engine/core/TypeRegistry.h"
#include "game/player/bodies/PlayerPresenters.h"

namespace Zumbra::Velk::Mission::NPC {

/// What an NPC candidate target is doing.
enum class NPCTargetState : int { Passive = 0, Active = 1, InVehicle = 2 };
ENGINE_ENUM(NPCTargetState, "Zumbra.Velk.Mission.NPC.NPCTargetState", {"Passive", NPCTargetState::Passive},
            {"Active", NPCTargetState::Active}, {"InVehicle", NPCTargetState::InVehicle})

/// The animator override of a waiting NPC.
enum class NPCWaitingType : int { FightIdle = 0, LookAround = 100 };
ENGINE_ENUM(NPCWaitingType, "Zumbra.Velk.Mission.NPC.NPCWaitingType", {"FightIdle", NPCWaitingType::FightIdle},
            {"LookAround", NPCWaitingType::LookAround})

/// The sensors of a smart body: the player's bodies use the same three.
using CollisionSensorType = Player::CollisionSensorType;

/// The behaviour graph an NPC runs (there are no values 2 and 6).
enum class NPCBehaviourType : int {
    Running = 0,
    ChaseAndAttackPlayer = 1,
    QwestNPC1 = 3,
    ChaseAndAttackClosestEnemy = 4,
    QuestActor1 = 5,
    ChaseAndAttackWithLauncher = 7
};
ENGINE_ENUM(NPCBehaviourType, "Zumbra.Velk.Mission.NPC.NPCBehaviourType", {"Running", NPCBehaviourType::Running},
            {"ChaseAndAttackPlayer", NPCBehaviourType::ChaseAndAttackPlayer},
            {"QwestNPC1", NPCBehaviourType::QwestNPC1},
            {"ChaseAndAttackClosestEnemy", NPCBehaviourType::ChaseAndAttackClosestEnemy},
            {"QuestActor1", NPCBehaviourType::QuestActor1},
            {"ChaseAndAttackWithLauncher", NPCBehaviourType::ChaseAndAttackWithLauncher})

/// Where a managed NPC is in its life.
enum class NPCState : int { None = 0, Waiting = 1, Smart = 2, Ragdoll = 3, Aerostat = 4 };
ENGINE_ENUM(NPCState, "Zumbra.Velk.Mission.NPC.NPCState", {"None", NPCState::None}, {"Waiting", NPCState::Waiting},
            {"Smart", NPCState::Smart}, {"Ragdoll", NPCState::Ragdoll}, {"Aerostat", NPCState::Aerostat})

} // namespace Zumbra::Velk::Mission::NPC
