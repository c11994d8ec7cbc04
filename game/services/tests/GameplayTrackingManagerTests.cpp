/*
 * Drives the gameplay tracking manager through simulated seconds of play and checks the analytics
 * events, play times and counters that come out. TrackingWorld joins the manager to an engine
 * clock, fake preferences, a fake scene manager and a recorder of sent events. A test enters a
 * mission to start tracking, advances time in small fixed steps and reads the recorder or the
 * manager's totals. A second world built from the first one's preferences stands for a restart.
 */
#include "game/services/meta/GameplayTrackingManager.h"

#include "engine/core/Engine.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global::TimeTracking;
using Zumbra::Velk::Global::Analytics::AnalyticsEventType;
using Zumbra::Velk::Global::Analytics::AnalyticsParameters;

namespace {

// Records each event in order with its parameters. The overloads that take a plain string drop
// that string, so tests can examine only values passed as parameters.
class SentEvents final : public Zumbra::Velk::Global::Analytics::IAnalyticsManager {
public:
    std::vector<std::pair<AnalyticsEventType, AnalyticsParameters>> sent;
    void PostResolved() override {}
    void SendEvent(AnalyticsEventType t) override { sent.push_back({t, {}}); }
    void SendEvent(AnalyticsEventType t, const std::string&) override { sent.push_back({t, {}}); }
    void SendEventParams(AnalyticsEventType t, const std::string&, const AnalyticsParameters& p) override
    {
        sent.push_back({t, p});
    }
    void SendEventParams(AnalyticsEventType t, const AnalyticsParameters& p) override { sent.push_back({t, p}); }
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetAnalyticsEnabled(bool) override {}
    int Count(AnalyticsEventType t) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [t](const auto& s) { return s.first == t; }));
    }
};

// The manager is declared last, so it is destroyed before the preferences, scenes and analytics it
// points to.
struct TrackingWorld {
    engine::Engine engine;
    FakePreferences prefs;
    FakeSceneManager scenes;
    SentEvents analytics;
    GameplayTrackingManager manager;
    // Preferences are filled and pointers set before PostResolved, so that the manager finds its
    // stored state when it resolves. When restartFrom is given, storedTotal is ignored and the
    // total comes from the copied values.
    explicit TrackingWorld(int storedTotal = 0, const FakePreferences* restartFrom = nullptr)
    {
        if (restartFrom != nullptr) {
            // A restart reads what the store wrote: every value goes through its text form.
            for (const auto& [key, value] : restartFrom->values) {
                const std::string text = Zumbra::Velk::Global::Preferences::JSONSerializer::SerializeValue(value);
                prefs.values[key] = Zumbra::Velk::Global::Preferences::JSONSerializer::DeserializeValue(text);
            }
        } else {
            prefs.SaveValue<int>("TotalPlayTime", storedTotal);
        }
        manager.preferenceManager = &prefs;
        manager.analyticsManager = &analytics;
        manager.loadSceneManager = &scenes;
        manager.PostResolved();
    }
    void EnterMission() { scenes.Raise<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(Scenes::SceneType::Mission); }
    // Steps the engine clock before each manager update, 0.02 seconds at a time, so the update
    // sees the time that has just passed. The float sum can drift by a step, so tests keep their
    // limits clear of exact boundaries.
    void Seconds(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.02f) {
            engine.Step(0.02f);
            manager.MFixedUpdate();
        }
    }
};

TEST(GameplayTrackingManager, MilestonesFollowTheStoredTotal)
{
    // From a stored total of 100, another 20.5 seconds do not yet bring the 2m event, but 22 do.
    // The 1m mark already lies behind the stored total and is not sent afterwards.
    TrackingWorld w(100);
    w.EnterMission();
    w.Seconds(20.5f);
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TimeInGame2m), 0);
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TimeInGame20s), 1);
    w.Seconds(1.5f);
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TimeInGame2m), 1);
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TimeInGame1m), 0);

    // 48 hours are 172800 seconds, so a stored 200000 is already past that milestone and it must
    // not be sent again.
    TrackingWorld veteran(200000);
    veteran.EnterMission();
    veteran.Seconds(3.0f);
    for (const auto& [type, params] : veteran.analytics.sent) {
        EXPECT_NE(type, AnalyticsEventType::TimeInGame48h);
    }
}

