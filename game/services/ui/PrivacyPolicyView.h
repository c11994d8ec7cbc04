#pragma once

// The privacy consent popup of the first start: read the policy, accept (stored at once, then play
// starts behind the loading view) or leave the game.

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "game/framework/views/Views.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/scenes/ILoadingView.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/time/TimeServices.h"

#include <functional>
#include <string>

namespace Zumbra::Velk::Global::Privacy {

class PrivacyPolicyView final : public Common::PanelManager::UI::BaseView, public IPrivacyPolicyView {
    ENGINE_COMPONENT(PrivacyPolicyView, Common::PanelManager::UI::BaseView)

public:
    static constexpr const char* AcceptedKey = "PrivacyPolicyAcceptedKey";
    static constexpr float LoadingTime = 4.0f;
    static constexpr float PlayDelay = 0.1f;

    PrivacyPolicyView() = default;
    PrivacyPolicyView(const PrivacyPolicyView& other)
        : BaseView(other), policyLink(other.policyLink), policyText(other.policyText), browserProgram(other.browserProgram)
    {
    }

    /// The policy page (http or https only).
    std::string policyLink;
    /// The popup's message.
    std::string policyText =
        "We use advertising and analytics services that collect data about your device. Please read our privacy "
        "policy and accept it to play.";
    /// The browser to open it with; empty writes the address to the log instead.
    std::string browserProgram;

    Preferences::IPreferenceManager* preferenceManager = nullptr;
    Canvas::ICanvasSwitch* canvasManager = nullptr;
    Loading::ILoadingView* loadingView = nullptr;
    Ads::IAdsManager* adsManager = nullptr;
    Time::IOn0TimeScaleHandler* on0TimeScaleHandler = nullptr;

    Common::PanelManager::UI::ViewType GetViewType() const override { return Common::PanelManager::UI::ViewType::PopUp; }
    Common::PanelManager::UI::IUIController* GetCurrentController() const override { return nullptr; }
    /// Builds the widgets, then hides the popup until it is opened.
    void PostResolved() override;
    /// Shows the popup.
    void Open() override;
    /// Opens the popup unless consent is stored; then runs the callback at once.
    void Open(std::function<void()> onAcceptCallback);

    /// Stores the consent at once, shows the banner, covers the screen for 4 s, then enters play.
    void AcceptButtonClicked();
    /// Leaves the game.
    void CloseButtonClicked();
    /// Opens the policy page in the browser.
    void ShowPrivatePolicyClicked();
    bool PolicyAccepted() const { return policyAccepted; }
    /// The popup's buttons (nullptr before the widgets are built).
    engine::Button* AcceptButton() const { return acceptButton.Get(); }
    engine::Button* PolicyButton() const { return policyButton.Get(); }
    engine::Button* LeaveButton() const { return leaveButton.Get(); }

private:
    void EnsureBuilt();

    engine::Handle<engine::Button> acceptButton;
    engine::Handle<engine::Button> policyButton;
    engine::Handle<engine::Button> leaveButton;
    bool policyAccepted = false;
    std::function<void()> onAcceptAction;
};

} // namespace Zumbra::Velk::Global::Privacy
