/*
 * Touches the framework's reflected types one by one so that their registrations are linked in.
 * The function is a flat run of TypeOf calls whose results are thrown away; the reference to the
 * type is what counts. It has to run before content is read, because content names types by their
 * registered strings. A new reflected type that content can name needs its header included above
 * and a line of its own below.
 */
#include "game/framework/FrameworkTypes.h"

#include "game/framework/container/BaseCorvaneContext.h"
#include "game/framework/dev/CheatManager.h"
#include "game/framework/container/ClassTypeReference.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/data/Databases.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/container/ExampleBeans.h"
#include "game/framework/dev/FPSCounter.h"
#include "game/framework/common/LevelObjectsManager.h"
#include "game/framework/records/AbilityInfo.h"
#include "game/framework/records/MeleeFightMoveInfo.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/Projectile.h"
#include "game/framework/threads/RequestManager.h"
#include "game/framework/records/RotateLimiter.h"
#include "game/framework/common/SceneComponents.h"
#include "game/framework/views/SelectingScroll.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/threads/ThreadExecutors.h"
#include "game/framework/views/UiAdapters.h"
#include "game/framework/common/Utilties.h"
#include "game/framework/views/Views.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/framework/views/YesNoView.h"
#include "game/framework/common/ZumbraUtils.h"

