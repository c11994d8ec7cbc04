/*
 * Implements the actions and decisions that behaviour graphs run on an NPC, together with their
 * reflection data. An action pushes orders into the NPC through controller.currentController
 * (movement point, targets, weapon, shots), while a decision answers a yes/no question from the
 * NPC or from a manager. Nodes that need managers call beans.Resolve first and then treat each
 * manager pointer as optional, falling back to a neutral value when it is null. Progress that must
 * last from one run to the next, such as CacheVector and WaitTimeFloat, is kept in the behaviour
 * controller, not in the node.
 */
#include "game/npc/behaviour/NPCGraphNodes.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/actors/ICurrentActorProcessor.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPoliceManager.h"
#include "game/npc/brain/NPCController.h"
#include "game/player/IPlayerManager.h"
#include "game/player/IPlayerPresenter.h"

#include <stdexcept>
#include <string>

namespace NS = Zumbra::Velk::Mission::NPC;

// Each of these blocks names the base a node implements and lists its configurable fields. The
// beans member appears in none of them, because it is looked up at run time and is not graph data.
ENGINE_REFLECT(NS::ChangeWeaponAction, "Zumbra.Velk.Mission.NPC.ChangeWeaponAction")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(needWeapon);
}
ENGINE_REFLECT(NS::ChaseAction, "Zumbra.Velk.Mission.NPC.ChaseAction")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(targetType);
    ENGINE_FIELD(MoveInput);
}
ENGINE_REFLECT(NS::DrawMapIcon, "Zumbra.Velk.Mission.NPC.DrawMapIcon")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(selectIconType);
    ENGINE_FIELD(mapIcon);
}
ENGINE_REFLECT(NS::MeleeFight, "Zumbra.Velk.Mission.NPC.MeleeFight") { t.Implements<NPCAction>(); }
ENGINE_REFLECT(NS::RunAwayAction, "Zumbra.Velk.Mission.NPC.RunAwayAction")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(MoveInput);
}
ENGINE_REFLECT(NS::SetMeleeFightAction, "Zumbra.Velk.Mission.NPC.SetMeleeFightAction")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(targetType);
}
ENGINE_REFLECT(NS::SetShootTargetAction, "Zumbra.Velk.Mission.NPC.SetShootTargetAction")
{
    t.Implements<NPCAction>();
    ENGINE_FIELD(targetType);
}
ENGINE_REFLECT(NS::ShootAction, "Zumbra.Velk.Mission.NPC.ShootAction") { t.Implements<NPCAction>(); }
ENGINE_REFLECT(NS::StopMoveAction, "Zumbra.Velk.Mission.NPC.StopMoveAction") { t.Implements<NPCAction>(); }

ENGINE_REFLECT(NS::CurrentWeaponIsRange, "Zumbra.Velk.Mission.NPC.CurrentWeaponIsRange") { t.Implements<NPCDecision>(); }
ENGINE_REFLECT(NS::HaveTargetDecision, "Zumbra.Velk.Mission.NPC.HaveTargetDecision") { t.Implements<NPCDecision>(); }
ENGINE_REFLECT(NS::HaveWeaponTypeDecision, "Zumbra.Velk.Mission.NPC.HaveWeaponTypeDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(weaponType);
}
ENGINE_REFLECT(NS::PlayerInVehicleDecision, "Zumbra.Velk.Mission.NPC.PlayerInVehicleDecision")
{
    t.Implements<NPCDecision>();
}
ENGINE_REFLECT(NS::PoliceStarsGraterThanDecision, "Zumbra.Velk.Mission.NPC.PoliceStarsGraterThanDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(policeStars);
}
ENGINE_REFLECT(NS::RandomDecision, "Zumbra.Velk.Mission.NPC.RandomDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(minMaxRandom);
}
ENGINE_REFLECT(NS::RangeToTargetDecision, "Zumbra.Velk.Mission.NPC.RangeToTargetDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(targetType);
    ENGINE_FIELD(targetRange);
    ENGINE_FIELD(isGreater);
    ENGINE_FIELD(excludeYCoord);
}
ENGINE_REFLECT(NS::TargetInVehicleDecision, "Zumbra.Velk.Mission.NPC.TargetInVehicleDecision")
{
    t.Implements<NPCDecision>();
}
ENGINE_REFLECT(NS::TargetInVisionDecision, "Zumbra.Velk.Mission.NPC.TargetInVisionDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(targetType);
}
ENGINE_REFLECT(NS::TrueDecision, "Zumbra.Velk.Mission.NPC.TrueDecision") { t.Implements<NPCDecision>(); }
ENGINE_REFLECT(NS::VisionCheckAndShootDecision, "Zumbra.Velk.Mission.NPC.VisionCheckAndShootDecision")
{
    t.Implements<NPCDecision>();
}
ENGINE_REFLECT(NS::WaitTimeDecision, "Zumbra.Velk.Mission.NPC.WaitTimeDecision")
{
    t.Implements<NPCDecision>();
    ENGINE_FIELD(waitTime);
}

