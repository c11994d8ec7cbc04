#pragma once

// Views, their controllers and the panel manager that stacks the views of one canvas.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Corvane.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
class Sprite;
} // namespace engine
namespace Zumbra::Velk::Global::Canvas {
class ICanvasManager;
}
namespace Zumbra::Velk::Global::Preferences {
class IPreferenceManager;
}

namespace Zumbra::Velk::Common::PanelManager::UI {

enum class ViewType : int { Content = 0, Toolbar = 1, PopUp = 2 };

/// A screen on a canvas, opened and closed by its owner and stacked by its canvas's panel manager.
class IView : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IView, "Zumbra.Velk.Common.PanelManager.UI.IView", Corvane::Core::IBean)
    /// Shows the view through its panel manager.
    virtual void Open() = 0;
    /// Hides the view through its panel manager.
    virtual void Close() = 0;
    /// The view is now topmost.
    virtual void OnFocus() = 0;
    /// Another view covers it.
    virtual void OnFocusLost() = 0;
    /// The view's scene object; nullptr once the component is gone.
    virtual engine::SceneObject* GetSceneObject() const = 0;
    /// The view's kind (constant per class).
    virtual ViewType GetViewType() const = 0;
    /// True when the view, as a popup, takes the focus from what lies below.
    virtual bool IsOverlapFocus() const = 0;
    /// Whether the view counts itself as opened.
    virtual bool IsActive() const = 0;
    /// Returns every on-screen control inside the view to its idle state.
    virtual void ResetInputCallers() = 0;
};

/// The logic object of a screen, told when its view opens, closes, gains or loses focus.
class IUIController : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IUIController, "Zumbra.Velk.Common.PanelManager.UI.IUIController", Corvane::Core::IBean)
    virtual void OnOpen() = 0;
    virtual void OnClose() = 0;
    virtual void OnFocus() = 0;
    virtual void OnFocusLost() = 0;
};

/// A component inside a view that follows the view's focus.
class IFocusHandler {
public:
    ENGINE_INTERFACE(IFocusHandler, "Zumbra.Velk.Common.PanelManager.UI.IFocusHandler")
    virtual ~IFocusHandler() = default;
    virtual void OnFocus() = 0;
    virtual void OnFocusLost() = 0;
};

/// An on-screen control inside a view that can be returned to its idle state (the input module's
/// controls implement it).
class IResettableInputCaller {
public:
    ENGINE_INTERFACE(IResettableInputCaller, "Zumbra.Velk.Common.PanelManager.UI.IResettableInputCaller")
    virtual ~IResettableInputCaller() = default;
    /// Releases the control.
    virtual void ResetToDefaultState() = 0;
};

/// The identity of a party that hides a canvas's UI.
class IUIHider {
public:
    virtual ~IUIHider() = default;
};

} // namespace Zumbra::Velk::Common::PanelManager::UI

namespace Zumbra::Velk::Common::PanelManager {

/// Opens, closes and stacks the views of one canvas: one content, one toolbar, a stack of popups.
class IPanelManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IPanelManager, "Zumbra.Velk.Common.PanelManager.IPanelManager", Corvane::Core::IBean)
    /// Shows and stacks a view; throws std::out_of_range for a view type outside ViewType.
    virtual void OpenPanel(UI::IView* view) = 0;
    /// Hides a view; throws std::out_of_range for a view type outside ViewType.
    virtual void ClosePanel(UI::IView* view) = 0;
    /// The current content view, or nullptr.
    virtual UI::IView* GetCurrentOpenedContentView() const = 0;
    /// True while a popup is open.
    virtual bool IsHaveOpenedPopup() const = 0;
    /// Closes the popups newest first, then the content, then the toolbar.
    virtual void CloseAllPanels() = 0;
    /// Resets the on-screen controls of every open view.
    virtual void ResetActiveInputCallers() = 0;
};

/// The panel manager of one canvas (a singleton bean of its context).
class PanelManager final : public engine::Component, public IPanelManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PanelManager, engine::Component)

public:
    void OpenPanel(UI::IView* view) override;
    void ClosePanel(UI::IView* view) override;
    UI::IView* GetCurrentOpenedContentView() const override { return currentContent.Get(); }
    bool IsHaveOpenedPopup() const override;
    void CloseAllPanels() override;
    void ResetActiveInputCallers() override;
    /// Registers with the canvas manager.
    void PostResolved() override;
    /// Hides every open view until the last hider unhides the UI; new views stay hidden meanwhile.
    void HideUI(UI::IUIHider* hider);
    void UnhideUI(UI::IUIHider* hider);
    /// The open popups, oldest first.
    std::vector<UI::IView*> OpenedPopUps() const;
    UI::IView* CurrentToolbar() const { return currentToolbar.Get(); }

