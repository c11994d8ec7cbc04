#pragma once

#include "game/framework/container/Corvane.h"

#include <functional>

namespace Zumbra::Velk::Global::Ads {

/// What became of a full-screen advertisement.
enum class AdsResult : int { Failed = 0, Skipped = 100, Finished = 200 };

/// A callback receiving an advertisement's one result.
using AdsCallback = std::function<void(AdsResult)>;

/// Banner, interstitial and rewarded advertisements as the game asks for them.
class IAdsManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IAdsManager, "Zumbra.Velk.Global.Ads.IAdsManager", Corvane::Core::IBean)
    /// True in testing mode.
    virtual bool getIsTesting() const = 0;
    /// Asks for the banner (true) or withdraws the request.
    virtual void ShowBanner(bool show) = 0;
    /// Shows an interstitial when allowed; nothing otherwise.
    virtual void ShowInterstitial() = 0;
    /// True when ShowInterstitial would show one.
    virtual bool IsInterstitialReady() const = 0;
    /// Runs a rewarded ad when one is ready; the callback then gets exactly one result on the main thread.
    /// Nothing (and no call) when none is ready.
    virtual void RunRewardAds(AdsCallback callback) = 0;
    /// True when a rewarded ad may run now.
    virtual bool IsRewardReady() const = 0;
    /// Switches advertisements off for good (rewarded ads still run).
    virtual void MakeAdsFree() = 0;
    /// False once ads-free.
    virtual bool IsShowAds() const = 0;
};

} // namespace Zumbra::Velk::Global::Ads