namespace Zumbra::Velk::Mission::NPC {

namespace {

// The zero vector stands for "no point" here and in NPCController, so the comparison is exact: (0,
// 0.001, 0) is still a real point.
bool IsZero(const engine::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Null covers both a missing player manager and a missing presenter; the callers hand that null on
// as "no target".
engine::Transform* PlayerTransform(const NPCGraphBeans& beans)
{
    Player::IPlayerPresenter* body =
        beans.playerManager != nullptr ? beans.playerManager->GetCurrentPlayerPresenter() : nullptr;
    return body != nullptr ? body->GetTransform() : nullptr;
}

// Returns the exception instead of throwing it, so the throw stays visible in the switch that
// calls it. A targetType of 7 gives a text ending in "(Parameter 'targetType') Actual value was
// 7."
std::out_of_range OutOfRange(const char* name, int value)
{
    return std::out_of_range(std::string("Specified argument was out of the range of valid values. (Parameter '") +
                             name + "') Actual value was " + std::to_string(value) + ".");
}

} // namespace

// Caches the manager lookups for one context, so that repeated runs cost only a comparison. The
// resolved flag is needed because context starts as null: without it, a first call with a null
// context would look like a repeat and skip the lookup.
void NPCGraphBeans::Resolve(Corvane::Core::CorvaneContext* newContext)
{
    if (resolved && newContext == context) {
        return;
    }
    context = newContext;
    resolved = true;
    // The four pointers are replaced together, so a node does not mix managers from two contexts.
    playerManager = Corvane::Core::FindOptionalBean<Player::IPlayerManager>(context);
    npcManager = Corvane::Core::FindOptionalBean<INPCManager>(context);
    currentActorProcessor = Corvane::Core::FindOptionalBean<PlayerActors::ICurrentActorProcessor>(context);
    policeManager = Corvane::Core::FindOptionalBean<Police::IPoliceManager>(context);
}

// ---- actions

void ChangeWeaponAction::DoAction(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    // ChangeWeapon by type throws std::invalid_argument when the NPC has no weapon of that type,
    // and nothing here catches it. HaveWeaponTypeDecision can be used to test for the weapon
    // beforehand.
    controller.currentController->ChangeWeapon(needWeapon);
}

// Meant to be run repeatedly so that the movement point follows the target. That stays cheap,
// because SetMovementPoint asks for a new path only once the point has moved far enough from the
// last requested one.
void ChaseAction::DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    NPCController& npc = *controller.currentController;
    // Used only while the NPC has no shoot target; with one, CalculateMoveInputs derives the
    // inputs from the direction to the movement point instead.
    npc.ForwardInputWithoutAim = MoveInput;
    switch (targetType) {
    case ChaseTargetType::Player:
        // Without a player manager the point is zero, which SetMovementPoint takes as the order to
        // drop the path.
        npc.SetMovementPoint(beans.playerManager != nullptr ? beans.playerManager->GetPlayerPosition()
                                                            : engine::Vector3::Zero());
        break;
    case ChaseTargetType::ClosestEnemy: {
        engine::Transform* best =
            beans.npcManager != nullptr ? beans.npcManager->GetBestTargetTransformForNPC(controller.ID) : nullptr;
        // With no enemy the NPC is sent to where it already stands. That is an ordinary point,
        // unlike zero, which is the stop order.
        npc.SetMovementPoint(best != nullptr ? best->Position() : npc.GetNPCPosition());
        break;
    }
    default:
        npc.SetMovementPoint(engine::Vector3::Zero());
        break;
    }
}

// Only records the icon type on the NPC's controller; nothing is drawn here.
void DrawMapIcon::DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    if (selectIconType == SelectIconType::Selected) {
        controller.currentController->CurrentMapIcon = mapIcon;
    } else {
        // Any value other than Selected ends up here, and the manager then picks the icon by NPC
        // ID.
        controller.currentController->CurrentMapIcon =
            beans.npcManager != nullptr ? beans.npcManager->GetMapIconTypeForNPC(controller.ID)
                                        : Velk::Common::Map::MapIconType::None;
    }
}