namespace Zumbra::Velk::Common {

// No line uses the result of another, so the grouping is for the reader. What matters is that a
// type is present: DatabaseManager, for example, is registered as
// "Zumbra.Velk.Common.Database.DatabaseManager", and content using that string depends on its line
// here.
void RegisterFrameworkTypes()
{
    using engine::TypeOf;
    // Contexts.
    TypeOf<Zumbra::BaseCorvaneContext>();
    // Spelled from Zumbra down because these contexts live in the Corvane namespace, beside Velk
    // and not inside Common.
    TypeOf<Zumbra::Corvane::Core::GlobalContext>();
    TypeOf<Zumbra::Corvane::Core::SceneContext>();
    // A different type from Pool::PoolManager further down; only the last part of the name is the
    // same. Both lines are needed, and removing one does not leave the other standing in for it.
    TypeOf<Zumbra::Corvane::Example::PoolManager>();
    TypeOf<Zumbra::Corvane::Example::SectorManager>();
    // Databases and the records they hold.
    TypeOf<Database::DatabaseAsset>();
    // Its databases field refers to the assets that hold the records, so the manager, the database
    // types and the record types are listed here together. Content can name a type from any of
    // these groups.
    TypeOf<Database::DatabaseManager>();
    TypeOf<Database::ClothesDatabase>();
    TypeOf<Database::CurrencyDatabase>();
    TypeOf<Database::ItemDatabase>();
    TypeOf<Database::BuffDatabase>();
    TypeOf<Database::AmmoDatabase>();
    TypeOf<Database::StatSkillDatabase>();
    TypeOf<Database::StatTypeDatabase>();
    TypeOf<Database::VehicleColorsDatabase>();
    TypeOf<Database::CollectionDatabase>();
    TypeOf<Database::PickupDatabase>();
    TypeOf<Database::HitAnimationDataBase>();
    TypeOf<Database::ShopPreviewAnimationsDatabase>();
    TypeOf<Database::PedestrianAnimationSetDatabase>();
    TypeOf<Database::PedestrianSpawnSetDatabase>();
    TypeOf<Database::TrafficSpawnSetDatabase>();
    TypeOf<Database::DistrictDatabase>();
    TypeOf<Database::TargetMarkDataBase>();
    TypeOf<Database::AbilityDatabase>();
    // From here on come mainly the records. A database's line does not name its record type, so a
    // new kind of record needs a line as well as its database.
    TypeOf<Database::PickupInfo>();
    TypeOf<Database::HitAnimationInfo>();
    TypeOf<Database::ShopPreviewAnimationInfo>();
    TypeOf<Database::PedestrianAnimationSetInfo>();
    TypeOf<Database::PedestrianSpawnSet>();
    TypeOf<Database::TrafficSpawnSet>();
    TypeOf<Database::LocationDistricts>();
    TypeOf<Database::TargetMarkInfo>();
    TypeOf<Database::AbilityInfo>();
    TypeOf<Database::BaseAbilityParametrs>();
    // These two databases stand after the records instead of with the other databases; the
    // position changes nothing.
    TypeOf<Database::WeaponDatabase>();
    TypeOf<Database::NPCWeaponDatabase>();
    TypeOf<Item::ShopItemInfo>();
    TypeOf<Item::BuffInfo>();
    TypeOf<Stats::StatsUpgrade>();
    TypeOf<Stats::StatSkillInfo>();
    TypeOf<Stats::StatTypeInfo>();
    TypeOf<Clothes::ClothesInfo>();
    TypeOf<Parachute::ParachuteSoundConfig>();
    TypeOf<Parachute::ParachuteInfo>();
    TypeOf<Items::ItemInfo>();
    TypeOf<Items::CurrencyInfo>();
    TypeOf<VehicleColors::VehiclePalette>();
    TypeOf<VehicleColors::VehicleColorsInfo>();
    TypeOf<Collection::CollectionReward>();
    TypeOf<Collection::CollectionRewardContainer>();
    TypeOf<Collection::CollectionInfo>();
    // The namespace and the class share one name, so the name has to be written twice to reach the
    // class.
    TypeOf<ClassTypeReference::ClassTypeReference>();
    // Weapons and projectiles.
    TypeOf<Weapon::AmmoInfo>();
    TypeOf<Weapon::WeaponIKSettings>();
    TypeOf<Weapon::WeaponInfo>();
    TypeOf<Weapon::MeleeWeaponInfo>();
    TypeOf<Weapon::FistWeaponInfo>();
    TypeOf<Weapon::RangeWeaponInfo>();
    TypeOf<Weapon::ProjectileWeaponInfo>();
    TypeOf<Weapon::NPCWeaponInfo>();
    TypeOf<Weapon::RangeNPCWeaponInfo>();
    TypeOf<Weapon::NPCProjectileWeaponInfo>();
    TypeOf<Weapon::NPCMeleeWeaponInfo>();
    TypeOf<Weapon::WeaponIKPoints>();
    TypeOf<Weapon::WeaponMuzzlePseudoTag>();
    TypeOf<Weapon::WeaponSubShootVFXPseudoTag>();
    TypeOf<Weapon::Projectile>();
    TypeOf<Weapon::Grenade>();
    TypeOf<Weapon::Rocket>();
    // This type and the two below belong to Mission, not to Common, and are therefore written with
    // their full path.
    TypeOf<Zumbra::Velk::Mission::Player::ShootingRangeTarget>();
    TypeOf<Zumbra::Velk::Mission::PlayerShoot::RotateLimiter>();
    TypeOf<Zumbra::Velk::Mission::NPC::MeleeFightMoveInfo>();
    // Executors, requests, ids and dialling.
    TypeOf<Zumbra::Velk::Global::MainThread::MainThreadExecutor>();
    TypeOf<Zumbra::Velk::Global::ExternalThreadExecuter::ExternalThreadExecuter>();
    TypeOf<Zumbra::RequestManager>();
    TypeOf<Zumbra::Velk::Mission::RuntimeID::RuntimeGeneratorID>();
    TypeOf<Zumbra::Velk::Mission::UniversalDialing::UniversalDialer>();
    TypeOf<Zumbra::Velk::Mission::UniversalDialing::CollisionEnterRouter>();
    // Pool, views, popups and developer tools.
    TypeOf<Pool::PoolManager>();
    TypeOf<Pool::PooledCopy>();
    TypeOf<PanelManager::PanelManager>();
    TypeOf<PanelManager::UI::BaseUIController>();
    TypeOf<PanelManager::UI::BaseView>();
    TypeOf<PanelManager::UI::VehicleBaseView>();
    TypeOf<PanelManager::UI::BackButtonManager>();
    TypeOf<YesNo::ButtonStaff>();
    TypeOf<YesNo::YesNoView>();
    // Only the component needs a line. Its ScrollDirection enum is described by ENGINE_ENUM in the
    // header, and IScrollSelectable is a plain interface without reflection.
    TypeOf<SelectingScroll::SelectingScroll>();
    TypeOf<Cheats::CheatManager>();
    TypeOf<Cheats::CheatView>();
    TypeOf<Cheats::CheatViewControl>();
    TypeOf<FPS::FPSCounter>();
    TypeOf<FPS::FPSView>();
    TypeOf<FPS::TestInputRaiser>();
    // Adapters from the views to the UI toolkit's widgets.
    TypeOf<UI::TextLabel>();
    TypeOf<UI::ImageView>();
    TypeOf<UI::InteractableControl>();
    TypeOf<UI::AnimatorBoolTarget>();
    TypeOf<UI::ScrollSelectableButton>();
    TypeOf<UICameraManager>();
    TypeOf<BuildTools::BuildVersion>();
    TypeOf<BuildTools::VersionDisplay>();
    // Level objects and small scene components.
    TypeOf<LevelObjects::LevelObjectsData::LevelObjectsClass>();
    // The nested LevelObjectsClass has its own reflection block and so its own line above;
    // registering the asset that lists such entries is a separate call.
    TypeOf<LevelObjects::LevelObjectsData>();
    TypeOf<LevelObjects::RunTimeGenObj>();
    TypeOf<LevelObjects::LevelObjectsHandler>();
    TypeOf<LevelObjects::LevelObjectsManager>();
    TypeOf<LevelObjects::ObjAppearanceManager>();
    TypeOf<GameplayTips::BaseTip>();
    // The components written with Zumbra:: sit directly in the outer namespace, outside Velk.
    TypeOf<Zumbra::ObjectFollow>();
    TypeOf<Zumbra::BlobShadowFollow>();
    TypeOf<Zumbra::AnimSmoothMove>();
    TypeOf<Zumbra::SceneEnableObjs>();
    TypeOf<Zumbra::ShaderVariantPreloader>();
    TypeOf<Zumbra::PrepareForNavMesh>();
    TypeOf<Zumbra::QualityController>();
    TypeOf<Zumbra::QualityItem>();
    TypeOf<Zumbra::HighLODs>();
    TypeOf<Zumbra::HighlightColliders>();
    TypeOf<Zumbra::ItemTrigger>();
    TypeOf<Zumbra::BeaconLight>();
    // Test components are registered under the same conditions as the rest, with no build switch
    // around them.
    TypeOf<Zumbra::JustTests>();
    TypeOf<Zumbra::TestScript>();
    TypeOf<TestHelpers::TestTrigger>();
    TypeOf<Zumbra::SectorManagerTestHelper>();
}

} // namespace Zumbra::Velk::Common
