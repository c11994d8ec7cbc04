/*
 * Exercises the ads manager as the game uses it: two simulated networks behind it, and fakes for
 * configuration, preferences, analytics, canvas and main-thread queue. A test sets up the fakes,
 * calls Start, moves engine time with Advance and reads what the fakes recorded. Ad results begin
 * on a network's thread and reach the caller through the executor, so Idle must come before Drain:
 * the first lets the networks finish, the second runs what they queued. Intervals, the banner
 * delay and the rotation depend on engine time, not on real time.
 */
#include "game/services/ads/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/testing/AllocationCounter.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Ads;
namespace RC = Zumbra::Velk::Global::RemoteConfig;
namespace Canvas = Zumbra::Velk::Global::Canvas;
using Zumbra::Velk::Global::Analytics::AnalyticsEventType;

namespace {

// Answers from two maps through at(), which throws for a name that has no entry; a further long or
// string parameter read by the manager needs an entry here. The listeners go to a real event
// controller, so raising the event reaches the manager.
class FakeRemote final : public RC::IRemoteConfigManager {
public:
    // -1 stands for a value that has not been set, and the manager then uses its own 32 s and 20
    // s.
    std::map<RC::RemoteConfigParameterName, std::int64_t> longs{{RC::RemoteConfigParameterName::RewardAdsTime, -1},
                                                               {RC::RemoteConfigParameterName::InterstitialAdsTime, -1}};
    std::map<RC::RemoteConfigParameterName, std::string> texts{{RC::RemoteConfigParameterName::AdmobBannerId, "unit-b-0001"},
                                                              {RC::RemoteConfigParameterName::AdmobInterstitialId, "unit-i-0002"},
                                                              {RC::RemoteConfigParameterName::AdmobRewardId, "unit-r-0003"}};
    Ev::EventController<Ev::OnLoadRemoteConfigEvent, Ev::OnLoadRemoteConfigEventParametrs> controller;

    std::int64_t GetLongValue(RC::RemoteConfigParameterName n) const override { return longs.at(n); }
    std::string GetStringValue(RC::RemoteConfigParameterName n) const override { return texts.at(n); }
    void AddListenerOf(std::type_index e, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>& l,
                       Ev::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>& l,
                          Ev::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // Tests edit the maps first and call this afterwards, as the manager takes up new values when
    // the event arrives.
    void Arrive() { controller.RaiseEvent<Ev::OnLoadRemoteConfigEvent>({}); }
};

/// Two queues like the real executor; the test drains them or drops the scene one.
class QueueExecutor final : public Zumbra::Velk::Global::MainThread::IMainThreadExecutor {
public:
    std::mutex mutex;
    std::deque<std::function<void()>> scene, global;
    // Can be called from a network's thread while the test thread drains, hence the lock. Anything
    // that is not Scene goes to the global queue.
    void Run(std::function<void()> action, Ev::EventContextType context) override
    {
        const std::lock_guard lock(mutex);
        (context == Ev::EventContextType::Scene ? scene : global).push_back(std::move(action));
    }
    // Acts like a scene unload: waiting scene actions are lost, global ones stay.
    void DropScene()
    {
        const std::lock_guard lock(mutex);
        scene.clear();
    }
    // Runs actions until both queues are empty, including those added by the actions themselves.
    // The scene queue is looked at before each action, so scene work queued by a global action
    // runs ahead of the next global one.
    void Drain()
    {
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard lock(mutex);
                auto& q = !scene.empty() ? scene : global;
                if (q.empty()) {
                    return;
                }
                next = std::move(q.front());
                q.pop_front();
            }
            // Called after the lock is released: an action may call Run again, and locking this
            // mutex twice on one thread is not allowed.
            next();
        }
    }
};

// The three overloads write to one list, without the extra parameters, so Count finds an event
// whichever way it was sent.
class FakeTimed final : public Zumbra::Velk::Global::TimeTracking::ITimedAnalyticManager {
public:
    std::vector<std::pair<AnalyticsEventType, std::string>> sent;
    void SendEvent(AnalyticsEventType t) override { sent.emplace_back(t, ""); }
    void SendEvent(AnalyticsEventType t, const std::string& v) override { sent.emplace_back(t, v); }
    void SendEvent(AnalyticsEventType t, const std::string& v, const Zumbra::Velk::Global::TimeTracking::TimedParameters&) override
    {
        sent.emplace_back(t, v);
    }
    int Count(AnalyticsEventType t) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [t](const auto& s) { return s.first == t; }));
    }
};

