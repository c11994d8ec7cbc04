/*
 * Takes the player out of a car by a state machine that advances one state per ProcessUpdate. Play
 * stores the vehicle's record, body and IK controller, then the states pick an exit, open a door
 * and choose between a calm get-out and a jump, depending on speed. The calm path ends in StandUp
 * and the jump in StartRagdoll; both free the player, hand the vehicle to the traffic and start
 * the next actor. A hit that wrecks the vehicle or the player's death cuts this short. Until the
 * hand-over, this actor answers for the vehicle's id, health and physics steps.
 */
#include "game/actors/vehicles/GetOutFromCarPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/actors/vehicles/HumanoidInVehicleIKController.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/quests/IQuestManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IWaterManager.h"

#include <algorithm>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::GetOutFromCarPlayerActor,
               "Zumbra.Velk.Mission.Vehicle.GetOutFromCarPlayerActor")
{
    t.Implements<IGetOutFromCarPlayerActor, IPlayerActorWithVehicle, UniversalDialing::IHitReceiverManager,
                 Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(exitObstacleLayers);
    ENGINE_FIELD(timeWaitBeforeStanding);
    ENGINE_FIELD(timeWaitBeforeRagdoll);
    ENGINE_FIELD(jumpOutSpeedThreshold);
    ENGINE_FIELD(maxSpeedForRagdoll);
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using State = GetOutFromCarActorState;
using UniversalDialing::DamageType;

GetOutFromCarPlayerActor::GetOutFromCarPlayerActor() { playerColliders.reserve(16); }

// Copies the editor fields only. The vehicle, the player and the progress of an exit stay with the
// source, so a copy starts with no vehicle until its own Play.
GetOutFromCarPlayerActor::GetOutFromCarPlayerActor(const GetOutFromCarPlayerActor& other)
    : engine::Component(other),
      exitObstacleLayers(other.exitObstacleLayers),
      timeWaitBeforeStanding(other.timeWaitBeforeStanding),
      timeWaitBeforeRagdoll(other.timeWaitBeforeRagdoll),
      jumpOutSpeedThreshold(other.jumpOutSpeedThreshold),
      maxSpeedForRagdoll(other.maxSpeedForRagdoll)
{
    playerColliders.reserve(16);
}

GetOutFromCarPlayerActor::~GetOutFromCarPlayerActor() = default;

// Has to run before Play, which goes through the resolved services, and before the exit checks,
// which depend on the obstacle mask handed over here.
void GetOutFromCarPlayerActor::PostResolved()
{
    services.Resolve(context);
    obstacleChecker.SetLayerMask(exitObstacleLayers);
}

void GetOutFromCarPlayerActor::Play()
{
    engine::Log::Error("Нельзя использовать данный метод на GetOutFromCarCarActorState, используйте "
                       "Play(IComplexCarPresenter carPresenterInstance)");
    throw std::logic_error("GetOutFromCarPlayerActor::Play() is not implemented");
}

// Takes over a vehicle that is already in the scene. Nothing moves here: the first state runs on
// the next ProcessUpdate. The presenter and the controller are kept as plain pointers, so both
// must outlive the exit.
void GetOutFromCarPlayerActor::Play(std::shared_ptr<CarStatus> status, IComplexCarPresenter* carPresenterInstance,
                                    HumanoidInVehicleIKController* controller)
{
    services.processor->ProcessNewActor(this);
    isStopped = false;
    carStatus = std::move(status);
    // Stays null when the record describes something other than a car. The obstacle checker then
    // gets no dimensions, the maximum health reads as 0 and repairs do nothing.
    carInfo = carStatus != nullptr ? dynamic_cast<const CarInfo*>(carStatus->Info) : nullptr;
    carPresenter = carPresenterInstance;
    vehicle = carPresenter != nullptr ? carPresenter->GetCarVehicle() : nullptr;
    ikController = controller;
    if (ikController != nullptr) {
        ikController->StopIkControl(IKWeightSmoothTime);
    }
    playerPresenter = services.playerManager != nullptr
                          ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                          : nullptr;
    // The list is reused between exits. Without clearing it, Stop would also enable colliders
    // gathered for an earlier exit.
    playerColliders.clear();
    if (playerPresenter != nullptr) {
        playerPresenter->GetPlayerColliders(playerColliders);
    }
    if (carPresenter != nullptr && carInfo != nullptr) {
        obstacleChecker.SetCarParams(*carPresenter, carInfo->vehicleDimensions);
    }
    // The vehicle may arrive already damaged, so its effect is set up at once. This needs the
    // record and the presenter assigned above.
    RefreshDamageEffect();
    // A negative value means that the jump has not begun; EndJumpOut uses it to recognise its
    // first call.
    jumpEndTime = -1.0f;
    currentState = State::CheckExitObstacles;
}

engine::Transform* GetOutFromCarPlayerActor::CarRoot() const
{
    engine::SceneObject* root = carPresenter != nullptr ? carPresenter->GetRootSceneObject() : nullptr;
    return root != nullptr ? root->GetTransform() : nullptr;
}

engine::Transform* GetOutFromCarPlayerActor::PlayerTransform() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform() : nullptr;
}

