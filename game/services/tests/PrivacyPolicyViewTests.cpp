/*
 * Drives the privacy consent popup with hand-written doubles that record calls instead of acting
 * on them. Accepting stores the answer, saves it at once, opens the loading view, shows the banner
 * and closes the popup; play starts only after two delayed steps, the loading view's close
 * callback and then an action queued in DelayQueue. ConsentWorld wires the doubles to the view,
 * and the tests run each delayed step by hand to see what has happened before it.
 */
#include "game/services/ui/PrivacyPolicyView.h"

#include "engine/platform/Device.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global;
using Zumbra::Velk::Common::PanelManager::UI::ViewType;

namespace {

class FakeLoading final : public Loading::ILoadingView {
public:
    bool open = false;
    // Stays at -1 until CloseWithDelay is called, so a missing call cannot pass for a delay of
    // zero.
    float delay = -1;
    std::function<void()> onClose;
    void Open() override { open = true; }
    void Close() override { open = false; }
    void OnFocus() override {}
    void OnFocusLost() override {}
    engine::SceneObject* GetSceneObject() const override { return nullptr; }
    ViewType GetViewType() const override { return ViewType::PopUp; }
    bool IsOverlapFocus() const override { return true; }
    bool IsActive() const override { return open; }
    void ResetInputCallers() override {}
    // Keeps the callback for the test to run and leaves open as it is, as if the delay had not yet
    // passed.
    void CloseWithDelay(float d, std::function<void()> c) override
    {
        delay = d;
        onClose = std::move(c);
    }
};

class CountingPrefs final : public Preferences::IPreferenceManager {
public:
    FakePreferences inner;
    int emergencySaves = 0;
    bool acceptedAtSave = false;
    // Looks at the inner store at the moment of the save, which shows the order of the two steps:
    // an answer stored afterwards would leave acceptedAtSave false.
    void EmergencySave() override
    {
        ++emergencySaves;
        acceptedAtSave = inner.Has("PrivacyPolicyAcceptedKey") && inner.Get<bool>("PrivacyPolicyAcceptedKey");
    }
    void SaveRawValue(std::string_view k, Preferences::PreferenceValue v) override { inner.SaveRawValue(k, std::move(v)); }
    Preferences::PreferenceValue LoadRawValue(std::string_view k, Preferences::PreferenceValue d) override
    {
        return inner.LoadRawValue(k, std::move(d));
    }
};

class BannerAds final : public Ads::IAdsManager {
public:
    // Records each argument in order, so comparing with a single true also rules out a second
    // call.
    std::vector<bool> banner;
    bool getIsTesting() const override { return false; }
    void ShowBanner(bool s) override { banner.push_back(s); }
    void ShowInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void RunRewardAds(Ads::AdsCallback) override {}
    bool IsRewardReady() const override { return false; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return true; }
};

class PlayCounter final : public Canvas::ICanvasSwitch {
public:
    int plays = 0;
    void PanelManagerResolved(Zumbra::Velk::Common::PanelManager::IPanelManager*) override {}
    void SetSceneCanvas(Canvas::ISceneCanvas*) override {}
    void OpenSceneView() override { ++plays; }
    void OpenGlobalView(Canvas::GlobalView) override {}
    void ResetAllActiveInputCallers() override {}
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::PauseEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::PauseEventParametrs>&, Ev::EventContextType) override {}
};

// Holds actions without running them, so a test can check that nothing has happened before it
// calls one itself.
class DelayQueue final : public Time::IOn0TimeScaleHandler {
public:
    std::vector<Time::TimeScaleHabdlerData> queued;
    void Run(Time::TimeScaleHabdlerData r) override { queued.push_back(std::move(r)); }
};

// The doubles are declared before the view and so outlive it; the view holds plain pointers to
// them.
struct ConsentWorld {
    CountingPrefs prefs;
    FakeLoading loading;
    BannerAds ads;
    PlayCounter canvas;
    DelayQueue delays;
    Privacy::PrivacyPolicyView view;
    ConsentWorld()
    {
        view.preferenceManager = &prefs;
        view.loadingView = &loading;
        view.adsManager = &ads;
        view.canvasManager = &canvas;
        view.on0TimeScaleHandler = &delays;
    }
};

// Walks through an accepted consent in order. The answer has to be saved before any waiting
// starts, so closing the game during the loading screen does not bring the question back.
TEST(PrivacyPolicyView, AcceptStoresAtOnceThenPlaysAfterTheLoadingView)
{
    ConsentWorld w;
    int accepted = 0;
    w.view.Open([&] { ++accepted; });
    EXPECT_TRUE(w.view.IsActive());
    EXPECT_EQ(w.view.GetViewType(), ViewType::PopUp);
    w.view.AcceptButtonClicked();
    EXPECT_EQ(w.prefs.emergencySaves, 1);
    EXPECT_TRUE(w.prefs.acceptedAtSave) << "the answer is in the store before the emergency save";
    EXPECT_TRUE(w.loading.open);
    EXPECT_EQ(w.ads.banner, std::vector<bool>{true});
    EXPECT_FALSE(w.view.IsActive());
    EXPECT_EQ(accepted, 1);
    EXPECT_FLOAT_EQ(w.loading.delay, 4.0f);
    EXPECT_EQ(w.canvas.plays, 0);
    ASSERT_TRUE(w.loading.onClose);
    // Stands in for the end of the 4 s delay. It must only queue the next step, so the play count
    // is still 0 afterwards and becomes 1 when the queued action runs.
    w.loading.onClose();
    ASSERT_EQ(w.delays.queued.size(), 1u);
    EXPECT_EQ(w.canvas.plays, 0);
    w.delays.queued[0].action();
    EXPECT_EQ(w.canvas.plays, 1);
}

TEST(PrivacyPolicyView, StoredConsentSkipsThePopup)
{
    ConsentWorld w;
    // Written straight to the inner store, as if an earlier run had accepted. Open must then call
    // the callback immediately and leave the popup closed.
    w.prefs.inner.SaveValue<bool>("PrivacyPolicyAcceptedKey", true);
    int accepted = 0;
    w.view.Open([&] { ++accepted; });
    EXPECT_FALSE(w.view.IsActive());
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(w.view.PolicyAccepted());
}

TEST(PrivacyPolicyView, CloseQuitsAndHostilePolicyLinksAreRefused)
{
    ConsentWorld w;
    // With no handler set, the quit request is just recorded and the test process goes on to check
    // it.
    engine::Device::SetQuitHandler(nullptr);
    w.view.Open([] {});
    w.view.CloseButtonClicked();
    EXPECT_TRUE(engine::Device::QuitRequested());
    // Has is asked first so that Get is not called for a missing key; either no entry or a stored
    // false counts as no consent.
    EXPECT_FALSE(w.prefs.inner.Has("PrivacyPolicyAcceptedKey") && w.prefs.inner.Get<bool>("PrivacyPolicyAcceptedKey"));
    engine::Device::SetQuitHandler(nullptr);

    engine::ScopedLogCapture log;
    // A file link must not be handed to the device to open; the click ends in a warning, captured
    // by the log created just before.
    w.view.policyLink = "file:///etc/passwd";
    w.view.ShowPrivatePolicyClicked();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not be opened"));
}

} // namespace
