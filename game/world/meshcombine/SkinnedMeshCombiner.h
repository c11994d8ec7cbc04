#pragma once

// Merges a character's active skinned parts (body, clothes, accessories on one skeleton) into one skinned mesh
// per shared material, in the late step of the frame after it is asked, and hides the parts it merged.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/assets/Mesh.h"
#include "engine/render/components/Renderer.h"
#include "game/world/ISkinnedMeshCombiner.h"

#include <map>
#include <memory>
#include <vector>

namespace Zumbra::Velk::Mission::MeshCombiner {

class SkinnedMeshCombiner final : public engine::Component, public ISkinnedMeshCombiner {
    ENGINE_COMPONENT(SkinnedMeshCombiner, engine::Component)

public:
    /// One pending merge.
    struct CombineRequest {
        ICombinableMeshContainer* Container = nullptr;
        float CreateTime = 0.0f;
        std::vector<engine::Handle<engine::SkinnedMeshRenderer>> SkinnedMeshRenderers;

        bool operator==(const CombineRequest& o) const
        {
            return Container == o.Container && CreateTime == o.CreateTime &&
                   SkinnedMeshRenderers == o.SkinnedMeshRenderers;
        }
    };

    SkinnedMeshCombiner();
    SkinnedMeshCombiner(const SkinnedMeshCombiner& other);

    /// Queues a merge of the container's model (once per container while one is pending); undoes an earlier merge
    /// of the same model first. Logs "No skinedMeshRenders found inside <model>" when it has no active part.
    void CombineSkinMeshes(ICombinableMeshContainer& container) override;
    /// Merges the requests at least one frame old and tells their containers.
    void OnLateUpdate() override;

    const std::vector<CombineRequest>& PendingRequests() const { return combineRequests; }
    /// True for a renderer the combiner made.
    bool IsCombined(const engine::SkinnedMeshRenderer* renderer) const;

private:
    void Merge(engine::SceneObject& model, const std::vector<engine::Handle<engine::SkinnedMeshRenderer>>& renderers);

    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> combinedMeshRenderers;
    /// Per shared material, in the order the materials were met: the parts' meshes and their bone weights.
    std::vector<std::pair<std::shared_ptr<engine::Material>, std::vector<engine::MeshCombineInstance>>> combinesByMat;
    std::vector<std::pair<const engine::Material*, std::vector<engine::BoneWeight>>> boneWeightsByMat;
    std::vector<CombineRequest> combineRequests;
};

} // namespace Zumbra::Velk::Mission::MeshCombiner