// Without a vehicle the speed is 0, which leads GetOutThrough to the calm exit rather than the
// jump.
float GetOutFromCarPlayerActor::VehicleSpeed() const { return vehicle != nullptr ? vehicle->velMag : 0.0f; }

// Keeps stepping the vehicle's physics while the player climbs out, with the steering held
// straight. It stops by itself once ReleaseBody has cleared the vehicle pointer.
void GetOutFromCarPlayerActor::ProcessFixedUpdate()
{
    if (vehicle == nullptr || vehicle->Body() == nullptr) {
        return;
    }
    // At or above the jump-out speed the acceleration is left as it was last set, so only a slower
    // vehicle gets the zero input.
    if (vehicle->velMag < jumpOutSpeedThreshold) {
        vehicle->SetAccel(0.0f, true);
    }
    vehicle->SetSteer(0.0f);
    vehicle->FixedUpdateProcess();
}

void GetOutFromCarPlayerActor::ProcessUpdate()
{
    if (isStopped) {
        return;
    }
    StepState();
    // isStopped is tested again because StepState may have just finished the exit. Stop has then
    // switched the underwater effect off, and this block must not switch it back on.
    if (!isStopped && services.waterManager != nullptr && PlayerTransform() != nullptr) {
        const Water::WaterInteractionType water = services.waterManager->GetWaterInteractionType(PlayerTransform()->Position());
        services.waterManager->ToggleUnderwaterEffect(water == Water::WaterInteractionType::Swiming ||
                                                      water == Water::WaterInteractionType::Underwater);
    }
}

void GetOutFromCarPlayerActor::ProcessPlayerAnimatorIK(int layerIndex)
{
    // Passes go on after Play has asked the controller to stop over IKWeightSmoothTime, so it
    // still receives them during that time.
    if (ikController != nullptr) {
        ikController->ProcessPlayerAnimatorIK(layerIndex);
    }
}

// Parks the machine in TimedTransition, which counts the seconds down and then enters the next
// state. There is a single timer and a single target, so waits cannot be nested. Even a wait of 0
// costs one further update before the next state is entered.
void GetOutFromCarPlayerActor::Wait(float seconds, State next)
{
    transitionTime = seconds;
    nextState = next;
    currentState = State::TimedTransition;
}

// Moves the player to the open position of a seat when exitPoint is set, otherwise to its sitting
// position. A seat the vehicle lacks, or one without that point, leaves the player where they are.
void GetOutFromCarPlayerActor::PlaceAt(int seat, bool exitPoint)
{
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    if (static_cast<std::size_t>(seat) >= seats.size() || PlayerTransform() == nullptr) {
        return;
    }
    engine::Transform* point = exitPoint ? seats[static_cast<std::size_t>(seat)].GetOpenPosition()
                                         : seats[static_cast<std::size_t>(seat)].GetSitPosition();
    if (point != nullptr) {
        PlayerTransform()->SetPositionAndRotation(point->Position(), point->Rotation());
    }
}

void GetOutFromCarPlayerActor::PlaceAtFreePoint()
{
    if (PlayerTransform() != nullptr && CarRoot() != nullptr) {
        PlayerTransform()->SetPositionAndRotation(obstacleChecker.GetFreeAroundExitPoint(), CarRoot()->Rotation());
    }
}

// Chooses between jumping and climbing out by the speed at this moment, not at the time the exit
// began. A speed exactly equal to the threshold still gives the calm exit. Seat 0 plays the
// animation as it is, other seats play it mirrored.
void GetOutFromCarPlayerActor::GetOutThrough(int seat, State jumpState, State getOutState)
{
    engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr;
    const bool mirror = seat != 0;
    if (VehicleSpeed() > jumpOutSpeedThreshold) {
        if (animator != nullptr) {
            // The mirror flag is set before the trigger so that the transition already sees the
            // right side.
            animator->SetBool(VehicleUtils::PlayerJumpOutMirror, mirror);
            animator->SetTrigger(VehicleUtils::PlayerJumpOutHash);
        }
        currentState = jumpState;
    } else {
        if (animator != nullptr) {
            animator->SetBool(VehicleUtils::PlayerGetOutMirror, mirror);
            animator->SetTrigger(VehicleUtils::PlayerGetOutHash);
        }
        currentState = getOutState;
    }
}

