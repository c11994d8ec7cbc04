/*
 * Keeps the service types in the program by naming them one after another in a single function.
 * RegisterServicesTypes runs through the TypeOf calls in groups, from preferences and time through
 * scenes, sound and effects to analytics and advertisements, and hands one group over to
 * Canvas::RegisterViewTypes. The results are dropped, because what matters is the reference to
 * each type and not the value that comes back. It holds no state of its own and takes no input, so
 * its one demand on callers is to run before content is read.
 */
#include "game/services/ServicesTypes.h"

#include "game/services/meta/AchievementManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/sound/AmbientManager.h"
#include "game/services/meta/AnalyticsManager.h"
#include "game/services/ui/CanvasManager.h"
#include "game/services/network/CrossPromoController.h"
#include "game/services/scenes/GameModeManager.h"
#include "game/services/meta/GameplayTrackingManager.h"
#include "game/services/preferences/JSONSerializer.h"
#include "game/services/presentation/LightManager.h"
#include "game/services/scenes/LoadSceneManager.h"
#include "game/services/scenes/LoadingView.h"
#include "game/services/localisation/LocalizationManager.h"
#include "game/services/localisation/LocalizedText.h"
#include "game/services/network/NetworkResourcesManager.h"
#include "game/services/preferences/PreferenceManager.h"
#include "game/services/ui/PrivacyPolicyView.h"
#include "game/services/presentation/QualityManager.h"
#include "game/services/sound/RadioController.h"
#include "game/services/network/RemoteConfigManager.h"
#include "game/services/scenes/ScenesDatabase.h"
#include "game/services/meta/SlotsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/services/ui/StandInViews.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/meta/StorageManager.h"
#include "game/services/time/TimeServices.h"
#include "game/services/presentation/VFXManager.h"

namespace Zumbra::Velk::Global {

// Every type is named explicitly, and nothing here is found by scanning. A new service type that
// content refers to needs its header among the includes above and a line of its own in the
// matching group.
void RegisterServicesTypes()
{
    using engine::TypeOf;
    // Preferences, time, remote configuration.
    TypeOf<Preferences::JSONSerializer>();
    TypeOf<Preferences::SerializationKeyBuilder>();
    TypeOf<Preferences::PreferenceManager>();
    TypeOf<Time::TimeScaleManager>();
    TypeOf<Time::On0TimeScaleHandler>();
    TypeOf<Time::TimeManager>();
    TypeOf<RemoteConfig::RemoteConfigManager>();
    TypeOf<RemoteConfig::UseOfRemoteConfig>();
    // Scenes, game modes, loading screens, canvases and the consent.
    TypeOf<Scenes::LoadSceneManager>();
    TypeOf<GameMode::GameModeManager>();
    TypeOf<Scenes::ScenesDatabase>();
    TypeOf<Scenes::SceneContainer>();
    TypeOf<Scenes::SceneLink>();
    TypeOf<Loading::LoadingView>();
    TypeOf<Loading::HandleGmLoading>();
    // Nested in the type on the previous line but still a separate type, so naming the outer class
    // does not cover it.
    TypeOf<Loading::HandleGmLoading::ObjectsWithDelay>();
    TypeOf<Canvas::CanvasManager>();
    TypeOf<Canvas::GlobalCanvas>();
    TypeOf<Canvas::SceneCanvas>();
    TypeOf<Privacy::PrivacyPolicyView>();
    // This part of the list is kept by a function in the Canvas namespace, so the types it covers
    // do not appear here one by one.
    Canvas::RegisterViewTypes();
    // Storage, slots, stats, localisation.
    TypeOf<Storage::StorageManager>();
    TypeOf<Slots::SlotsManager>();
    TypeOf<Stats::StatsManager>();
    TypeOf<Localization::LocalizationManager>();
    TypeOf<Localization::LocalizedText>();
    TypeOf<Localization::LocalizedFont>();
    TypeOf<Localization::LanguageParametrs>();
    // Sound, radio, ambience, effects, lights.
    TypeOf<Sound::SoundManager>();
    TypeOf<Sound::SoundInfo>();
    TypeOf<Sound::SoundClip>();
    TypeOf<Sound::SoundSourceTemplate>();
    // A database and the records it goes with are separate types, so the sound, radio, ambience,
    // effect and achievement groups list both.
    TypeOf<Sound::SoundDatabase>();
    TypeOf<Sound::ButtonClickSound>();
    TypeOf<Sound::OnSliderValueChangeSound>();
    TypeOf<Sound::PointerDownSound>();
    TypeOf<Sound::RadioStationInfo>();
    TypeOf<Sound::RadioStationDatabase>();
    TypeOf<Ambient::LocationAmbient>();
    TypeOf<Ambient::AmbientDatabase>();
    TypeOf<Ambient::BoundSound>();
    TypeOf<Ambient::PointSound>();
    TypeOf<Ambient::AmbientManager>();
    // TypeOf names just its own argument. Types called Base are therefore listed beside the more
    // specific ones instead of being reached through them.
    TypeOf<VFX::BaseVFXRendererController>();
    TypeOf<VFX::SimplePSController>();
    TypeOf<VFX::CountPSController>();
    TypeOf<VFX::ShotTracerRendererController>();
    TypeOf<VFX::SizedBoxEffectRendererController>();
    TypeOf<VFX::VFXManager>();
    TypeOf<VFX::VFXDatabase>();
    TypeOf<VFX::BaseVFX>();
    TypeOf<VFX::SimplePointEffect>();
    TypeOf<VFX::SimpleDirectedEffect>();
    TypeOf<VFX::SimpleParentedEffect>();
    TypeOf<VFX::SizedBoxEffect>();
    TypeOf<VFX::SizedExplosionEffect>();
    TypeOf<VFX::ShotTracerVFX>();
    TypeOf<VFX::BaseUIVFX>();
    TypeOf<Lights::LightInstance>();
    TypeOf<Lights::LocationLightsHelper>();
    TypeOf<Lights::LightManager>();
    // Achievements, quality, analytics, tracking.
    TypeOf<Achievements::AchievementInfo>();
    TypeOf<Achievements::AchievementDatabase>();
    TypeOf<Achievements::AchievementLevel>();
    TypeOf<Achievements::AchievementReward>();
    TypeOf<Achievements::AchievementManager>();
    TypeOf<Quality::QualityManager>();
    TypeOf<Quality::QualityConfig>();
    TypeOf<Analytics::AnalyticsManager>();
    TypeOf<Analytics::AnalyticsEvents>();
    TypeOf<Analytics::AnalyticsEvent>();
    TypeOf<Analytics::DummyAnalyticsAdapter>();
    TypeOf<Analytics::BaseAnalyticsAdapter>();
    TypeOf<Analytics::FirebaseAnalyticsAdapter>();
    TypeOf<Analytics::EngineAnalyticsAdapter>();
    TypeOf<TimeTracking::GameplayTrackingManager>();
    // Advertisements, cross-promotion, bundles.
    TypeOf<Ads::AdsManager>();
    // Both this class and AdsManager implement IAdsManager and are marked as singletons. Listing
    // the two keeps either one available to content.
    TypeOf<Ads::DisabledAdsManager>();
    TypeOf<Ads::BannerAdView>();
    // These two classes live outside Zumbra::Velk::Global, so the short form used by the other
    // lines would not find them.
    TypeOf<Zumbra::Trevisk::SelfCrossPromo::CrossPromoController>();
    TypeOf<Zumbra::Trevisk::SelfCrossPromo::CrossPromoItemDisplayer>();
    TypeOf<Bundles::NetworkResourcesManager>();
}

} // namespace Zumbra::Velk::Global
