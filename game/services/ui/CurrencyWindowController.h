#pragma once

// The rewarded-ad tile of the currency window, and the test-build component that keeps ads on.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/framework/data/Databases.h"
#include "game/framework/threads/SlowUpdateProc.h"
#include "game/framework/views/Views.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/meta/StorageManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Zumbra::Velk::Global::Ads {

/// One row of a reward popup.
struct RewardItem {
    const engine::Sprite* Icon = nullptr;
    int Amount = 0;
    bool IsWeaponReward = false;
    bool IsPlural = false;
};

/// The reward popup of the menu canvas.
class IMenuRewardView : public virtual Common::PanelManager::UI::IView {
public:
    ENGINE_INTERFACE(IMenuRewardView, "Zumbra.Velk.Global.Ads.IMenuRewardView", Common::PanelManager::UI::IView)
    using Common::PanelManager::UI::IView::Open;
    /// Shows one row per item, in order; an empty list is ignored.
    virtual void Open(const std::vector<RewardItem>& items) = 0;
};

/// An item and how many of it a reward gives.
struct CurrencyWindowReward {
    std::string Reward;
    int Count = 0;
};

/// The currency window's controller, as its view calls it.
class ICurrencyWindowController : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ICurrencyWindowController, "Zumbra.Velk.Global.Ads.ICurrencyWindowController", Corvane::Core::IBean)
    /// The rewarded-ad tile was pressed on a tab: runs a rewarded ad when one is ready, nothing otherwise.
    virtual void AdsClicked(Canvas::CurrencyWindowTab viewTab) = 0;
    /// Money the tile gives (for the view's label).
    virtual int GetMoneyForAds() const = 0;
    /// Gems the tile gives (for the view's label).
    virtual int GetGemsForAds() const = 0;
};

/// Grants 700 money or 50 gems for a watched rewarded ad and keeps the tile's state fresh while the window
/// is open.
class CurrencyWindowController final : public Common::PanelManager::UI::BaseUIController,
                                       public ICurrencyWindowController,
                                       public Corvane::Core::IPostResolved,
                                       public IUpdater {
    ENGINE_COMPONENT(CurrencyWindowController, Common::PanelManager::UI::BaseUIController)

public:
    static constexpr int MoneyForAdsReward = 700;
    static constexpr int GemsForAdsReward = 50;
    static constexpr const char* Money = "Currency/Money";
    static constexpr const char* Gems = "Currency/Gems";
    static constexpr float StatusPeriod = 10.0f;

    CurrencyWindowController() = default;
    CurrencyWindowController(const CurrencyWindowController& other) : BaseUIController(other) {}
    ~CurrencyWindowController() override { *alive = false; }

    IAdsManager* adsManager = nullptr;
    Storage::IStorageManager* storageManager = nullptr;
    Common::Database::IDatabaseManager* databaseManager = nullptr;
    TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    Canvas::ICurrencyWindowView* currencyWindowView = nullptr;
    IMenuRewardView* menuRewardView = nullptr;

    /// Starts the 10-second refresh of the tile.
    void PostResolved() override;
    /// Steps the refresh on unscaled time while the window is open.
    void MUpdate() override;
    void AdsClicked(Canvas::CurrencyWindowTab viewTab) override;
    int GetMoneyForAds() const override { return MoneyForAdsReward; }
    int GetGemsForAds() const override { return GemsForAdsReward; }
    /// One row per entry the databases hold as a sellable entry or a currency; other entries give none.
    std::vector<RewardItem> GetUIRewardItems(const std::vector<CurrencyWindowReward>& rewards) const;

private:
    void OnReward(Canvas::CurrencyWindowTab viewTab, AdsResult result);

    std::unique_ptr<Common::SlowUpdate::SlowUpdateProc> statusUpdate;
    // Reward results arrive through the main-thread queue; the controller may be gone by then.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

/// Test builds: keeps advertisements on. On its first frame it finds the scene's ads manager; when that
/// is in testing mode, the component survives scene loads and switches ads back on every 15 s (first 5 s
/// later).
class TestForceToShowAds final : public engine::Component {
    ENGINE_COMPONENT(TestForceToShowAds, engine::Component)

public:
    static constexpr float FirstDelay = 5.0f;
    static constexpr float Period = 15.0f;

    TestForceToShowAds() = default;
    TestForceToShowAds(const TestForceToShowAds& other) : engine::Component(other) {}

    void OnStart() override;
    void OnUpdate() override;
    /// True once it found an ads manager in testing mode.
    bool IsActive() const { return adsManager.Get() != nullptr; }

private:
    engine::Handle<AdsManager> adsManager;
    float nextCall = 0.0f;
};

} // namespace Zumbra::Velk::Global::Ads
