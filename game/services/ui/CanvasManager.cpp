/*
 * Switches between the menu canvas and the gameplay canvas and holds the game paused while the
 * menu is up. CanvasManager decides the order of the steps and calls GlobalCanvas for the menu
 * views and SceneCanvas for the gameplay views. SceneCanvas hands itself over when it resolves,
 * and the manager forgets it again when the mission scene unloads. Leaving play stores the open
 * control panel so that the next entry into play can bring it back. Collaborators are checked for
 * null before use, so a step whose service is absent is skipped and the rest still run.
 */
#include "game/services/ui/CanvasManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"

#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Global::Canvas::CanvasManager, "Zumbra.Velk.Global.Canvas.CanvasManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Canvas::ICanvasSwitch, Canvas::ICanvasManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // PostResolved below asks the scene manager about loaded missions and may close the menu
    // canvas at once, so both must have finished their own start first.
    t.Mark<Scenes::ILoadSceneManager, Canvas::IGlobalCanvas>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(globalCanvas);
    ENGINE_INJECT(uiCameraManager);
    ENGINE_INJECT(timeScaleManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(lightManager);
    ENGINE_INJECT(gameModeManager);
    ENGINE_INJECT(on0TimeScaleHandler);
    ENGINE_INJECT(adsManager);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Canvas::GlobalCanvas, "Zumbra.Velk.Global.Canvas.GlobalCanvas")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Canvas::IGlobalCanvas, Zumbra::Corvane::Core::IPostResolved>();
    // The stored consent is read at start, so the preference store must be loaded first.
    t.Mark<Ads::IAdsManager, Preferences::IPreferenceManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(panelManager);
    ENGINE_INJECT(shopView);
    ENGINE_INJECT(mainUIView);
    ENGINE_INJECT(menuToolbarView);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(privacyPolicyView);
    ENGINE_INJECT(mapView);
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(remoteConfigManager);
    ENGINE_INJECT(on0TimeScaleHandler);
    ENGINE_INJECT(currencyWindowViews);
    ENGINE_FIELD(bannerPanel);
    ENGINE_FIELD(mainPanel);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Canvas::SceneCanvas, "Zumbra.Velk.Global.Canvas.SceneCanvas")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Canvas::ISceneCanvas, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(panelManager);
    ENGINE_INJECT(defaultView);
    ENGINE_INJECT(commonGameView);
    ENGINE_INJECT(cameraManager);
}

namespace Zumbra::Velk::Global::Canvas {

using Common::EventController::EventContextType;
using Common::EventController::Listener;

namespace {
// A component without a scene object passes; only one whose transform has a parent throws.
void ThrowUnlessRoot(const engine::Component& component)
{
    const engine::SceneObject* object = component.GetSceneObject();
    if (object != nullptr && object->GetTransform()->Parent() != nullptr) {
        throw std::logic_error("Canvas should be root object");
    }
}
} // namespace

// ---- canvas manager ----

CanvasManager::~CanvasManager() { *alive = false; }

void CanvasManager::PostResolved()
{
    // If a mission is already loaded at start, the menu that GlobalCanvas opened in its own
    // PostResolved is closed again.
    if (loadSceneManager != nullptr && loadSceneManager->IsAnyMissionSceneLoaded()) {
        TurnMenuOff();
    }
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::UnloadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &CanvasManager::CleanUpSceneContext), EventContextType::Global);
    }
    // Created only here, so AddListenerOf and RemoveListenerOf do nothing when called before
    // PostResolved.
    eventController =
        std::make_unique<Common::EventController::EventController<Common::EventController::PauseEvent, PauseParametrs>>(
            loadSceneManager, true);
}

void CanvasManager::TurnMenuOff()
{
    if (uiCameraManager != nullptr) {
        uiCameraManager->SetMenuCameraState(false);
    }
    if (globalCanvas != nullptr) {
        globalCanvas->CloseGlobalView();
    }
}

