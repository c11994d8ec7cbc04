/*
 * Flies one helicopter for the player, from taking its record to giving it back. Play(int) takes
 * the vehicle through the base class, looks up the flight physics in its body, then starts sound,
 * stats and seating on it. ProcessFixedUpdate() drives that physics, while ProcessUpdate() keeps
 * the rotor sound running and ends with Water(), whose two flags gate the following physics steps
 * and sound updates. The status record's EngineSoundID is the shared mark of a running sound, with
 * -1 meaning none.
 */
#include "game/actors/vehicles/HelicopterPlayerActor.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerShootManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::HelicopterPlayerActor, "Zumbra.Velk.Mission.Vehicle.HelicopterPlayerActor")
{
    t.Implements<IHelicopterPlayerActor, UniversalDialing::IExplodableManager>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(complexHelicopterPresenterTemplate);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
using Water::WaterInteractionType;

namespace {

constexpr const char* FlyingCameraMode = Camera::CameraBehaviourNames::ThirdPersonVehicleWithGunCameraName;
constexpr const char* InWaterCameraMode = Camera::CameraBehaviourNames::CarInWaterCameraName;
// Outlives the call, so Water() can bind its name reference to it when there is no vehicle info.
const std::string NoName;

} // namespace

// Takes over the base part and the template; helicopterVehicleParent keeps its null default, so a
// copy does not start out driving the original's flight physics.
HelicopterPlayerActor::HelicopterPlayerActor(const HelicopterPlayerActor& other)
    : AirVehiclePlayerActor(other),
      complexHelicopterPresenterTemplate(other.complexHelicopterPresenterTemplate)
{
}

void HelicopterPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on HelicopterPlayerActor, use Play (int vehicleId)");
    throw std::logic_error("HelicopterPlayerActor::Play() is not implemented");
}

// Both the status and its info must be of the helicopter types. A null Info is refused too,
// because dynamic_cast of a null pointer gives null.
bool HelicopterPlayerActor::AcceptsRecord(const VehicleStatus& record) const
{
    return dynamic_cast<const HelicopterStatus*>(&record) != nullptr && dynamic_cast<const HelicopterInfo*>(record.Info) != nullptr;
}

void HelicopterPlayerActor::Play(int vehicleId)
{
    if (!TakeVehicle(vehicleId, complexHelicopterPresenterTemplate.Get())) {
        return;
    }
    engine::Transform* root = core.root.Get();
    if (services.cameraManager != nullptr) {
        services.cameraManager->SetFollowTarget(root, false);
        services.cameraManager->SetMode(FlyingCameraMode, false);
        services.cameraManager->SetConfig(core.info->GetName());
    }
    // The lookup has to come before ComputeStats(), which skips the speed update while this
    // pointer is null. A body of another kind leaves it null, and ProcessFixedUpdate() then does
    // nothing.
    auto* body = dynamic_cast<IHelicopterPresenter*>(core.presenter);
    helicopterVehicleParent = body != nullptr ? body->GetHelicopterVehicle() : nullptr;
    if (helicopterVehicleParent != nullptr) {
        // A restored engine force spools up from where it was saved.
        helicopterVehicleParent->engineOn = true;
    }
    StartRotorSound();
    ComputeStats();
    SeatPlayer();
    if (auto* shooting = Corvane::Core::FindOptionalBean<PlayerShoot::IPlayerShootManager>(context)) {
        shooting->SetBoundAngels(XMaxAngle, YMaxAngle);
    }
}

// Runs the shared calculation first, then passes the speed stat on to the flight physics; with no
// stats manager that value is 0.
void HelicopterPlayerActor::ComputeStats()
{
    core.ComputeStats();
    if (helicopterVehicleParent != nullptr) {
        const float speed = services.statsManager != nullptr ? services.statsManager->GetStatValue("Stat/CarControl/Speed") : 0.0f;
        helicopterVehicleParent->UpdateMoveParameters({speed});
    }
}

// Overwrites EngineSoundID without stopping an earlier sound, so it is called at the start of a
// flight or when the id is -1.
void HelicopterPlayerActor::StartRotorSound()
{
    const auto* helicopterInfo = dynamic_cast<const HelicopterInfo*>(core.info);
    if (services.soundManager != nullptr && helicopterInfo != nullptr && core.status != nullptr) {
        core.status->EngineSoundID =
            Helicopter::HelicopterUtils::PlayBladeSound(*services.soundManager, helicopterInfo->BladeSound(), core.root.Get());
    }
}

// A force of 5 gives 0.5; from 12 upwards the pitch stays at 1.2, and a negative force gives 0.
float HelicopterPlayerActor::RotorPitch(float engineForce) { return std::clamp(engineForce * 0.1f, 0.0f, 1.2f); }

// ---- flying ----

