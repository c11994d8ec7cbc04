#pragma once

// Water under a position, as the player's actors, vehicles and NPCs ask for it; the world subsystem
// implements it. The default answers that there is no water.

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <limits>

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
    /// True when the position lies in a water volume.
    virtual bool IsInWater(const engine::Vector3& position) const
    {
        return GetWaterInteractionType(position) != WaterInteractionType::None;
    }
    /// The lowest water surface less the swimming depth; the lowest float when there is no water.
    virtual float GetWorldOceanLevel() const { return std::numeric_limits<float>::lowest(); }
    /// Switches the world between the surface and the underwater look.
    virtual void ToggleUnderwaterEffect(bool status) { (void)status; }
    /// The depth at which a swimmer leaves the water.
    virtual float GetOutOffset() const { return 0.0f; }
};

/// The full-screen underwater overlay.
class IUnderwaterVisualEffect : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IUnderwaterVisualEffect, "Zumbra.Velk.Mission.Water.IUnderwaterVisualEffect", Corvane::Core::IBean)

    /// Fades the overlay in (true) or out (false) over a second.
    virtual void ToggleUnderwaterEffect(bool status) = 0;
};

} // namespace Zumbra::Velk::Mission::Water
