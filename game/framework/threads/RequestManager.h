#pragma once

// The settings of the game's web requests: retry time-outs, the serializer, a rate checker, a logger
// that reports through the main thread, and the authentication header from the remote configuration.
// The header's value is a secret: it is never written to a log or shown.

#include "engine/core/Component.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/framework/events/EventFamilies.h"
#include "game/framework/threads/ThreadExecutors.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Preferences {
class IJSONSerializer;
}
namespace Zumbra::Velk::Global::RemoteConfig {
class IRemoteConfigManager;
}

namespace Zumbra::Velk::Global::RequestManager {

/// Counts recent requests (at most MaxRequestCountPerPeriod per RequestStatsPeriodMinutes).
class RequestSpamChecker {
public:
    static constexpr double RequestStatsPeriodMinutes = 1.0;
    static constexpr int MaxRequestCountPerPeriod = 10;
    using Clock = std::chrono::system_clock;

    /// True when a request at `now` stays within the limit; the request is then counted.
    bool TryRegisterRequest(Clock::time_point now);
    /// Requests counted within the period before `now`.
    int RecentCount(Clock::time_point now) const;

private:
    void Forget(Clock::time_point now) const;
    mutable std::deque<Clock::time_point> requestStats;
};

/// What every request is prepared with.
struct RequestBaseParams {
    std::vector<int> RetryTimeouts;
    Preferences::IJSONSerializer* JsonSerializer = nullptr;
    std::shared_ptr<RequestSpamChecker> SpamChecker;
    std::shared_ptr<Common::Logger::ILogger> Logger;
};

/// The answer of a web service.
class BaseResponse {
public:
    virtual ~BaseResponse() = default;
    /// HTTP status code; 0 when no answer came.
    int HttpCode = 0;
    std::string ErrorMessage;
    virtual bool IsOk() const { return HttpCode == 200; }
};

namespace Requests {

/// The server time in milliseconds since 1970-01-01 00:00:00 UTC.
class GetTimeResponse : public BaseResponse {
public:
    std::int64_t message = 0;
    bool IsOk() const override { return HttpCode == 200 && message > 0; }
    /// The UTC time the message stands for.
    std::chrono::sys_time<std::chrono::milliseconds> DateTimeUTC() const
    {
        return std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(message));
    }
};

} // namespace Requests

/// A request of one response kind.
template <class T>
class BaseRequest {
public:
    enum class ErrorCode : int { NoError = 0, RequestError = 1, ResponseStreamError = 2 };
    struct Response {
        int StatusCode = 0;
        std::map<std::string, std::string> Headers;
        std::string Content;
        ErrorCode Error = ErrorCode::NoError;
    };
    virtual ~BaseRequest() = default;
};

class GetTimeRequest final : public BaseRequest<Requests::GetTimeResponse> {};

/// The web-request settings as other beans use them.
class IRequestManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IRequestManager, "Zumbra.Velk.Global.RequestManager.IRequestManager", Corvane::Core::IBean)
    /// Asks for the server time. No web service is configured, so the callback runs at once with a
    /// failed response (never OK); callers go on with the device clock.
    virtual void GetServerTimeRequest(const std::function<void(const Requests::GetTimeResponse&)>& callback,
                                      Common::EventController::EventContextType contextType) = 0;
};

} // namespace Zumbra::Velk::Global::RequestManager

namespace Zumbra {

/// The global bean holding the request settings; the token follows the remote configuration.
class RequestManager final : public engine::Component,
                             public Velk::Global::RequestManager::IRequestManager,
                             public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(RequestManager, engine::Component)

public:
    static constexpr const char* AuthTokenName = "Auth-Token";

    /// Waits between attempts of a request, set in the editor.
    std::vector<int> retryTimeouts;

    RequestManager() = default;
    RequestManager(const RequestManager& other) : engine::Component(other), retryTimeouts(other.retryTimeouts) {}

    /// Prepares the settings, reads the token and follows the remote configuration's updates.
    void PostResolved() override;
    void GetServerTimeRequest(const std::function<void(const Velk::Global::RequestManager::Requests::GetTimeResponse&)>& callback,
                              Velk::Common::EventController::EventContextType contextType) override;

    /// The headers every request sends (one entry: "Auth-Token" and the token). Hand them to the
    /// HTTP layer only; they must not be logged.
    const std::map<std::string, std::string>& AuthTokenHeader() const { return authTokenHeader; }
    /// The prepared settings.
    const Velk::Global::RequestManager::RequestBaseParams& BaseParams() const { return baseParams; }

private:
    void UpdateFirebaseAccessToken();
    void OnLoadRemoteConfig(const Velk::Common::EventController::OnLoadRemoteConfigEventParametrs&);

    Velk::Global::MainThread::IMainThreadExecutor* mainThreadExecutor = nullptr;
    Velk::Global::ExternalThreadExecuter::IExternalThreadExecuter* externalThreadExecuter = nullptr;
    Velk::Global::Preferences::IJSONSerializer* jsonSerializer = nullptr;
    Velk::Global::RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;
    std::string firebaseAccessToken;
    std::map<std::string, std::string> authTokenHeader;
    Velk::Global::RequestManager::RequestBaseParams baseParams;
    bool subscribed_ = false;
};

} // namespace Zumbra
