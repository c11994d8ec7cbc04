#pragma once

// The switch between the menu canvas (global, for the whole run) and the gameplay canvas of the
// loaded mission, with the pause that goes with it.

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/events/EventController.h"
#include "game/framework/views/Views.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/player/ICameraManager.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/ui/ICanvasManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/IRemoteConfigManager.h"
#include "game/services/presentation/LightManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/time/TimeServices.h"

#include <functional>
#include <memory>
#include <vector>

namespace Zumbra::Velk::Global::Privacy {

/// The privacy consent popup of the first start.
class IPrivacyPolicyView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IPrivacyPolicyView, "Zumbra.Velk.Global.Privacy.IPrivacyPolicyView", Common::PanelManager::UI::IView)
};

} // namespace Zumbra::Velk::Global::Privacy

namespace Zumbra::Velk::Global::Canvas {

/// The menu view to open.
enum class GlobalView : int { Menu = 0, Shop = 1, Map = 2, CurrencyWindow = 3 };

// The views the two canvases open. The user interface implements them; until it lands, the stand-in
// views (StandInViews.h) do.

/// The main menu, a content view of the menu canvas.
class IMainUIView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IMainUIView, "Zumbra.Velk.Global.Canvas.IMainUIView", Common::PanelManager::UI::IView)
};

/// The menu toolbar, opened with every menu view and closed on entering play.
class IMenuToolbarView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IMenuToolbarView, "Zumbra.Velk.Global.Canvas.IMenuToolbarView", Common::PanelManager::UI::IView)
};

/// The shop.
class IShopView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IShopView, "Zumbra.Velk.Global.Canvas.IShopView", Common::PanelManager::UI::IView)
};

/// The full-screen map.
class IMapView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IMapView, "Zumbra.Velk.Global.Canvas.IMapView", Common::PanelManager::UI::IView)
};

/// The tabs of the currency window.
enum class CurrencyWindowTab : int { Credits = 0, Gems = 100 };

/// The currency window with its rewarded-ad tile.
class ICurrencyWindowView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(ICurrencyWindowView, "Zumbra.Velk.Global.Canvas.ICurrencyWindowView", Common::PanelManager::UI::IView)
    using Common::PanelManager::UI::IView::Open;
    /// Opens the window on a tab.
    virtual void Open(CurrencyWindowTab tab) = 0;
    /// Shows the rewarded-ad tile as usable (true) or unavailable.
    virtual void SetAdsStatus(bool status) = 0;
};

/// The on-foot control panel of the gameplay canvas.
class IDefaultView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IDefaultView, "Zumbra.Velk.Global.Canvas.IDefaultView", Common::PanelManager::UI::IView)
};

/// The in-mission toolbar (the HUD) of the gameplay canvas.
class ICommonGameView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(ICommonGameView, "Zumbra.Velk.Global.Canvas.ICommonGameView", Common::PanelManager::UI::IView)
};

/// The menu canvas.
class IGlobalCanvas : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IGlobalCanvas, "Zumbra.Velk.Global.Canvas.IGlobalCanvas", Corvane::Core::IBean)
    virtual void OpenGlobalView(GlobalView type) = 0;
    virtual void CloseGlobalView() = 0;
    /// Lays the menu out with (true) or without the banner strip.
    virtual void CalculateSizeForBanner(bool showBanner) = 0;
};

/// The gameplay canvas of a mission.
class ISceneCanvas : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISceneCanvas, "Zumbra.Velk.Global.Canvas.ISceneCanvas", Corvane::Core::IBean)
    virtual void OpenSceneView() = 0;
    virtual void CloseSceneView() = 0;
};

/// The canvas manager's operations beyond the panel registration the framework uses, and its pause events.
class ICanvasSwitch : public virtual ICanvasManager,
                      public Common::EventController::IEventController<Common::EventController::PauseEvent,
                                                                       Common::EventController::PauseEventParametrs> {
public:
    ENGINE_INTERFACE(ICanvasSwitch, "Zumbra.Velk.Global.Canvas.ICanvasSwitch", ICanvasManager,
                     Common::EventController::IEventController<Common::EventController::PauseEvent,
                                                              Common::EventController::PauseEventParametrs>)
    /// Registers the gameplay canvas of the loaded mission.
    virtual void SetSceneCanvas(ISceneCanvas* sceneCanvas) = 0;
    /// Enters play.
    virtual void OpenSceneView() = 0;
    /// Leaves play for a menu view.
    virtual void OpenGlobalView(GlobalView type) = 0;
    /// Releases every pressed control (after a full-screen advertisement).
    virtual void ResetAllActiveInputCallers() = 0;
};


using PauseParametrs = Common::EventController::PauseEventParametrs;

