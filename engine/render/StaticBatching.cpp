/*
 * Merges static meshes into shared meshes grouped by material. A first pass picks the eligible
 * renderers and files each submesh under its material; a second builds one batch per material and
 * notes which index range belongs to which renderer. Only then are the ranges handed to the
 * renderers, since one renderer can have parts in several batches.
 */
#include "engine/render/StaticBatching.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

#include <map>

namespace engine {

int StaticBatching::Combine(SceneObject& root)
{
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren<MeshRenderer>(renderers, true);

    struct Part {
        MeshRenderer* renderer;
        int subMesh;
    };
    // One combined mesh per material, in order of first appearance so the combine is deterministic.
    std::vector<const Material*> order;
    // Keyed by pointer, so iterating this map would follow addresses; the order list is walked
    // instead.
    std::map<const Material*, std::vector<Part>> groups;
    std::vector<MeshRenderer*> taken;
    for (MeshRenderer* r : renderers) {
        if (r->IsStaticBatched() || !r->Enabled())
            continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        const auto& materials = r->SharedMaterials();
        if (!filter || !filter->SharedMesh() || materials.empty() || filter->SharedMesh()->TriangleCount() == 0)
            continue;
        const Mesh& mesh = *filter->SharedMesh();
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            // Submeshes beyond the material list reuse its last entry: three submeshes with two
            // materials use 0, 1 and 1.
            const Material* m = materials[std::min(static_cast<std::size_t>(s), materials.size() - 1)].get();
            if (!groups.contains(m))
                order.push_back(m);
            groups[m].push_back({r, s});
        }
        taken.push_back(r);
    }

    std::map<MeshRenderer*, std::vector<StaticBatchPart>> parts;
    for (const Material* material : order) {
        auto batch = std::make_shared<StaticBatch>();
        std::vector<MeshCombineInstance> instances;
        // Running start of each part within the combined indices. Parts of 36 and 6 indices get
        // offsets 0 and 36, which holds only while instances are pushed in this same order.
        std::uint32_t offset = 0;
        for (const Part& p : groups[material]) {
            const Mesh& mesh = *p.renderer->GetComponent<MeshFilter>()->SharedMesh();
            instances.push_back({&mesh, p.subMesh, p.renderer->GetTransform()->LocalToWorldMatrix()});
            const auto count = static_cast<std::uint32_t>(mesh.GetTriangles(p.subMesh).size());
            parts[p.renderer].push_back({batch, offset, count, static_cast<std::size_t>(p.subMesh)});
            offset += count;
        }
        batch->mesh.CombineMeshes(instances, true);
    }
    for (MeshRenderer* r : taken) {
        const Bounds bounds = r->WorldBounds();
        r->SetStaticBatch(std::move(parts[r]), bounds);
    }
    return static_cast<int>(taken.size());
}

} // namespace engine
