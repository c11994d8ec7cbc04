#pragma once

// The player manager as the framework's developer panel uses it. The player subsystem implements it
// and extends it with the rest of its operations; the defaults answer "nothing done".

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"

#include <optional>

namespace Zumbra::Velk::Mission::Player {

class IPlayerManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPlayerManager, "Zumbra.Velk.Mission.Player.IPlayerManager", Corvane::Core::IBean)

    /// Moves the player (on foot or in its vehicle); no rotation keeps the current one. True when moved.
    virtual bool TeleportPlayer(const engine::Vector3& position, const std::optional<engine::Quaternion>& rotation,
                                bool isForceTeleport)
    {
        (void)position;
        (void)rotation;
        (void)isForceTeleport;
        return false;
    }
    /// While frozen, changes of the health add 0.
    virtual void FreezeHp(bool isFreeze) { (void)isFreeze; }
    /// While frozen, changes of the stamina add 0.
    virtual void FreezeStamina(bool isFreeze) { (void)isFreeze; }
};

} // namespace Zumbra::Velk::Mission::Player