void CanvasManager::OpenSceneView()
{
    if (gameModeManager != nullptr) {
        gameModeManager->ContinueGame();
    }
    if (timeScaleManager != nullptr) {
        // Releases only this manager's hold. A pause held by another changer keeps the game
        // stopped even though the gameplay canvas opens.
        timeScaleManager->Resume(this);
    }
    TurnMenuOff();
    if (sceneCanvas != nullptr) {
        sceneCanvas->OpenSceneView();
    }
    // Raised after the canvases have switched, so listeners find the gameplay views already open.
    if (eventController != nullptr) {
        eventController->RaiseEvent<Common::EventController::PauseDeactivateEvent>({});
    }
    if (soundManager != nullptr) {
        soundManager->SetPause(false);
    }
    if (lightManager != nullptr) {
        lightManager->SwitchLight(Lights::LightType::Location);
    }
    if (adsManager != nullptr) {
        adsManager->ShowInterstitial();
    }
}

void CanvasManager::OpenGlobalView(GlobalView type)
{
    if (timeScaleManager != nullptr) {
        timeScaleManager->Pause(this);
    }
    // Closed before the menu opens, because SceneCanvas records its current control panel at this
    // moment. Without a loaded mission this is skipped and the menu opens alone.
    if (sceneCanvas != nullptr) {
        sceneCanvas->CloseSceneView();
    }
    if (globalCanvas != nullptr) {
        globalCanvas->OpenGlobalView(type);
    }
    if (uiCameraManager != nullptr) {
        uiCameraManager->SetMenuCameraState(true);
    }
    if (eventController != nullptr) {
        eventController->RaiseEvent<Common::EventController::PauseActivateEvent>({});
    }
    if (soundManager != nullptr) {
        soundManager->SetPause(true);
    }
    if (lightManager != nullptr) {
        lightManager->SwitchLight(Lights::LightType::Menu);
    }
}

void CanvasManager::PanelManagerResolved(Common::PanelManager::IPanelManager* panelManager)
{
    // Null is refused here, which lets ResetAllActiveInputCallers call each stored manager without
    // a check. Duplicates are not filtered: a manager registered twice is reset twice.
    if (panelManager == nullptr) {
        return;
    }
    PanelEntry entry;
    entry.manager = panelManager;
    // The interface alone cannot tell whether its object still exists. A manager that is also an
    // engine object gets a handle for that; any other is never dropped from the list and so must
    // outlive this component.
    if (auto* object = dynamic_cast<engine::EngineObject*>(panelManager)) {
        entry.life = engine::Handle<engine::EngineObject>(object);
        entry.isEngineObject = true;
    }
    activePanelManagers.push_back(entry);
}

void CanvasManager::ResetAllActiveInputCallers()
{
    // Walks backwards so that erasing moves only entries already visited. With three entries,
    // erasing index 1 moves index 2 into its place, and the loop goes on to index 0 without
    // skipping one.
    for (std::size_t i = activePanelManagers.size(); i > 0; --i) {
        const PanelEntry& entry = activePanelManagers[i - 1];
        // The flag is tested first because an entry that is not an engine object also has an empty
        // handle, yet is still in use.
        if (entry.isEngineObject && entry.life.Get() == nullptr) {
            activePanelManagers.erase(activePanelManagers.begin() + static_cast<std::ptrdiff_t>(i - 1));
            continue;
        }
        entry.manager->ResetActiveInputCallers();
    }
    // The deadline is in scaled game time, so it is not reached while the scale stays 0. It passes
    // once something has set time running again, which is when the pause must be renewed.
    repauseAt = engine::Time::GameTime() + RepauseDelay;
}

void CanvasManager::OnUpdate()
{
    // A negative repauseAt means that no re-pause is pending.
    if (repauseAt < 0.0f || engine::Time::GameTime() < repauseAt) {
        return;
    }
    // Cleared before the check, so each reset leads to at most one re-pause.
    repauseAt = -1.0f;
    // An advertisement may have set the time scale back while the menu holds the pause.
    if (timeScaleManager != nullptr && timeScaleManager->IsPause(this)) {
        // After OpenSceneView has resumed, IsPause(this) is false, so a deadline that passes
        // during play pauses nothing.
        timeScaleManager->Pause(this);
    }
}

void CanvasManager::CleanUpSceneContext(const Scenes::SceneEventParametrs& sceneEvent)
{
    // The canvas belongs to the mission, so the raw pointer must not be kept past its unload.
    // Other scene types leave it alone, and the next mission's canvas registers itself.
    if (sceneEvent.SceneContainer.SceneType == Scenes::SceneType::Mission) {
        sceneCanvas = nullptr;
    }
}

