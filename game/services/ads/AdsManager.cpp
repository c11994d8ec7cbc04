/*
 * Decides when ads may appear and which of two networks serves them, and hides or shows a banner
 * view to match. PostResolved fills empty network slots with simulated ones, reads the ads-free
 * state, builds the wrappers and then follows remote configuration changes. Show requests pass a
 * time interval and a priority that alternates between the networks, and results go back through
 * the main-thread executor. Banners work differently: ShowBanner merely records a request, and
 * MUpdate carries it out. Closures that may run late hold a life flag or copied pointers, so the
 * manager can end before they do.
 */
#include "game/services/ads/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"

#include <atomic>
#include <iterator>
#include <utility>

// Settings records held in AdsManager's simulatedNetworks, which is itself a reflected field.
ENGINE_REFLECT(Zumbra::Velk::Global::Ads::SimulatedAdNetworkSettings, "Zumbra.Velk.Global.Ads.SimulatedAdNetworkSettings")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(bannerId);
    ENGINE_FIELD(interstitialId);
    ENGINE_FIELD(rewardedId);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ads::AdsManager, "Zumbra.Velk.Global.Ads.AdsManager")
{
    using namespace Zumbra::Velk::Global;
    t.Implements<Ads::IAdsManager, Zumbra::Corvane::Core::IPostResolved, Zumbra::IUpdater, Zumbra::IFixedUpdate>();
    t.Mark(engine::TypeMark::Singleton);
    // The stored ads-free state is read at start.
    t.Mark<Preferences::IPreferenceManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_FIELD(isTesting);
    ENGINE_FIELD(simulatedNetworks);
    ENGINE_INJECT(preferenceManager);
    ENGINE_INJECT(mainThreadExecutor);
    ENGINE_INJECT(timedAnalyticsManager);
    ENGINE_INJECT(remoteConfigManager);
    ENGINE_INJECT(globalCanvas);
    ENGINE_INJECT(canvasManager);
    ENGINE_INJECT(on0TimeScaleHandler);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ads::DisabledAdsManager, "Zumbra.Velk.Global.Ads.DisabledAdsManager")
{
    t.Implements<Zumbra::Velk::Global::Ads::IAdsManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Ads::BannerAdView, "Zumbra.Velk.Global.Ads.BannerAdView")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(remoteConfigManager);
}

namespace Zumbra::Velk::Global::Ads {

using Analytics::AnalyticsEventType;
using Common::EventController::EventContextType;
using RemoteConfig::RemoteConfigParameterName;

namespace {
// Gives a short tag for analytics: "1234567" becomes "4567". Ids of four characters or fewer,
// including empty ones, come back whole, which also keeps the subtraction from wrapping round.
std::string LastFour(const std::string& id) { return id.size() <= 4 ? id : id.substr(id.size() - 4); }
} // namespace

// Both flags are shared with closures that may still be queued. The close handler checks alive
// before it touches the canvas, and the time-scale handler was given ended.
AdsManager::~AdsManager()
{
    *alive = false;
    *ended = true;
}

// Unscaled time keeps ad intervals running while the game is paused or slowed.
float AdsManager::Now() { return engine::Time::UnscaledTime(); }

void AdsManager::MakeSimulatedNetworks()
{
    // Settings are matched to slots by position: entry 0 serves the first network and entry 1 the
    // second. Further entries are ignored, and an entry whose slot is taken is skipped, not moved
    // to the next slot.
    engine::IAdNetwork** const slots[] = {&firstNetwork, &secondNetwork};
    for (std::size_t i = 0; i < simulatedNetworks.size() && i < std::size(slots); ++i) {
        if (*slots[i] != nullptr) {
            continue; // the boot code's own network
        }
        const SimulatedAdNetworkSettings& simulated = simulatedNetworks[i];
        engine::AdNetworkSettings account;
        account.name = simulated.name;
        const std::pair<const char*, const std::string*> units[] = {
            {"banner", &simulated.bannerId}, {"interstitial", &simulated.interstitialId}, {"rewarded", &simulated.rewardedId}};
        for (const auto& [format, id] : units) {
            // Empty ids are left out, so the simulated account has no unit for that format.
            if (!id->empty()) {
                account.unitIds[format] = *id;
            }
        }
        // The list owns the networks through unique pointers, so the raw pointers kept in the
        // slots stay valid when the list grows.
        ownNetworks.push_back(std::make_unique<engine::SimulatedAdNetwork>(std::move(account), engine::AdSimulationSettings{}));
        *slots[i] = ownNetworks.back().get();
        engine::Log::Info("Ads: simulating " + simulated.name);
    }
}

void AdsManager::PostResolved()
{
    // Must come first, because the wrappers below are built from the network slots it fills.
    MakeSimulatedNetworks();
    // Testing overrides a stored ads-free state, and a missing preference store counts as not
    // ads-free.
    isNoAds = !isTesting && preferenceManager != nullptr && preferenceManager->LoadValue<bool>("IsAdsFree", false);
    if (isNoAds && disableCrossPromotionAds) {
        disableCrossPromotionAds();
    }
    std::string bannerId, interstitialId, rewardId;
    if (remoteConfigManager != nullptr) {
        bannerId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobBannerId);
        interstitialId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobInterstitialId);
        rewardId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobRewardId);
    }
    MakeFirstNetwork(bannerId, interstitialId, rewardId);
    if (secondNetwork != nullptr) {
        AppLovinSettings settings;
        settings.userId = engine::Device::DeviceUniqueIdentifier();
        settings.clock = wrapperClock;
        applovin = std::make_unique<AppLovinAdsNetwork>(*secondNetwork, std::move(settings));
    }
    adMobRWAnalyticId = LastFour(rewardId);
    adMobFSAnalyticId = LastFour(interstitialId);
    ReadIntervals(true);
    if (remoteConfigManager != nullptr) {
        remoteConfigManager->AddListener<Common::EventController::OnLoadRemoteConfigEvent>(
            Common::EventController::Listener<Common::EventController::OnLoadRemoteConfigEventParametrs>::Bind(
                this, &AdsManager::OnRemoteConfigLoad),
            EventContextType::Global);
    }
}