void HelicopterPlayerActor::ProcessFixedUpdate()
{
    // inWater comes from Water() in the last ProcessUpdate(), so touching water halts the flight
    // from the next physics step on.
    if (isStopped || inWater || core.destroyed || helicopterVehicleParent == nullptr || core.presenter == nullptr) {
        return;
    }
    Physics::HelicopterVehicleParent::Inputs inputs;
    inputs.XInput = XInput;
    inputs.YInput = YInput;
    inputs.ZInput = ZInput;
    // Without a camera manager the view point is taken one unit behind the player along the facing
    // direction.
    inputs.CamPos = services.cameraManager != nullptr ? services.cameraManager->GetGameCameraPosition()
                                                      : GetPlayerPosition() - GetPlayerRotation() * engine::Vector3::Forward();
    helicopterVehicleParent->SetInput(inputs);
    helicopterVehicleParent->FixedUpdateProcess();
    if (services.cameraManager != nullptr) {
        VehicleUtils::SetAimGuns(*services.cameraManager, *core.presenter, engine::Time::DeltaTime());
    }
}

void HelicopterPlayerActor::ProcessUpdate()
{
    if (isStopped || !DeadPlayerFrame()) {
        return;
    }
    VehicleStatus* status = core.status.get();
    // isPlayerInWater still holds the previous update's value. It keeps the -1 left by Water()
    // from restarting the sound while submerged; once the helicopter is out, the next update
    // starts it again.
    if (!core.destroyed && !isPlayerInWater && status != nullptr && services.soundManager != nullptr) {
        if (status->EngineSoundID == -1) {
            StartRotorSound();
        } else if (helicopterVehicleParent != nullptr) {
            Helicopter::HelicopterUtils::SoundProcess(*services.soundManager, status->EngineSoundID,
                                                      helicopterVehicleParent->EngineForce);
        }
    }
    Water();
}

void HelicopterPlayerActor::Water()
{
    if (services.waterManager == nullptr) {
        return;
    }
    // This probe, shifted from the body position by waterOffset, reacts to any kind of water and
    // halts the flight. The one at the root below counts only swimming or underwater, so other
    // kinds do not drown the player.
    inWater = WaterKindAt(PlayerBodyPosition() + engine::Vector3(0.0f, waterOffset, 0.0f)) !=
              static_cast<int>(WaterInteractionType::None);
    const int atRoot = WaterKindAt(GetPlayerPosition());
    isPlayerInWater = atRoot == static_cast<int>(WaterInteractionType::Swiming) ||
                      atRoot == static_cast<int>(WaterInteractionType::Underwater);
    services.waterManager->ToggleUnderwaterEffect(isPlayerInWater);
    const std::string& name = core.info != nullptr ? core.info->vehicleName : NoName;
    VehicleStatus* status = core.status.get();
    if (isPlayerInWater) {
        if (status != nullptr && status->EngineSoundID != -1 && services.soundManager != nullptr) {
            Helicopter::HelicopterUtils::StopSound(*services.soundManager, status->EngineSoundID);
        }
        // Reset after the stop call has used the id, and also when there is no sound manager, so
        // that ProcessUpdate() later knows a new sound is needed.
        if (status != nullptr) {
            status->EngineSoundID = -1;
        }
        if (services.cameraManager != nullptr) {
            services.cameraManager->SetMode(InWaterCameraMode, name, false);
        }
        DrownPlayer();
    } else if (services.cameraManager != nullptr) {
        services.cameraManager->SetMode(FlyingCameraMode, name, false);
    }
}

// ---- damage ----

void HelicopterPlayerActor::Explode(int id, int initiatorID, const engine::Vector3& closestPoint,
                                    const engine::Vector3& explosionDirection, float damage, DamageType damageType,
                                    float force, engine::ForceMode applyForceMode)
{
    // Damage is dealt before the push, so the id and presenter checks below see the state the hit
    // left behind. The blast's closest point and direction serve as hit position and direction.
    Hit(id, initiatorID, damage, damageType, closestPoint, explosionDirection);
    if (!IsContainsID(id)) {
        return;
    }
    if (engine::Rigidbody* body = core.presenter != nullptr ? core.body.Get() : nullptr) {
        body->AddForceAtPosition(explosionDirection * force, closestPoint, applyForceMode);
    }
}

void HelicopterPlayerActor::DestroyVehicle()
{
    // The player stays seated in the wreck and dies there.
    BuildWreck(true);
}

void HelicopterPlayerActor::OnRelease()
{
    // The parked helicopter's owner does not carry the rotor sound on, so it ends with the flight.
    VehicleStatus* status = core.status.get();
    if (status != nullptr && status->EngineSoundID != -1 && services.soundManager != nullptr) {
        Helicopter::HelicopterUtils::StopSound(*services.soundManager, status->EngineSoundID);
    }
    if (status != nullptr) {
        status->EngineSoundID = -1;
    }
}

// ---- answers ----

bool HelicopterPlayerActor::IsCanShoot() const
{
    return core.info != nullptr && (core.info->mainGunAvailable || core.info->secondGunAvailable);
}

// Judged by engine readiness, not by contact with the terrain; with no flight physics the answer
// is true.
bool HelicopterPlayerActor::IsOnGround() const
{
    return helicopterVehicleParent == nullptr || !helicopterVehicleParent->IsEngineReady();
}

} // namespace Zumbra::Velk::Mission::Vehicle
