/*
 * Decides how fast the game runs, runs delayed actions while it stands still and keeps an estimate
 * of the server's time. Time scale requests are kept as a list of holds, and the scale is worked
 * out again from the whole list after each change. Delayed actions wait in a queue with deadlines
 * in unscaled time. The server's time is requested from MUpdate, arrives through one stored
 * callback and is carried forward with the local UTC clock. PostResolved has to come first there,
 * since it builds that callback and sets the first request time.
 */
#include "game/services/time/TimeServices.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Global::Time::TimeScaleManager, "Zumbra.Velk.Global.Time.TimeScaleManager")
{
    t.Implements<ITimeScaleManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Time::On0TimeScaleHandler, "Zumbra.Velk.Global.Time.On0TimeScaleHandler")
{
    t.Implements<IOn0TimeScaleHandler, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark(engine::TypeMark::PostResolveDependency);
}

ENGINE_REFLECT(Zumbra::Velk::Global::Time::TimeManager, "Zumbra.Velk.Global.Time.TimeManager")
{
    t.Implements<ITimeManager, Corvane::Core::IPostResolved, IUpdater>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(requestManager);
}

namespace Zumbra::Velk::Global::Time {

// ---- time scale ----

void TimeScaleManager::PostResolved()
{
    currentTimeScale = engine::Time::TimeScale();
    isPause = currentTimeScale == 0.0f;
}

// Compares with the engine's scale as well as the cached one, so a scale changed elsewhere is
// overwritten at the next Apply.
void TimeScaleManager::SetScale(float value)
{
    if (value != currentTimeScale || value != engine::Time::TimeScale()) {
        engine::Time::SetTimeScale(value);
        currentTimeScale = value;
    }
}

// A single pause outranks slow holds. With no pause, a hold that is left means the reduced scale,
// and an empty list means 1.
void TimeScaleManager::Apply()
{
    const bool anyPause =
        std::any_of(changers.begin(), changers.end(), [](const Hold& h) { return h.request == Request::Pause; });
    isPause = anyPause;
    SetScale(anyPause ? 0.0f : (changers.empty() ? 1.0f : reduceTimeScale));
}

void TimeScaleManager::Pause(ITimeScaleChanger* changer)
{
    const bool holds = std::any_of(changers.begin(), changers.end(), [&](const Hold& h) {
        return h.changer == changer && h.request == Request::Pause;
    });
    if (!holds) {
        changers.push_back({changer, Request::Pause});
    }
    Apply();
}

// Takes back the changer's newest hold only: after slow then pause, one call drops the pause and
// the slow hold counts again.
void TimeScaleManager::Resume(ITimeScaleChanger* changer)
{
    for (auto it = changers.rbegin(); it != changers.rend(); ++it) {
        if (it->changer == changer) {
            // A reverse iterator's base() points one element further on, hence the next. The loop
            // must end here, since erase invalidates the iterator.
            changers.erase(std::next(it).base());
            break;
        }
    }
    Apply();
}

void TimeScaleManager::ReduceTimeScale(ITimeScaleChanger* changer)
{
    changers.push_back({changer, Request::Slow});
    Apply();
}

// A slow hold counts too: while someone else pauses, a changer that only slowed gets true.
bool TimeScaleManager::IsPause(ITimeScaleChanger* changer) const
{
    return isPause &&
           std::any_of(changers.begin(), changers.end(), [&](const Hold& h) { return h.changer == changer; });
}

// ---- zero-time-scale handler ----

TimeScaleHabdlerData::TimeScaleHabdlerData(float waitBeforeAction, std::function<void()> action)
    : remainingTime(engine::Time::UnscaledTime() + waitBeforeAction), action(std::move(action))
{
}

// remainingTime is an absolute moment in unscaled time, not a duration. cancelled must not be
// null, because OnUpdate dereferences it.
TimeScaleHabdlerData::TimeScaleHabdlerData(float waitBeforeAction, std::function<void()> action,
                                           std::shared_ptr<bool> cancelled)
    : remainingTime(engine::Time::UnscaledTime() + waitBeforeAction), action(std::move(action)),
      cancelled(std::move(cancelled))
{
}

void On0TimeScaleHandler::PostResolved()
{
    if (runnables.empty()) {
        GetSceneObject()->SetActive(false);
    }
}

void On0TimeScaleHandler::Run(TimeScaleHabdlerData runnable)
{
    GetSceneObject()->SetActive(true);
    runnables.push_back(std::move(runnable));
}

void On0TimeScaleHandler::OnUpdate()
{
    if (runnables.empty()) {
        GetSceneObject()->SetActive(false);
        return;
    }
    const float now = engine::Time::UnscaledTime();
    // Take the due ones out first: an action may queue new runnables.
    due_.clear();
    for (auto it = runnables.begin(); it != runnables.end();) {
        if (it->remainingTime < now) {
            due_.push_back(std::move(*it));
            it = runnables.erase(it);
        } else {
            ++it;
        }
    }
    for (TimeScaleHabdlerData& runnable : due_) {
        // The flag is read right before the call, so an action can still cancel a later one of the
        // same batch.
        if (runnable.action && !*runnable.cancelled) {
            auto action = std::move(runnable.action);
            runnable.action = nullptr;
            action();
        }
    }
    due_.clear();
}

// ---- time manager ----

double TimeManager::GetCurrentUTCUnixMilliseconds() const
{
    // Converting to double before dividing keeps fractions of a millisecond.
    return static_cast<double>(GetUtcNow().Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond;
}

void TimeManager::PostResolved()
{
    nextSyncTime = engine::Time::RealtimeSinceStartup() + FirstSyncDelay;
    if (!onAnswer_) {
        // Made once: a failed synchronisation is tried again every minute in play.
        const std::weak_ptr<bool> alive = alive_;
        // A request service can keep a copy of this callback longer than the manager lives, so the
        // flag is checked before the manager is touched.
        onAnswer_ = [this, alive](const RequestManager::Requests::GetTimeResponse& response) {
            if (const auto live = alive.lock(); live && *live) {
                OnResponse(response);
            }
        };
    }
}

void TimeManager::MUpdate()
{
    const float now = engine::Time::RealtimeSinceStartup();
    if (now > nextSyncFailTime) {
        lastSyncInfo.reset();
    }
    RequestManager::IRequestManager* requests = Requests();
    if (now >= nextSyncTime && !requestWasSend && requests != nullptr && onAnswer_) {
        // Set before the call: if the answer came within it, setting the flag afterwards would
        // undo the reset in OnResponse and block later requests.
        requestWasSend = true;
        requests->GetServerTimeRequest(onAnswer_, Common::EventController::EventContextType::Global);
    }
}

RequestManager::IRequestManager* TimeManager::Requests() const
{
    if (requestManagerOverride_ != nullptr) {
        return requestManagerOverride_;
    }
    return requestManager.empty() ? nullptr : requestManager.front();
}

void TimeManager::OnResponse(const RequestManager::Requests::GetTimeResponse& response)
{
    requestWasSend = false;
    const float now = engine::Time::RealtimeSinceStartup();
    if (response.IsOk()) {
        const DateTime serverUtc{DateTime::UnixEpochTicks + response.message * DateTime::TicksPerMillisecond,
                                 DateTimeKind::Utc, 0};
        // Pairs the server's time with the local time of arrival, so GetServerTime can add what
        // the local clock has moved since.
        lastSyncInfo = SyncInfo{serverUtc, GetUtcNow()};
        nextSyncFailTime = now + SyncFailDeltaTime;
        nextSyncTime = now + SyncDeltaTime;
    } else {
        // A failure leaves an earlier answer in use until nextSyncFailTime has passed.
        nextSyncTime = now + SyncRetryDeltaTime;
    }
}

bool TimeManager::GetServerTime(DateTime& dateTime) const
{
    if (!lastSyncInfo) {
        dateTime = DateTime::MinValue();
        return false;
    }
    // A local clock set back counts as 0 elapsed, one set far ahead as 45 minutes at most.
    const double elapsed = std::clamp(GetUtcNow().MillisecondsSince(lastSyncInfo->LocatDateTimeUTC), 0.0, 2'700'000.0);
    dateTime = lastSyncInfo->ServerDateTimeUTC.AddMilliseconds(elapsed);
    return true;
}

} // namespace Zumbra::Velk::Global::Time