void MeleeFight::DoAction(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    controller.currentController->MeleeFight();
}

// Works in two phases told apart by CacheVector, so it has to be run repeatedly. While the vector
// is zero, a run picks a point behind the NPC and starts walking; later runs only watch for
// arrival and then clear it, so that the run after that picks a new point. An NPC at (10, 0, 0)
// whose backward direction is (0, 0, -1) gets (10, 0, -100).
void RunAwayAction::DoAction(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    NPCController& npc = *controller.currentController;
    npc.ForwardInputWithoutAim = MoveInput;
    if (IsZero(controller.CacheVector)) {
        // The direction depends on the NPC's rotation at this moment alone; no enemy or player
        // position is consulted.
        const engine::Vector3 back = (npc.GetNPCRotation() * engine::Vector3::Back()).Normalized();
        controller.CacheVector = npc.GetNPCPosition() + back * RunPointDistance;
        npc.SetMovementPoint(controller.CacheVector);
    } else if (npc.LastWaypointReached ||
               engine::Vector3::Distance(npc.GetNPCPosition(), controller.CacheVector) < MinDistanceForNewWaypoint) {
        // Clearing the cache does not stop the NPC: its movement point stays in force until the
        // next run replaces it.
        controller.CacheVector = engine::Vector3::Zero();
    }
}

void SetMeleeFightAction::DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    NPCController& npc = *controller.currentController;
    switch (targetType) {
    case AttackTargetType::None:
        npc.SetMeleeTarget(-1, nullptr);
        break;
    case AttackTargetType::Player:
        // The ID can be valid while the transform is null. SetMeleeTarget then stores -1 and
        // resets the fight controller, so the pair stays consistent.
        npc.SetMeleeTarget(beans.playerManager != nullptr ? beans.playerManager->GetPlayerID() : -1,
                           PlayerTransform(beans));
        break;
    case AttackTargetType::ClosestEnemy: {
        engine::Transform* best =
            beans.npcManager != nullptr ? beans.npcManager->GetBestTargetTransformForNPC(controller.ID) : nullptr;
        // Has to come before the component lookup below, which dereferences best.
        if (best == nullptr) {
            npc.SetMeleeTarget(-1, nullptr);
            break;
        }
        auto* withID = best->GetSceneObject()->GetComponent<RuntimeID::IWithID>();
        // An enemy without an IWithID component still becomes the melee target through its
        // transform, with -1 as its ID.
        npc.SetMeleeTarget(withID != nullptr ? withID->ID() : -1, best);
        break;
    }
    default:
        // An unknown value is an error here and in SetShootTargetAction, whereas ChaseAction
        // answers it by stopping.
        throw OutOfRange("targetType", static_cast<int>(targetType));
    }
}