void AdsManager::MakeFirstNetwork(const std::string& bannerId, const std::string& interstitialId,
                                  const std::string& rewardId)
{
    if (firstNetwork == nullptr) {
        return;
    }
    AdMobSettings settings;
    settings.bannerId = bannerId;
    settings.interstitialId = interstitialId;
    settings.rewardId = rewardId;
    // The mediated network gets the player's own answer, never a forced yes.
    settings.mediatedConsent =
        preferenceManager != nullptr && preferenceManager->LoadValue<bool>("PrivacyPolicyAcceptedKey", false);
    settings.mediatedNetworkName = mediatedNetworkName;
    settings.clock = wrapperClock;
    // The old wrapper is destroyed before the new one is built. Assigning directly would construct
    // the new one first and leave two wrappers on the same network for a while.
    adMob.reset();
    adMob = std::make_unique<AdMob>(*firstNetwork, std::move(settings));
}

void AdsManager::ReadIntervals(bool atStart)
{
    if (remoteConfigManager == nullptr) {
        return;
    }
    const auto interstitial = remoteConfigManager->GetLongValue(RemoteConfigParameterName::InterstitialAdsTime);
    // A value of -1 selects the built-in delay, both at start and on later reads; other values are
    // taken as they are.
    interstitialAdsTime = interstitial == -1 ? INTERSTITIAL_DELAY : static_cast<float>(interstitial);
    const auto reward = remoteConfigManager->GetLongValue(RemoteConfigParameterName::RewardAdsTime);
    // The reward interval is stricter after start. At start -1 gives the default and 0 is
    // accepted, but a later reload replaces the interval just for values above 0, so a late 0 or
    // -1 leaves the current one.
    if (atStart) {
        remoteRewardShowTime = reward == -1 ? REWARD_DELAY : static_cast<float>(reward);
    } else if (reward > 0) {
        remoteRewardShowTime = static_cast<float>(reward);
    }
}

void AdsManager::OnRemoteConfigLoad(const Common::EventController::OnLoadRemoteConfigEventParametrs&)
{
    // Runs before the early return, so new intervals apply even when the first network has no
    // wrapper.
    ReadIntervals(false);
    if (adMob == nullptr || remoteConfigManager == nullptr) {
        return;
    }
    const std::string bannerId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobBannerId);
    const std::string interstitialId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobInterstitialId);
    const std::string rewardId = remoteConfigManager->GetStringValue(RemoteConfigParameterName::AdmobRewardId);
    // Any changed unit id needs a new wrapper; one that keeps two old ids would serve stale units.
    if (bannerId != adMob->BannerId() || interstitialId != adMob->InterstitialId() || rewardId != adMob->RewardId()) {
        adMob->HideBanner();
        MakeFirstNetwork(bannerId, interstitialId, rewardId);
        adMobRWAnalyticId = LastFour(rewardId);
        adMobFSAnalyticId = LastFour(interstitialId);
        // Tells MUpdate that no banner is up, so a request that is still active puts one up from
        // the new wrapper.
        bannerToggled = false;
    }
}

