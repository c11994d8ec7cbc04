#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// World pose of one joint of an IK chain.
struct IKJoint {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
};

/// Inputs of a two-bone solve (upper arm, forearm, hand or thigh, shin, foot).
struct TwoBoneIKGoal {
    Vector3 position;
    Quaternion rotation = Quaternion::Identity();
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 hint;            // elbow or knee hint in world space
    float hintWeight = 0.0f; // 0 keeps the current bend plane
};

/// Bends root-mid-end so that end reaches the goal: a reachable goal is met exactly, an unreachable
/// one leaves the chain straight and pointing at it. The bend stays in the plane of the hint (or of
/// the current pose). Rotates the joints' world rotations with their positions; bone lengths are kept.
void SolveTwoBoneIK(IKJoint& root, IKJoint& mid, IKJoint& end, const TwoBoneIKGoal& goal);

} // namespace engine
