#pragma once

// Advertisements: chooses between the two networks (alternating when both are ready), enforces the
// minimum intervals, keeps the ads-free state, refreshes the banner and hands reward results back on
// the main thread.

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/services/ads/AdMob.h"
#include "game/services/ads/AppLovinAdsNetwork.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/IRemoteConfigManager.h"
#include "game/services/time/TimeServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Ads {

/// A network the manager simulates when the boot code gives it none (desktop and headless runs): its name
/// and unit ids. Its ads load at once and are watched to the end.
struct SimulatedAdNetworkSettings {
    ENGINE_TYPE(SimulatedAdNetworkSettings, void)
    std::string name;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
};

/// The advertisements service, a bean of the global context stepped by it every frame and physics step.
class AdsManager final : public engine::Component,
                         public IAdsManager,
                         public Corvane::Core::IPostResolved,
                         public IUpdater,
                         public IFixedUpdate {
    ENGINE_COMPONENT(AdsManager, engine::Component)

public:
    static constexpr float REWARD_DELAY = 32.0f;
    static constexpr float INTERSTITIAL_DELAY = 20.0f;
    static constexpr float FailCheckDeltaTime = 75.0f;
    static constexpr float bannerFreq = 35.0f;
    static constexpr float BannerActivationTime = 1.0f;

    AdsManager() = default;
    AdsManager(const AdsManager& other)
        : engine::Component(other), isTesting(other.isTesting), simulatedNetworks(other.simulatedNetworks)
    {
    }
    ~AdsManager() override;

    // ---- injected ----
    Preferences::IPreferenceManager* preferenceManager = nullptr;
    MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    TimeTracking::ITimedAnalyticManager* timedAnalyticsManager = nullptr;
    RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    Canvas::IGlobalCanvas* globalCanvas = nullptr;
    Canvas::ICanvasSwitch* canvasManager = nullptr;
    Time::IOn0TimeScaleHandler* on0TimeScaleHandler = nullptr;

    // ---- set in the editor or by the boot code ----
    bool isTesting = false;
    /// The two networks' SDKs, made from the account settings of the game's configuration.
    engine::IAdNetwork* firstNetwork = nullptr;
    engine::IAdNetwork* secondNetwork = nullptr;
    /// Set in the scene: networks simulated in place of the first and the second where the boot code sets none.
    std::vector<SimulatedAdNetworkSettings> simulatedNetworks;
    /// The first network's mediated network whose consent flag follows the player's answer.
    std::string mediatedNetworkName = "AppLovin";
    /// Switches the cross-promotion's advertising off (may be empty).
    std::function<void()> disableCrossPromotionAds;
    /// Monotonic seconds for the wrappers' own guards.
    AdClock wrapperClock = SteadyAdSeconds;

    bool getIsTesting() const override { return isTesting; }
    void ShowBanner(bool show) override;
    void ShowInterstitial() override;
    bool IsInterstitialReady() const override;
    void RunRewardAds(AdsCallback callback) override;
    bool IsRewardReady() const override;
    void MakeAdsFree() override;
    bool IsShowAds() const override { return !isNoAds; }
    /// Reads the ads-free state, makes both wrappers and takes the intervals from the remote configuration.
    void PostResolved() override;
    /// The banner: shown after a request has been pending 1 s, refreshed every 35 s.
    void MUpdate() override;
    /// The reload check every 75 s.
    void MFixedUpdate() override;
    /// Switches advertisements on again.
    void MakeAdsNoFree();

    float InterstitialAdsTime() const { return interstitialAdsTime; }
    float RemoteRewardShowTime() const { return remoteRewardShowTime; }
    bool IsBannerToggled() const { return bannerToggled; }
    AdMob* FirstWrapper() const { return adMob.get(); }
    AppLovinAdsNetwork* SecondWrapper() const { return applovin.get(); }
    const std::string& RewardAnalyticId() const { return adMobRWAnalyticId; }

private:
    void MakeSimulatedNetworks();
    void MakeFirstNetwork(const std::string& bannerId, const std::string& interstitialId, const std::string& rewardId);
    void OnRemoteConfigLoad(const Common::EventController::OnLoadRemoteConfigEventParametrs&);
    void ReadIntervals(bool atStart);
    void HideBanners();
    AdsCallback CloseHandling();
    bool AnyInterstitialReady() const;
    bool AnyRewardReady() const;
    static float Now();

    float remoteRewardShowTime = REWARD_DELAY;
    float interstitialAdsTime = INTERSTITIAL_DELAY;
    // Declared before the wrappers, which use them, so that they are destroyed after them.
    std::vector<std::unique_ptr<engine::SimulatedAdNetwork>> ownNetworks;
    std::unique_ptr<AdMob> adMob;
    std::unique_ptr<AppLovinAdsNetwork> applovin;
    bool isNoAds = false;
    bool bannerToggled = false;
    float interstitialLastTime = -110.0f;
    float rewardLastTime = -110.0f;
    std::string adMobRWAnalyticId;
    std::string adMobFSAnalyticId;
    float lastFailCheckTime = 0.0f;
    float showBannerRequestTime = -1.0f;
    int interstitialPeriority = 0;
    int rewardPeriority = 0;
    int bannerPeriority = 0;
    float bannerShowTime = 0.0f;
    bool doesShowBanner = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::shared_ptr<bool> ended = std::make_shared<bool>(false); ///< Cancels the banner resizes still waiting.
};

/// The banner's placeholder: active exactly when the remote switch BannerAdOnPlay is on and ads are shown.
class BannerAdView final : public engine::Component, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(BannerAdView, engine::Component)
public:
    IAdsManager* adsManager = nullptr;
    RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    void PostResolved() override;
    void OnDestroy() override;

private:
    void Refresh(const Common::EventController::OnLoadRemoteConfigEventParametrs&);
};

/// Where no advertisement may appear: nothing is shown and a rewarded ad fails at once.
class DisabledAdsManager final : public engine::Component, public IAdsManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(DisabledAdsManager, engine::Component)
public:
    bool getIsTesting() const override { return false; }
    void ShowBanner(bool) override {}
    void ShowInterstitial() override {}
    bool IsInterstitialReady() const override { return false; }
    void RunRewardAds(AdsCallback callback) override
    {
        if (callback) {
            callback(AdsResult::Failed);
        }
    }
    bool IsRewardReady() const override { return false; }
    void MakeAdsFree() override {}
    bool IsShowAds() const override { return false; }
    void PostResolved() override {}
};

} // namespace Zumbra::Velk::Global::Ads