// Called once per update while the jump lasts. The first call seats the player and sets the
// deadline, and later calls wait for it while watching the exit. With a wait of 1 second begun at
// time 20, the ragdoll state follows on the first update after 21, unless the exit gets blocked
// earlier.
void GetOutFromCarPlayerActor::EndJumpOut(int seat)
{
    if (jumpEndTime < 0.0f) {
        PlaceAt(seat, false);
        jumpEndTime = engine::Time::GameTime() + timeWaitBeforeRagdoll;
        return;
    }
    // The deadline is tested before the obstacles, so a jump whose time is up becomes a ragdoll
    // from the current place even if the exit is blocked in that same update.
    if (jumpEndTime < engine::Time::GameTime()) {
        currentState = State::Ragdoll;
        return;
    }
    // The vehicle is still moving, so an exit that was free at the start can become blocked during
    // the jump. The player is then put at a free point around the car before the ragdoll starts.
    const bool blocked = seat == 0 ? obstacleChecker.DriverExitBlocked() : obstacleChecker.PassengerExitBlocked();
    if (blocked) {
        std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
        const std::size_t other = seat == 0 ? 1 : 0;
        if (other < seats.size()) {
            seats[other].Open(false);
        }
        currentState = State::ExtremalRagdoll;
    }
}

// Runs exactly one state per call; a state set here takes effect on the next update.
void GetOutFromCarPlayerActor::StepState()
{
    if (carPresenter == nullptr) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    switch (currentState) {
    case State::CheckExitObstacles: {
        engine::Transform* car = CarRoot();
        // The dot product of the two up vectors measures the tilt: 1 for a car on its wheels, 0 on
        // its side, -1 on its roof. Below the threshold the doors are skipped and the player is
        // placed at a free point.
        if (car == nullptr || engine::Vector3::Dot(car->Up(), engine::Vector3::Up()) < TeleportDotThreshold) {
            // The driver's door comes first, the passenger's is used only when the driver's is
            // blocked, and with both blocked the player is moved straight to a free point.
            currentState = State::ExtremalExit;
        } else if (!obstacleChecker.DriverExitBlocked()) {
            currentState = State::OpenDriverDoor;
        } else if (obstacleChecker.PassengerExitBlocked()) {
            currentState = State::ExtremalExit;
        } else {
            currentState = State::OpenPassengerDoor;
        }
        break;
    }
    case State::OpenDriverDoor:
        if (!seats.empty()) {
            seats[0].Open(true);
        }
        Wait(StartExitAnimationAfterOpenDoorDelay, State::GetOutDriverDoor);
        break;
    case State::GetOutDriverDoor:
        GetOutThrough(0, State::EndDriverJumpOut, State::EndDriverGetOut);
        break;
    case State::EndDriverGetOut:
        PlaceAt(0, true);
        Wait(timeWaitBeforeStanding, State::Stand);
        break;
    case State::EndDriverJumpOut:
        EndJumpOut(0);
        break;
    case State::OpenPassengerDoor:
        // The player is put in the driver's sitting position first, so the passenger-side exit
        // starts from a known place.
        PlaceAt(0, false);
        if (seats.size() > 1) {
            seats[1].Open(true);
        }
        Wait(StartExitAnimationAfterOpenDoorDelay, State::GetOutPassengerDoor);
        break;
    case State::GetOutPassengerDoor:
        GetOutThrough(1, State::EndPassangerJumpOut, State::EndPassangerGetOut);
        break;
    case State::EndPassangerGetOut:
        PlaceAt(1, true);
        Wait(timeWaitBeforeStanding, State::Stand);
        break;
    case State::EndPassangerJumpOut:
        EndJumpOut(1);
        break;
    case State::ExtremalExit:
        PlaceAtFreePoint();
        currentState = State::Stand;
        break;
    case State::ExtremalRagdoll:
        PlaceAtFreePoint();
        currentState = State::Ragdoll;
        break;
    case State::Stand:
        StandUp();
        break;
    case State::Ragdoll:
        StartRagdoll();
        break;
    case State::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case State::Inactive:
        break;
    }
}

