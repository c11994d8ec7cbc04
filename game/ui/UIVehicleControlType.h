#pragma once

// The vehicle control layouts the options screen offers.

#include "engine/core/TypeRegistry.h"

namespace Zumbra::Velk::UI {

/// The on-screen layout of the car and tank control panels; the number is what the preference stores.
enum class UIVehicleControlType : int { Joystick = 0, Buttons = 1 };
ENGINE_ENUM(UIVehicleControlType, "Zumbra.Velk.UI.UIVehicleControlType", {"Joystick", UIVehicleControlType::Joystick},
            {"Buttons", UIVehicleControlType::Buttons})

} // namespace Zumbra::Velk::UI