// Stores what to aim at but does not fire; ShootAction and VisionCheckAndShootDecision use the
// stored target later. The offset is added to the target's position to get the aim point.
void SetShootTargetAction::DoAction(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    NPCController& npc = *controller.currentController;
    switch (targetType) {
    case AttackTargetType::None:
        npc.SetShootTarget(nullptr, engine::Vector3::Zero());
        break;
    case AttackTargetType::Player:
        // Target and offset come from different beans, so one can be missing without the other.
        // Without the actor processor the aim point is the transform's own position.
        npc.SetShootTarget(PlayerTransform(beans), beans.currentActorProcessor != nullptr
                                                       ? beans.currentActorProcessor->GetNPCTargetOffset()
                                                       : engine::Vector3::Zero());
        break;
    case AttackTargetType::ClosestEnemy: {
        // Filled in by the manager through the overload that takes it by reference; it is passed
        // on only when a target was returned.
        engine::Vector3 offset;
        engine::Transform* best =
            beans.npcManager != nullptr ? beans.npcManager->GetBestTargetTransformForNPC(controller.ID, offset) : nullptr;
        npc.SetShootTarget(best, best != nullptr ? offset : engine::Vector3::Zero());
        break;
    }
    default:
        throw OutOfRange("targetType", static_cast<int>(targetType));
    }
}

void ShootAction::DoAction(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    // Running this does not guarantee a shot. ShootInTarget returns quietly without a target or
    // during a hit reaction, and it may start the recharge animation instead.
    controller.currentController->ShootInTarget();
}

void StopMoveAction::DoAction(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    // Zero is the stop order: SetMovementPoint clears the waypoints and the move inputs are then
    // left at zero.
    controller.currentController->SetMovementPoint(engine::Vector3::Zero());
}

// ---- decisions

bool CurrentWeaponIsRange::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    // True for the Range type only; a Projectile weapon answers false.
    return controller.currentController->CurrentWeaponIsRanged();
}

bool HaveTargetDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    // Asks the manager afresh each time and does not look at the shoot or melee target already set
    // on the NPC.
    return beans.npcManager != nullptr && beans.npcManager->GetBestTargetTransformForNPC(controller.ID) != nullptr;
}

bool HaveWeaponTypeDecision::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    return controller.currentController->IsHaveWeaponWithType(weaponType);
}

bool PlayerInVehicleDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController&)
{
    beans.Resolve(context);
    return beans.currentActorProcessor != nullptr && beans.currentActorProcessor->IsCurrentActorHasVehicle();
}

bool PoliceStarsGraterThanDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController&)
{
    beans.Resolve(context);
    // The comparison is strict: with policeStars at 2 the answer turns true at 3 stars. Without a
    // police manager it is false.
    return beans.policeManager != nullptr && beans.policeManager->CurrentCriminalStars() > policeStars;
}

// Draws a new number on each evaluation, so the chance applies per run and not once per NPC.
// Limits of 0.25 and 0.75 pass about half of the draws. Both ends are inclusive, and Approximately
// keeps rounding from rejecting a draw that sits on a limit.
bool RandomDecision::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController&)
{
    const float draw = engine::GlobalRandom().Range(0.0f, 1.0f);
    return (draw >= minMaxRandom.minValue || engine::Mathf::Approximately(draw, minMaxRandom.minValue)) &&
           (draw <= minMaxRandom.maxValue || engine::Mathf::Approximately(draw, minMaxRandom.maxValue));
}

// Picks a target point, measures the distance from the NPC and compares it with targetRange. With
// a range of 10, a distance of exactly 10 passes when isGreater is false and fails when it is
// true.
bool RangeToTargetDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    NPCController& npc = *controller.currentController;
    engine::Vector3 targetPoint;
    switch (targetType) {
    case RangeTargetType::Player:
        targetPoint = beans.playerManager != nullptr ? beans.playerManager->GetPlayerPosition() : engine::Vector3::Zero();
        break;
    case RangeTargetType::BestTarget: {
        engine::Transform* best =
            beans.npcManager != nullptr ? beans.npcManager->GetBestTargetTransformForNPC(controller.ID) : nullptr;
        targetPoint = best != nullptr ? best->Position() : engine::Vector3::Zero();
        break;
    }
    case RangeTargetType::SelectedShootTarget: {
        engine::Transform* shoot = npc.GetShootTarget();
        targetPoint = shoot != nullptr ? shoot->Position() : engine::Vector3::Zero();
        break;
    }
    default:
        break;
    }
    engine::Vector3 npcPoint = npc.GetNPCPosition();
    // Height has to be removed from both points, or the difference would still count. From (0, 0,
    // 0) to (3, 10, 4) the distance is 5 this way instead of about 11.2.
    if (excludeYCoord) {
        targetPoint.y = 0.0f;
        npcPoint.y = 0.0f;
    }
    // No target counts as no distance.
    const float d = IsZero(targetPoint) ? 0.0f : engine::Vector3::Distance(npcPoint, targetPoint);
    // With no target d is 0, so a "within range" check passes for any range of zero or more and a
    // "greater than" check fails. Combine it with HaveTargetDecision where the difference matters.
    return isGreater ? d > targetRange : d <= targetRange;
}

