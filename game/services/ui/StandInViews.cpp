/*
 * Builds simple menu and gameplay screens in code and holds the widget helpers that they share
 * with the consent popup. The helpers layer on each other: a stretched child rectangle becomes a
 * panel or a label, and a button combines both. Each view builds its widgets on first need and
 * hides its object after resolving unless it is already open. From then on control passes through
 * the canvas manager: Play opens the scene view, and Pause or the back key opens the global menu.
 */
#include "game/services/ui/StandInViews.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "game/services/ui/CurrencyWindowController.h"
#include "game/services/ui/MoreAppsView.h"
#include "game/services/ui/PrivacyPolicyView.h"
#include "game/services/sound/SoundManager.h"

#include <exception>

ENGINE_REFLECT(Zumbra::Velk::Global::Canvas::StandInMainMenuView, "Zumbra.Velk.Global.Canvas.StandInMainMenuView")
{
    using namespace Zumbra::Velk::Global::Canvas;
    t.Implements<IMainUIView, IMenuToolbarView, IShopView, IMapView, ICurrencyWindowView,
                 Zumbra::Velk::Global::Ads::IMenuRewardView>();
    ENGINE_FIELD(title);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(soundManager);
    ENGINE_INJECT(currencyWindowControllers);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Canvas::StandInGameplayView, "Zumbra.Velk.Global.Canvas.StandInGameplayView")
{
    using namespace Zumbra::Velk::Global::Canvas;
    t.Implements<IDefaultView, ICommonGameView>();
    ENGINE_INJECT(canvasManager);
}

