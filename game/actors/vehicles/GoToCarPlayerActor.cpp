/*
 * Brings the player from walking into the driver's seat of a car taken over from its vehicle
 * manager. Play removes the record from its owner, builds a pooled body for it and seats the crew;
 * ProcessUpdate then runs one state a frame, normally CheckEnterObstacles, Chase, OpenDoor, Sit
 * and Control, with TeleportInside as the short way for a tilted or blocked car. From Play on,
 * this actor holds both record and body, so every way out has to pass them on: Control to the car
 * actor, ForceStop and PlayerDie back to the owner, Hit to the destroyed vehicles. Stop only
 * silences input, sound and effects; body and record are released by separate calls whose order
 * matters.
 */
#include "game/actors/vehicles/GoToCarPlayerActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/core/NPCInfo.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/npc/core/NPCRecords.h"
#include "game/player/ICameraManager.h"
#include "game/player/IDontDieManager.h"
#include "game/player/IInputManager.h"
#include "game/player/IPlayerManager.h"
#include "game/player/bodies/PlayerPresenters.h"
#include "game/player/models/ModelHelper.h"
#include "game/quests/IQuestManager.h"
#include "game/services/meta/AchievementManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IDestroyedVehiclesManager.h"
#include "game/vehicles/IVehicleManager.h"
#include "game/vehicles/helpers/VehicleUtils.h"
#include "game/vehicles/physics/Handling.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehiclePresenters.h"
#include "game/vehicles/records/VehicleStatus.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Vehicle::GoToCarPlayerActor, "Zumbra.Velk.Mission.Vehicle.GoToCarPlayerActor")
{
    t.Implements<IGoToCarPlayerActor, IPlayerActorWithVehicle, UniversalDialing::IHitReceiverManager,
                 Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    // The ten fields listed here are the same ten the copy constructor carries over. A new editor
    // field needs a line in both places, otherwise it is lost when the component is copied.
    ENGINE_FIELD(stopChasegDistance);
    ENGINE_FIELD(sitProgressSpeed);
    ENGINE_FIELD(openDoorProgressSpeed);
    ENGINE_FIELD(ejectNPCProgressSpeed);
    ENGINE_FIELD(carPresenterTemplate);
    ENGINE_FIELD(carPresenterPrefab);
    ENGINE_FIELD(seatedNPCTemplate);
    ENGINE_FIELD(seatedNPCPrefab);
    ENGINE_FIELD(collisionLayerMask);
    ENGINE_FIELD(enterObstacleLayers);
    // Filled by injection, and PostResolved relies on it being there when it resolves the
    // services.
    ENGINE_INJECT(context);
}

