/*
 * Holds the current vehicle control layout, mirrors it to the preferences and announces changes to
 * listeners. PostResolved has to run first: it uses the two injected services to create the event
 * bus and read the stored layout. Until then a change is not announced and listener calls do
 * nothing.
 */
#include "game/vehicles/control/VehicleGlobalControlManager.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::VehicleControl::VehicleGlobalControlManager,
               "Zumbra.Velk.Mission.VehicleControl.VehicleGlobalControlManager")
{
    using namespace Zumbra::Velk;
    t.Implements<Mission::VehicleControl::IVehicleGlobalControlManager>();
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Mark<Global::Scenes::ILoadSceneManager, Global::Preferences::IPreferenceManager>(
        engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(wheelCastMask);
    ENGINE_FIELD(groundMask);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(preferenceManager);
}

namespace Zumbra::Velk::Mission::VehicleControl {

VehicleGlobalControlManager::~VehicleGlobalControlManager() = default;

void VehicleGlobalControlManager::PostResolved()
{
    // These are copies, so changing the fields after this call does not alter what the vehicles
    // read.
    wheelCastMaskStatic = wheelCastMask;
    groundMaskStatic = groundMask;
    // Running this again would replace the bus and drop the listeners held by the old one.
    eventController = std::make_unique<
        Common::EventController::EventController<VehicleControllChangeEvent, VehicleControllChangeEventParametrs>>(
        loadSceneManager, true);
    // Without a preference manager the layout keeps its initial value, Joystick.
    if (preferenceManager != nullptr) {
        currentControlType = preferenceManager->LoadValue<UI::UIVehicleControlType>(ControlTypeKey,
                                                                                   UI::UIVehicleControlType::Joystick);
    }
}

void VehicleGlobalControlManager::SetVehicleControlType(UI::UIVehicleControlType controlType)
{
    // Assigned before the event is raised, so on a switch from Joystick to Buttons a listener
    // calling GetCurrentControlType already gets Buttons.
    currentControlType = controlType;
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<UI::UIVehicleControlType>(ControlTypeKey, controlType);
    }
    if (eventController != nullptr) {
        eventController->RaiseEvent<VehicleControllChangeEvent>({controlType});
    }
}

void VehicleGlobalControlManager::AddListenerOf(
    std::type_index eventClass, const Common::EventController::Listener<VehicleControllChangeEventParametrs>& listener,
    Common::EventController::EventContextType context)
{
    // A listener added before the bus exists is dropped, not queued, so subscribe after
    // PostResolved.
    if (eventController != nullptr) {
        eventController->AddListenerOf(eventClass, listener, context);
    }
}

void VehicleGlobalControlManager::RemoveListenerOf(
    std::type_index eventClass, const Common::EventController::Listener<VehicleControllChangeEventParametrs>& listener,
    Common::EventController::EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

} // namespace Zumbra::Velk::Mission::VehicleControl
