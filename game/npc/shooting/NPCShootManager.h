#pragma once

// Fires the weapons of every shooter that is not the player: ammunition, reload and draw timing of a
// weapon slot, hit-scan bullets with scatter, pooled projectiles with lead for rockets, sight checks.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/framework/records/Projectile.h"
#include "game/npc/INPCShootManager.h"
#include "game/player/shooting/ShootUtils.h"
#include "game/services/presentation/VFXManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::UniversalDialing {
class IUniversalDialer;
}
namespace Zumbra::Velk::Mission::Battlefield {
class IBattlefieldManager;
}
namespace Zumbra::Velk::Mission::Explosions {
class IExplosionManager;
}
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}

namespace Zumbra::Velk::Mission::NPC {

class NPCShootManager final : public engine::Component,
                              public INPCShootManager,
                              public Velk::Common::Weapon::IProjectileCollisionReceiver,
                              public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(NPCShootManager, engine::Component)

public:
    static constexpr float MaxRayLength = 100.0f;
    static constexpr float ChangeWeaponTime = 1.0f;
    static constexpr float InVisionCheckAdditionalRayLength = 5.0f;

    NPCShootManager();
    NPCShootManager(const NPCShootManager& other);

    /// Layers hit by bullet and sight rays.
    std::uint32_t shootLayerMask = 0xFFFFFFFFu;

    bool IsAvailableToShoot(NPCWeaponConfig& weaponConfig) override;
    bool TargetInVision(const engine::Vector3& shootPosition, engine::Transform* target,
                        const engine::Vector3& targetOffset) override;
    void NPCShoot(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                  const engine::Vector3& shootPosition, const engine::Vector3& shootDirection) override;
    void ShootProjectile(int id, NPCWeaponConfig& weaponConfig, engine::Transform* muzzleTransform,
                         const engine::Vector3& shootPosition, const engine::Vector3& targetPosition,
                         const engine::Vector3& targetDeltaPosition) override;
    void OnProjectileCollisionEnter(const Velk::Common::Weapon::ProjectileCollisionEnterResult& result) override;
    /// Looks up the optional sound, effect and explosion services of the scene.
    void PostResolved() override;
    void OnPhysicsStep() override;

    /// The lead to add to the target position so a projectile of that speed meets a target moving at that
    /// velocity; zero (straight at the target) when no meeting time exists.
    static engine::Vector3 GetShootPredictedOffset(const engine::Vector3& shootPosition,
                                                   const engine::Vector3& targetPosition,
                                                   const engine::Vector3& targetVelocity, float projectileSpeed);

    /// The projectiles in flight.
    const std::vector<Velk::Common::Weapon::Projectile*>& Projectiles() const { return projectiles; }
    /// The direction of every bullet of the last hit-scan shot (tests read the scatter).
    const std::vector<engine::Vector3>& LastBulletDirections() const { return lastBulletDirections; }

    /// The effect of a bullet that hits no entity.
    std::string dustHitEffectType = "Hit/Dust";

    /// Optional services (set when the scene has them).
    Global::Sound::ISoundManager* soundManager = nullptr;
    Explosions::IExplosionManager* explosionManager = nullptr;
    Global::VFX::IVFXManager* vfxManager = nullptr;

private:
    std::vector<Velk::Common::Weapon::Projectile*> projectiles;
    std::vector<engine::Vector3> lastBulletDirections;
    PlayerShoot::ShootUtils shootUtils;
    Global::VFX::ShotTracerVFXParameters tracerParameters;
    Global::VFX::ParentedVFXParameters muzzleFireParameters;
    Global::VFX::SimpleDirectedVFXParameters dustParameters;
    Corvane::Core::CorvaneContext* context = nullptr;
    UniversalDialing::IUniversalDialer* universalDialer = nullptr;
    Battlefield::IBattlefieldManager* battlefieldManager = nullptr;
    Velk::Common::Pool::IPoolManager* poolManager = nullptr;
};

} // namespace Zumbra::Velk::Mission::NPC