// One object plays both canvas roles, so the manager is given its address twice. It records the
// two calls the tests ask about: controls released and layouts for the banner.
class FakeCanvas final : public Canvas::ICanvasSwitch, public Canvas::IGlobalCanvas {
public:
    int resets = 0;
    std::vector<bool> layouts;
    void PanelManagerResolved(Zumbra::Velk::Common::PanelManager::IPanelManager*) override {}
    void SetSceneCanvas(Canvas::ISceneCanvas*) override {}
    void OpenSceneView() override {}
    void OpenGlobalView(Canvas::GlobalView) override {}
    void ResetAllActiveInputCallers() override { ++resets; }
    void CloseGlobalView() override {}
    void CalculateSizeForBanner(bool show) override { layouts.push_back(show); }
    void AddListenerOf(std::type_index, const Ev::Listener<Ev::PauseEventParametrs>&, Ev::EventContextType) override {}
    void RemoveListenerOf(std::type_index, const Ev::Listener<Ev::PauseEventParametrs>&, Ev::EventContextType) override {}
};

// Stores the runnables and does not run them. The tests can therefore count the lay-outs asked for
// and look at their cancelled flags later.
class ImmediateHandler final : public Zumbra::Velk::Global::Time::IOn0TimeScaleHandler {
public:
    std::vector<Zumbra::Velk::Global::Time::TimeScaleHabdlerData> queued;
    void Run(Zumbra::Velk::Global::Time::TimeScaleHabdlerData runnable) override { queued.push_back(std::move(runnable)); }
};

/// Shows every full-screen ad at once and records which network showed it.
class RecordingPresenter final : public engine::IAdPresenter {
public:
    std::mutex mutex;
    std::vector<std::string> shown;
    engine::AdUserBehaviour behaviour = engine::AdUserBehaviour::Watch;
    void Present(const engine::AdOverlayState& ad, std::function<void(engine::AdUserBehaviour)> finished) override
    {
        engine::AdUserBehaviour b;
        {
            const std::lock_guard lock(mutex);
            shown.push_back(ad.network);
            b = behaviour;
        }
        // The behaviour is copied and the lock released before this call, because finished runs
        // the network's own code, which might come back to the presenter.
        finished(b);
    }
    // Empty because Present has already answered, so no ad is left on the screen.
    void Withdraw() override {}
    std::vector<std::string> Shown()
    {
        const std::lock_guard lock(mutex);
        return shown;
    }
};

// The network's name is what the presenter records, so it has to differ between the two accounts.
engine::AdNetworkSettings Account(const std::string& name)
{
    engine::AdNetworkSettings s;
    s.name = name;
    s.sdkKey = "key-from-configuration";
    s.mediationAdapters = {"ThirdNet.Adapter"};
    s.unitIds = {{"banner", name + "-b"}, {"interstitial", name + "-i"}, {"rewarded", name + "-r"}};
    return s;
}

struct AdsWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeRemote remote;
    QueueExecutor executor;
    FakeTimed timed;
    FakeCanvas canvas;
    ImmediateHandler handler;
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::unique_ptr<engine::SimulatedAdNetwork> first;
    std::unique_ptr<engine::SimulatedAdNetwork> second;
    // Declared last and so destroyed first, while the networks and fakes whose addresses it holds
    // still exist.
    AdsManager manager;

    explicit AdsWorld(bool withFirst = true, bool withSecond = true)
    {
        // A network left out leaves the manager's pointer unset, which is how the tests run it
        // with no networks.
        if (withFirst) {
            first = std::make_unique<engine::SimulatedAdNetwork>(Account("first"), engine::AdSimulationSettings{}, presenter);
            manager.firstNetwork = first.get();
        }
        if (withSecond) {
            second = std::make_unique<engine::SimulatedAdNetwork>(Account("second"), engine::AdSimulationSettings{}, presenter);
            manager.secondNetwork = second.get();
        }
        manager.mediatedNetworkName = "ThirdNet";
        manager.preferenceManager = &prefs;
        manager.remoteConfigManager = &remote;
        manager.mainThreadExecutor = &executor;
        manager.timedAnalyticsManager = &timed;
        manager.canvasManager = &canvas;
        manager.globalCanvas = &canvas;
        manager.on0TimeScaleHandler = &handler;
    }
    // PostResolved sets the manager up and MFixedUpdate continues the loading; the wait after each
    // lets the work it started on the networks end before the next step.
    void Start()
    {
        manager.PostResolved();
        Idle();
        manager.MFixedUpdate();
        Idle();
    }
    void Idle()
    {
        for (auto* n : {first.get(), second.get()}) {
            if (n != nullptr) {
                ASSERT_TRUE(n->WaitIdle(5.0));
            }
        }
        // A second pass: callbacks of the first network may have asked the second for more.
        for (auto* n : {first.get(), second.get()}) {
            if (n != nullptr) {
                ASSERT_TRUE(n->WaitIdle(5.0));
            }
        }
    }
    // Steps the engine first, so MUpdate sees the new time. With the default step, 10 s take 20
    // rounds. The small margin stops rounding in t from adding a round when the step is not exact
    // in binary. MFixedUpdate is not called here; Reload does that.
    void Advance(float seconds, float dt = 0.5f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            engine.Step(dt);
            manager.MUpdate();
        }
    }
    // Needed between two shows, since a shown ad is used up and its successor has to finish
    // loading.
    void Reload()
    {
        manager.MFixedUpdate();
        Idle();
    }
};

TEST(AdsManager, IntervalsComeFromTheRemoteConfiguration)
{
    AdsWorld w;
    w.Start();
    EXPECT_FLOAT_EQ(w.manager.RemoteRewardShowTime(), 32.0f);
    EXPECT_FLOAT_EQ(w.manager.InterstitialAdsTime(), 20.0f);
    // Zero does not count as an interval: the reward time stays at 32, while the 45 set for
    // interstitials in the same event is taken.
    w.remote.longs[RC::RemoteConfigParameterName::RewardAdsTime] = 0;
    w.remote.longs[RC::RemoteConfigParameterName::InterstitialAdsTime] = 45;
    w.remote.Arrive();
    EXPECT_FLOAT_EQ(w.manager.RemoteRewardShowTime(), 32.0f);
    EXPECT_FLOAT_EQ(w.manager.InterstitialAdsTime(), 45.0f);
    w.remote.longs[RC::RemoteConfigParameterName::RewardAdsTime] = 50;
    w.remote.Arrive();
    EXPECT_FLOAT_EQ(w.manager.RemoteRewardShowTime(), 50.0f);
    // The end of the reward unit id: "unit-r-0003" gives "0003".
    EXPECT_EQ(w.manager.RewardAnalyticId(), "0003");
}

TEST(AdsManager, InterstitialsKeepTheirIntervalAndAlternateNetworks)
{
    AdsWorld w;
    w.Start();
    ASSERT_TRUE(w.manager.IsInterstitialReady());
    w.manager.ShowInterstitial();
    w.Idle();
    // Half of the 20 s interval, so the next request must be refused.
    w.Advance(10.0f);
    EXPECT_FALSE(w.manager.IsInterstitialReady());
    w.manager.ShowInterstitial();
    w.Idle();
    // The refused request shows nothing and does not use up a turn either: the next ad below still
    // comes from the second network.
    EXPECT_EQ(w.presenter->Shown().size(), 1u);
    for (int i = 0; i < 2; ++i) {
        // 21 s is just past the 20 s interval.
        w.Advance(21.0f);
        w.Reload();
        w.manager.ShowInterstitial();
        w.Idle();
    }
    EXPECT_EQ(w.presenter->Shown(), (std::vector<std::string>{"first", "second", "first"}));
    // Three and not four, as the refused request sends no start event.
    EXPECT_EQ(w.timed.Count(AnalyticsEventType::AdsFSStart), 3);
    // The controls are released by an action on the executor, so the count is complete after the
    // drain.
    w.executor.Drain();
    EXPECT_EQ(w.canvas.resets, 3) << "each closed ad releases the controls";
}

TEST(AdsManager, RewardedResultReachesTheCallerOnceThroughTheGlobalQueue)
{
    AdsWorld w;
    w.Start();
    ASSERT_TRUE(w.manager.IsRewardReady());
    std::vector<AdsResult> results;
    w.manager.RunRewardAds([&](AdsResult r) { results.push_back(r); });
    w.Idle();
    // The network is idle by now, so the result exists but waits in the queue.
    EXPECT_TRUE(results.empty()) << "never on the network's thread";
    // Empties the scene queue; a result queued there would be lost, and the player's reward with
    // it.
    w.executor.DropScene(); // a scene unload before the queue runs
    w.executor.Drain();
    EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::Finished});
    EXPECT_EQ(w.timed.Count(AnalyticsEventType::AdsRWStart), 1);
    EXPECT_EQ(w.timed.Count(AnalyticsEventType::AdsRWCallback), 1);
    EXPECT_FALSE(w.manager.IsRewardReady()) << "32 s must pass first";
}

TEST(AdsManager, RewardedClosedEarlyIsSkippedAndNotReadyRunsNothing)
{
    AdsWorld w;
    // Set before Start, so no ad can be presented with the old behaviour.
    w.presenter->behaviour = engine::AdUserBehaviour::Close;
    w.Start();
    std::vector<AdsResult> results;
    w.manager.RunRewardAds([&](AdsResult r) { results.push_back(r); });
    w.Idle();
    w.executor.Drain();
    EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::Skipped});

    // A skipped ad starts the interval like a watched one. The refused request makes no callback
    // at all, not even Failed, so a caller should ask IsRewardReady first.
    w.manager.RunRewardAds([&](AdsResult r) { results.push_back(r); }); // within the interval
    w.Idle();
    w.executor.Drain();
    EXPECT_EQ(results.size(), 1u);
}

TEST(AdsManager, AdsFreeStopsBannersAndInterstitialsButNotRewards)
{
    AdsWorld w;
    w.Start();
    int crossPromoOff = 0;
    w.manager.disableCrossPromotionAds = [&] { ++crossPromoOff; };
    w.manager.MakeAdsFree();
    EXPECT_FALSE(w.manager.IsShowAds());
    EXPECT_TRUE(w.prefs.Get<bool>("IsAdsFree"));
    EXPECT_TRUE(w.prefs.Has("FullScreenAdsSwitchOffTime"));
    // The hook is told once, so cross promotion ends together with the ads.
    EXPECT_EQ(crossPromoOff, 1);
    EXPECT_FALSE(w.manager.IsInterstitialReady());
    w.manager.ShowInterstitial();
    w.manager.ShowBanner(true);
    w.Advance(2.0f);
    w.Idle();
    EXPECT_TRUE(w.presenter->Shown().empty());
    EXPECT_FALSE(w.first->MediatedConsent("ThirdNet.Adapter"));
    // The switch covers banners and interstitials; rewarded ads are the player's own choice and go
    // on.
    EXPECT_TRUE(w.manager.IsRewardReady());
    std::vector<AdsResult> results;
    w.manager.RunRewardAds([&](AdsResult r) { results.push_back(r); });
    w.Idle();
    w.executor.Drain();
    EXPECT_EQ(results, std::vector<AdsResult>{AdsResult::Finished});

    AdsWorld later; // the stored state holds for the next run
    // Copied before Start, because the manager has to find the stored state when it is set up.
    later.prefs.values = w.prefs.values;
    later.Start();
    EXPECT_FALSE(later.manager.IsShowAds());
    later.manager.MakeAdsNoFree();
    EXPECT_TRUE(later.manager.IsShowAds());
}

TEST(AdsManager, TestingModeIgnoresAdsFree)
{
    AdsWorld w;
    w.prefs.SaveValue<bool>("IsAdsFree", true);
    // Set before Start, so the stored flag is ignored from the beginning; MakeAdsFree further down
    // has no effect on IsShowAds either.
    w.manager.isTesting = true;
    w.Start();
    EXPECT_TRUE(w.manager.IsShowAds());
    w.manager.MakeAdsFree();
    EXPECT_TRUE(w.manager.IsShowAds());
}

TEST(AdsManager, AnyChangedUnitIdRebuildsTheFirstWrapper)
{
    AdsWorld w;
    w.Start();
    AdMob* before = w.manager.FirstWrapper();
    w.remote.Arrive();
    // The same ids arriving again keep the wrapper, and with it the ads it has loaded.
    EXPECT_EQ(w.manager.FirstWrapper(), before);
    w.remote.texts[RC::RemoteConfigParameterName::AdmobRewardId] = "unit-r-0009";
    w.remote.Arrive();
    w.Idle();
    ASSERT_NE(w.manager.FirstWrapper(), nullptr);
    // The new wrapper is recognised by its ids and not by its address, since a new object may be
    // given the address of a destroyed one.
    EXPECT_EQ(w.manager.FirstWrapper()->RewardId(), "unit-r-0009");
    EXPECT_EQ(w.manager.FirstWrapper()->BannerId(), "unit-b-0001");
    EXPECT_EQ(w.manager.RewardAnalyticId(), "0009");
}

TEST(AdsManager, MediatedConsentIsThePlayersAnswer)
{
    for (const bool accepted : {false, true}) {
        AdsWorld w;
        // Stored before Start, as the answer is handed to the network while the wrapper is being
        // set up.
        w.prefs.SaveValue<bool>("PrivacyPolicyAcceptedKey", accepted);
        w.Start();
        EXPECT_EQ(w.first->MediatedConsent("ThirdNet.Adapter"), accepted);
    }
}

TEST(AdsManager, BannerAppearsAfterOneSecondAndMovesToTheOtherNetworkOnRefresh)
{
    AdsWorld w;
    w.Start();
    w.manager.ShowBanner(true);
    // 0.5 s is short of the one-second delay; the next call brings the total to 1.5 s, past it.
    w.Advance(0.5f);
    EXPECT_FALSE(w.manager.IsBannerToggled());
    w.Advance(1.0f);
    w.Idle();
    EXPECT_TRUE(w.manager.IsBannerToggled());
    // The last layout leaves room for the banner.
    EXPECT_EQ(w.canvas.layouts.back(), true);
    // The length is chosen to stop inside the gap: past the 35 s refresh, but before the delay
    // that follows it has run out. A longer step would find the banner showing again.
    w.Advance(35.5f); // refresh: withdrawn, then asked again
    w.Idle();
    EXPECT_FALSE(w.manager.IsBannerToggled());
    w.Advance(1.5f);
    w.Idle();
    EXPECT_TRUE(w.manager.IsBannerToggled());
    EXPECT_TRUE(w.manager.SecondWrapper()->IsBannerShowing());
    // The refresh has queued a lay-out of its own, so the check compares with the count before
    // hiding and not with zero.
    const std::size_t relayouts = w.handler.queued.size();
    w.manager.ShowBanner(false);
    w.Advance(0.5f);
    EXPECT_FALSE(w.manager.IsBannerToggled());
    EXPECT_EQ(w.handler.queued.size(), relayouts + 1) << "the canvas is laid out again a second later";
}

// Banners rotate between the networks every 35 s of play: a rotation (withdrawn, the canvas laid out again a second
// later, shown on the other network) allocates nothing on the main thread, and a lay-out still waiting when the
// manager ends is cancelled.
TEST(AdsManager, BannerRotationInPlayAllocatesNothingOnTheMainThreadAndEndsWithTheManager)
{
    if (!engine::testing::AllocationCounter::Available()) {
        GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    }
    // Lives outside the block so that the runnables can be examined after the world and its
    // manager have ended.
    std::vector<Zumbra::Velk::Global::Time::TimeScaleHabdlerData> waiting;
    {
        AdsWorld w;
        // The fakes' own lists must not grow while allocations are counted, so both get room
        // beforehand.
        w.handler.queued.reserve(16);
        w.canvas.layouts.reserve(16);
        w.Start();
        w.manager.ShowBanner(true);
        w.Advance(1.5f);
        w.Idle();
        // 37 s cover the 35 s rotation and the second before the banner returns, with a little to
        // spare. Running it once uncounted lets buffers reach their working size.
        w.Advance(37.0f); // the first rotation, which finds every network's queue and callback empty
        w.Idle();
        ASSERT_TRUE(w.manager.IsBannerToggled());
        // Remembered so that the check is for a change of network, whichever of the two is showing
        // at this point.
        const bool secondShowing = w.manager.SecondWrapper()->IsBannerShowing();

        engine::testing::AllocationCounter allocations;
        w.Advance(37.0f);
        w.Idle();
        // Stopped before the checks, whose own allocations would otherwise be counted.
        allocations.Stop();
        EXPECT_EQ(allocations.Count(), 0) << "heap allocations on the main thread over one banner rotation";
        EXPECT_TRUE(w.manager.IsBannerToggled());
        EXPECT_NE(w.manager.SecondWrapper()->IsBannerShowing(), secondShowing) << "moved to the other network";
        w.manager.ShowBanner(false);
        // Less than the second a lay-out waits, so it is still pending when the manager ends.
        w.Advance(0.5f);
        // Without an entry the loop at the end would check nothing and pass.
        ASSERT_FALSE(w.handler.queued.empty());
        waiting = std::move(w.handler.queued);
    }
    for (const auto& runnable : waiting) {
        // The flag is read through a pointer after the manager's end, so it must not be stored
        // inside the manager. The handler can look at it before running a lay-out that belongs to
        // nobody any more.
        EXPECT_TRUE(*runnable.cancelled) << "a lay-out queued by a manager that has ended";
    }
}

TEST(BannerAdView, ActiveOnlyWhenAdsShowAndTheRemoteSwitchIsOn)
{
    // Answers true for the one banner switch and false for any other name. It has its own
    // controller, separate from the world's remote, so its event reaches the view and not the
    // manager.
    class Switch final : public RC::IRemoteConfigManager {
    public:
        bool bannerOnPlay = true;
        Ev::EventController<Ev::OnLoadRemoteConfigEvent, Ev::OnLoadRemoteConfigEventParametrs> controller;
        bool GetBoolValue(RC::RemoteConfigParameterName n) const override
        {
            return n == RC::RemoteConfigParameterName::BannerAdOnPlay && bannerOnPlay;
        }
        void AddListenerOf(std::type_index e, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>& l,
                           Ev::EventContextType c) override
        {
            controller.AddListenerOf(e, l, c);
        }
        void RemoveListenerOf(std::type_index e, const Ev::Listener<Ev::OnLoadRemoteConfigEventParametrs>& l,
                              Ev::EventContextType c) override
        {
            controller.RemoveListenerOf(e, l, c);
        }
    };
    // The remote switch outlives the world: the view stops listening to it when the world's engine ends.
    Switch remote;
    // No network is needed: the view asks the manager whether ads show, not whether one is loaded.
    AdsWorld w(false, false);
    w.Start();
    engine::SceneObject* object = w.engine.CreateObject("Banner");
    auto* view = object->AddComponent<BannerAdView>();
    view->adsManager = &w.manager;
    view->remoteConfigManager = &remote;
    // Sets the object's state straight away, without waiting for a configuration event.
    view->PostResolved();
    EXPECT_TRUE(object->ActiveSelf());
    remote.bannerOnPlay = false;
    remote.controller.RaiseEvent<Ev::OnLoadRemoteConfigEvent>({});
    EXPECT_FALSE(object->ActiveSelf());
    // Switched on again, so that the ads-free state is the one reason left for the object to be
    // inactive.
    remote.bannerOnPlay = true;
    w.manager.MakeAdsFree();
    remote.controller.RaiseEvent<Ev::OnLoadRemoteConfigEvent>({});
    EXPECT_FALSE(object->ActiveSelf()) << "ads-free";
}

TEST(AdsManager, WithoutNetworksNothingIsReady)
{
    AdsWorld w(false, false);
    w.Start();
    EXPECT_FALSE(w.manager.IsRewardReady());
    EXPECT_FALSE(w.manager.IsInterstitialReady());
    bool called = false;
    w.manager.RunRewardAds([&](AdsResult) { called = true; });
    w.manager.ShowBanner(true);
    // Long enough for the one-second banner delay to pass, so the manager reaches the show step
    // with no network to show on.
    w.Advance(2.0f);
    EXPECT_FALSE(called);

    // Unlike the manager without networks, which makes no callback, this one answers Failed before
    // RunRewardAds returns, so a waiting caller can go on.
    DisabledAdsManager disabled;
    // Starts as Finished so that a callback that is not made fails the check.
    AdsResult result = AdsResult::Finished;
    disabled.RunRewardAds([&](AdsResult r) { result = r; });
    EXPECT_EQ(result, AdsResult::Failed);
    EXPECT_FALSE(disabled.IsShowAds());
}

} // namespace
