/*
 * Takes the rewarded-ad tile from press to payout: AdsClicked starts an ad, OnReward credits the
 * storage and opens a popup with the rows GetUIRewardItems makes, and a slow timer set up in
 * PostResolved keeps the tile in step with the ads manager. The ad's result comes back through a
 * callback that may outlive the controller, so the alive flag guards it. A separate component
 * calls MakeAdsNoFree at a fixed pace on an ads manager that was in testing mode at its start.
 */
#include "game/services/ui/CurrencyWindowController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"

ENGINE_REFLECT(Zumbra::Velk::Global::Ads::CurrencyWindowController, "Zumbra.Velk.Global.Ads.CurrencyWindowController")
{
    using namespace Zumbra::Velk::Global::Ads;
    t.Implements<ICurrencyWindowController, Zumbra::Corvane::Core::IPostResolved, Zumbra::IUpdater>();
    // These pointers start out null and the methods below test each one before use, so a missing
    // service drops its own step and leaves the rest working.
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(storageManager);
    ENGINE_INJECT(databaseManager);
    ENGINE_INJECT(gameplayTrackingManager);
    ENGINE_INJECT(currencyWindowView);
    ENGINE_INJECT(menuRewardView);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Ads::TestForceToShowAds, "Zumbra.Velk.Global.Ads.TestForceToShowAds") {}

namespace Zumbra::Velk::Global::Ads {

using Canvas::CurrencyWindowTab;

// ---- currency window ----

void CurrencyWindowController::PostResolved()
{
    statusUpdate = std::make_unique<Common::SlowUpdate::SlowUpdateProc>(
        [this] {
            if (currencyWindowView != nullptr && adsManager != nullptr) {
                currencyWindowView->SetAdsStatus(adsManager->IsRewardReady());
            }
        },
        StatusPeriod);
}

void CurrencyWindowController::MUpdate()
{
    // The timer does not exist before PostResolved. Time spent with the window closed is not
    // counted towards the next refresh.
    if (IsOpened && statusUpdate != nullptr) {
        statusUpdate->ProceedOnFixedUpdate(engine::Time::UnscaledDeltaTime());
    }
}

void CurrencyWindowController::AdsClicked(CurrencyWindowTab viewTab)
{
    if (adsManager == nullptr || !adsManager->IsRewardReady()) {
        return;
    }
    // Switched off before the ad starts; waiting for the periodic refresh could leave the tile
    // looking ready for up to 10 seconds.
    if (currencyWindowView != nullptr) {
        currencyWindowView->SetAdsStatus(false);
    }
    // The callback holds the flag weakly, so it does not keep it alive. After destruction the lock
    // fails or yields false, and "this" is not touched.
    std::weak_ptr<bool> life = alive;
    adsManager->RunRewardAds([this, life, viewTab](AdsResult result) {
        if (const auto a = life.lock(); a && *a) {
            OnReward(viewTab, result);
        }
    });
}

void CurrencyWindowController::OnReward(CurrencyWindowTab viewTab, AdsResult result)
{
    if (result != AdsResult::Finished) {
        return;
    }
    std::vector<CurrencyWindowReward> rewards;
    if (viewTab == CurrencyWindowTab::Credits) {
        rewards.push_back({Money, MoneyForAdsReward});
    } else if (viewTab == CurrencyWindowTab::Gems) {
        rewards.push_back({Gems, GemsForAdsReward});
    }
    // A finished ad on the Credits tab gives one entry, "Currency/Money" with 700: the storage
    // gains 700 and the popup gets one row with Amount 700.
    for (const CurrencyWindowReward& reward : rewards) {
        if (storageManager != nullptr) {
            storageManager->ChangeItemCount(reward.Reward, reward.Count);
        }
    }
    if (!rewards.empty() && menuRewardView != nullptr) {
        menuRewardView->Open(GetUIRewardItems(rewards));
    }
    // Counted for each finished ad, even when the tab matched no reward and no popup opened.
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(TimeTracking::TrackingId::FreeGemsMoney, 1);
    }
}

std::vector<RewardItem> CurrencyWindowController::GetUIRewardItems(const std::vector<CurrencyWindowReward>& rewards) const
{
    std::vector<RewardItem> items;
    if (databaseManager == nullptr) {
        return items;
    }
    for (const CurrencyWindowReward& reward : rewards) {
        Common::Database::IInfo* info = databaseManager->FindInfo(reward.Reward);
        RewardItem item;
        item.Amount = reward.Count;
        // An unknown id gives a null info, which fails both casts and ends in the continue, so it
        // yields no row.
        if (const auto* currency = dynamic_cast<const Common::Items::CurrencyInfo*>(info)) {
            item.Icon = currency->icon.get();
            item.IsPlural = true;
        } else if (const auto* shopItem = dynamic_cast<const Common::Item::ShopItemInfo*>(info)) {
            // A weapon sets IsWeaponReward alone, ammo sets both flags, and a plain item sets
            // IsPlural alone.
            const bool isAmmo = dynamic_cast<const Common::Weapon::AmmoInfo*>(info) != nullptr;
            const bool isWeapon = dynamic_cast<const Common::Weapon::WeaponInfo*>(info) != nullptr;
            const bool isItem = dynamic_cast<const Common::Items::ItemInfo*>(info) != nullptr;
            item.Icon = shopItem->Icon();
            item.IsPlural = isAmmo || isItem;
            item.IsWeaponReward = isWeapon || isAmmo;
        } else {
            continue;
        }
        items.push_back(item);
    }
    return items;
}

// ---- test component ----

void TestForceToShowAds::OnStart()
{
    engine::Engine* engine = GetEngine();
    AdsManager* found = engine != nullptr ? engine->FindObjectOfType<AdsManager>(true) : nullptr;
    if (found == nullptr || !found->getIsTesting()) {
        return;
    }
    adsManager = engine::Handle<AdsManager>(found);
    engine->Scenes().DontDestroyOnLoad(GetSceneObject());
    nextCall = engine::Time::UnscaledTime() + FirstDelay;
}

void TestForceToShowAds::OnUpdate()
{
    AdsManager* ads = adsManager.Get();
    if (ads == nullptr || engine::Time::UnscaledTime() < nextCall) {
        return;
    }
    // Stepping from the due time, not from the current time, keeps the pace free of frame drift:
    // started at 100 s, the calls fall due at 105, 120 and 135.
    nextCall += Period;
    ads->MakeAdsNoFree();
}

} // namespace Zumbra::Velk::Global::Ads