namespace Zumbra::Velk::Mission::Vehicle {

using UniversalDialing::DamageType;
using Velk::Common::Input::InputAction;
using Velk::Common::Input::InputType;

namespace {

// The body may still run a controller without the getting-in parameters (the on-foot one while no get-in
// controller is set): only parameters the controller declares are set, so nothing is logged per frame.
void SetAnimatorFloat(engine::Animator* animator, int id, float value)
{
    if (animator->Parameters().Has(id)) {
        animator->SetFloat(id, value);
    }
}

void SetAnimatorBool(engine::Animator* animator, int id, bool value)
{
    if (animator->Parameters().Has(id)) {
        animator->SetBool(id, value);
    }
}

void SetAnimatorInteger(engine::Animator* animator, int id, int value)
{
    // Looks up the index rather than asking Has, because the declared type decides which call is
    // right. With "Hit" declared as a trigger, Play's value of -1 is not written at all and only
    // the trigger is reset; declared as a number, it is set to -1.
    const int index = animator->Parameters().Find(id);
    if (index < 0) {
        return;
    }
    // The on-foot controller's "Hit" is the swing's trigger, not a number: clearing it drops a pending swing.
    if (animator->Parameters().TypeAt(index) == engine::AnimatorParameterType::Trigger) {
        animator->ResetTrigger(id);
    } else {
        animator->SetInteger(id, value);
    }
}

void SetAnimatorTrigger(engine::Animator* animator, int id)
{
    if (animator->Parameters().Has(id)) {
        animator->SetTrigger(id);
    }
}

constexpr const char* WeaponLayerName = "Weapon Layer";
constexpr const char* CarCameraMode = "ThirdPersonCarCameraBehaviour";

// Gives the angle between two directions seen from above, in degrees from 0 to 180 and without a
// sign. For (1, 5, 0) and (0, -2, 1) the heights are dropped and the answer is 90. A direction
// that is almost vertical has nothing left after flattening, so the result is 0 instead of an
// angle from a vector that cannot be normalised.
float FlatAngle(engine::Vector3 a, engine::Vector3 b)
{
    a.y = 0.0f;
    b.y = 0.0f;
    if (a.SqrMagnitude() < 1e-8f || b.SqrMagnitude() < 1e-8f) {
        return 0.0f;
    }
    return engine::Vector3::Angle(a.Normalized(), b.Normalized());
}

void SetWeaponLayer(engine::Animator* animator, float weight)
{
    if (animator == nullptr) {
        return;
    }
    // A controller without this layer gives a negative index, and the call then does nothing.
    const int layer = animator->GetLayerIndex(WeaponLayerName);
    if (layer >= 0) {
        animator->SetLayerWeight(layer, weight);
    }
}

} // namespace

GoToCarPlayerActor::GoToCarPlayerActor()
{
    playerColliders.reserve(16);
    vehicleIDs.reserve(32);
}

// Copies the editor settings only. The record, the body, the input subscription and the progress
// values start afresh, so a copy never believes it holds the car of the original.
GoToCarPlayerActor::GoToCarPlayerActor(const GoToCarPlayerActor& other)
    : engine::Component(other),
      stopChasegDistance(other.stopChasegDistance),
      sitProgressSpeed(other.sitProgressSpeed),
      openDoorProgressSpeed(other.openDoorProgressSpeed),
      ejectNPCProgressSpeed(other.ejectNPCProgressSpeed),
      carPresenterTemplate(other.carPresenterTemplate),
      carPresenterPrefab(other.carPresenterPrefab),
      seatedNPCTemplate(other.seatedNPCTemplate),
      seatedNPCPrefab(other.seatedNPCPrefab),
      collisionLayerMask(other.collisionLayerMask),
      enterObstacleLayers(other.enterObstacleLayers)
{
    playerColliders.reserve(16);
    vehicleIDs.reserve(32);
}

GoToCarPlayerActor::~GoToCarPlayerActor() = default;

void GoToCarPlayerActor::PostResolved()
{
    services.Resolve(context);
    // The checker gets its mask here, once the editor fields are in place; the vehicle itself is
    // given to it later, on each Play.
    obstacleChecker.SetLayerMask(enterObstacleLayers);
}

void GoToCarPlayerActor::Play()
{
    engine::Log::Error("You cannot use this method on CarPlayerActor, use Play (int vehicleId)");
    throw std::logic_error("GoToCarPlayerActor::Play() is not implemented");
}

// Prefers the direct reference to the presenter and falls back to the component on the prefab's
// root. Null means that neither is set, and Play then gives up before taking the vehicle.
ComplexCarPresenter* GoToCarPlayerActor::CarTemplate() const
{
    if (ComplexCarPresenter* presenter = carPresenterTemplate.Get()) {
        return presenter;
    }
    engine::SceneObject* root = carPresenterPrefab ? carPresenterPrefab->Root() : nullptr;
    return root != nullptr ? root->GetComponent<ComplexCarPresenter>() : nullptr;
}

engine::Transform* GoToCarPlayerActor::CarRoot() const
{
    engine::SceneObject* root = carPresenter != nullptr ? carPresenter->GetRootSceneObject() : nullptr;
    return root != nullptr ? root->GetTransform() : nullptr;
}

engine::Transform* GoToCarPlayerActor::PlayerTransform() const
{
    return playerPresenter != nullptr ? playerPresenter->GetTransform() : nullptr;
}

void GoToCarPlayerActor::Play(int vehicleId)
{
    // From here on the actor counts as running, so both early returns below go through Stop, which
    // sets isStopped again, before the default actor takes over.
    services.processor->ProcessNewActor(this);
    isStopped = false;

    IVehicleManager* owner = services.OwnerOf(vehicleId);
    ComplexCarPresenter* presenterTemplate = CarTemplate();
    // Everything that may be missing is checked before RemoveVehicleControl, so this way out
    // leaves the record with its owner and nothing has to be given back.
    if (owner == nullptr || presenterTemplate == nullptr || services.poolManager == nullptr) {
        Stop();
        if (services.defaultActor != nullptr) {
            services.defaultActor->Play();
        }
        return;
    }
    std::shared_ptr<VehicleStatus> record = owner->RemoveVehicleControl(vehicleId);
    auto car = std::dynamic_pointer_cast<CarStatus>(record);
    // One null check on info covers several cases: no record for the id, a record that is not a
    // car, and a car whose Info is not a CarInfo. A car without a model is refused along with
    // them.
    const CarInfo* info = car != nullptr ? dynamic_cast<const CarInfo*>(car->Info) : nullptr;
    if (info == nullptr || !info->model) {
        // Not a car: the owner keeps it.
        if (record != nullptr) {
            owner->AddVehicleControl(record);
        }
        Stop();
        if (services.defaultActor != nullptr) {
            services.defaultActor->Play();
        }
        return;
    }
    // Kept so that an aborted approach can give the record back to the very manager it came from.
    lastVehicleManager = owner;
    carStatus = std::move(car);
    carInfo = info;

    auto* presenter = services.poolManager->GetFromPool(*presenterTemplate);
    presenter->Setup(context, *carInfo->model, carStatus->CurrentVehiclePalette, carInfo->mass, carStatus->VehicleID);
    // Restores the saved state onto the body after Setup has configured it. ReleaseCarBody does
    // the reverse with SaveData, so what happens to the body in between is not lost when it
    // returns to the pool.
    carStatus->RestoreData(*presenter);
    carPresenter = presenter;
    if (Physics::CarVehicleParent* physics = presenter->GetCarVehicle()) {
        physics->SetupVehicle(presenter->GetRigidBody());
    }
    // Needs carStatus, carInfo and carPresenter, all set above: the seats come from the body and
    // the crew from the record.
    SeatCrew();

    playerPresenter = services.playerManager != nullptr
                          ? services.playerManager->ChangePlayerPresenter<Player::ComplexPlayerPresenter>()
                          : nullptr;
    if (playerPresenter != nullptr) {
        playerPresenter->ToggleCollisionSensors(true);
        // Emptied first, so that SetAllPlayerColliders cannot later switch colliders of a body
        // used in an earlier run.
        playerColliders.clear();
        playerPresenter->GetPlayerColliders(playerColliders);
        if (engine::Animator* animator = playerPresenter->GetAnimator()) {
            animator->SetApplyRootMotion(true);
            SetAnimatorBool(animator, VehicleUtils::PlayerFightHash, false);
            SetAnimatorInteger(animator, VehicleUtils::PlayerHitHash, -1);
            SetWeaponLayer(animator, 0.0f);
        }
    }
    Subscribe(true);
    obstacleChecker.SetCarParams(*presenter, carInfo->vehicleDimensions);
    RefreshDamageEffect();
    // Holds the moment of the start, not a duration; AbortTest subtracts it from the current game
    // time.
    timeSinceStartPlay = engine::Time::GameTime();
    sitProgress = openDoorProgress = ejectProgress = 0.0f;
    // Allows one crime report for this run, whichever of EjectCrew and TeleportInside gets to make
    // it.
    ejectReported = false;
    currentState = GoToCarActorState::CheckEnterObstacles;
}

void GoToCarPlayerActor::SeatCrew()
{
    seatedNPCs.clear();
    if (carStatus == nullptr || !carStatus->HasCrew()) {
        return;
    }
    if (services.soundManager != nullptr && !carInfo->TrafficEngineSound.empty()) {
        // The id is kept in the record, with -1 for no sound. Chase stops the sound on arrival and
        // Stop does so on the other ways out.
        carStatus->EngineSoundID = services.soundManager->Play(carInfo->TrafficEngineSound, CarRoot(), 1.0f);
    }
    // One slot per crew record, so index i means the same person in seatedNPCs and NpcStatus and
    // the same seat in GetSeats. EjectCrew indexes NpcStatus with positions from seatedNPCs and
    // depends on the equal sizes.
    seatedNPCs.resize(carStatus->NpcStatus.size());
    NPC::TransportNPCPresenter* seatedTemplate = seatedNPCTemplate.Get();
    if (seatedTemplate == nullptr && seatedNPCPrefab && seatedNPCPrefab->Root() != nullptr) {
        seatedTemplate = seatedNPCPrefab->Root()->GetComponent<NPC::TransportNPCPresenter>();
    }
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    // Bounded by both lists: with four crew records and two seats, only the first two get a body,
    // and the other slots stay empty.
    for (std::size_t i = 0; i < carStatus->NpcStatus.size() && i < seats.size(); ++i) {
        const std::shared_ptr<NPC::NPCStatus>& npc = carStatus->NpcStatus[i];
        if (npc == nullptr || npc->NPCInfo == nullptr || seatedTemplate == nullptr || !npc->NPCInfo->modelTemplate ||
            npc->NPCInfo->modelTemplate->Root() == nullptr) {
            // Leaves the slot empty but keeps the record. ReleaseSeated later returns null for
            // such a seat, and the NPC is handed to its manager without a model.
            continue;
        }
        auto* seated = services.poolManager->GetFromPool(*seatedTemplate);
        seated->GetTransform()->SetParent(CarRoot(), false);
        engine::Transform* sit = seats[i].GetSitPosition();
        engine::SceneObject& model = services.poolManager->GetFromPool(
            *npc->NPCInfo->modelTemplate->Root(), sit != nullptr ? sit->Position() : engine::Vector3::Zero(),
            sit != nullptr ? sit->Rotation() : engine::Quaternion::Identity());
        seated->Setup(context, &model, nullptr, npc->NPCID);
        if (engine::Animator* animator = seated->GetAnimator()) {
            SetAnimatorFloat(animator, VehicleUtils::NpcSitHash, 0.0f);
            if (npc->IsDead) {
                SetAnimatorTrigger(animator, VehicleUtils::NpcDeadInCarHash);
                animator->SetApplyRootMotion(true);
            }
        }
        // Stores the address of a seat that belongs to the car's presenter, which is why the list
        // is emptied before the body goes back to the pool.
        seatedNPCs[i].emplace(&seats[i], seated);
    }
}

void GoToCarPlayerActor::Subscribe(bool on)
{
    // The flag makes repeated calls harmless: Stop can run twice, or before any subscription,
    // without unsubscribing something that was never added.
    if (services.inputManager == nullptr || subscribed == on) {
        return;
    }
    subscribed = on;
    // Bound anew on each call, so unsubscribing works on an action equal to the subscribed one by
    // object and method, not on the same instance.
    const InputAction horizontal = InputAction::Bind(this, &GoToCarPlayerActor::OnHorizontal);
    const InputAction vertical = InputAction::Bind(this, &GoToCarPlayerActor::OnVertical);
    if (on) {
        services.inputManager->SubscribeToInputEvent(InputType::HorizontalMove, horizontal, false);
        services.inputManager->SubscribeToInputEvent(InputType::VerticalMove, vertical, false);
    } else {
        services.inputManager->UnsubscribeFromInputEvent(InputType::HorizontalMove, horizontal);
        services.inputManager->UnsubscribeFromInputEvent(InputType::VerticalMove, vertical);
    }
}

// Small stick drift is turned into an exact zero, because AbortTest treats any non-zero value as
// the wish to walk away. With a dead zone of 0.2, for example, 0.15 becomes 0 while -0.5 is kept.
void GoToCarPlayerActor::OnHorizontal(const float& value) { xInput = std::fabs(value) < StickDeadZone ? 0.0f : value; }

void GoToCarPlayerActor::OnVertical(const float& value) { yInput = std::fabs(value) < StickDeadZone ? 0.0f : value; }

// ---- steps ----

void GoToCarPlayerActor::ProcessUpdate()
{
    // The presenter is gone after a hand-over, an abort or a death, and the steps use it without
    // checking it again, so this guard has to stay in front of them.
    if (carPresenter != nullptr && !isStopped) {
        StepState();
    }
}

void GoToCarPlayerActor::ProcessFixedUpdate()
{
    Physics::CarVehicleParent* physics = carPresenter != nullptr ? carPresenter->GetCarVehicle() : nullptr;
    if (physics == nullptr || physics->Body() == nullptr) {
        return;
    }
    // Nobody drives during the approach, so zero throttle and straight steering are fed in before
    // each physics step. The step still has to run for the body to be simulated while this actor
    // holds it.
    physics->SetAccel(0.0f, true);
    physics->SetSteer(0.0f);
    physics->FixedUpdateProcess();
}

void GoToCarPlayerActor::StepState()
{
    // Runs one step per call. A state set inside a step is first acted on in the next frame, which
    // lets the steps set currentState and return.
    switch (currentState) {
    case GoToCarActorState::TimedTransition:
        transitionTime -= engine::Time::DeltaTime();
        if (transitionTime <= 0.0f) {
            currentState = nextState;
        }
        break;
    case GoToCarActorState::CheckEnterObstacles:
        CheckEnterObstacles();
        break;
    case GoToCarActorState::Chase:
        Chase();
        break;
    case GoToCarActorState::OpenDoor:
        OpenDoor();
        break;
    case GoToCarActorState::Sit:
        // Asked again every frame: as long as there is a crew it is thrown out first, and once
        // EjectCrew has cleared the records the same state goes on with sitting down.
        if (carStatus != nullptr && carStatus->HasCrew()) {
            EjectCrew();
        } else {
            SitDown();
        }
        break;
    case GoToCarActorState::Control:
        Control();
        break;
    case GoToCarActorState::TeleportInside:
        TeleportInside();
        break;
    case GoToCarActorState::Inactive:
        break;
    }
}

// Casts a ray from 0.1 above the player's feet over a length of 0.5, so it reaches 0.4 below them.
// All hits are looked through, not just the nearest, so something thin lying on the roof does not
// hide the car. Without a player manager every layer is tested.
bool GoToCarPlayerActor::PlayerStandsOnCar()
{
    engine::Transform* player = PlayerTransform();
    engine::Transform* car = CarRoot();
    if (player == nullptr || car == nullptr) {
        return false;
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world == nullptr) {
        return false;
    }
    const std::uint32_t mask = services.playerManager != nullptr ? services.playerManager->GetGroundedLayerMask() : ~0u;
    const int count = world->RaycastAll({player->Position() + engine::Vector3::Up() * 0.1f, engine::Vector3::Down()}, 0.5f,
                                        hitsBuffer, engine::QueryFilter{mask, engine::QueryTriggerInteraction::Ignore});
    for (int i = 0; i < count; ++i) {
        engine::Transform* hit = hitsBuffer[static_cast<std::size_t>(i)].transform;
        if (hit != nullptr && (hit == car || hit->IsChildOf(car))) {
            return true;
        }
    }
    return false;
}

void GoToCarPlayerActor::CheckEnterObstacles()
{
    // A player standing on the car cannot walk to a door from there, so he is put beside it first.
    // One who stands elsewhere goes straight to Chase without the door sides being tested.
    if (PlayerStandsOnCar()) {
        std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
        const bool driverBlocked = obstacleChecker.DriverExitBlocked();
        // The passenger's side is tested only when the driver's is blocked. Driver free gives seat
        // 0, driver blocked and passenger free gives seat 1, and both blocked leads to
        // TeleportInside.
        const bool passengerBlocked = driverBlocked && obstacleChecker.PassengerExitBlocked();
        if (driverBlocked && passengerBlocked) {
            currentState = GoToCarActorState::TeleportInside;
            return;
        }
        const std::size_t seat = driverBlocked ? 1 : 0;
        engine::Transform* exit = seat < seats.size() ? seats[seat].GetOpenPosition() : nullptr;
        if (exit != nullptr && PlayerTransform() != nullptr) {
            PlayerTransform()->SetPositionAndRotation(exit->Position(), exit->Rotation());
        }
    }
    currentState = GoToCarActorState::Chase;
}

int GoToCarPlayerActor::ChooseDoor(const engine::Vector3& player, const engine::Vector3& driverExit,
                                   const engine::Vector3& passengerExit)
{
    // Compares squared distances, which gives the same order without a square root. A player 3
    // away from the driver's side and 4 from the passenger's compares 9 with 16 and gets 0; equal
    // distances give 1.
    return (player - driverExit).SqrMagnitude() < (player - passengerExit).SqrMagnitude() ? 0 : 1;
}

bool GoToCarPlayerActor::AbortTest()
{
    // Input counts only after MinTimeForAbortGoToCar, so a stick still held from walking does not
    // cancel the approach at once. After true the body and the record are gone, so callers must
    // return immediately without touching either.
    if ((xInput != 0.0f || yInput != 0.0f) && engine::Time::GameTime() - timeSinceStartPlay > MinTimeForAbortGoToCar) {
        ForceStop();
        return true;
    }
    return false;
}

// Repeats the choice of the door and one walking step each frame until the player has arrived,
// then fixes him to the car and picks the next state. The door may change on the way, since the
// nearer one is chosen anew every time.
void GoToCarPlayerActor::Chase()
{
    if (AbortTest()) {
        return;
    }
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    engine::Transform* player = PlayerTransform();
    if (player == nullptr || seats.size() < 2 || seats[0].GetOpenPosition() == nullptr || seats[1].GetOpenPosition() == nullptr) {
        // A vehicle with a single seat (a bike) is entered from the driver's side.
        currentOpenDoorIndex = 0;
    } else {
        currentOpenDoorIndex =
            ChooseDoor(player->Position(), seats[0].GetOpenPosition()->Position(), seats[1].GetOpenPosition()->Position());
    }
    const bool arrived = WalkStep();
    engine::Transform* car = CarRoot();
    // The dot product of the two up vectors: 1 for an upright car, 0 for one on its side, -1 for
    // one on its roof. A missing transform counts as upright.
    const float tilt = car != nullptr && player != nullptr ? engine::Vector3::Dot(car->Up(), player->Up()) : 1.0f;
    const Physics::CarVehicleParent* physics = carPresenter->GetCarVehicle();
    const Physics::VehicleAssist* assist = physics != nullptr ? physics->VehicleAssistForUpdate.Get() : nullptr;
    // A car that can right itself is waited for: arrival is not enough until it is upright again
    // and no longer marked as rolled over. Other cars go on at arrival, whatever their tilt.
    const bool goOn = assist != nullptr && assist->autoRollOver
                          ? arrived && tilt >= TeleportDotThreshold && !assist->RolledOver
                          : arrived;
    if (!goOn) {
        return;
    }
    engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr;
    if (animator != nullptr) {
        SetAnimatorFloat(animator, VehicleUtils::PlayerForwardHash, 0.0f);
        SetAnimatorFloat(animator, VehicleUtils::PlayerSideHash, 0.0f);
        // From here the player is placed directly at the door and the seat, so movement coming
        // from the animation would shift him away from those points.
        animator->SetApplyRootMotion(false);
    }
    // The agent is switched off and the rigidbody made kinematic, so that neither navigation nor
    // physics moves the player while he is attached to the car. ResetPlayerBody makes the body
    // dynamic again if the entry is called off.
    if (engine::NavMeshAgent* agent = playerPresenter != nullptr ? playerPresenter->GetNavMeshAgent() : nullptr) {
        if (agent->IsOnNavMesh()) {
            agent->SetStopped(true);
        }
        agent->SetEnabled(false);
    }
    openDoorProgress = 0.0f;
    sitProgress = 0.0f;
    if (engine::Rigidbody* rigidbody = playerPresenter != nullptr ? playerPresenter->GetRigidbody() : nullptr) {
        rigidbody->SetIsKinematic(true);
    }
    if (carStatus->EngineSoundID != -1 && services.soundManager != nullptr) {
        services.soundManager->Stop(carStatus->EngineSoundID);
    }
    // Set to -1 even without a sound manager, so that Stop does not try to stop the same sound a
    // second time.
    carStatus->EngineSoundID = -1;
    // Off before the player is moved against the car, where his colliders would overlap with its
    // body. ResetPlayerBody switches them on again.
    SetAllPlayerColliders(false);
    // Reached only by cars that do not right themselves, since the others had to pass the same
    // threshold above. With a dot of 0.5, a tilt of 60 degrees, the door is skipped and the player
    // is put straight inside.
    if (tilt < TeleportDotThreshold) {
        currentState = GoToCarActorState::TeleportInside;
        return;
    }
    // Attached to the car, so he stays at the door if it still rolls or sways.
    player->SetParent(car, true);
    Helpers::VehicleSit& door = seats[static_cast<std::size_t>(currentOpenDoorIndex)];
    if (engine::Transform* exit = door.GetOpenPosition()) {
        player->SetPositionAndRotation(exit->Position(), exit->Rotation());
    }
    // An open door needs neither the opening animation nor the wait in OpenDoor.
    if (door.IsOpen()) {
        currentState = GoToCarActorState::Sit;
        return;
    }
    if (animator != nullptr) {
        SetAnimatorTrigger(animator, VehicleUtils::PlayerItemUseHash);
    }
    door.Open(true);
    currentState = GoToCarActorState::OpenDoor;
}

// Moves the player one frame closer to the chosen door and tells whether he is there. The agent
// only finds the path: its speeds are zero, and the movement comes from the animation's root
// motion or from the fallback step below, while the turning is done by hand.
bool GoToCarPlayerActor::WalkStep()
{
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    engine::Transform* player = PlayerTransform();
    if (player == nullptr || seats.empty()) {
        return true;
    }
    // The index is held to the last seat, so a single-seat vehicle uses seat 0 even if index 1 had
    // been chosen.
    engine::Transform* exit = seats[static_cast<std::size_t>(std::min<int>(currentOpenDoorIndex, static_cast<int>(seats.size()) - 1))]
                                  .GetOpenPosition();
    // With no outside point there is nothing to walk to. This counts as arrival, so that Chase
    // does not wait forever.
    if (exit == nullptr) {
        return true;
    }
    const engine::Vector3 target = exit->Position();
    engine::Animator* animator = playerPresenter->GetAnimator();
    if (animator != nullptr) {
        animator->SetApplyRootMotion(true);
    }
    engine::NavMeshAgent* agent = playerPresenter->GetNavMeshAgent();
    if (agent != nullptr) {
        agent->SetEnabled(true);
        agent->SetSpeed(0.0f);
        agent->SetAngularSpeed(0.0f);
        if (agent->IsOnNavMesh()) {
            agent->SetStopped(false);
            agent->SetDestination(target);
        }
    }
    if (engine::Rigidbody* rigidbody = playerPresenter->GetRigidbody()) {
        rigidbody->SetConstraints(MovingRigidbodyConstraints);
        rigidbody->SetUseGravity(true);
    }
    // The next corner of the path when the agent stands on a mesh, otherwise the door itself in a
    // straight line.
    const engine::Vector3 steeringTarget = agent != nullptr && agent->IsOnNavMesh() ? agent->SteeringTarget() : target;
    engine::Vector3 direction = steeringTarget - player->Position();
    // Standing exactly on the target leaves no direction to normalise, so the player's own forward
    // is used.
    direction = direction.SqrMagnitude() > 1e-8f ? direction.Normalized() : player->Forward();
    Avoidance(target, direction);
    const engine::Vector3 steering = engine::Quaternion::AngleAxis(currentAvoidAngle, engine::Vector3::Up()) * direction;
    const float turnAngle = FlatAngle(steering, player->Forward());
    const engine::Vector3 local = player->InverseTransformDirection(steering);
    // The detour ends one second after the last blocked frame, as Avoidance renews avoidStartTime
    // each time the way is still blocked.
    if (engine::Time::GameTime() - avoidStartTime > 1.0f) {
        currentAvoidAngle = 0.0f;
    }
    // FlatAngle has no sign, so the side is taken from the local x: positive lies to the right and
    // turns that way. The turn is proportional to the remaining angle and slows down as the player
    // comes to face the target.
    const float sign = local.x >= 0.0f ? 1.0f : -1.0f;
    player->SetRotation(engine::Quaternion::AngleAxis(turnAngle * engine::Time::DeltaTime() * sign * AdditionalPlayerRotateSpeed,
                                                      engine::Vector3::Up()) *
                        player->Rotation());
    if (animator != nullptr) {
        // Slows the walk while turning: facing the target gives 1, a quarter turn 0.75 and a full
        // about-turn 0.5, the lowest value possible.
        SetAnimatorFloat(animator, VehicleUtils::PlayerForwardHash, 1.0f - turnAngle / 360.0f);
        SetAnimatorFloat(animator, VehicleUtils::PlayerSideHash, local.x);
    }
    // A go-to animation without root motion (or none at all) still brings the body to the door.
    if (animator == nullptr || animator->DeltaPosition().SqrMagnitude() < 1e-10f) {
        engine::Vector3 way = steeringTarget - player->Position();
        way.y = 0.0f;
        // Limited to the distance left, so the step cannot overshoot: with 0.05 to go and a full
        // step of 0.08, the player moves 0.05.
        const float step = std::min(way.Magnitude(), WalkFallbackSpeed * engine::Time::DeltaTime());
        if (step > 0.0f) {
            player->SetPosition(player->Position() + way.Normalized() * step);
        }
    }
    if (agent != nullptr && agent->IsOnNavMesh()) {
        // A distance read while the path is still being computed is not taken as arrival.
        return agent->RemainingDistance() < stopChasegDistance && !agent->PathPending();
    }
    // Without a navigation mesh the straight distance decides.
    engine::Vector3 flat = target - player->Position();
    flat.y = 0.0f;
    return flat.Magnitude() < stopChasegDistance;
}

// Adjusts currentAvoidAngle, the detour that WalkStep adds to the walking direction. The angle
// changes only when the straight line to the door is obstructed and the front sensor reports
// contact too, so a distant wall alone does not cause a detour.
void GoToCarPlayerActor::Avoidance(const engine::Vector3& target, const engine::Vector3& direction)
{
    engine::Transform* player = PlayerTransform();
    engine::PhysicsWorld* world = engine::PhysicsWorld::For(GetEngine());
    if (world != nullptr && player != nullptr &&
        world->Linecast(player->Position() + engine::Vector3::Up(), target + engine::Vector3::Up(), nullptr,
                        engine::QueryFilter{collisionLayerMask, engine::QueryTriggerInteraction::Ignore}) &&
        playerPresenter->IsSensorBlocked(Player::CollisionSensorType::Front)) {
        const engine::Vector3 candidate = engine::Quaternion::AngleAxis(currentAvoidAngle, engine::Vector3::Up()) * direction;
        // A further tick is added only once the player has nearly turned to the present detour.
        // Without this test the angle would grow every frame, faster than the body can follow.
        if (currentAvoidAngle == 0.0f || FlatAngle(player->Forward(), candidate) < MinDiffForAvoidtick) {
            const bool right = playerPresenter->IsSensorBlocked(Player::CollisionSensorType::Right);
            const bool left = playerPresenter->IsSensorBlocked(Player::CollisionSensorType::Left);
            // A blocked right side turns the detour left and a blocked left side turns it right.
            // With both blocked, the door decides: positive ticks for the driver's, negative for
            // the others. With neither blocked the angle stays as it is.
            if (right && left) {
                currentAvoidAngle += currentOpenDoorIndex == 0 ? AvoidAnglePerTick : -AvoidAnglePerTick;
            } else if (right) {
                currentAvoidAngle -= AvoidAnglePerTick;
            } else if (left) {
                currentAvoidAngle += AvoidAnglePerTick;
            }
        }
        avoidStartTime = engine::Time::GameTime();
    }
    if (playerPresenter != nullptr) {
        // Cleared after reading, so the next frame judges fresh contacts rather than old ones.
        playerPresenter->ResetSensors();
    }
}

void GoToCarPlayerActor::OpenDoor()
{
    // Tested before AbortTest, so a door that is fully open leads on to Sit even if the stick is
    // moved. OpenDoor is the last step the player can call off; the later ones do not ask.
    if (openDoorProgress >= 1.0f) {
        currentState = GoToCarActorState::Sit;
        return;
    }
    // The layer is raised while the door is being opened, and SitDown lowers it to 0 again.
    SetWeaponLayer(playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr, 1.0f);
    if (AbortTest()) {
        return;
    }
    // The progress is time multiplied by speed, so the step lasts one second divided by
    // openDoorProgressSpeed, plus the frame that notices the full value.
    openDoorProgress = std::min(1.0f, openDoorProgress + engine::Time::DeltaTime() * openDoorProgressSpeed);
}

// Works in two phases on one counter. While ejectProgress is below 1 the exit animations play; in
// the frame it reaches 1, the same call goes on to hand every crew member to the NPC manager and
// empty the car.
void GoToCarPlayerActor::EjectCrew()
{
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr;
    const std::size_t door = static_cast<std::size_t>(currentOpenDoorIndex);
    if (ejectProgress < 1.0f) {
        // True only if a record sits at the player's own door; without one he plays no ejecting
        // animation, though the others still get out by theirs.
        const bool someoneAtDoor = door < carStatus->NpcStatus.size() && carStatus->NpcStatus[door] != nullptr;
        for (std::size_t i = 0; i < seatedNPCs.size(); ++i) {
            if (!seatedNPCs[i].has_value() || carStatus->NpcStatus[i] == nullptr) {
                continue;
            }
            engine::Animator* npcAnimator = seatedNPCs[i]->TransportNpcPresenter()->GetAnimator();
            const bool dead = carStatus->NpcStatus[i]->IsDead;
            if (npcAnimator != nullptr) {
                // Three cases: the dead use their own exit, the one at the player's door is the
                // one being pulled out, and the rest leave by themselves. These triggers are set
                // again in each frame of the phase.
                SetAnimatorTrigger(npcAnimator, dead ? VehicleUtils::NpcDeadExitHash
                                             : (i == door ? VehicleUtils::NpcDeadHash : VehicleUtils::NpcExitHash));
                SetAnimatorBool(npcAnimator, VehicleUtils::NpcMirrorAnimatorHash, i != 0);
            }
            // The player's door was already opened in Chase, so only the others are opened here.
            if (i != door && i < seats.size()) {
                seats[i].Open(true);
            }
        }
        if (animator != nullptr) {
            SetAnimatorBool(animator, VehicleUtils::PlayerMirrorAnimatorHash, someoneAtDoor && door == 1);
            SetAnimatorBool(animator, VehicleUtils::PlayerEjectHash, someoneAtDoor);
        }
        ejectProgress += engine::Time::DeltaTime() * ejectNPCProgressSpeed;
        if (ejectProgress < 1.0f) {
            return;
        }
    }
    ejectProgress = 0.0f;
    if (animator != nullptr) {
        SetAnimatorBool(animator, VehicleUtils::PlayerEjectHash, false);
    }
    const float now = engine::Time::GameTime();
    for (std::size_t i = 0; i < carStatus->NpcStatus.size(); ++i) {
        std::shared_ptr<NPC::NPCStatus> npc = carStatus->NpcStatus[i];
        const bool seatedHere = i < seatedNPCs.size() && seatedNPCs[i].has_value();
        // A living NPC at another door is moved to its outside point before ReleaseSeated detaches
        // the model, so he starts there and not in the seat.
        if (i != door && i < seats.size() && seats[i].IsOpen()) {
            seats[i].Close(true);
            if (seatedHere && npc != nullptr && !npc->IsDead) {
                if (engine::Transform* exit = seats[i].GetOpenPosition()) {
                    seatedNPCs[i]->TransportNpcPresenter()->GetTransform()->SetPositionAndRotation(exit->Position(),
                                                                                                   exit->Rotation());
                }
            }
        }
        if (npc == nullptr) {
            continue;
        }
        engine::SceneObject* model = ReleaseSeated(i);
        const int npcId = npc->NPCID;
        // The NPC pulled out by the player falls, and so does anyone dead; the others are handed
        // over on their feet. With the player at door 0 and two living people inside, seat 0 drops
        // to a ragdoll and seat 1 does not.
        const bool ragdoll = i == door || npc->IsDead;
        if (ragdoll) {
            npc->NPCDieTime = now;
        }
        if (services.npcManager != nullptr) {
            // The manager receives the NPC before DropNPCToRagdoll names it by id, as that call
            // carries nothing but the id and a velocity.
            services.npcManager->TakeControllAboveNPC(model, npc);
            if (ragdoll) {
                services.npcManager->DropNPCToRagdoll(npcId, engine::Vector3::Zero());
            }
        }
        // The flag keeps a car with several people to one crime report, made for the first crew
        // record in seat order.
        if (!ejectReported && services.policeManager != nullptr) {
            ejectReported = true;
            services.policeManager->PlayerCreateCriminal(Police::Criminal::EjectNPCFromVehicle, npcId,
                                                         CarRoot() != nullptr ? CarRoot()->Position() : engine::Vector3::Zero());
        }
    }
    seatedNPCs.clear();
    // With the records gone from the car, its crew belongs to the NPC manager alone, and the next
    // frame can go on to SitDown.
    carStatus->NpcStatus.clear();
}

// Runs every frame of the sitting animation, so the camera and animator settings are simply
// repeated. With a speed of 2 and frames of 0.125 seconds, the progress grows by 0.25, is full
// after four calls, and the fifth switches to Control.
void GoToCarPlayerActor::SitDown()
{
    if (services.cameraManager != nullptr) {
        services.cameraManager->SetMode(CarCameraMode, carInfo->vehicleName, true);
        services.cameraManager->SetFollowTarget(CarRoot(), false);
        const engine::Vector3& size = carInfo->vehicleDimensions;
        // Centres the bounds at half the car's height and shrinks them to nine tenths: a car of 2
        // by 1.5 by 4 gives a centre of (0, 0.75, 0) and a size of (1.8, 1.35, 3.6).
        services.cameraManager->SetFollowTargetBounds({0.0f, size.y / 2.0f, 0.0f}, size * 0.9f);
    }
    if (engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr) {
        SetAnimatorBool(animator, VehicleUtils::PlayerSitMirrorHash, currentOpenDoorIndex != 0);
        SetWeaponLayer(animator, 0.0f);
        SetAnimatorBool(animator, VehicleUtils::PlayerSitHash, true);
    }
    TheftTest();
    if (sitProgress < 1.0f) {
        sitProgress = std::min(1.0f, sitProgress + engine::Time::DeltaTime() * sitProgressSpeed);
        return;
    }
    currentState = GoToCarActorState::Control;
}

void GoToCarPlayerActor::TheftTest()
{
    // SitDown calls this every frame and TeleportInside once more, so the id list is what limits
    // the event to one per vehicle. Play does not clear the list: entering the same car again adds
    // no second theft.
    if (carStatus == nullptr || std::find(vehicleIDs.begin(), vehicleIDs.end(), carStatus->VehicleID) != vehicleIDs.end()) {
        return;
    }
    vehicleIDs.push_back(carStatus->VehicleID);
    if (services.achievementManager != nullptr) {
        services.achievementManager->SendEvent(Global::Achievements::AchievementType::TheftVehicle, 1);
    }
}

// Ends the entry: puts the player in the driver's seat, whichever door he used, and passes the car
// on to the car actor.
void GoToCarPlayerActor::Control()
{
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    for (Helpers::VehicleSit& seat : seats) {
        seat.Close(true);
    }
    if (!seats.empty()) {
        seats[0].ToggleDamageCollider(true);
        engine::Transform* sit = seats[0].GetSitPosition();
        if (sit != nullptr && PlayerTransform() != nullptr) {
            PlayerTransform()->SetParent(CarRoot(), true);
            PlayerTransform()->SetPositionAndRotation(sit->Position(), sit->Rotation());
        }
    }
    if (engine::Animator* animator = playerPresenter != nullptr ? playerPresenter->GetAnimator() : nullptr) {
        SetAnimatorBool(animator, VehicleUtils::PlayerSitMirrorHash, true);
    }
    if (services.questManager != nullptr) {
        // Has to come before the record is moved away below, since it reads the vehicle id from
        // it.
        services.questManager->GetActionReceiver().PlayerGetInVehicleQuestAction(carStatus->VehicleID, carInfo->vehicleName);
    }
    // Taken out before Stop, so that Stop finds no record and leaves it alone. The body is not
    // returned to the pool either: record and presenter go together to the car actor, which is
    // started only after this actor has cleared its own fields.
    std::shared_ptr<CarStatus> status = std::move(carStatus);
    IComplexCarPresenter* presenter = carPresenter;
    Stop();
    carPresenter = nullptr;
    carInfo = nullptr;
    currentState = GoToCarActorState::Inactive;
    if (services.carActor != nullptr) {
        services.carActor->Play(std::move(status), presenter);
    }
}

// Puts the player on the seat without any door or animation and throws the whole crew out in the
// same frame. Control follows in the next one and moves him to the driver's seat if he came in
// elsewhere.
void GoToCarPlayerActor::TeleportInside()
{
    engine::Transform* car = CarRoot();
    std::span<Helpers::VehicleSit> seats = carPresenter->GetSeats();
    const std::size_t door = static_cast<std::size_t>(currentOpenDoorIndex);
    if (PlayerTransform() != nullptr && door < seats.size() && seats[door].GetSitPosition() != nullptr) {
        PlayerTransform()->SetParent(car, true);
        PlayerTransform()->SetPositionAndRotation(seats[door].GetSitPosition()->Position(),
                                                  seats[door].GetSitPosition()->Rotation());
    }
    if (carStatus->HasCrew()) {
        const float now = engine::Time::GameTime();
        for (std::size_t i = 0; i < carStatus->NpcStatus.size(); ++i) {
            std::shared_ptr<NPC::NPCStatus> npc = carStatus->NpcStatus[i];
            if (npc == nullptr) {
                continue;
            }
            if (i < seatedNPCs.size() && seatedNPCs[i].has_value()) {
                // Lifted above the car before being released, so the ragdolls do not start inside
                // its body.
                seatedNPCs[i]->TransportNpcPresenter()->GetTransform()->SetPositionAndRotation(
                    car->Position() + engine::Vector3::Up() * TeleportNPCUpOffset, engine::Quaternion::Identity());
            }
            engine::SceneObject* model = ReleaseSeated(i);
            const int npcId = npc->NPCID;
            if (npc->IsDead) {
                npc->NPCDieTime = now;
            } else if (!ejectReported && services.policeManager != nullptr) {
                ejectReported = true;
                services.policeManager->PlayerCreateCriminal(Police::Criminal::EjectNPCFromVehicle, npcId, car->Position());
            }
            if (services.npcManager != nullptr) {
                services.npcManager->TakeControllAboveNPC(model, npc);
                // Dead or alive, everyone falls here, as there is no usable door to walk out of.
                services.npcManager->DropNPCToRagdoll(npcId, engine::Vector3::Zero());
            }
        }
        seatedNPCs.clear();
        carStatus->NpcStatus.clear();
    }
    TheftTest();
    currentState = GoToCarActorState::Control;
}

// ---- leaving without driving ----

void GoToCarPlayerActor::SetAllPlayerColliders(bool enabled)
{
    for (engine::Collider* collider : playerColliders) {
        if (collider != nullptr) {
            collider->SetEnabled(enabled);
        }
    }
}

// Undoes what Chase did to the player: detaches him, turns physics and root motion back on, and
// switches the colliders on last. It must run while the car's body still exists, because the push
// away needs its position, and because the player must not hang on a body that returns to the
// pool.
void GoToCarPlayerActor::ResetPlayerBody()
{
    engine::Transform* player = PlayerTransform();
    if (player == nullptr) {
        return;
    }
    player->SetParent(nullptr, true);
    if (engine::Animator* animator = playerPresenter->GetAnimator()) {
        animator->SetApplyRootMotion(true);
    }
    if (engine::Rigidbody* rigidbody = playerPresenter->GetRigidbody()) {
        rigidbody->SetIsKinematic(false);
    }
    if (engine::NavMeshAgent* agent = playerPresenter->GetNavMeshAgent()) {
        agent->SetEnabled(false);
    }
    if (engine::Transform* car = CarRoot()) {
        engine::Vector3 away = player->Position() - car->Position();
        if (away.SqrMagnitude() > 1e-8f) {
            // A small push away from the car's origin before the colliders come back: a player at
            // (1, 0, 0) beside a car at the origin ends at (1.1, 0, 0). At the very same point
            // there is no direction, and the push is left out.
            player->SetPosition(player->Position() + away.Normalized() * 0.1f);
        }
    }
    SetAllPlayerColliders(true);
}

void GoToCarPlayerActor::ReleaseCarBody()
{
    if (carPresenter == nullptr) {
        return;
    }
    // Saved while the body still exists, and into the record, so carStatus has to be set when this
    // is called.
    carStatus->SaveData(*carPresenter);
    if (services.poolManager != nullptr) {
        services.poolManager->ReturnToPool(carPresenter->GetRootSceneObject());
    }
    carPresenter = nullptr;
}

// Gives back everything Play took, from the inside out: first the seated NPCs and their models,
// then the body, and last the record. The crew's records stay in NpcStatus, so the owner gets the
// car back with its people.
void GoToCarPlayerActor::ReturnCarToOwner()
{
    for (std::optional<NPC::SitNPC>& seated : seatedNPCs) {
        if (!seated.has_value()) {
            continue;
        }
        NPC::TransportNPCPresenter* presenter = seated->TransportNpcPresenter();
        // Read while the presenter is still set up, because model and presenter go back to the
        // pool separately.
        engine::SceneObject* model = presenter->GetModel();
        presenter->DeInit();
        if (model != nullptr) {
            services.poolManager->ReturnToPool(model);
        }
        services.poolManager->ReturnToPool(presenter);
    }
    seatedNPCs.clear();
    // A second share in the record: ReleaseCarBody still needs carStatus to save into, and the
    // owner gets the record only once it is complete.
    std::shared_ptr<CarStatus> status = carStatus;
    ReleaseCarBody();
    carStatus.reset();
    carInfo = nullptr;
    if (lastVehicleManager != nullptr && status != nullptr) {
        lastVehicleManager->AddVehicleControl(status);
    }
    lastVehicleManager = nullptr;
}

// For the car's destruction: everyone inside leaves as a ragdoll and gets a time of death, those
// alive until now included.
void GoToCarPlayerActor::DropCrew()
{
    if (carStatus == nullptr || !carStatus->HasCrew()) {
        return;
    }
    const float now = engine::Time::GameTime();
    std::span<Helpers::VehicleSit> seats = carPresenter != nullptr ? carPresenter->GetSeats() : std::span<Helpers::VehicleSit>();
    for (std::size_t i = 0; i < carStatus->NpcStatus.size(); ++i) {
        std::shared_ptr<NPC::NPCStatus> npc = carStatus->NpcStatus[i];
        if (i < seats.size()) {
            seats[i].ToggleDamageCollider(false);
        }
        engine::SceneObject* model = ReleaseSeated(i);
        if (npc == nullptr) {
            continue;
        }
        npc->NPCDieTime = now;
        const int npcId = npc->NPCID;
        if (services.npcManager != nullptr) {
            services.npcManager->TakeControllAboveNPC(model, npc);
            services.npcManager->DropNPCToRagdoll(npcId, engine::Vector3::Zero());
        }
    }
    seatedNPCs.clear();
    carStatus->NpcStatus.clear();
}

// Frees the seat's presenter but keeps the model, which passes to the caller. Returns null for a
// seat without a body, so callers may ask for any index.
engine::SceneObject* GoToCarPlayerActor::ReleaseSeated(std::size_t seat)
{
    if (seat >= seatedNPCs.size() || !seatedNPCs[seat].has_value()) {
        return nullptr;
    }
    NPC::TransportNPCPresenter* seated = seatedNPCs[seat]->TransportNpcPresenter();
    if (Common::ModelHelper* helper = seated->GetModelHelper()) {
        // Done before DeInit, while the presenter still has its model helper.
        helper->SaveBonesCache();
    }
    engine::SceneObject* model = seated->GetModel();
    if (model != nullptr) {
        // Detached before the presenter returns to the pool, because the model goes on being used
        // by the NPC manager.
        model->GetTransform()->SetParent(nullptr, true);
    }
    seated->DeInit();
    services.poolManager->ReturnToPool(seated);
    seatedNPCs[seat].reset();
    return model;
}

void GoToCarPlayerActor::ForceStop()
{
    // The order matters: Stop still needs the record for the sound, ResetPlayerBody still needs
    // the body, and ReturnCarToOwner lets go of both. The default actor starts last, when the
    // player stands free.
    Stop();
    ResetPlayerBody();
    ReturnCarToOwner();
    currentState = GoToCarActorState::Inactive;
    if (services.defaultActor != nullptr) {
        services.defaultActor->Play();
    }
}

// Common to all endings and harmless when repeated. It keeps the record and the body, so the
// caller still has to hand them on or release them.
void GoToCarPlayerActor::Stop()
{
    Subscribe(false);
    if (services.vfxManager != nullptr && !damageVFX.Type().empty() &&
        damageVFX.Type() != VehicleDamageEffectParametrs::NoEffect) {
        services.vfxManager->StopEffect(damageVFX);
    }
    // Marks the effect as ended, so that a second Stop does not stop it again.
    damageVFX.Set(std::string(VehicleDamageEffectParametrs::NoEffect));
    if (carStatus != nullptr) {
        if (carStatus->EngineSoundID != -1 && services.soundManager != nullptr) {
            services.soundManager->Stop(carStatus->EngineSoundID);
        }
        carStatus->EngineSoundID = -1;
    }
    xInput = yInput = 0.0f;
    currentAvoidAngle = 0.0f;
    avoidStartTime = 0.0f;
    if (playerPresenter != nullptr) {
        playerPresenter->ToggleCollisionSensors(false);
        // Stands again unless the drive goes on (the car actor seats the body once more).
        if (engine::Animator* animator = playerPresenter->GetAnimator()) {
            SetAnimatorBool(animator, VehicleUtils::PlayerSitHash, false);
        }
    }
    isStopped = true;
}

// ---- answers ----

engine::Vector3 GoToCarPlayerActor::GetPlayerPosition() const
{
    return PlayerTransform() != nullptr ? PlayerTransform()->Position() : engine::Vector3::Zero();
}

engine::Quaternion GoToCarPlayerActor::GetPlayerRotation() const
{
    return PlayerTransform() != nullptr ? PlayerTransform()->Rotation() : engine::Quaternion::Identity();
}

// Reports the speed of the car's body, not of the walking player, and zero while there is no such
// body.
engine::Vector3 GoToCarPlayerActor::GetPlayerVelocity() const
{
    const Physics::CarVehicleParent* physics = carPresenter != nullptr ? carPresenter->GetCarVehicle() : nullptr;
    const engine::Rigidbody* rigidbody = physics != nullptr ? physics->Body() : nullptr;
    return rigidbody != nullptr ? rigidbody->Velocity() : engine::Vector3::Zero();
}

void GoToCarPlayerActor::PlayerHit(float, DamageType damageType, const engine::Vector3& hitPos, const engine::Vector3& hitDir)
{
    // The damage value is not used; a bullet merely shows blood, with the direction reversed so
    // that it points back to where the shot came from.
    if (damageType == DamageType::Bullet && services.vfxManager != nullptr) {
        bloodVFX.Set(hitPos, -hitDir);
        services.vfxManager->EmitEffect(bloodVFX);
    }
}

void GoToCarPlayerActor::PlayerDie()
{
    // The car does not go down with the player: its body is saved and freed, and the record goes back to
    // the owner it came from with its crew, so that nothing answers for a vehicle nobody holds.
    const bool held = !isStopped;
    Stop();
    ResetPlayerBody();
    if (held && carStatus != nullptr) {
        ReturnCarToOwner();
    }
    currentState = GoToCarActorState::Inactive;
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play();
    }
}

