#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Surface properties of a collider. Colliders share a material through std::shared_ptr, so
/// one asset can serve many colliders and be swapped on any of them at run time. In content it is
/// an asset of its own ("$type": "engine.PhysicMaterial", e.g. HighFriction.physicMaterial.json)
/// that colliders name by path in their "material" field.
struct PhysicMaterial : public Asset {
    ENGINE_TYPE(PhysicMaterial, Asset);

public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name_) : name(std::move(name_)) {}

    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    /// The material a collider without one uses.
    static const PhysicMaterial& Default();
    /// Combines two values by the higher-ranked of the two modes.
    static float Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB);
};

}  // namespace engine
