#pragma once

// The offer, at a hit that would kill the player, to watch a rewarded advertisement instead of dying.
// Asking pauses the game and starts a short god mode; a watched advertisement gives a free medkit (and a
// repair kit in a vehicle) and the god-mode effect; declining, or an advertisement that fails, applies the
// withheld damage.

#include "engine/core/Component.h"
#include "game/player/IDontDieManager.h"
#include "game/services/time/TimeServices.h"

#include <functional>
#include <limits>

namespace Zumbra::Velk::Common::YesNo {
class IYesNoView;
}
namespace Zumbra::Velk::Global::Ads {
class IAdsManager;
enum class AdsResult : int;
} // namespace Zumbra::Velk::Global::Ads
namespace Zumbra::Velk::Global::TimeTracking {
class IGameplayTrackingManager;
}
namespace Zumbra::Velk::Global::RemoteConfig {
class IRemoteConfigManager;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}

namespace Zumbra::Velk::Mission::DontDie {

class DontDieManager final : public engine::Component,
                             public Player::IDontDieManager,
                             public Global::Time::ITimeScaleChanger {
    ENGINE_COMPONENT(DontDieManager, engine::Component)

public:
    static constexpr const char* WatchAdsStayAlive = "WatchAdsStayAlive";
    static constexpr float TimeBetweenAsking = 10.0f;
    static constexpr float GodModeDefaultTime = 4.0f;

    bool TrySavePlayer(std::function<void()> noAction) override;
    bool IsGodMode() const override;
    /// On: four seconds of god mode from now; off: none.
    void ToggleGodMod(bool toggle);

private:
    void ShowAds();
    void Decline();
    void OnAdsResult(Global::Ads::AdsResult result);

    Velk::Common::YesNo::IYesNoView* yesNoView = nullptr;
    Global::Time::ITimeScaleManager* timeScaleManager = nullptr;
    Global::Ads::IAdsManager* adsManager = nullptr;
    Global::TimeTracking::IGameplayTrackingManager* gameplayTrackingManager = nullptr;
    Inventory::IInventoryManager* inventoryManager = nullptr;
    Player::IPlayerManager* playerManager = nullptr;
    PlayerActors::ICurrentActorProcessor* currentActorProcessor = nullptr;
    Global::RemoteConfig::IRemoteConfigManager* remoteConfigManager = nullptr;

    float lastTimeAsked = 0.0f;
    // "Long ago": no god mode at the start of a run, whatever the physics clock reads.
    float godModeTime = std::numeric_limits<float>::lowest();
    std::function<void()> pendingNoAction;
};

} // namespace Zumbra::Velk::Mission::DontDie
