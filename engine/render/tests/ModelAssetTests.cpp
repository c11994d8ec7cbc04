/*
 * Writes small skinned models to a temporary folder, loads them back directly or through an
 * AssetDatabase, and draws them on a recording device to check bone binding, skinning, uploads and
 * visibility. ClothFile makes the model data, ContentFolder puts it on disk, and JacketBody adds a
 * scene with one instance in it. Many checks compare counters between frames, so the number and
 * order of RenderFrame calls is part of what is tested. ParallelFor is also tested by itself, for
 * handing out each item once and for leaving the work to the caller on a single core.
 */
#include "RenderTestSupport.h"

#include "engine/animation/HumanoidRig.h"
#include "engine/animation/ModelClips.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/ModelAsset.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/components/Renderer.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include "engine/render/frame/ParallelFor.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using namespace engine::testing;
namespace fs = std::filesystem;

namespace {

// A clothing template as a modelling tool would export it: the humanoid rig and one skinned mesh, a box around
// the bone it is weighted to.
ModelFile ClothFile(const char* meshName, HumanoidBone bone, const Vector3& size)
{
    // The parts of the file refer to each other by index, so the order of the pushes matters: the
    // root has to be node 0 before the rig is hung from it, and the skin, mesh and material below
    // are each number 0 of their list.
    ModelFile f;
    f.nodes.push_back({"Cloth", -1, {}, Quaternion::Identity(), Vector3::One(), -1, -1});
    // An inverse bind matrix takes the model's space into a bone's. Inverting it again gives the
    // bone's own rest matrix, whose position is where the box has to go.
    f.skins.push_back(AddHumanoidRigToModelFile(f, 0));
    // The box stands where the bone stands in the rest pose.
    const Vector3 at = f.skins[0].inverseBindMatrices[static_cast<std::size_t>(bone)].Inverse().GetPosition();
    auto box = PrimitiveMeshes::Box(size);
    std::vector<Vector3> moved = box->Vertices();
    for (Vector3& v : moved)
        v += at;
    box->SetVertices(moved);
    // Only the bone index is set; the rest of each BoneWeight keeps its defaults. The whole box
    // hangs on one bone and moves rigidly with it, which is why the tests can expect exact sizes
    // and offsets.
    std::vector<BoneWeight> weights(moved.size());
    for (BoneWeight& w : weights)
        w.boneIndex0 = static_cast<int>(bone);
    box->SetBoneWeights(weights);
    box->SetName(meshName);
    f.meshes.push_back(ToModelFileMesh(*box, {0}));
    ModelFileMaterial cloth;
    cloth.name = meshName;
    cloth.baseColor = Color(0.1f, 0.2f, 0.8f, 1);
    f.materials.push_back(cloth);
    // A child of node 0 beside the rig, not below the bone: the skin places the mesh, not its
    // node.
    f.nodes.push_back({meshName, 0, {}, Quaternion::Identity(), Vector3::One(), 0, 0});
    return f;
}

// A content folder that lives as long as the object. Its name joins the process id and the running
// test's name, so test processes running side by side do not share files. It can only be made
// inside a running test, because current_test_info() is null elsewhere. Declare it before whatever
// reads from it, so that it is destroyed last.
struct ContentFolder {
    fs::path root = fs::temp_directory_path() / ("velk_models_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ContentFolder()
    {
        RegisterRenderTypes();
        fs::create_directories(root / "Models");
        std::string error;
        // EXPECT, because gtest's ASSERT returns from the function and cannot be used in a
        // constructor. The two boxes differ in width, 0.5 against 0.8, so a test can tell from the
        // bounds which one is worn.
        EXPECT_TRUE(WriteModelFile(root / "Models/Jacket.glb", ClothFile("Jacket", HumanoidBone::Chest, {0.5f, 0.4f, 0.3f}), error)) << error;
        EXPECT_TRUE(WriteModelFile(root / "Models/Vest.glb", ClothFile("Vest", HumanoidBone::Spine, {0.8f, 0.2f, 0.5f}), error)) << error;
    }
    ~ContentFolder() { fs::remove_all(root); }
};

} // namespace

TEST(ModelAsset, ClothTemplateLoadsBindsToTheRigAndSwapsItsMesh)
{
    ContentFolder content;
    RenderScene scene;
    AssetDatabase assets(content.root, &scene.engine);
    std::string error;
    auto jacket = assets.Load<ModelAsset>("Models/Jacket.glb", &error);
    ASSERT_TRUE(jacket) << error;
    auto vest = assets.Load<ModelAsset>("Models/Vest.glb", &error);
    ASSERT_TRUE(vest) << error;
    // The mesh names the whole rig's bones, though its vertices are weighted to the chest alone.
    EXPECT_EQ(jacket->FindMesh("Jacket")->BoneNames().size(), static_cast<std::size_t>(kHumanoidBoneCount));

    // The body: the animation rig, walked away from the origin, with a slot renderer that knows nothing of it.
    SceneObject* body = CreateHumanoidModel(scene.engine, "Player");
    body->GetTransform()->SetPosition({3, 0, 0});
    SceneObject* slot = scene.engine.CreateObject("Slot_Body");
    slot->GetTransform()->SetParent(body->GetTransform(), false);
    auto* renderer = slot->AddComponent<SkinnedMeshRenderer>();
    renderer->SetMeshName("Jacket");
    renderer->SetModel(AssetRef<ModelAsset>("Models/Jacket.glb", jacket));
    scene.AddCamera({3, 1, -5});

    scene.render->RenderFrame();
    // Bones() follows the mesh's bone names, which the rig wrote in HumanoidBone order, so the
    // enum value serves as the index.
    ASSERT_EQ(renderer->Bones().size(), static_cast<std::size_t>(kHumanoidBoneCount));
    EXPECT_EQ(renderer->Bones()[static_cast<std::size_t>(HumanoidBone::Chest)].Get(),
              FindDescendant(*body->GetTransform(), "Chest"));
    const Bounds jacketBounds = renderer->SkinnedMesh().GetBounds();
    EXPECT_NEAR(jacketBounds.center.x, 3.0f, 1e-3f) << "bound to the body, not to the template's own bones";
    EXPECT_NEAR(jacketBounds.Size().x, 0.5f, 1e-3f);
    // No material was set on the renderer. The blue of 0.8 is the baseColor from ClothFile, so it
    // can only have come with the model.
    ASSERT_FALSE(scene.device->draws.empty());
    EXPECT_NEAR(scene.device->draws.back().b, 0.8f, 1e-5f) << "the template's material";

    // Moving the chest moves the jacket.
    FindDescendant(*body->GetTransform(), "Chest")->SetLocalPosition({0, 0.2f, 0.5f});
    scene.render->RenderFrame();
    // The jacket hangs on the chest alone and so moves the full 0.5. This counts on the chest's
    // rest position having no z offset from its parent.
    EXPECT_NEAR(renderer->SkinnedMesh().GetBounds().center.z, jacketBounds.center.z + 0.5f, 1e-3f);

    // Swapping in another template's mesh (as dressing does) changes the baked vertices and binds its bones.
    const auto before = renderer->SkinnedMesh().Vertices();
    renderer->SetSharedMesh(vest->FindMesh("Vest"));
    renderer->SetSharedMaterials(vest->MaterialsOf(vest->FindMesh("Vest").get()));
    scene.render->RenderFrame();
    // `before` is a copy, so the new bake does not overwrite it. Both templates are boxes with
    // equally many vertices, so it is the positions that differ; the width going from 0.5 to 0.8
    // shows that they are the vest's.
    EXPECT_NE(renderer->SkinnedMesh().Vertices(), before);
    EXPECT_NEAR(renderer->SkinnedMesh().GetBounds().Size().x, 0.8f, 1e-3f);
    EXPECT_NEAR(renderer->SkinnedMesh().GetBounds().center.x, 3.0f, 1e-3f);
}

TEST(ModelAsset, SkinsOncePerFrameHoweverManyCamerasDrawIt)
{
    ContentFolder content;
    RenderScene scene;
    std::string error;
    auto jacket = ModelAsset::Load(content.root / "Models/Jacket.glb", error);
    ASSERT_TRUE(jacket) << error;
    // This instance brings its own copy of the rig, so no separate body is needed here.
    SceneObject* body = jacket->Instantiate(scene.engine);
    ASSERT_NE(body, nullptr);
    auto* renderer = body->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    for (float x : {-4.0f, 0.0f, 4.0f})
        scene.AddCamera({x, 1.2f, -6});

    scene.render->RenderFrame();
    // Taken after a first frame, so that only the second frame's work is counted. Nothing moves in
    // between, yet one step is expected: a body in view is skinned each frame even when it stands
    // still.
    const std::uint64_t first = renderer->SkinnedMesh().Version();
    scene.render->RenderFrame();
    EXPECT_EQ(scene.render->LastFrameStats().cameras, 3);
    // The device holds the draws of the latest frame only; two frames of three cameras would
    // otherwise make six.
    EXPECT_EQ(scene.device->draws.size(), 3u) << "drawn by every camera";
    EXPECT_EQ(renderer->SkinnedMesh().Version(), first + 1) << "but skinned once";

    // Nobody looking: no skinning at all.
    body->GetTransform()->SetPosition({0, 0, -100});
    // The first frame after the move may still touch the mesh while finding the body out of view.
    // The version is therefore read after it, and the frame that follows must leave it as it is.
    scene.render->RenderFrame();
    const std::uint64_t unseen = renderer->SkinnedMesh().Version();
    scene.render->RenderFrame();
    EXPECT_EQ(renderer->SkinnedMesh().Version(), unseen);
    EXPECT_FALSE(renderer->IsVisible());
}

TEST(ModelAsset, ContentNamesModelMeshesAndMaterialFiles)
{
    ContentFolder content;
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before the database opens them.
        std::ofstream(content.root / "Red.material.json")
            << R"({"$type": "engine.MaterialAsset", "shader": "Unlit/Color", "color": [1, 0, 0, 1],
                  "floats": [{"name": "_Progress", "value": 0.5}], "colors": [{"name": "_Tint", "color": [0, 1, 0, 1]}]})";
        std::ofstream(content.root / "Dressed.prefab.json") << R"({"root": {"name": "Dressed", "children": [
            {"name": "Static", "components": [{"$type": "engine.MeshFilter", "model": "Models/Vest.glb", "mesh": "Vest"},
                                              {"$type": "engine.MeshRenderer", "materials": ["Red.material.json"]}]},
            {"name": "Slot_Body", "components": [{"$type": "engine.SkinnedMeshRenderer", "model": "Models/Jacket.glb",
                                                  "mesh": "Jacket", "rootBone": "Hips"}]}]}})";
        // Names a model that ContentFolder does not write.
        std::ofstream(content.root / "Broken.prefab.json") << R"({"root": {"name": "B", "components": [
            {"$type": "engine.MeshFilter", "model": "Models/Missing.glb"}]}})";
    }
    RenderScene scene;
    AssetDatabase assets(content.root, &scene.engine);
    std::string error;
    auto prefab = assets.LoadPrefab("Dressed.prefab.json", &error);
    ASSERT_TRUE(prefab) << error;
    SceneObject* copy = Instantiate(*prefab->Root());
    ASSERT_NE(copy, nullptr);
    auto* filter = copy->GetTransform()->Find("Static")->GetSceneObject()->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter->SharedMesh());
    EXPECT_EQ(filter->SharedMesh()->Name(), "Vest");
    auto* mr = filter->GetComponent<MeshRenderer>();
    ASSERT_EQ(mr->SharedMaterials().size(), 1u);
    EXPECT_EQ(mr->SharedMaterial()->GetShader()->Name(), "Unlit/Color");
    EXPECT_FLOAT_EQ(mr->SharedMaterial()->GetFloat("_Progress"), 0.5f);
    EXPECT_FLOAT_EQ(mr->SharedMaterial()->GetColor("_Tint").g, 1.0f);
    auto* skin = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->SharedMesh()->Name(), "Jacket");
    // Only a name so far: the prefab has no bones of its own. It becomes a transform once the
    // renderer stands under a body and a frame has been drawn.
    EXPECT_EQ(skin->RootBoneName(), "Hips");

    // The skinned renderer's rig is whatever body it is put on.
    SceneObject* body = CreateHumanoidModel(scene.engine, "Body");
    skin->GetTransform()->SetParent(body->GetTransform(), false);
    scene.AddCamera({0, 1, -5});
    scene.render->RenderFrame();
    EXPECT_EQ(skin->RootBone(), FindDescendant(*body->GetTransform(), "Hips"));

    // One reference that cannot be loaded fails the whole prefab, and the message has to name the
    // path so that the content can be found.
    EXPECT_FALSE(assets.LoadPrefab("Broken.prefab.json", &error));
    EXPECT_NE(error.find("Models/Missing.glb"), std::string::npos) << error;
}

