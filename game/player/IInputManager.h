#pragma once

// The player's input channels as their writers (on-screen controls, test aids) and readers (actors,
// cameras, screens) see them: one float channel per input kind, values -1..1, passed on only when
// they change. The player subsystem implements it.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"

namespace Zumbra::Velk::Common::Input {

/// The input channels. The numbers are stable (controls name them in files); 22 and 24 are unused.
enum class InputType : int {
    None = -1,
    Jump = 0,
    Horizontal = 1,
    Vertical = 2,
    HorizontalMove = 3,
    VerticalMove = 4,
    Shoot = 5,
    Sprint = 6,
    Aim = 7,
    Interact = 8,
    ChangeWeapon = 9,
    HorizontalScrollMap = 10,
    VerticalScrollMap = 11,
    MapZoom = 12,
    UseRepaitKit = 13,
    UseArmor = 14,
    UseMedKit = 15,
    Dive = 16,
    AerostatBind = 17,
    AerostatUnbind = 18,
    VerticalHelicopter = 19,
    Fire2 = 20,
    TouchPadPress = 21,
    Lean = 23,
    Parachute = 25,
    Ability1 = 26,
    Ability2 = 27,
    Ability3 = 28,
    VehicleJump = 29,
    MiniGameEnd = 30
};
ENGINE_ENUM(InputType, "Zumbra.Velk.Common.Input.InputType", {"None", InputType::None}, {"Jump", InputType::Jump},
            {"Horizontal", InputType::Horizontal}, {"Vertical", InputType::Vertical},
            {"HorizontalMove", InputType::HorizontalMove}, {"VerticalMove", InputType::VerticalMove},
            {"Shoot", InputType::Shoot}, {"Sprint", InputType::Sprint}, {"Aim", InputType::Aim},
            {"Interact", InputType::Interact}, {"ChangeWeapon", InputType::ChangeWeapon},
            {"HorizontalScrollMap", InputType::HorizontalScrollMap},
            {"VerticalScrollMap", InputType::VerticalScrollMap}, {"MapZoom", InputType::MapZoom},
            {"UseRepaitKit", InputType::UseRepaitKit}, {"UseArmor", InputType::UseArmor},
            {"UseMedKit", InputType::UseMedKit}, {"Dive", InputType::Dive},
            {"AerostatBind", InputType::AerostatBind}, {"AerostatUnbind", InputType::AerostatUnbind},
            {"VerticalHelicopter", InputType::VerticalHelicopter}, {"Fire2", InputType::Fire2},
            {"TouchPadPress", InputType::TouchPadPress}, {"Lean", InputType::Lean},
            {"Parachute", InputType::Parachute}, {"Ability1", InputType::Ability1},
            {"Ability2", InputType::Ability2}, {"Ability3", InputType::Ability3},
            {"VehicleJump", InputType::VehicleJump}, {"MiniGameEnd", InputType::MiniGameEnd})

/// A listener of one channel. Listeners built from the same object and method are equal, so the
/// listener given to UnsubscribeFromInputEvent can be built again; a listener bound to an engine
/// object is skipped once that object is gone.
using InputAction = EventController::Listener<float>;

class IInputManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IInputManager, "Zumbra.Velk.Common.Input.IInputManager", Corvane::Core::IBean)

    /// Whether the on-screen controls are muted in favour of standalone inputs.
    virtual bool GetStandaloneInputsStatus() const = 0;
    /// Sets the standalone-inputs flag.
    virtual void SetStandaloneInputsStatus(bool status) = 0;
    /// Adds a listener to a channel; with callWithLastInput it is called at once with the channel's
    /// last value (0 for a channel never raised). InputType::None and the unused numbers have no channel.
    virtual void SubscribeToInputEvent(InputType type, const InputAction& action, bool callWithLastInput) = 0;
    /// Removes a listener; an unknown listener leaves the channel unchanged.
    virtual void UnsubscribeFromInputEvent(InputType type, const InputAction& action) = 0;
    /// Writes a value clamped to -1..1; listeners hear it, in subscription order, only when it differs
    /// from the channel's last value.
    virtual void RaiseInputEvent(InputType type, float value) = 0;
    /// Writes 1 for true and 0 for false, passed on like RaiseInputEvent.
    virtual void RaiseLogicalInputEvent(InputType type, bool value) = 0;
};

} // namespace Zumbra::Velk::Common::Input
