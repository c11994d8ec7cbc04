/*
 * Development-build test bench that fires one chosen weapon and records the damage, hit count and
 * hit positions. SetCurrentWeapon prepares the model, the muzzle and the weapon values, StartShoot
 * presses the trigger and sets the limits, and OnPhysicsStep keeps the muzzle at the set distance,
 * checks the limits and fires NPC weapons. Player and vehicle weapons are triggered through the
 * static callbacks instead. Results come back through Hit and Explode and add up over runs until
 * ResetResult clears them.
 */
#include "game/player/range/ShootingRangeManager.h"

#if VELK_DEVELOPMENT_BUILD

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/container/Mocks.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/player/inventory/ResultingWeapons.h"

#include <algorithm>
#include <climits>

ENGINE_REFLECT(ShootingRangeManager::LeveledStat, "ShootingRangeManager.LeveledStat")
{
    ENGINE_FIELD(StatName);
    ENGINE_FIELD(Value);
}

ENGINE_REFLECT(ShootingRangeManager, "ShootingRangeManager")
{
    t.Implements<Zumbra::Velk::Mission::UniversalDialing::IHitReceiverManager,
                 Zumbra::Velk::Mission::UniversalDialing::IExplodableManager>();
    t.Mark(engine::TypeMark::Singleton);
    // The copy constructor carries over these same three fields, so a new set-up field has to be
    // added in both places.
    ENGINE_FIELD(leveledStats);
    ENGINE_FIELD(defaultMuzzle);
    ENGINE_FIELD(statTypeDatabase);
    ENGINE_INJECT(npcShootManager);
    ENGINE_INJECT(poolManager);
}

namespace {
namespace EC = Zumbra::Velk::Common::EventController;
namespace Weapon = Zumbra::Velk::Common::Weapon;
constexpr int kNpcShooterId = 10;
} // namespace

ShootingRangeManager* ShootingRangeManager::Instance = nullptr;
// Each callback may be empty and is tested before use. Being static, they stay set when a manager
// goes away.
std::function<void(float)> ShootingRangeManager::playerShootAction;
std::function<void(const EC::InventoryEventParametrs&)> ShootingRangeManager::changeWeaponAction;
std::function<void(const EC::PlayerEventParametrs&)> ShootingRangeManager::changeWeaponModelAction;

ShootingRangeManager::ShootingRangeManager() { Instance = this; }

// Copies the set-up alone; the selected weapon, the results and the injected managers are not
// taken over. The copy also becomes the current Instance.
ShootingRangeManager::ShootingRangeManager(const ShootingRangeManager& other)
    : engine::Component(other), leveledStats(other.leveledStats), defaultMuzzle(other.defaultMuzzle),
      statTypeDatabase(other.statTypeDatabase)
{
    Instance = this;
}

ShootingRangeManager::~ShootingRangeManager()
{
    // A newer manager may have taken over Instance already, and its registration must survive the
    // end of this one.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ShootingRangeManager::OnDestroy()
{
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ShootingRangeManager::CreateMocks() { engine::Log::Warning("TODO"); }

void ShootingRangeManager::StartShootingRange(engine::Engine& engine)
{
    if (engine::Scene* active = engine.Scenes().GetActiveScene()) {
        const bool rangeLoaded = active->Name() == SceneName;
        // The roots are gathered into their own list first, so destroying them does not disturb
        // the walk.
        std::vector<engine::SceneObject*> roots;
        active->GetRootObjects(roots);
        for (engine::SceneObject* root : roots) {
            engine.DestroyImmediate(root);
        }
        if (rangeLoaded) {
            // Through the empty scene, so the range's beans and the mocks of its last run are gone.
            engine.Scenes().LoadScene(EmptySceneName);
            Zumbra::Corvane::Core::Mocks::ClearMocks();
        }
    }
    CreateMocks();
    const engine::SceneLoadResult loaded = engine.Scenes().LoadScene(SceneName);
    if (!loaded.Ok()) {
        engine::Log::Error(std::string("ShootingRangeScene: ") + loaded.error);
    }
}

// Every id is accepted, so a hit counts whichever target id it names.
bool ShootingRangeManager::IsContainsID(int) const { return true; }

void ShootingRangeManager::Hit(int, int, float damage, DamageType, const engine::Vector3& hitPos, const engine::Vector3&)
{
    resultedDamage += damage;
    resultedShootCount += 1;
    hitPositions.push_back(hitPos);
}

bool ShootingRangeManager::IsHitTargetLivelyAndNotDead(int, const engine::Vector3&, const engine::Vector3&) { return true; }

void ShootingRangeManager::Explode(int, int, const engine::Vector3&, const engine::Vector3&, float damage, DamageType,
                                   float, engine::ForceMode)
{
    // Explosions add damage alone; the count that ends a count-limited run grows in Hit.
    resultedDamage += damage;
}

const ShootingRangeManager::IWeapon* ShootingRangeManager::ComputedWeapon() const { return computedWeapon.get(); }

bool ShootingRangeManager::IsFirearm() const
{
    return currentWeapon != nullptr && (currentWeapon->WeaponType() == Weapon::WeaponType::Range ||
                                        currentWeapon->WeaponType() == Weapon::WeaponType::Projectile);
}

// Evaluates the stat's curve at its listed level. A stat missing from leveledStats counts as level
// 0, while a missing database or unknown stat gives 0 without any curve.
float ShootingRangeManager::StatValue(std::string_view statId) const
{
    const auto* database = statTypeDatabase.Get();
    if (database == nullptr) {
        return 0.0f;
    }
    const Zumbra::Velk::Common::Stats::StatTypeInfo* type = nullptr;
    for (const auto& entry : database->GetEntities()) {
        if (entry != nullptr && entry->GetName() == statId) {
            type = entry.get();
            break;
        }
    }
    if (type == nullptr) {
        return 0.0f;
    }
    int level = 0;
    for (const LeveledStat& stat : leveledStats) {
        if (stat.StatName == statId) {
            level = stat.Value;
            break;
        }
    }
    return type->valueCurve.Evaluate(static_cast<float>(level));
}

// Lists each stat once. An existing entry keeps its level, so choosing a weapon again does not
// reset levels already set.
void ShootingRangeManager::AddLeveledStat(const std::string& statId)
{
    if (statId.empty()) {
        return; // a weapon value no stat scales
    }
    for (const LeveledStat& stat : leveledStats) {
        if (stat.StatName == statId) {
            return;
        }
    }
    leveledStats.push_back({statId, 0});
}

void ShootingRangeManager::SetCurrentWeapon(IWeapon* weapon, OwnerWeaponType owner)
{
    // The old weapon is stopped before the fields below change, because StopShoot uses the current
    // weapon and owner to decide which trigger to release.
    if (placedWeaponModel != nullptr) {
        StopShoot();
        if (poolManager != nullptr) {
            poolManager->ReturnToPool(placedWeaponModel);
        }
        placedWeaponModel = nullptr;
        placedWeaponMuzzle = nullptr;
    }
    currentWeapon = weapon;
    weaponOwnerType = owner;
    computedWeapon.reset();
    if (weapon == nullptr) {
        return;
    }
    const engine::AssetRef<engine::Prefab>& model = weapon->GameplayModelTemplate();
    if (model && model->Root() != nullptr && poolManager != nullptr) {
        placedWeaponModel = &poolManager->GetFromPool(*model->Root());
        // Without a marker the muzzle stays null, and the default muzzle takes its place below and
        // in OnPhysicsStep.
        if (auto* marker = placedWeaponModel->GetComponentInChildren<Weapon::WeaponMuzzlePseudoTag>(true)) {
            placedWeaponMuzzle = marker->GetTransform();
        }
    }
    if (owner == OwnerWeaponType::Player || owner == OwnerWeaponType::Vehicle) {
        const auto* record = dynamic_cast<const Weapon::WeaponInfo*>(weapon);
        // On this path the weapon and its model stay selected, but there are no computed values
        // and no callback is told.
        if (record == nullptr) {
            engine::Log::Error("ShootingRangeManager: a player or vehicle weapon must be a weapon record.");
            return;
        }
        computedWeapon = Zumbra::Velk::Mission::Inventory::CalculateWeapon(
            *record, [this](std::string_view statId) { return StatValue(statId); });
        if (changeWeaponAction) {
            EC::InventoryEventParametrs parameters;
            // The computed weapon stays owned here and is released by the next selection, so
            // listeners may use this pointer only until then.
            parameters.WeaponParametrs.NewCurrentWeapon = computedWeapon.get();
            parameters.AmmoParametrs = {0, 0};
            changeWeaponAction(parameters);
        }
        if (changeWeaponModelAction) {
            EC::PlayerEventParametrs parameters;
            parameters.MuzzleParametrs.NewMuzzle = placedWeaponMuzzle != nullptr ? placedWeaponMuzzle : defaultMuzzle.Get();
            changeWeaponModelAction(parameters);
        }
        // Adding the stats after the calculation does not change its result, since an unlisted
        // stat already counts as level 0.
        AddLeveledStat(record->DamageStat());
        if (const auto* range = dynamic_cast<const Weapon::RangeWeaponInfo*>(record)) {
            AddLeveledStat(range->FireRateStat());
            AddLeveledStat(range->MaxAmmoStat());
            AddLeveledStat(range->ReloadSpeedStat());
            AddLeveledStat(range->CartridgeClipSizeStat());
        }
    } else {
        currentNPCWeaponConfig = {};
        currentNPCWeaponConfig.Weapon = weapon;
        currentNPCWeaponConfig.ExistingAmmo = INT_MAX;
        currentNPCWeaponConfig.CartridgeAmmo = INT_MAX;
    }
}

// A negative time or count sets no limit. Earlier results are kept, so ResetResult belongs before
// this call: with 10 hits already counted, a limit of 5 ends the run at the next physics step.
// Calling it afterwards would wipe the start time.
void ShootingRangeManager::StartShoot(float shootTime, bool shootCartridge, int shootCount)
{
    int clip = 0;
    if (IsFirearm()) {
        if (weaponOwnerType == OwnerWeaponType::NPC) {
            if (const auto* range = dynamic_cast<const Weapon::IRangeWeapon*>(currentWeapon)) {
                clip = range->CartridgeClipSize();
            }
            npcShootInput = true;
        } else {
            // Player and vehicle runs read the clip size after stats, NPC runs the weapon's own
            // value.
            if (const auto* range = dynamic_cast<const Weapon::IRangeWeapon*>(computedWeapon.get())) {
                clip = range->CartridgeClipSize();
            }
            if (playerShootAction) {
                playerShootAction(1.0f);
            }
        }
    }
    startShootTime = engine::Time::GameTime();
    stopShootTime = -1.0f;
    targetShootingTime = shootTime;
    // The clip stays 0 for a weapon that is no firearm or has no range data, and a limit of 0 ends
    // the run at the next physics step.
    targetShootCount = shootCartridge ? clip : shootCount;
}

void ShootingRangeManager::StopShoot()
{
    if (IsFirearm()) {
        if (weaponOwnerType == OwnerWeaponType::NPC) {
            npcShootInput = false;
        } else if (playerShootAction) {
            playerShootAction(0.0f);
        }
    }
    stopShootTime = engine::Time::GameTime();
    // Negative limits keep OnPhysicsStep from stopping again, which would push the recorded stop
    // time later.
    targetShootingTime = -1.0f;
    targetShootCount = -1;
}

float ShootingRangeManager::GetShootTime() const
{
    // A negative start means no run since the last reset. A start at 12.0 and a stop at 14.5 give
    // 2.5; without a stop the time runs on to the present.
    if (startShootTime < 0.0f) {
        return 0.0f;
    }
    if (stopShootTime >= 0.0f) {
        return stopShootTime - startShootTime;
    }
    return engine::Time::GameTime() - startShootTime;
}

void ShootingRangeManager::ResetResult()
{
    resultedDamage = 0.0f;
    resultedShootCount = 0;
    startShootTime = -1.0f;
    stopShootTime = -1.0f;
    hitPositions.clear();
}

void ShootingRangeManager::OnPhysicsStep()
{
    if (placedWeaponMuzzle == nullptr) {
        if (engine::Transform* muzzle = defaultMuzzle.Get()) {
            muzzle->SetPosition({0.0f, 0.0f, -range});
        }
    } else if (placedWeaponModel != nullptr) {
        engine::Transform* model = placedWeaponModel->GetTransform();
        // The child's own offset is cleared before the muzzle distance is measured, because it
        // would otherwise be part of that distance.
        if (model->ChildCount() > 0) {
            engine::Transform* child = model->GetChild(0);
            child->SetLocalRotation(engine::Quaternion::Identity());
            child->SetLocalPosition(engine::Vector3::Zero());
        }
        model->SetRotation(engine::Quaternion::Euler(-90.0f, 0.0f, 90.0f));
        // The model is set back by its own length to the muzzle: with a range of 10 and 0.6 to the
        // muzzle it stands at z = -10.6. That puts the muzzle at -10 as long as the rotation above
        // points it along +Z from the model's pivot.
        const float toMuzzle = engine::Vector3::Distance(model->Position(), placedWeaponMuzzle->Position());
        model->SetPosition({0.0f, 0.0f, -(toMuzzle + range)});
    }

    // Whichever limit is reached first ends the run. The count compares hits received, not shots
    // fired, and checking before the NPC branch prevents one more shot in the step that reaches
    // the limit.
    if ((targetShootingTime >= 0.0f && GetShootTime() >= targetShootingTime) ||
        (targetShootCount >= 0 && resultedShootCount >= targetShootCount)) {
        StopShoot();
    }

    if (weaponOwnerType == OwnerWeaponType::NPC && npcShootInput && npcShootManager != nullptr) {
        engine::Transform* muzzle = placedWeaponMuzzle != nullptr ? placedWeaponMuzzle : defaultMuzzle.Get();
        if (muzzle == nullptr) {
            return;
        }
        if (npcShootManager->IsAvailableToShoot(currentNPCWeaponConfig)) {
            const engine::Vector3 position = muzzle->Position();
            if (currentWeapon->WeaponType() == Weapon::WeaponType::Projectile) {
                npcShootManager->ShootProjectile(kNpcShooterId, currentNPCWeaponConfig, muzzle, position,
                                                 engine::Vector3::Zero(), engine::Vector3::Zero());
            } else {
                // Aims at the world origin; from (0, 0, -10) the direction is (0, 0, 10), so its
                // length is the distance and not 1.
                npcShootManager->NPCShoot(kNpcShooterId, currentNPCWeaponConfig, muzzle, position,
                                          engine::Vector3::Zero() - position);
            }
        }
    }
}

#endif