// Builds the callback that gives input back after a full-screen ad. It ignores the result and
// captures pointers and a weak life flag instead of this object.
AdsCallback AdsManager::CloseHandling()
{
    Canvas::ICanvasSwitch* canvas = canvasManager;
    MainThread::IMainThreadExecutor* executor = mainThreadExecutor;
    std::weak_ptr<bool> life = alive;
    return [canvas, executor, life](AdsResult) {
        if (executor == nullptr || canvas == nullptr) {
            return;
        }
        // The network may call from its own thread, so the canvas is touched in a queued task. The
        // life flag is tested inside that task because the manager may end while it waits.
        executor->Run(
            [canvas, life] {
                if (auto a = life.lock(); a && *a) {
                    canvas->ResetAllActiveInputCallers();
                }
            },
            EventContextType::Global);
    };
}

bool AdsManager::AnyInterstitialReady() const
{
    return (adMob != nullptr && adMob->IsInterstitialReady()) || (applovin != nullptr && applovin->IsInterstitialLoaded(true));
}

bool AdsManager::AnyRewardReady() const
{
    return (adMob != nullptr && adMob->IsRewardReady()) || (applovin != nullptr && applovin->IsRewardLoaded(true));
}

bool AdsManager::IsInterstitialReady() const
{
    // The comparison is strict: with an interval of 60 and the last ad at 100, time 160 is still
    // too early and 160.5 is allowed. ShowInterstitial tests the exact opposite, so the two agree.
    return !isNoAds && interstitialAdsTime < Now() - interstitialLastTime && AnyInterstitialReady();
}

void AdsManager::ShowInterstitial()
{
    if (isNoAds || interstitialAdsTime >= Now() - interstitialLastTime) {
        return;
    }
    const bool firstReady = adMob != nullptr && adMob->IsInterstitialReady();
    const bool secondReady = applovin != nullptr && applovin->IsInterstitialLoaded(true);
    bool shown = false;
    // The priority names the network to try first, and it flips just when that network is the one
    // shown. If the fallback serves instead, the preferred network keeps its turn for next time.
    if (interstitialPeriority == 0) {
        if (firstReady) {
            adMob->ShowInterstitial(CloseHandling());
            interstitialPeriority = 1;
            shown = true;
        } else if (secondReady) {
            applovin->ShowInterstitial(CloseHandling());
            shown = true;
        }
    } else {
        if (secondReady) {
            applovin->ShowInterstitial(CloseHandling());
            interstitialPeriority = 0;
            shown = true;
        } else if (firstReady) {
            adMob->ShowInterstitial(CloseHandling());
            shown = true;
        }
    }
    if (shown) {
        // The interval restarts only after an ad was handed over, so a call that found nothing
        // ready costs no waiting time.
        interstitialLastTime = Now();
        if (timedAnalyticsManager != nullptr) {
            timedAnalyticsManager->SendEvent(AnalyticsEventType::AdsFSStart, adMobFSAnalyticId);
        }
    }
}

// There is no ads-free test here, so players without ads can still earn rewards.
bool AdsManager::IsRewardReady() const { return Now() - rewardLastTime > remoteRewardShowTime && AnyRewardReady(); }

