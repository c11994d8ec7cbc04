/*
 * Gates entry to the game on a stored acceptance of the privacy policy. Open either runs the
 * caller's callback at once, when acceptance was saved earlier, or keeps it and shows the view.
 * Accepting saves the choice, runs the kept callback and then chains two waits, the loading screen
 * and a short play delay, before the scene view opens; declining quits the application.
 */
#include "game/services/PrivacyPolicyView.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

ENGINE_REFLECT(Zumbra::Velk::Global::Privacy::PrivacyPolicyView, "Zumbra.Velk.Global.Privacy.PrivacyPolicyView")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Privacy::IPrivacyPolicyView>();
    ENGINE_FIELD(policyLink);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(loadingView);
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(on0TimeScaleHandler);
}

namespace Zumbra::Velk::Global::Privacy {

void PrivacyPolicyView::Open(std::function<void()> onAcceptCallback)
{
    // Without a preference manager the policy counts as not accepted, so the view is shown.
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
        // The callback is moved out and the member cleared before the call, so a callback that
        // calls Open again can store a new one without it being wiped afterwards.
        auto action = std::move(onAcceptAction);
        onAcceptAction = nullptr;
        action();
    }
    Canvas::ICanvasSwitch* canvas = canvasManager;
    Time::IOn0TimeScaleHandler* handler = on0TimeScaleHandler;
    auto enterPlay = [canvas] {
        if (canvas != nullptr) {
            canvas->OpenSceneView();
        }
    };
    // Each missing service just drops its wait: with neither a loading view nor a handler the
    // scene view opens within this click.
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
