#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

class NavigationSystem;

/// A body that plans paths on the navigation mesh of its agent type. It follows its transform; it moves
/// and turns the transform only when updatePosition / updateRotation are set. SetDestination answers on a
/// later frame: poll PathPending.
class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent, engine::Component)

public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Settings (also the registered fields).
    int AgentTypeID() const { return agentTypeID; }
    /// Changes the agent type; the agent re-maps onto that type's meshes and drops its path.
    void SetAgentTypeID(int id);
    int AreaMask() const { return areaMask; }
    void SetAreaMask(int mask);
    float Speed() const { return speed; }
    void SetSpeed(float value);
    float AngularSpeed() const { return angularSpeed; }
    void SetAngularSpeed(float value) { angularSpeed = value; }
    float Acceleration() const { return acceleration; }
    void SetAcceleration(float value);
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value);
    /// Whether the agent moves its transform along the path (off by default).
    bool UpdatePosition() const { return updatePosition; }
    void SetUpdatePosition(bool value) { updatePosition = value; }
    /// Whether the agent turns its transform toward its motion (off by default).
    bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }
    bool IsStopped() const { return isStopped; }
    /// Stops or resumes self-driven motion (planning goes on).
    void SetStopped(bool value);

    // Queries and commands.
    /// True when the transform's position maps onto a mesh of the agent type.
    bool IsOnNavMesh();
    /// Moves the transform to the mesh point nearest position and drops the path. @return false when off the mesh
    bool Warp(const Vector3& position);
    /// Asks for a path to target. @return false (logged) when disabled or off the mesh
    bool SetDestination(const Vector3& target);
    /// Drops the path and any request.
    void ResetPath();
    /// True from SetDestination until its path is computed on a later frame.
    bool PathPending() const;
    /// True while a computed path exists.
    bool HasPath();
    NavMeshPathStatus PathStatus() const;
    /// The current path's corners from the agent's position, start first; empty when none.
    std::span<const Vector3> Corners();
    /// Copies the current path into path. @return false when there is none
    bool GetPath(NavMeshPath& path);
    /// The next corner to head for; the agent's own position without a path.
    Vector3 SteeringTarget();
    /// Distance along the path; 0 without a path, infinity while a first path is pending.
    float RemainingDistance();
    Vector3 Destination() const;
    Vector3 Velocity() const;

    /// The planning state (null before the component is created).
    NavAgentState* State() const { return state_.get(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    int agentTypeID = kNavAgentTypeHumanoid;
    int areaMask = kNavAllAreas;
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool updatePosition = false;
    bool updateRotation = false;
    bool isStopped = false;

private:
    NavAgentSettings MakeSettings() const;
    void Sync();

    std::unique_ptr<NavAgentState> state_;
    std::uint64_t seenChange_ = 0;
};

} // namespace engine
