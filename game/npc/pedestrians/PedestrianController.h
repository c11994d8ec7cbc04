#pragma once

// One walker's small state machine on the pedestrian road graph: head for the next node, pick a linked node on
// arrival, keep to the ground, step around what the sensor box in front finds, drive the animator's speed and
// report footsteps.

#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {
class Animator;
class Transform;
} // namespace engine
namespace Zumbra::Velk::Mission::RoadSystem {
class IRoadManager;
struct RoadPoint;
} // namespace Zumbra::Velk::Mission::RoadSystem
namespace Zumbra::Velk::Mission::Pedestrians {

class IPedestrianManager;

class PedestrianController {
public:
    enum class State : int {
        Inactive = -1,
        TimedTransition = 0,
        WalkToNextPoint = 1,
        WalkToAvoidPoint = 2,
        SearchAvoidPointRight = 3,
        SearchAvoidPointLeft = 4,
        SetNewNextPoint = 5,
        SetAvoidPoint = 6
    };

    static constexpr float stepLength = 0.6f;
    static constexpr float avoidRayLength = 1.3f;
    static constexpr float groundRayLength = 1.3f;
    static constexpr float raycastOnGroundDelay = 0.1f;
    /// Degrees per second of the turn in place: 90 degrees of heading error times the gain 180, in radians.
    static constexpr float SearchTurnSpeed = 282.74335f;
    static constexpr const char* ForwardAnimationStateName = "Velocity";

    /// Starts waiting 0.1..1 s before walking; the animator (may be null) gets root motion as asked and speed 0.
    PedestrianController(engine::Transform& presenterTransform, engine::Transform& sensorForward,
                         engine::Animator* animator, const RoadSystem::IRoadManager& roadManager,
                         const IPedestrianManager& pedestrianManager, bool useRootMotion,
                         const engine::Vector3& sensorHalfExtends);

    /// One step of the state machine, dt seconds after the last.
    void UpdateProcess(float dt);
    /// True when a footstep falls now, with where it falls; else false and the zero vector.
    bool UpdateStepTimer(float deltaTime, engine::Vector3& stepPosition);

    /// The node walked to (its index in the pedestrian graph, -1 for none); also sets the reach threshold.
    void SetNextRoadPoint(int index);
    int NextRoadPoint() const { return nextRoadPoint; }
    float MoveSpeed = 0.0f;
    State CurrentState() const { return currentState; }

private:
    void WalkTo(const engine::Vector3& target, float dt);
    bool ObstacleHit() const;
    void SetVelocity(float value, float dt);
    void Wait(float seconds, State next);
    const RoadSystem::RoadPoint* Node(int index) const;

    engine::Transform* presenterTransform;
    engine::Transform* sensorForward;
    engine::Animator* currentAnimator;
    const RoadSystem::IRoadManager* roadManager;
    const IPedestrianManager* pedestrianManager;
    bool useRootMotion;
    engine::Vector3 sensorHalfExtends{1.0f, 1.0f, 1.0f};
    float destinationThreshold = 0.0f;
    engine::Vector3 avoidPosition;
    float searchTime = 0.0f;
    int nextRoadPoint = -1;
    State currentState = State::TimedTransition;
    State nextState = State::WalkToNextPoint;
    float transitionTime = 0.0f;
    float stepTimer = stepLength;
    float clock = 0.0f;
    float nextRaycastOnGroundTime = 0.0f;
    int velocityHash;
};

} // namespace Zumbra::Velk::Mission::Pedestrians
