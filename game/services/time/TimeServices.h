#pragma once

#include "engine/core/Component.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/threads/RequestManager.h"
#include "game/services/preferences/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zumbra::Velk::Global::Time {

/// The identity of a party that pauses or slows the game.
class ITimeScaleChanger {
public:
    virtual ~ITimeScaleChanger() = default;
};

/// Pause, resume and slow motion on behalf of a set of owners.
class ITimeScaleManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ITimeScaleManager, "Zumbra.Velk.Global.Time.ITimeScaleManager", Corvane::Core::IBean)
    /// The changer holds the game paused.
    virtual void Pause(ITimeScaleChanger* changer) = 0;
    /// The changer lets go of every pause or slow motion it holds.
    virtual void Resume(ITimeScaleChanger* changer) = 0;
    /// The changer holds the game in slow motion.
    virtual void ReduceTimeScale(ITimeScaleChanger* changer) = 0;
    /// True when the changer holds a pause and the game is paused.
    virtual bool IsPause(ITimeScaleChanger* changer) const = 0;
    /// True when the game is paused.
    virtual bool IsPause() const = 0;
};

/// An action due after a wait in unscaled seconds.
struct TimeScaleHabdlerData {
    /// Due in `waitBeforeAction` unscaled seconds from now.
    TimeScaleHabdlerData(float waitBeforeAction, std::function<void()> action);
    /// The same with a cancel flag the owner keeps: an owner that queues again and again makes its flag once.
    TimeScaleHabdlerData(float waitBeforeAction, std::function<void()> action, std::shared_ptr<bool> cancelled);
    float remainingTime = 0.0f;
    std::function<void()> action;
    /// Lets the owner drop the action before it runs (Cancel on a shared copy).
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

/// Runs actions after waits in unscaled time, so they run while the game is paused.
class IOn0TimeScaleHandler : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IOn0TimeScaleHandler, "Zumbra.Velk.Global.Time.IOn0TimeScaleHandler", Corvane::Core::IBean)
    /// Queues the runnable.
    virtual void Run(TimeScaleHabdlerData runnable) = 0;
};

/// The device's date and time.
class ITimeManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ITimeManager, "Zumbra.Velk.Global.Time.ITimeManager", Corvane::Core::IBean)
    /// The local date and time.
    virtual DateTime GetCurrentDateTime() const = 0;
    /// Milliseconds from 1970-01-01 to the current UTC time.
    virtual double GetCurrentUTCUnixMilliseconds() const = 0;
};

/// The time scale from all owners' current requests: any pause gives 0, otherwise any slow motion
/// 0.5, otherwise 1; so a slow motion never cancels a pause and no owner's resume is lost.
class TimeScaleManager final : public engine::Component, public ITimeScaleManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(TimeScaleManager, engine::Component)

public:
    void Pause(ITimeScaleChanger* changer) override;
    void Resume(ITimeScaleChanger* changer) override;
    void ReduceTimeScale(ITimeScaleChanger* changer) override;
    bool IsPause(ITimeScaleChanger* changer) const override;
    bool IsPause() const override { return isPause; }
    void PostResolved() override;
    /// The scale last set.
    float CurrentTimeScale() const { return currentTimeScale; }

private:
    enum class Request { Pause, Slow };
    struct Hold {
        ITimeScaleChanger* changer;
        Request request;
    };
    void Apply();
    void SetScale(float value);

    std::vector<Hold> changers;
    float currentTimeScale = 1.0f;
    float reduceTimeScale = 0.5f;
    bool isPause = false;
};

/// Runs due runnables each frame in order of registration; inactive while it has none.
class On0TimeScaleHandler final : public engine::Component,
                                  public IOn0TimeScaleHandler,
                                  public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(On0TimeScaleHandler, engine::Component)

public:
    void Run(TimeScaleHabdlerData runnable) override;
    void PostResolved() override;
    void OnUpdate() override;
    /// Runnables still waiting.
    std::size_t PendingCount() const { return runnables.size(); }

private:
    std::vector<TimeScaleHabdlerData> runnables;
    std::vector<TimeScaleHabdlerData> due_;
};

/// Local time and an optional synchronisation with a server clock.
class TimeManager final : public engine::Component,
                          public ITimeManager,
                          public Corvane::Core::IPostResolved,
                          public IUpdater {
    ENGINE_COMPONENT(TimeManager, engine::Component)

public:
    static constexpr float SyncDeltaTime = 1800.0f;
    static constexpr float SyncFailDeltaTime = 2700.0f;
    static constexpr float SyncRetryDeltaTime = 60.0f;
    static constexpr float FirstSyncDelay = 1.0f;

    struct SyncInfo {
        DateTime ServerDateTimeUTC;
        DateTime LocatDateTimeUTC;
    };

    TimeManager() = default;
    TimeManager(const TimeManager& other) : engine::Component(other) {}
    ~TimeManager() override { *alive_ = false; }

    DateTime GetCurrentDateTime() const override { return DateTime::Now(); }
    double GetCurrentUTCUnixMilliseconds() const override;
    void PostResolved() override;
    void MUpdate() override;
    /// True while a synchronisation is held.
    bool GetServerTime() const { return lastSyncInfo.has_value(); }
    /// The server's time now; MinValue and false without a synchronisation.
    bool GetServerTime(DateTime& dateTime) const;
    /// The current UTC time (tests may replace the clock).
    DateTime GetUtcNow() const { return utcNow_ ? utcNow_() : DateTime::UtcNow(); }
    /// The request service to ask instead of the injected one (tests).
    void SetRequestManager(RequestManager::IRequestManager* manager) { requestManagerOverride_ = manager; }
    /// Replaces the UTC clock (tests).
    void SetUtcClock(std::function<DateTime()> clock) { utcNow_ = std::move(clock); }

private:
    void OnResponse(const RequestManager::Requests::GetTimeResponse& response);
    RequestManager::IRequestManager* Requests() const;

    // Injected as a list so a run without a request service still starts (no synchronisation then).
    std::vector<RequestManager::IRequestManager*> requestManager;
    RequestManager::IRequestManager* requestManagerOverride_ = nullptr;
    std::optional<SyncInfo> lastSyncInfo;
    float nextSyncTime = 3.4028235e38f;
    float nextSyncFailTime = 0.0f;
    bool requestWasSend = false;
    std::function<DateTime()> utcNow_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::function<void(const RequestManager::Requests::GetTimeResponse&)> onAnswer_; ///< made at PostResolved
};

} // namespace Zumbra::Velk::Global::Time
