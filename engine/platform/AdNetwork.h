#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class JsonNode;

/// The ad formats the networks serve.
enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };

/// Where a banner sits on the screen.
enum class AdBannerPosition { Top = 0, Bottom = 1, TopCenter = 2, BottomCenter = 7 };

/// What the (simulated) user does with a full-screen ad.
enum class AdUserBehaviour {
    Watch = 0, ///< Watches to the end (a rewarded ad rewards), then closes.
    Skip = 1,  ///< Skips when allowed: closes without a reward after the countdown.
    Close = 2, ///< Closes at once without a reward.
};

/// A load or display failure as the network reports it.
struct AdError {
    int code = 0;
    std::string message;
};

/// The reward a rewarded ad grants.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

/// The revenue one impression earned.
struct AdRevenue {
    double value = 0.0;
    std::string currency = "USD";
    std::string network;
    std::string unitId;
};

/// One mediation adapter's state after initialisation.
struct AdAdapterStatus {
    bool ready = false;
    std::string description;
};

/// The result of initialising a network: adapter name to its state.
struct AdInitializationStatus {
    std::map<std::string, AdAdapterStatus> adapters;
};

/// Callbacks of one ad. They arrive on the network's own thread, never on the caller's, as real SDKs do;
/// game code hands them to the main thread itself. Unset callbacks are skipped.
struct AdEvents {
    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onFailedToLoad;
    std::function<void()> onDisplayed;
    std::function<void(const AdError&)> onDisplayFailed;
    std::function<void()> onClicked;
    std::function<void(const AdReward&)> onReward;
    std::function<void(const AdRevenue&)> onRevenue;
    std::function<void()> onClosed; ///< Closed by the user or hidden.
};

/// Account settings of one network; never in code, read from the game's configuration.
struct AdNetworkSettings {
    std::string name;                        ///< Shown in logs and revenue reports.
    std::string sdkKey;                      ///< Secret: never logged in the clear.
    std::string userId;                      ///< Usually the device's per-install identifier.
    std::vector<std::string> mediationAdapters; ///< Adapters reported at initialisation.
    std::map<std::string, std::string> unitIds; ///< Format name ("banner", ...) to unit id.

    /// Reads {"name", "sdkKey", "userId", "mediationAdapters": [...], "unitIds": {...}}; missing members stay empty.
    static AdNetworkSettings FromJson(const JsonNode& node);
    /// The unit id configured for a format ("banner", "interstitial", "rewarded"); "" when none is.
    std::string UnitId(AdFormat format) const;
};

/// How the simulation behaves; tests and the desktop build set it.
struct AdSimulationSettings {
    bool fill = true;                         ///< Loads succeed; otherwise they fail with the error below.
    AdError noFillError{3, "No fill"};
    bool displayFails = false;                ///< Shows fail with displayError.
    AdError displayError{1, "Display failed"};
    AdUserBehaviour behaviour = AdUserBehaviour::Watch;
    bool clickOnShow = false;                 ///< The user clicks each shown ad once.
    double initializeDelaySeconds = 0.0;      ///< Real seconds before initialisation completes.
    double loadDelaySeconds = 0.0;            ///< Real seconds a load takes.
    double adSeconds = 0.0;                   ///< Real seconds a headless full-screen ad stays up.
    double revenuePerImpression = 0.001;
    std::vector<std::string> adaptersNotReady; ///< Mediation adapters that report not ready.
};

/// What a window shows for a full-screen ad: an overlay with a countdown and a close button.
struct AdOverlayState {
    bool visible = false;
    AdFormat format = AdFormat::Interstitial;
    std::string network;
    std::string unitId;
    float secondsLeft = 0.0f;   ///< The countdown; the close button works once it reaches 0.
    bool closeEnabled = false;
};

/// Shows full-screen ads and reports what the user did. The headless presenter follows the simulation
/// settings; the window presenter keeps an overlay that the UI draws and the user closes.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    /// Starts showing; `finished` is called once with the user's behaviour (from any thread).
    virtual void Present(const AdOverlayState& ad, std::function<void(AdUserBehaviour)> finished) = 0;
    /// Ends the presentation early (the ad was hidden); `finished` is not called.
    virtual void Withdraw() = 0;
};

/// The presenter of a window: holds the overlay state the UI draws; frame code steps its countdown.
class AdOverlayPresenter final : public IAdPresenter {
public:
    explicit AdOverlayPresenter(float countdownSeconds = 5.0f) : countdownSeconds_(countdownSeconds) {}