TEST(ModelAsset, ManyBodiesSkinOnTheWorkersAsTheyWouldAlone)
{
    ContentFolder content;
    RenderScene scene;
    std::string error;
    auto jacket = ModelAsset::Load(content.root / "Models/Jacket.glb", error);
    ASSERT_TRUE(jacket) << error;
    std::vector<SkinnedMeshRenderer*> skins;
    // Twelve bodies in rows of four, each with its chest turned ten degrees further than the last:
    // body 6 stands at x 0.5, z 1 with a turn of 60 degrees. With no two poses alike, a result
    // written to the wrong body would show.
    for (int i = 0; i < 12; ++i) {
        SceneObject* body = jacket->Instantiate(scene.engine);
        body->GetTransform()->SetPosition({static_cast<float>(i % 4) - 1.5f, 0, static_cast<float>(i / 4)});
        FindTransformBelow(*body->GetTransform(), "Chest")->SetLocalRotation(Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0));
        skins.push_back(body->GetComponentInChildren<SkinnedMeshRenderer>());
    }
    scene.AddCamera({0, 1.2f, -8});
    // A second camera sees the same bodies, so skinning per camera would raise the versions by two
    // instead of one.
    scene.AddCamera({0.5f, 1.2f, -8});
    scene.render->RenderFrame();
    std::vector<std::uint64_t> versions;
    for (SkinnedMeshRenderer* skin : skins)
        versions.push_back(skin->SkinnedMesh().Version());
    scene.render->RenderFrame();
    Mesh alone;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        EXPECT_EQ(skins[i]->SkinnedMesh().Version(), versions[i] + 1) << "body " << i << " skinned once";
        // BakeMesh poses one body by itself into `alone`, giving the result to hold the frame's
        // skinning against. The pose has not changed since the frame, so the vertices must match.
        ASSERT_TRUE(skins[i]->BakeMesh(alone));
        EXPECT_EQ(skins[i]->SkinnedMesh().Vertices(), alone.Vertices()) << "body " << i;
    }

    // The workers hand out every item exactly once, call after call.
    ParallelFor workers(3);
    // Atomic, so that an item handed to two threads at once is counted twice and not lost in a
    // race. The counts are read right after the last call, which relies on Run returning only when
    // its items are done.
    std::vector<std::atomic<int>> hits(1000);
    for (int run = 0; run < 20; ++run)
        workers.Run(hits.size(), [](void* context, std::size_t i) { ++(*static_cast<std::vector<std::atomic<int>>*>(context))[i]; }, &hits);
    for (const auto& h : hits)
        ASSERT_EQ(h.load(), 20);
}

