#pragma once

// The game's one confirmation popup: a message, an optional picture and two configurable buttons,
// each running its action before the popup closes; the second can appear after a delay that also
// runs while the game is paused.

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "game/framework/views/ButtonBinding.h"
#include "game/framework/views/Views.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}
namespace Zumbra::Velk::Global::Localization {
class ILocalizationManager;
}

namespace Zumbra::Velk::Common::YesNo {

using Action = std::function<void()>;

struct YesNoViewButtonConfig {
    std::string ButtonTextKey;
    bool IsHighlight = false;
    bool hideButton = false;
    std::shared_ptr<const engine::Sprite> ButtonSprite;
    Action ClickAction;
    /// For the second button: how long after opening a hidden button becomes visible.
    float delayToShowBtn = 0.0f;
};

struct YesNoViewConfig {
    YesNoViewButtonConfig FirstButtonConfig;
    YesNoViewButtonConfig SecondButtonConfig;
    std::shared_ptr<const engine::Sprite> TopImage;
    std::string MessageKey;
};

/// One button's parts (set in the editor). Images and labels are components implementing
/// UI::IImageView and UI::ITextLabel; an engine::Button on `button` is bound to the popup's click.
struct ButtonStaff {
    ENGINE_TYPE(ButtonStaff, void)
    engine::Handle<engine::SceneObject> button;
    std::vector<engine::Handle<engine::Component>> ButtonImages;
    engine::Handle<engine::Component> ButtonText;
    /// The icon image; its parent object is the icon's holder.
    engine::Handle<engine::Component> ButtonImage;
    Action ButtonAction;
};

class IYesNoView : public virtual PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IYesNoView, "Zumbra.Velk.Common.YesNo.IYesNoView", PanelManager::UI::IView)
    /// Shows the popup painted from the configuration.
    virtual void OpenWithSpecificConfig(const YesNoViewConfig& viewConfig) = 0;
    /// Shows the popup with "YES" (highlighted) running yesAction and "NO" running noAction.
    virtual void OpenWithStandardConfig(const std::string& message, Action yesAction, Action noAction) = 0;
};

class YesNoView : public PanelManager::UI::BaseView, public IYesNoView {
    ENGINE_COMPONENT(YesNoView, PanelManager::UI::BaseView)

public:
    std::vector<std::shared_ptr<const engine::Sprite>> standartButtonSprites;
    std::vector<std::shared_ptr<const engine::Sprite>> higlightedButtonSprites;
    engine::Color standartButtonColor = engine::Color(1, 1, 1, 1);
    engine::Color highlitedButtonColor = engine::Color(1, 1, 1, 1);
    ButtonStaff firstButtonStaff;
    ButtonStaff secondButtonStaff;
    /// A component implementing UI::IImageView.
    engine::Handle<engine::Component> topImage;
    /// A component implementing UI::ITextLabel.
    engine::Handle<engine::Component> messageText;

    YesNoView();
    YesNoView(const YesNoView& other);

    void Close() override;
    PanelManager::UI::IUIController* GetCurrentController() const override { return nullptr; }
    PanelManager::UI::ViewType GetViewType() const override { return PanelManager::UI::ViewType::PopUp; }
    void OpenWithSpecificConfig(const YesNoViewConfig& viewConfig) override;
    void OpenWithStandardConfig(const std::string& message, Action yesAction, Action noAction) override;

    /// Bound to the buttons: runs the button's action (when set), then closes.
    void FirstButtonClick();
    void SecondButtonClick();

    /// Shows a hidden second button once its delay has passed (unscaled clock).
    void OnUpdate() override;
    /// Listens to the engine buttons on the two button objects while the popup is enabled.
    void OnEnable() override;
    void OnDisable() override;

    const YesNoViewConfig& DefaultConfig() const { return defaultConfig; }
    float SecondButtonShowDelay() const { return secondBtnShowDelay; }

private:
    void Paint(const YesNoViewConfig& config);
    void SpecifyButton(ButtonStaff& staff, const YesNoViewButtonConfig& config);
    void Click(ButtonStaff& staff);
    std::string Translate(const std::string& key) const;
    void BindButtons();

    float secondBtnShowDelay = 0.0f;
    float seconBtnShowTime = 0.0f;
    Global::Localization::ILocalizationManager* localizationManager = nullptr;
    YesNoViewConfig defaultConfig;
    int question_ = 0;
    UI::ButtonBinding firstClick_;
    UI::ButtonBinding secondClick_;
};

} // namespace Zumbra::Velk::Common::YesNo
