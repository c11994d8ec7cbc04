/*
 * Shows a modal consent popup and, once the player accepts, moves the game into play. Opening it
 * with a callback checks the stored consent first: if it is found the callback runs at once,
 * otherwise it is kept until the Accept click. Accepting saves the consent, runs the kept
 * callback, then chains two delayed steps, the loading view's closing and the time-scale handler,
 * before the scene view opens. The widgets are built once, by whichever of PostResolved or Open
 * comes first.
 */
#include "game/services/ui/PrivacyPolicyView.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "game/services/ui/StandInViews.h"

ENGINE_REFLECT(Zumbra::Velk::Global::Privacy::PrivacyPolicyView, "Zumbra.Velk.Global.Privacy.PrivacyPolicyView")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Privacy::IPrivacyPolicyView>();
    ENGINE_FIELD(policyLink);
    ENGINE_FIELD(policyText);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(loadingView);
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(on0TimeScaleHandler);
}

namespace Zumbra::Velk::Global::Privacy {

namespace Widgets = Canvas::Widgets;

void PrivacyPolicyView::EnsureBuilt()
{
    engine::SceneObject* object = GetSceneObject();
    // The accept button's handle doubles as the built mark, so repeated calls add no second set of
    // widgets. Without a scene object nothing is built, and a later call tries again.
    if (object == nullptr || acceptButton.Get() != nullptr) {
        return;
    }
    Widgets::Stretch(*object);
    // The popup covers the menu so that nothing behind it can be pressed.
    Widgets::AddPanel(*object, "Shade", engine::Vector2(0.0f, 0.0f), engine::Vector2(1.0f, 1.0f),
                      engine::Color(0.0f, 0.0f, 0.0f, 0.7f));
    engine::SceneObject* window = Widgets::AddPanel(*object, "Window", engine::Vector2(0.15f, 0.2f),
                                                    engine::Vector2(0.85f, 0.8f), engine::Color(0.12f, 0.13f, 0.17f, 1.0f))
                                      ->GetSceneObject();
    engine::Text* message =
        Widgets::AddLabel(*window, "Message", engine::Vector2(0.06f, 0.45f), engine::Vector2(0.94f, 0.94f), policyText, 26);
    message->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    policyButton = Widgets::AddButton(*window, "PolicyButton", engine::Vector2(0.25f, 0.3f), engine::Vector2(0.75f, 0.42f),
                                      "Privacy policy", [this] { ShowPrivatePolicyClicked(); });
    acceptButton = Widgets::AddButton(*window, "AcceptButton", engine::Vector2(0.55f, 0.06f), engine::Vector2(0.94f, 0.22f),
                                      "Accept", [this] { AcceptButtonClicked(); });
    leaveButton = Widgets::AddButton(*window, "LeaveButton", engine::Vector2(0.06f, 0.06f), engine::Vector2(0.45f, 0.22f),
                                     "Leave", [this] { CloseButtonClicked(); });
}

void PrivacyPolicyView::PostResolved()
{
    BaseView::PostResolved();
    EnsureBuilt();
    // A view that is already open by now has to stay visible, hence the IsOpened test.
    if (engine::SceneObject* object = GetSceneObject(); object != nullptr && !IsOpened) {
        object->SetActive(false);
    }
}

void PrivacyPolicyView::Open()
{
    EnsureBuilt();
    BaseView::Open();
}

void PrivacyPolicyView::Open(std::function<void()> onAcceptCallback)
{
    // Without a preference manager the consent counts as not given, so the popup is shown.
    policyAccepted = preferenceManager != nullptr && preferenceManager->LoadValue<bool>(AcceptedKey, false);
    if (!policyAccepted) {
        onAcceptAction = std::move(onAcceptCallback);
        Open();
        return;
    }
    if (onAcceptCallback) {
        onAcceptCallback();
    }
}

void PrivacyPolicyView::AcceptButtonClicked()
{
    if (loadingView != nullptr) {
        loadingView->Open();
    }
    policyAccepted = true;
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<bool>(AcceptedKey, true);
        preferenceManager->EmergencySave();
    }
    if (adsManager != nullptr) {
        adsManager->ShowBanner(true);
    }
    Close();
    if (onAcceptAction) {
        // The action is moved out and the member cleared before the call, so the action may open
        // the popup again with a new callback without losing it, and a later click cannot run the
        // old one twice.
        auto action = std::move(onAcceptAction);
        onAcceptAction = nullptr;
        action();
    }
    // The lambdas below capture these pointers instead of this, so the delayed steps do not read
    // the view; the services must still exist when they run.
    Canvas::ICanvasSwitch* canvas = canvasManager;
    Time::IOn0TimeScaleHandler* handler = on0TimeScaleHandler;
    auto enterPlay = [canvas] {
        if (canvas != nullptr) {
            canvas->OpenSceneView();
        }
    };
    // With both services present, LoadingTime (4.0 s) goes to the loading view, whose callback
    // then hands PlayDelay (0.1 s) to the handler. A missing service drops its wait; with neither,
    // play is entered within the click itself.
    auto afterLoading = [handler, enterPlay] {
        if (handler != nullptr) {
            handler->Run(Time::TimeScaleHabdlerData(PlayDelay, enterPlay));
        } else {
            enterPlay();
        }
    };
    if (loadingView != nullptr) {
        loadingView->CloseWithDelay(LoadingTime, afterLoading);
    } else {
        afterLoading();
    }
}

void PrivacyPolicyView::CloseButtonClicked() { engine::Device::Quit(); }

void PrivacyPolicyView::ShowPrivatePolicyClicked()
{
    if (!engine::Device::OpenUrl(policyLink, browserProgram)) {
        engine::Log::Warning("PrivacyPolicyView: the policy page could not be opened");
    }
}

} // namespace Zumbra::Velk::Global::Privacy
