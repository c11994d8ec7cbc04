#pragma once

// Helpers shared by the vehicle actors and every vehicle owner: whether a hit throws the people inside out,
// throwing a seated crew out as ragdolls, the get-in test, clearing an area of a vehicle, the animator
// parameter ids, the guns on the control panel and at the crosshair, the damage smoke and the rotor sound.

#include "engine/math/Vector.h"
#include "engine/physics/Collision.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace engine {
class Random;
class Transform;
} // namespace engine

namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Database {
class IDatabaseManager;
}
namespace Zumbra::Velk::Common::PanelManager::UI {
class IVehicleView;
}
namespace Zumbra::Velk::Global::VFX {
class IVFXManager;
class ParentedVFXParameters;
} // namespace Zumbra::Velk::Global::VFX
namespace Zumbra::Velk::Global::Sound {
class ISoundManager;
}
namespace Zumbra::Velk::Mission::Camera {
class ICameraManager;
}
namespace Zumbra::Velk::Mission::Inventory {
class IInventoryManager;
}
namespace Zumbra::Velk::Mission::PlayerShoot {
class IPlayerShootManager;
}
namespace Zumbra::Velk::Mission::Player {
class IPlayerPresenter;
}
namespace Zumbra::Velk::Mission::NPC {
class INPCManager;
class SitNPC;
} // namespace Zumbra::Velk::Mission::NPC

namespace Zumbra::Velk::Mission::Vehicle {

class CarStatus;
class IVehicleManager;
class IVehiclePresenter;
class VehicleInfo;
class VehicleStatus;

class VehicleUtils {
public:
    // Player animator parameters.
    static const int PlayerDieHash;
    static const int PlayerGetOutHash;
    static const int PlayerGetOutMirror;
    static const int PlayerJumpOutHash;
    static const int PlayerJumpOutMirror;
    static const int PlayerForwardHash;
    static const int PlayerSideHash;
    static const int PlayerSitHash;
    static const int PlayerSitMirrorHash;
    static const int PlayerItemUseHash;
    static const int PlayerMirrorAnimatorHash;
    static const int PlayerEjectHash;
    static const int PlayerHitHash;
    static const int PlayerFightHash;
    // Seated NPC animator parameters.
    static const int NpcDeadExitHash;
    static const int NpcDeadInCarHash;
    static const int NpcExitHash;
    static const int NpcMirrorAnimatorHash;
    static const int NpcDeadHash;
    static const int NpcSitHash;

    /// Releases a vehicle its sector may lose through its owner, else moves it just outside the circle.
    static void ClearAreaFromVehicle(const engine::Vector3& circleWorldCenter, float radius, VehicleStatus& vehicleStatus,
                                     IVehiclePresenter& vehiclePresenter, IVehicleManager& vehicleManager);
    /// As above with a given generator (tests); the other overload draws from the engine's shared one.
    static void ClearAreaFromVehicle(const engine::Vector3& circleWorldCenter, float radius, VehicleStatus& vehicleStatus,
                                     IVehiclePresenter& vehiclePresenter, IVehicleManager& vehicleManager,
                                     engine::Random& random);
    /// True when the collision is hard enough to throw the people inside out.
    static bool NeedDropToRagdoll(const engine::Collision& collision, const VehicleInfo& vehicleInfo,
                                  const IVehiclePresenter& presenter);
    /// The same test for owners without a vehicle presenter, told whether the collision's first contact lies on
    /// one of the body's throw-out colliders.
    static bool NeedDropToRagdoll(const engine::Collision& collision, const VehicleInfo& vehicleInfo,
                                  bool firstContactOnDropCollider);
    /// Throws every seated NPC out as a ragdoll to the NPC manager and clears the crew of the seats and the
    /// record. `npcSits` and the record's crew have one entry per seat, in seat order.
    static void DropAllNPCToRagdollInVehicle(std::vector<std::optional<NPC::SitNPC>>& npcSits, CarStatus& carStatus,
                                             IVehiclePresenter& presenter, NPC::INPCManager& npcManager,
                                             Velk::Common::Pool::IPoolManager& poolManager);
    /// False while a balloon holds the vehicle; else whether the vehicle stands upright enough for its entry.
    static bool PossibleGetInInteract(const IVehiclePresenter& presenter, const Player::IPlayerPresenter& playerPresenter,
                                      const VehicleStatus& vehicleStatus);
    /// The same test with the player body's up axis.
    static bool PossibleGetInInteract(const IVehiclePresenter& presenter, const engine::Vector3& playerUp,
                                      const VehicleStatus& vehicleStatus);

    /// Puts the vehicle's guns on the control panel and the inventory when the player takes the vehicle.
    static void SetupGuns(PlayerShoot::IPlayerShootManager& playerShootManager, Inventory::IInventoryManager& inventoryManager,
                          const Velk::Common::Database::IDatabaseManager& databaseManager,
                          Velk::Common::PanelManager::UI::IVehicleView& vehicleView, IVehiclePresenter& vehiclePresenter,
                          const VehicleInfo& vehicleInfo);
    /// Turns every turret toward the point 50 m along the camera's shoot ray.
    static void SetAimGuns(const Camera::ICameraManager& cameraManager, IVehiclePresenter& vehiclePresenter, float delta);
    /// Shows the smoke or fire the record's health calls for; leaves a playing effect alone when it stays.
    static void ProcessDamageEffect(const VehicleStatus& vehicleStatus, Global::VFX::ParentedVFXParameters& vfxParameters,
                                    Global::VFX::IVFXManager& vfxManager, engine::Transform* particlePoint);
    /// The same for an owner that keeps its own records: the entry, the health and the health it started with.
    /// (Kept in a file of its own, so an owner that needs nothing else of these helpers links none of them.)
    static void ProcessDamageEffect(const VehicleInfo& info, float currentHealth, float defaultHealth,
                                    Global::VFX::ParentedVFXParameters& vfxParameters, Global::VFX::IVFXManager& vfxManager,
                                    engine::Transform* particlePoint);

    /// Distance of the aim point along the camera's shoot ray.
    static constexpr float AimDistance = 50.0f;
};

} // namespace Zumbra::Velk::Mission::Vehicle

namespace Zumbra::Velk::Mission::Vehicle::Helicopter {

class HelicopterUtils {
public:
    /// Plays the rotor sound on the transform, silent and at pitch 0 until the engine spools; the playback id.
    static int PlayBladeSound(Global::Sound::ISoundManager& soundManager, std::string_view soundID,
                              engine::Transform* objectTransform);
    /// Pitch follows the engine force: clamp(force × 0.1, 0, 1.2).
    static void SoundProcess(Global::Sound::ISoundManager& soundManager, int soundID, float engineForce);
    static void StopSound(Global::Sound::ISoundManager& soundManager, int soundID);
};

} // namespace Zumbra::Velk::Mission::Vehicle::Helicopter
