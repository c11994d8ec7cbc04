#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class AssetDatabase;
class Engine;

/// One row of the collision matrix: the layers `layer` does not touch (both ways).
struct LayerCollisionRule {
    ENGINE_TYPE(LayerCollisionRule, void);
    Layer layer;
    LayerMask ignores;
};

/// The content's physics settings ("engine.PhysicsSettings", Physics.asset.json at the content root),
/// read at start: gravity, the collision matrix by layer names, whether queries hit triggers by
/// default, solver iterations and the length of a physics step.
class PhysicsSettingsAsset : public Asset {
    ENGINE_TYPE(PhysicsSettingsAsset, Asset);

public:
    static constexpr const char* kContentPath = "Physics.asset.json";

    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);
    bool queriesHitTriggers = true;
    int solverIterations = 10;
    /// Game seconds per physics step.
    float fixedTimestep = 0.02f;
    float contactOffset = 0.01f;
    std::vector<LayerCollisionRule> collisionMatrix;

    /// The settings a world is made with; false with *error set for a step that is not positive or
    /// a rule on a layer outside 0..31.
    bool ToSettings(PhysicsSettings& settings, std::string* error = nullptr) const;
};

/// Reads the content's physics settings and installs them in the engine's physics world (and its
/// step length in the engine's clock); false with *error set when the file is missing or wrong, in
/// which case the world keeps its settings.
bool ApplyPhysicsSettings(Engine& engine, AssetDatabase& assets, std::string* error = nullptr);

}  // namespace engine
