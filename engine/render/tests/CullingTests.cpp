// Culling through the frustum's planes, the renderers' grid and the static batches, and the order draws are
// submitted in.

#include "RenderTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/render/frame/DrawOrder.h"
#include "engine/render/frame/Frustum.h"
#include "engine/render/frame/RenderCulling.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/frame/StaticBatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace engine;
using engine::testing::RenderScene;
using engine::testing::SolidMaterial;
using engine::testing::Names;

namespace {

// A box around a set of spheres answers as each sphere does: outside one plane means every sphere is outside, inside
// all means every sphere is seen; only "partly" asks for each, and then only the planes the box crosses. Checked on
// random spheres for a perspective and an orthographic view.
TEST(Frustum, ABoxOfSpheresAgreesWithEachSphere)
{
    CameraView perspective;
    perspective.position = {3, 10, -20};
    perspective.rotation = Quaternion::Euler(20, 30, 0);
    perspective.farClipPlane = 200.0f;
    perspective.pixelWidth = 1280;
    perspective.pixelHeight = 720;
    CameraView orthographic = perspective;
    orthographic.orthographic = true;
    orthographic.orthographicSize = 30.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-150.0f, 150.0f);
    std::uniform_real_distribution<float> size(0.5f, 12.0f);
    for (const CameraView& view : {perspective, orthographic}) {
        const Frustum frustum = Frustum::Of(view);
        int outside = 0, inside = 0, seenAcross = 0, hiddenAcross = 0;
        for (int group = 0; group < 400; ++group) {
            const Vector3 around(coordinate(random), coordinate(random) * 0.3f, coordinate(random));
            Vector3 lo, hi;
            std::vector<std::pair<Vector3, float>> spheres;
            for (int i = 0; i < 4; ++i) {
                const Vector3 c = around + Vector3(size(random), size(random), size(random));
                const float r = size(random) * 0.5f;
                spheres.emplace_back(c, r);
                const Vector3 reach(r, r, r);
                lo = i == 0 ? c - reach : Vector3::Min(lo, c - reach);
                hi = i == 0 ? c + reach : Vector3::Max(hi, c + reach);
            }
            std::uint32_t crossed = 0;
            const Frustum::Overlap overlap = frustum.TestBox(lo, hi, crossed);
            EXPECT_EQ(overlap, frustum.TestBox(lo, hi));
            EXPECT_EQ(crossed != 0, overlap == Frustum::Overlap::Partly);
            for (const auto& [c, r] : spheres) {
                if (overlap == Frustum::Overlap::Outside) {
                    EXPECT_FALSE(frustum.SeesSphere(c, r));
                }
                if (overlap == Frustum::Overlap::Inside) {
                    EXPECT_TRUE(frustum.SeesSphere(c, r));
                }
                // Across: the planes the box crosses decide alone, as all six do.
                if (overlap == Frustum::Overlap::Partly) {
                    EXPECT_EQ(frustum.SeesSphere(c, r, crossed), frustum.SeesSphere(c, r));
                    seenAcross += frustum.SeesSphere(c, r) ? 1 : 0;
                    hiddenAcross += frustum.SeesSphere(c, r) ? 0 : 1;
                }
            }
            outside += overlap == Frustum::Overlap::Outside ? 1 : 0;
            inside += overlap == Frustum::Overlap::Inside ? 1 : 0;
        }
        EXPECT_GT(outside, 0);
        EXPECT_GT(inside, 0);
        EXPECT_GT(seenAcross, 0);
        EXPECT_GT(hiddenAcross, 0);
    }
}

// Renderers in the grid are placed again when their transform moves, their layer changes or they get another mesh;
// ones larger than a cell and ones whose bounds change by themselves are looked at every time.
TEST(RenderCulling, MovedRelayeredAndReshapedRenderersAreFoundWhereTheyAreNow)
{
    RenderScene scene;
    Camera* camera = scene.AddCamera();
    camera->SetFarClipPlane(500.0f);
    const auto material = SolidMaterial(Color::Green());
    MeshRenderer* mover = scene.AddBox({0, 0, 30}, material);
    mover->GetSceneObject()->SetName("mover");
    MeshRenderer* behind = scene.AddBox({0, 0, -300}, material);
    behind->GetSceneObject()->SetName("behind");
    MeshRenderer* layered = scene.AddBox({2, 0, 30}, material);
    layered->GetSceneObject()->SetName("layered");
    MeshRenderer* huge = scene.AddBox({0, 0, -50}, material);
    huge->GetSceneObject()->SetName("huge");
    huge->GetTransform()->SetLocalScale({1, 1, 150}); // reaches from behind the camera into the view
    SceneObject* parent = scene.engine.CreateObject("Parent");
    MeshRenderer* child = scene.AddBox({0, 0, -50}, material, 0, parent);
    child->GetSceneObject()->SetName("child");

    std::vector<Renderer*> visible;
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"huge", "layered", "mover"}));

    mover->GetTransform()->SetPosition({0, 0, -30});            // out of view
    behind->GetTransform()->SetPosition({0, 0, 60});            // into view
    parent->GetTransform()->SetPosition({0, 0, 100});           // carries its child into view
    layered->GetSceneObject()->SetLayer(4);
    camera->SetCullingMask(~(1u << 4));
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"behind", "child", "huge"}));

    // A bigger mesh reaches into view without its transform moving.
    MeshFilter* filter = mover->GetComponent<MeshFilter>();
    filter->SetPrimitive("Box");
    filter->SetPrimitiveSize({1, 1, 80});
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"behind", "child", "huge", "mover"}));

    // Disabled and destroyed renderers leave the grid.
    behind->SetEnabled(false);
    scene.engine.DestroyImmediate(child->GetSceneObject());
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"huge", "mover"}));
    EXPECT_EQ(RenderRegistry::Culling().GridRendererCount(), 2u); // the layered one is there, out of the mask
}