void CanvasManager::OpenSceneViewWithDelay(float delay, std::function<void()> onOpen)
{
    // The queued action can outlive this component. It holds only a weak reference to the flag, so
    // after destruction the lock fails or the flag reads false, and `this` is not touched.
    std::weak_ptr<bool> life = alive;
    auto run = [this, life, onOpen] {
        if (auto a = life.lock(); a && *a) {
            OpenSceneView();
            if (onOpen) {
                onOpen();
            }
        }
    };
    if (on0TimeScaleHandler != nullptr) {
        // The handler counts unscaled time, so the wait runs out even while the menu holds the
        // pause.
        on0TimeScaleHandler->Run(Time::TimeScaleHabdlerData(delay, run));
    } else {
        // Without a handler the delay is ignored and play starts before this method returns.
        run();
    }
}

void CanvasManager::AddListenerOf(std::type_index eventClass, const Listener<PauseParametrs>& listener,
                                  EventContextType context)
{
    if (eventController != nullptr) {
        eventController->AddListenerOf(eventClass, listener, context);
    }
}

void CanvasManager::RemoveListenerOf(std::type_index eventClass, const Listener<PauseParametrs>& listener,
                                     EventContextType context)
{
    if (eventController != nullptr) {
        eventController->RemoveListenerOf(eventClass, listener, context);
    }
}

// ---- global canvas ----

void GlobalCanvas::PostResolved()
{
    // Checked before any view opens, so a wrongly placed canvas fails without side effects.
    ThrowUnlessRoot(*this);
    if (menuToolbarView != nullptr) {
        menuToolbarView->Open();
    }
    if (mainUIView != nullptr) {
        mainUIView->Open();
    }
    // A missing preference store or key counts as not accepted, so the consent view is shown.
    isPrivacyPolicyAccepted =
        preferenceManager != nullptr && preferenceManager->LoadValue<bool>("PrivacyPolicyAcceptedKey", false);
    if (adsManager != nullptr) {
        adsManager->ShowBanner(isPrivacyPolicyAccepted);
    }
    if (!isPrivacyPolicyAccepted && privacyPolicyView != nullptr) {
        // The lambda captures the view pointer alone and so does not depend on this canvas.
        auto* view = privacyPolicyView;
        if (on0TimeScaleHandler != nullptr) {
            on0TimeScaleHandler->Run(Time::TimeScaleHabdlerData(0.1f, [view] { view->Open(); }));
        } else {
            view->Open();
        }
    }
}

void GlobalCanvas::OpenGlobalView(GlobalView type)
{
    if (menuToolbarView != nullptr) {
        menuToolbarView->Open();
    }
    // Stays null for the currency window, which opens itself on a tab below, so the plain Open
    // after the switch is skipped.
    Common::PanelManager::UI::IView* view = nullptr;
    switch (type) {
    case GlobalView::Menu: view = mainUIView; break;
    case GlobalView::Shop: view = shopView; break;
    case GlobalView::Map: view = mapView; break;
    case GlobalView::CurrencyWindow:
        if (!currencyWindowViews.empty() && currencyWindowViews.front() != nullptr) {
            currencyWindowViews.front()->Open(CurrencyWindowTab::Credits);
        }
        break;
    }
    if (view != nullptr) {
        view->Open();
    }
    if (adsManager != nullptr) {
        adsManager->ShowBanner(true);
    }
}

void GlobalCanvas::CloseGlobalView()
{
    if (menuToolbarView != nullptr) {
        menuToolbarView->Close();
    }
    if (panelManager != nullptr) {
        // Closes whichever content view is open, so the caller need not know which one
        // OpenGlobalView chose.
        if (Common::PanelManager::UI::IView* open = panelManager->GetCurrentOpenedContentView()) {
            open->Close();
        }
    }
    if (adsManager != nullptr) {
        adsManager->ShowBanner(false);
        // Without a remote configuration the banner is requested during play as well.
        const bool onPlay = remoteConfigManager == nullptr ||
                            remoteConfigManager->GetBoolValue(RemoteConfig::RemoteConfigParameterName::BannerAdOnPlay);
        adsManager->ShowBanner(onPlay);
    }
}

