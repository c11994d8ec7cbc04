#pragma once

// The player's experience and level as the rest of the game feeds and reads them. The player subsystem
// implements it (ExpManager).

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/player/IPlayerManager.h"

namespace Zumbra::Velk::Mission::Player::ExpManager {

/// The deeds whose experience depends on the player's level.
enum class ExperienceGainEventType : int { KillNpc = 30, DestroyVehicle = 40 };
ENGINE_ENUM(ExperienceGainEventType, "Zumbra.Velk.Mission.Player.ExpManager.ExperienceGainEventType",
            {"KillNpc", ExperienceGainEventType::KillNpc}, {"DestroyVehicle", ExperienceGainEventType::DestroyVehicle})

class IExpManager : public virtual Corvane::Core::IBean, public PlayerEvents {
public:
    ENGINE_INTERFACE(IExpManager, "Zumbra.Velk.Mission.Player.ExpManager.IExpManager", Corvane::Core::IBean,
                     PlayerEvents)

    /// Adds a plain amount (negative amounts lower the total, never the level).
    virtual void AddExperience(float value) = 0;
    /// Adds the experience of a deed at the current level; throws "Can not find experience gain info:
    /// '{0}' for player level: '{1}'." when no entry applies.
    virtual void AddExperience(ExperienceGainEventType expEventType) = 0;
    /// 0 at the start of a level, approaching 1 just before the next.
    virtual float GetLevelProgress() const = 0;
};

} // namespace Zumbra::Velk::Mission::Player::ExpManager
