/*
 * Turns the physics settings found in content into the PhysicsSettings that a world is installed
 * with. ApplyPhysicsSettings loads the asset, ToSettings checks and converts it, and the world is
 * installed only if both succeed. Errors travel as text through an optional string, which may be
 * null.
 */
#include "engine/physics/PhysicsSettingsAsset.h"

#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"

ENGINE_REFLECT(engine::LayerCollisionRule, "engine.LayerCollisionRule") {
    ENGINE_FIELD(layer);
    ENGINE_FIELD(ignores);
}

ENGINE_REFLECT(engine::PhysicsSettingsAsset, "engine.PhysicsSettings") {
    ENGINE_FIELD(gravity);
    ENGINE_FIELD(queriesHitTriggers);
    ENGINE_FIELD(solverIterations);
    ENGINE_FIELD(fixedTimestep);
    ENGINE_FIELD(contactOffset);
    ENGINE_FIELD(collisionMatrix);
}

namespace engine {

bool PhysicsSettingsAsset::ToSettings(PhysicsSettings& settings, std::string* error) const {
    auto fail = [error](std::string what) {
        if (error != nullptr) {
            *error = std::move(what);
        }
        return false;
    };
    // Written as a negated comparison so that NaN fails too.
    if (!(fixedTimestep > 0.0f) || !std::isfinite(fixedTimestep)) {
        return fail("fixedTimestep must be a positive number of seconds");
    }
    if (solverIterations < 1) {
        return fail("solverIterations must be at least 1");
    }
    // The output is overwritten before the layer rules are checked, so after a false return it
    // must not be used.
    settings = PhysicsSettings{};
    settings.gravity = gravity;
    settings.queriesHitTriggers = queriesHitTriggers;
    settings.solverIterations = solverIterations;
    settings.fixedTimestep = fixedTimestep;
    settings.contactOffset = contactOffset;
    settings.collisionMatrix.fill(LayerMask::kEverything);
    for (const LayerCollisionRule& rule : collisionMatrix) {
        if (rule.layer.value < 0 || rule.layer.value >= LayerMask::kLayerCount) {
            return fail("collisionMatrix: layer " + std::to_string(rule.layer.value) + " is outside 0..31");
        }
        for (int other = 0; other < LayerMask::kLayerCount; ++other) {
            if (LayerMask::Contains(rule.ignores, other)) {
                // Clears both directions to keep the matrix symmetric: layer 3 ignoring 5 clears
                // bit 5 in row 3 and bit 3 in row 5.
                settings.collisionMatrix[rule.layer.value] &= ~LayerMask::Bit(other);
                settings.collisionMatrix[other] &= ~LayerMask::Bit(rule.layer.value);
            }
        }
    }
    return true;
}

bool ApplyPhysicsSettings(Engine& engine, AssetDatabase& assets, std::string* error) {
    std::string fault;
    const std::shared_ptr<PhysicsSettingsAsset> asset = assets.Load<PhysicsSettingsAsset>(
        PhysicsSettingsAsset::kContentPath, &fault);
    PhysicsSettings settings;
    if (asset && asset->ToSettings(settings, &fault)) {
        PhysicsWorld::Install(engine, settings);
        return true;
    }
    // Load has filled in the fault itself when there is no asset; a conversion error gets the path
    // put in front.
    if (asset) {
        fault = std::string(PhysicsSettingsAsset::kContentPath) + ": " + fault;
    }
    if (error != nullptr) {
        *error = fault;
    }
    return false;
}

}  // namespace engine
