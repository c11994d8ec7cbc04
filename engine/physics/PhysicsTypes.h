#pragma once

#include <cstdint>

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

/// 32-bit layer masks.
namespace LayerMask {
inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kEverything = 0xFFFFFFFFu;
inline constexpr uint32_t kNothing = 0u;
/// Layer 2 is the "ignore ray-cast" layer; every other layer is hit by default.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
/// The bit of a layer; the layer is taken modulo 32.
constexpr uint32_t Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
/// True when the mask holds the layer (layer taken modulo 32).
constexpr bool Contains(uint32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
}  // namespace LayerMask

/// Which colliders a query may report.
struct QueryFilter {
    uint32_t layerMask = LayerMask::kDefaultRaycastLayers;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
};

}  // namespace engine
