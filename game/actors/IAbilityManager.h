#pragma once

// The player's equipped abilities as the HUD sees them: which input channels carry the three ability buttons.

#include "game/framework/container/Corvane.h"
#include "game/player/IInputManager.h"

#include <array>
#include <span>

namespace Zumbra::Velk::Mission::Abilities {

class IAbilityManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IAbilityManager, "Zumbra.Velk.Mission.Abilities.IAbilityManager", Corvane::Core::IBean)
    /// The channels of the three active slots, slot 0 first.
    virtual std::span<const Velk::Common::Input::InputType> GetAbilityInputs() const = 0;
};

} // namespace Zumbra::Velk::Mission::Abilities