private:
    void PruneGonePopups();
    static void SetViewActive(UI::IView* view, bool active);

    Global::Canvas::ICanvasManager* canvasManager = nullptr;
    std::vector<engine::Handle<UI::IView>> openedPopUps;
    std::vector<UI::IUIHider*> hiders;
    engine::Handle<UI::IView> currentContent;
    engine::Handle<UI::IView> currentToolbar;
    bool isUIHided = false;
};

} // namespace Zumbra::Velk::Common::PanelManager

namespace Zumbra::Velk::Common::PanelManager::UI {

/// The optional base of the screens' controllers.
class BaseUIController : public engine::Component, public IUIController {
    ENGINE_COMPONENT(BaseUIController, engine::Component)

public:
    bool IsOpened = false;
    void OnOpen() override { IsOpened = true; }
    void OnClose() override { IsOpened = false; }
    void OnFocus() override {}
    void OnFocusLost() override {}
};

/// The base of nearly every screen: opens and closes through its panel manager, tells its
/// controller and the focus handlers inside it.
class BaseView : public engine::Component, public virtual IView, public Corvane::Core::IPostResolved {
    ENGINE_TYPE(BaseView, engine::Component)

public:
    bool IsOpened = false;

    /// Collects the focus handlers and on-screen controls inside the view (inactive ones included).
    void PostResolved() override;
    /// The view's controller, or nullptr.
    virtual IUIController* GetCurrentController() const = 0;
    bool IsOverlapFocus() const override { return true; }
    void Open() override;
    void Close() override;
    void OnFocus() override;
    void OnFocusLost() override;
    engine::SceneObject* GetSceneObject() const final;
    bool IsActive() const final { return IsOpened; }
    void ResetInputCallers() final;

protected:
    IPanelManager* PanelManager() const { return panelManager; }

private:
    IPanelManager* panelManager = nullptr;
    std::vector<engine::Handle<IFocusHandler>> focusHandlers;
    std::vector<engine::Handle<IResettableInputCaller>> inputCallers;
};

/// The common part of the vehicle control panels.
class IVehicleView : public virtual IView {
public:
    ENGINE_INTERFACE(IVehicleView, "Zumbra.Velk.Common.PanelManager.UI.IVehicleView", IView)
    virtual void CrossHairToggle(bool state) = 0;
    virtual void MainShootButtonToggle(bool state) = 0;
    virtual void SecondShootButtonToggle(bool state) = 0;
    virtual void SetMainShootButtonIcon(std::shared_ptr<const engine::Sprite> icon) = 0;
    virtual void SetSecondShootButtonIcon(std::shared_ptr<const engine::Sprite> icon) = 0;
};

/// Vehicle panel base: toggles only objects whose state differs, keeps the button icons.
class VehicleBaseView : public BaseView, public IVehicleView {
    ENGINE_TYPE(VehicleBaseView, BaseView)

public:
    engine::Handle<engine::SceneObject> crossHair;
    engine::Handle<engine::SceneObject> mainShootButton;
    engine::Handle<engine::Image> mainShootButtonIcon;
    engine::Handle<engine::SceneObject> secondShootButton;
    engine::Handle<engine::Image> secondButtonIcon;

    void CrossHairToggle(bool state) override { Toggle(crossHair, state); }
    void MainShootButtonToggle(bool state) override { Toggle(mainShootButton, state); }
    void SecondShootButtonToggle(bool state) override { Toggle(secondShootButton, state); }
    /// Puts the icon into the main button's image (none clears it).
    void SetMainShootButtonIcon(std::shared_ptr<const engine::Sprite> icon) override;
    /// Puts the icon into the second button's image (none clears it).
    void SetSecondShootButtonIcon(std::shared_ptr<const engine::Sprite> icon) override;
    /// Number of real toggles made (a toggle to the current state is skipped).
    int ToggleCount() const { return toggles_; }

private:
    void Toggle(const engine::Handle<engine::SceneObject>& target, bool state);
    static void Paint(const engine::Handle<engine::Image>& image, std::shared_ptr<const engine::Sprite> icon);

    int toggles_ = 0;
};

/// Opens a registered back panel when the back key goes down and no popup is open.
class IBackButtonManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IBackButtonManager, "Zumbra.Velk.Common.PanelManager.UI.IBackButtonManager", Corvane::Core::IBean)
};

class BackButtonManager final : public engine::Component, public IBackButtonManager {
    ENGINE_COMPONENT(BackButtonManager, engine::Component)

public:
    /// Replaces the registered back panel.
    void SetBackPanel(IView* view) { backPanel = view; }
    /// Opens the back panel once, unless a popup is open.
    void BackButtonClicked();
    /// Saves the preferences at once, then quits the application.
    void Quit();
    void OnUpdate() override;

private:
    engine::Handle<IView> backPanel;
    IPanelManager* panelManager = nullptr;
    Global::Preferences::IPreferenceManager* preferenceManager = nullptr;
};

} // namespace Zumbra::Velk::Common::PanelManager::UI
