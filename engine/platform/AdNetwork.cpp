#include "engine/platform/AdNetwork.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <type_traits>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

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

std::string MaskSecret(const std::string& secret) {
    if (secret.size() <= 8) {
        return std::string(secret.size(), '*');
    }
    return secret.substr(0, 4) + "..." + secret.substr(secret.size() - 4);
}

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

std::string AdNetworkSettings::UnitId(AdFormat format) const {
    const auto it = unitIds.find(FormatName(format));
    return it == unitIds.end() ? std::string() : it->second;
}

// --- overlay presenter -------------------------------------------------------------------------------------

void AdOverlayPresenter::Present(const AdOverlayState& ad, std::function<void(AdUserBehaviour)> finished) {
    const std::lock_guard lock(mutex_);
    state_ = ad;
    state_.visible = true;
    state_.secondsLeft = countdownSeconds_;
    state_.closeEnabled = countdownSeconds_ <= 0.0f;
    finished_ = std::move(finished);
}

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
    state_.secondsLeft = std::max(0.0f, state_.secondsLeft - std::max(0.0f, unscaledDeltaTime));
    state_.closeEnabled = state_.secondsLeft <= 0.0f;
}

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

struct SimulatedAdNetwork::Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::multimap<Clock::time_point, std::function<void()>> queue;
    bool running = false;
    bool stopping = false;
    std::thread thread;

    AdSimulationSettings simulation;
    std::shared_ptr<IAdPresenter> presenter;
    std::string networkName;
    bool initialized = false;
    std::string userId;
    std::map<std::string, bool> consents;

    void Start() {
        thread = std::thread([this] { Run(); });
    }

    void Stop() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
    }

    void Post(double delaySeconds, std::function<void()> action) {
        {
            const std::lock_guard lock(mutex);
            if (stopping) {
                return;
            }
            const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(std::max(0.0, delaySeconds)));
            queue.emplace(due, std::move(action));
        }
        wake.notify_all();
    }

    AdSimulationSettings Simulation() const {
        const std::lock_guard lock(mutex);
        return simulation;
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (queue.empty()) {
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            const auto due = queue.begin()->first;
            if (Clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            auto action = std::move(queue.begin()->second);
            queue.erase(queue.begin());
            running = true;
            lock.unlock();
            action();
            lock.lock();
            running = false;
        }
        idle.notify_all();
    }
};

namespace {

struct UnitState {
    std::mutex mutex;
    AdEvents events;
    bool loaded = false;
    bool showing = false;
    bool destroyed = false;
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
        state_->events = std::move(events);
    }
    ~SimulatedAdUnit() override { Destroy(); }

    AdFormat Format() const override { return format_; }
    const std::string& UnitId() const override { return unitId_; }

    void Load() override {
        const auto simulation = network_->Simulation();
        auto state = state_;
        network_->Post(simulation.loadDelaySeconds, [state, simulation] {
            if (simulation.fill) {
                Set(*state, [](UnitState& s) { s.loaded = true; });
                Fire(*state, &AdEvents::onLoaded);
            } else {
                Set(*state, [](UnitState& s) { s.loaded = false; });
                Fire(*state, &AdEvents::onFailedToLoad, simulation.noFillError);
            }
        });
    }

    void Show() override {
        const auto simulation = network_->Simulation();
        auto state = state_;
        auto network = network_;
        const AdFormat format = format_;
        const std::string unitId = unitId_;
        network_->Post(0.0, [state, network, simulation, format, unitId] {
            bool loaded = false;
            int generation = 0;
            {
                const std::lock_guard lock(state->mutex);
                if (state->destroyed) {
                    return;
                }
                loaded = state->loaded && !state->showing;
                if (loaded && !simulation.displayFails) {
                    state->showing = true;
                    if (format != AdFormat::Banner) {
                        state->loaded = false; // a full-screen ad is used up by showing it
                    }
                    generation = ++state->showGeneration;
                }
            }
            if (!loaded || simulation.displayFails) {
                Fire(*state, &AdEvents::onDisplayFailed,
                     simulation.displayFails ? simulation.displayError : AdError{4, "Ad not ready"});
                return;
            }
            Fire(*state, &AdEvents::onDisplayed);
            Fire(*state, &AdEvents::onRevenue,
                 AdRevenue{simulation.revenuePerImpression, "USD", network->networkName, unitId});
            if (simulation.clickOnShow) {
                Fire(*state, &AdEvents::onClicked);
            }
            if (format == AdFormat::Banner) {
                return;
            }
            auto finished = [state, network, format, generation](AdUserBehaviour behaviour) {
                network->Post(0.0, [state, format, generation, behaviour] {
                    {
                        const std::lock_guard lock(state->mutex);
                        if (!state->showing || state->showGeneration != generation) {
                            return;
                        }
                        state->showing = false;
                    }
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
                presenter = network->presenter;
            }
            if (presenter) {
                presenter->Present(overlay, finished);
            } else {
                const double seconds = simulation.behaviour == AdUserBehaviour::Close ? 0.0 : simulation.adSeconds;
                const AdUserBehaviour behaviour = simulation.behaviour;
                network->Post(seconds, [finished, behaviour] { finished(behaviour); });
            }
        });
    }

    void Hide() override {
        auto state = state_;
        auto network = network_;
        const AdFormat format = format_;
        network_->Post(0.0, [state, network, format] {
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
                presenter->Withdraw();
            }
            Fire(*state, &AdEvents::onClosed);
        });
    }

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
        std::remove_reference_t<decltype(state.events.*member)> callback;
        {
            const std::lock_guard lock(state.mutex);
            if (state.destroyed) {
                return;
            }
            callback = state.events.*member;
        }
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
    shared_->simulation = std::move(simulation);
    shared_->presenter = std::move(presenter);
    shared_->networkName = settings_.name;
    shared_->userId = settings_.userId;
    shared_->Start();
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    shared_->Stop();
}

void SimulatedAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> done) {
    const auto simulation = shared_->Simulation();
    Log::Info("Ads: initialising " + settings_.name + " with key " + MaskSecret(settings_.sdkKey));
    auto shared = shared_;
    const auto adapters = settings_.mediationAdapters;
    shared_->Post(simulation.initializeDelaySeconds, [shared, adapters, simulation, done = std::move(done)] {
        AdInitializationStatus status;
        for (const auto& adapter : adapters) {
            const bool notReady = std::find(simulation.adaptersNotReady.begin(), simulation.adaptersNotReady.end(),
                                            adapter) != simulation.adaptersNotReady.end();
            status.adapters[adapter] = {!notReady, notReady ? "Adapter timed out" : "Ready"};
        }
        {
            const std::lock_guard lock(shared->mutex);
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
    return it != shared_->consents.end() && it->second;
}

void SimulatedAdNetwork::SetSimulation(const AdSimulationSettings& simulation) {
    const std::lock_guard lock(shared_->mutex);
    shared_->simulation = simulation;
}

AdSimulationSettings SimulatedAdNetwork::Simulation() const {
    return shared_->Simulation();
}

bool SimulatedAdNetwork::WaitIdle(double seconds) {
    std::unique_lock lock(shared_->mutex);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return shared_->idle.wait_until(lock, until, [&] { return shared_->queue.empty() && !shared_->running; });
}

} // namespace engine
