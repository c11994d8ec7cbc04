/*
 * Runs the two ad network wrappers against simulated networks and checks which result each show
 * reports, how often, and when the next ad is ready. The simulated network works on its own
 * thread, so a test acts on the wrapper, waits with Idle and then reads the collected results. The
 * wrappers differ in one way the tests depend on: the second network's needs an explicit load for
 * each full-screen ad, while the first network's loads at construction and again after closing.
 * Time for the show interval comes from a clock the test sets by hand.
 */
#include "game/services/ads/AdMob.h"
#include "game/services/ads/AppLovinAdsNetwork.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace Zumbra::Velk::Global::Ads;

namespace {

// Both fixtures share these units and adapters. The second adapter is there to show that consent
// goes to the configured one alone.
engine::AdNetworkSettings Account(const std::string& name)
{
    engine::AdNetworkSettings settings;
    settings.name = name;
    settings.sdkKey = "test-key-from-settings";
    settings.mediationAdapters = {"ThirdNet.Adapter", "Other.Adapter"};
    settings.unitIds = {{"banner", "b-1"}, {"interstitial", "i-1"}, {"rewarded", "r-1"}};
    return settings;
}

/// Results in arrival order (they arrive on the network's thread).
struct Results {
    std::mutex mutex;
    std::vector<AdsResult> values;
    // The callback keeps a pointer to this object, so the Results must outlive the show; the tests
    // wait for the network before it leaves scope.
    AdsCallback Callback()
    {
        return [this](AdsResult r) {
            const std::lock_guard lock(mutex);
            values.push_back(r);
        };
    }
    // Returns a copy made under the lock, so the comparison that follows cannot race with a late
    // result.
    std::vector<AdsResult> Get()
    {
        const std::lock_guard lock(mutex);
        return values;
    }
};

struct ManualClock {
    // Shared with each function Clock() hands out, so the time stays valid for a wrapper even
    // after this object is gone. It is atomic because the reader may be on another thread.
    std::shared_ptr<std::atomic<double>> now = std::make_shared<std::atomic<double>>(100.0);
    AdClock Clock() const
    {
        auto n = now;
        return [n] { return n->load(); };
    }
};

// The wrapper refers to the network, so it is declared last and destroyed first.
struct SecondNetwork {
    engine::AdSimulationSettings simulation;
    std::unique_ptr<engine::SimulatedAdNetwork> network;
    ManualClock clock;
    std::unique_ptr<AppLovinAdsNetwork> wrapper;

