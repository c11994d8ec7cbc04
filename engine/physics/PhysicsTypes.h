#pragma once

#include <cstdint>

#include "engine/core/Layers.h"

namespace engine {

class Transform;

/// How a force, torque or impulse is applied; the numbers are the ones configuration data stores.
enum class ForceMode : int {
    Force = 0,           ///< continuous force, scaled by 1/mass, integrated over the step
    Impulse = 1,         ///< instant change of momentum, scaled by 1/mass
    VelocityChange = 2,  ///< instant change of velocity, mass ignored
    Acceleration = 5,    ///< continuous acceleration, mass ignored, integrated over the step
};

/// Freeze flags of a rigid body; combine with |. Configuration stores the sum (80, 90, ...).
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezePosition = 14,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

/// How a body's contacts are found. Discrete tests the poses after each step; the continuous modes
/// also sweep the body's core along its motion in the step, so that a fast small body (a bullet, a
/// rocket, an aircraft) stops at a thin wall instead of passing through. The numbers are the ones
/// configuration data stores; all continuous modes sweep the same way.
enum class CollisionDetectionMode : int {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3,
};
ENGINE_ENUM(CollisionDetectionMode, "engine.CollisionDetectionMode", {"Discrete", CollisionDetectionMode::Discrete},
            {"Continuous", CollisionDetectionMode::Continuous},
            {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
            {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative})

/// How a body's drawn pose (its transform between physics steps) is made. Interpolate shows the
/// pose between the last two steps, one step behind, so motion is smooth at any frame rate.
enum class RigidbodyInterpolation : int {
    None = 0,
    Interpolate = 1,
};
ENGINE_ENUM(RigidbodyInterpolation, "engine.RigidbodyInterpolation", {"None", RigidbodyInterpolation::None},
            {"Interpolate", RigidbodyInterpolation::Interpolate})

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : int {
    UseGlobal = 0,  ///< follow PhysicsWorld::QueriesHitTriggers()
    Ignore = 1,     ///< never report triggers
    Collide = 2,    ///< always report triggers
};

/// How two materials' friction or bounciness combine; the higher-ranked mode of the pair wins
/// (Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine : int {
    Average = 0,
    Multiply = 1,
    Minimum = 2,
    Maximum = 3,
};
ENGINE_ENUM(PhysicMaterialCombine, "engine.PhysicMaterialCombine", {"Average", PhysicMaterialCombine::Average},
            {"Multiply", PhysicMaterialCombine::Multiply}, {"Minimum", PhysicMaterialCombine::Minimum},
            {"Maximum", PhysicMaterialCombine::Maximum})

/// Which colliders a query may report.
struct QueryFilter {
    uint32_t layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    /// Colliders on this transform or below it are left out before any shape test (a body asking about its
    /// own surroundings); none: nothing is left out.
    const Transform* ignoreBelow = nullptr;
};

}  // namespace engine