float GlobalCanvas::BannerSize(int width, int height, float dpi)
{
    // Density relative to 160 dpi; an unknown dpi of 0 or less counts as density 1.
    const float d = dpi > 0.0f ? dpi / 160.0f : 1.0f;
    const float h = static_cast<float>(height) / d;
    // Limits are exclusive: a height of exactly 720 takes the medium banner and exactly 400 the
    // small one.
    const float b = h > 720.0f ? LargeBannerHeight : (h > 400.0f ? MediumBannerHeight : SmallBannerHeight);
    // For 1920 x 1080 at 320 dpi, d is 2, h is 540, b is 60 and the ratio is 1, giving 120. At
    // 3840 x 2160 and 640 dpi, d and the ratio both double and the result is again 120. A screen
    // of size zero gives 0 instead of a division by zero.
    const float scaleRatio = static_cast<float>(width + height) / 3000.0f;
    return scaleRatio > 0.0f ? d * b / scaleRatio : 0.0f;
}

void GlobalCanvas::CalculateSizeForBanner(bool showBanner)
{
    float size = 0.0f;
    if (showBanner) {
        int width = 0;
        int height = 0;
        float dpi = 0.0f;
        // A `screen` function, when set, replaces the engine's values entirely.
        if (screen) {
            screen(width, height, dpi);
        } else {
            width = engine::Screen::Width();
            height = engine::Screen::Height();
            dpi = engine::Screen::Dpi();
        }
        size = BannerSize(width, height, dpi);
    }
    SetSpaceForBanner(size);
}

void GlobalCanvas::SetSpaceForBanner(float size)
{
    // Each panel is looked up on its own, so a missing one does not stop the other from being
    // resized. A size of 0 clears both offsets.
    if (engine::RectTransform* main = mainPanel.Get()) {
        main->SetSizeDelta(engine::Vector2(0.0f, -size));
    }
    if (engine::RectTransform* banner = bannerPanel.Get()) {
        banner->SetSizeDelta(engine::Vector2(0.0f, size));
    }
}

// ---- scene canvas ----

void SceneCanvas::PostResolved()
{
    // Throws before the canvas registers, so the manager never receives a canvas that has a
    // parent.
    ThrowUnlessRoot(*this);
    if (canvasManager != nullptr) {
        canvasManager->SetSceneCanvas(this);
    }
    SetCameraState(false);
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &SceneCanvas::OnSceneLoad), EventContextType::Scene);
        loadSceneManager->AddListener<Scenes::BeforeLoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &SceneCanvas::OnBeforeSceneLoad), EventContextType::Scene);
    }
}

void SceneCanvas::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    // Gameplay opens when the location has loaded, not the mission. This calls the canvas's own
    // method, so it neither resumes time nor raises the pause event.
    if (e.SceneContainer.SceneType == Scenes::SceneType::Location) {
        OpenSceneView();
    }
}

void SceneCanvas::OnBeforeSceneLoad(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType == Scenes::SceneType::Mission && panelManager != nullptr) {
        panelManager->CloseAllPanels();
    }
}

void SceneCanvas::OpenSceneView()
{
    if (engine::SceneObject* object = GetSceneObject()) {
        object->SetActive(true);
    }
    if (commonGameView != nullptr) {
        commonGameView->Open();
    }
    // Returns the player to the panel that was open when play was left; the default view serves
    // the first entry and any close that found no open panel.
    if (previousControlPanel != nullptr) {
        previousControlPanel->Open();
    } else if (defaultView != nullptr) {
        defaultView->Open();
    }
    SetCameraState(true);
}

void SceneCanvas::CloseSceneView()
{
    if (engine::SceneObject* object = GetSceneObject()) {
        object->SetActive(false);
    }
    if (commonGameView != nullptr) {
        commonGameView->Close();
    }
    // Read before the panel is closed, while the panel manager still reports it as current. It is
    // overwritten on each close, with null when nothing is open.
    previousControlPanel = panelManager != nullptr ? panelManager->GetCurrentOpenedContentView() : nullptr;
    if (previousControlPanel != nullptr) {
        previousControlPanel->Close();
    }
    SetCameraState(false);
}

void SceneCanvas::SetCameraState(bool state)
{
    // An empty list means the mission has no game camera, and the call does nothing.
    if (!cameraManager.empty() && cameraManager.front() != nullptr) {
        cameraManager.front()->SetCameraState(state);
    }
}

} // namespace Zumbra::Velk::Global::Canvas
