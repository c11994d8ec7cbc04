#pragma once

namespace engine {

class SceneObject;

/// Combines the static meshes under a root into shared world-space meshes, one per material, so that the
/// renderers draw in a few calls. The renderers keep their culling, layer and enabled state; their objects must
/// not move afterwards (a moved object keeps drawing where it was combined).
class StaticBatching {
public:
    /// Combines every enabled MeshRenderer with a mesh and materials at or below root (inactive objects
    /// included, already batched renderers skipped); returns how many renderers were combined.
    static int Combine(SceneObject& root);
};

} // namespace engine
