/*
 * Keeps one interstitial, one rewarded ad and one banner of an ad network behind loaded flags and
 * a show delay. The mutable data lives in a shared State under one mutex, and the event handlers
 * that touch it hold it only weakly, so an event arriving after the wrapper has gone does nothing.
 * Control runs from the constructor through the initialisation callback, which creates the units,
 * to the load calls, the loaded events and then the show calls. A show call stores the caller's
 * callback, and a later close, reward or display failure event uses it up.
 */
#include "game/services/ads/AppLovinAdsNetwork.h"

#include "engine/core/Log.h"

#include <cmath>
#include <utility>

namespace Zumbra::Velk::Global::Ads {

struct AppLovinAdsNetwork::State {
    std::mutex mutex;
    bool initialised = false;
    // Starting at -1000 lets the first show through the delay check even when the clock starts
    // near zero: at second 0 the difference is 1000, well above the 10 of a rewarded ad.
    long lastInterstitialShowTime = -1000;
    long lastRewardShowTime = -1000;
    std::string interstitialId;
    std::string rewardId;
    std::string bannerId;
    std::unique_ptr<engine::IAdUnit> interstitial;
    std::unique_ptr<engine::IAdUnit> reward;
    std::unique_ptr<engine::IAdUnit> banner;
    AdsCallback mInterstitialCallback;
    bool mIsInterstitialLoaded = false;
    AdsCallback mRewardCallback;
    bool mIsRewardLoaded = false;
    bool mIsBannerLoaded = false;
    bool mIsBannerShowing = false;