bool GoToCarPlayerActor::IsContainsID(int id) const
{
    // After Stop the answer is no, even if the record is still held, so hits on the id no longer
    // reach this actor.
    return !isStopped && carPresenter != nullptr && carStatus != nullptr && carStatus->VehicleID == id;
}

bool GoToCarPlayerActor::IsVehicleAlive() const { return carStatus != nullptr && !carStatus->IsDead; }

float GoToCarPlayerActor::GetVehicleHP() const { return carStatus != nullptr ? carStatus->CurrentHealth : 0.0f; }

float GoToCarPlayerActor::GetVehicleMaxHP() const
{
    return carInfo != nullptr ? static_cast<float>(carInfo->defaultHealth) : 0.0f;
}

void GoToCarPlayerActor::RepairVehicle(float amount)
{
    if (carStatus == nullptr || carInfo == nullptr) {
        return;
    }
    // Keeps the health between 0 and the model's default: 80 plus 50 with a default of 100 gives
    // 100.
    carStatus->CurrentHealth = std::clamp(carStatus->CurrentHealth + amount, 0.0f, static_cast<float>(carInfo->defaultHealth));
    RefreshDamageEffect();
}

void GoToCarPlayerActor::SetCarRemovableInactiveSector(int idCar, bool removableInactiveSector)
{
    if (carStatus != nullptr && carStatus->VehicleID == idCar) {
        carStatus->RemovableInactiveSector = removableInactiveSector;
    }
}

