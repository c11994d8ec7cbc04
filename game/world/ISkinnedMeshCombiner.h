#pragma once

// The merge of the player's dressed skinned parts, as the player's bodies ask for it; the world
// subsystem implements it. Until it does, the default answers at once that the merge is done (nothing
// is merged), so the dressing still completes.

#include "engine/core/TypeRegistry.h"
#include "game/framework/container/Corvane.h"

namespace engine {
class SceneObject;
}

namespace Zumbra::Velk::Mission::MeshCombiner {

class ICombinableMeshContainer {
public:
    virtual ~ICombinableMeshContainer() = default;
    /// The model whose direct children carry the skinned parts.
    virtual engine::SceneObject* GetCombinableObject() = 0;
    /// The merge is done.
    virtual void OnMeshCombined() = 0;
};

class ISkinnedMeshCombiner : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ISkinnedMeshCombiner, "Zumbra.Velk.Mission.MeshCombiner.ISkinnedMeshCombiner", Corvane::Core::IBean)
    /// Merges the container's active skinned parts and then tells the container.
    virtual void CombineSkinMeshes(ICombinableMeshContainer& container) { container.OnMeshCombined(); }
};

} // namespace Zumbra::Velk::Mission::MeshCombiner