    /// Shows the overlay with a fresh countdown; hides it again.
    void Present(const AdOverlayState& ad, std::function<void(AdUserBehaviour)> finished) override;
    void Withdraw() override;
    /// Counts the overlay down by the unscaled frame time.
    void Update(float unscaledDeltaTime);
    /// The close button: after the countdown the ad counts as watched; before it a rewarded ad counts as
    /// skipped and an interstitial refuses. False when nothing is shown or the press was refused.
    bool PressClose();
    /// The state to draw.
    AdOverlayState State() const;

private:
    mutable std::mutex mutex_;
    float countdownSeconds_;
    AdOverlayState state_;
    std::function<void(AdUserBehaviour)> finished_;
};

/// One ad object of a network: load, show, hide, destroy. Owned by the caller; destroying it drops every
/// callback still pending.
class IAdUnit {
public:
    virtual ~IAdUnit() = default;
    /// The format and unit id it was made for.
    virtual AdFormat Format() const = 0;
    virtual const std::string& UnitId() const = 0;
    /// Requests an ad; onLoaded or onFailedToLoad follows on the network thread.
    virtual void Load() = 0;
    /// Shows the loaded ad; onDisplayFailed follows when none is loaded.
    virtual void Show() = 0;
    /// Hides a shown banner or ends a shown full-screen ad (onClosed follows for the latter).
    virtual void Hide() = 0;
    /// Drops the ad; no callback arrives afterwards.
    virtual void Destroy() = 0;
    /// True while an ad is loaded and not yet shown (banners stay loaded while shown).
    virtual bool IsLoaded() const = 0;
    /// True while the ad is on screen.
    virtual bool IsShowing() const = 0;
    /// Places a banner; ignored by other formats.
    virtual void SetBannerPosition(AdBannerPosition position) = 0;
    /// A banner's background colour as RGBA 0..1; ignored by other formats.
    virtual void SetBannerBackground(float r, float g, float b, float a) = 0;
};

/// One advertising network's SDK surface.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    /// The account settings it was made with.
    virtual const AdNetworkSettings& Settings() const = 0;
    /// Starts the SDK; `done` follows on the network thread with the adapters' states.
    virtual void Initialize(std::function<void(const AdInitializationStatus&)> done) = 0;
    /// True once initialisation has completed.
    virtual bool IsInitialized() const = 0;
    /// Creates an ad object for a unit id; its callbacks arrive on the network thread.
    virtual std::unique_ptr<IAdUnit> CreateAd(AdFormat format, const std::string& unitId, AdEvents events) = 0;
    /// Sets the user id sent with requests.
    virtual void SetUserId(const std::string& userId) = 0;
    /// Sets a mediated network's GDPR consent flag.
    virtual void SetMediatedConsent(const std::string& adapter, bool consent) = 0;
    /// The consent last set for an adapter (false when never set).
    virtual bool MediatedConsent(const std::string& adapter) const = 0;
};

/// A simulated network: every ad behaves as `simulation` says; callbacks run on one thread of its own.
class SimulatedAdNetwork final : public IAdNetwork {
public:
    /// `presenter` shows full-screen ads; nullptr uses the headless one (simulation.behaviour after adSeconds).
    SimulatedAdNetwork(AdNetworkSettings settings, AdSimulationSettings simulation,
                       std::shared_ptr<IAdPresenter> presenter = nullptr);
    ~SimulatedAdNetwork() override; ///< Stops the thread; pending callbacks are dropped.
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    const AdNetworkSettings& Settings() const override { return settings_; }
    void Initialize(std::function<void(const AdInitializationStatus&)> done) override;
    bool IsInitialized() const override;
    std::unique_ptr<IAdUnit> CreateAd(AdFormat format, const std::string& unitId, AdEvents events) override;
    void SetUserId(const std::string& userId) override;
    void SetMediatedConsent(const std::string& adapter, bool consent) override;
    bool MediatedConsent(const std::string& adapter) const override;

    /// Changes the simulation for later requests (tests).
    void SetSimulation(const AdSimulationSettings& simulation);
    /// The simulation in force.
    AdSimulationSettings Simulation() const;
    /// Blocks until no callback is pending or running; false when `seconds` passed first (tests).
    bool WaitIdle(double seconds = 5.0);

    struct Shared; ///< State shared with the ad objects and the callback thread.

private:
    AdNetworkSettings settings_;
    std::shared_ptr<Shared> shared_;
};

/// "abcd…wxyz" for a secret: enough to tell keys apart in a log, never the key itself.
std::string MaskSecret(const std::string& secret);

} // namespace engine
