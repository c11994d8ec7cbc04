/*
 * Registers the ability records for reflection and, for AbilityInfo, the fields to expose and the
 * interface through which the slots ask whether an ability is active or passive.
 */
#include "game/framework/records/AbilityInfo.h"

namespace Db = Zumbra::Velk::Common::Database;

ENGINE_REFLECT(Db::BaseAbilityParametrs, "Zumbra.Velk.Common.Database.BaseAbilityParametrs") {}

ENGINE_REFLECT(Db::AbilityInfo, "Zumbra.Velk.Common.Database.AbilityInfo")
{
    t.Implements<Zumbra::Velk::Global::Slots::IEquippableAbility>();
    ENGINE_FIELD(abilityName);
    ENGINE_FIELD(abilityButtonSprite);
    ENGINE_FIELD(abilityParametrs);
    ENGINE_FIELD(isActiveAbility);
    ENGINE_FIELD(controllerType);
    ENGINE_FIELD(affectedActors);
}

ENGINE_REFLECT(Db::AbilityDatabase, "Zumbra.Velk.Common.Database.AbilityDatabase") {}