// Traffic: renderers hop between many cells, some go and new ones come, and each frame finds exactly the ones
// standing in view (spots well inside the view or well behind the camera, so the answer is plain).
TEST(RenderCulling, RenderersHoppingBetweenCellsAreFoundWhereTheyStand)
{
    RenderScene scene;
    Camera* camera = scene.AddCamera();
    camera->SetFarClipPlane(1000.0f);
    const auto material = SolidMaterial(Color::Green());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> ahead(30.0f, 600.0f);
    std::uniform_real_distribution<float> across(-0.4f, 0.4f);
    std::uniform_real_distribution<float> behindZ(-600.0f, -30.0f);
    std::uniform_real_distribution<float> behindX(-600.0f, 600.0f);
    std::bernoulli_distribution inView(0.5);
    const auto spot = [&](bool seen) {
        if (seen) {
            const float z = ahead(random);
            return Vector3(z * across(random), 0.0f, z);
        }
        return Vector3(behindX(random), 0.0f, behindZ(random));
    };
    struct Car {
        MeshRenderer* renderer;
        bool seen;
    };
    std::vector<Car> cars;
    int made = 0;
    const auto add = [&] {
        const bool seen = inView(random);
        MeshRenderer* renderer = scene.AddBox(spot(seen), material);
        renderer->GetSceneObject()->SetName("car " + std::to_string(made++));
        cars.push_back({renderer, seen});
    };
    for (int i = 0; i < 80; ++i)
        add();
    std::vector<Renderer*> visible;
    for (int round = 0; round < 40; ++round) {
        for (Car& car : cars) {
            if (std::bernoulli_distribution(0.3)(random)) {
                car.seen = inView(random);
                car.renderer->GetTransform()->SetPosition(spot(car.seen));
            }
        }
        for (int gone = 0; gone < 3; ++gone) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, cars.size() - 1)(random);
            scene.engine.DestroyImmediate(cars[at].renderer->GetSceneObject());
            cars.erase(cars.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (int come = 0; come < 3; ++come)
            add();
        std::vector<std::string> expected;
        for (const Car& car : cars)
            if (car.seen)
                expected.push_back(car.renderer->GetSceneObject()->Name());
        std::sort(expected.begin(), expected.end());
        scene.render->CollectVisible(*camera, visible);
        ASSERT_EQ(Names(visible), expected) << "round " << round;
    }
    EXPECT_EQ(RenderRegistry::Culling().GridRendererCount(), cars.size());
    EXPECT_GT(RenderRegistry::Culling().CellCount(), 100u);
}

struct BatchedBlock {
    RenderScene scene;
    Camera* camera = nullptr;
    SceneObject* root = nullptr;
    std::vector<MeshRenderer*> boxes;

    // A row of 8 boxes, all of one material, in front of the camera.
    BatchedBlock()
    {
        camera = scene.AddCamera({0, 0, -30});
        root = scene.engine.CreateObject("Block");
        const auto grey = SolidMaterial(Color::Gray());
        for (int i = 0; i < 8; ++i) {
            boxes.push_back(scene.AddBox({static_cast<float>(i) * 2 - 7, 0, 0}, grey, 0, root));
            boxes.back()->GetSceneObject()->SetName("box " + std::to_string(i));
        }
        EXPECT_EQ(StaticBatching::Combine(*root), 8);
    }
    int DrawCalls()
    {
        scene.engine.Step(1.0f / 60.0f);
        return scene.device->FrameStats().drawCalls;
    }
};

// A batch draws each run of visible members that draw like it as one call; a member that draws otherwise (a property
// block, its own material instance) is drawn by its renderer and splits the run; members follow their renderer's
// enabled state, layer and visibility.
TEST(StaticBatch, RunsOfVisibleMembersDrawAsOneAndDifferentMembersOnTheirOwn)
{
    BatchedBlock block;
    EXPECT_EQ(block.DrawCalls(), 1);
    EXPECT_EQ(block.scene.render->LastFrameStats().visibleRenderers, 8);
    EXPECT_TRUE(block.boxes[3]->IsVisible());

    MaterialPropertyBlock red;
    red.SetColor(Material::ColorId(), Color::Red());
    block.boxes[3]->SetPropertyBlock(red);
    EXPECT_EQ(block.DrawCalls(), 3) << "the members before, the red one, the members after";
    bool drewRed = false;
    for (const GpuDrawItem& draw : block.scene.device->draws)
        drewRed = drewRed || (draw.r == 1.0f && draw.g == 0.0f && draw.indexCount == 36);
    EXPECT_TRUE(drewRed);
    block.boxes[3]->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_EQ(block.DrawCalls(), 1);

    block.boxes[5]->GetMaterial()->SetColor(Color::Blue()); // an instance of its own
    EXPECT_EQ(block.DrawCalls(), 3);
    block.boxes[5]->SetSharedMaterial(block.boxes[4]->SharedMaterial());
    EXPECT_EQ(block.DrawCalls(), 1);

    block.boxes[6]->GetSceneObject()->SetLayer(3);
    block.camera->SetCullingMask(~(1u << 3));
    EXPECT_EQ(block.DrawCalls(), 2);
    EXPECT_FALSE(block.boxes[6]->IsVisible());
    std::vector<Renderer*> visible;
    block.scene.render->CollectVisible(*block.camera, visible);
    EXPECT_EQ(visible.size(), 7u);

    block.boxes[0]->GetSceneObject()->SetActive(false);
    block.scene.engine.DestroyImmediate(block.boxes[1]->GetSceneObject());
    EXPECT_EQ(block.DrawCalls(), 2) << "boxes 2 to 5, and 7";
    EXPECT_EQ(block.scene.render->LastFrameStats().visibleRenderers, 5);

    // A camera turned away sees none of them.
    block.camera->GetTransform()->SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(block.DrawCalls(), 0);
    EXPECT_FALSE(block.boxes[3]->IsVisible());
}

// A batch whose material is transparent draws member by member, far to near.
TEST(StaticBatch, ATransparentBatchDrawsItsMembersFarToNear)
{
    BatchedBlock block;
    std::shared_ptr<Material> glass = block.boxes[0]->SharedMaterial();
    glass->SetColor(Color(1, 1, 1, 0.5f)); // faded: drawn blended after the opaque scene
    block.camera->GetTransform()->SetPositionAndRotation({-30, 0, 0}, Quaternion::Euler(0, 90, 0)); // along the row
    ASSERT_EQ(block.DrawCalls(), 8);
    const auto& draws = block.scene.device->draws;
    for (std::size_t i = 1; i < draws.size(); ++i)
        EXPECT_LT(draws[i].firstIndex, draws[i - 1].firstIndex) << "the row is combined from near to far";
}

// Keys order opaque before transparent, then by queue, transparent far to near; equal keys keep the order the draws
// were added in, for few draws and for many (the radix sort).
TEST(DrawOrder, KeysOrderQueuesDepthsAndKeepTiesInOrder)
{
    for (const int count : {12, 300}) {
        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_int_distribution<int> queue(0, 5);
        std::uniform_real_distribution<float> depth(-50.0f, 500.0f);
        const int queues[] = {1000, 2000, 2000, 2450, 3000, 4000};
        std::vector<DrawCommand> commands(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < commands.size(); ++i) {
            commands[i].queue = queues[queue(random)];
            commands[i].depth = i % 5 == 0 ? 10.0f : depth(random); // some equal depths
            commands[i].item.mesh = static_cast<GpuMeshId>(i % 3 + 1);
            commands[i].item.firstIndex = static_cast<std::uint32_t>(i);
        }
        DrawSorter sorter;
        std::vector<std::uint32_t> order;
        sorter.Sort(commands, order);
        ASSERT_EQ(order.size(), commands.size());
        for (std::size_t k = 1; k < order.size(); ++k) {
            const DrawCommand& a = commands[order[k - 1]];
            const DrawCommand& b = commands[order[k]];
            const bool at = a.queue >= 2500, bt = b.queue >= 2500;
            ASSERT_LE(at, bt) << "opaque first";
            if (at != bt)
                continue;
            ASSERT_LE(a.queue, b.queue);
            if (a.queue != b.queue)
                continue;
            if (at) {
                ASSERT_GE(a.depth, b.depth) << "far to near";
                if (a.depth == b.depth) {
                    EXPECT_LT(order[k - 1], order[k]) << "ties keep their order";
                }
            } else if (a.item.mesh == b.item.mesh) {
                EXPECT_LT(order[k - 1], order[k]) << "ties keep their order";
            }
        }
    }
}

} // namespace
