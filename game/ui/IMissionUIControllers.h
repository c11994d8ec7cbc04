#pragma once

// The controllers of the in-mission screens as the player's parts call them. The user interface
// implements them; until it does, the mission scenes register the do-nothing stand-ins of
// game/actors/standins.

#include "engine/core/TypeRegistry.h"
#include "game/framework/views/Views.h"
#include "game/player/IInputManager.h"

#include <string>

namespace engine {
class Sprite;
class TextureAsset;
} // namespace engine

namespace Zumbra::Velk::Mission::UI {

using Velk::Common::PanelManager::UI::IUIController;

/// The look of the interact button.
enum class InteractButtonType : int { None = 0, Car = 10 };
ENGINE_ENUM(InteractButtonType, "Zumbra.Velk.Mission.UI.InteractButtonType", {"None", InteractButtonType::None},
            {"Car", InteractButtonType::Car})

/// Which balloon button shows.
enum class AerostatButtonType : int { None = 0, Bind = 10, Unbind = 20 };
ENGINE_ENUM(AerostatButtonType, "Zumbra.Velk.Mission.UI.AerostatButtonType", {"None", AerostatButtonType::None},
            {"Bind", AerostatButtonType::Bind}, {"Unbind", AerostatButtonType::Unbind})

/// The kind of an in-game message, which picks its look.
enum class MessageType : int { Money = 1, Ammo = 4, QuestItem = 5, Weapon = 13 };
ENGINE_ENUM(MessageType, "Zumbra.Velk.Mission.UI.MessageType", {"Money", MessageType::Money}, {"Ammo", MessageType::Ammo},
            {"QuestItem", MessageType::QuestItem}, {"Weapon", MessageType::Weapon})

/// The controller of the in-mission toolbar.
class ICommonGameUIController : public virtual IUIController {
public:
    ENGINE_INTERFACE(ICommonGameUIController, "Zumbra.Velk.Mission.UI.ICommonGameUIController", IUIController)
    /// Flashes blood on the HUD.
    virtual void EmitUIBlood() {}
    /// Shows a short message with an icon (nullptr for none) over the play.
    virtual void CreateInGameMessage(const std::string& text, MessageType messageType, const engine::Sprite* icon)
    {
        (void)text;
        (void)messageType;
        (void)icon;
    }
    /// Sets the picture of the ability button bound to the input channel.
    virtual void ChangeAbilityButtonSprite(Velk::Common::Input::InputType type, const engine::TextureAsset* sprite)
    {
        (void)type;
        (void)sprite;
    }
    /// Shows or hides the ability button bound to the input channel.
    virtual void ToggleAbilityButtons(Velk::Common::Input::InputType type, bool status)
    {
        (void)type;
        (void)status;
    }
};

/// The controller of the on-foot control view.
class IDefaultUIController : public virtual IUIController {
public:
    ENGINE_INTERFACE(IDefaultUIController, "Zumbra.Velk.Mission.UI.IDefaultUIController", IUIController)
    /// Shows or hides the interact button.
    virtual void ToggleInteractButton(bool status) { (void)status; }
    /// Sets the interact button's look.
    virtual void ChangeInteractButtonType(InteractButtonType type) { (void)type; }
    /// Shows the balloon tie or untie button, or neither.
    virtual void ToggleAerostatButton(AerostatButtonType type) { (void)type; }
    /// Sizes the crosshair's spread.
    virtual void SetCrosshairScatter(float value) { (void)value; }
    /// Shows the hit mark at full opacity and restarts its fade.
    virtual void ActivateHitMark() {}
};

} // namespace Zumbra::Velk::Mission::UI
