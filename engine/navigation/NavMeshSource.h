#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

class Scene;

/// Marks geometry for the bake: a triangle soup in the object's local space with the area it gets.
class NavMeshSource : public Component {
    ENGINE_COMPONENT(NavMeshSource, engine::Component)

public:
    NavMeshSource() = default;

    /// The soup in world space (the object's transform applied). @return the source
    NavBuildSource WorldSource() const;

    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int area = kNavAreaWalkable;
};

/// What the bake gathers from a scene besides the marked sources.
struct NavGatherSettings {
    bool staticColliders = true;             ///< solid colliders without a rigidbody
    int colliderArea = kNavAreaWalkable;     ///< the area their upward faces get
};

/// Collects, in world space, every enabled NavMeshSource of a scene's active objects and (when asked) its
/// static colliders: boxes as boxes, spheres and capsules as their bounds, meshes as their triangles.
/// Colliders of objects with an obstacle or an agent are left out: they cut or use the mesh at run time.
/// @return the number of sources appended to out
int GatherNavBuildSources(const Scene& scene, std::vector<NavBuildSource>& out, const NavGatherSettings& settings = {});

} // namespace engine
