/*
 * Connects a scene object's transform to a NavAgentState, which does the planning and moving.
 * OnCreate makes the state, OnEnable places it at the transform, and OnUpdate moves it and writes
 * the result back when asked to. Queries that depend on position call Sync first, so a transform
 * moved elsewhere is noticed before the answer is given. seenChange_ holds the transform change
 * count last dealt with, which separates the agent's own writes from outside moves.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {

ENGINE_REFLECT(NavMeshAgent, "engine.NavMeshAgent") {
    ENGINE_FIELD(agentTypeID);
    ENGINE_FIELD(areaMask);
    ENGINE_FIELD(speed);
    ENGINE_FIELD(angularSpeed);
    ENGINE_FIELD(acceleration);
    ENGINE_FIELD(stoppingDistance);
    ENGINE_FIELD(updatePosition);
    ENGINE_FIELD(updateRotation);
    ENGINE_FIELD(isStopped);
}

NavMeshAgent::~NavMeshAgent() = default;

// Copies the fields once, when OnCreate makes the state. Later changes have to go through the
// setters, which update both the field and the state; writing a field directly leaves the state
// with the old value.
NavAgentSettings NavMeshAgent::MakeSettings() const {
    NavAgentSettings settings;
    settings.agentTypeID = agentTypeID;
    settings.areaMask = areaMask;
    settings.speed = speed;
    settings.angularSpeed = angularSpeed;
    settings.acceleration = acceleration;
    settings.stoppingDistance = stoppingDistance;
    return settings;
}

void NavMeshAgent::SetAgentTypeID(int id) {
    // Setting the same id again must not reach Warp below, which would drop the current path.
    if (agentTypeID == id) return;
    agentTypeID = id;
    if (!state_) return;
    state_->Settings().agentTypeID = id;
    if (Transform* transform = GetTransform()) state_->Warp(transform->Position());
}

void NavMeshAgent::SetAreaMask(int mask) {
    areaMask = mask;
    if (state_) state_->Settings().areaMask = mask;
}

void NavMeshAgent::SetSpeed(float value) {
    speed = value;
    if (state_) state_->Settings().speed = value;
}

void NavMeshAgent::SetAcceleration(float value) {
    acceleration = value;
    if (state_) state_->Settings().acceleration = value;
}

void NavMeshAgent::SetStoppingDistance(float value) {
    stoppingDistance = value;
    if (state_) state_->Settings().stoppingDistance = value;
}

void NavMeshAgent::SetStopped(bool value) {
    isStopped = value;
    if (state_) state_->SetStopped(value);
}

void NavMeshAgent::Sync() {
    Transform* transform = GetTransform();
    if (!state_ || !transform) return;
    // Equal counts mean nothing else has written the transform since the agent last looked, so
    // repeated queries in a frame cost little.
    const std::uint64_t change = transform->ChangeCount();
    // Retry while off the mesh: the scene's meshes may have loaded after the agent was enabled.
    if (change == seenChange_ && state_->IsOnNavMesh()) return;
    seenChange_ = change;
    state_->SyncPosition(transform->Position());
}

bool NavMeshAgent::IsOnNavMesh() {
    Sync();
    return state_ && state_->IsOnNavMesh();
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!state_) return false;
    const bool placed = state_->Warp(position);
    if (Transform* transform = GetTransform()) {
        // When no mesh point is found, the transform still goes to the requested position, though
        // the call returns false.
        transform->SetPosition(placed ? state_->Position() : position);
        // Read after the write, so the next Sync does not mistake this move for an outside one.
        seenChange_ = transform->ChangeCount();
    }
    return placed;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Places the agent where its transform is now, so the request does not start from an outdated
    // position.
    Sync();
    if (!state_ || !IsActiveAndEnabled()) {
        Log::Error("SetDestination can only be called on an active agent placed on a navigation mesh");
        return false;
    }
    if (!state_->SetDestination(target)) {
        Log::Error("SetDestination can only be called on an active agent placed on a navigation mesh");
        return false;
    }
    return true;
}

void NavMeshAgent::ResetPath() {
    if (state_) state_->ResetPath();
}

bool NavMeshAgent::PathPending() const { return state_ && state_->PathPending(); }

bool NavMeshAgent::HasPath() {
    Sync();
    return state_ && state_->HasPath();
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return state_ ? state_->PathStatus() : NavMeshPathStatus::PathInvalid;
}

std::span<const Vector3> NavMeshAgent::Corners() {
    Sync();
    if (!state_) return {};
    return state_->Corners();
}

bool NavMeshAgent::GetPath(NavMeshPath& path) {
    path.Clear();
    // Corners are empty without a state, so the check below also guards the use of state_ after
    // it. The span is only a view; the assign gives the caller a copy of its own.
    const std::span<const Vector3> corners = Corners();
    if (corners.empty()) return false;
    path.MutableCorners().assign(corners.begin(), corners.end());
    path.SetStatus(state_->PathStatus());
    return true;
}

Vector3 NavMeshAgent::SteeringTarget() {
    Sync();
    // Without a state the transform's position stands in, or the origin if there is no transform
    // either.
    if (!state_) return GetTransform() ? GetTransform()->Position() : Vector3{};
    return state_->SteeringTarget();
}

float NavMeshAgent::RemainingDistance() {
    Sync();
    return state_ ? state_->RemainingDistance() : 0.0f;
}

Vector3 NavMeshAgent::Destination() const { return state_ ? state_->Destination() : Vector3{}; }

Vector3 NavMeshAgent::Velocity() const { return state_ ? state_->Velocity() : Vector3{}; }

void NavMeshAgent::OnCreate() {
    Engine* engine = GetEngine();
    // Without an engine state_ stays null, which is why the other methods test it before use.
    if (!engine) return;
    state_ = std::make_unique<NavAgentState>(NavigationSystem::Ensure(*engine).World(), MakeSettings());
    // The stopped flag is not among the values MakeSettings copies, so it is passed on separately.
    state_->SetStopped(isStopped);
}

void NavMeshAgent::OnEnable() {
    if (!state_) return;
    state_->SetEnabled(true);
    // The transform itself is not snapped to the mesh here; only the state is placed.
    if (Transform* transform = GetTransform()) {
        state_->Warp(transform->Position());
        seenChange_ = transform->ChangeCount();
    }
}

void NavMeshAgent::OnUpdate() {
    // With both flags off the agent does not drive itself; the state catches up with the transform
    // when a query calls Sync.
    if (!state_ || !(updatePosition || updateRotation)) return;
    Sync();
    Engine* engine = GetEngine();
    Transform* transform = GetTransform();
    if (!engine || !transform) return;
    const float dt = engine->Clock().DeltaTime();
    const Vector3 before = state_->Position();
    const Vector3 after = state_->Move(dt);
    if (updatePosition) transform->SetPosition(after);
    Vector3 heading = after - before;
    // Dropping the vertical part keeps the body upright on slopes and turns it only about y.
    heading.y = 0.0f;
    // The limit is on the squared length, so steps shorter than 0.0001 leave the rotation alone;
    // they give no dependable direction.
    if (updateRotation && heading.SqrMagnitude() > 1e-8f) {
        const Quaternion goal = Quaternion::LookRotation(heading.Normalized());
        // The turn per frame is capped: an angular speed of 120 with a dt of 0.02 allows 2.4
        // degrees.
        transform->SetRotation(Quaternion::RotateTowards(transform->Rotation(), goal, angularSpeed * dt));
    }
    // Taken after both writes; a count read earlier would make the next Sync treat the agent's own
    // motion as an outside move.
    seenChange_ = transform->ChangeCount();
}

void NavMeshAgent::OnDisable() {
    if (state_) state_->SetEnabled(false);
}

void NavMeshAgent::OnDestroy() { state_.reset(); }

} // namespace engine
