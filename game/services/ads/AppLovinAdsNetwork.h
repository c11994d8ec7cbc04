#pragma once

// The second advertising network's wrapper: one interstitial, one rewarded ad and a banner, each
// with loaded flags kept from the network's events.

#include "engine/platform/AdNetwork.h"
#include "game/services/ads/AdMob.h"
#include "game/services/ads/IAdsManager.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Zumbra::Velk::Global::Ads {

/// What the second network's wrapper is made with; the unit ids come from the network's account settings.
struct AppLovinSettings {
    /// The per-install identifier sent as the user id.
    std::string userId;
    /// Called once the network reports itself initialised (may be empty).
    std::function<void()> onInitialised;
    AdClock clock = SteadyAdSeconds;
};

class AppLovinAdsNetwork {
public:
    static constexpr engine::AdBannerPosition BannerPosition = engine::AdBannerPosition::BottomCenter;
    static constexpr long DefaultInterstitialDelay = 1;
    static constexpr long DefaultRewardDelay = 10;

    /// Sets the user id and initialises the network; the ad objects are made once it reports back.
    AppLovinAdsNetwork(engine::IAdNetwork& network, AppLovinSettings settings);
    ~AppLovinAdsNetwork();
    AppLovinAdsNetwork(const AppLovinAdsNetwork&) = delete;
    AppLovinAdsNetwork& operator=(const AppLovinAdsNetwork&) = delete;

    bool IsInterstitialEnabled() const { return true; }
    bool IsRewardEnabled() const { return true; }
    bool IsBannerEnabled() const { return true; }
    long InterstitialDelay() const { return DefaultInterstitialDelay; }
    long RewardDelay() const { return DefaultRewardDelay; }

    /// Requests an interstitial unless one is loaded (nothing before initialisation).
    void LoadInterstitial();
    /// Requests a rewarded ad unless one is loaded.
    void LoadReward();
    /// False within 1 s of the last interstitial when asked to check; otherwise whether one is loaded.
    bool IsInterstitialLoaded(bool doesCheckDelay) const;
    /// False within 10 s of the last rewarded ad when asked to check; otherwise whether one is loaded.
    bool IsRewardLoaded(bool doesCheckDelay) const;
    /// Shows a loaded interstitial; the callback gets Failed at once when none can be shown.
    void ShowInterstitial(AdsCallback callback);
    /// Shows a rewarded ad; the callback gets exactly one result (Failed at once when none can be shown).
    void ShowReward(AdsCallback callback);
    bool IsBannerLoaded() const;
    bool IsBannerShowing() const;
    void ShowBanner();
    void HideBanner();
    bool IsInitialised() const;

private:
    struct State;
    long Now() const;
    engine::IAdNetwork& network;
    AdClock clock;
    std::shared_ptr<State> state;
};

} // namespace Zumbra::Velk::Global::Ads
