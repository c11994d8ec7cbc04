/*
 * Tests the request manager without a server. A fake remote configuration supplies the token and
 * raises the load event through a real event controller, so the manager's subscription is
 * exercised as well. The other tests cover the immediate failure of the server time request, the
 * rule for a valid time response with its conversion to a date, and the request limit. Time points
 * are passed to the limiter, so no test has to wait.
 */
#include "game/framework/threads/RequestManager.h"

#include "engine/core/Log.h"
#include "game/framework/events/EventController.h"
#include "game/framework/tests/FrameworkFakes.h"
#include "game/services/network/IRemoteConfigManager.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Zumbra::Velk::Global::RequestManager;
using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::EventController;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEvent;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEventParametrs;
using Zumbra::Velk::Global::RemoteConfig::IRemoteConfigManager;
using Zumbra::Velk::Global::RemoteConfig::RemoteConfigParameterName;

namespace {

class FakeRemoteConfig final : public IRemoteConfigManager {
public:
    ENGINE_TYPE_INLINE(FakeRemoteConfig, void, "Test.Requests.FakeRemoteConfig") { t.Implements<IRemoteConfigManager>(); }
    std::string token;

    std::string GetStringValue(RemoteConfigParameterName name) const override
    {
        // Any other parameter reads as an empty string, so a manager that asked for the wrong one
        // would fail the token check.
        return name == RemoteConfigParameterName::FirebaseAccessToken ? token : std::string();
    }
    void AddListenerOf(std::type_index e, const Listener<OnLoadRemoteConfigEventParametrs>& l, EventContextType c) override
    {
        controller_.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Listener<OnLoadRemoteConfigEventParametrs>& l,
                          EventContextType c) override
    {
        controller_.RemoveListenerOf(e, l, c);
    }
    void Load(std::string value)
    {
        // The token is stored before the event is raised, because a listener that reads it during
        // the event must find the new value.
        token = std::move(value);
        controller_.RaiseEvent<OnLoadRemoteConfigEvent>({});
    }

private:
    EventController<OnLoadRemoteConfigEvent, OnLoadRemoteConfigEventParametrs> controller_;
};

} // namespace

TEST(RequestManager, TokenHeaderFollowsTheRemoteConfigurationAndIsNeverLogged)
{
    const std::string secret = "s3cr3t-token-value";
    // Capturing starts before the manager exists, so lines written during its setup are searched
    // too.
    engine::ScopedLogCapture log;
    // The manager keeps a plain pointer to this object, which is declared first and so is
    // destroyed after it.
    FakeRemoteConfig remote;
    auto manager = engine::MakeComponent<Zumbra::RequestManager>();
    manager->retryTimeouts = {1, 2, 4};
    framework_test::SetInjected(*manager, "remoteConfigManager", static_cast<IRemoteConfigManager*>(&remote));
    // Called by hand in place of the container, after the retry times and the injected field are
    // set.
    manager->PostResolved();

    ASSERT_EQ(manager->AuthTokenHeader().size(), 1u);
    EXPECT_EQ(manager->AuthTokenHeader().at("Auth-Token"), "") << "before remote values the default is empty";
    EXPECT_EQ(manager->BaseParams().RetryTimeouts, (std::vector<int>{1, 2, 4}));
    ASSERT_NE(manager->BaseParams().SpamChecker, nullptr);
    ASSERT_NE(manager->BaseParams().Logger, nullptr);

    remote.Load(secret);
    // Still one entry after the load: the token replaces the old value and does not add a second
    // header.
    ASSERT_EQ(manager->AuthTokenHeader().size(), 1u);
    EXPECT_EQ(manager->AuthTokenHeader().at("Auth-Token"), secret);

    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

TEST(RequestManager, ServerTimeRequestAnswersAtOnceWithAFailure)
{
    // Neither injection nor PostResolved takes place here, so this request has to work without the
    // remote configuration.
    auto manager = engine::MakeComponent<Zumbra::RequestManager>();
    for (EventContextType context : {EventContextType::Scene, EventContextType::Global}) {
        int calls = 0;
        manager->GetServerTimeRequest(
            [&calls](const Requests::GetTimeResponse& response) {
                ++calls;
                EXPECT_FALSE(response.IsOk());
                EXPECT_FALSE(response.ErrorMessage.empty());
            },
            context);
        // Checked right after the call with nothing run in between, so the callback must have been
        // called synchronously, and once.
        EXPECT_EQ(calls, 1) << static_cast<int>(context);
    }
    manager->GetServerTimeRequest(nullptr, EventContextType::Global); // no callback: nothing to call
}

TEST(RequestManager, TimeResponseIsOkOnlyWithStatus200AndATime)
{
    struct Case {
        int code;
        std::int64_t message;
        bool ok;
    } cases[] = {{200, 0, false}, {200, 1, true}, {404, 1700000000000, false}, {200, -5, false}};
    for (const Case& c : cases) {
        Requests::GetTimeResponse response;
        response.HttpCode = c.code;
        response.message = c.message;
        EXPECT_EQ(response.IsOk(), c.ok) << c.code << " " << c.message;
    }
    Requests::GetTimeResponse response;
    // The value counts milliseconds since 1970: 1,700,000,000 seconds is 14 November 2023,
    // 22:13:20 UTC. The status code is left unset, as the conversion does not depend on it.
    response.message = 1700000000000;
    using namespace std::chrono;
    const auto day = floor<days>(response.DateTimeUTC());
    const year_month_day date{day};
    const hh_mm_ss time{response.DateTimeUTC() - day};
    EXPECT_EQ(date, year{2023} / November / 14);
    EXPECT_EQ(time.hours().count(), 22);
    EXPECT_EQ(time.minutes().count(), 13);
    EXPECT_EQ(time.seconds().count(), 20);
}

TEST(RequestManager, SpamCheckerAllowsTenRequestsAMinute)
{
    RequestSpamChecker checker;
    const auto start = RequestSpamChecker::Clock::time_point{} + std::chrono::hours(1000);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(checker.TryRegisterRequest(start + std::chrono::seconds(i)));
    }
    // The requests of seconds 0 to 9 all lie within the last minute, so the eleventh is refused.
    EXPECT_FALSE(checker.TryRegisterRequest(start + std::chrono::seconds(30)));
    // At second 61 the request of second 0 is more than a minute old, which frees a place.
    EXPECT_TRUE(checker.TryRegisterRequest(start + std::chrono::seconds(61)));
}
