/*
 * Implements the actions and decisions that an AI car's behaviour graph is built from, and
 * registers them with the reflection system. A node object serves several cars, so what must last
 * from frame to frame sits in the car's container, status and autopilot or in the controller's
 * CacheFloat, while node members hold settings, scratch buffers and cached hashes. Path planning
 * is spread over frames: one decision places a request under the vehicle id, a later one polls for
 * the points and hands them to the autopilot. Where a service or car part is missing, a node does
 * nothing or answers with a fixed default. RegisterCarBehaviourTypes must run before graph assets
 * are loaded.
 */
#include "game/world/smartcars/CarBehaviourNodes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/IAerostatManager.h"
#include "game/framework/pool/PoolManager.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/core/NPCPresenters.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"
#include "game/quests/IQuestManager.h"
#include "game/services/sound/SoundManager.h"
#include "game/vehicles/IVehiclePresenter.h"
#include "game/vehicles/physics/VehicleParent.h"
#include "game/vehicles/presenters/VehicleModelHelper.h"
#include "game/vehicles/records/VehicleStatus.h"
#include "game/world/IMapManager.h"
#include "game/world/pathfinding/IPathfindManager.h"
#include "game/world/roads/RoadMap.h"
#include "game/world/smartcars/CarAutopilotController.h"
#include "game/world/smartcars/SmartCarTypes.h"
#include "game/world/traffic/TrafficManager.h"

#include <algorithm>
#include <stdexcept>

namespace NS = Zumbra::Velk::Mission::SmartCars::Behaviour;

// The string is the registered type name, written out separately from the C++ name, so renaming or
// moving the class does not change it by itself. Implements ties the type to the interface the
// graph stores its nodes by, and ENGINE_FIELD exposes a member under its own C++ name, so renaming
// a member does change what reflection sees.
ENGINE_REFLECT(NS::Actions::DrawMapIcon, "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.DrawMapIcon")
{
    t.Implements<NS::CarAction>();
    ENGINE_FIELD(mapIcon);
}
ENGINE_REFLECT(NS::Actions::EjectNPCFromCar, "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.EjectNPCFromCar")
{
    t.Implements<NS::CarAction>();
}
ENGINE_REFLECT(NS::Actions::EnableLightBeacons, "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.EnableLightBeacons")
{
    t.Implements<NS::CarAction>();
    ENGINE_FIELD(isActivation);
}
ENGINE_REFLECT(NS::Actions::FullThrottleAction, "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.FullThrottleAction")
{
    t.Implements<NS::CarAction>();
}
ENGINE_REFLECT(NS::Actions::PlaySpecificCarProcessSound,
               "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.PlaySpecificCarProcessSound")
{
    t.Implements<NS::CarAction>();
    ENGINE_FIELD(sound);
}
ENGINE_REFLECT(NS::Actions::StopCar, "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.StopCar")
{
    t.Implements<NS::CarAction>();
}
ENGINE_REFLECT(NS::Actions::StopSpecificCarProcessSound,
               "Zumbra.Velk.Mission.SmartCars.Behaviour.Actions.StopSpecificCarProcessSound")
{
    t.Implements<NS::CarAction>();
}

