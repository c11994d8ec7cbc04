#pragma once

// The police as the framework's developer panel and the player's parts use it; the NPC subsystem
// implements and extends it.

#include "game/framework/container/Corvane.h"

namespace Zumbra::Velk::Mission::Police {

class IPoliceManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPoliceManager, "Zumbra.Velk.Mission.Police.IPoliceManager", Corvane::Core::IBean)

    /// Clears the wanted level and announces the new star count.
    virtual void ResetCriminalPoints() {}
    /// The wanted stars of the player now.
    virtual int CurrentCriminalStars() const { return 0; }
    /// True when the id is a police officer or police vehicle of any police holder.
    virtual bool IsIDCop(int ID) const
    {
        (void)ID;
        return false;
    }
};

} // namespace Zumbra::Velk::Mission::Police