TEST(GameplayTrackingManager, PausedTimeAndActorTimes)
{
    TrackingWorld w;
    w.EnterMission();
    w.manager.ActiveActor("DefaultPlayerActor");
    w.Seconds(3.0f);
    w.manager.ActiveActor("CarPlayerActor");
    w.Seconds(2.0f);
    // An actor the manager has no timer for adds to neither time. Were these 2 seconds credited to
    // the car, CarTime would be about 4 and miss the tolerance of 1.
    w.manager.ActiveActor("SomeOtherActor");
    w.Seconds(2.0f);
    EXPECT_NEAR(w.manager.ActorTime("DefaultTime"), 3, 1);
    EXPECT_NEAR(w.manager.ActorTime("CarTime"), 2, 1);
    const int total = w.manager.TotalPlayTime();
    // The steps still run with a time scale of 0, so the total has to follow the scaled clock and
    // not the number of updates.
    w.engine.Clock().SetTimeScale(0.0f);
    w.Seconds(5.0f);
    EXPECT_EQ(w.manager.TotalPlayTime(), total);
}

TEST(GameplayTrackingManager, TimedEventsCarryTheTotalAndCountersNeedTracking)
{
    TrackingWorld w(42);
    w.manager.TrackEvent(TrackingId::NPCKilled, 1); // before tracking starts: dropped
    // Sending works before a mission starts. The manager adds the stored total as a text parameter
    // named time, hence the string 42.
    w.manager.SendEvent(AnalyticsEventType::AdsRWStart, "0003");
    ASSERT_EQ(w.analytics.sent.size(), 1u);
    EXPECT_EQ(w.analytics.sent[0].second.at("time"), "42");

    w.EnterMission();
    // Clears whatever was sent on entering the mission. The report that follows also shows that
    // the early kill was dropped, as it would otherwise appear as TrackingKill.
    w.analytics.sent.clear();
    w.manager.SendGamePlayStatus();
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::GamePlayStatus), 1);
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TrackingKill), 0) << "nothing counted since the last report";
    w.manager.TrackEvent(TrackingId::NPCKilled, 2);
    w.manager.TrackEvent(TrackingId::MoneySpent, 100);
    w.manager.SendGamePlayStatus();
    // Asserted before the loop, since with no TrackingKill event the check inside would never run.
    ASSERT_EQ(w.analytics.Count(AnalyticsEventType::TrackingKill), 1);
    for (const auto& [type, params] : w.analytics.sent) {
        if (type == AnalyticsEventType::TrackingKill) {
            EXPECT_EQ(params.at("NPCKilled"), "2");
        }
    }
    EXPECT_EQ(w.analytics.Count(AnalyticsEventType::TrackingSpend), 1);
}

TEST(GameplayTrackingManager, ActorTimesAndTotalCountersSurviveARestart)
{
    namespace Prefs = Zumbra::Velk::Global::Preferences;
    TrackingWorld first;
    first.EnterMission();
    first.manager.ActiveActor("DefaultPlayerActor");
    first.Seconds(3.0f);
    first.manager.ActiveActor("CarPlayerActor");
    first.Seconds(2.0f);
    first.manager.TrackEvent(TrackingId::NPCKilled, 2);
    first.manager.TrackEvent(TrackingId::PoliceVehicleDestroyed, 1);
    // The report is sent before second copies the preferences. It clears the counts since the last
    // report but not the permanent counters.
    first.manager.SendGamePlayStatus();
    const int defaultTime = first.manager.ActorTime("DefaultTime");
    const int carTime = first.manager.ActorTime("CarTime");
    // Without these two checks, times of 0 in both worlds would pass the comparison below without
    // proving anything.
    ASSERT_GT(defaultTime, 0);
    ASSERT_GT(carTime, 0);

    TrackingWorld second(0, &first.prefs);
    EXPECT_EQ(second.manager.TotalPlayTime(), first.manager.TotalPlayTime());
    second.EnterMission();
    // No time has been stepped in the second world yet, so the actor times must match exactly and
    // can come only from the stored values.
    EXPECT_EQ(second.manager.ActorTime("DefaultTime"), defaultTime);
    EXPECT_EQ(second.manager.ActorTime("CarTime"), carTime);
    second.manager.TrackEvent(TrackingId::NPCKilled, 1);
    second.manager.SendGamePlayStatus();

    // The permanent counters of both runs, as the store writes and reads them.
    const std::string text = Prefs::JSONSerializer::SerializeValue(second.prefs.values.at("TrackingEntities"));
    EXPECT_NE(text.find("\"PoliceVehicleDestroyed\":1"), std::string::npos) << text;
    const auto stored = Prefs::PreferenceTraits<std::shared_ptr<TrackingEntitiesValue>>::FromValue(
        Prefs::JSONSerializer::DeserializeValue(text));
    ASSERT_NE(stored, nullptr);
    // NPCKilled is 2 from the first run plus 1 from the second. PoliceVehicleDestroyed was not
    // touched in the second run, so its 1 shows that old entries are kept when new ones are added.
    EXPECT_EQ(stored->Items, (std::map<TrackingId, int>{{TrackingId::NPCKilled, 3}, {TrackingId::PoliceVehicleDestroyed, 1}}));
}

} // namespace
