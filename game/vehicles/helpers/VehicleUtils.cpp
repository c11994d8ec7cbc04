/*
 * Shared helpers for the vehicle managers: moving a vehicle out of an area, throwing out
 * passengers, testing whether the player can get in, and setting up guns, damage effects and
 * helicopter sound. They keep no state beyond constant animator hashes and work on the status,
 * presenter and managers passed in. Several come as a pair, where one overload fetches values from
 * a presenter or status and forwards them to the one that decides.
 */
#include "game/vehicles/helpers/VehicleUtils.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/data/Databases.h"
#include "game/framework/pool/PoolManager.h"
#include "game/framework/records/WeaponInfo.h"
#include "game/framework/views/Views.h"
#include "game/npc/INPCManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/ICameraManager.h"
#include "game/player/IInventoryManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/player/IPlayerShootManager.h"
#include "game/services/presentation/VFXManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/records/VehicleStatus.h"

#include <algorithm>
#include <cmath>

namespace Zumbra::Velk::Mission::Vehicle {

// Hashes are made once from names that must match the animators exactly. Player and NPC names
// differ in case, as in "Mirror" and "mirror", so the two sets aren't interchangeable.
const int VehicleUtils::PlayerDieHash = engine::Animator::StringToHash("Die");
const int VehicleUtils::PlayerGetOutHash = engine::Animator::StringToHash("GetOut");
const int VehicleUtils::PlayerGetOutMirror = engine::Animator::StringToHash("GetOutMirror");
const int VehicleUtils::PlayerJumpOutHash = engine::Animator::StringToHash("JumpOut");
const int VehicleUtils::PlayerJumpOutMirror = engine::Animator::StringToHash("JumpOutMirror");
const int VehicleUtils::PlayerForwardHash = engine::Animator::StringToHash("Forward");
const int VehicleUtils::PlayerSideHash = engine::Animator::StringToHash("Side");
const int VehicleUtils::PlayerSitHash = engine::Animator::StringToHash("Sit");
const int VehicleUtils::PlayerSitMirrorHash = engine::Animator::StringToHash("SitMirror");
const int VehicleUtils::PlayerItemUseHash = engine::Animator::StringToHash("ItemUse");
const int VehicleUtils::PlayerMirrorAnimatorHash = engine::Animator::StringToHash("Mirror");
const int VehicleUtils::PlayerEjectHash = engine::Animator::StringToHash("Eject");
const int VehicleUtils::PlayerHitHash = engine::Animator::StringToHash("Hit");
const int VehicleUtils::PlayerFightHash = engine::Animator::StringToHash("Fight");
const int VehicleUtils::NpcDeadExitHash = engine::Animator::StringToHash("deadExit");
const int VehicleUtils::NpcDeadInCarHash = engine::Animator::StringToHash("deadInCarInstant");
const int VehicleUtils::NpcExitHash = engine::Animator::StringToHash("exit");
const int VehicleUtils::NpcMirrorAnimatorHash = engine::Animator::StringToHash("mirror");
const int VehicleUtils::NpcDeadHash = engine::Animator::StringToHash("dead");
const int VehicleUtils::NpcSitHash = engine::Animator::StringToHash("isDriver");

// Uses the global random generator; the other overload takes one from the caller, so a seeded
// generator can make the placement repeatable.
void VehicleUtils::ClearAreaFromVehicle(const engine::Vector3& circleWorldCenter, float radius,
                                        VehicleStatus& vehicleStatus, IVehiclePresenter& vehiclePresenter,
                                        IVehicleManager& vehicleManager)
{
    ClearAreaFromVehicle(circleWorldCenter, radius, vehicleStatus, vehiclePresenter, vehicleManager, engine::GlobalRandom());
}

void VehicleUtils::ClearAreaFromVehicle(const engine::Vector3& circleWorldCenter, float radius,
                                        VehicleStatus& vehicleStatus, IVehiclePresenter& vehiclePresenter,
                                        IVehicleManager& vehicleManager, engine::Random& random)
{
    // A removable vehicle is taken away through its manager instead of being moved. The return
    // follows at once because the status and presenter may no longer be valid after the removal.
    if (vehicleStatus.RemovableInactiveSector) {
        vehicleManager.RemoveVehicleControl(vehicleStatus.VehicleID);
        return;
    }
    // Without an entry the vehicle is treated as a 1 m cube.
    engine::Vector3 size(1.0f, 1.0f, 1.0f);
    if (vehicleStatus.Info != nullptr) {
        size = vehicleStatus.Info->vehicleDimensions;
    }
    // Half the longest side is added to the radius: a 2 x 1.5 x 5 vehicle and a radius of 3 give
    // 2.5 + 3 = 5.5 m from the centre.
    const float distance = std::max({size.x, size.y, size.z}) * 0.5f + radius;
    const float angle = random.Range(0.0f, 2.0f * 3.14159265f);
    // The angle is random around the full circle, while the height is that of the centre. The
    // rotation isn't changed.
    vehiclePresenter.SetPosition(circleWorldCenter + engine::Vector3(std::cos(angle), 0.0f, std::sin(angle)) * distance);
}

bool VehicleUtils::NeedDropToRagdoll(const engine::Collision& collision, const VehicleInfo& vehicleInfo,
                                     const IVehiclePresenter& presenter)
{
    // The contact count is tested first because a collision without contacts has no contact 0 to
    // read. Only the first contact decides.
    return NeedDropToRagdoll(collision, vehicleInfo,
                             collision.contactCount > 0 &&
                                 presenter.IsDropRagdollCollider(collision.GetContact(0).thisCollider));
}

// Empties the vehicle of its NPCs, turning each into a ragdoll run by the NPC manager. Sits, seats
// and status records are matched by index, so the three lists must keep the same order; a shorter
// list of seats or records is tolerated.
void VehicleUtils::DropAllNPCToRagdollInVehicle(std::vector<std::optional<NPC::SitNPC>>& npcSits, CarStatus& carStatus,
                                                IVehiclePresenter& presenter, NPC::INPCManager& npcManager,
                                                Velk::Common::Pool::IPoolManager& poolManager)
{
    std::span<Helpers::VehicleSit> seats = presenter.GetSeats();
    const float now = engine::Time::GameTime();
    for (std::size_t i = 0; i < npcSits.size(); ++i) {
        if (!npcSits[i].has_value()) {
            continue;
        }
        if (i < seats.size()) {
            seats[i].ToggleDamageCollider(false);
        }
        NPC::TransportNPCPresenter* seated = npcSits[i]->TransportNpcPresenter();
        engine::SceneObject* modelObject = nullptr;
        if (seated != nullptr) {
            if (Common::ModelHelper* model = seated->GetModelHelper()) {
                // The bones are cached while the model is still seated, before it is detached and
                // the presenter is shut down.
                model->SaveBonesCache();
            }
            modelObject = seated->GetModel();
            if (modelObject != nullptr) {
                // The model leaves the presenter before the presenter is pooled; otherwise it
                // would go back with it and there would be no body to turn into a ragdoll.
                modelObject->GetTransform()->SetParent(nullptr, true);
            }
            seated->DeInit();
            poolManager.ReturnToPool(seated);
        }
        // The NPC manager keeps the record from here on.
        std::shared_ptr<NPC::NPCStatus> status = i < carStatus.NpcStatus.size() ? carStatus.NpcStatus[i] : nullptr;
        if (status != nullptr) {
            status->NPCDieTime = now;
            // The id is copied first because the move on the next line empties the pointer. The
            // handover must come before the drop, since the drop finds the NPC by id among those
            // the manager holds.
            const int npcId = status->NPCID;
            npcManager.TakeControllAboveNPC(modelObject, std::move(status));
            npcManager.DropNPCToRagdoll(npcId, engine::Vector3::Zero());
        }
        npcSits[i].reset();
    }
    // Both lists are cleared together so that their indexes keep matching when new passengers are
    // seated.
    npcSits.clear();
    carStatus.NpcStatus.clear();
}

bool VehicleUtils::PossibleGetInInteract(const IVehiclePresenter& presenter, const Player::IPlayerPresenter& playerPresenter,
                                         const VehicleStatus& vehicleStatus)
{
    const engine::Transform* player = playerPresenter.GetTransform();
    return player != nullptr && PossibleGetInInteract(presenter, player->Up(), vehicleStatus);
}

// Refuses a vehicle that has an aerostat controller, an entry that is missing or a presenter
// without a root. Otherwise the tilt decides, measured between the vehicle's up and the player's.
bool VehicleUtils::PossibleGetInInteract(const IVehiclePresenter& presenter, const engine::Vector3& playerUp,
                                         const VehicleStatus& vehicleStatus)
{
    if (vehicleStatus.AerostatController != nullptr || vehicleStatus.Info == nullptr) {
        return false;
    }
    const engine::SceneObject* root = presenter.GetRootSceneObject();
    if (root == nullptr) {
        return false;
    }
    // The dot is 1 when both are upright, 0 with the vehicle on its side and -1 upside down.
    // Rounding can push it slightly past 1, which would fall outside a range ending at 1, so it is
    // clamped.
    const float dot = std::clamp(engine::Vector3::Dot(root->GetTransform()->Up(), playerUp), -1.0f, 1.0f);
    return vehicleStatus.Info->interactDotRange.InRange(dot);
}

// Sets up the shooting controls for the vehicle's guns: the main gun goes to slot 0 and the second
// to slot 1. Each button is switched explicitly on or off, so nothing stays visible from a vehicle
// used before.
void VehicleUtils::SetupGuns(PlayerShoot::IPlayerShootManager& playerShootManager,
                             Inventory::IInventoryManager& inventoryManager,
                             const Velk::Common::Database::IDatabaseManager& databaseManager,
                             Velk::Common::PanelManager::UI::IVehicleView& vehicleView, IVehiclePresenter& vehiclePresenter,
                             const VehicleInfo& vehicleInfo)
{
    using Velk::Common::Weapon::WeaponInfo;
    if (vehicleInfo.mainGunAvailable) {
        const auto& weapon = databaseManager.GetInfo<WeaponInfo>(vehicleInfo.mainGunWeaponName);
        vehicleView.MainShootButtonToggle(true);
        vehicleView.SetMainShootButtonIcon(weapon.VehicleShootButtonIcon());
        const std::span<engine::Transform* const> muzzles = vehiclePresenter.GetMainGunsFireTransforms();
        inventoryManager.EquipVehicleWeapon(vehicleInfo.mainGunWeaponName, {muzzles.begin(), muzzles.end()}, 0);
    } else {
        vehicleView.MainShootButtonToggle(false);
    }
    if (vehicleInfo.secondGunAvailable) {
        const auto& weapon = databaseManager.GetInfo<WeaponInfo>(vehicleInfo.secondGunWeaponName);
        vehicleView.SecondShootButtonToggle(true);
        vehicleView.SetSecondShootButtonIcon(weapon.VehicleShootButtonIcon());
        const std::span<engine::Transform* const> muzzles = vehiclePresenter.GetSecondGunsFireTransforms();
        inventoryManager.EquipVehicleWeapon(vehicleInfo.secondGunWeaponName, {muzzles.begin(), muzzles.end()}, 1);
    } else {
        vehicleView.SecondShootButtonToggle(false);
    }
    // One gun is enough to show the crosshair.
    vehicleView.CrossHairToggle(vehicleInfo.mainGunAvailable || vehicleInfo.secondGunAvailable);
    playerShootManager.SetAimShoot(false);
}

// Both gun groups aim at the same point on the camera's ray, AimDistance away, so their lines meet
// there instead of running parallel.
void VehicleUtils::SetAimGuns(const Camera::ICameraManager& cameraManager, IVehiclePresenter& vehiclePresenter, float delta)
{
    const engine::Vector3 aim = cameraManager.GetShootRay().GetPoint(AimDistance);
    vehiclePresenter.MainGunsAimProcess(aim, delta);
    vehiclePresenter.SecondGunsAimProcess(aim, delta);
}

// Reads the health and its maximum from the status and forwards them. Without an entry the current
// effect is left as it is.
void VehicleUtils::ProcessDamageEffect(const VehicleStatus& vehicleStatus, Global::VFX::ParentedVFXParameters& vfxParameters,
                                       Global::VFX::IVFXManager& vfxManager, engine::Transform* particlePoint)
{
    if (vehicleStatus.Info != nullptr) {
        ProcessDamageEffect(*vehicleStatus.Info, vehicleStatus.CurrentHealth, static_cast<float>(vehicleStatus.Info->defaultHealth),
                            vfxParameters, vfxManager, particlePoint);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle

namespace Zumbra::Velk::Mission::Vehicle::Helicopter {

// Starts at pitch 0, which SoundProcess then raises with the engine force. The returned id is what
// SoundProcess and StopSound need.
int HelicopterUtils::PlayBladeSound(Global::Sound::ISoundManager& soundManager, std::string_view soundID,
                                    engine::Transform* objectTransform)
{
    const int playback = soundManager.Play(soundID, objectTransform, 1.0f);
    soundManager.SetVolume(playback, 1.0f);
    soundManager.SetPitch(playback, 0.0f);
    return playback;
}

void HelicopterUtils::SoundProcess(Global::Sound::ISoundManager& soundManager, int soundID, float engineForce)
{
    // A force of 8 gives pitch 0.8, and 12 or more stays at 1.2. Unlike the plane's sound, this
    // one can fall back to 0 when the force does.
    soundManager.SetPitch(soundID, std::clamp(engineForce * 0.1f, 0.0f, 1.2f));
}

void HelicopterUtils::StopSound(Global::Sound::ISoundManager& soundManager, int soundID) { soundManager.Stop(soundID); }

} // namespace Zumbra::Velk::Mission::Vehicle::Helicopter
