#pragma once

// Plain menu and gameplay views drawn with the engine's UI toolkit, so that the game can be entered and
// paused before the real screens exist. Each builds its own widgets under its object; a scene only places
// the component on an object under a canvas.

#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/framework/views/Views.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/ui/CurrencyWindowController.h"
#include "game/services/sound/SoundManager.h"

#include <functional>
#include <string>

namespace Zumbra::Velk::Global::Canvas {

/// Small builders of the widgets the service views draw with: rectangles anchored by fractions of the parent.
/// A view fills its parent's rectangle.
namespace Widgets {

/// Stretches the object's rectangle (added when missing) over its parent's; returns it.
engine::RectTransform* Stretch(engine::SceneObject& object);
/// A child rectangle spanning anchorMin..anchorMax of the parent (fractions 0..1).
engine::RectTransform* AddRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax);
/// A plain coloured panel over the span.
engine::Image* AddPanel(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                        engine::Vector2 anchorMax, const engine::Color& color);
/// A centred label over the span (not a hit target).
engine::Text* AddLabel(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                       engine::Vector2 anchorMax, const std::string& text, int fontSize);
/// A button with a label over the span; onClick runs on every click.
engine::Button* AddButton(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, const std::string& label, std::function<void()> onClick);

} // namespace Widgets

/// The stand-in main menu: a title and a "Play" button that enters play. It also serves as the menu toolbar
/// (starting and stopping the menu music), the shop and the map, so that every menu view leads back to play.
/// When the scene has a currency window controller, it is the currency window too: a rewarded-ad tile and a
/// line that shows the reward.
class StandInMainMenuView final : public Common::PanelManager::UI::BaseView,
                                  public IMainUIView,
                                  public IMenuToolbarView,
                                  public IShopView,
                                  public IMapView,
                                  public ICurrencyWindowView,
                                  public Ads::IMenuRewardView {
    ENGINE_COMPONENT(StandInMainMenuView, Common::PanelManager::UI::BaseView)

public:
    static constexpr const char* MenuMusic = "Music/MenuMusic";

    StandInMainMenuView() = default;
    StandInMainMenuView(const StandInMainMenuView& other) : BaseView(other), title(other.title) {}

    /// The heading over the button.
    std::string title = "Main menu";

    ICanvasSwitch* canvasManager = nullptr;
    Sound::ISoundManager* soundManager = nullptr;
    /// The currency window's controller, when the scene has one (the first is used).
    std::vector<Ads::ICurrencyWindowController*> currencyWindowControllers;

    Common::PanelManager::UI::ViewType GetViewType() const override
    {
        return Common::PanelManager::UI::ViewType::Content;
    }
    /// The currency window's controller (told when the menu opens and closes), or nullptr.
    Common::PanelManager::UI::IUIController* GetCurrentController() const override;
    /// Builds the widgets, then hides the view until it is opened.
    void PostResolved() override;
    /// Shows the menu and starts the menu music unless it plays.
    void Open() override;
    /// Opens the menu as the currency window (one page serves every tab).
    void Open(CurrencyWindowTab tab) override;
    /// Shows the reward just granted; an empty list is ignored.
    void Open(const std::vector<Ads::RewardItem>& items) override;
    /// Hides the menu and stops the menu music.
    void Close() override;
    /// Makes the rewarded-ad tile usable or not.
    void SetAdsStatus(bool status) override;
    /// The Play button's action: enters play through the canvas manager.
    void PlayClicked();
    /// The rewarded-ad tile's action: asks the currency window's controller for a rewarded ad.
    void RewardClicked();
    /// The Play button (nullptr before the widgets are built).
    engine::Button* PlayButton() const { return playButton.Get(); }
    /// The rewarded-ad tile (nullptr before the widgets are built; hidden without a controller).
    engine::Button* RewardButton() const { return rewardButton.Get(); }
    /// The line that shows the last reward ("" before any).
    std::string RewardText() const;

private:
    void EnsureBuilt();
    Ads::ICurrencyWindowController* Controller() const;

    engine::Handle<engine::Button> playButton;
    engine::Handle<engine::Button> rewardButton;
    engine::Handle<engine::Text> rewardLabel;
    int musicId = -1;
};

/// The stand-in gameplay view: a pause button that leaves play for the main menu, over the on-screen controls
/// that the scene places below it. It serves as both the in-mission toolbar and the on-foot control panel.
class StandInGameplayView final : public Common::PanelManager::UI::BaseView, public IDefaultView, public ICommonGameView {
    ENGINE_COMPONENT(StandInGameplayView, Common::PanelManager::UI::BaseView)

public:
    StandInGameplayView() = default;
    StandInGameplayView(const StandInGameplayView& other) : BaseView(other) {}

    ICanvasSwitch* canvasManager = nullptr;

    Common::PanelManager::UI::ViewType GetViewType() const override
    {
        return Common::PanelManager::UI::ViewType::Content;
    }
    Common::PanelManager::UI::IUIController* GetCurrentController() const override { return nullptr; }
    /// Builds the widgets, then hides the view until it is opened.
    void PostResolved() override;
    /// Shows the view (building its widgets first when needed).
    void Open() override;
    /// The pause button's action: opens the main menu, which pauses the game.
    void PauseClicked();
    /// The platform's back key (Escape on a desktop) pauses as the pause button does while the view is open.
    void OnUpdate() override;
    /// The pause button (nullptr before the widgets are built).
    engine::Button* PauseButton() const { return pauseButton.Get(); }

private:
    void EnsureBuilt();

    engine::Handle<engine::Button> pauseButton;
};

/// Links the view types of the services (stand-in views, consent, more-apps page, currency window, ads test)
/// so that scene files can name them.
void RegisterViewTypes();

} // namespace Zumbra::Velk::Global::Canvas
