#pragma once

// The configuration of a kind of NPC and its database.

#include "engine/animation/AnimationAssets.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Prefab.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/data/Databases.h"
#include "game/npc/IFractionManager.h"
#include "game/npc/NPCEnums.h"
#include "game/npc/pickups/LootInfo.h"
#include "game/world/MapTypes.h"

#include <string>
#include <vector>

namespace Zumbra::Velk::Common::Database {

/// A kind of NPC ("NPC/DefaultNPC", ...).
class NPCInfo : public engine::Asset, public IInfo {
    ENGINE_TYPE(NPCInfo, engine::Asset)

public:
    /// A carried weapon and where it sits under the hand's placeholder.
    struct NPCWeaponSettings {
        ENGINE_TYPE(NPCWeaponSettings, void)
        /// Id of an NPC weapon entry (melee, firearm or launcher).
        std::string weaponName;
        engine::Vector3 PositionOffset;
        engine::Quaternion RotationOffset = engine::Quaternion::Identity();
    };

    std::string npcName;
    /// The animated model; its root carries a model helper and a collider.
    engine::AssetRef<engine::Prefab> modelTemplate;
    /// The ragdoll model of the same skeleton.
    engine::AssetRef<engine::Prefab> ragdollTemplate;
    /// Prefix of the bone names of the models' rig ("" for the procedural rig's names).
    std::string animatorAvatar;
    /// The smart state's controller; empty: the NPC manager's default.
    engine::AssetRef<engine::AnimatorControllerAsset> smartOverrideAnimator;
    float maxHealth = 100.0f;
    Mission::Fractions::FractionType fraction = Mission::Fractions::FractionType::Civilian;
    /// Where others aim, from the presenter's position.
    engine::Vector3 npcShootOffset;
    /// Index 0 is in the hand at activation.
    std::vector<NPCWeaponSettings> usedWeapons;
    Mission::NPC::NPCBehaviourType preferedBehaviour = Mission::NPC::NPCBehaviourType::Running;
    Common::Map::MapIconType preferedIconType = Common::Map::MapIconType::RedDot;
    Mission::NPC::NPCWaitingType waitingAnimType = Mission::NPC::NPCWaitingType::FightIdle;
    int startPriority = 0;
    /// A pedestrian's forward sensor: local position and half extents.
    engine::Vector3 forwardSensorOffset{0.002f, 1.076f, 0.87f};
    engine::Vector3 sensorHalfExtends{0.4f, 1.0f, 0.5f};
    engine::AssetRef<Mission::Pickups::LootInfo> lootInfo;
    /// Sound ids; "None" plays nothing (and disables taunting).
    std::string vocalizeHit = "None";
    std::string vocalizeTaunt = "None";
    /// Walking animation sets used while the NPC is a pedestrian.
    std::vector<std::string> animationSetIdList;

    std::string GetName() const override { return npcName; }
    const engine::AssetRef<engine::Prefab>& ModelTemplate() const { return modelTemplate; }
    const engine::AssetRef<engine::Prefab>& RagdollTemplate() const { return ragdollTemplate; }
    const std::string& AnimatorAvatar() const { return animatorAvatar; }
    const engine::AssetRef<engine::AnimatorControllerAsset>& SmartOverrideAnimator() const
    {
        return smartOverrideAnimator;
    }
    float MaxHealth() const { return maxHealth; }
    Mission::Fractions::FractionType Fraction() const { return fraction; }
    const engine::Vector3& NPCShootOffset() const { return npcShootOffset; }
    const std::vector<NPCWeaponSettings>& UsedWeapons() const { return usedWeapons; }
    Mission::NPC::NPCBehaviourType PreferedBehaviour() const { return preferedBehaviour; }
    Common::Map::MapIconType PreferedIconType() const { return preferedIconType; }
    Mission::NPC::NPCWaitingType WaitingAnimType() const { return waitingAnimType; }
    int StartPriority() const { return startPriority; }
    const engine::Vector3& ForwardSensorOffset() const { return forwardSensorOffset; }
    const engine::Vector3& SensorHalfExtends() const { return sensorHalfExtends; }
    /// nullptr when the NPC drops nothing.
    const Mission::Pickups::LootInfo* GetLootInfo() const { return lootInfo.Get(); }
    const std::string& VocalizeHit() const { return vocalizeHit; }
    const std::string& VocalizeTaunt() const { return vocalizeTaunt; }
    const std::vector<std::string>& AnimationSetIdList() const { return animationSetIdList; }
};

class NPCDatabase final : public Database<NPCInfo> {
    ENGINE_TYPE(NPCDatabase, Database<NPCInfo>)

public:
    /// The layer of every NPC body.
    static constexpr int NPCLayer = 15;
};

} // namespace Zumbra::Velk::Common::Database
