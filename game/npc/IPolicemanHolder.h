#pragma once

// Whoever holds policemen (the NPC manager, the AI car and helicopter managers): the police count, locate and
// wake them through it.

#include "game/framework/container/Corvane.h"
#include "game/framework/data/Dialing.h"

#include <vector>

namespace Zumbra::Velk::Mission::Police {

class IPolicemanHolder : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPolicemanHolder, "Zumbra.Velk.Mission.Police.IPolicemanHolder", Corvane::Core::IBean)

    /// Clears the list and appends one entry per living policeman (or per vehicle carrying living ones).
    virtual void GetAlivePolicemansPositions(std::vector<RuntimeID::IDPosition>& positions) = 0;
    /// Wakes the policeman of that id; false when it is not held or needs no waking.
    virtual bool MakePolicemanActive(int ID) = 0;
    /// True when the id is a policeman (or a vehicle with a police crew) of this holder.
    virtual bool IsIDPoliceman(int ID) = 0;
};

} // namespace Zumbra::Velk::Mission::Police