namespace Zumbra::Velk::Global::Canvas {

namespace Widgets {

namespace {
// Creates the child in the parent's own scene when it has one, and otherwise directly in the
// engine, so that both objects live in the same place.
engine::SceneObject* AddChild(engine::SceneObject& parent, const std::string& name)
{
    engine::SceneObject* child =
        parent.GetScene() != nullptr ? parent.GetScene()->CreateObject(name) : parent.GetEngine()->CreateObject(name);
    child->GetTransform()->SetParent(parent.GetTransform(), false);
    return child;
}
} // namespace

engine::RectTransform* Stretch(engine::SceneObject& object)
{
    engine::RectTransform* rect = engine::RectTransform::Of(object);
    if (rect == nullptr) {
        rect = object.AddComponent<engine::RectTransform>();
    }
    rect->SetAnchorMin(engine::Vector2(0.0f, 0.0f));
    rect->SetAnchorMax(engine::Vector2(1.0f, 1.0f));
    rect->SetPivot(engine::Vector2(0.5f, 0.5f));
    // A zero size delta and a zero position leave the anchors alone to decide the rectangle.
    // AddRect relies on this when it narrows the anchors afterwards.
    rect->SetSizeDelta(engine::Vector2::Zero());
    rect->SetAnchoredPosition(engine::Vector2::Zero());
    return rect;
}

// The span scales with the parent: anchors from (0.35, 0.38) to (0.65, 0.52) in a parent of 1000
// by 500 give a child of 300 by 70.
engine::RectTransform* AddRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                               engine::Vector2 anchorMax)
{
    engine::SceneObject* child = AddChild(parent, name);
    engine::RectTransform* rect = Stretch(*child);
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    return rect;
}

engine::Image* AddPanel(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                        engine::Vector2 anchorMax, const engine::Color& color)
{
    engine::Image* image = AddRect(parent, name, anchorMin, anchorMax)->GetSceneObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

engine::Text* AddLabel(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                       engine::Vector2 anchorMax, const std::string& text, int fontSize)
{
    engine::Text* label = AddRect(parent, name, anchorMin, anchorMax)->GetSceneObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(engine::Color::White());
    // AddButton lays a label over the button's whole area, so a label that took hits would stand
    // between the pointer and the button's image.
    label->SetRaycastTarget(false);
    return label;
}

// The panel's image is both the visible background and the button's target graphic. The label is a
// child spanning 0 to 1, so it follows the button's size, and the click sound is a separate
// component on the same object.
engine::Button* AddButton(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                          engine::Vector2 anchorMax, const std::string& label, std::function<void()> onClick)
{
    engine::Image* background = AddPanel(parent, name, anchorMin, anchorMax, engine::Color(0.2f, 0.45f, 0.8f, 1.0f));
    engine::SceneObject* object = background->GetSceneObject();
    engine::Button* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(background);
    button->onClick.AddListener(std::move(onClick));
    AddLabel(*object, name + "Label", engine::Vector2(0.0f, 0.0f), engine::Vector2(1.0f, 1.0f), label, 28);
    object->AddComponent<Sound::ButtonClickSound>()->sound = "UI/ButtonClick";
    return button;
}

} // namespace Widgets

namespace {
// A view's object starts hidden; the panel manager shows it when it opens.
void HideUnlessOpened(const Common::PanelManager::UI::BaseView& view)
{
    // Opening may come before resolving; hiding without the IsOpened test would then make an open
    // view vanish.
    if (engine::SceneObject* object = view.GetSceneObject(); object != nullptr && !view.IsOpened) {
        object->SetActive(false);
    }
}
} // namespace

// ---- main menu ----

void StandInMainMenuView::EnsureBuilt()
{
    engine::SceneObject* object = GetSceneObject();
    // The play button's handle marks the widgets as built, which lets PostResolved, Open and
    // SetAdsStatus all call this freely.
    if (object == nullptr || playButton.Get() != nullptr) {
        return;
    }
    Widgets::Stretch(*object);
    Widgets::AddPanel(*object, "Background", engine::Vector2(0.0f, 0.0f), engine::Vector2(1.0f, 1.0f),
                      engine::Color(0.08f, 0.09f, 0.12f, 0.92f));
    Widgets::AddLabel(*object, "Title", engine::Vector2(0.1f, 0.62f), engine::Vector2(0.9f, 0.8f), title, 48);
    playButton = Widgets::AddButton(*object, "PlayButton", engine::Vector2(0.35f, 0.38f), engine::Vector2(0.65f, 0.52f),
                                    "Play", [this] { PlayClicked(); });
    // The offer text is composed once, at build time, so a later change of the amount does not
    // reach the tile. An integer amount of 50 gives "Watch an ad: +50 money".
    const Ads::ICurrencyWindowController* controller = Controller();
    const std::string offer =
        controller != nullptr ? "Watch an ad: +" + std::to_string(controller->GetMoneyForAds()) + " money" : "";
    rewardButton = Widgets::AddButton(*object, "RewardButton", engine::Vector2(0.3f, 0.2f), engine::Vector2(0.7f, 0.3f),
                                      offer, [this] { RewardClicked(); });
    // Without a controller the tile is still created but inactive, so the handle is valid and
    // SetAdsStatus needs no special case.
    rewardButton.Get()->GetSceneObject()->SetActive(controller != nullptr);
    rewardLabel = Widgets::AddLabel(*object, "RewardLabel", engine::Vector2(0.2f, 0.08f), engine::Vector2(0.8f, 0.18f), "", 26);
}

Ads::ICurrencyWindowController* StandInMainMenuView::Controller() const
{
    return currencyWindowControllers.empty() ? nullptr : currencyWindowControllers.front();
}

Common::PanelManager::UI::IUIController* StandInMainMenuView::GetCurrentController() const
{
    // The two interfaces are reached by a cross-cast at run time. The result is nullptr when there
    // is no controller or when it does not also implement IUIController.
    return dynamic_cast<Common::PanelManager::UI::IUIController*>(Controller());
}

void StandInMainMenuView::Open(CurrencyWindowTab) { Open(); }

// Only fills in the reward line and does not open the view itself. Amounts of 50 and 20 give "You
// got +50 +20"; each call replaces the former text, while an empty list leaves it as it was.
void StandInMainMenuView::Open(const std::vector<Ads::RewardItem>& items)
{
    EnsureBuilt();
    engine::Text* label = rewardLabel.Get();
    if (items.empty() || label == nullptr) {
        return;
    }
    std::string text = "You got";
    for (const Ads::RewardItem& item : items) {
        text += " +" + std::to_string(item.Amount);
    }
    label->SetText(text);
}

void StandInMainMenuView::SetAdsStatus(bool status)
{
    // Building first keeps a status that arrives before the view is resolved or opened from being
    // lost.
    EnsureBuilt();
    if (engine::Button* button = rewardButton.Get()) {
        button->SetInteractable(status);
    }
}

void StandInMainMenuView::RewardClicked()
{
    // The controller is looked up at each click, and the request always names the Credits tab,
    // whichever tab the menu was opened for.
    if (Ads::ICurrencyWindowController* controller = Controller()) {
        controller->AdsClicked(CurrencyWindowTab::Credits);
    }
}

std::string StandInMainMenuView::RewardText() const
{
    const engine::Text* label = rewardLabel.Get();
    return label != nullptr ? label->GetText() : std::string();
}

void StandInMainMenuView::PostResolved()
{
    BaseView::PostResolved();
    EnsureBuilt();
    HideUnlessOpened(*this);
}

void StandInMainMenuView::Open()
{
    EnsureBuilt();
    BaseView::Open();
    // A musicId of zero or more means that the music was started and not yet stopped, so opening
    // an open menu does not start a second copy.
    if (soundManager == nullptr || musicId >= 0) {
        return;
    }
    // Music is optional: if Play throws, the menu stays open, musicId keeps -1 and the next Open
    // tries again.
    try {
        musicId = soundManager->Play(MenuMusic, 1.0f);
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("StandInMainMenuView: no menu music: ") + error.what());
    }
}