// Concerns the manager's best target for this NPC, which need not be the player.
bool TargetInVehicleDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    return beans.npcManager != nullptr &&
           beans.npcManager->GetBestTargetForNPC(controller.ID).TargetState == NPCTargetState::InVehicle;
}

// Checks either the target already set on the NPC or the one the manager would choose now.
// IsTargetInVision answers false for a null target, so neither case tests for it here.
bool TargetInVisionDecision::GetDecision(Corvane::Core::CorvaneContext* context, NPCBehaviourController& controller)
{
    beans.Resolve(context);
    NPCController& npc = *controller.currentController;
    switch (targetType) {
    case VisionTargetType::ShootTarget:
        return npc.IsTargetInVision(npc.GetShootTarget(), npc.GetShootTargetOffset());
    case VisionTargetType::BestTarget: {
        if (beans.npcManager == nullptr) {
            return false;
        }
        engine::Vector3 offset;
        engine::Transform* best = beans.npcManager->GetBestTargetTransformForNPC(controller.ID, offset);
        return npc.IsTargetInVision(best, offset);
    }
    default:
        return false;
    }
}

bool TrueDecision::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController&) { return true; }

// A decision with a side effect: evaluating it can fire the weapon. True means the target was
// seen, not that a shot left, since ShootInTarget may still hold back.
bool VisionCheckAndShootDecision::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    NPCController& npc = *controller.currentController;
    if (!npc.IsShootTargetInVision()) {
        return false;
    }
    npc.ShootInTarget();
    return true;
}

// The value -1 in WaitTimeFloat means the wait has not begun, so the first run stamps the current
// time. With waitTime 2 and a first run at 10.0, the answer is false at 12.0 and true at 12.1. The
// stamp is not cleared here, so the answer stays true until other code resets it.
bool WaitTimeDecision::GetDecision(Corvane::Core::CorvaneContext*, NPCBehaviourController& controller)
{
    const float now = engine::Time::GameTime();
    if (controller.WaitTimeFloat == -1.0f) {
        controller.WaitTimeFloat = now;
    }
    return now - controller.WaitTimeFloat > waitTime;
}

// The results of TypeOf are dropped; the calls are made for their registering effect. A new node
// kind needs a line here as well as its own ENGINE_REFLECT block.
void RegisterNPCGraphNodes()
{
    using engine::TypeOf;
    TypeOf<NPCBehaviourGraph>();
    TypeOf<NPCBehaviour>();
    TypeOf<ChangeWeaponAction>();
    TypeOf<ChaseAction>();
    TypeOf<DrawMapIcon>();
    TypeOf<MeleeFight>();
    TypeOf<RunAwayAction>();
    TypeOf<SetMeleeFightAction>();
    TypeOf<SetShootTargetAction>();
    TypeOf<ShootAction>();
    TypeOf<StopMoveAction>();
    TypeOf<CurrentWeaponIsRange>();
    TypeOf<HaveTargetDecision>();
    TypeOf<HaveWeaponTypeDecision>();
    TypeOf<PlayerInVehicleDecision>();
    TypeOf<PoliceStarsGraterThanDecision>();
    TypeOf<RandomDecision>();
    TypeOf<RangeToTargetDecision>();
    TypeOf<TargetInVehicleDecision>();
    TypeOf<TargetInVisionDecision>();
    TypeOf<TrueDecision>();
    TypeOf<VisionCheckAndShootDecision>();
    TypeOf<WaitTimeDecision>();
    // Comes last, so the node types are registered before the loader is.
    NPCBehaviourGraph::RegisterLoader();
}

} // namespace Zumbra::Velk::Mission::NPC