    explicit SecondNetwork(engine::AdUserBehaviour behaviour = engine::AdUserBehaviour::Watch)
    {
        simulation.behaviour = behaviour;
        network = std::make_unique<engine::SimulatedAdNetwork>(Account("Second"), simulation);
        AppLovinSettings settings;
        settings.userId = "install-1234";
        settings.clock = clock.Clock();
        wrapper = std::make_unique<AppLovinAdsNetwork>(*network, settings);
        // Lets the start-up work finish before the loads are asked for; the second wait lets those
        // loads end, so a test begins with both full-screen ads ready.
        Idle();
        wrapper->LoadInterstitial();
        wrapper->LoadReward();
        Idle();
    }
    // A fatal assertion leaves just this function: after a timeout the test is marked failed, but
    // its next lines still run.
    void Idle() { ASSERT_TRUE(network->WaitIdle(5.0)); }
};

TEST(AppLovinAdsNetwork, RewardedResultsAreOnePerShow)
{
    struct Case {
        engine::AdUserBehaviour behaviour;
        bool displayFails;
        AdsResult expected;
    };
    const Case cases[] = {
        {engine::AdUserBehaviour::Watch, false, AdsResult::Finished},
        {engine::AdUserBehaviour::Close, false, AdsResult::Skipped},
        {engine::AdUserBehaviour::Skip, false, AdsResult::Skipped},
        {engine::AdUserBehaviour::Watch, true, AdsResult::Failed},
    };
    for (const Case& c : cases) {
        SecondNetwork n(c.behaviour);
        // The failure is switched on after the ad has loaded, so the load succeeds and the display
        // is what fails.
        auto sim = n.network->Simulation();
        sim.displayFails = c.displayFails;
        n.network->SetSimulation(sim);
        ASSERT_TRUE(n.wrapper->IsRewardLoaded(true));
        Results results;
        n.wrapper->ShowReward(results.Callback());
        n.Idle();
        EXPECT_EQ(results.Get(), std::vector<AdsResult>{c.expected}) << static_cast<int>(c.behaviour);
        // Used up whatever the result was, a failed display included; this wrapper waits for
        // another LoadReward.
        EXPECT_FALSE(n.wrapper->IsRewardLoaded(false));
    }
}

TEST(AppLovinAdsNetwork, RewardWithinTenSecondsFailsAtOnce)
{
    SecondNetwork n;
    Results first;
    n.wrapper->ShowReward(first.Callback());
    n.Idle();
    n.wrapper->LoadReward();
    n.Idle();
    // The first show ran at 100, so 105 is 5 s later and inside the interval, while 111 below is
    // 11 s later and past it.
    n.clock.now->store(105.0);
    // With true the show interval counts as well; with false the question is just whether an ad is
    // loaded.
    EXPECT_FALSE(n.wrapper->IsRewardLoaded(true));
    EXPECT_TRUE(n.wrapper->IsRewardLoaded(false));
    Results second;
    n.wrapper->ShowReward(second.Callback());
    // Read without waiting: a refused show calls back before ShowReward returns.
    EXPECT_EQ(second.Get(), std::vector<AdsResult>{AdsResult::Failed});
    n.clock.now->store(111.0);
    EXPECT_TRUE(n.wrapper->IsRewardLoaded(true));
}

TEST(AppLovinAdsNetwork, InterstitialThatCannotShowFails)
{
    SecondNetwork n;
    Results shown;
    n.wrapper->ShowInterstitial(shown.Callback());
    n.Idle();
    EXPECT_EQ(shown.Get(), std::vector<AdsResult>{AdsResult::Finished});
    Results none; // used up, nothing loaded
    // 100 s after the first show, so the missing ad and not an interval explains the failure.
    n.clock.now->store(200.0);
    n.wrapper->ShowInterstitial(none.Callback());
    EXPECT_EQ(none.Get(), std::vector<AdsResult>{AdsResult::Failed});
}

TEST(AppLovinAdsNetwork, BannerLoadedOnlyAfterItsOwnLoadAndUserIdIsThePerInstallId)
{
    engine::AdSimulationSettings slow;
    // The delay keeps the banner unloaded long enough for the first check, made right after
    // construction.
    slow.loadDelaySeconds = 0.2;
    engine::SimulatedAdNetwork network(Account("Second"), slow);
    AppLovinAdsNetwork wrapper(network, AppLovinSettings{"install-1234", nullptr, SteadyAdSeconds});
    EXPECT_FALSE(wrapper.IsBannerLoaded());
    ASSERT_TRUE(network.WaitIdle(5.0));
    EXPECT_TRUE(wrapper.IsBannerLoaded());
    // Construction asked for the banner alone, so a loaded banner says nothing about the
    // interstitial.
    EXPECT_FALSE(wrapper.IsInterstitialLoaded(false));
    wrapper.ShowBanner();
    EXPECT_TRUE(wrapper.IsBannerShowing());
    wrapper.HideBanner();
    EXPECT_FALSE(wrapper.IsBannerShowing());
}

struct FirstNetwork {
    engine::AdSimulationSettings simulation;
    std::unique_ptr<engine::SimulatedAdNetwork> network;
    ManualClock clock;
    std::unique_ptr<AdMob> wrapper;