void StandInMainMenuView::Close()
{
    BaseView::Close();
    if (soundManager != nullptr && musicId >= 0) {
        soundManager->Stop(musicId);
    }
    // Resetting the id lets the next Open start the music anew and keeps a second Close from
    // stopping the same id again.
    musicId = -1;
}

void StandInMainMenuView::PlayClicked()
{
    if (canvasManager != nullptr) {
        canvasManager->OpenSceneView();
    } else {
        engine::Log::Warning("StandInMainMenuView: no canvas manager to enter play with");
    }
}

// ---- gameplay view ----

void StandInGameplayView::EnsureBuilt()
{
    engine::SceneObject* object = GetSceneObject();
    // As in the menu, the one button stands for the built state; with no scene object the build is
    // left to a later call.
    if (object == nullptr || pauseButton.Get() != nullptr) {
        return;
    }
    Widgets::Stretch(*object);
    pauseButton = Widgets::AddButton(*object, "PauseButton", engine::Vector2(0.86f, 0.88f), engine::Vector2(0.98f, 0.98f),
                                     "Pause", [this] { PauseClicked(); });
}

void StandInGameplayView::PostResolved()
{
    BaseView::PostResolved();
    EnsureBuilt();
    HideUnlessOpened(*this);
}

void StandInGameplayView::Open()
{
    EnsureBuilt();
    BaseView::Open();
}

void StandInGameplayView::OnUpdate()
{
    // The IsOpened test comes first, so the back key is not even read while this view is closed
    // and cannot call up the menu from here.
    if (IsOpened && engine::Input::BackPressed()) {
        PauseClicked();
    }
}

void StandInGameplayView::PauseClicked()
{
    // Pausing is only a request to the canvas manager; the view neither closes itself nor touches
    // the time scale here.
    if (canvasManager != nullptr) {
        canvasManager->OpenGlobalView(GlobalView::Menu);
    } else {
        engine::Log::Warning("StandInGameplayView: no canvas manager to pause with");
    }
}

// The results are discarded because naming each type is the point: it ties the type's registration
// into the program. A view type that nothing else refers to needs its own line here before scene
// files can rely on its name.
void RegisterViewTypes()
{
    (void)engine::TypeOf<StandInMainMenuView>();
    (void)engine::TypeOf<StandInGameplayView>();
    (void)engine::TypeOf<Privacy::PrivacyPolicyView>();
    (void)engine::TypeOf<Zumbra::Trevisk::MoreAppsPage::MoreAppsHandler>();
    (void)engine::TypeOf<Ads::CurrencyWindowController>();
    (void)engine::TypeOf<Ads::TestForceToShowAds>();
}

} // namespace Zumbra::Velk::Global::Canvas
