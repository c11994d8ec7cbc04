#pragma once

// The first advertising network's wrapper: a banner, a pair of interstitials (the next one loads
// while one is ready) and a rewarded ad, over the platform's network interface.

#include "engine/platform/AdNetwork.h"
#include "game/services/ads/IAdsManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Zumbra::Velk::Global::Ads {

/// Seconds on a monotonic clock; safe to read from the network's thread.
using AdClock = std::function<double()>;
/// The default clock: steady seconds since the first use.
double SteadyAdSeconds();

/// What the first network's wrapper is made with.
struct AdMobSettings {
    std::string bannerId;
    std::string interstitialId;
    std::string rewardId;
    /// The player's consent answer, passed on to the mediated network.
    bool mediatedConsent = false;
    /// The mediated network whose adapter gets the consent flag (matched as part of the adapter name).
    std::string mediatedNetworkName = "AppLovin";
    AdClock clock = SteadyAdSeconds;
};

/// Base of the three format wrappers.
class AbstractAdMob {
public:
    virtual ~AbstractAdMob() = default;
    /// True after the last load failed.
    bool IsFailedToLoad() const;

protected:
    /// Shared with the network's callbacks, which may outlive the wrapper.
    std::shared_ptr<std::atomic<bool>> isFailedToLoad = std::make_shared<std::atomic<bool>>(false);
};

/// The first network's banner.
class AdMobBanner final : public AbstractAdMob {
public:
    static constexpr double TryAgainTime = 250.0;
    static constexpr engine::AdBannerPosition Banner_Position = engine::AdBannerPosition::Bottom;

    AdMobBanner(engine::IAdNetwork& network, std::string id, AdClock clock);
    ~AdMobBanner() override;
    void Initialise();
    void Load();
    void Show();
    void Hide();
    bool IsLoaded() const;
    bool IsShowing() const;

private:
    struct State;
    engine::IAdNetwork& network;
    std::string id;
    AdClock clock;
    std::shared_ptr<State> state;
};

/// The first network's interstitials.
class AdMobInterstitial final : public AbstractAdMob {
public:
    AdMobInterstitial(engine::IAdNetwork& network, std::string id);
    ~AdMobInterstitial() override;
    /// Makes the pair at first; later drops the current one and promotes the background one.
    void LoadNew();
    /// Shows the current interstitial; the callback gets Finished when it closes, Failed when it cannot show.
    void Show(AdsCallback closeCallback);
    /// True when the current interstitial has loaded.
    bool IsReady() const;

private:
    struct State;
    engine::IAdNetwork& network;
    std::string id;
    std::shared_ptr<State> state;
};

/// The first network's rewarded ad.
class AdMobRewardVideo final : public AbstractAdMob {
public:
    AdMobRewardVideo(engine::IAdNetwork& network, std::string id);
    ~AdMobRewardVideo() override;
    void LoadNew();
    /// Shows the ad; the callback gets exactly one result.
    void Show(AdsCallback callback);
    bool IsReady() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

/// The first network with its three formats.
class AdMob {
public:
    /// Initialises the network and makes the three wrappers (interstitial and rewarded start loading).
    AdMob(engine::IAdNetwork& network, AdMobSettings settings);
    ~AdMob();
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;

    void ShowBanner();
    void HideBanner();
    bool IsBannerLoaded() const;
    void ShowInterstitial(AdsCallback closeCallback);
    bool IsInterstitialReady() const;
    bool IsRewardReady() const;
    void RunReward(AdsCallback callback);
    /// Reloads the formats whose last load failed.
    void CheckLoadFail();

    const std::string& BannerId() const { return admobBannerId; }
    const std::string& InterstitialId() const { return admobInterstitialId; }
    const std::string& RewardId() const { return admobRewardId; }

private:
    engine::IAdNetwork& network;
    std::string admobBannerId;
    std::string admobInterstitialId;
    std::string admobRewardId;
    std::unique_ptr<AdMobBanner> adMobBanner;
    std::unique_ptr<AdMobInterstitial> adMobInterstitial;
    std::unique_ptr<AdMobRewardVideo> adMobRewardVideo;
};

} // namespace Zumbra::Velk::Global::Ads
