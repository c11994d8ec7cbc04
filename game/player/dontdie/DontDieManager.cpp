/*
 * Decides whether a deadly hit may be put off by an offer to watch an advertisement, and settles
 * the outcome. TrySavePlayer stores the caller's noAction, pauses the game and opens the question;
 * the answer leads to ShowAds or Decline, and the advertisement's end to OnAdsResult. The stored
 * action is run on a refusal or failure and dropped after a finished advertisement.
 */
#include "game/player/dontdie/DontDieManager.h"

#include "engine/core/Time.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/views/YesNoView.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/ads/IAdsManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/network/IRemoteConfigManager.h"

ENGINE_REFLECT(Zumbra::Velk::Mission::DontDie::DontDieManager, "Zumbra.Velk.Mission.DontDie.DontDieManager")
{
    t.Implements<Zumbra::Velk::Mission::Player::IDontDieManager>();
    ENGINE_INJECT(yesNoView);
    ENGINE_INJECT(timeScaleManager);
    ENGINE_INJECT(adsManager);
    ENGINE_INJECT(gameplayTrackingManager);
    ENGINE_INJECT(inventoryManager);
    ENGINE_INJECT(playerManager);
    ENGINE_INJECT(currentActorProcessor);
    ENGINE_INJECT(remoteConfigManager);
}

namespace Zumbra::Velk::Mission::DontDie {

namespace {
constexpr float kLongAgo = std::numeric_limits<float>::lowest();
}

// False means that no question was opened and noAction was not kept, so the caller has to deal
// with the hit itself.
bool DontDieManager::TrySavePlayer(std::function<void()> noAction)
{
    if (remoteConfigManager == nullptr || adsManager == nullptr || yesNoView == nullptr ||
        !remoteConfigManager->GetBoolValue(Global::RemoteConfig::RemoteConfigParameterName::EnableDontDie) ||
        !adsManager->IsRewardReady()) {
        return false;
    }
    const float now = engine::Time::UnscaledTime();
    // Uses unscaled time, which does not depend on the time scale. As lastTimeAsked starts at 0,
    // the first ten seconds of that clock are refused too.
    if (now - lastTimeAsked < TimeBetweenAsking) {
        return false;
    }
    lastTimeAsked = now;
    if (timeScaleManager != nullptr) {
        timeScaleManager->Pause(this);
    }
    godModeTime = engine::Time::FixedTime();
    pendingNoAction = std::move(noAction);
    // Both callbacks capture this, so the manager has to outlive the open question.
    yesNoView->OpenWithStandardConfig(WatchAdsStayAlive, [this] { ShowAds(); }, [this] { Decline(); });
    return true;
}

// Granted at fixed time 50, it holds until just before 54. With kLongAgo the difference is
// enormous, so the answer is false.
bool DontDieManager::IsGodMode() const { return engine::Time::FixedTime() - godModeTime < GodModeDefaultTime; }

void DontDieManager::ToggleGodMod(bool toggle) { godModeTime = toggle ? engine::Time::FixedTime() : kLongAgo; }

void DontDieManager::ShowAds()
{
    // The pause ends before anything else, so no path out of here leaves the game stopped.
    if (timeScaleManager != nullptr) {
        timeScaleManager->Resume(this);
    }
    // Readiness is asked again, since it may have changed while the question was open.
    if (!adsManager->IsRewardReady()) {
        if (auto noAction = std::move(pendingNoAction)) {
            noAction();
        }
        return;
    }
    if (gameplayTrackingManager != nullptr) {
        gameplayTrackingManager->TrackEvent(Global::TimeTracking::TrackingId::AdsDontDie, 1);
    }
    adsManager->RunRewardAds([this](Global::Ads::AdsResult result) { OnAdsResult(result); });
}

void DontDieManager::OnAdsResult(Global::Ads::AdsResult result)
{
    // The action is moved out and the member emptied before the call, so a new offer made from
    // inside it can store its own action without losing it.
    std::function<void()> noAction = std::move(pendingNoAction);
    pendingNoAction = nullptr;
    if (result != Global::Ads::AdsResult::Finished) {
        if (noAction) {
            noAction();
        }
        return;
    }
    if (inventoryManager != nullptr) {
        inventoryManager->UseExtraUsable("Item/SmallMedkit");
    }
    if (playerManager != nullptr) {
        playerManager->ApplyGodModeEffect();
    }
    if (currentActorProcessor != nullptr && currentActorProcessor->IsCurrentActorHasVehicle() &&
        inventoryManager != nullptr) {
        inventoryManager->UseExtraUsable("Item/RepairKit");
    }
}

void DontDieManager::Decline()
{
    if (timeScaleManager != nullptr) {
        timeScaleManager->Resume(this);
    }
    // God mode ends before the action runs, so a check of IsGodMode inside it gets false.
    godModeTime = kLongAgo;
    if (auto noAction = std::move(pendingNoAction)) {
        pendingNoAction = nullptr;
        noAction();
    }
}

} // namespace Zumbra::Velk::Mission::DontDie
