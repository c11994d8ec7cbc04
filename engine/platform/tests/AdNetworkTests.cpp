/*
 * Checks the simulated ad network, its overlay presenter and the network settings by comparing
 * recorded event sequences with expected ones. Calls on an ad only post work, and the callbacks
 * arrive on the network's own thread, so the tests call WaitIdle before they read results.
 * EventLog turns each callback into a short string, which lets one vector comparison cover both
 * the order and the payload of the events.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/testing/AllocationCounter.h"
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace engine {
namespace {

// Collects the events of one ad, with the thread each arrived on.
class EventLog {
public:
    // The callbacks capture this log by pointer, so it must stay alive for as long as events can
    // arrive. Load failures record their code, display failures their message and revenue its
    // network name; the reward's contents are not recorded.
    AdEvents Callbacks() {
        AdEvents events;
        events.onLoaded = [this] { Add("loaded"); };
        events.onFailedToLoad = [this](const AdError& e) { Add("failedToLoad:" + std::to_string(e.code)); };
        events.onDisplayed = [this] { Add("displayed"); };
        events.onDisplayFailed = [this](const AdError& e) { Add("displayFailed:" + e.message); };
        events.onClicked = [this] { Add("clicked"); };
        events.onReward = [this](const AdReward&) { Add("reward"); };
        events.onRevenue = [this](const AdRevenue& r) { Add("revenue:" + r.network); };
        events.onClosed = [this] { Add("closed"); };
        return events;
    }
    // Runs on the network's thread while the test thread may be reading, hence the lock. Event and
    // thread id are added under the same lock, so a reader never sees one without the other.
    void Add(std::string event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Recorded() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    // Also true when nothing was recorded, so it means something only beside a check that events
    // did arrive.
    bool AllOffThread(std::thread::id main) const {
        const std::lock_guard lock(mutex_);
        return std::none_of(threads_.begin(), threads_.end(), [&](auto id) { return id == main; });
    }
    void Clear() {
        const std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// The key is long and distinctive so that a search of the log can recognise it, and the two
// adapter names are the ones the initialisation test looks up.
AdNetworkSettings FirstNetwork() {
    AdNetworkSettings settings;
    settings.name = "first";
    settings.sdkKey = "k3y-0123456789-abcdefghijklmnopqrstuvwxyz";
    settings.mediationAdapters = {"MediatedNetworkAdapter", "OtherAdapter"};
    return settings;
}

// Follows a rewarded ad from load to close and checks where each callback ran.
TEST(SimulatedAdNetwork, CallbacksArriveOnTheNetworksOwnThread) {
    ScopedLogCapture capture;
    SimulatedAdNetwork network(FirstNetwork(), {});
    std::thread::id initThread;
    network.Initialize([&](const AdInitializationStatus&) { initThread = std::this_thread::get_id(); });
    EventLog log;
    auto ad = network.CreateAd(AdFormat::Rewarded, "reward-unit", log.Callbacks());
    ad->Load();
    // The ad is used up by showing, so its loaded state has to be read here, between the load and
    // the show.
    ASSERT_TRUE(network.WaitIdle());
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    ASSERT_TRUE(network.WaitIdle());

    EXPECT_TRUE(network.IsInitialized());
    // A default thread id means the callback never ran; without this check the comparison on the
    // next line would pass for that reason alone.
    EXPECT_NE(initThread, std::thread::id());
    EXPECT_NE(initThread, std::this_thread::get_id());
    EXPECT_EQ(log.Recorded(), (std::vector<std::string>{"loaded", "displayed", "revenue:first", "reward", "closed"}));
    EXPECT_TRUE(log.AllOffThread(std::this_thread::get_id()));
    EXPECT_FALSE(ad->IsLoaded()) << "showing uses the ad up";
}

// Each row gives a simulation, whether the ad is loaded first, and the full event list expected.
// Comparing whole lists also catches extra events, such as a reward after a skipped ad or for an
// interstitial.
TEST(SimulatedAdNetwork, FillFailureAndUserBehaviourDecideTheEvents) {
    struct Case {
        const char* name;
        AdFormat format;
        AdSimulationSettings simulation;
        bool load;
        std::vector<std::string> events;
    };
    AdSimulationSettings watch;
    AdSimulationSettings skip;
    skip.behaviour = AdUserBehaviour::Skip;
    AdSimulationSettings close;
    close.behaviour = AdUserBehaviour::Close;
    // Adds a click to the early close, which shows that clicking alone does not earn the reward.
    close.clickOnShow = true;
    AdSimulationSettings noFill;
    noFill.fill = false;
    AdSimulationSettings displayFails;
    displayFails.displayFails = true;

    // Showing an ad that is not loaded reports a display failure whether its load found no fill or
    // was never requested, so the no-fill row ends with both failures. The banner row has no
    // closing event, since nothing hides it.
    const Case cases[] = {
        {"rewarded watched", AdFormat::Rewarded, watch, true, {"loaded", "displayed", "revenue:first", "reward", "closed"}},
        {"rewarded skipped", AdFormat::Rewarded, skip, true, {"loaded", "displayed", "revenue:first", "closed"}},
        {"rewarded closed", AdFormat::Rewarded, close, true,
         {"loaded", "displayed", "revenue:first", "clicked", "closed"}},
        {"interstitial watched", AdFormat::Interstitial, watch, true, {"loaded", "displayed", "revenue:first", "closed"}},
        {"no fill", AdFormat::Interstitial, noFill, true, {"failedToLoad:3", "displayFailed:Ad not ready"}},
        {"shown unloaded", AdFormat::Rewarded, watch, false, {"displayFailed:Ad not ready"}},
        {"display fails", AdFormat::Rewarded, displayFails, true, {"loaded", "displayFailed:Display failed"}},
        {"banner", AdFormat::Banner, watch, true, {"loaded", "displayed", "revenue:first"}},
    };
    for (const auto& c : cases) {
        // A new network for each row keeps the simulation and the events of one case out of the
        // next.
        SimulatedAdNetwork network(FirstNetwork(), c.simulation);
        EventLog log;
        auto ad = network.CreateAd(c.format, "unit", log.Callbacks());
        if (c.load) {
            ad->Load();
        }
        // Called right after Load without waiting: the expected lists rely on the show being
        // handled after the load has finished.
        ad->Show();
        ASSERT_TRUE(network.WaitIdle()) << c.name;
        EXPECT_EQ(log.Recorded(), c.events) << c.name;
    }
}

// Covers three ways an ad ends early: hidden while showing, destroyed while loading, and let go by
// its owner while loading.
TEST(SimulatedAdNetwork, HidingOrDestroyingEndsAnAdWithoutAReward) {
    AdSimulationSettings slow;
    // Long enough that the pause of 50 ms below falls within the showing. Left alone, the ad would
    // run to its end and give the reward.
    slow.adSeconds = 0.2;
    slow.loadDelaySeconds = 0.0;
    SimulatedAdNetwork network(FirstNetwork(), slow);

    EventLog hidden;
    auto ad = network.CreateAd(AdFormat::Rewarded, "unit", hidden.Callbacks());
    ad->Load();
    ad->Show();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ad->IsShowing());
    ad->Hide();
    ASSERT_TRUE(network.WaitIdle());
    // Hiding still reports the close, but the reward is absent although the simulated user was
    // watching.
    EXPECT_EQ(hidden.Recorded(), (std::vector<std::string>{"loaded", "displayed", "revenue:first", "closed"}));

    AdSimulationSettings slowLoad;
    slowLoad.loadDelaySeconds = 0.1;
    // The load now takes 100 ms, so the destroy that follows at once finds it still pending.
    network.SetSimulation(slowLoad);
    EventLog destroyed;
    auto other = network.CreateAd(AdFormat::Interstitial, "unit", destroyed.Callbacks());
    other->Load();
    other->Destroy();
    ASSERT_TRUE(network.WaitIdle());
    // Destroying an ad silences it completely: neither a load nor a failure is reported.
    EXPECT_TRUE(destroyed.Recorded().empty());
    EXPECT_FALSE(other->IsLoaded());

    EventLog dropped;
    {
        // Dropping the last reference must silence the pending load just as Destroy does.
        auto scoped = network.CreateAd(AdFormat::Interstitial, "unit", dropped.Callbacks());
        scoped->Load();
    } // the caller let go of the ad before it loaded
    ASSERT_TRUE(network.WaitIdle());
    EXPECT_TRUE(dropped.Recorded().empty());
}

// The game rotates its banners in play: the calls it makes on the main thread post their work without touching
// the heap there, while calls wait behind slow ones, and each waiting request keeps the settings it was made under.
TEST(SimulatedAdNetwork, ShowingAndHidingBannersInPlayAllocatesNothingOnTheCallersThread) {
    if (!testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    AdSimulationSettings slowLoad;
    slowLoad.loadDelaySeconds = 0.3;
    slowLoad.fill = false;
    SimulatedAdNetwork network(FirstNetwork(), {});
    EventLog first;
    EventLog second;
    // Too long for the small-string buffers of the common standard libraries, so a call that
    // copied the id on this thread would show up as an allocation.
    const std::string longUnitId = "ca-app-pub-0000000000000000/banner-bottom-main-location";
    auto banner = network.CreateAd(AdFormat::Banner, longUnitId, first.Callbacks());
    auto other = network.CreateAd(AdFormat::Banner, longUnitId + "-second", second.Callbacks());
    // Both banners are loaded and the network is idle before counting starts, which keeps the cost
    // of creation and first loading out of the measurement.
    banner->Load();
    other->Load();
    ASSERT_TRUE(network.WaitIdle());
    // The settings are switched just for one load and switched back at once. If the request read
    // them when it ran, it would see the later ones and fill.
    network.SetSimulation(slowLoad);
    other->Load(); // waits 0.3 s with the settings of now: no fill
    network.SetSimulation({});

    testing::AllocationCounter allocations;
    // Makes 24 calls back to back, faster than the network has to handle them, so requests pile up
    // while allocations are being counted.
    for (int round = 0; round < 6; ++round) {
        banner->Show();
        other->Hide();
        banner->Hide();
        other->Show();
    }
    // Stopped before waiting, so that neither WaitIdle nor the checks below add to the count.
    allocations.Stop();
    ASSERT_TRUE(network.WaitIdle());
    EXPECT_EQ(allocations.Count(), 0) << "heap allocations on the caller's thread in 6 rounds of banner rotation";

    const std::vector<std::string> events = first.Recorded();
    // One display per round shows that queued calls are carried out one by one and not merged or
    // dropped.
    EXPECT_EQ(std::count(events.begin(), events.end(), "displayed"), 6);
    EXPECT_EQ(std::count(events.begin(), events.end(), "revenue:first"), 6);
    // Each round hides this banner after showing it, so it ends hidden.
    EXPECT_FALSE(banner->IsShowing());
    const std::vector<std::string> late = second.Recorded();
    EXPECT_EQ(late.back(), "failedToLoad:3") << "the slow load keeps the settings it was requested under";
    EXPECT_EQ(std::count(late.begin(), late.end(), "displayed"), 6) << "shown before its late load failed";
}

// Checks three things about the start of a network: each adapter's readiness, the consent flag
// kept for an adapter, and that the full SDK key stays out of the log.
TEST(SimulatedAdNetwork, InitialisationReportsAdaptersAndKeepsConsentFlags) {
    ScopedLogCapture capture;
    AdSimulationSettings simulation;
    // Only the adapter named here reports not ready; the other one in the settings is ready by
    // default.
    simulation.adaptersNotReady = {"OtherAdapter"};
    auto settings = FirstNetwork();
    SimulatedAdNetwork network(settings, simulation);
    AdInitializationStatus status;
    network.Initialize([&](const AdInitializationStatus& s) { status = s; });
    ASSERT_TRUE(network.WaitIdle());
    ASSERT_EQ(status.adapters.size(), 2u);
    EXPECT_TRUE(status.adapters["MediatedNetworkAdapter"].ready);
    EXPECT_FALSE(status.adapters["OtherAdapter"].ready);

    // Consent is off until it is set, so the later true can only come from the call in between.
    EXPECT_FALSE(network.MediatedConsent("MediatedNetworkAdapter"));
    network.SetMediatedConsent("MediatedNetworkAdapter", true);
    EXPECT_TRUE(network.MediatedConsent("MediatedNetworkAdapter"));

    // The capture was created before the network, so lines logged during construction and
    // initialisation are searched too.
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(settings.sdkKey), std::string::npos) << "the SDK key reached the log: " << line.text;
    }
}

// Drives the countdown by hand through Update, so the result does not depend on real time. An
// interstitial stays locked until the countdown ends, while a rewarded ad may be left early at the
// price of its reward.
TEST(AdOverlayPresenter, CountsDownAndLetsTheUserClose) {
    auto presenter = std::make_shared<AdOverlayPresenter>(5.0f);
    SimulatedAdNetwork network(FirstNetwork(), {}, presenter);
    EventLog interstitialLog;
    auto interstitial = network.CreateAd(AdFormat::Interstitial, "fs-unit", interstitialLog.Callbacks());
    interstitial->Load();
    interstitial->Show();
    // Idle does not mean closed here: with a presenter the ad stays up until PressClose, so the
    // overlay is visible when the wait returns.
    ASSERT_TRUE(network.WaitIdle());
    ASSERT_TRUE(presenter->State().visible);
    EXPECT_EQ(presenter->State().unitId, "fs-unit");
    EXPECT_FALSE(presenter->State().closeEnabled);
    EXPECT_FALSE(presenter->PressClose()) << "an interstitial cannot be closed during its countdown";
    // The countdown starts at 5 seconds: 3 seconds leave 2, and the next step of 2.5 runs past
    // zero and unlocks the button.
    presenter->Update(3.0f);
    EXPECT_FLOAT_EQ(presenter->State().secondsLeft, 2.0f);
    presenter->Update(2.5f);
    EXPECT_TRUE(presenter->State().closeEnabled);
    EXPECT_TRUE(presenter->PressClose());
    // The press reaches the ad through the network, so the overlay and the closing event are
    // checked only after another wait.
    ASSERT_TRUE(network.WaitIdle());
    EXPECT_FALSE(presenter->State().visible);
    EXPECT_EQ(interstitialLog.Recorded().back(), "closed");

    EventLog rewardLog;
    auto rewarded = network.CreateAd(AdFormat::Rewarded, "rw-unit", rewardLog.Callbacks());
    rewarded->Load();
    rewarded->Show();
    ASSERT_TRUE(network.WaitIdle());
    // Only 1 of the 5 seconds has passed, a point at which the interstitial above still refused to
    // close.
    presenter->Update(1.0f);
    EXPECT_TRUE(presenter->PressClose()) << "a rewarded ad can be left early";
    ASSERT_TRUE(network.WaitIdle());
    const auto events = rewardLog.Recorded();
    EXPECT_EQ(std::count(events.begin(), events.end(), "reward"), 0);
    EXPECT_EQ(events.back(), "closed");
}

// Reads settings from JSON and checks how a secret is shortened for display.
TEST(AdNetworkSettings, ComeFromConfigurationAndMaskTheirKey) {
    const auto node = JsonNode::Parse(R"({"name":"second","sdkKey":"0123456789abcdefXYZ","userId":"u1",
        "mediationAdapters":["A"],"unitIds":{"banner":"b1","interstitial":"i1","rewarded":"r1"}})");
    ASSERT_TRUE(node);
    const auto settings = AdNetworkSettings::FromJson(*node);
    EXPECT_EQ(settings.name, "second");
    EXPECT_EQ(settings.UnitId(AdFormat::Banner), "b1");
    EXPECT_EQ(settings.UnitId(AdFormat::Rewarded), "r1");
    EXPECT_EQ(settings.mediationAdapters, std::vector<std::string>{"A"});
    EXPECT_EQ(AdNetworkSettings{}.UnitId(AdFormat::Interstitial), "");
    // A long secret keeps its first and last four characters. The five-character one is masked
    // entirely, since keeping four at each end would reveal all of it.
    EXPECT_EQ(MaskSecret(settings.sdkKey), "0123...fXYZ");
    EXPECT_EQ(MaskSecret("short"), "*****");
}

} // namespace
} // namespace engine
