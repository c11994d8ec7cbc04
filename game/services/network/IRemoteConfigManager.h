#pragma once

#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventFamilies.h"

#include <cstdint>
#include <string>

namespace Zumbra::Velk::Global::RemoteConfig {

/// The remotely tunable parameters (sparse values; names without a parameter answer the fallbacks).
enum class RemoteConfigParameterName : int {
    MobHealth = 0,
    MobDamage = 1,
    MobQuantity = 2,
    CameraAcceleration = 3,
    CameraFlinch = 4,
    AudienceNumber = 5,
    IsSystemLanguage = 6,
    IsAutoAttack = 7,
    RewardAdsTime = 8,
    InterstitialAdsTime = 9,
    GameplayStatusUpdateTime = 20,
    MediumQualityFPSThreshold = 35,
    HighQualityFPSThreshold = 44,
    UltraQualityFPSThreshold = 50,
    ApplyResolutionScale = 60,
    EnableAnalytics = 80,
    EnableCurrentTracking = 90,
    EnableTotalTracking = 100,
    EnableFSAfterDeath = 120,
    FirebaseAccessToken = 130,
    EnableDontDie = 140,
    ANRListenWaitTime = 141,
    AdmobBannerId = 142,
    AdmobInterstitialId = 143,
    AdmobRewardId = 144,
    BannerAdOnPlay = 146,
};

/// The remote configuration: typed getters (built-in defaults until the remote values arrive) and
/// its load event. Getters of a stand-in without values answer the fallbacks 1, 1.0, "" and false.
class IRemoteConfigManager
    : public virtual Corvane::Core::IBean,
      public Common::EventController::IEventController<Common::EventController::OnLoadRemoteConfigEvent,
                                                       Common::EventController::OnLoadRemoteConfigEventParametrs> {
public:
    ENGINE_INTERFACE(IRemoteConfigManager, "Zumbra.Velk.Global.RemoteConfig.IRemoteConfigManager", Corvane::Core::IBean,
                     Common::EventController::IEventController<Common::EventController::OnLoadRemoteConfigEvent,
                                                              Common::EventController::OnLoadRemoteConfigEventParametrs>)

    /// The value when the parameter exists and is a 64-bit integer; otherwise 1.
    virtual std::int64_t GetLongValue(RemoteConfigParameterName parameterName) const
    {
        (void)parameterName;
        return 1;
    }
    /// The value when the parameter exists and is a double; otherwise 1.0.
    virtual double GetDoubleValue(RemoteConfigParameterName parameterName) const
    {
        (void)parameterName;
        return 1.0;
    }
    /// The value when the parameter exists and is a text; otherwise "".
    virtual std::string GetStringValue(RemoteConfigParameterName parameterName) const
    {
        (void)parameterName;
        return {};
    }
    /// The value when the parameter exists and is a boolean; otherwise false.
    virtual bool GetBoolValue(RemoteConfigParameterName parameterName) const
    {
        (void)parameterName;
        return false;
    }
};

} // namespace Zumbra::Velk::Global::RemoteConfig