    explicit FirstNetwork(bool consent = false, engine::AdSimulationSettings sim = {}) : simulation(sim)
    {
        network = std::make_unique<engine::SimulatedAdNetwork>(Account("First"), simulation);
        // Filled by position, so a change in the order of the settings' members has to be followed
        // here.
        AdMobSettings settings{"b-1", "i-1", "r-1", consent, "ThirdNet", clock.Clock()};
        wrapper = std::make_unique<AdMob>(*network, settings);
        Idle();
    }
    void Idle() { ASSERT_TRUE(network->WaitIdle(5.0)); }
};

TEST(AdMob, MediatedConsentFollowsTheAnswer)
{
    for (const bool consent : {false, true}) {
        // Opened before the wrapper is built, because the adapter messages are written during
        // start-up. A new capture per round keeps one answer's messages out of the other's check.
        engine::ScopedLogCapture log;
        FirstNetwork n(consent);
        EXPECT_EQ(n.network->MediatedConsent("ThirdNet.Adapter"), consent);
        EXPECT_FALSE(n.network->MediatedConsent("Other.Adapter"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aaaAdapter: ThirdNet.Adapter is initialized."));
    }
    engine::AdSimulationSettings notReady;
    // Consent is given here, yet an adapter that is not ready does not receive it.
    notReady.adaptersNotReady = {"ThirdNet.Adapter"};
    engine::ScopedLogCapture log;
    FirstNetwork n(true, notReady);
    EXPECT_FALSE(n.network->MediatedConsent("ThirdNet.Adapter"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aaaAdapter: ThirdNet.Adapter not ready."));
}

TEST(AdMob, RewardedReportsExactlyOneResult)
{
    struct Case {
        engine::AdUserBehaviour behaviour;
        AdsResult expected;
    };
    for (const Case c : {Case{engine::AdUserBehaviour::Watch, AdsResult::Finished},
                         Case{engine::AdUserBehaviour::Close, AdsResult::Skipped}}) {
        engine::AdSimulationSettings sim;
        sim.behaviour = c.behaviour;
        FirstNetwork n(false, sim);
        ASSERT_TRUE(n.wrapper->IsRewardReady());
        Results results;
        n.wrapper->RunReward(results.Callback());
        n.Idle();
        EXPECT_EQ(results.Get(), std::vector<AdsResult>{c.expected});
        // No load call stands between the show and this check: the wrapper asked for the next ad
        // itself.
        EXPECT_TRUE(n.wrapper->IsRewardReady()) << "reloaded after closing";
    }
}

TEST(AdMob, ClosedInterstitialCallsBackOnceAndTheNextIsReady)
{
    FirstNetwork n;
    ASSERT_TRUE(n.wrapper->IsInterstitialReady());
    Results results;
    n.wrapper->ShowInterstitial(results.Callback());
    n.Idle();
    EXPECT_EQ(results.Get(), std::vector<AdsResult>{AdsResult::Finished});
    EXPECT_TRUE(n.wrapper->IsInterstitialReady());
}

TEST(AdMob, FailedLoadsAreLoggedAndReloadedByTheCheck)
{
    engine::AdSimulationSettings empty;
    // Every load made during construction ends without an ad, which gives the check further down
    // something to repair.
    empty.fill = false;
    engine::ScopedLogCapture log;
    FirstNetwork n(false, empty);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aaaMobInterstitial failed to load_3_No fill"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aaaMobReward failed to load_3_No fill"));
    EXPECT_FALSE(n.wrapper->IsInterstitialReady());
    EXPECT_FALSE(n.wrapper->IsBannerLoaded());
    // Has to come before CheckLoadFail, since the loads it starts would otherwise end with no fill
    // again.
    n.network->SetSimulation(engine::AdSimulationSettings{});
    n.wrapper->CheckLoadFail();
    n.Idle();
    EXPECT_TRUE(n.wrapper->IsRewardReady());
    EXPECT_TRUE(n.wrapper->IsInterstitialReady()) << "the promoted background ad is asked again";
}

TEST(AdMob, BannerShowsOnlyOnceLoaded)
{
    FirstNetwork n;
    EXPECT_TRUE(n.wrapper->IsBannerLoaded());
    n.wrapper->ShowBanner();
    n.Idle();
    n.wrapper->HideBanner();
    n.Idle();
    // Hiding takes the banner off the screen but keeps it loaded, so it can be shown again without
    // a new load.
    EXPECT_TRUE(n.wrapper->IsBannerLoaded());
}

} // namespace
