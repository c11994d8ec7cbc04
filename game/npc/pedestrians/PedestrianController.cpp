/*
 * Walks one pedestrian along linked road points with a state machine that UpdateProcess advances,
 * handling one state per call. On a free way it alternates between walking to a point and picking
 * a linked one. When the sensor box touches something, it pauses, turns until the box is free,
 * takes the ground below the sensor as a detour point, walks there and resumes towards the same
 * road point. Pauses go through Wait, which parks the state to follow in nextState. Without a
 * valid road point the walker stands still.
 */
#include "game/npc/pedestrians/PedestrianController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/npc/IPedestrianManager.h"
#include "game/world/roads/RoadManager.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Zumbra::Velk::Mission::Pedestrians {

namespace {

float RandomRange(float from, float to) { return engine::GlobalRandom().Range(from, to); }

} // namespace

// The transforms, the road manager and the pedestrian manager are kept as plain pointers and must
// outlive the controller. The animator may be null.
PedestrianController::PedestrianController(engine::Transform& presenter, engine::Transform& sensor,
                                           engine::Animator* animator, const RoadSystem::IRoadManager& roads,
                                           const IPedestrianManager& pedestrians, bool rootMotion,
                                           const engine::Vector3& halfExtends)
    : presenterTransform(&presenter), sensorForward(&sensor), currentAnimator(animator), roadManager(&roads),
      pedestrianManager(&pedestrians), useRootMotion(rootMotion), sensorHalfExtends(halfExtends),
      velocityHash(engine::Animator::StringToHash(ForwardAnimationStateName))
{
    if (currentAnimator != nullptr) {
        currentAnimator->SetApplyRootMotion(useRootMotion);
    }
    SetVelocity(0.0f, 0.0f);
    // The random delay makes walkers created in the same frame set off at different moments.
    Wait(RandomRange(0.1f, 1.0f), State::WalkToNextPoint);
}

const RoadSystem::RoadPoint* PedestrianController::Node(int index) const
{
    return index < 0 ? nullptr : roadManager->GetRoadPoint(index, RoadSystem::RoadMapType::Pedestrian);
}

void PedestrianController::SetNextRoadPoint(int index)
{
    nextRoadPoint = index;
    const RoadSystem::RoadPoint* node = Node(index);
    // Stored squared, to be compared with a squared distance: a reach radius of 2 gives 4. Without
    // a node it is 0, which the strict comparison can never satisfy.
    destinationThreshold = node != nullptr ? node->ReachRadius * node->ReachRadius : 0.0f;
}

void PedestrianController::Wait(float seconds, State next)
{
    transitionTime = seconds;
    nextState = next;
    currentState = State::TimedTransition;
}

void PedestrianController::SetVelocity(float value, float dt)
{
    // A body whose controller has no speed parameter walks all the same.
    if (currentAnimator == nullptr || !currentAnimator->Parameters().Has(velocityHash)) {
        return;
    }
    // With a time step the value eases in; without one it is set at once. Walking passes its step
    // and stopping does not, so the animation halts without a fade.
    if (dt > 0.0f) {
        currentAnimator->SetFloat(velocityHash, value, 0.1f, dt);
    } else {
        currentAnimator->SetFloat(velocityHash, value);
    }
}

bool PedestrianController::ObstacleHit() const
{
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
    if (physics == nullptr) {
        return false;
    }
    // One slot is enough, since the question is whether anything is there, not what.
    std::array<engine::Collider*, 1> found{};
    const engine::QueryFilter filter{pedestrianManager->ObstacleLayerMask(), engine::QueryTriggerInteraction::Ignore};
    return physics->OverlapBox(sensorForward->Position(), sensorHalfExtends, sensorForward->Rotation(), found, filter) > 0;
}

void PedestrianController::WalkTo(const engine::Vector3& target, float dt)
{
    const engine::Vector3 toTarget = target - presenterTransform->Position();
    const engine::Vector3 local = presenterTransform->InverseTransformDirection(toTarget);
    // Zero straight ahead and positive to the right. Height is left out, so a target up a slope
    // causes no turn.
    const float heading = std::atan2(local.x, local.z);
    // The gain grows from 180 to 360 as the target lies 0 to 1 units ahead, and stays 180 for one
    // beside or behind. A target at local (2, 0, 0) gives a heading of 1.571, so a step of 0.02
    // turns by 1.571 * 180 * 0.02, about 5.65.
    const float gain = 180.0f + (360.0f - 180.0f) * std::clamp(local.z, 0.0f, 1.0f);
    presenterTransform->Rotate(engine::Vector3::Up(), heading * gain * dt);
    // With root motion the animation moves the body, and a second push here would add to it. The
    // length check keeps a zero vector from being normalized.
    if (!useRootMotion && toTarget.SqrMagnitude() > 1e-8f) {
        presenterTransform->SetPosition(presenterTransform->Position() + toTarget.Normalized() * (MoveSpeed * dt));
    }
    if (clock >= nextRaycastOnGroundTime) {
        nextRaycastOnGroundTime = clock + raycastOnGroundDelay;
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Current()) {
            engine::RaycastHit hit;
            const engine::QueryFilter ground{pedestrianManager->GroundLayerMask(), engine::QueryTriggerInteraction::Ignore};
            // Starts one unit above the body, so ground slightly higher than its feet is still
            // found. A miss leaves the height as it was.
            const engine::PhysicsRay ray{presenterTransform->Position() + engine::Vector3::Up(), -engine::Vector3::Up()};
            if (physics->Raycast(ray, groundRayLength, &hit, ground)) {
                presenterTransform->SetPosition(hit.point);
            }
        }
    }
    SetVelocity(MoveSpeed, dt);
}

