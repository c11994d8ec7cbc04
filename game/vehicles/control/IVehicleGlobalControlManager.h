#pragma once

// The player's choice of vehicle control layout, kept across runs, and the event that announces it.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/ui/UIVehicleControlType.h"

namespace Zumbra::Velk::Mission::VehicleControl {

/// Family of the layout change event.
class VehicleControllChangeEvent : public Common::EventController::BaseEvent {};

/// What a layout change carries.
struct VehicleControllChangeEventParametrs {
    UI::UIVehicleControlType NewType = UI::UIVehicleControlType::Joystick;
};

using VehicleControllChangeEvents =
    Common::EventController::IEventController<VehicleControllChangeEvent, VehicleControllChangeEventParametrs>;

/// Keeps the vehicle control layout; the options screen sets it, the car and tank control panels follow it.
class IVehicleGlobalControlManager : public virtual Corvane::Core::IBean, public VehicleControllChangeEvents {
public:
    ENGINE_INTERFACE(IVehicleGlobalControlManager, "Zumbra.Velk.Mission.VehicleControl.IVehicleGlobalControlManager",
                     Corvane::Core::IBean, VehicleControllChangeEvents)
    /// Makes the layout current, stores it and announces it (also when it is the current one).
    virtual void SetVehicleControlType(UI::UIVehicleControlType controlType) = 0;
    /// The current layout.
    virtual UI::UIVehicleControlType GetCurrentControlType() const = 0;
};

} // namespace Zumbra::Velk::Mission::VehicleControl
