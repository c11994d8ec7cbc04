#pragma once

// The in-mission screens that the player's parts open, close and switch. The user interface implements
// them as views; until it does, the mission scenes register the do-nothing stand-ins of
// game/actors/standins.

#include "engine/core/TypeRegistry.h"
#include "game/framework/views/Views.h"

namespace Zumbra::Velk::Mission::UI {

using Velk::Common::PanelManager::UI::IView;

/// The right-hand panel of the on-foot control view.
enum class RightControllPanelType : int { Walking = 0, Swimming = 1, Ragdoll = 2 };
ENGINE_ENUM(RightControllPanelType, "Zumbra.Velk.Mission.UI.RightControllPanelType",
            {"Walking", RightControllPanelType::Walking}, {"Swimming", RightControllPanelType::Swimming},
            {"Ragdoll", RightControllPanelType::Ragdoll})

/// The death screen, opened at death and closed at resurrection.
class IYouDiedView : public virtual IView {
public:
    ENGINE_INTERFACE(IYouDiedView, "Zumbra.Velk.Mission.UI.IYouDiedView", IView)
};

/// The in-mission toolbar (HUD).
class ICommonGameView : public virtual IView {
public:
    ENGINE_INTERFACE(ICommonGameView, "Zumbra.Velk.Mission.UI.ICommonGameView", IView)
};

/// The on-foot control view.
class IDefaultView : public virtual IView {
public:
    ENGINE_INTERFACE(IDefaultView, "Zumbra.Velk.Mission.UI.IDefaultView", IView)
    /// Switches the right-hand panel.
    virtual void ChangeRightContollPanel(RightControllPanelType type) { (void)type; }
    /// Shows or hides the crosshair.
    virtual void ToggleCrosshair(bool status) { (void)status; }
    /// Shows or hides the button that opens the parachute.
    virtual void ToggleParachuteButton(bool status) { (void)status; }
    /// Shows or hides the button that climbs out of the water.
    virtual void ToggleJumpInWaterButton(bool status) { (void)status; }
};

} // namespace Zumbra::Velk::Mission::UI
