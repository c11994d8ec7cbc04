/*
 * Registers the NPC configuration types and their editable fields with the engine's reflection
 * under full dotted names.
 */
#include "game/npc/core/NPCInfo.h"

namespace Db = Zumbra::Velk::Common::Database;

ENGINE_REFLECT(Db::NPCInfo::NPCWeaponSettings, "Zumbra.Velk.Common.Database.NPCInfo.NPCWeaponSettings")
{
    ENGINE_FIELD(weaponName);
    ENGINE_FIELD(PositionOffset);
    ENGINE_FIELD(RotationOffset);
}
ENGINE_REFLECT(Db::NPCInfo, "Zumbra.Velk.Common.Database.NPCInfo")
{
    // The header's ENGINE_TYPE names only engine::Asset as the base, so the second base, IInfo, is
    // declared to reflection here.
    t.Implements<Db::IInfo>();
    ENGINE_FIELD(npcName);
    ENGINE_FIELD(modelTemplate);
    ENGINE_FIELD(ragdollTemplate);
    ENGINE_FIELD(animatorAvatar);
    ENGINE_FIELD(smartOverrideAnimator);
    ENGINE_FIELD(maxHealth);
    ENGINE_FIELD(fraction);
    ENGINE_FIELD(npcShootOffset);
    ENGINE_FIELD(usedWeapons);
    ENGINE_FIELD(preferedBehaviour);
    ENGINE_FIELD(preferedIconType);
    ENGINE_FIELD(waitingAnimType);
    ENGINE_FIELD(startPriority);
    ENGINE_FIELD(forwardSensorOffset);
    ENGINE_FIELD(sensorHalfExtends);
    ENGINE_FIELD(lootInfo);
    ENGINE_FIELD(vocalizeHit);
    ENGINE_FIELD(vocalizeTaunt);
    ENGINE_FIELD(animationSetIdList);
}
// No fields of its own are listed: the class adds only the NPCLayer constant to its Database base.
ENGINE_REFLECT(Db::NPCDatabase, "Zumbra.Velk.Common.Database.NPCDatabase") {}
