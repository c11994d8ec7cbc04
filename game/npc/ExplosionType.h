#pragma once

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::Explosions {

/// The kind of explosion configured for an event (a projectile's report, a car, a barrel...).
enum class ExplosionType : int {
    Grenade = 0,
    Car = 1,
    Aerostat = 2,
    NPCLauncherRocket = 3,
    RedBarrel = 4,
    ImpactLanding = 5
};
ENGINE_ENUM(ExplosionType, "Zumbra.Velk.Mission.Explosions.ExplosionType", {"Grenade", ExplosionType::Grenade},
            {"Car", ExplosionType::Car}, {"Aerostat", ExplosionType::Aerostat},
            {"NPCLauncherRocket", ExplosionType::NPCLauncherRocket}, {"RedBarrel", ExplosionType::RedBarrel},
            {"ImpactLanding", ExplosionType::ImpactLanding})

} // namespace Zumbra::Velk::Mission::Explosions
