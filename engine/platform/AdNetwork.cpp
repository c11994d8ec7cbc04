/*
 * Simulates an ad network inside the process, with delays, failures and revenue taken from
 * settings. Calls that lead to events post closures to a single callback thread, which runs them
 * in order of due time and fires the ad's handlers. A full-screen show goes on to a presenter,
 * whose finish callback posts the closing step back to that thread; without a presenter a timed
 * post does the same. The network and each ad have their own mutex, and handlers are called with
 * neither held, so they may call back into the ad. Closures share ownership of the state they use,
 * so they can outlive the ad object.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// These names are the keys looked up in unitIds, so changing one cuts off the ids stored under it.
// A value outside the enum falls through to banner.
const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "banner";
}

} // namespace

// Up to 8 characters, the first and last four together would show the whole text, so only stars
// are returned. A longer one such as "abcdefghijkl" becomes "abcd...ijkl".
std::string MaskSecret(const std::string& secret) {
    if (secret.size() <= 8) {
        return std::string(secret.size(), '*');
    }
    return secret.substr(0, 4) + "..." + secret.substr(secret.size() - 4);
}

// Unit ids are kept under whatever keys the JSON has, unchecked; UnitId finds only those spelled
// as FormatName spells them.
AdNetworkSettings AdNetworkSettings::FromJson(const JsonNode& node) {
    AdNetworkSettings settings;
    settings.name = node["name"].AsString();
    settings.sdkKey = node["sdkKey"].AsString();
    settings.userId = node["userId"].AsString();
    for (const auto& adapter : node["mediationAdapters"].Children()) {
        settings.mediationAdapters.push_back(adapter.AsString());
    }
    const JsonNode units = node["unitIds"];
    for (const auto& key : units.Keys()) {
        settings.unitIds[key] = units[key].AsString();
    }
    return settings;
}

// An empty result means that no id is set for this format.
std::string AdNetworkSettings::UnitId(AdFormat format) const {
    const auto it = unitIds.find(FormatName(format));
    return it == unitIds.end() ? std::string() : it->second;
}

// --- overlay presenter -------------------------------------------------------------------------------------

void AdOverlayPresenter::Present(const AdOverlayState& ad, std::function<void(AdUserBehaviour)> finished) {
    // Replaces whatever was showing. The visible flag, countdown and close button are set here
    // whatever the caller passed in; a countdown of 0 or less lets the ad be closed at once.
    const std::lock_guard lock(mutex_);
    state_ = ad;
    state_.visible = true;
    state_.secondsLeft = countdownSeconds_;
    state_.closeEnabled = countdownSeconds_ <= 0.0f;
    finished_ = std::move(finished);
}

// Drops the finish callback without calling it, so whoever withdraws the ad has to report the
// closing itself, as Hide does.
void AdOverlayPresenter::Withdraw() {
    const std::lock_guard lock(mutex_);
    state_ = {};
    finished_ = nullptr;
}

void AdOverlayPresenter::Update(float unscaledDeltaTime) {
    const std::lock_guard lock(mutex_);
    if (!state_.visible) {
        return;
    }
    // A negative delta counts as zero, so the countdown never runs backwards. With 0.5 s left, a
    // step of 0.8 gives 0 and enables closing; the ad still stays up until PressClose.
    state_.secondsLeft = std::max(0.0f, state_.secondsLeft - std::max(0.0f, unscaledDeltaTime));
    state_.closeEnabled = state_.secondsLeft <= 0.0f;
}

// Returns whether the press closed an ad. Before the countdown ends, a rewarded ad closes with
// Skip while other formats ignore the press.
bool AdOverlayPresenter::PressClose() {
    std::function<void(AdUserBehaviour)> finished;
    AdUserBehaviour behaviour = AdUserBehaviour::Watch;
    {
        const std::lock_guard lock(mutex_);
        if (!state_.visible) {
            return false;
        }
        if (state_.closeEnabled) {
            behaviour = AdUserBehaviour::Watch; // the countdown ran out: the ad played to its end
        } else if (state_.format == AdFormat::Rewarded) {
            behaviour = AdUserBehaviour::Skip; // leaving a rewarded ad early forfeits the reward
        } else {
            return false;
        }
        // Callback and state are taken under the lock, so a second press finds nothing visible and
        // the ad finishes once. The call itself waits until the lock is gone, because the callback
        // may come back to this presenter.
        finished = std::move(finished_);
        state_ = {};
    }
    if (finished) {
        finished(behaviour);
    }
    return true;
}

AdOverlayState AdOverlayPresenter::State() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

// --- the network's shared state and callback thread -------------------------------------------------------

namespace {

// A queued callback whose captures are kept in place: the ad objects' calls post closures of a few pointers
// and flags, so a show or hide in play allocates nothing. A larger closure goes into a std::function.
class PostedAction {
public:
    PostedAction() = default;
    // The condition keeps this catch-all from being chosen over the move constructor for another
    // PostedAction, which would wrap one inside the other.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, PostedAction>>>
    PostedAction(F&& action) // NOLINT: converts like std::function
    {
        using Stored = std::conditional_t<Fits<std::decay_t<F>>(), std::decay_t<F>, std::function<void()>>;
        // The closure is built in place, and ops_ is set only after that: a non-null ops_ is what
        // marks room_ as holding a live object.
        new (room_) Stored(std::forward<F>(action));
        ops_ = &kOps<Stored>;
    }
    PostedAction(PostedAction&& other) noexcept { Take(other); }
    PostedAction& operator=(PostedAction&& other) noexcept
    {
        if (this != &other) {
            // The held closure has to be ended before a new one is built in the same bytes.
            Reset();
            Take(other);
        }
        return *this;
    }
    PostedAction(const PostedAction&) = delete;
    PostedAction& operator=(const PostedAction&) = delete;
    ~PostedAction() { Reset(); }

    // Needs a held action; a default-made or moved-from object has no ops_ to call through.
    void operator()() { ops_->call(room_); }

private:
    // With shared_ptrs of 16 bytes, Show's closure holds three of them and a format, at most 56
    // bytes, and stays in place. Initialize's carries a copy of the settings, a list and a
    // std::function, and goes the other way.
    static constexpr std::size_t kRoom = 64;
    // One table per stored type, standing in for virtual calls: the pointer to it is all that
    // remembers what room_ holds.
    struct Ops {
        void (*call)(void*);
        void (*move)(void* from, void* to); ///< Move-constructs at `to`, then ends `from`.
        void (*end)(void*);
    };
    template <class T>
    static constexpr bool Fits()
    {
        // The move must not throw because Take is noexcept and has no way to recover from a
        // half-finished move. Size and alignment have to suit room_.
        return sizeof(T) <= kRoom && alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;
    }
    template <class T>
    static constexpr Ops kOps{
        [](void* p) { (*static_cast<T*>(p))(); },
        [](void* from, void* to) {
            new (to) T(std::move(*static_cast<T*>(from)));
            static_cast<T*>(from)->~T();
        },
        [](void* p) { static_cast<T*>(p)->~T(); },
    };

    // Expects this object to be empty, as it builds straight over room_. The other one ends up
    // empty, so its destructor has nothing left to end.
    void Take(PostedAction& other) noexcept
    {
        if (other.ops_ != nullptr) {
            other.ops_->move(other.room_, room_);
            ops_ = std::exchange(other.ops_, nullptr);
        }
    }
    void Reset() noexcept
    {
        if (ops_ != nullptr) {
            // ops_ is cleared before the closure is destroyed, so it cannot be ended twice.
            std::exchange(ops_, nullptr)->end(room_);
        }
    }

    alignas(std::max_align_t) unsigned char room_[kRoom];
    const Ops* ops_ = nullptr;
};

} // namespace

// Held jointly by the network, its ads and the queued closures. The mutex guards the queue, the
// flags and the settings that can change; networkName is written only before the thread starts and
// is read without it.
struct SimulatedAdNetwork::Shared {
    mutable std::mutex mutex;
    // Signalled when the queue changes or the thread has to stop; idle is signalled when nothing
    // is left to run.
    std::condition_variable wake;
    std::condition_variable idle;
    struct Posted {
        Clock::time_point due;
        PostedAction action;
    };
    // Sorted by when each is due, in posting order among equals; its room is kept, so posting allocates nothing
    // until more calls wait at once than ever before.
    std::vector<Posted> queue;
    // True while an action runs with the lock released. The queue can already be empty then, so
    // WaitIdle needs this to know that work is still going on.
    bool running = false;
    bool stopping = false;
    std::thread thread;

    // Replaced whole by SetSimulation, so that a request keeps the settings it was made under without a copy.
    std::shared_ptr<const AdSimulationSettings> simulation;
    std::shared_ptr<IAdPresenter> presenter;
    std::string networkName;
    bool initialized = false;
    std::string userId;
    std::map<std::string, bool> consents;

    void Start() {
        queue.reserve(64);
        // The thread uses a bare this, so Stop has to join it before this object goes away.
        thread = std::thread([this] { Run(); });
    }

    // Drops the calls still waiting and lets the one in progress finish. Must not be called from
    // the callback thread, which cannot join itself.
    void Stop() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            // Queued closures hold pointers to this same object, so leaving them here would keep
            // it alive through its own queue.
            queue.clear();
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
    }

    // Callable from any thread; once stopping is set, the action is dropped without a word.
    // Negative delays count as zero.
    void Post(double delaySeconds, PostedAction action) {
        {
            const std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(std::max(0.0, delaySeconds)));
            // upper_bound lands behind equal times, which keeps posting order. With calls due at
            // 10, 20, 20 and 30, a new one for 20 goes in at index 3, just before the 30.
            const auto at = std::upper_bound(queue.begin(), queue.end(), due,
                                             [](Clock::time_point t, const Posted& posted) { return t < posted.due; });
            queue.insert(at, Posted{due, std::move(action)});
        }
        // The new call may be due before the one the thread is sleeping towards, so the thread has
        // to look again.
        wake.notify_all();
    }

    std::shared_ptr<const AdSimulationSettings> Simulation() const {
        const std::lock_guard lock(mutex);
        return simulation;
    }

    // Holds the lock except while waiting or running an action. After each wait the loop starts
    // over and reads the front anew, which covers both spurious wake-ups and an earlier call
    // slipped in meanwhile.
    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (queue.empty()) {
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            const auto due = queue.front().due;
            if (Clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            // Moved out and erased before unlocking, since a Post during the call may shift or
            // reallocate the queue.
            PostedAction action = std::move(queue.front().action);
            queue.erase(queue.begin());
            running = true;
            lock.unlock();
            action();
            lock.lock();
            running = false;
        }
        // Releases anyone in WaitIdle when the loop ends by stopping.
        idle.notify_all();
    }
};

namespace {

// Kept apart from the ad object so that closures still queued after its destruction have something
// to look at; destroyed tells them to do nothing.
struct UnitState {
    std::mutex mutex;
    std::string unitId; ///< Set once at creation; read without the lock.
    AdEvents events;
    bool loaded = false;
    bool showing = false;
    bool destroyed = false;
    // Goes up with each successful show. If an ad is shown, hidden and shown again, a late finish
    // from the first show carries 1 while this says 2, and is ignored.
    int showGeneration = 0;
    AdBannerPosition position = AdBannerPosition::Bottom;
    float background[4] = {0, 0, 0, 0};
};

class SimulatedAdUnit final : public IAdUnit {
public:
    SimulatedAdUnit(std::shared_ptr<SimulatedAdNetwork::Shared> network, AdFormat format, std::string unitId,
                    AdEvents events)
        : network_(std::move(network)), format_(format), unitId_(std::move(unitId)),
          state_(std::make_shared<UnitState>()) {
        state_->unitId = unitId_;
        state_->events = std::move(events);
    }
    ~SimulatedAdUnit() override { Destroy(); }

    AdFormat Format() const override { return format_; }
    const std::string& UnitId() const override { return unitId_; }

    void Load() override {
        auto simulation = network_->Simulation();
        // Read before the pointer is moved into the closure below, which leaves the local one
        // empty.
        const double delay = simulation->loadDelaySeconds;
        network_->Post(delay, [state = state_, simulation = std::move(simulation)] {
            const AdSimulationSettings& settings = *simulation;
            if (settings.fill) {
                // The flag changes before the event fires, so a handler that asks IsLoaded or
                // calls Show already finds the new state.
                Set(*state, [](UnitState& s) { s.loaded = true; });
                Fire(*state, &AdEvents::onLoaded);
            } else {
                Set(*state, [](UnitState& s) { s.loaded = false; });
                Fire(*state, &AdEvents::onFailedToLoad, settings.noFillError);
            }
        });
    }

    // The caller gets no result; everything happens on the callback thread, under the settings in
    // force when Show was called. Success fires displayed, then revenue, then an optional click;
    // failure fires only the display error.
    void Show() override {
        network_->Post(0.0, [state = state_, network = network_, simulation = network_->Simulation(), format = format_] {
            const AdSimulationSettings& settings = *simulation;
            const std::string& unitId = state->unitId;
            bool loaded = false;
            int generation = 0;
            {
                const std::lock_guard lock(state->mutex);
                if (state->destroyed) {
                    return;
                }
                // An ad that is already showing is refused just like one that was not loaded. A
                // banner keeps its loaded flag, so after Hide it can be shown again without
                // another Load.
                loaded = state->loaded && !state->showing;
                if (loaded && !settings.displayFails) {
                    state->showing = true;
                    if (format != AdFormat::Banner) {
                        state->loaded = false; // a full-screen ad is used up by showing it
                    }
                    generation = ++state->showGeneration;
                }
            }
            if (!loaded || settings.displayFails) {
                Fire(*state, &AdEvents::onDisplayFailed,
                     settings.displayFails ? settings.displayError : AdError{4, "Ad not ready"});
                return;
            }
            Fire(*state, &AdEvents::onDisplayed);
            Fire(*state, &AdEvents::onRevenue,
                 AdRevenue{settings.revenuePerImpression, "USD", network->networkName, unitId});
            if (settings.clickOnShow) {
                Fire(*state, &AdEvents::onClicked);
            }
            // A banner has no overlay and no finish; it stays showing until Hide or Destroy.
            if (format == AdFormat::Banner) {
                return;
            }
            // May be called on whatever thread the presenter uses, so it only posts; the closing
            // work then runs on the callback thread like the other events.
            auto finished = [state, network, format, generation](AdUserBehaviour behaviour) {
                network->Post(0.0, [state, format, generation, behaviour] {
                    {
                        const std::lock_guard lock(state->mutex);
                        // Hide or Destroy may have ended this show already, and then the finish
                        // must not close it again or grant a reward.
                        if (!state->showing || state->showGeneration != generation) {
                            return;
                        }
                        state->showing = false;
                    }
                    // The reward comes before the closed event, and only for a rewarded ad watched
                    // to its end.
                    if (format == AdFormat::Rewarded && behaviour == AdUserBehaviour::Watch) {
                        Fire(*state, &AdEvents::onReward, AdReward{});
                    }
                    Fire(*state, &AdEvents::onClosed);
                });
            };
            AdOverlayState overlay;
            overlay.visible = true;
            overlay.format = format;
            overlay.network = network->networkName;
            overlay.unitId = unitId;
            std::shared_ptr<IAdPresenter> presenter;
            {
                const std::lock_guard lock(network->mutex);
                // Copied under the lock but called after it, so the presenter is free to call
                // finished, which takes this same mutex in Post.
                presenter = network->presenter;
            }
            if (presenter) {
                presenter->Present(overlay, finished);
            } else {
                // Close ends the ad straight away; the other behaviours first let adSeconds pass.
                const double seconds = settings.behaviour == AdUserBehaviour::Close ? 0.0 : settings.adSeconds;
                const AdUserBehaviour behaviour = settings.behaviour;
                network->Post(seconds, [finished, behaviour] { finished(behaviour); });
            }
        });
    }

    // Posted rather than done at once, so that a Hide called right after Show on the same thread
    // still runs after it.
    void Hide() override {
        network_->Post(0.0, [state = state_, network = network_, format = format_] {
            {
                const std::lock_guard lock(state->mutex);
                if (state->destroyed || !state->showing) {
                    return;
                }
                state->showing = false;
            }
            if (format == AdFormat::Banner) {
                return;
            }
            std::shared_ptr<IAdPresenter> presenter;
            {
                const std::lock_guard lock(network->mutex);
                presenter = network->presenter;
            }
            if (presenter) {
                // Withdrawing discards the finish callback, which is why the closed event is fired
                // here.
                presenter->Withdraw();
            }
            Fire(*state, &AdEvents::onClosed);
        });
    }

    // Takes effect on the calling thread at once and fires no event. Posted closures still run
    // later but find the flag and do nothing; clearing the events lets go of whatever the handlers
    // captured.
    void Destroy() override {
        const std::lock_guard lock(state_->mutex);
        state_->destroyed = true;
        state_->loaded = false;
        state_->showing = false;
        state_->events = {};
    }

    bool IsLoaded() const override {
        const std::lock_guard lock(state_->mutex);
        return state_->loaded;
    }

    bool IsShowing() const override {
        const std::lock_guard lock(state_->mutex);
        return state_->showing;
    }

    void SetBannerPosition(AdBannerPosition position) override {
        const std::lock_guard lock(state_->mutex);
        state_->position = position;
    }

    void SetBannerBackground(float r, float g, float b, float a) override {
        const std::lock_guard lock(state_->mutex);
        state_->background[0] = r;
        state_->background[1] = g;
        state_->background[2] = b;
        state_->background[3] = a;
    }

private:
    // Applies a change under the ad's lock, or skips it when a late closure arrives after Destroy.
    template <typename Change>
    static void Set(UnitState& state, Change change) {
        const std::lock_guard lock(state.mutex);
        if (!state.destroyed) {
            change(state);
        }
    }

    // Calls one event outside the lock, unless the ad was destroyed.
    template <typename Member, typename... Args>
    static void Fire(UnitState& state, Member member, const Args&... args) {
        // decltype of the member access is a reference; stripping it gives a real copy, which
        // stays valid if Destroy clears the events before the call.
        std::remove_reference_t<decltype(state.events.*member)> callback;
        {
            const std::lock_guard lock(state.mutex);
            if (state.destroyed) {
                return;
            }
            callback = state.events.*member;
        }
        // A handler that was not set is passed over.
        if (callback) {
            callback(args...);
        }
    }

    std::shared_ptr<SimulatedAdNetwork::Shared> network_;
    AdFormat format_;
    std::string unitId_;
    std::shared_ptr<UnitState> state_;
};

} // namespace

// --- the network -------------------------------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings, AdSimulationSettings simulation,
                                       std::shared_ptr<IAdPresenter> presenter)
    : settings_(std::move(settings)), shared_(std::make_shared<Shared>()) {
    // All fields are filled before Start, so the callback thread sees them complete.
    shared_->simulation = std::make_shared<const AdSimulationSettings>(std::move(simulation));
    shared_->presenter = std::move(presenter);
    shared_->networkName = settings_.name;
    shared_->userId = settings_.userId;
    shared_->Start();
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // Ads may outlive the network, because they share its state; what they post from here on is
    // dropped.
    shared_->Stop();
}

void SimulatedAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> done) {
    const AdSimulationSettings simulation = *shared_->Simulation();
    Log::Info("Ads: initialising " + settings_.name + " with key " + MaskSecret(settings_.sdkKey));
    auto shared = shared_;
    const auto adapters = settings_.mediationAdapters;
    // Captures the shared state and copies of the lists rather than this, so the closure does not
    // depend on the network object.
    shared_->Post(simulation.initializeDelaySeconds, [shared, adapters, simulation, done = std::move(done)] {
        AdInitializationStatus status;
        for (const auto& adapter : adapters) {
            // An adapter counts as ready unless the settings list it as not ready.
            const bool notReady = std::find(simulation.adaptersNotReady.begin(), simulation.adaptersNotReady.end(),
                                            adapter) != simulation.adaptersNotReady.end();
            status.adapters[adapter] = {!notReady, notReady ? "Adapter timed out" : "Ready"};
        }
        {
            const std::lock_guard lock(shared->mutex);
            // Set before done is called, so the handler already sees IsInitialized return true;
            // the lock is released first because that call takes it.
            shared->initialized = true;
        }
        if (done) {
            done(status);
        }
    });
}

bool SimulatedAdNetwork::IsInitialized() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->initialized;
}

std::unique_ptr<IAdUnit> SimulatedAdNetwork::CreateAd(AdFormat format, const std::string& unitId, AdEvents events) {
    return std::make_unique<SimulatedAdUnit>(shared_, format, unitId, std::move(events));
}

void SimulatedAdNetwork::SetUserId(const std::string& userId) {
    const std::lock_guard lock(shared_->mutex);
    shared_->userId = userId;
}

void SimulatedAdNetwork::SetMediatedConsent(const std::string& adapter, bool consent) {
    const std::lock_guard lock(shared_->mutex);
    shared_->consents[adapter] = consent;
}

bool SimulatedAdNetwork::MediatedConsent(const std::string& adapter) const {
    const std::lock_guard lock(shared_->mutex);
    const auto it = shared_->consents.find(adapter);
    // An adapter for which consent was never set counts as not consenting.
    return it != shared_->consents.end() && it->second;
}

void SimulatedAdNetwork::SetSimulation(const AdSimulationSettings& simulation) {
    const std::lock_guard lock(shared_->mutex);
    shared_->simulation = std::make_shared<const AdSimulationSettings>(simulation);
}

AdSimulationSettings SimulatedAdNetwork::Simulation() const {
    return *shared_->Simulation();
}

// Returns false if time runs out first. Delayed calls count as work, so an ad timed to end in 5 s
// keeps this waiting for 5 s, while one waiting on a presenter does not. Called from the callback
// thread it can only time out, since running stays true there.
bool SimulatedAdNetwork::WaitIdle(double seconds) {
    std::unique_lock lock(shared_->mutex);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return shared_->idle.wait_until(lock, until, [&] { return shared_->queue.empty() && !shared_->running; });
}

} // namespace engine
