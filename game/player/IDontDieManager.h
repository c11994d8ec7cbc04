#pragma once

// The stay-alive offer at a lethal hit, as the player manager uses it; the player subsystem's shooting
// part implements it.

#include "game/framework/container/Corvane.h"

#include <functional>

namespace Zumbra::Velk::Mission::Player {

class IDontDieManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IDontDieManager, "Zumbra.Velk.Mission.Player.IDontDieManager", Corvane::Core::IBean)

    /// Opens the offer when it may be made and returns true (declining runs noAction); false otherwise.
    virtual bool TrySavePlayer(std::function<void()> noAction)
    {
        (void)noAction;
        return false;
    }
    /// True shortly after an accepted offer.
    virtual bool IsGodMode() const { return false; }
};

} // namespace Zumbra::Velk::Mission::Player
