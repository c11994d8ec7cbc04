/*
 * Exposes the material's fields to reflection and settles how the values of two materials merge.
 * Combine picks the higher-ranked mode and applies it to both values, so swapping the two sides
 * gives the same result.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

ENGINE_REFLECT(engine::PhysicMaterial, "engine.PhysicMaterial") {
    ENGINE_FIELD(name);
    ENGINE_FIELD(dynamicFriction);
    ENGINE_FIELD(staticFriction);
    ENGINE_FIELD(bounciness);
    ENGINE_FIELD(frictionCombine);
    ENGINE_FIELD(bounceCombine);
}

namespace engine {

namespace {
int Rank(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}
}  // namespace

const PhysicMaterial& PhysicMaterial::Default() {
    // Built on the first call and shared by reference afterwards.
    static const PhysicMaterial material("Default");
    return material;
}

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
    // With 0.6 under Average and 0.2 under Minimum, Minimum has the higher rank and the result is
    // 0.2, not 0.4.
    const PhysicMaterialCombine mode = Rank(modeA) >= Rank(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace engine