// Has to follow each change of the health, so that the visible damage matches the record; without
// a body or effects manager it does nothing.
void GoToCarPlayerActor::RefreshDamageEffect()
{
    if (carStatus != nullptr && carPresenter != nullptr && services.vfxManager != nullptr) {
        VehicleUtils::ProcessDamageEffect(*carStatus, damageVFX, *services.vfxManager, carPresenter->GetDamageParticlePoint());
    }
}

void GoToCarPlayerActor::Hit(int ownerID, int, float damage, DamageType, const engine::Vector3&, const engine::Vector3&)
{
    // IsContainsID comes first because it also proves that carStatus is set, which the next test
    // relies on.
    if (!IsContainsID(ownerID) || carStatus->IsDead || carInfo == nullptr) {
        return;
    }
    // Honoured here as in every other vehicle actor: an invulnerable car and the stay-alive god mode take nothing.
    if (carInfo->invulnerable || (services.dontDieManager != nullptr && services.dontDieManager->IsGodMode())) {
        return;
    }
    // Not held at 0: with 30 left, a hit of 50 gives -20 and the car is destroyed, while a hit of
    // 20 leaves 10 and the approach goes on.
    carStatus->CurrentHealth -= damage;
    RefreshDamageEffect();
    // Destroyed only at 0, as every other vehicle is.
    if (carStatus->CurrentHealth > 0.0f) {
        return;
    }
    Stop();
    // The player is freed before the body goes, and ends up as a ragdoll below instead of walking
    // away.
    ResetPlayerBody();
    // The crew leaves as ragdolls before the wreck is built, so no NPC goes back to the pool inside the body.
    DropCrew();
    ReleaseCarBody();
    // Moved out after ReleaseCarBody has saved into it. This actor then holds nothing of the car,
    // and the owner is forgotten because the record goes to the destroyed vehicles and not back to
    // it.
    std::shared_ptr<CarStatus> status = std::move(carStatus);
    carInfo = nullptr;
    lastVehicleManager = nullptr;
    currentState = GoToCarActorState::Inactive;
    if (services.ragdollActor != nullptr) {
        services.ragdollActor->Play();
    }
    if (services.destroyedVehiclesManager != nullptr) {
        services.destroyedVehiclesManager->DestroyVehicle(status);
    }
}

} // namespace Zumbra::Velk::Mission::Vehicle
