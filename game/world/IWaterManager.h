#pragma once

// Water under a position, as the player's actors, vehicles and NPCs ask for it; the world subsystem
// implements it. The default answers that there is no water.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Water {

enum class WaterInteractionType : int { None = 0, Walking = 1, Swiming = 2, Underwater = 3 };
ENGINE_ENUM(WaterInteractionType, "Zumbra.Velk.Mission.Water.WaterInteractionType",
            {"None", WaterInteractionType::None}, {"Walking", WaterInteractionType::Walking},
            {"Swiming", WaterInteractionType::Swiming}, {"Underwater", WaterInteractionType::Underwater})

class IWaterManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IWaterManager, "Zumbra.Velk.Mission.Water.IWaterManager", Corvane::Core::IBean)

    /// The kind of water at a position.
    virtual WaterInteractionType GetWaterInteractionType(const engine::Vector3& position) const
    {
        (void)position;
        return WaterInteractionType::None;
    }
    /// The same, with the height of the water surface there (0 when there is none).
    virtual WaterInteractionType GetWaterInteractionType(const engine::Vector3& position, float& waterHeight) const
    {
        waterHeight = 0.0f;
        return GetWaterInteractionType(position);
    }
};

} // namespace Zumbra::Velk::Mission::Water
