/*
 * Checks the combiner on a two-bone model that also acts as its container, so the test itself is
 * told when a merge has finished. A test dresses the model with parts, asks for a merge, steps the
 * engine and reads the merged renderers back from the model's direct children. Asking only queues
 * a request, which a late update carries out, so the result depends on how many frames lie between
 * asking and checking. The time scale is set through static calls and outlives a fixture.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/Material.h"
#include "engine/render/components/Renderer.h"
#include "game/world/meshcombine/SkinnedMeshCombiner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Mission::MeshCombiner;
using engine::SkinnedMeshRenderer;
using engine::Vector3;

namespace {

/// One triangle on bone 0 of a two-bone skeleton; `subMeshes` of them.
std::shared_ptr<engine::Mesh> Part(float x, int subMeshes = 1)
{
    // Each submesh gets three vertices and indices of its own: with x = 2 the corners are (2,0,0),
    // (3,0,0) and (2,1,0), and submesh 1 uses indices 3, 4 and 5. Two submeshes repeat the same
    // corners, so only the indices tell them apart.
    auto mesh = std::make_shared<engine::Mesh>("Part");
    std::vector<Vector3> vertices;
    for (int s = 0; s < subMeshes; ++s) {
        vertices.insert(vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
    }
    mesh->SetVertices(vertices);
    for (int s = 0; s < subMeshes; ++s) {
        const auto base = static_cast<std::uint32_t>(3 * s);
        mesh->SetTriangles({base, base + 1, base + 2}, s);
    }
    mesh->SetBoneWeights(std::vector<engine::BoneWeight>(vertices.size()));
    mesh->SetBindPoses({engine::Matrix4x4::Identity(), engine::Matrix4x4::Identity()});
    return mesh;
}

std::shared_ptr<engine::Material> Named(const std::string& name)
{
    auto material = std::make_shared<engine::Material>();
    material->SetName(name);
    return material;
}

/// A model with a skeleton of two bones and dressed parts as direct children.
struct Dressed final : public ICombinableMeshContainer {
    // Declared first and therefore destroyed last, after the bone handles; model and combiner are
    // plain pointers to objects made through it.
    engine::Engine engine;
    engine::SceneObject* model = nullptr;
    std::vector<engine::Handle<engine::Transform>> bones;
    SkinnedMeshCombiner* combiner = nullptr;
    int combined = 0;

    Dressed()
    {
        model = engine.CreateObject("Player");
        engine::SceneObject* hips = engine.CreateObject("Hips");
        // Hips becomes child 0 of the model, an index one test relies on; Spine hangs below Hips
        // and so is no direct child.
        hips->GetTransform()->SetParent(model->GetTransform(), false);
        engine::SceneObject* spine = engine.CreateObject("Spine");
        spine->GetTransform()->SetParent(hips->GetTransform(), false);
        bones = {engine::Handle<engine::Transform>(hips->GetTransform()),
                 engine::Handle<engine::Transform>(spine->GetTransform())};
        combiner = engine.CreateObject("Combiner")->AddComponent<SkinnedMeshCombiner>();
    }
    // Parents the part before building its mesh, so the child count already includes it: with Hips
    // present the first part lies at x = 2 and the next at x = 3. Parts take the same bones and
    // root bone, so a merged renderer can be compared with that one list.
    SkinnedMeshRenderer* AddPart(const std::string& name, const std::shared_ptr<engine::Material>& material,
                                 int subMeshes = 1, bool active = true)
    {
        engine::SceneObject* part = engine.CreateObject(name);
        part->GetTransform()->SetParent(model->GetTransform(), false);
        auto* renderer = part->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(Part(static_cast<float>(model->GetTransform()->ChildCount()), subMeshes));
        renderer->SetSharedMaterial(material);
        renderer->SetBones(bones);
        renderer->SetRootBone(bones[0].Get());
        part->SetActive(active);
        return renderer;
    }
    // Lists the merged renderers under the model by object name, in child order. Children waiting
    // for destruction are left out, so an undone merge reads as empty right after the call, before
    // a further step.
    std::vector<std::string> MergedChildren() const
    {
        std::vector<std::string> names;
        const engine::Transform& root = *model->GetTransform();
        for (int i = 0; i < root.ChildCount(); ++i) {
            const engine::SceneObject* child = root.GetChild(i)->GetSceneObject();
            const auto* renderer = child->GetComponent<SkinnedMeshRenderer>();
            if (renderer != nullptr && combiner->IsCombined(renderer) && !child->IsPendingDestroy()) {
                names.push_back(child->Name());
            }
        }
        return names;
    }

    engine::SceneObject* GetCombinableObject() override { return model; }
    void OnMeshCombined() override { ++combined; }
};

} // namespace

TEST(SkinnedMeshCombinerTest, MergesThePartsPerMaterialOneFrameAfterTheRequest)
{
    Dressed body;
    const auto cloth = Named("Cloth");
    const auto skin = Named("Skin");
    SkinnedMeshRenderer* shirt = body.AddPart("Shirt", cloth);
    SkinnedMeshRenderer* trousers = body.AddPart("Trousers", cloth);
    SkinnedMeshRenderer* head = body.AddPart("Head", skin);
    SkinnedMeshRenderer* hat = body.AddPart("Hat", cloth, 1, false);
    body.engine.Step(0.1f);

    body.combiner->CombineSkinMeshes(body);
    body.combiner->CombineSkinMeshes(body);
    EXPECT_EQ(body.combiner->PendingRequests().size(), 1u) << "one request per model while one is pending";
    // Called by hand with no step since the request, so this late update still belongs to the same
    // frame.
    body.combiner->OnLateUpdate();
    EXPECT_EQ(body.combined, 0) << "not in the frame of the request";

    body.engine.Step(0.1f);
    EXPECT_EQ(body.combined, 1);
    EXPECT_TRUE(body.combiner->PendingRequests().empty());
    EXPECT_EQ(body.MergedChildren(), (std::vector<std::string>{"Cloth", "Skin"}));
    EXPECT_FALSE(shirt->Enabled());
    EXPECT_FALSE(trousers->Enabled());
    EXPECT_FALSE(head->Enabled());
    EXPECT_TRUE(hat->Enabled()) << "an inactive part is left alone";

    const engine::Transform& root = *body.model->GetTransform();
    // Merged objects come after the bones and parts, so with two of them the cloth one is second
    // from the end.
    const auto* merged = root.GetChild(root.ChildCount() - 2)->GetSceneObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(merged, nullptr);
    // Two parts of three vertices each; the inactive hat uses cloth too and would have made it 9.
    EXPECT_EQ(merged->SharedMesh()->VertexCount(), 6) << "the two cloth parts";
    EXPECT_EQ(merged->SharedMesh()->SubMeshCount(), 1);
    EXPECT_EQ(merged->SharedMesh()->BoneWeights().size(), 6u);
    // Two rather than four: the parts share one skeleton, so its bind poses are not repeated per
    // part.
    EXPECT_EQ(merged->SharedMesh()->BindPoses().size(), 2u);
    EXPECT_EQ(merged->Bones(), body.bones);
    EXPECT_EQ(merged->RootBone(), body.bones[0].Get());
    EXPECT_EQ(merged->SharedMaterial(), cloth);
}

TEST(SkinnedMeshCombinerTest, AskingAgainUndoesTheMergeAndMergesAnew)
{
    Dressed body;
    const auto cloth = Named("Cloth");
    SkinnedMeshRenderer* shirt = body.AddPart("Shirt", cloth);
    body.AddPart("Head", Named("Skin"));
    body.engine.Step(0.1f);
    body.combiner->CombineSkinMeshes(body);
    body.engine.Step(0.1f);
    ASSERT_EQ(body.MergedChildren().size(), 2u);

    // The undo happens inside this call, while the new merge waits for the next step. That is why
    // the shirt is enabled here and disabled again at the end.
    body.combiner->CombineSkinMeshes(body);
    EXPECT_TRUE(shirt->Enabled()) << "the parts show again";
    EXPECT_TRUE(body.MergedChildren().empty()) << "the merged meshes go";
    ASSERT_EQ(body.combiner->PendingRequests().size(), 1u);
    EXPECT_EQ(body.combiner->PendingRequests()[0].SkinnedMeshRenderers.size(), 2u) << "the parts, not the merged ones";
    body.engine.Step(0.1f);
    EXPECT_EQ(body.combined, 2);
    EXPECT_EQ(body.MergedChildren().size(), 2u);
    EXPECT_FALSE(shirt->Enabled());
}

TEST(SkinnedMeshCombinerTest, WhileTimeStandsStillTheMergeRunsInTheSameFrame)
{
    Dressed body;
    body.AddPart("Shirt", Named("Cloth"));
    // Set before the step so that the request is made in a frame with stopped time. The same two
    // calls under a running clock leave the count at 0, as the first test shows.
    engine::Time::SetTimeScale(0.0f);
    body.engine.Step(0.1f);
    body.combiner->CombineSkinMeshes(body);
    body.combiner->OnLateUpdate();
    // Restored before the check, since the scale is not tied to this fixture and would reach later
    // tests.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(body.combined, 1);
}

TEST(SkinnedMeshCombinerTest, PartsWithSubMeshesStayAndAModelWithoutPartsIsReported)
{
    Dressed body;
    SkinnedMeshRenderer* layered = body.AddPart("Layered", Named("Cloth"), 2);
    SkinnedMeshRenderer* head = body.AddPart("Head", Named("Skin"));
    body.engine.Step(0.1f);
    engine::ScopedLogCapture log;
    body.combiner->CombineSkinMeshes(body);
    body.engine.Step(0.1f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SkinnedMeshCombiner is not suittable for SkinnedMeshes with SubMeshes inside. Please "
                             "remove all submeshes."));
    EXPECT_TRUE(layered->Enabled());
    EXPECT_FALSE(head->Enabled());
    EXPECT_EQ(body.MergedChildren(), std::vector<std::string>{"Skin"});

    Dressed bare;
    bare.model->GetTransform()->GetChild(0)->GetSceneObject()->SetActive(false);
    engine::ScopedLogCapture empty;
    bare.combiner->CombineSkinMeshes(bare);
    EXPECT_TRUE(empty.Contains(engine::LogLevel::Error, "No skinedMeshRenders found inside Player"));
    EXPECT_TRUE(bare.combiner->PendingRequests().empty());
}

// Dressed parts bind their bones by name when first drawn; a body merged before that still moves with its bones.
TEST(SkinnedMeshCombinerTest, PartsNotYetDrawnGiveAMergedMeshThatBindsItsBonesByName)
{
    // The part is built by hand because AddPart would assign the bones at once, and this case
    // needs a renderer whose bone list is still empty.
    Dressed body;
    engine::SceneObject* part = body.engine.CreateObject("Shirt");
    part->GetTransform()->SetParent(body.model->GetTransform(), false);
    auto* shirt = part->AddComponent<SkinnedMeshRenderer>();
    auto mesh = Part(0.0f);
    // These names match the objects made by the fixture, which is how the bones can be found
    // later.
    mesh->SetBoneNames({"Hips", "Spine"});
    shirt->SetSharedMesh(mesh);
    shirt->SetSharedMaterial(Named("Cloth"));
    ASSERT_TRUE(shirt->Bones().empty()) << "not bound before its first draw";

    body.combiner->CombineSkinMeshes(body);
    body.engine.Step(0.1f);
    body.engine.Step(0.1f);
    ASSERT_EQ(body.MergedChildren(), std::vector<std::string>{"Cloth"});
    const engine::Transform& root = *body.model->GetTransform();
    auto* merged = root.GetChild(root.ChildCount() - 1)->GetSceneObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(merged, nullptr);
    // Comes before the comparison of the bones because the binding by name happens when skinning
    // begins.
    EXPECT_TRUE(merged->BeginFrameSkinning(1)) << "drawn skinned, not in the bind pose";
    EXPECT_EQ(merged->Bones(), body.bones);
}
