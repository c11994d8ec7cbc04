#pragma once

// The fraction tag a vehicle entry carries; the fraction table of the NPC world reads it.

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::Mission::NPC {

enum class Kindred : int { None = 1, Police = 10, Gangster = 20, Army = 30 };
ENGINE_ENUM(Kindred, "Zumbra.Velk.Mission.NPC.Kindred", {"None", Kindred::None}, {"Police", Kindred::Police},
            {"Gangster", Kindred::Gangster}, {"Army", Kindred::Army})

} // namespace Zumbra::Velk::Mission::NPC
