#pragma once

// Fires the player's firearms: the hand weapon (the inventory's current weapon when it is a firearm) or a
// vehicle's main gun in slot 0, a vehicle's second gun in slot 1. Each physics step turns the two fire
// inputs into shots after the weapon's throw-up delay, checks fire rate, water and the current actor, and
// resolves hitscan bullets (the crosshair ray, then a ray from the muzzle) or launches pooled projectiles.
// Hits go by entity id to their owners; a bullet that hits no entity reports a crime. Tracers, impact and
// muzzle effects, sounds, the hit mark, battlefield noise and PlayerShootEvent follow.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector.h"
#include "engine/render/frame/CameraMath.h"
#include "game/framework/events/EventController.h"
#include "game/framework/records/Projectile.h"
#include "game/player/IPlayerShootManager.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/services/presentation/VFXManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Weapon {
class IRangeWeapon;
class WeaponInfo;
} // namespace Zumbra::Velk::Common::Weapon
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::PlayerActors {
class ICurrentActorProcessor;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerManager;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}
namespace Zumbra::Velk::Mission::Police {
class IPoliceManager;
}
namespace Zumbra::Velk::Mission::Explosions {
class IExplosionManager;
}
namespace Zumbra::Velk::Mission::UI {
class IDefaultUIController;
}
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Mission::Water {
class IWaterManager;
}
namespace Zumbra::Velk::Common::EventController {
struct PlayerEventParametrs;
struct InventoryEventParametrs;
} // namespace Zumbra::Velk::Common::EventController

class PlayerShootManager final : public engine::Component,
                                 public Zumbra::Velk::Mission::PlayerShoot::IPlayerShootManager,
                                 public Zumbra::Velk::Mission::PlayerShoot::IShootParametrs,
                                 public Zumbra::Velk::Common::Weapon::IProjectileCollisionReceiver,
                                 public Zumbra::Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(PlayerShootManager, engine::Component)

public:
    using IWeapon = Zumbra::Velk::Common::Weapon::IWeapon;
    using IRangeWeapon = Zumbra::Velk::Common::Weapon::IRangeWeapon;
    using Projectile = Zumbra::Velk::Common::Weapon::Projectile;
    using Hittable = Zumbra::Velk::Mission::PlayerShoot::Hittable;

    static constexpr float MaxRayLength = 100.0f;
    static constexpr float CrosshairScatterMultiplier = 4.0f;
    static constexpr float PlayerShootHitBfRadius = 2.0f;
    static constexpr float PercentForCancelShoot = 1.2f;
    static constexpr const char* HitMarkSound = "Hit/HitMark";

    /// One filled weapon slot.
    struct WeaponStuff {
        Zumbra::Velk::Common::Weapon::WeaponInfo* WeaponInfo = nullptr;
        /// The firearm, already upgraded by the stats.
        IRangeWeapon* RangeWeaponConfig = nullptr;
        Zumbra::Velk::Global::VFX::ShotTracerVFXParameters TracerParameter;
        Zumbra::Velk::Global::VFX::ParentedVFXParameters MuzzleFireVFXParameter;
        /// Fire points, used in order.
        std::vector<engine::Handle<engine::Transform>> Muzzles;
        float ThrowUpDelayTimer = 0.0f;
        /// Game-clock time of the slot's last shot; -1 = never.
        float LastShootTime = -1.0f;
        bool NeedShoot = false;
    };

    /// One bullet's result.
    struct ShotResult {
        const Hittable* ShootedHittable = nullptr;
        int ShootedHittableID = -1;
        engine::Vector3 HitPosition;
        engine::Vector3 ShootDirection;
        float RayLength = MaxRayLength;
    };

    PlayerShootManager();
    PlayerShootManager(const PlayerShootManager& other);
    ~PlayerShootManager() override;

    // ---- editor fields
    /// The layers every shot ray tests.
    std::uint32_t shootLayerMask = 1u;
    /// The impact effect where a bullet hits no entity.
    std::string dustHitEffectType = "None";

    // ---- IPlayerShootManager
    bool IsShooting() const override;
    void SetBoundAngels(float xMaxAngle, float yMaxAngle) override;
    void SetAimShoot(bool stat) override { isAimed = stat; }
    void EquipSlotWeapon(IWeapon* newSlotWeapon, const std::vector<engine::Transform*>& muzzles,
                         int slotNumber) override;
    void UnequipAllVehicleSlotWeapon() override;
    void AddListenerOf(std::type_index eventClass,
                       const Zumbra::Velk::Common::EventController::Listener<
                           Zumbra::Velk::Common::EventController::PlayerShootEventParametrs>& listener,
                       Zumbra::Velk::Common::EventController::EventContextType context) override;
    void RemoveListenerOf(std::type_index eventClass,
                          const Zumbra::Velk::Common::EventController::Listener<
                              Zumbra::Velk::Common::EventController::PlayerShootEventParametrs>& listener,
                          Zumbra::Velk::Common::EventController::EventContextType context) override;
    void PostResolved() override;
    // ---- IShootParametrs
    const std::string& GetDustHitEffectType() const override { return dustHitEffectType; }
    std::uint32_t GetShootLayerMask() const override { return shootLayerMask; }
    // ---- IProjectileCollisionReceiver
    void OnProjectileCollisionEnter(
        const Zumbra::Velk::Common::Weapon::ProjectileCollisionEnterResult& projectileCollisionEnterResult) override;

    /// The fire loop, then the projectiles.
    void OnPhysicsStep() override;
    /// The crosshair's spread.
    void OnUpdate() override;

    // ---- state for the owner's tests
    const WeaponStuff* Slot(int index) const { return weaponSlots[static_cast<std::size_t>(index)]; }
    const WeaponStuff& HandWeapon() const { return handWeapon; }
    std::size_t FlyingProjectiles() const { return projectiles.size(); }
    bool IsClampDirection() const { return shouldClampDir; }
    bool IsAimed() const { return isAimed; }
    /// The camera and explosions to use instead of the ones found in the scene at set-up.
    void SetOptionalServices(Zumbra::Velk::Mission::Camera::ICameraManager* camera,
                             Zumbra::Velk::Mission::Explosions::IExplosionManager* explosions)
    {
        cameraManager = camera;
        explosionManager = explosions;
    }

