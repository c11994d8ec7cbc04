/*
 * Checks how RemoteConfigManager turns remote JSON into typed parameters and passes the result to
 * listeners and analytics. RemoteRig gives the manager a fake data source, fake analytics and a
 * hand-driven main-thread queue, then calls PostResolved. A test hands over JSON with Deliver,
 * which runs the registered callbacks, and then calls Drain, because the loaded event is raised
 * from the queue. The last test is apart from this and counts app launches in reopened storage.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Global::RemoteConfig;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEvent;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEventParametrs;
using services_test::ManualMainThread;
using services_test::SetInjected;
using Name = RemoteConfigParameterName;

class FakeDescriptor final : public IRemoteDataSource {
public:
    ENGINE_TYPE_INLINE(FakeDescriptor, void, "Test.FakeDescriptor") { t.Implements<IRemoteDataSource>(); }
    FakeDescriptor() = default;
    FakeDescriptor(const FakeDescriptor&) : FakeDescriptor() {}
    void EnsureStarted() override {}
    engine::JsonNode RemoteNode() const override { return node; }
    bool IsRemoteDataLoaded() const override { return loaded; }
    // Only stores the callback, even when data is already loaded, so the manager has to register
    // before Deliver for it to be called.
    void OnRemoteDataLoaded(std::function<void(bool)> callback) override { callbacks.push_back(std::move(callback)); }
    void Deliver(const char* remoteAndroid, bool cached)
    {
        // The node and the loaded flag are set before the callbacks run, so a callback that asks
        // for RemoteNode sees the new data. The text must be valid JSON, as the parse result is
        // dereferenced at once.
        node = *engine::JsonNode::Parse(remoteAndroid);
        loaded = true;
        for (auto& callback : callbacks) {
            callback(cached);
        }
    }
    engine::JsonNode node;
    bool loaded = false;
    std::vector<std::function<void(bool)>> callbacks;
};

class FakeAnalytics final : public IRemoteConfigAnalytics {
public:
    ENGINE_TYPE_INLINE(FakeAnalytics, void, "Test.FakeRemoteAnalytics") { t.Implements<IRemoteConfigAnalytics>(); }
    FakeAnalytics() = default;
    FakeAnalytics(const FakeAnalytics&) : FakeAnalytics() {}
    void SetAnalyticsEnabled(bool value) override { enabled = value; }
    void SendAudienceNumber(const std::string& value) override { audience = value; }
    void SetUserProperty(const std::string& name, const std::string& value) override { property = name + "=" + value; }
    bool enabled = false;
    std::string audience;
    std::string property;
};

struct RemoteRig {
    engine::Engine engine;
    ManualMainThread mainThread;
    FakeDescriptor descriptor;
    FakeAnalytics analytics;
    RemoteConfigManager* manager = nullptr;
    int loadedEvents = 0;
    RemoteRig()
    {
        manager = engine.CreateObject("Remote")->AddComponent<RemoteConfigManager>();
        SetInjected(*manager, "mainThreadExecutor",
                    static_cast<Zumbra::Velk::Global::MainThread::IMainThreadExecutor*>(&mainThread));
        manager->SetRemoteDataSource(&descriptor);
        manager->SetAnalytics(&analytics);
        manager->PostResolved();
        manager->AddListener<OnLoadRemoteConfigEvent>(
            Listener<OnLoadRemoteConfigEventParametrs>::FromFunction(this, 1, [this](const auto&) { ++loadedEvents; }),
            EventContextType::Global);
    }
};

TEST(RemoteConfig, GettersAnswerDefaultsAndFallbacksBeforeAnyData)
{
    RemoteRig rig;
    // A known parameter answers its default. An unknown name, or a getter of another type, answers
    // a fixed fallback: 1, 1.0, an empty string or false. So GameplayStatusUpdateTime is 180 as a
    // long but 1.0 as a double.
    EXPECT_DOUBLE_EQ(rig.manager->GetDoubleValue(Name::HighQualityFPSThreshold), 50.5);
    EXPECT_EQ(rig.manager->GetLongValue(Name::GameplayStatusUpdateTime), 180);
    EXPECT_EQ(rig.manager->GetLongValue(Name::AudienceNumber), -1);
    EXPECT_EQ(rig.manager->GetLongValue(Name::MobHealth), 1) << "no such parameter";
    EXPECT_DOUBLE_EQ(rig.manager->GetDoubleValue(Name::GameplayStatusUpdateTime), 1.0) << "another type";
    EXPECT_EQ(rig.manager->GetStringValue(Name::EnableDontDie), "");
    EXPECT_FALSE(rig.manager->GetBoolValue(Name::RewardAdsTime));
    EXPECT_TRUE(rig.manager->GetBoolValue(Name::EnableDontDie));
}

TEST(RemoteConfig, FreshDataOverridesParametersAndAnnouncesThem)
{
    RemoteRig rig;
    engine::ScopedLogCapture log;
    // One payload mixes the member shapes: an object with a value is applied, a bare 30 or an
    // object without a value is an error, and null counts as absent. A bad member must not stop
    // the others, so InterstitialAdsTime still becomes 90.
    rig.descriptor.Deliver(R"({"InterstitialAdsTime":{"value":90},"EnableDontDie":{"value":false},
        "RewardAdsTime":30,"AudienceNumber":{"value":"7"},"EnableAnalytics":{"value":false},
        "AdmobBannerId":{"nothing":1},"HighQualityFPSThreshold":null})",
                           false);
    EXPECT_EQ(rig.loadedEvents, 0) << "announced through the main-thread queue";
    rig.mainThread.Drain();
    EXPECT_EQ(rig.loadedEvents, 1);

    EXPECT_EQ(rig.manager->GetLongValue(Name::InterstitialAdsTime), 90);
    EXPECT_FALSE(rig.manager->GetBoolValue(Name::EnableDontDie));
    EXPECT_EQ(rig.manager->GetLongValue(Name::RewardAdsTime), -1) << "unreadable member keeps its value";
    EXPECT_EQ(rig.manager->GetStringValue(Name::AdmobBannerId), RemoteConfigManager::DefaultBannerId);
    EXPECT_DOUBLE_EQ(rig.manager->GetDoubleValue(Name::HighQualityFPSThreshold), 50.5) << "null counts as missing";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "aaaRemote config error while parsing RewardAdsTime,  to type Long exception:\n"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "parsing AdmobBannerId,"));
    EXPECT_FALSE(rig.analytics.enabled);
    // The quoted 7 is accepted for AudienceNumber and reaches analytics twice, as the audience and
    // as a user property.
    EXPECT_EQ(rig.analytics.audience, "7");
    EXPECT_EQ(rig.analytics.property, "audience_number=7");
}

// The access token is a credential: a malformed value is reported by name only, whatever its shape.
TEST(RemoteConfig, AMalformedSecretValueIsReportedWithoutItsText)
{
    const std::string secret = "tok-3f9a1c77e2";
    // None of these forms has a plain string directly under value, so each takes the error path
    // with the secret in a different place.
    const std::string forms[] = {
        R"({"value":{"token":")" + secret + R"("}})",
        R"({"value":[")" + secret + R"("]})",
        R"({"value":{"value":")" + secret + R"("},"extra":")" + secret + R"("})",
        R"(")" + secret + R"(")",
        R"({"nothing":")" + secret + R"("})",
    };
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        RemoteRig rig;
        engine::ScopedLogCapture log;
        rig.descriptor.Deliver(("{\"FirebaseAccessToken\":" + form + "}").c_str(), false);
        rig.mainThread.Drain();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "aaaRemote config error while parsing FirebaseAccessToken,"));
        EXPECT_EQ(rig.manager->GetStringValue(Name::FirebaseAccessToken), "") << "the previous value is kept";
        // All captured lines are searched, not only the expected error, since the text could turn
        // up in another message.
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
    }
}

TEST(RemoteConfig, LoadedEventSurvivesASceneUnloadBeforeItRuns)
{
    RemoteRig rig;
    rig.descriptor.Deliver(R"({"InterstitialAdsTime":{"value":90}})", false);
    // The scene goes away between queuing and running, so the queued work must not be tied to the
    // scene.
    rig.mainThread.DropScene();
    rig.mainThread.Drain();
    EXPECT_EQ(rig.loadedEvents, 1);
    // The payload has no AudienceNumber, so the default -1 is sent as text.
    EXPECT_EQ(rig.analytics.audience, "-1");
}

TEST(RemoteConfig, CachedDataChangesNothing)
{
    RemoteRig rig;
    // The second argument marks the data as cached: the callbacks run, but no parameter change and
    // no event may follow from it.
    rig.descriptor.Deliver(R"({"EnableDontDie":{"value":false}})", true);
    rig.mainThread.Drain();
    EXPECT_TRUE(rig.manager->GetBoolValue(Name::EnableDontDie));
    EXPECT_EQ(rig.loadedEvents, 0);
}

TEST(RemoteConfig, LaunchCounterCountsEachLaunch)
{
    services_test::TempStore disk;
    for (int launch = 1; launch <= 3; ++launch) {
        // A new engine and a reopened store stand for a new process, so the count can only come
        // from what was saved.
        engine::Engine engine;
        auto* counter = engine.CreateObject("Launch")->AddComponent<UseOfRemoteConfig>();
        engine.Step(0.02f);
        EXPECT_EQ(counter->appLaunchCount, launch);
        disk.Reopen();
    }
    EXPECT_EQ(disk.store->GetInt("appLaunchCount"), 3);
}

} // namespace
