/*
 * Merging runs in two stages because the parts of a model are gathered when it is asked for but
 * joined later, in the late step. CombineSkinMeshes first takes back an earlier merge of the
 * model, then queues its renderers as handles. OnLateUpdate hands each request that is old enough
 * to Merge and then tells the container. Merge groups the parts by shared material and builds one
 * child object per group. Those objects are remembered in combinedMeshRenderers, which is how the
 * next request for the model recognises and destroys them.
 */
#include "game/world/meshcombine/SkinnedMeshCombiner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>

ENGINE_REFLECT(Zumbra::Velk::Mission::MeshCombiner::SkinnedMeshCombiner,
               "Zumbra.Velk.Mission.MeshCombiner.SkinnedMeshCombiner")
{
    t.Implements<Zumbra::Velk::Mission::MeshCombiner::ISkinnedMeshCombiner>();
    t.Mark(engine::TypeMark::Singleton);
}

namespace Zumbra::Velk::Mission::MeshCombiner {

using engine::SkinnedMeshRenderer;

SkinnedMeshCombiner::SkinnedMeshCombiner()
{
    combineRequests.reserve(2);
}

// A copy starts with nothing pending and no merged renderers of its own; only the base component's
// state is taken from the other one.
SkinnedMeshCombiner::SkinnedMeshCombiner(const SkinnedMeshCombiner& other) : engine::Component(other)
{
    combineRequests.reserve(2);
}

bool SkinnedMeshCombiner::IsCombined(const SkinnedMeshRenderer* renderer) const
{
    return std::any_of(combinedMeshRenderers.begin(), combinedMeshRenderers.end(),
                       [renderer](const auto& h) { return h.Get() == renderer; });
}

// Only direct children of the model that are active themselves are searched for parts. The
// container is kept as a raw pointer, so it must outlive its request.
void SkinnedMeshCombiner::CombineSkinMeshes(ICombinableMeshContainer& container)
{
    engine::SceneObject* model = container.GetCombinableObject();
    for (const CombineRequest& request : combineRequests) {
        // A second call while one is pending changes nothing: the request keeps its first list of
        // renderers and its first time.
        if (request.Container == &container) {
            return;
        }
    }
    std::vector<engine::Handle<SkinnedMeshRenderer>> collected;
    if (model != nullptr) {
        engine::Transform& root = *model->GetTransform();
        std::vector<SkinnedMeshRenderer*> own;
        for (int i = 0; i < root.ChildCount(); ++i) {
            engine::SceneObject* child = root.GetChild(i)->GetSceneObject();
            if (!child->ActiveSelf()) {
                continue;
            }
            child->GetComponents(own);
            for (SkinnedMeshRenderer* renderer : own) {
                collected.emplace_back(renderer);
            }
        }
    }
    // Nothing is queued here, so the container gets no OnMeshCombined call for this request.
    if (collected.empty()) {
        engine::Log::Error(std::string("No skinedMeshRenders found inside ") + (model != nullptr ? model->Name() : ""));
        return;
    }
    // Undo an earlier merge of this model: its parts show again and the merged meshes go.
    for (std::size_t i = collected.size(); i-- > 0;) {
        SkinnedMeshRenderer* renderer = collected[i].Get();
        renderer->SetEnabled(true);
        if (IsCombined(renderer)) {
            std::erase_if(combinedMeshRenderers, [renderer](const auto& h) { return h.Get() == renderer; });
            engine::Destroy(renderer->GetSceneObject());
            collected.erase(collected.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    combineRequests.push_back({&container, engine::Time::GameTime(), std::move(collected)});
}

void SkinnedMeshCombiner::OnLateUpdate()
{
    if (combineRequests.empty()) {
        return;
    }
    const float now = engine::Time::GameTime();
    const float frame = engine::Time::DeltaTime();
    // Backwards again, since served requests are erased on the way. With a frame time of 0.02, a
    // request made at 10.00 has age 0 in that frame's late step and waits; at 10.02 its age
    // reaches the limit of 0.01998 and it is served.
    for (std::size_t i = combineRequests.size(); i-- > 0;) {
        // A frame's worth of age: a request of this frame waits for the next one (the clock's float steps may
        // land a hair short of the frame time); with the clock standing still it goes at once.
        if (now - combineRequests[i].CreateTime < frame * 0.999f) {
            continue;
        }
        // The request leaves the list before the merge and the callback. OnMeshCombined may
        // therefore ask for the same container again without being taken for a duplicate; the new
        // request lands at the end, which this loop has already passed.
        CombineRequest request = std::move(combineRequests[i]);
        combineRequests.erase(combineRequests.begin() + static_cast<std::ptrdiff_t>(i));
        if (engine::SceneObject* model = request.Container->GetCombinableObject()) {
            Merge(*model, request.SkinnedMeshRenderers);
        }
        // The container is told even when it has no model any more or Merge found nothing to join.
        request.Container->OnMeshCombined();
    }
}

void SkinnedMeshCombiner::Merge(engine::SceneObject& model,
                                const std::vector<engine::Handle<SkinnedMeshRenderer>>& renderers)
{
    // Both lists are scratch space for a single call. They grow together, so index m means the
    // same material in both, and the second loop relies on that.
    combinesByMat.clear();
    boneWeightsByMat.clear();
    const SkinnedMeshRenderer* skeleton = nullptr;
    for (const engine::Handle<SkinnedMeshRenderer>& handle : renderers) {
        SkinnedMeshRenderer* renderer = handle.Get();
        if (renderer == nullptr || renderer->SharedMesh() == nullptr) {
            continue;
        }
        // The first part with a mesh supplies bones, root bone and bind poses for every merged
        // mesh, even if it is itself skipped below for its submeshes. All parts must therefore
        // number their bones alike.
        if (skeleton == nullptr) {
            skeleton = renderer;
        }
        const engine::Mesh& mesh = *renderer->SharedMesh();
        // A part skipped here stays enabled and goes on drawing by itself.
        if (mesh.SubMeshCount() > 1) {
            engine::Log::Warning("SkinnedMeshCombiner is not suittable for SkinnedMeshes with SubMeshes inside. "
                                 "Please remove all submeshes.");
            continue;
        }
        const std::shared_ptr<engine::Material> material = renderer->SharedMaterial();
        auto weights = std::find_if(boneWeightsByMat.begin(), boneWeightsByMat.end(),
                                    [&](const auto& e) { return e.first == material.get(); });
        if (weights == boneWeightsByMat.end()) {
            boneWeightsByMat.emplace_back(material.get(), std::vector<engine::BoneWeight>{});
            combinesByMat.emplace_back(material, std::vector<engine::MeshCombineInstance>{});
            weights = std::prev(boneWeightsByMat.end());
        }
        // Weights are appended in the same order as the mesh instances below, so they line up with
        // the joined vertices. With one weight per vertex, parts of 100 and 50 vertices give 150
        // entries, the second part's starting at 100. Bone indices are copied unchanged.
        weights->second.insert(weights->second.end(), mesh.BoneWeights().begin(), mesh.BoneWeights().end());
        auto combines = std::find_if(combinesByMat.begin(), combinesByMat.end(),
                                     [&](const auto& e) { return e.first.get() == material.get(); });
        combines->second.push_back({&mesh, 0, engine::Matrix4x4::Identity()});
        renderer->SetEnabled(false);
    }
    if (skeleton == nullptr || combinesByMat.empty()) {
        return;
    }
    const engine::Mesh& skeletonMesh = *skeleton->SharedMesh();
    // Unbound parts (see below) have no bones yet: the mesh's own bind poses count then.
    const std::size_t boneCount =
        skeleton->Bones().empty() ? skeletonMesh.BindPoses().size() : skeleton->Bones().size();
    std::vector<engine::Matrix4x4> bindPoses(skeletonMesh.BindPoses().begin(),
                                             skeletonMesh.BindPoses().begin() +
                                                 static_cast<std::ptrdiff_t>(std::min(boneCount, skeletonMesh.BindPoses().size())));
    std::vector<std::string> boneNames;
    // Names are taken only if they cover every bind pose; otherwise the list stays empty and the
    // bones are handed over directly further down.
    if (skeletonMesh.BoneNames().size() >= bindPoses.size()) {
        boneNames.assign(skeletonMesh.BoneNames().begin(),
                         skeletonMesh.BoneNames().begin() + static_cast<std::ptrdiff_t>(bindPoses.size()));
    }
    engine::Engine* engine = model.GetEngine();
    for (std::size_t m = 0; m < combinesByMat.size(); ++m) {
        const std::shared_ptr<engine::Material>& material = combinesByMat[m].first;
        engine::SceneObject* merged = engine->CreateObject(material != nullptr ? material->Name() : "Combined",
                                                           model.GetScene());
        // Parenting straight under the model matters: it is what lets a later CombineSkinMeshes
        // find this object and undo the merge.
        merged->GetTransform()->SetParent(model.GetTransform(), false);
        merged->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
        merged->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
        merged->SetLayer(model.Layer());
        auto mesh = std::make_shared<engine::Mesh>(material != nullptr ? material->Name() : "Combined");
        mesh->CombineMeshes(combinesByMat[m].second, true);
        mesh->SetBoneWeights(boneWeightsByMat[m].second);
        mesh->SetBindPoses(bindPoses);
        mesh->SetBoneNames(boneNames);
        mesh->RecalculateBounds();
        auto* renderer = merged->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->SetSharedMaterial(material);
        // Parts bind their bones by name at their first draw: a body combined before that has none to hand on,
        // and the merged mesh then binds by the names it carries instead of drawing unskinned.
        if (!skeleton->Bones().empty() || boneNames.empty()) {
            renderer->SetBones(skeleton->Bones());
        }
        renderer->SetRootBone(skeleton->RootBone());
        combinedMeshRenderers.emplace_back(renderer);
    }
}

} // namespace Zumbra::Velk::Mission::MeshCombiner