namespace {

// One body wearing the jacket template, in a scene with a recording device.
struct JacketBody {
    // Comes before the scene and the jacket because members are built in this order and destroyed
    // in reverse: the files exist when the constructor loads them and go last.
    ContentFolder content;
    RenderScene scene;
    std::shared_ptr<ModelAsset> jacket;
    // Both belong to the scene's engine and are not deleted here. They stay null when the jacket
    // fails to load, so a test checks `renderer` before using either.
    SceneObject* body = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    JacketBody()
    {
        std::string error;
        jacket = ModelAsset::Load(content.root / "Models/Jacket.glb", error);
        EXPECT_TRUE(jacket) << error;
        if (!jacket)
            return;
        body = jacket->Instantiate(scene.engine);
        renderer = body->GetComponentInChildren<SkinnedMeshRenderer>();
    }
};

} // namespace

TEST(ModelAsset, ASkinnedBodysDeviceCopyIsItsSkinnedMeshWithTheTrianglesSentOnlyWhenTheyChange)
{
    JacketBody jacketBody;
    ASSERT_NE(jacketBody.renderer, nullptr);
    RenderScene& scene = jacketBody.scene;
    SkinnedMeshRenderer* renderer = jacketBody.renderer;
    Transform* chest = FindTransformBelow(*jacketBody.body->GetTransform(), "Chest");
    scene.AddCamera({0, 1.2f, -6});
    // Another template with the jacket's counts but its own uv and colours, as clothes of one cut are.
    auto recut = std::make_shared<Mesh>(*renderer->SharedMesh());
    // One uv for all vertices, unlike the box's own, so that a device copy still holding the old
    // template's uv is noticed.
    std::vector<Vector2> uv(recut->UV().size(), Vector2(0.25f, 0.75f));
    recut->SetUV(uv);

    // The two counts are running totals, not uploads per step. From "first seen" to "the chest
    // moves" the whole uploads stay at 1 and the vertex uploads go from 0 to 1.
    struct Step {
        const char* what;
        std::function<void()> change;
        int wholeUploads; // mesh and triangles
        int vertexUploads;
    };
    // The steps build on each other and cannot be reordered. A frame with the same template, moved
    // or still, adds one vertex upload; a new template, or one edited in place, adds one whole
    // upload and no vertex upload, as in 2, 3 becoming 3, 3.
    const Step steps[] = {
        {"first seen", [] {}, 1, 0},
        {"the chest moves", [&] { chest->SetLocalPosition({0, 0.2f, 0.4f}); }, 1, 1},
        {"standing still", [] {}, 1, 2},
        {"another template of the same counts", [&] { renderer->SetSharedMesh(recut); }, 2, 2},
        {"the chest moves again", [&] { chest->SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, 2, 3},
        {"the template's colours changed in place",
         [&] { recut->OverwriteColors(std::vector<Color>(recut->Colors().size(), Color::Red())); }, 3, 3},
        {"the template's positions changed in place",
         [&] {
             // Copies, since the template is overwritten from them. The normals go back unchanged
             // because the two are written together.
             std::vector<Vector3> normals = recut->Normals();
             std::vector<Vector3> moved = recut->Vertices();
             for (Vector3& v : moved)
                 v.y += 0.1f;
             recut->OverwritePositionsAndNormals(moved, normals);
         },
         4, 3},
    };
    for (const Step& step : steps) {
        step.change();
        scene.render->RenderFrame();
        const Mesh& skinned = renderer->SkinnedMesh();
        const RecordingDevice::MeshCopy& copy = scene.device->meshes[skinned.GpuId()];
        // What the device holds is compared with the skinned mesh as it is now, so a skipped
        // upload shows up as stale data and not just as a wrong count.
        const auto [vertices, indices] = DeviceForm(skinned);
        EXPECT_EQ(Floats(copy.vertices), vertices) << step.what;
        EXPECT_EQ(copy.indices, indices) << step.what;
        EXPECT_EQ(copy.wholeUploads, step.wholeUploads) << step.what;
        EXPECT_EQ(copy.vertexUploads, step.vertexUploads) << step.what;
        // Skinning moves positions and normals only; uv and colours have to follow the template,
        // even when it was edited in place.
        EXPECT_EQ(skinned.UV(), renderer->SharedMesh()->UV()) << step.what;
        EXPECT_EQ(skinned.Colors(), renderer->SharedMesh()->Colors()) << step.what;
    }
}

TEST(ModelAsset, ABodyTheSkinningLeftUnseenIsMeasuredAgainOnceItMoves)
{
    JacketBody jacketBody;
    ASSERT_NE(jacketBody.renderer, nullptr);
    RenderScene& scene = jacketBody.scene;
    SceneObject* body = jacketBody.body;
    SkinnedMeshRenderer* renderer = jacketBody.renderer;
    Camera* camera = scene.AddCamera({0, 1.2f, -6});
    body->GetTransform()->SetPosition({0, 0, -100});
    scene.render->RenderFrame();
    ASSERT_FALSE(renderer->IsVisible());

    // Walked into view between frames: whoever looks next sees it where it stands.
    body->GetTransform()->SetPosition({0, 0, 0});
    std::vector<Renderer*> visible;
    // Asked before any new frame has run, so the bounds from the unseen frame, at z -100, must not
    // be used for the answer.
    scene.render->CollectVisible(*camera, visible);
    EXPECT_NE(std::find(visible.begin(), visible.end(), renderer), visible.end()) << "collected";
    // Clears the recorded draws, so that the one counted below is RenderCamera's.
    scene.device->ResetFrameStats();
    scene.render->RenderCamera(*camera);
    EXPECT_EQ(scene.device->draws.size(), 1u) << "one camera drawn alone";
    scene.render->RenderFrame();
    EXPECT_TRUE(renderer->IsVisible()) << "a whole frame";

    // And out again: the next frame's skinning measures it anew.
    body->GetTransform()->SetPosition({0, 0, -100});
    scene.render->RenderFrame();
    EXPECT_FALSE(renderer->IsVisible());
    EXPECT_EQ(scene.device->draws.size(), 0u);
}

TEST(ParallelFor, OnTheOneCoreAThreadMayRunOnTheCallerTakesEveryItem)
{
    // The mask is kept to be put back at the end. Zero as the first argument means the calling
    // thread, and threads started later inherit its mask, so the pool has to be made after the
    // pinning.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int first = 0;
    // CPU 0 may not be among those allowed. With CPUs 2 and 3 allowed, the loop stops at 2.
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    struct Items {
        // Each item writes its own slot, so no lock is needed. A default id equals no running
        // thread's, so an item that never ran fails the check as well.
        std::array<std::thread::id, 32> by{};
    } items;
    {
        // Items that wait a little, so that started workers would get some of them.
        ParallelFor workers(3);
        // 32 items of at least 500 microseconds keep the caller busy for 16 milliseconds or more,
        // time enough for a started worker to take one.
        workers.Run(items.by.size(), [](void* context, std::size_t i) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            static_cast<Items*>(context)->by[i] = std::this_thread::get_id();
        }, &items);
    }
    // Later tests run on this same thread, so its mask is restored before the results are checked.
    // An ASSERT between the pinning and this line would return early and leave the thread on one
    // core.
    sched_setaffinity(0, sizeof(allowed), &allowed);
    for (const std::thread::id& id : items.by)
        EXPECT_EQ(id, std::this_thread::get_id());
}