    /// Hands the stored callback its one result and drops it.
    static void Report(const std::shared_ptr<State>& s, AdsCallback State::*slot, AdsResult result)
    {
        // The callback is moved out under the lock but called after the lock is released, so it
        // may call back into the wrapper without blocking on the mutex. Whichever event comes
        // first empties the slot, and a later one finds nothing to call.
        AdsCallback callback;
        {
            const std::lock_guard lock(s->mutex);
            callback = std::move(s.get()->*slot);
            // A moved-from std::function has an unspecified value, so the slot is emptied
            // explicitly.
            s.get()->*slot = nullptr;
        }
        if (callback) {
            callback(result);
        }
    }
    // Wraps a handler so that it runs only while the state still exists, and keeps the state alive
    // until the handler returns. It does not take the mutex itself; the handlers do that.
    template <class F>
    static auto Locked(const std::weak_ptr<State>& weak, F&& f)
    {
        return [weak, f = std::forward<F>(f)](auto&&... args) {
            if (auto s = weak.lock()) {
                f(s, args...);
            }
        };
    }
};

AppLovinAdsNetwork::AppLovinAdsNetwork(engine::IAdNetwork& net, AppLovinSettings settings)
    : network(net), clock(settings.clock), state(std::make_shared<State>())
{
    const engine::AdNetworkSettings& account = network.Settings();
    // The unit ids are copied before Initialize is called, because the callback reads them from
    // the state when it creates the units.
    state->interstitialId = account.UnitId(engine::AdFormat::Interstitial);
    state->rewardId = account.UnitId(engine::AdFormat::Rewarded);
    state->bannerId = account.UnitId(engine::AdFormat::Banner);
    if (account.sdkKey.empty()) {
        engine::Log::Warning("aaa applovin: no SDK key configured");
    }
    network.SetUserId(settings.userId);

    // The callback captures the weak state and the network's address instead of this, so it can
    // outlive the wrapper. The address is used only after the state has been found alive.
    std::weak_ptr<State> weak = state;
    engine::IAdNetwork* networkPtr = &network;
    auto onInitialised = std::move(settings.onInitialised);
    network.Initialize([weak, networkPtr, onInitialised](const engine::AdInitializationStatus&) {
        // If the wrapper is destroyed before the network reports back, no units are made and
        // onInitialised is not called.
        auto s = weak.lock();
        if (!s) {
            return;
        }
        using S = std::shared_ptr<State>;
        engine::AdEvents interstitial;
        interstitial.onLoaded = State::Locked(weak, [](const S& st) {
            const std::lock_guard lock(st->mutex);
            st->mIsInterstitialLoaded = true;
        });
        // The trailing parameter pack accepts whatever arguments an event carries, so the handler
        // need not name them.
        auto clearInterstitial = [](const S& st, auto&&...) {
            const std::lock_guard lock(st->mutex);
            st->mIsInterstitialLoaded = false;
        };
        interstitial.onFailedToLoad = State::Locked(weak, clearInterstitial);
        interstitial.onDisplayFailed = State::Locked(weak, [](const S& st, const engine::AdError&) {
            {
                // The inner scope releases the mutex before Report locks it again; std::mutex is
                // not recursive.
                const std::lock_guard lock(st->mutex);
                st->mIsInterstitialLoaded = false;
            }
            State::Report(st, &State::mInterstitialCallback, AdsResult::Failed);
        });
        // Closing an interstitial counts as Finished however long it was watched; Skipped is
        // reported only for rewarded ads.
        interstitial.onClosed = State::Locked(weak, [](const S& st) {
            {
                const std::lock_guard lock(st->mutex);
                st->mIsInterstitialLoaded = false;
            }
            State::Report(st, &State::mInterstitialCallback, AdsResult::Finished);
        });
        interstitial.onClicked = [] { engine::Log::Error("aaa applovin interstitialClicked"); };

        engine::AdEvents reward;
        reward.onLoaded = State::Locked(weak, [](const S& st) {
            const std::lock_guard lock(st->mutex);
            st->mIsRewardLoaded = true;
        });
        auto clearReward = [](const S& st, auto&&...) {
            const std::lock_guard lock(st->mutex);
            st->mIsRewardLoaded = false;
        };
        reward.onFailedToLoad = State::Locked(weak, clearReward);
        // A revenue event also marks the rewarded ad as used, so IsRewardLoaded is false from then
        // until the next loaded event.
        reward.onRevenue = State::Locked(weak, clearReward);
        reward.onClicked = [] { engine::Log::Error("aaa applovin RewardClicked"); };
        reward.onDisplayFailed = State::Locked(weak, [](const S& st, const engine::AdError&) {
            {
                const std::lock_guard lock(st->mutex);
                st->mIsRewardLoaded = false;
            }
            State::Report(st, &State::mRewardCallback, AdsResult::Failed);
        });
        reward.onReward = State::Locked(weak, [](const S& st, const engine::AdReward&) {
            {
                const std::lock_guard lock(st->mutex);
                st->mIsRewardLoaded = false;
            }
            State::Report(st, &State::mRewardCallback, AdsResult::Finished);
        });
        // Hidden after the reward finds the callback already used; hidden without it is a skip.
        reward.onClosed = State::Locked(weak, [](const S& st) {
            {
                const std::lock_guard lock(st->mutex);
                st->mIsRewardLoaded = false;
            }
            State::Report(st, &State::mRewardCallback, AdsResult::Skipped);
        });

        engine::AdEvents banner;
        banner.onLoaded = State::Locked(weak, [](const S& st) {
            const std::lock_guard lock(st->mutex);
            st->mIsBannerLoaded = true;
        });
        banner.onFailedToLoad = State::Locked(weak, [](const S& st, const engine::AdError&) {
            const std::lock_guard lock(st->mutex);
            st->mIsBannerLoaded = false;
        });
        banner.onClicked = [] { engine::Log::Error("aaa applovin BannerClicked"); };

        {
            // Units and the initialised flag are set under one lock, so other threads see either
            // none of them or all of them. The lock ends before onInitialised runs, which may
            // therefore call LoadInterstitial or LoadReward.
            const std::lock_guard lock(s->mutex);
            s->interstitial = networkPtr->CreateAd(engine::AdFormat::Interstitial, s->interstitialId, std::move(interstitial));
            s->reward = networkPtr->CreateAd(engine::AdFormat::Rewarded, s->rewardId, std::move(reward));
            s->banner = networkPtr->CreateAd(engine::AdFormat::Banner, s->bannerId, std::move(banner));
            s->banner->SetBannerPosition(BannerPosition);
            s->banner->SetBannerBackground(0, 0, 0, 0);
            // This is the only place where the wrapper requests a banner; ShowBanner and
            // HideBanner work with what this request brought.
            s->banner->Load();
            s->initialised = true;
        }
        if (onInitialised) {
            onInitialised();
        }
    });
}

AppLovinAdsNetwork::~AppLovinAdsNetwork()
{
    const std::lock_guard lock(state->mutex);
    // The pointers are still null when initialisation never reported back.
    for (auto* unit : {state->interstitial.get(), state->reward.get(), state->banner.get()}) {
        if (unit != nullptr) {
            unit->Destroy();
        }
    }
}

// Time is rounded to whole seconds, so the delays hold only to that precision. A rewarded ad shown
// at 10.4 is stored as 10, and at 19.5 the clock reads 20, so the 10 second delay has passed.
long AppLovinAdsNetwork::Now() const { return std::lround(clock()); }

bool AppLovinAdsNetwork::IsInitialised() const
{
    const std::lock_guard lock(state->mutex);
    return state->initialised;
}

void AppLovinAdsNetwork::LoadInterstitial()
{
    const std::lock_guard lock(state->mutex);
    if (state->interstitial && !state->mIsInterstitialLoaded) {
        state->interstitial->Load();
    }
}

void AppLovinAdsNetwork::LoadReward()
{
    const std::lock_guard lock(state->mutex);
    // The unit is null before initialisation. The flag changes with the events only, so a call
    // made while a request is pending reaches the unit again.
    if (state->reward && !state->mIsRewardLoaded) {
        state->reward->Load();
    }
}

bool AppLovinAdsNetwork::IsInterstitialLoaded(bool doesCheckDelay) const
{
    const std::lock_guard lock(state->mutex);
    if (doesCheckDelay && Now() - state->lastInterstitialShowTime < DefaultInterstitialDelay) {
        return false;
    }
    // Either the flag or the unit's own answer is enough here, whereas a rewarded ad is judged by
    // its flag alone.
    return state->mIsInterstitialLoaded || (state->interstitial && state->interstitial->IsLoaded());
}

bool AppLovinAdsNetwork::IsRewardLoaded(bool doesCheckDelay) const
{
    const std::lock_guard lock(state->mutex);
    if (doesCheckDelay && Now() - state->lastRewardShowTime < DefaultRewardDelay) {
        return false;
    }
    return state->mIsRewardLoaded;
}

void AppLovinAdsNetwork::ShowInterstitial(AdsCallback callback)
{
    // The check locks and unlocks the mutex by itself, so it has to come before the lock below.
    // The Failed callback thus also runs unlocked.
    if (!IsInterstitialLoaded(true)) {
        // Nothing was shown: that is a failure, not a finished ad.
        if (callback) {
            callback(AdsResult::Failed);
        }
        return;
    }
    const std::lock_guard lock(state->mutex);
    state->mInterstitialCallback = std::move(callback);
    state->interstitial->Show();
    state->lastInterstitialShowTime = Now();
}

void AppLovinAdsNetwork::ShowReward(AdsCallback callback)
{
    if (!IsRewardLoaded(true)) {
        if (callback) {
            callback(AdsResult::Failed);
        }
        return;
    }
    const std::lock_guard lock(state->mutex);
    // Stored before Show so that the events which follow find a callback to report to.
    state->mRewardCallback = std::move(callback);
    state->reward->Show();
    state->lastRewardShowTime = Now();
}

bool AppLovinAdsNetwork::IsBannerLoaded() const
{
    const std::lock_guard lock(state->mutex);
    return state->mIsBannerLoaded;
}

bool AppLovinAdsNetwork::IsBannerShowing() const
{
    const std::lock_guard lock(state->mutex);
    return state->mIsBannerShowing;
}

void AppLovinAdsNetwork::ShowBanner()
{
    const std::lock_guard lock(state->mutex);
    // Without a loaded banner the call leaves no request behind; the caller has to ask again
    // later.
    if (state->banner && state->mIsBannerLoaded) {
        state->banner->Show();
        state->mIsBannerShowing = true;
    }
}

void AppLovinAdsNetwork::HideBanner()
{
    const std::lock_guard lock(state->mutex);
    if (state->banner) {
        state->banner->Hide();
    }
    state->mIsBannerShowing = false;
}

} // namespace Zumbra::Velk::Global::Ads