void PedestrianController::UpdateProcess(float dt)
{
    clock += dt;
    switch (currentState) {
    case State::Inactive:
        break;
    case State::TimedTransition:
        transitionTime -= dt;
        if (transitionTime <= 0.0f) {
            // Only the state changes here; its work begins with the next call.
            currentState = nextState;
        }
        break;
    case State::WalkToNextPoint: {
        const RoadSystem::RoadPoint* node = Node(nextRoadPoint);
        // The state is kept, so walking starts by itself once a valid point is set.
        if (node == nullptr) {
            SetVelocity(0.0f, 0.0f);
            break;
        }
        if (ObstacleHit()) {
            // The search states only count this down, so it must be set before they are entered.
            searchTime = RandomRange(0.5f, 2.0f);
            SetVelocity(0.0f, 0.0f);
            Wait(RandomRange(2.0f, 5.0f), State::SearchAvoidPointRight);
        } else if ((node->Point - presenterTransform->Position()).SqrMagnitude() < destinationThreshold) {
            currentState = State::SetNewNextPoint;
        } else {
            WalkTo(node->Point, dt);
        }
        break;
    }
    case State::SetNewNextPoint: {
        const RoadSystem::RoadPoint* node = Node(nextRoadPoint);
        if (node == nullptr || node->LinkedPointIndexes.empty()) {
            SetVelocity(0.0f, 0.0f);
            currentState = State::Inactive; // a dead end: the walker stands for good
            break;
        }
        const auto& links = node->LinkedPointIndexes;
        // The index must stay below the size: with three links, 0 to 2. The point just left is not
        // excluded, so a walker may turn back.
        SetNextRoadPoint(links[static_cast<std::size_t>(engine::GlobalRandom().Range(0, static_cast<int>(links.size())))]);
        currentState = State::WalkToNextPoint;
        break;
    }
    case State::SearchAvoidPointRight:
    case State::SearchAvoidPointLeft: {
        const bool right = currentState == State::SearchAvoidPointRight;
        SetVelocity(0.0f, 0.0f);
        // Turns the body while the test reads the sensor, so the sensor has to turn with the body
        // for the search to find a gap.
        presenterTransform->Rotate(engine::Vector3::Up(), (right ? SearchTurnSpeed : -SearchTurnSpeed) * dt);
        if (ObstacleHit()) {
            // Time runs only while the way is blocked. When it is up the side changes: right to
            // left after 0.1 to 1 seconds, left to right after 5.
            searchTime -= dt;
            if (searchTime < 0.0f) {
                searchTime = RandomRange(0.5f, 2.0f);
                if (right) {
                    Wait(RandomRange(0.1f, 1.0f), State::SearchAvoidPointLeft);
                } else {
                    Wait(5.0f, State::SearchAvoidPointRight);
                }
            }
        } else {
            currentState = State::SetAvoidPoint;
        }
        break;
    }
    case State::SetAvoidPoint: {
        SetVelocity(0.0f, 0.0f);
        engine::RaycastHit hit;
        engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
        const engine::QueryFilter ground{pedestrianManager->GroundLayerMask(), engine::QueryTriggerInteraction::Ignore};
        // Looks down from the sensor, so the detour point lies where the free box was found.
        // Without ground there, or without a physics world, the search begins again to the right.
        const engine::PhysicsRay ray{sensorForward->Position(), -sensorForward->Up()};
        if (physics != nullptr && physics->Raycast(ray, avoidRayLength, &hit, ground)) {
            avoidPosition = hit.point;
            Wait(RandomRange(0.0f, 0.2f), State::WalkToAvoidPoint);
        } else {
            currentState = State::SearchAvoidPointRight;
        }
        break;
    }
    case State::WalkToAvoidPoint:
        if (ObstacleHit()) {
            searchTime = RandomRange(0.5f, 2.0f);
            SetVelocity(0.0f, 0.0f);
            Wait(0.5f, State::SearchAvoidPointLeft);
        } else if ((avoidPosition - presenterTransform->Position()).SqrMagnitude() < 0.05f) {
            SetVelocity(0.0f, 0.0f);
            Wait(0.5f, State::WalkToNextPoint);
        } else {
            WalkTo(avoidPosition, dt);
        }
        break;
    }
}

bool PedestrianController::UpdateStepTimer(float deltaTime, engine::Vector3& stepPosition)
{
    // Zero is a placeholder; the position counts only when the function returns true.
    stepPosition = engine::Vector3::Zero();
    const bool walking = currentState == State::WalkToNextPoint || currentState == State::WalkToAvoidPoint;
    if (!walking || nextRoadPoint < 0) {
        // Refilled while standing, so the first step comes a full interval after walking starts.
        stepTimer = stepLength;
        return false;
    }
    // Tested before the time is taken off. With a stepLength of 0.5 and calls of 0.2 the timer
    // goes 0.3, 0.1, -0.1, and the fourth call reports the step.
    if (stepTimer <= 0.0f) {
        stepTimer = stepLength;
        stepPosition = presenterTransform->Position();
        return true;
    }
    stepTimer -= deltaTime;
    return false;
}

} // namespace Zumbra::Velk::Mission::Pedestrians
