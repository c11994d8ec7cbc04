#pragma once

// The NPC manager as the player's parts use it; the NPC subsystem implements and extends it.

#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::NPC {

class INPCManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(INPCManager, "Zumbra.Velk.Mission.NPC.INPCManager", Corvane::Core::IBean)

    /// Removes every NPC that is not a quest actor, newest first.
    virtual void RemoveAllNotQuestActorNPC() {}
};

} // namespace Zumbra::Velk::Mission::NPC