// Must come before the body goes back to the pool, or a player still parented to it would go
// along. The world pose is kept, so the player does not jump.
void GetOutFromCarPlayerActor::UnparentPlayer()
{
    if (PlayerTransform() != nullptr) {
        PlayerTransform()->SetParent(nullptr, true);
    }
    if (playerPresenter != nullptr) {
        playerPresenter->ResetCameraFollowTarget(true);
    }
}

// The order matters. The car's position is read first, because it can no longer be found after the
// hand-over. Stop needs the presenter to close the seats, so it precedes GiveVehicleToTraffic. The
// default actor starts last of these, so Stop cannot undo what it sets on the player.
void GetOutFromCarPlayerActor::StandUp()
{
    const engine::Vector3 position = CarRoot() != nullptr ? CarRoot()->Position() : engine::Vector3::Zero();
    UnparentPlayer();
    Stop();
    GiveVehicleToTraffic();
    currentState = State::Inactive;
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetOutVehicleQuestAction(position);
    }
}

void GetOutFromCarPlayerActor::StartRagdoll()
{
    const engine::Vector3 position = CarRoot() != nullptr ? CarRoot()->Position() : engine::Vector3::Zero();
    const engine::Rigidbody* rigidbody = vehicle != nullptr ? vehicle->Body() : nullptr;
    // The player inherits the vehicle's velocity, which has to be read before the hand-over clears
    // the vehicle.
    engine::Vector3 velocity = rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
    if (velocity.Magnitude() > maxSpeedForRagdoll) {
        // Keeps the direction and cuts only the length. With a limit of 10, a velocity of (12, 0,
        // 16), whose length is 20, becomes (6, 0, 8).
        velocity = velocity.Normalized() * maxSpeedForRagdoll;
    }
    lastRagdollVelocity = velocity;
    UnparentPlayer();
    Stop();
    GiveVehicleToTraffic();
    currentState = State::Inactive;
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play(services.defaultActor, velocity);
    }
    if (services.questManager != nullptr) {
        services.questManager->GetActionReceiver().PlayerGetOutVehicleQuestAction(position);
    }
}

// Lets go of the body but keeps the record, so the caller decides whether it goes to the traffic
// or to the destroyed vehicles.
void GetOutFromCarPlayerActor::ReleaseBody()
{
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    // Resetting the type keeps a later call from stopping the same effect again.
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (carPresenter != nullptr && carStatus != nullptr) {
        // The body's state must be saved before it returns to the pool, where it may be reused for
        // another vehicle.
        carStatus->SaveData(*carPresenter);
        if (services.poolManager != nullptr) {
            services.poolManager->ReturnToPool(carPresenter->GetRootSceneObject());
        }
    }
    carPresenter = nullptr;
    vehicle = nullptr;
}

void GetOutFromCarPlayerActor::GiveVehicleToTraffic()
{
    ReleaseBody();
    // The record is moved out only after ReleaseBody, which still needs it for saving. The member
    // is null from here on, so the id is no longer answered for and a second call adds nothing to
    // the traffic.
    std::shared_ptr<CarStatus> status = std::move(carStatus);
    carInfo = nullptr;
    if (IVehicleManager* owner = services.CarOwner(); owner != nullptr && status != nullptr) {
        owner->AddVehicleControl(status);
    }
}

// Returns the player to a free-standing setup and ends the updates, but keeps the vehicle; the
// callers release it afterwards. The seats can only be closed while the presenter is still held.
void GetOutFromCarPlayerActor::Stop()
{
    if (carPresenter != nullptr) {
        for (Helpers::VehicleSit& seat : carPresenter->GetSeats()) {
            seat.Close(true);
        }
    }
    if (playerPresenter != nullptr) {
        if (engine::Rigidbody* rigidbody = playerPresenter->GetRigidbody()) {
            rigidbody->SetIsKinematic(false);
        }
        if (engine::Animator* animator = playerPresenter->GetAnimator()) {
            animator->SetApplyRootMotion(true);
        }
        if (engine::NavMeshAgent* agent = playerPresenter->GetNavMeshAgent()) {
            agent->SetEnabled(false);
        }
    }
    for (engine::Collider* collider : playerColliders) {
        if (collider != nullptr) {
            collider->SetEnabled(true);
        }
    }
    isStopped = true;
    if (services.waterManager != nullptr) {
        services.waterManager->ToggleUnderwaterEffect(false);
    }
}