// Holds the comparison settings, operator and threshold, for checks on a float; the concrete
// checks supply the tested number through GetCheckValue.
ENGINE_REFLECT(NS::Decisions::CheckFloatValueCarDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckFloatValueCarDecision")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(operationsFunc);
    ENGINE_FIELD(value);
}
ENGINE_REFLECT(NS::Decisions::CheckIntValueCarDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckIntValueCarDecision")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(operationsFunc);
    ENGINE_FIELD(value);
}
ENGINE_REFLECT(NS::Decisions::AlwaysTrueDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.AlwaysTrueDecision") { t.Implements<NS::CarDecision>(); }
// This block and the four after it list no interface or field of their own; operationsFunc and
// value are registered on the int and float check types above.
ENGINE_REFLECT(NS::Decisions::CheckGroundedWheelsDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckGroundedWheelsDecision") {}
ENGINE_REFLECT(NS::Decisions::CheckHealthDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckHealthDecision") {}
ENGINE_REFLECT(NS::Decisions::CheckPlayerVelocityDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckPlayerVelocityDecision") {}
ENGINE_REFLECT(NS::Decisions::CheckTotalTimeStackDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckTotalTimeStackDecision") {}
ENGINE_REFLECT(NS::Decisions::CheckUpDotVehicleDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckUpDotVehicleDecision") {}
ENGINE_REFLECT(NS::Decisions::CheckVelocityDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CheckVelocityDecision")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(minVelocity);
}
ENGINE_REFLECT(NS::Decisions::CreatePathRequestToCriminalPosition, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CreatePathRequestToCriminalPosition")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::CreatePathRequestToExitPoint, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CreatePathRequestToExitPoint")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::CreatePathRequestToPlayer, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CreatePathRequestToPlayer")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(useRandomOffsetForward);
    ENGINE_FIELD(randomOffsetForward);
}
ENGINE_REFLECT(NS::Decisions::CreatePathRequestToRandomInactiveSector,
               "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.CreatePathRequestToRandomInactiveSector")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::DistanceToPlayer, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.DistanceToPlayer")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(distance);
}
ENGINE_REFLECT(NS::Decisions::DriverIsDead, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.DriverIsDead") { t.Implements<NS::CarDecision>(); }
ENGINE_REFLECT(NS::Decisions::GetPathFromQuestManager, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.GetPathFromQuestManager")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::GetPathFromRequest, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.GetPathFromRequest") { t.Implements<NS::CarDecision>(); }
ENGINE_REFLECT(NS::Decisions::GetPathToPlayer, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.GetPathToPlayer") { t.Implements<NS::CarDecision>(); }
ENGINE_REFLECT(NS::Decisions::IsInWater, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.IsInWater")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(InWaterTypes);
}
// The field is itself a list of decisions, so one transition, which asks exactly one decision, can
// still depend on several.
ENGINE_REFLECT(NS::Decisions::MultiDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.MultiDecision")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(decisions);
}
ENGINE_REFLECT(NS::Decisions::PlayerInPoliceSearchRadius, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.PlayerInPoliceSearchRadius")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::PoliceStarsGraterThan, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.PoliceStarsGraterThan")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(policeStars);
}
ENGINE_REFLECT(NS::Decisions::RemovePathRequest, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.RemovePathRequest") { t.Implements<NS::CarDecision>(); }
ENGINE_REFLECT(NS::Decisions::RemovePathRequestToPlayer, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.RemovePathRequestToPlayer")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::TargetWayPointReached, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.TargetWayPointReached")
{
    t.Implements<NS::CarDecision>();
}
ENGINE_REFLECT(NS::Decisions::WaitTimeDecision, "Zumbra.Velk.Mission.SmartCars.Behaviour.Decisions.WaitTimeDecision")
{
    t.Implements<NS::CarDecision>();
    ENGINE_FIELD(waitTime);
}

namespace Zumbra::Velk::Mission::SmartCars::Behaviour {

using engine::Vector3;

namespace {

// Falls back in steps: the way point sensor, then the car's own position, then the world origin
// when there is no presenter. Path requests start from this point.
Vector3 SensorPosition(const CarContainer& car)
{
    const engine::Transform* sensor = car.Presenter != nullptr ? car.Presenter->GetWayPointSensorTransform() : nullptr;
    return sensor != nullptr ? sensor->Position() : (car.Presenter != nullptr ? car.Presenter->GetPosition() : Vector3::Zero());
}

// Without a sensor the direction is world +Z, not the car's own heading.
Vector3 SensorForward(const CarContainer& car)
{
    const engine::Transform* sensor = car.Presenter != nullptr ? car.Presenter->GetWayPointSensorTransform() : nullptr;
    return sensor != nullptr ? sensor->Forward() : Vector3(0.0f, 0.0f, 1.0f);
}

// The id under which path requests, map icons and quest routes are looked up. A car without a
// status yields -1, and callers pass that on unchecked.
int VehicleID(const CarContainer& car) { return car.Status != nullptr ? car.Status->VehicleID : -1; }

// Places a request from the sensor to target under the vehicle id. No handle is kept: HandOverPath
// and the two remove decisions find the request again by the same id, so they all have to use
// VehicleID. False means there is no path manager or it did not accept the request.
bool PlaceRequest(CarBehaviourController& controller, const Vector3& target)
{
    Pathfinding::IPathfindManager* paths = controller.PathfindMng();
    return paths != nullptr &&
           paths->CreatePathRequest(VehicleID(controller.Car), SensorPosition(controller.Car), target,
                                    Pathfinding::RequestAgent::Car);
}

// Polls for the result of an earlier PlaceRequest. Until the manager delivers points it returns
// false and leaves the autopilot's current way points alone, so a transition can ask again each
// frame. It returns true once points were delivered, even if the car has no autopilot to take
// them.
bool HandOverPath(CarBehaviourController& controller, std::vector<Vector3>& points)
{
    Pathfinding::IPathfindManager* paths = controller.PathfindMng();
    if (paths == nullptr || !paths->GetPointsFromPathRequest(VehicleID(controller.Car), points)) {
        return false;
    }
    if (controller.Car.Autopilot != nullptr) {
        controller.Car.Autopilot->SetWayPoints(points);
    }
    return true;
}

// The presenter type does not expose a body itself, so this asks at run time whether the object
// also implements IRigidBody. dynamic_cast of a null presenter gives null, so no separate check is
// needed.
engine::Rigidbody* BodyOf(const CarContainer& car)
{
    auto* withBody = dynamic_cast<Zumbra::Velk::Mission::Common::IRigidBody*>(car.Presenter);
    return withBody != nullptr ? withBody->GetRigidBody() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- actions

namespace Actions {

// Runs every frame of the state, so the icon follows the car; the vehicle id tells the manager
// which icon is meant.
void DrawMapIcon::DoAction(CarBehaviourController& controller)
{
    const CarContainer& car = controller.Car;
    if (controller.MapMng() != nullptr && car.Presenter != nullptr) {
        controller.MapMng()->SetMapIcon(VehicleID(car), mapIcon, car.Presenter->GetPosition(), car.Presenter->GetRotation());
    }
}

// Empties the car over many calls. The first call picks the way out and starts animations and
// doors, the following ones only add up time, and the last one turns the seated figures into free
// NPCs. Progress is kept in the car's EjectType and EjectProgress because this action object is
// shared between cars.
void EjectNPCFromCar::DoAction(CarBehaviourController& controller)
{
    CarContainer& car = controller.Car;
    if (car.NPCSits.empty() || car.Status == nullptr || car.Presenter == nullptr) {
        return;
    }
    // The type is chosen once and then kept, so a car that slows down halfway does not switch
    // animation or duration. A type set beforehand is respected. With an aerostat controller the
    // crew jumps at any speed; otherwise only above JumpOutSpeed, and exactly that speed still
    // means GoOut. A car without VehicleParent counts as standing.
    if (car.EjectType == NpcEjectFromCarType::None) {
        const float speed = car.VehicleParent != nullptr ? car.VehicleParent->velMag : 0.0f;
        car.EjectType = car.Status->AerostatController != nullptr || speed > JumpOutSpeed ? NpcEjectFromCarType::JumpOut
                                                                                           : NpcEjectFromCarType::GoOut;
    }
    // The hashes depend only on the parameter names, so they are computed on first use and then
    // serve all cars; -1 marks them as not computed yet.
    if (mirrorHash == -1) {
        mirrorHash = engine::Animator::StringToHash("mirror");
        exitHash = engine::Animator::StringToHash("exit");
        jumpOutHash = engine::Animator::StringToHash("JumpOut");
    }
    std::span<Vehicle::Helpers::VehicleSit> seats = car.Presenter->GetSeats();
    std::vector<std::shared_ptr<NPC::NPCStatus>>& crew = car.Status->NpcStatus;
    // The same index addresses seats, crew and seat occupants, but the lists may differ in length,
    // hence the bounds check on crew. Dead crew members stay seated. The test is repeated at
    // release, so someone who dies during the animation is left in the car too.
    const auto living = [&](std::size_t i) {
        return car.NPCSits[i].has_value() && i < crew.size() && crew[i] != nullptr && !crew[i]->IsDead;
    };
    // A negative progress means the ejection has not begun. Setting it to 0 at the end of this
    // block keeps the triggers from firing again on later frames.
    if (car.EjectProgress < 0.0f) {
        if (car.EjectType != NpcEjectFromCarType::GoOut && car.EjectType != NpcEjectFromCarType::JumpOut) {
            throw std::out_of_range("EjectType");
        }
        for (std::size_t i = 0; i < car.NPCSits.size(); ++i) {
            if (!living(i)) {
                continue;
            }
            if (NPC::TransportNPCPresenter* seated = car.NPCSits[i]->TransportNpcPresenter()) {
                if (engine::Animator* animator = seated->GetAnimator()) {
                    // Seat 0 plays the animation as authored and the other seats play it mirrored.
                    animator->SetBool(mirrorHash, i != 0);
                    animator->SetTrigger(car.EjectType == NpcEjectFromCarType::GoOut ? exitHash : jumpOutHash);
                }
            }
            if (i < seats.size()) {
                seats[i].Open(true);
            }
        }
        car.EjectProgress = 0.0f;
    }
    const float duration = car.EjectType == NpcEjectFromCarType::JumpOut ? JumpOutDuration : GoOutDuration;
    // Time is added after the comparison, so release falls on the call after the duration is
    // filled. With a duration of 1 s and frames of 0.25 s, the first call leaves 0.25, the fourth
    // leaves 1.0, and the fifth releases the crew.
    if (car.EjectProgress < duration) {
        car.EjectProgress += engine::Time::DeltaTime();
        return;
    }
    NPC::INPCManager* npcManager = controller.NPCMng();
    for (std::size_t i = 0; i < car.NPCSits.size(); ++i) {
        if (!living(i)) {
            continue;
        }
        NPC::TransportNPCPresenter* seated = car.NPCSits[i]->TransportNpcPresenter();
        if (seated == nullptr) {
            continue;
        }
        engine::SceneObject* model = seated->GetModel();
        // This copy of the shared pointer keeps the status alive after the crew slot is cleared
        // below.
        std::shared_ptr<NPC::NPCStatus> status = crew[i];
        const int npcId = status->NPCID;
        // The model must leave the seated presenter before that presenter goes back to the pool,
        // because the model lives on as the free NPC.
        if (model != nullptr) {
            model->GetTransform()->SetParent(nullptr, true);
        }
        if (car.EjectType == NpcEjectFromCarType::JumpOut) {
            // The push points from the seat to its door position, so each NPC flies out on its own
            // side. A seat at (0,0,0) with its door at (1.5,0,0) gives (1.5,0,0) times
            // JumpOutKick. If either position is missing, the NPC drops without a push.
            Vector3 kick = Vector3::Zero();
            if (i < seats.size() && seats[i].GetSitPosition() != nullptr && seats[i].GetOpenPosition() != nullptr) {
                kick = seats[i].GetOpenPosition()->Position() - seats[i].GetSitPosition()->Position();
            }
            if (npcManager != nullptr) {
                // The NPC manager takes over the model and status first; the ragdoll call then
                // refers to the NPC by id alone.
                npcManager->TakeControllAboveNPC(model, status);
                npcManager->DropNPCToRagdoll(npcId, kick * JumpOutKick);
            }
        } else {
            // Places the model at the door before the handover, so the NPC starts out beside the
            // car. Without a door position it stays where it sat.
            if (i < seats.size() && seats[i].GetOpenPosition() != nullptr && model != nullptr) {
                model->GetTransform()->SetPositionAndRotation(seats[i].GetOpenPosition()->Position(),
                                                              seats[i].GetOpenPosition()->Rotation());
            }
            if (npcManager != nullptr) {
                npcManager->TakeControllAboveNPC(model, status);
            }
        }
        seated->DeInit();
        if (controller.PoolMng() != nullptr) {
            controller.PoolMng()->ReturnToPool(seated);
        }
        // Clearing both slots makes living() false for this index, so further runs of the action
        // in the same state skip it. A cleared slot 0 also makes DriverIsDead answer true.
        car.NPCSits[i].reset();
        crew[i] = nullptr;
    }
    car.EjectType = NpcEjectFromCarType::None;
}

// The action repeats each frame, so the active state is compared first and SetActive is called
// only on a change.
void EnableLightBeacons::DoAction(CarBehaviourController& controller)
{
    if (controller.Car.Presenter == nullptr) {
        return;
    }
    if (Vehicle::Helpers::BeaconLights* beacons = controller.Car.Presenter->GetVehicleBeaconLights()) {
        if (beacons->GetSceneObject()->ActiveSelf() != isActivation) {
            beacons->GetSceneObject()->SetActive(isActivation);
        }
    }
}

// Drives straight on without a planned path. The single way point is set anew on each call from
// the current position, so it moves ahead with the car: at (10,0,0) facing (0,0,1) it lies at
// (10,0,AheadDistance).
void FullThrottleAction::DoAction(CarBehaviourController& controller)
{
    const CarContainer& car = controller.Car;
    if (car.Presenter == nullptr || car.Autopilot == nullptr) {
        return;
    }
    // The buffer belongs to the shared action, so it still holds the point of the previous call,
    // possibly another car's. Without the clear the list would grow every frame.
    points.clear();
    points.push_back(car.Presenter->GetPosition() + SensorForward(car) * AheadDistance);
    car.Autopilot->SetWayPoints(points);
}

// A positive SpecificProcessSoundID means the sound is already running, which keeps this per-frame
// action from starting a new one each time. StopSpecificCarProcessSound resets the id and so
// allows the next start.
void PlaySpecificCarProcessSound::DoAction(CarBehaviourController& controller)
{
    CarContainer& car = controller.Car;
    if (car.Status == nullptr || car.Status->SpecificProcessSoundID > 0 || controller.SoundMng() == nullptr ||
        car.Presenter == nullptr) {
        return;
    }
    engine::SceneObject* root = car.Presenter->GetRootSceneObject();
    car.Status->SpecificProcessSoundID =
        controller.SoundMng()->Play(sound, root != nullptr ? root->GetTransform() : nullptr, 1.0f);
}

// Repeats every frame while the state lasts, so way points given to the autopilot in the meantime
// are dropped again.
void StopCar::DoAction(CarBehaviourController& controller)
{
    if (controller.Car.Autopilot != nullptr) {
        controller.Car.Autopilot->StopMoveClearPath();
    }
}

void StopSpecificCarProcessSound::DoAction(CarBehaviourController& controller)
{
    CarContainer& car = controller.Car;
    if (car.Status == nullptr || car.Status->SpecificProcessSoundID <= 0) {
        return;
    }
    if (controller.SoundMng() != nullptr) {
        controller.SoundMng()->Stop(car.Status->SpecificProcessSoundID);
    }
    // Reset even when there is no sound manager, so that PlaySpecificCarProcessSound is not
    // blocked by an old id.
    car.Status->SpecificProcessSoundID = -1;
}

} // namespace Actions

// ---------------------------------------------------------------- decisions

namespace Decisions {

// Reads as "tested operator value", with the configured value on the right. LessThan and
// GreaterThan are strict; Equal allows the small tolerance of Approximately, since computed floats
// rarely match exactly.
bool CheckFloatValueCarDecision::Check(float tested) const
{
    switch (operationsFunc) {
    case OperationsFunc::LessThan:
        return tested < value;
    case OperationsFunc::GreaterThan:
        return tested > value;
    case OperationsFunc::Equal:
        return engine::Mathf::Approximately(value, tested);
    }
    // Reached only if operationsFunc holds a number outside the enumerators above; the check then
    // fails.
    return false;
}

bool CheckIntValueCarDecision::Check(int tested) const
{
    switch (operationsFunc) {
    case OperationsFunc::LessThan:
        return tested < value;
    case OperationsFunc::GreaterThan:
        return tested > value;
    case OperationsFunc::Equal:
        return tested == value;
    }
    return false;
}

bool AlwaysTrueDecision::GetDecision(CarBehaviourController&) { return true; }

// A car without VehicleParent counts as having no wheel on the ground, so a LessThan check with a
// positive value passes for it.
int CheckGroundedWheelsDecision::GetCheckValue(CarBehaviourController& controller)
{
    return controller.Car.VehicleParent != nullptr ? controller.Car.VehicleParent->groundedWheels : 0;
}

// Gives health as a fraction of the default, not in points: 50 of 200 yields 0.25, so the
// threshold has to be a fraction as well. Missing data or a default of 0, which would divide by
// zero, reads as 0, the same as a wrecked car.
float CheckHealthDecision::GetCheckValue(CarBehaviourController& controller)
{
    const CarContainer& car = controller.Car;
    if (car.Status == nullptr || car.Status->Info == nullptr || car.Status->Info->defaultHealth == 0) {
        return 0.0f;
    }
    return car.Status->CurrentHealth / static_cast<float>(car.Status->Info->defaultHealth);
}

float CheckPlayerVelocityDecision::GetCheckValue(CarBehaviourController& controller)
{
    return controller.PlayerMng() != nullptr ? controller.PlayerMng()->GetPlayerVelocity().Magnitude() : 0.0f;
}

// Reads the time total the autopilot keeps; this check neither advances nor resets it.
float CheckTotalTimeStackDecision::GetCheckValue(CarBehaviourController& controller)
{
    return controller.Car.Autopilot != nullptr ? controller.Car.Autopilot->TotalStackedTime : 0.0f;
}

// Without VehicleParent the value is 0, which fails a GreaterThan check for any threshold of 0 or
// more.
float CheckUpDotVehicleDecision::GetCheckValue(CarBehaviourController& controller)
{
    return controller.Car.VehicleParent != nullptr ? controller.Car.VehicleParent->upDot : 0.0f;
}

// True when the car is slower than minVelocity, not faster. A car without a rigid body counts as
// standing still, so it passes for any positive minVelocity. Vertical motion counts too, as the
// full vector length is used.
bool CheckVelocityDecision::GetDecision(CarBehaviourController& controller)
{
    const engine::Rigidbody* body = BodyOf(controller.Car);
    const float velocity = body != nullptr ? body->Velocity().Magnitude() : 0.0f;
    return velocity < minVelocity;
}

// Asks the police manager where to search, so the target is its search position and not directly
// the player's. With no police manager the request goes to the world origin.
bool CreatePathRequestToCriminalPosition::GetDecision(CarBehaviourController& controller)
{
    const Vector3 target = controller.PoliceMng() != nullptr ? controller.PoliceMng()->SearchCriminalPosition() : Vector3::Zero();
    return PlaceRequest(controller, target);
}

// Aims at a point AheadDistance in front of the sensor, moved onto the navigation mesh. If there
// is no navigation world or no mesh within SampleDistance of that point, the target stays the
// start point and the request leads nowhere new, yet it is still placed.
bool CreatePathRequestToExitPoint::GetDecision(CarBehaviourController& controller)
{
    const Vector3 from = SensorPosition(controller.Car);
    const Vector3 ahead = from + SensorForward(controller.Car) * AheadDistance;
    Vector3 target = from;
    if (const engine::NavigationWorld* world = controller.Navigation()) {
        engine::NavMeshHit hit;
        if (world->SamplePosition(ahead, SampleDistance, engine::kNavAllAreas, hit)) {
            target = hit.position;
        }
    }
    return PlaceRequest(controller, target);
}

bool CreatePathRequestToPlayer::GetDecision(CarBehaviourController& controller)
{
    Player::IPlayerManager* player = controller.PlayerMng();
    Vector3 target = player != nullptr ? player->GetPlayerPosition() : Vector3::Zero();
    // The offset runs along the player's facing and is drawn anew on each call. A player at
    // (5,0,20) facing (0,0,1) with a draw of 10 gives the target (5,0,30). If the presenter or its
    // transform is missing, the plain player position is used.
    if (useRandomOffsetForward && player != nullptr) {
        if (const Player::IPlayerPresenter* presenter = player->GetCurrentPlayerPresenter()) {
            if (const engine::Transform* body = presenter->GetTransform()) {
                target += body->Forward() * randomOffsetForward.Random();
            }
        }
    }
    return PlaceRequest(controller, target);
}

// Unlike the other request decisions it has no substitute target: without a road point nothing is
// requested and the answer is false.
bool CreatePathRequestToRandomInactiveSector::GetDecision(CarBehaviourController& controller)
{
    const RoadSystem::RoadPoint* point =
        controller.TrafficMng() != nullptr ? controller.TrafficMng()->GetRandomRoadPointInactiveSector() : nullptr;
    return point != nullptr && PlaceRequest(controller, point->Point);
}

// Straight-line distance including height, and strict: a car exactly at distance is not near
// enough.
bool DistanceToPlayer::GetDecision(CarBehaviourController& controller)
{
    if (controller.Car.Presenter == nullptr || controller.PlayerMng() == nullptr) {
        return false;
    }
    return Vector3::Distance(controller.Car.Presenter->GetPosition(), controller.PlayerMng()->GetPlayerPosition()) < distance;
}

// The driver is crew slot 0. An absent driver counts as dead, so this is also true for a car
// without crew and after EjectNPCFromCar has cleared the slot.
bool DriverIsDead::GetDecision(CarBehaviourController& controller)
{
    const CarContainer& car = controller.Car;
    if (car.Status == nullptr || car.Status->NpcStatus.empty() || car.Status->NpcStatus[0] == nullptr) {
        return true;
    }
    return car.Status->NpcStatus[0]->IsDead;
}

// Always answers true, so the transition takes its true branch whether or not the quest has a
// route. A null route stops the car; a route that exists but is empty is still passed to the
// autopilot.
bool GetPathFromQuestManager::GetDecision(CarBehaviourController& controller)
{
    if (controller.Car.Autopilot == nullptr) {
        return true;
    }
    const std::vector<Vector3>* route =
        controller.QuestMng() != nullptr ? controller.QuestMng()->GetQuestVehicleWayPoints(VehicleID(controller.Car)) : nullptr;
    if (route != nullptr) {
        controller.Car.Autopilot->SetWayPoints(*route);
    } else {
        controller.Car.Autopilot->StopMoveClearPath();
    }
    return true;
}

bool GetPathFromRequest::GetDecision(CarBehaviourController& controller) { return HandOverPath(controller, points); }

bool GetPathToPlayer::GetDecision(CarBehaviourController& controller) { return HandOverPath(controller, points); }

// Compares the water type at the car's position with the configured list; an empty list never
// matches.
bool IsInWater::GetDecision(CarBehaviourController& controller)
{
    if (controller.WaterMng() == nullptr || controller.Car.Presenter == nullptr) {
        return false;
    }
    const Water::WaterInteractionType type = controller.WaterMng()->GetWaterInteractionType(controller.Car.Presenter->GetPosition());
    return std::find(InWaterTypes.begin(), InWaterTypes.end(), type) != InWaterTypes.end();
}

// Logical AND over the list, except that an empty list gives false instead of true, and a null
// entry counts as a no. For answers true, false, true the third decision is still asked and the
// result is false.
bool MultiDecision::GetDecision(CarBehaviourController& controller)
{
    if (decisions.empty()) {
        return false;
    }
    bool all = true;
    for (const auto& decision : decisions) {
        // Every decision runs: some have effects of their own.
        if (decision == nullptr || !decision->GetDecision(controller)) {
            all = false;
        }
    }
    return all;
}

bool PlayerInPoliceSearchRadius::GetDecision(CarBehaviourController& controller)
{
    return controller.PoliceMng() != nullptr && controller.PoliceMng()->PlayerInSearchRadius();
}

// Strictly greater: with policeStars at 2 the decision needs 3 stars.
bool PoliceStarsGraterThan::GetDecision(CarBehaviourController& controller)
{
    return controller.PoliceMng() != nullptr && controller.PoliceMng()->CurrentCriminalStars() > policeStars;
}

// Drops the request this car placed, whichever decision placed it, since requests are told apart
// by vehicle id and not by target. The answer is the manager's own result, so the transition can
// branch on it.
bool RemovePathRequest::GetDecision(CarBehaviourController& controller)
{
    return controller.PathfindMng() != nullptr && controller.PathfindMng()->RemovePathRequest(VehicleID(controller.Car));
}

bool RemovePathRequestToPlayer::GetDecision(CarBehaviourController& controller)
{
    return controller.PathfindMng() != nullptr && controller.PathfindMng()->RemovePathRequest(VehicleID(controller.Car));
}

// Only reads the autopilot's flag. A car without an autopilot never reports arrival.
bool TargetWayPointReached::GetDecision(CarBehaviourController& controller)
{
    return controller.Car.Autopilot != nullptr && controller.Car.Autopilot->LastWaypointReached;
}

// Counts from the first time it is asked after a state change, not from the change itself. With
// waitTime 5 and a first question at 100, it stores 100 and answers false; at 105 it is still
// false because the test is strict, and just after that it turns true. The start time sits in the
// controller because the decision is shared, so several waits in one state run from the same
// start.
bool WaitTimeDecision::GetDecision(CarBehaviourController& controller)
{
    const float now = engine::Time::GameTime();
    // A negative value means the timer is not running; TransitionToState puts it back to -1, which
    // restarts the wait in the next state.
    if (controller.CacheFloat < 0.0f) {
        controller.CacheFloat = now;
    }
    return now - controller.CacheFloat > waitTime;
}

} // namespace Decisions

// Asks for each concrete type once so that it gets registered, and then adds the asset loader. A
// new node needs both an ENGINE_REFLECT block above and a line here. The float and int check types
// are not listed, as they only provide the comparison.
void RegisterCarBehaviourTypes()
{
    using engine::TypeOf;
    TypeOf<CarBehaviourGraph>();
    TypeOf<CarBehaviour>();
    TypeOf<Actions::DrawMapIcon>();
    TypeOf<Actions::EjectNPCFromCar>();
    TypeOf<Actions::EnableLightBeacons>();
    TypeOf<Actions::FullThrottleAction>();
    TypeOf<Actions::PlaySpecificCarProcessSound>();
    TypeOf<Actions::StopCar>();
    TypeOf<Actions::StopSpecificCarProcessSound>();
    TypeOf<Decisions::AlwaysTrueDecision>();
    TypeOf<Decisions::CheckGroundedWheelsDecision>();
    TypeOf<Decisions::CheckHealthDecision>();
    TypeOf<Decisions::CheckPlayerVelocityDecision>();
    TypeOf<Decisions::CheckTotalTimeStackDecision>();
    TypeOf<Decisions::CheckUpDotVehicleDecision>();
    TypeOf<Decisions::CheckVelocityDecision>();
    TypeOf<Decisions::CreatePathRequestToCriminalPosition>();
    TypeOf<Decisions::CreatePathRequestToExitPoint>();
    TypeOf<Decisions::CreatePathRequestToPlayer>();
    TypeOf<Decisions::CreatePathRequestToRandomInactiveSector>();
    TypeOf<Decisions::DistanceToPlayer>();
    TypeOf<Decisions::DriverIsDead>();
    TypeOf<Decisions::GetPathFromQuestManager>();
    TypeOf<Decisions::GetPathFromRequest>();
    TypeOf<Decisions::GetPathToPlayer>();
    TypeOf<Decisions::IsInWater>();
    TypeOf<Decisions::MultiDecision>();
    TypeOf<Decisions::PlayerInPoliceSearchRadius>();
    TypeOf<Decisions::PoliceStarsGraterThan>();
    TypeOf<Decisions::RemovePathRequest>();
    TypeOf<Decisions::RemovePathRequestToPlayer>();
    TypeOf<Decisions::TargetWayPointReached>();
    TypeOf<Decisions::WaitTimeDecision>();
    CarBehaviourGraph::RegisterLoader();
}

} // namespace Zumbra::Velk::Mission::SmartCars::Behaviour
