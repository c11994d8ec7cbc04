#pragma once

#include <span>
#include <vector>

namespace engine {

class MeshRenderer;
class SceneObject;

/// Combines the static meshes under a root into shared world-space meshes, one per material, so that the
/// renderers draw in a few calls. The renderers keep their culling, layer and enabled state; their objects must
/// not move afterwards (a moved object keeps drawing where it was combined).
class StaticBatching {
public:
    /// Combines every enabled MeshRenderer with a mesh and materials at or below root (inactive objects
    /// included, already batched renderers skipped); returns how many renderers were combined.
    static int Combine(SceneObject& root);
    /// Combines the mesh renderers on the listed objects themselves (not their children; missing entries and
    /// already batched renderers skipped) as one group named by staticBatchRoot; returns how many were combined.
    static int Combine(std::span<SceneObject* const> objects, SceneObject& staticBatchRoot);

private:
    static int CombineRenderers(const std::vector<MeshRenderer*>& renderers);
};

} // namespace engine