void AdsManager::RunRewardAds(AdsCallback callback)
{
    // A call that comes too early or finds no ad returns without using the callback, so callers
    // should ask IsRewardReady first.
    if (!IsRewardReady()) {
        return;
    }
    const bool firstReady = adMob != nullptr && adMob->IsRewardReady();
    const bool secondReady = applovin != nullptr && applovin->IsRewardLoaded(true);
    bool useFirst = false;
    // Same turn-taking as for interstitials. Falling through to the other network relies on the
    // check above having found at least one ad ready.
    if (rewardPeriority == 0) {
        useFirst = firstReady;
        if (useFirst) {
            rewardPeriority = 1;
        }
    } else {
        useFirst = !secondReady;
        if (!useFirst) {
            rewardPeriority = 0;
        }
    }
    // Set before the ad is shown, so the interval also starts for an ad that is skipped or fails
    // to display.
    rewardLastTime = Now();

    AdsCallback wrapped;
    if (callback) {
        MainThread::IMainThreadExecutor* executor = mainThreadExecutor;
        TimeTracking::ITimedAnalyticManager* analytics = timedAnalyticsManager;
        const std::string analyticId = adMobRWAnalyticId;
        // Shared by all copies of the callback. The atomic exchange lets the first result through
        // and drops later ones, even if they arrive on different threads.
        auto once = std::make_shared<std::atomic<bool>>(false);
        AdsCallback close = CloseHandling();
        wrapped = [executor, analytics, analyticId, callback, once, close](AdsResult result) {
            if (once->exchange(true)) {
                return; // a result was already delivered for this show
            }
            // The global queue: a scene unload must not drop a reward the player has watched.
            auto deliver = [analytics, analyticId, callback, result] {
                if (analytics != nullptr) {
                    analytics->SendEvent(AnalyticsEventType::AdsRWCallback, analyticId);
                }
                callback(result);
            };
            if (executor != nullptr) {
                // Queued before the close handling, so the task that pays out the reward is
                // submitted ahead of the one that resets input. Without an executor the callback
                // runs directly on the calling thread.
                executor->Run(deliver, EventContextType::Global);
            } else {
                deliver();
            }
            close(result);
        };
    } else {
        // With no callback there is no result to deliver, but input must still be restored when
        // the ad closes.
        wrapped = CloseHandling();
    }

    if (useFirst) {
        adMob->RunReward(std::move(wrapped));
    } else {
        applovin->ShowReward(std::move(wrapped));
    }
    if (timedAnalyticsManager != nullptr) {
        timedAnalyticsManager->SendEvent(AnalyticsEventType::AdsRWStart, adMobRWAnalyticId);
    }
}

// Records or clears a request; -1 means none. The banner itself changes in MUpdate.
void AdsManager::ShowBanner(bool show)
{
    if (!show) {
        showBannerRequestTime = -1.0f;
        return;
    }
    // Repeated requests keep the first time. Restarting it on every call would push the activation
    // delay back again and again.
    if (showBannerRequestTime == -1.0f) {
        showBannerRequestTime = Now();
        bannerShowTime = Now() + bannerFreq;
    }
}

void AdsManager::HideBanners()
{
    if (adMob != nullptr) {
        adMob->HideBanner();
    }
    if (applovin != nullptr) {
        applovin->HideBanner();
    }
}

// Brings the banner into line with the request. A request counts once it is older than
// BannerActivationTime, and work is done only while that answer differs from bannerToggled.
void AdsManager::MUpdate()
{
    const float now = Now();
    doesShowBanner = showBannerRequestTime != -1.0f && now - showBannerRequestTime > BannerActivationTime;
    if (doesShowBanner != bannerToggled) {
        if (isNoAds) {
            // For ads-free players the state is marked as settled without showing anything, so
            // this branch does not run again on each update.
            bannerToggled = doesShowBanner;
            HideBanners();
            if (globalCanvas != nullptr) {
                globalCanvas->CalculateSizeForBanner(false);
            }
        } else if (!doesShowBanner) {
            bannerToggled = false;
            HideBanners();
            if (on0TimeScaleHandler != nullptr) {
                // Only `this` in the closure, so that it is kept in place; the manager's end cancels it.
                on0TimeScaleHandler->Run(Time::TimeScaleHabdlerData(1.0f, [this] {
                    // Reads doesShowBanner when the task runs, not when it was queued, so a banner
                    // wanted again in the meantime keeps its space.
                    if (globalCanvas != nullptr) {
                        globalCanvas->CalculateSizeForBanner(doesShowBanner);
                    }
                }, ended));
            }
        } else {
            if (globalCanvas != nullptr) {
                // The layout makes room before it is known whether any banner has loaded.
                globalCanvas->CalculateSizeForBanner(true);
            }
            const bool firstLoaded = adMob != nullptr && adMob->IsBannerLoaded();
            const bool secondLoaded = applovin != nullptr && applovin->IsBannerLoaded();
            // Stays at -1 when neither network has a banner. bannerToggled then remains false, and
            // the choice is tried again on the next update.
            int chosen = -1;
            if (bannerPeriority == 0) {
                if (firstLoaded) {
                    chosen = 0;
                    bannerPeriority = 1;
                } else if (secondLoaded) {
                    chosen = 1;
                }
            } else {
                if (secondLoaded) {
                    chosen = 1;
                    bannerPeriority = 0;
                } else if (firstLoaded) {
                    chosen = 0;
                }
            }
            if (chosen == 0) {
                if (applovin != nullptr) {
                    // The other network's banner is hidden first, so the two do not overlap.
                    applovin->HideBanner();
                }
                adMob->ShowBanner();
            } else if (chosen == 1) {
                if (adMob != nullptr) {
                    adMob->HideBanner();
                }
                applovin->ShowBanner();
            }
            if (chosen >= 0) {
                bannerToggled = true;
                bannerShowTime = now + bannerFreq;
            }
        }
    }
    // Rotates the banner by restarting the request. The clearing call is needed because
    // ShowBanner(true) ignores a request that is already active. On the following updates the
    // banner goes down until the activation delay has passed, and then the alternating priority
    // lets the other network go first.
    if (doesShowBanner && bannerToggled && now >= bannerShowTime) {
        ShowBanner(false);
        ShowBanner(true);
    }
}

