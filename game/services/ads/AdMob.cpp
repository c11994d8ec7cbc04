/*
 * Runs the banner, interstitial and rewarded units of one ad network and turns the network's
 * callbacks into loaded flags and AdsResult values. Each wrapper keeps its working data in a
 * shared State guarded by a mutex, while callbacks hold weak pointers to it, so a late callback
 * finds nothing to touch once the wrapper is gone. Load failures travel through a separate shared
 * atomic flag. AdMob owns the three wrappers, forwards calls to them, and on CheckLoadFail
 * restarts the full-screen formats whose flag is set. User callbacks are taken out of the State
 * under the lock and called after it is released.
 */
#include "game/services/ads/AdMob.h"

#include "engine/core/Log.h"

#include <chrono>
#include <utility>

namespace Zumbra::Velk::Global::Ads {

double SteadyAdSeconds()
{
    // The origin is set on the first call, before the second clock reading, so the result starts
    // near zero and does not go negative. Initialisation of a local static is thread-safe, which
    // matters because network callbacks read this clock too.
    static const auto origin = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

// Reads the atomic directly, so no State mutex is needed here.
bool AbstractAdMob::IsFailedToLoad() const { return isFailedToLoad->load(); }

// ---- banner ----

struct AdMobBanner::State {
    // Guards every field below. It is not recursive, so methods that call one another, such as
    // Initialise and Load, must release it first.
    std::mutex mutex;
    std::unique_ptr<engine::IAdUnit> view;
    bool loaded = false;
    bool showing = false;
    bool needToShow = false;
    // Clock reading before which Load does nothing; zero means no wait.
    double tryToLoadTime = 0.0;
};

AdMobBanner::AdMobBanner(engine::IAdNetwork& net, std::string unitId, AdClock adClock)
    : network(net), id(std::move(unitId)), clock(std::move(adClock)), state(std::make_shared<State>())
{
    Initialise();
}

AdMobBanner::~AdMobBanner()
{
    // The unit is ended under the lock. The State itself goes when its last shared owner does,
    // which may be a callback that has just locked its weak pointer.
    const std::lock_guard lock(state->mutex);
    if (state->view) {
        state->view->Destroy();
    }
}

void AdMobBanner::Initialise()
{
    // The old unit is moved out under the lock and then hidden and destroyed outside it.
    std::unique_ptr<engine::IAdUnit> old;
    {
        const std::lock_guard lock(state->mutex);
        old = std::move(state->view);
        state->loaded = false;
        state->showing = false;
    }
    if (old) {
        old->Hide();
        old->Destroy();
    }
    isFailedToLoad->store(false);

    engine::AdEvents events;
    // A strong pointer here would let the callbacks keep the State alive, and the State in turn
    // owns the unit they are registered for.
    std::weak_ptr<State> weak = state;
    // Copying the shared pointer keeps the flag valid even if the callback outlives the wrapper.
    auto failed = isFailedToLoad;
    const AdClock adClock = clock;
    events.onLoaded = [weak, failed] {
        auto s = weak.lock();
        if (!s) {
            return;
        }
        const std::lock_guard lock(s->mutex);
        s->tryToLoadTime = 0.0;
        s->loaded = true;
        failed->store(false);
        if (!s->needToShow && s->view) {
            s->view->Hide();
            s->showing = false;
        }
        s->needToShow = false;
    };
    events.onFailedToLoad = [weak, failed, adClock](const engine::AdError&) {
        auto s = weak.lock();
        if (!s) {
            return;
        }
        const std::lock_guard lock(s->mutex);
        s->loaded = false;
        failed->store(true);
        // Starts the retry wait. With TryAgainTime at 250, a failure at second 100 gives 350: Load
        // at 300 does nothing, while Load at 350 or later asks the network again.
        s->tryToLoadTime = adClock() + TryAgainTime;
    };
    std::unique_ptr<engine::IAdUnit> view = network.CreateAd(engine::AdFormat::Banner, id, std::move(events));
    view->SetBannerPosition(Banner_Position);
    {
        // The view must be stored before Load is called, since Load without a view calls
        // Initialise and the two would recurse.
        const std::lock_guard lock(state->mutex);
        state->view = std::move(view);
    }
    Load();
    Hide();
}

void AdMobBanner::Load()
{
    // The view is tested in a lock scope of its own because Initialise takes the same mutex.
    bool hasView = false;
    {
        const std::lock_guard lock(state->mutex);
        hasView = state->view != nullptr;
    }
    if (!hasView) {
        Initialise();
        return;
    }
    const std::lock_guard lock(state->mutex);
    // A loaded banner is kept, so repeated calls do not request another one.
    if (state->loaded) {
        return;
    }
    if (clock() >= state->tryToLoadTime) {
        state->view->Load();
    }
}

void AdMobBanner::Show()
{
    bool hasView = false;
    {
        const std::lock_guard lock(state->mutex);
        hasView = state->view != nullptr;
    }
    if (!hasView) {
        Initialise();
    }
    const std::lock_guard lock(state->mutex);
    // Showing a banner that has not loaded does nothing and is not remembered; the caller has to
    // ask again after IsLoaded turns true.
    if (!state->view || !state->loaded) {
        return;
    }
    state->view->Show();
    state->showing = true;
    state->needToShow = false;
}

void AdMobBanner::Hide()
{
    const std::lock_guard lock(state->mutex);
    state->needToShow = false;
    if (state->view) {
        state->view->Hide();
        state->showing = false;
    }
}

bool AdMobBanner::IsLoaded() const
{
    const std::lock_guard lock(state->mutex);
    return state->loaded;
}

bool AdMobBanner::IsShowing() const
{
    const std::lock_guard lock(state->mutex);
    return state->showing;
}

// ---- interstitial ----

struct AdMobInterstitial::State {
    std::mutex mutex;
    engine::IAdNetwork* network = nullptr;
    std::string id;
    std::unique_ptr<engine::IAdUnit> interstitial;
    std::unique_ptr<engine::IAdUnit> interstitialBackground;
    // Units replaced while one of their own callbacks may still run are kept until the next swap.
    std::vector<std::unique_ptr<engine::IAdUnit>> retired;
    AdsCallback currentCloseCallback;
    std::shared_ptr<std::atomic<bool>> failed;

    // These helpers are static and take the shared State, so callbacks can swap units and report
    // results without the wrapper object.
    static void LoadNew(const std::shared_ptr<State>& s);
    static std::unique_ptr<engine::IAdUnit> Make(const std::shared_ptr<State>& s);
    static void Finish(const std::shared_ptr<State>& s, AdsResult result, bool reload);
};

std::unique_ptr<engine::IAdUnit> AdMobInterstitial::State::Make(const std::shared_ptr<State>& s)
{
    // Cleared before the new unit starts loading, so that a failure of this load is not wiped out
    // afterwards.
    s->failed->store(false);
    engine::AdEvents events;
    std::weak_ptr<State> weak = s;
    events.onClosed = [weak] {
        if (auto locked = weak.lock()) {
            // Closing uses the ad up, so the pair is swapped before the result is reported.
            Finish(locked, AdsResult::Finished, true);
        }
    };
    events.onDisplayFailed = [weak](const engine::AdError&) {
        if (auto locked = weak.lock()) {
            // A failed display reports its result and leaves the pair as it is.
            Finish(locked, AdsResult::Failed, false);
        }
    };
    // A load failure touches the shared flag alone. It needs no mutex, which matters because
    // LoadNew holds the mutex while this unit is told to load.
    auto failed = s->failed;
    events.onFailedToLoad = [failed](const engine::AdError& error) {
        failed->store(true);
        engine::Log::Error("aaaMobInterstitial failed to load_" + std::to_string(error.code) + "_" + error.message);
    };
    std::unique_ptr<engine::IAdUnit> unit = s->network->CreateAd(engine::AdFormat::Interstitial, s->id, std::move(events));
    unit->Load();
    return unit;
}

// Rotates the pair. With A current and B in the background, a call destroys and retires A, makes B
// current and starts loading C behind it; A's object is freed by the following call. The first
// call finds no current unit and makes both.
void AdMobInterstitial::State::LoadNew(const std::shared_ptr<State>& s)
{
    const std::lock_guard lock(s->mutex);
    s->retired.clear();
    if (!s->interstitial) {
        s->interstitial = Make(s);
        s->interstitialBackground = Make(s);
        return;
    }
    s->interstitial->Destroy();
    s->retired.push_back(std::move(s->interstitial));
    s->interstitial = std::move(s->interstitialBackground);
    s->interstitialBackground = Make(s);
    // A background ad that failed too would otherwise stay unloaded with the failure flag cleared.
    if (!s->interstitial->IsLoaded()) {
        s->interstitial->Load();
    }
}

// Must be entered without the mutex, which LoadNew and the block below each take. Swapping first
// means the callback already sees the promoted ad.
void AdMobInterstitial::State::Finish(const std::shared_ptr<State>& s, AdsResult result, bool reload)
{
    if (reload) {
        LoadNew(s);
    }
    AdsCallback callback;
    {
        const std::lock_guard lock(s->mutex);
        // Taking the callback out makes it one-shot: a second report finds it empty. The explicit
        // null is needed because a moved-from function has an unspecified value. Calling it after
        // the lock is released lets it use this wrapper again.
        callback = std::move(s->currentCloseCallback);
        s->currentCloseCallback = nullptr;
    }
    if (callback) {
        callback(result);
    }
}

AdMobInterstitial::AdMobInterstitial(engine::IAdNetwork& net, std::string unitId)
    : network(net), id(std::move(unitId)), state(std::make_shared<State>())
{
    // Make reads these fields, so they have to be filled in before LoadNew.
    state->network = &network;
    state->id = id;
    state->failed = isFailedToLoad;
    LoadNew();
}

AdMobInterstitial::~AdMobInterstitial()
{
    const std::lock_guard lock(state->mutex);
    for (auto* unit : {state->interstitial.get(), state->interstitialBackground.get()}) {
        if (unit != nullptr) {
            unit->Destroy();
        }
    }
}

void AdMobInterstitial::LoadNew() { State::LoadNew(state); }

void AdMobInterstitial::Show(AdsCallback closeCallback)
{
    const std::lock_guard lock(state->mutex);
    // Stored before Show so that the close or failure callback can find it. There is one slot, so
    // a new callback replaces one not yet reported.
    state->currentCloseCallback = std::move(closeCallback);
    if (state->interstitial) {
        state->interstitial->Show();
    }
}

bool AdMobInterstitial::IsReady() const
{
    const std::lock_guard lock(state->mutex);
    return state->interstitial && state->interstitial->IsLoaded();
}

// ---- rewarded ----

struct AdMobRewardVideo::State {
    std::mutex mutex;
    std::unique_ptr<engine::IAdUnit> rewardBasedVideo;
    AdsCallback rewardedCallback;
    std::shared_ptr<std::atomic<bool>> failed;

    // Delivers at most one result per stored callback. Reward, display failure and close all come
    // through here, and the first to arrive takes the callback.
    static void Report(const std::shared_ptr<State>& s, AdsResult result)
    {
        AdsCallback callback;
        {
            const std::lock_guard lock(s->mutex);
            callback = std::move(s->rewardedCallback);
            s->rewardedCallback = nullptr;
        }
        if (callback) {
            callback(result);
        }
    }
};

AdMobRewardVideo::AdMobRewardVideo(engine::IAdNetwork& network, std::string id) : state(std::make_shared<State>())
{
    state->failed = isFailedToLoad;
    engine::AdEvents events;
    std::weak_ptr<State> weak = state;
    auto failed = isFailedToLoad;
    events.onLoaded = [failed] { failed->store(false); };
    events.onFailedToLoad = [failed](const engine::AdError& error) {
        failed->store(true);
        engine::Log::Error("aaaMobReward failed to load_" + std::to_string(error.code) + "_" + error.message);
    };
    events.onReward = [weak](const engine::AdReward&) {
        if (auto s = weak.lock()) {
            State::Report(s, AdsResult::Finished);
        }
    };
    events.onDisplayFailed = [weak](const engine::AdError&) {
        if (auto s = weak.lock()) {
            State::Report(s, AdsResult::Failed);
        }
    };
    // Closing after the reward finds the callback already used; closing without one is a skip.
    events.onClosed = [weak] {
        if (auto s = weak.lock()) {
            State::Report(s, AdsResult::Skipped);
            // Locked after Report, which takes the same mutex itself.
            const std::lock_guard lock(s->mutex);
            if (s->rewardBasedVideo) {
                // A closed ad is spent, so the next one is requested at once on the same unit.
                s->rewardBasedVideo->Load();
            }
        }
    };
    state->rewardBasedVideo = network.CreateAd(engine::AdFormat::Rewarded, id, std::move(events));
    state->rewardBasedVideo->Load();
}

AdMobRewardVideo::~AdMobRewardVideo()
{
    const std::lock_guard lock(state->mutex);
    if (state->rewardBasedVideo) {
        state->rewardBasedVideo->Destroy();
    }
}

void AdMobRewardVideo::LoadNew()
{
    // Cleared before the request so that CheckLoadFail does not repeat it on its next round; a new
    // failure sets the flag again.
    isFailedToLoad->store(false);
    const std::lock_guard lock(state->mutex);
    state->rewardBasedVideo->Load();
}

void AdMobRewardVideo::Show(AdsCallback callback)
{
    const std::lock_guard lock(state->mutex);
    state->rewardedCallback = std::move(callback);
    state->rewardBasedVideo->Show();
}

bool AdMobRewardVideo::IsReady() const
{
    const std::lock_guard lock(state->mutex);
    return state->rewardBasedVideo->IsLoaded();
}

// ---- the network ----

AdMob::AdMob(engine::IAdNetwork& net, AdMobSettings settings)
    : network(net), admobBannerId(settings.bannerId), admobInterstitialId(settings.interstitialId),
      admobRewardId(settings.rewardId)
{
    engine::IAdNetwork* networkPtr = &network;
    const bool consent = settings.mediatedConsent;
    const std::string mediated = settings.mediatedNetworkName;
    // The callback captures copies and the network pointer but not this object, so it may run
    // after the wrapper is gone. The network itself must still exist by then.
    network.Initialize([networkPtr, consent, mediated](const engine::AdInitializationStatus& status) {
        for (const auto& [name, adapter] : status.adapters) {
            if (!adapter.ready) {
                engine::Log::Error("aaaAdapter: " + name + " not ready.");
                continue;
            }
            engine::Log::Error("aaaAdapter: " + name + " is initialized.");
            // The empty test comes first because searching for an empty string succeeds in any
            // name, which would send the answer to every ready adapter.
            if (!mediated.empty() && name.find(mediated) != std::string::npos) {
                networkPtr->SetMediatedConsent(name, consent);
                engine::Log::Error(std::string("aaaAdapter consent sent: ") + (consent ? "granted" : "refused"));
            }
        }
    });
    adMobBanner = std::make_unique<AdMobBanner>(network, admobBannerId, settings.clock);
    adMobInterstitial = std::make_unique<AdMobInterstitial>(network, admobInterstitialId);
    adMobRewardVideo = std::make_unique<AdMobRewardVideo>(network, admobRewardId);
}

AdMob::~AdMob() = default;

void AdMob::ShowBanner() { adMobBanner->Show(); }
void AdMob::HideBanner() { adMobBanner->Hide(); }
bool AdMob::IsBannerLoaded() const { return adMobBanner->IsLoaded(); }
void AdMob::ShowInterstitial(AdsCallback closeCallback) { adMobInterstitial->Show(std::move(closeCallback)); }
bool AdMob::IsInterstitialReady() const { return adMobInterstitial->IsReady(); }
bool AdMob::IsRewardReady() const { return adMobRewardVideo->IsReady(); }
void AdMob::RunReward(AdsCallback callback) { adMobRewardVideo->Show(std::move(callback)); }

// Covers the interstitial and the rewarded ad. Each LoadNew clears its flag, so one failure leads
// to one reload and not to a new request on every call.
void AdMob::CheckLoadFail()
{
    if (adMobInterstitial->IsFailedToLoad()) {
        adMobInterstitial->LoadNew();
    }
    if (adMobRewardVideo->IsFailedToLoad()) {
        adMobRewardVideo->LoadNew();
    }
}

} // namespace Zumbra::Velk::Global::Ads