private:
    void UpdateShooting();
    void UpdateProjectiles();
    void ProceedShoot(WeaponStuff& s);
    void SimpleShoot(WeaponStuff& s);
    void ShootProjectile(WeaponStuff& s);
    ShotResult PerformShot(const WeaponStuff& s, const engine::Transform& muzzle);
    ShotResult PerformMuzzleDirectionShot(const WeaponStuff& s, const engine::Transform& muzzle);
    /// Casts one shot ray; on a hit fills `result` (hittable, root id, point, distance) and returns true.
    bool CastShot(const engine::Vector3& origin, const engine::Vector3& direction, ShotResult& result) const;
    /// The casing effect of this shot from the slot's weapon and the current body's point, if both exist.
    void PrepareSubShoot(const WeaponStuff& s);
    float TimeSinceLastShot(const WeaponStuff& s) const;
    void FillFields(IWeapon* weapon, WeaponStuff& slot, const std::vector<engine::Transform*>* muzzles);
    void OnChangeWeapon(IWeapon* weapon);
    void OnChangeCurrentWeapon(const Zumbra::Velk::Common::EventController::InventoryEventParametrs& parameters);
    void OnChangeWeaponModel(const Zumbra::Velk::Common::EventController::PlayerEventParametrs& parameters);
    /// The hand weapon fires from the body's muzzle when it has no fire point yet.
    void TakeBodyMuzzle();
    void OnShootInput(float value) { shootInputs[0] = value > 0.0f; }
    void OnFire2Input(float value) { shootInputs[1] = value > 0.0f; }
    void RaiseShoot(const engine::Vector3& hitPosition);

    // ---- injected
    Zumbra::Corvane::Core::CorvaneContext* context = nullptr;
    Zumbra::Velk::Common::Input::IInputManager* inputManager = nullptr;
    Zumbra::Velk::Mission::Inventory::IInventoryManager* inventoryManager = nullptr;
    Zumbra::Velk::Global::VFX::IVFXManager* vfxManager = nullptr;
    Zumbra::Velk::Global::Sound::ISoundManager* soundManager = nullptr;
    Zumbra::Velk::Mission::PlayerActors::ICurrentActorProcessor* actorProcessor = nullptr;
    Zumbra::Velk::Mission::Camera::ICameraManager* cameraManager = nullptr;
    Zumbra::Velk::Mission::Player::IPlayerManager* playerManager = nullptr;
    Zumbra::Velk::Mission::UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Zumbra::Velk::Mission::Police::IPoliceManager* policeManager = nullptr;
    Zumbra::Velk::Common::Pool::IPoolManager* poolManager = nullptr;
    Zumbra::Velk::Mission::Explosions::IExplosionManager* explosionManager = nullptr;
    Zumbra::Velk::Mission::UI::IDefaultUIController* defaultUIController = nullptr;
    Zumbra::Velk::Mission::Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    Zumbra::Velk::Mission::Water::IWaterManager* waterManager = nullptr;

    // ---- state
    Zumbra::Velk::Global::VFX::SimpleDirectedVFXParameters hitParameters;
    std::vector<Projectile*> projectiles;
    std::vector<ShotResult> resultsCache;
    std::unique_ptr<Zumbra::Velk::Common::EventController::EventController<
        Zumbra::Velk::Common::EventController::PlayerShootEvent,
        Zumbra::Velk::Common::EventController::PlayerShootEventParametrs>>
        eventController;
    WeaponStuff handWeapon;
    std::array<WeaponStuff*, 2> weaponSlots{};
    // The vehicle guns' slot records (the hand weapon's record is kept apart for the manager's life).
    std::array<std::unique_ptr<WeaponStuff>, 2> vehicleSlots;
    std::array<bool, 2> shootInputs{};
    bool shouldClampDir = false;
    bool isAimed = true;
    float xMaxAngle = 0.0f;
    float yMaxAngle = 0.0f;
    float lastScatterValue = 0.0f;
    Zumbra::Velk::Global::VFX::ParentedVFXParameters subShootVFXParameters;
    bool hasSubShoot = false;
    Zumbra::Velk::Mission::PlayerShoot::ShootUtils shootUtils;
    // The crosshair ray of the shot being fired and where it hit.
    struct CrosshairCast {
        engine::CameraRay ray;
        engine::Vector3 point;
        bool hit = false;
        bool valid = false;
    } crosshair;
    bool subscribed_ = false;
};
