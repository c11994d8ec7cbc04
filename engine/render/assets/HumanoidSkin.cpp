/*
 * Builds a skinned body for an existing skeleton. It resolves the bones by name, generates a mesh
 * around their current positions, records bind poses, and attaches a renderer on a new child
 * object. The bone list, positions, bind poses and handles all run in the order of
 * skeleton.boneNames, so an index means the same bone in each.
 */
#include "engine/render/assets/HumanoidSkin.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/components/Renderer.h"


namespace engine {


SkinnedMeshRenderer* CreateHumanoidSkin(Transform& modelRoot, std::shared_ptr<Material> material)
{
    const auto& skeleton = PrimitiveMeshes::Humanoid();
    std::vector<Transform*> bones;
    // Every bone is resolved before anything is created, so a missing one leaves the hierarchy
    // untouched.
    for (const std::string& name : skeleton.boneNames) {
        Transform* bone = FindTransformBelow(modelRoot, name);
        if (!bone) {
            Log::Error("CreateHumanoidSkin: no bone '" + name + "' below '" + modelRoot.GetSceneObject()->Name() + "'");
            return nullptr;
        }
        bones.push_back(bone);
    }
    // The body is built where the bones stand now, in the model root's space, and bound to that pose.
    std::vector<Vector3> bonePositions;
    for (const Transform* bone : bones)
        bonePositions.push_back(modelRoot.InverseTransformPoint(bone->Position()));
    auto mesh = PrimitiveMeshes::HumanoidMesh(bonePositions);
    std::vector<Matrix4x4> bindPoses;
    // Takes a vertex from model space to world space and then into the bone's space. With an
    // unrotated, unscaled bone 1 above the root, a vertex at height 1.2 becomes 0.2 relative to
    // the bone.
    for (const Transform* bone : bones)
        bindPoses.push_back(bone->WorldToLocalMatrix() * modelRoot.LocalToWorldMatrix());
    mesh->SetBindPoses(std::move(bindPoses));

    SceneObject* body = SceneObject::Create("Body");
    if (!body)
        return nullptr;
    body->GetTransform()->SetParent(&modelRoot, false);
    body->SetLayer(modelRoot.GetSceneObject()->Layer());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(std::move(mesh));
    skin->SetSharedMaterial(std::move(material));
    std::vector<Handle<Transform>> handles;
    for (Transform* bone : bones)
        handles.emplace_back(bone);
    skin->SetBones(std::move(handles));
    skin->SetRootBone(bones.front());
    return skin;
}

} // namespace engine