void AdsManager::MFixedUpdate()
{
    const float now = Now();
    // Limits the reload checks to one per FailCheckDeltaTime, however often the fixed update runs.
    if (now < lastFailCheckTime) {
        return;
    }
    lastFailCheckTime = now + FailCheckDeltaTime;
    // Rewarded ads run also for ads-free players, so they keep loading; interstitials do not.
    if (adMob != nullptr) {
        adMob->CheckLoadFail();
    }
    if (applovin != nullptr) {
        if (!isNoAds) {
            applovin->LoadInterstitial();
        }
        applovin->LoadReward();
    }
}

void AdsManager::MakeAdsFree()
{
    // The time is saved before the early return, so it is refreshed even if the player is already
    // ads-free or testing is on.
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<DateTime>("FullScreenAdsSwitchOffTime", DateTime::Now());
    }
    if (isNoAds || isTesting) {
        return;
    }
    isNoAds = true;
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<bool>("IsAdsFree", true);
    }
    // Dropping the request is enough here: the next MUpdate sees the difference and takes down a
    // banner that is still up.
    if (showBannerRequestTime != -1.0f) {
        ShowBanner(false);
    }
    if (disableCrossPromotionAds) {
        disableCrossPromotionAds();
    }
}

void AdsManager::MakeAdsNoFree()
{
    // Looks at both values because right after MakeAdsFree the request is already cleared while
    // bannerToggled can still be true until MUpdate runs.
    const bool wasUp = bannerToggled || showBannerRequestTime != -1.0f;
    isNoAds = false;
    if (preferenceManager != nullptr) {
        preferenceManager->SaveValue<bool>("IsAdsFree", false);
    }
    if (wasUp) {
        ShowBanner(true);
    }
}

void BannerAdView::PostResolved()
{
    // Sets the starting state from whatever configuration is present now; the listener handles
    // later loads.
    Refresh({});
    if (remoteConfigManager != nullptr) {
        remoteConfigManager->AddListener<Common::EventController::OnLoadRemoteConfigEvent>(
            Common::EventController::Listener<Common::EventController::OnLoadRemoteConfigEventParametrs>::Bind(
                this, &BannerAdView::Refresh),
            EventContextType::Global);
    }
}

void BannerAdView::OnDestroy()
{
    if (remoteConfigManager != nullptr) {
        // Removal uses the same object and method as the registration. The listener is bound to
        // this view, so it must not stay registered after the view is gone.
        remoteConfigManager->RemoveListener<Common::EventController::OnLoadRemoteConfigEvent>(
            Common::EventController::Listener<Common::EventController::OnLoadRemoteConfigEventParametrs>::Bind(
                this, &BannerAdView::Refresh),
            EventContextType::Global);
    }
}

void BannerAdView::Refresh(const Common::EventController::OnLoadRemoteConfigEventParametrs&)
{
    // Without a remote configuration the switch counts as on. The view still stays hidden if there
    // is no ads manager or it reports that ads are not shown.
    const bool onPlay = remoteConfigManager == nullptr ||
                        remoteConfigManager->GetBoolValue(RemoteConfigParameterName::BannerAdOnPlay);
    const bool active = onPlay && adsManager != nullptr && adsManager->IsShowAds();
    if (engine::SceneObject* object = GetSceneObject()) {
        object->SetActive(active);
    }
}

} // namespace Zumbra::Velk::Global::Ads