/// The canvas switch, a bean of the global context and one of the owners of the pause.
class CanvasManager final : public engine::Component,
                            public ICanvasSwitch,
                            public Corvane::Core::IPostResolved,
                            public Time::ITimeScaleChanger {
    ENGINE_COMPONENT(CanvasManager, engine::Component)

public:
    static constexpr float RepauseDelay = 0.001f;

    CanvasManager() = default;
    CanvasManager(const CanvasManager& other) : engine::Component(other) {}
    ~CanvasManager() override;

    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    IGlobalCanvas* globalCanvas = nullptr;
    Common::IUICameraManager* uiCameraManager = nullptr;
    Time::ITimeScaleManager* timeScaleManager = nullptr;
    Sound::ISoundManager* soundManager = nullptr;
    Lights::ILightManager* lightManager = nullptr;
    GameMode::IGameModeManager* gameModeManager = nullptr;
    Time::IOn0TimeScaleHandler* on0TimeScaleHandler = nullptr;
    Ads::IAdsManager* adsManager = nullptr;

    void SetSceneCanvas(ISceneCanvas* canvas) override { sceneCanvas = canvas; }
    /// Enters play: game mode, resume, menu off, gameplay canvas, event, sound, light, interstitial.
    void OpenSceneView() override;
    /// Leaves play for a menu view: pause, canvases, menu camera, event, sound, light.
    void OpenGlobalView(GlobalView type) override;
    void PanelManagerResolved(Common::PanelManager::IPanelManager* panelManager) override;
    void ResetAllActiveInputCallers() override;
    void AddListenerOf(std::type_index eventClass, const Common::EventController::Listener<PauseParametrs>& listener,
                       Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass, const Common::EventController::Listener<PauseParametrs>& listener,
                          Common::EventController::EventContextType context) override;
    void PostResolved() override;
    /// Enters play after `delay` unscaled seconds, then runs onOpen once.
    void OpenSceneViewWithDelay(float delay, std::function<void()> onOpen);
    /// Runs the delayed re-pause once its scaled time has come.
    void OnUpdate() override;
    ISceneCanvas* SceneCanvas() const { return sceneCanvas; }

private:
    void TurnMenuOff();
    void CleanUpSceneContext(const Scenes::SceneEventParametrs& sceneEvent);

    struct PanelEntry {
        Common::PanelManager::IPanelManager* manager = nullptr;
        // Panel managers are components of scenes that unload; the handle tells when one is gone.
        engine::Handle<engine::EngineObject> life;
        bool isEngineObject = false;
    };
    std::vector<PanelEntry> activePanelManagers;
    ISceneCanvas* sceneCanvas = nullptr;
    std::unique_ptr<Common::EventController::EventController<Common::EventController::PauseEvent, PauseParametrs>>
        eventController;
    float repauseAt = -1.0f;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

/// The menu canvas of the global context.
class GlobalCanvas final : public engine::Component, public IGlobalCanvas, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(GlobalCanvas, engine::Component)

public:
    static constexpr float SmallBannerHeight = 40.0f;
    static constexpr float MediumBannerHeight = 60.0f;
    static constexpr float LargeBannerHeight = 100.0f;

    GlobalCanvas() = default;
    GlobalCanvas(const GlobalCanvas& other) : engine::Component(other) {}

    Common::PanelManager::IPanelManager* panelManager = nullptr;
    IShopView* shopView = nullptr;
    IMainUIView* mainUIView = nullptr;
    IMenuToolbarView* menuToolbarView = nullptr;
    Privacy::IPrivacyPolicyView* privacyPolicyView = nullptr;
    IMapView* mapView = nullptr;
    /// The currency window, when the menu has one (the first is used).
    std::vector<ICurrencyWindowView*> currencyWindowViews;
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Ads::IAdsManager* adsManager = nullptr;
    RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    Time::IOn0TimeScaleHandler* on0TimeScaleHandler = nullptr;
    /// The two rectangles of the canvas: the banner strip and the rest of the screen.
    engine::Handle<engine::RectTransform> bannerPanel;
    engine::Handle<engine::RectTransform> mainPanel;
    /// The screen in pixels and dots per inch (the engine's screen by default).
    std::function<void(int&, int&, float&)> screen;

    void OpenGlobalView(GlobalView type) override;
    void CloseGlobalView() override;
    void CalculateSizeForBanner(bool showBanner) override;
    /// Opens the toolbar and the main menu, asks for the banner only after consent, opens the consent view.
    /// Throws std::logic_error "Canvas should be root object" for a canvas with a parent.
    void PostResolved() override;
    /// The main panel shrinks by `size` pixels and the banner panel takes exactly that height.
    void SetSpaceForBanner(float size);

    /// The banner strip in pixels for a screen.
    static float BannerSize(int width, int height, float dpi);
    bool IsPrivacyPolicyAccepted() const { return isPrivacyPolicyAccepted; }

private:
    bool isPrivacyPolicyAccepted = false;
};

/// The gameplay canvas of a mission.
class SceneCanvas final : public engine::Component, public ISceneCanvas, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(SceneCanvas, engine::Component)

public:
    SceneCanvas() = default;
    SceneCanvas(const SceneCanvas& other) : engine::Component(other) {}

    Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    ICanvasSwitch* canvasManager = nullptr;
    Common::PanelManager::IPanelManager* panelManager = nullptr;
    IDefaultView* defaultView = nullptr;
    ICommonGameView* commonGameView = nullptr;
    /// The game camera, switched off until play (the first is used; a mission without one has none).
    std::vector<Mission::Camera::ICameraManager*> cameraManager;

    void OpenSceneView() override;
    void CloseSceneView() override;
    /// Registers with the canvas manager and waits for the location; throws for a canvas with a parent.
    void PostResolved() override;

private:
    void OnSceneLoad(const Scenes::SceneEventParametrs& e);
    void OnBeforeSceneLoad(const Scenes::SceneEventParametrs& e);
    void SetCameraState(bool state);
    Common::PanelManager::UI::IView* previousControlPanel = nullptr;
};

} // namespace Zumbra::Velk::Global::Canvas