// ---- answers ----

engine::Vector3 GetOutFromCarPlayerActor::GetPlayerPosition() const
{
    return PlayerTransform() != nullptr ? PlayerTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion GetOutFromCarPlayerActor::GetPlayerRotation() const
{
    return PlayerTransform() != nullptr ? PlayerTransform()->Rotation() : engine::Quaternion::Identity();
}

// Reports the vehicle's velocity, since the player moves with it during the exit; zero once the
// vehicle is released.
engine::Vector3 GetOutFromCarPlayerActor::GetPlayerVelocity() const
{
    const engine::Rigidbody* rigidbody = vehicle != nullptr ? vehicle->Body() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

// Only shows blood for bullets, sprayed back against the direction of the shot. The damage value
// is not used here.
void GetOutFromCarPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos,
                                         const engine::Vector3& hitDir)
{
    if (damageType == DamageType::Bullet && services.vfxManager != nullptr) {
        bloodVFX.Set(hitPos, -hitDir);
        services.vfxManager->EmitEffect(bloodVFX);
    }
}

void GetOutFromCarPlayerActor::PlayerDie()
{
    // The vehicle does not stay with a dead player: it joins the traffic as it is, and the id is no longer ours.
    const bool held = !isStopped;
    // Whether the vehicle was held had to be read above, because Stop sets isStopped. If the actor
    // was already stopped, the ragdoll still plays but no vehicle is handed over.
    UnparentPlayer();
    Stop();
    if (held) {
        GiveVehicleToTraffic();
    }
    currentState = State::Inactive;
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play();
    }
}

// Answers for the vehicle only while the exit runs, so Hit ignores damage from the moment Stop is
// called.
bool GetOutFromCarPlayerActor::IsContainsID(int id) const
{
    return !isStopped && carPresenter != nullptr && carStatus != nullptr && carStatus->VehicleID == id;
}

bool GetOutFromCarPlayerActor::IsVehicleAlive() const { return carStatus != nullptr && !carStatus->IsDead; }

float GetOutFromCarPlayerActor::GetVehicleHP() const { return carStatus != nullptr ? carStatus->CurrentHealth : 0.0f; }

float GetOutFromCarPlayerActor::GetVehicleMaxHP() const
{
    return carInfo != nullptr ? static_cast<float>(carInfo->defaultHealth) : 0.0f;
}

void GetOutFromCarPlayerActor::RepairVehicle(float amount)
{
    if (carStatus == nullptr || carInfo == nullptr) {
        return;
    }
    // The result stays between 0 and the default health: 80 plus 50 with a default of 100 gives
    // 100. The dead flag is not changed.
    carStatus->CurrentHealth = std::clamp(carStatus->CurrentHealth + amount, 0.0f, static_cast<float>(carInfo->defaultHealth));
    RefreshDamageEffect();
}

void GetOutFromCarPlayerActor::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    if (carStatus != nullptr && carStatus->VehicleID == idCar) {
        carStatus->RemovableInactiveSector = removableInactiveSector;
    }
}

// Needs the record, the presenter and the effects manager together, so calls made after the
// release do nothing.
void GetOutFromCarPlayerActor::RefreshDamageEffect()
{
    if (carStatus != nullptr && carPresenter != nullptr && services.vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*carStatus, damageVFX, *services.vfxManager, carPresenter->GetDamageParticlePoint());
    }
}

// Takes the full damage whatever its type. A vehicle with 30 health hit for 30 reaches 0 and is
// wrecked, while one left with 0.5 drives on with its damage effect refreshed.
void GetOutFromCarPlayerActor::Hit(int ownerID, int, float damage, DamageType, const engine::Vector3&, const engine::Vector3&)
{
    if (!IsContainsID(ownerID)) {
        return;
    }
    carStatus->CurrentHealth -= damage;
    RefreshDamageEffect();
    if (carStatus->CurrentHealth > 0.0f || carStatus->IsDead) {
        return;
    }
    UnparentPlayer();
    Stop();
    // Only the body is released here instead of calling GiveVehicleToTraffic, because a wrecked
    // vehicle's record goes to the destroyed vehicles manager and must not join the traffic.
    ReleaseBody();
    std::shared_ptr<CarStatus> status = std::move(carStatus);
    carInfo = nullptr;
    currentState = State::Inactive;
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play();
    }
    if (services.destroyedVehiclesManager != nullptr) {
        services.destroyedVehiclesManager->DestroyVehicle(status);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle
