#pragma once

// A developer bench for weapon balance in its own scene: one weapon at the origin fires at a target line
// at a chosen range, as the player, a vehicle or an NPC would, and the bench counts the damage and hits
// that reach it (it receives the hits of every entity id of its scene) and evaluates stat upgrades at
// chosen levels. Development builds only.

#if VELK_DEVELOPMENT_BUILD

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventFamilies.h"
#include "game/npc/INPCShootManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SceneObject;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Common::Database {
class StatTypeDatabase;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Weapon {
class IWeapon;
}
namespace Zumbra::Velk::Mission::Inventory {
class ResultingWeapon;
}

class ShootingRangeManager final : public engine::Component,
                                   public Zumbra::Velk::Mission::UniversalDialing::IHitReceiverManager,
                                   public Zumbra::Velk::Mission::UniversalDialing::IExplodableManager {
    ENGINE_COMPONENT(ShootingRangeManager, engine::Component)

public:
    using IWeapon = Zumbra::Velk::Common::Weapon::IWeapon;
    using DamageType = Zumbra::Velk::Mission::UniversalDialing::DamageType;

    static constexpr const char* SceneName = "ShootingRangeScene";
    static constexpr const char* EmptySceneName = "Empty";

    enum class OwnerWeaponType : int { Player = 0, Vehicle = 1, NPC = 2 };

    struct LeveledStat {
        ENGINE_TYPE(LeveledStat, void)
        std::string StatName;
        int Value = 0;
    };

    /// The bench of the loaded range scene; nullptr before one is created.
    static ShootingRangeManager* Instance;
    /// Hooks through which the bench drives a player shooting set-up: the fire input value, the
    /// inventory's weapon event and the player manager's weapon-model event.
    static std::function<void(float)> playerShootAction;
    static std::function<void(const Zumbra::Velk::Common::EventController::InventoryEventParametrs&)> changeWeaponAction;
    static std::function<void(const Zumbra::Velk::Common::EventController::PlayerEventParametrs&)> changeWeaponModelAction;

    /// Clears the active scene and loads the range scene alone (through the empty scene when the range is
    /// already loaded).
    static void StartShootingRange(engine::Engine& engine);
    static bool IsShootingRangeActive() { return false; }
    /// The bench's mock set-up: a placeholder.
    static void CreateMocks();

    ShootingRangeManager();
    ShootingRangeManager(const ShootingRangeManager& other);
    ~ShootingRangeManager() override;

    // ---- editor fields
    std::vector<LeveledStat> leveledStats;
    engine::Handle<engine::Transform> defaultMuzzle;
    engine::AssetRef<Zumbra::Velk::Common::Database::StatTypeDatabase> statTypeDatabase;

    // ---- hit receiving: every id of the scene is the bench's
    bool IsContainsID(int id) const override;
    void Hit(int ownerID, int otherID, float damage, DamageType damageType, const engine::Vector3& hitPos,
             const engine::Vector3& hitDir) override;
    bool IsHitTargetLivelyAndNotDead(int targetID, const engine::Vector3& hitPos, const engine::Vector3& hitDir) override;
    void Explode(int id, int initiatorID, const engine::Vector3& closestPoint, const engine::Vector3& explosionDirection,
                 float damage, DamageType damageType, float force, engine::ForceMode applyForceMode) override;

    IWeapon* GetCurrentWeapon() const { return currentWeapon; }
    void SetCurrentWeapon(IWeapon* weapon, OwnerWeaponType owner);
    void StartShoot(float shootTime, bool shootCartridge, int shootCount);
    void StopShoot();
    void SetRange(float newRange) { range = newRange; }
    float GetResultedDamage() const { return resultedDamage; }
    int GetResulterShootCount() const { return resultedShootCount; }
    float GetShootTime() const;
    void ResetResult();
    const std::vector<engine::Vector3>& HitPositions() const { return hitPositions; }
    /// The weapon as the player would hold it with the bench's stat levels; nullptr for an NPC weapon.
    const IWeapon* ComputedWeapon() const;
    bool IsNPCShooting() const { return npcShootInput; }

    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    float StatValue(std::string_view statId) const;
    void AddLeveledStat(const std::string& statId);
    bool IsFirearm() const;

    std::vector<engine::Vector3> hitPositions;
    Zumbra::Velk::Mission::NPC::INPCShootManager* npcShootManager = nullptr;
    Zumbra::Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    IWeapon* currentWeapon = nullptr;
    std::unique_ptr<Zumbra::Velk::Mission::Inventory::ResultingWeapon> computedWeapon;
    Zumbra::Velk::Mission::NPC::NPCWeaponConfig currentNPCWeaponConfig;
    engine::SceneObject* placedWeaponModel = nullptr;
    engine::Transform* placedWeaponMuzzle = nullptr;
    OwnerWeaponType weaponOwnerType = OwnerWeaponType::Player;
    float range = 10.0f;
    float resultedDamage = 0.0f;
    int resultedShootCount = 0;
    float startShootTime = -1.0f;
    float stopShootTime = -1.0f;
    float targetShootingTime = -1.0f;
    int targetShootCount = -1;
    bool npcShootInput = false;
};

#endif
