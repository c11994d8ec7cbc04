#pragma once

#include "engine/render/assets/Material.h"

#include <memory>

namespace engine {

class SkinnedMeshRenderer;
class Transform;

/// Dresses a humanoid skeleton (bones found by name below modelRoot: "Hips", "Spine", "Chest", "Head", the upper
/// and lower arms and legs, as the procedural rig names them) in a skinned body of boxes, bound to the bones as
/// they stand now. The renderer sits on a new child "Body" of modelRoot. Null (and logged) when a bone is missing.
SkinnedMeshRenderer* CreateHumanoidSkin(Transform& modelRoot, std::shared_ptr<Material> material);

} // namespace engine
