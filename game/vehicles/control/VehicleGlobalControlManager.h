#pragma once

// The vehicle control settings of a mission: the stored control layout and the two layer masks that the wheel
// and ground ray casts of the vehicle physics use.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/events/EventController.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/vehicles/control/IVehicleGlobalControlManager.h"

#include <cstdint>
#include <memory>

namespace Zumbra::Velk::Mission::VehicleControl {

/// A scene bean: loads the layout in PostResolved, stores and announces every change, and publishes its masks
/// process-wide for the vehicle physics.
class VehicleGlobalControlManager final : public engine::Component,
                                          public IVehicleGlobalControlManager,
                                          public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(VehicleGlobalControlManager, engine::Component)

public:
    /// The preference that keeps the layout.
    static constexpr const char* ControlTypeKey = "VehicleControlType";

    /// Layers the wheels' ground rays (and the plane's ground probe) hit.
    std::uint32_t wheelCastMask = 0;
    /// Layers the roll-over probes of the driving assists hit.
    std::uint32_t groundMask = 0;
    /// The copies of the last manager that started, read by every vehicle.
    static inline std::uint32_t wheelCastMaskStatic = 0;
    static inline std::uint32_t groundMaskStatic = 0;

    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;

    VehicleGlobalControlManager() = default;
    ~VehicleGlobalControlManager() override;

    /// Publishes the masks, makes the event bus (scene listeners end with their scene) and loads the layout.
    void PostResolved() override;
    void SetVehicleControlType(UI::UIVehicleControlType controlType) override;
    UI::UIVehicleControlType GetCurrentControlType() const override { return currentControlType; }
    void AddListenerOf(std::type_index eventClass,
                       const Common::EventController::Listener<VehicleControllChangeEventParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Common::EventController::Listener<VehicleControllChangeEventParametrs>& listener,
                          Common::EventController::EventContextType context) override;

private:
    std::unique_ptr<Common::EventController::EventController<VehicleControllChangeEvent, VehicleControllChangeEventParametrs>>
        eventController;
    UI::UIVehicleControlType currentControlType = UI::UIVehicleControlType::Joystick;
};

} // namespace Zumbra::Velk::Mission::VehicleControl
