/*
 * Prepares the settings shared by web requests, limits how many requests are counted in a sliding
 * period, and keeps the authentication header in step with the remote configuration. PostResolved
 * needs the injected pointers in place, because it copies them into the base parameters before
 * reading the token and subscribing to configuration loads. Server time requests are answered on
 * the spot with a failed response.
 */
#include "game/framework/threads/RequestManager.h"

#include "game/services/preferences/IPreferenceManager.h"
#include "game/services/network/IRemoteConfigManager.h"

using Zumbra::Velk::Common::EventController::EventContextType;
using Zumbra::Velk::Common::EventController::Listener;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEvent;
using Zumbra::Velk::Common::EventController::OnLoadRemoteConfigEventParametrs;
using Zumbra::Velk::Global::ExternalThreadExecuter::IExternalThreadExecuter;
using Zumbra::Velk::Global::MainThread::IMainThreadExecutor;
using Zumbra::Velk::Global::RemoteConfig::IRemoteConfigManager;
using Zumbra::Velk::Global::RemoteConfig::RemoteConfigParameterName;

ENGINE_REFLECT(Zumbra::RequestManager, "RequestManager")
{
    t.Implements<Velk::Global::RequestManager::IRequestManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<IMainThreadExecutor, IExternalThreadExecuter, IRemoteConfigManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(mainThreadExecutor);
    ENGINE_INJECT(externalThreadExecuter);
    ENGINE_INJECT(jsonSerializer);
    ENGINE_INJECT(remoteConfigManager);
    ENGINE_FIELD(retryTimeouts);
}

namespace Zumbra::Velk::Global::RequestManager {

// Entries are appended as requests are counted, so the oldest is in front and the loop stops at
// the first one still in the period; this relies on times that do not run backwards. An entry
// exactly one period old is dropped.
void RequestSpamChecker::Forget(Clock::time_point now) const
{
    // The ratio of 60 makes the floating-point count mean minutes, so 1.0 becomes 60 s and
    // fractions work too.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::ratio<60>>(RequestStatsPeriodMinutes));
    while (!requestStats.empty() && now - requestStats.front() >= period) {
        requestStats.pop_front();
    }
}

int RequestSpamChecker::RecentCount(Clock::time_point now) const
{
    Forget(now);
    return static_cast<int>(requestStats.size());
}

bool RequestSpamChecker::TryRegisterRequest(Clock::time_point now)
{
    // A refused request is not recorded and so does not prolong the wait. After ten requests at 0
    // s, one at 30 s is refused and one at 60 s is accepted.
    if (RecentCount(now) >= MaxRequestCountPerPeriod) {
        return false;
    }
    requestStats.push_back(now);
    return true;
}

} // namespace Zumbra::Velk::Global::RequestManager

namespace Zumbra {

void RequestManager::PostResolved()
{
    // This is a copy, so later edits to retryTimeouts do not reach the prepared settings until
    // PostResolved runs again, which also starts a new, empty request count.
    baseParams.RetryTimeouts = retryTimeouts;
    baseParams.JsonSerializer = jsonSerializer;
    baseParams.SpamChecker = std::make_shared<Velk::Global::RequestManager::RequestSpamChecker>();
    baseParams.Logger = std::make_shared<Velk::Common::Logger::MainThreadLogger>(mainThreadExecutor);
    UpdateFirebaseAccessToken();
    // The flag prevents a second listener when this method runs more than once.
    if (remoteConfigManager != nullptr && !subscribed_) {
        remoteConfigManager->AddListener<OnLoadRemoteConfigEvent>(
            Listener<OnLoadRemoteConfigEventParametrs>::Bind(this, &RequestManager::OnLoadRemoteConfig),
            EventContextType::Global);
        subscribed_ = true;
    }
}

void RequestManager::OnLoadRemoteConfig(const OnLoadRemoteConfigEventParametrs&) { UpdateFirebaseAccessToken(); }

void RequestManager::UpdateFirebaseAccessToken()
{
    // The token is a secret: keep it out of every log line and message.
    firebaseAccessToken = remoteConfigManager != nullptr
                              ? remoteConfigManager->GetStringValue(RemoteConfigParameterName::FirebaseAccessToken)
                              : std::string();
    // The entry exists even when the token is empty. Assigning a new map invalidates iterators and
    // references to the old entry, so callers should look the value up again after an update.
    authTokenHeader = std::map<std::string, std::string>{{AuthTokenName, firebaseAccessToken}};
}

void RequestManager::GetServerTimeRequest(
    const std::function<void(const Velk::Global::RequestManager::Requests::GetTimeResponse&)>& callback,
    EventContextType /*contextType*/)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!callback) {
        return;
    }
    // No time service is configured: answer at once so the caller never waits for nothing. The answer is made
    // once: the time manager asks again every minute in play.
    static const Velk::Global::RequestManager::Requests::GetTimeResponse unavailable = [] {
        Velk::Global::RequestManager::Requests::GetTimeResponse response;
        response.HttpCode = 0;
        response.ErrorMessage = "Server time is not available";
        return response;
    }();
    // The callback runs before this method returns and receives a shared static object; code 0
    // makes its IsOk false.
    callback(unavailable);
}

} // namespace Zumbra
