#pragma once

// The battlefields (noise that wakes NPCs) as the player's parts use them; the NPC subsystem implements
// and extends it.

#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Battlefield {

class IBattlefieldManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IBattlefieldManager, "Zumbra.Velk.Mission.Battlefield.IBattlefieldManager", Corvane::Core::IBean)

    /// Forgets every noise source and battlefield.
    virtual void ResetAllBattlefields() {}
};

} // namespace Zumbra::Velk::Mission::Battlefield
