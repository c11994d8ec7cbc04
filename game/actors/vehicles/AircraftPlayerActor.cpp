/*
 * Flies a plane for the player on top of the base class, which takes the record and body, seats
 * the player and runs the dead player's wait. Play must get past TakeVehicle first; it then
 * fetches the flight physics from the body, and the two process methods feed inputs into that
 * physics and drive sound, water and camera. The inWater flag links them: Water sets it during the
 * frame, and the physics step reads it to hold the flight still. A null aircraftVehicleParent
 * means there is no plane to fly, and a soundID of -1 means no engine sound is held.
 */
#include "game/actors/vehicles/AircraftPlayerActor.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/player/ICameraManager.h"
#include "game/player/IPlayerManager.h"
#include "game/services/meta/StatsManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/helpers/AircraftUtils.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::AircraftPlayerActor, "Zumbra.Velk.Mission.Vehicle.AircraftPlayerActor")
{
    t.Implements<IAircraftPlayerActor>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(complexAircraftPresenterTemplate);
}

namespace Zumbra::Velk::Mission::Vehicle {

using Aircraft::AircraftUtils;
using Water::WaterInteractionType;

namespace {

constexpr const char* FlyingCameraMode = Camera::CameraBehaviourNames::ThirdPersonCarCameraName;
constexpr const char* InWaterCameraMode = Camera::CameraBehaviourNames::CarInWaterCameraName;
const std::string NoName;

} // namespace

// A copy takes the template but not the flight pointer or the sound id, which start at null and
// -1, so two actors never drive one body or stop one sound through copying.
AircraftPlayerActor::AircraftPlayerActor(const AircraftPlayerActor& other)
    : AirVehiclePlayerActor(other), complexAircraftPresenterTemplate(other.complexAircraftPresenterTemplate)
{
}

void AircraftPlayerActor::Play()
{
    engine::Log::Error("Нельзя использовать данный метод на AircraftPlayerActor, используйте Play(int vehicleId)");
}

bool AircraftPlayerActor::AcceptsRecord(const VehicleStatus& record) const
{
    // Both the record and its Info must be of the plane kind, because Play later reads the engine
    // sound from AircraftInfo. A null Info fails the second cast and is refused too.
    return dynamic_cast<const AircraftStatus*>(&record) != nullptr && dynamic_cast<const AircraftInfo*>(record.Info) != nullptr;
}

void AircraftPlayerActor::Play(int vehicleId)
{
    // Nothing below may run after a refusal: core.info is dereferenced for the camera and the
    // speed limits without another check.
    if (!TakeVehicle(vehicleId, complexAircraftPresenterTemplate.Get())) {
        return;
    }
    engine::Transform* root = core.root.Get();
    if (services.cameraManager != nullptr) {
        services.cameraManager->SetFollowTarget(root, false);
        services.cameraManager->SetMode(FlyingCameraMode, false);
        services.cameraManager->SetConfig(core.info->GetName());
    }
    auto* body = dynamic_cast<IAircraftPresenter*>(core.presenter);
    // A body of another kind leaves this null; the physics step then does nothing and IsOnGround
    // answers true.
    aircraftVehicleParent = body != nullptr ? body->GetAircraftVehicle() : nullptr;
    if (aircraftVehicleParent != nullptr) {
        // The flight keeps its angles in -180..180: a saved nose-down 350 degrees is -10, not a full pitch up.
        const engine::Vector3 euler = core.status->LastWorldRotation.EulerAngles();
        aircraftVehicleParent->SetEulerAngles(engine::Vector3(Physics::AircraftVehicleParent::CutAngle(euler.x),
                                                              Physics::AircraftVehicleParent::CutAngle(euler.y),
                                                              Physics::AircraftVehicleParent::CutAngle(euler.z)));
    }
    const auto* aircraftInfo = dynamic_cast<const AircraftInfo*>(core.info);
    if (services.soundManager != nullptr && aircraftInfo != nullptr) {
        soundID = AircraftUtils::PlayBladeSound(*services.soundManager, aircraftInfo->EngineSound(), root);
        core.status->EngineSoundID = soundID;
    }
    // This needs aircraftVehicleParent, set above, since the speed for the current stat is written
    // straight into the flight physics.
    ComputeStats();
    SeatPlayer();
}

void AircraftPlayerActor::ComputeStats()
{
    core.ComputeStats();
    if (aircraftVehicleParent != nullptr) {
        const float stat = services.statsManager != nullptr ? services.statsManager->GetStatValue("Stat/CarControl/Speed") : 0.0f;
        // The stat picks a point between the two limits: with limits 40 and 60, a stat of 0.25
        // gives 45, and 1.7 is clamped to 1 and gives 60. Without a stats manager the lower limit
        // is used.
        aircraftVehicleParent->SetMoveValues(
            engine::Mathf::Lerp(core.info->MinSpeedLimit, core.info->MaxSpeedLimit, std::clamp(stat, 0.0f, 1.0f)));
    }
}

float AircraftPlayerActor::EnginePitch(float engineForce, float forwardSpeed)
{
    // A zero or negative divisor yields 0, which the clamp lifts to MinPitch. ProcessUpdate passes
    // the engine force and its maximum, so 30 out of 60 gives 0.5 before clamping.
    const float pitch = forwardSpeed > 0.0f ? engineForce / forwardSpeed : 0.0f;
    return std::clamp(pitch, AircraftUtils::MinPitch, AircraftUtils::MaxPitch);
}

// ---- flying ----

void AircraftPlayerActor::ProcessFixedUpdate()
{
    if (isStopped || aircraftVehicleParent == nullptr || core.presenter == nullptr) {
        return;
    }
    // In water the physics is neither fed nor stepped, while the guns below keep following the
    // camera.
    if (!inWater) {
        Physics::AircraftVehicleParent::Inputs inputs;
        inputs.XInput = XInput;
        inputs.YInput = YInput;
        inputs.ZInput = ZInput;
        aircraftVehicleParent->SetInput(inputs);
        aircraftVehicleParent->FixedUpdateProcess();
    }
    if (services.cameraManager != nullptr) {
        VehicleUtils::SetAimGuns(*services.cameraManager, *core.presenter, engine::Time::DeltaTime());
    }
}

void AircraftPlayerActor::ProcessUpdate()
{
    // The order matters: a stopped actor must not advance the dead player's wait.
    if (isStopped || !DeadPlayerFrame()) {
        return;
    }
    if (!core.destroyed && aircraftVehicleParent != nullptr && services.soundManager != nullptr && soundID != -1) {
        AircraftUtils::SoundProcess(*services.soundManager, soundID,
                                    EnginePitch(aircraftVehicleParent->EngineForce, aircraftVehicleParent->GetMaxForce()));
    }
    Water();
}

void AircraftPlayerActor::Water()
{
    if (services.waterManager == nullptr) {
        return;
    }
    // Two points are tested. Any water kind slightly above the player's body halts the flight,
    // while the camera, the underwater effect and the drowning depend on swimming or underwater
    // depth at the actor's position.
    inWater = WaterKindAt(PlayerBodyPosition() + engine::Vector3(0.0f, waterOffset, 0.0f)) !=
              static_cast<int>(WaterInteractionType::None);
    const int atRoot = WaterKindAt(GetPlayerPosition());
    isPlayerInWater = atRoot == static_cast<int>(WaterInteractionType::Swiming) ||
                      atRoot == static_cast<int>(WaterInteractionType::Underwater);
    services.waterManager->ToggleUnderwaterEffect(isPlayerInWater);
    // NoName lives as long as the program, so the reference stays valid when core.info is null.
    const std::string& name = core.info != nullptr ? core.info->vehicleName : NoName;
    if (isPlayerInWater) {
        if (services.cameraManager != nullptr) {
            services.cameraManager->SetMode(InWaterCameraMode, name, false);
        }
        DrownPlayer();
    } else if (services.cameraManager != nullptr) {
        services.cameraManager->SetMode(FlyingCameraMode, name, false);
    }
}

// ---- destruction ----

void AircraftPlayerActor::DestroyVehicle()
{
    // Unlike the helicopter, a wrecked plane throws the player out at once.
    PlacePlayerAtExit(false);
    // The player is not killed here; death is reported at the end of this method, once the ragdoll
    // has been started.
    BuildWreck(false);
    Stop();
    // The wreck manager holds the record from here on.
    core.status.reset();
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play();
    }
    if (services.playerManager != nullptr) {
        services.playerManager->CallDie();
    }
}

void AircraftPlayerActor::OnStop()
{
    if (soundID != -1 && services.soundManager != nullptr) {
        services.soundManager->Stop(soundID);
    }
    // Clearing the id keeps a later stop, or ProcessUpdate, from touching a sound that has already
    // ended.
    soundID = -1;
}

bool AircraftPlayerActor::IsOnGround() const
{
    return aircraftVehicleParent == nullptr || aircraftVehicleParent->IsOnGround();
}

} // namespace Zumbra::Velk::Mission::Vehicle
