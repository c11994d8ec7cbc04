#pragma once

#include <cstdint>

#include "engine/core/Layers.h"

namespace engine {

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


/// Which colliders a query may report.
struct QueryFilter {
    uint32_t layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

}  // namespace engine
