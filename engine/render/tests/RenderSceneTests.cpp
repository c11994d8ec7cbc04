/*
 * Drives the render system through real engine objects and checks what comes out the other end.
 * Most tests build a RenderScene, add cameras, boxes or other renderers, call engine.Step to
 * produce a frame, then read the passes, draw items, mesh copies or frame statistics kept by the
 * scene's recording device. A step has to come between a change and the device check that depends
 * on it, because those records describe the latest frame. Mesh, image and sprite checks mostly
 * read the objects directly and need no frame.
 */
#include "RenderTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/frame/StaticBatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace engine;
using engine::testing::RenderScene;
using engine::testing::SolidMaterial;
using engine::testing::Names;

namespace {

// Each box in the table fails or passes one reason for being culled, so a wrong result names the
// rule that broke. The visible set is first asked for directly with CollectVisible, then through
// rendered frames with IsVisible.
TEST(RenderCulling, LayerMaskViewVolumeAndActivity)
{
    RenderScene scene;
    Camera* camera = scene.AddCamera();
    // Clears bit 8 only: layers 0 and 9 still pass the mask, while the box on layer 8 is left out
    // although it stands exactly where "front" does.
    camera->SetCullingMask(~(1u << 8));
    camera->SetFarClipPlane(100.0f);
    const auto material = SolidMaterial(Color::Red());
    const struct {
        const char* name;
        Vector3 position;
        int layer;
    } boxes[] = {
        {"front", {0, 0, 10}, 0},
        {"hidden layer", {0, 0, 10}, 8},
        {"other layer", {1, 0, 10}, 9},
        {"behind", {0, 0, -10}, 0},
        {"beyond far", {0, 0, 150}, 0},
        {"off to the side", {40, 0, 10}, 0},
        {"edge overlap", {6.3f, 0, 10}, 0}, // centre just outside the 4:3 view, box reaching in
        {"disabled", {0, 1, 10}, 0},
        {"inactive", {0, -1, 10}, 0},
    };
    // The names are what the later expectations compare, so they must stay unique within the
    // table.
    for (const auto& b : boxes)
        scene.AddBox(b.position, material, b.layer)->GetSceneObject()->SetName(b.name);
    // Collected while every box is still enabled and active. The same list serves the lookup
    // further down, which has to find boxes whatever their state is by then.
    std::vector<MeshRenderer*> all;
    scene.engine.FindObjectsOfType(all);
    for (MeshRenderer* r : all) {
        if (r->GetSceneObject()->Name() == "disabled")
            r->SetEnabled(false);
        if (r->GetSceneObject()->Name() == "inactive")
            r->GetSceneObject()->SetActive(false);
    }
    std::vector<Renderer*> visible;
    scene.render->CollectVisible(*camera, visible);
    // The expected names are in alphabetical order, not in the order of the table: "front" is the
    // first box made but comes second here.
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"edge overlap", "front", "other layer"}));

    // The mask now holds the single bit 8. The vector is passed in again without being emptied, so
    // this also checks that CollectVisible replaces old contents instead of appending to them.
    camera->SetCullingMask(1u << 8);
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(Names(visible), (std::vector<std::string>{"hidden layer"}));

    // IsVisible answers for the last rendered frame only.
    scene.engine.Step(1.0f / 60.0f);
    // The iterator is dereferenced without comparing it to the end, so only names from the table
    // may be passed.
    const auto find = [&](const char* name) {
        return *std::find_if(all.begin(), all.end(), [&](MeshRenderer* r) { return r->GetSceneObject()->Name() == name; });
    };
    EXPECT_TRUE(find("hidden layer")->IsVisible());
    EXPECT_FALSE(find("front")->IsVisible());
    // With all layers allowed, "front" comes back but "behind" does not: the mask and the view
    // volume are separate conditions and both must hold.
    camera->SetCullingMask(~0u);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(find("front")->IsVisible());
    EXPECT_FALSE(find("behind")->IsVisible());
}

// The camera sees layer 5 alone while both boxes start on layer 0, so the count goes from 0 to 2
// only if the layer set on the parent reaches its children. The root has no renderer of its own
// and adds nothing to the count.
TEST(RenderCulling, LayersSetOnAnObjectAndItsChildren)
{
    RenderScene scene;
    Camera* camera = scene.AddCamera();
    camera->SetCullingMask(1u << 5);
    SceneObject* root = scene.engine.CreateObject("Root");
    scene.AddBox({0, 0, 10}, SolidMaterial(Color::White()), 0, root);
    scene.AddBox({1, 0, 10}, SolidMaterial(Color::White()), 0, root);
    std::vector<Renderer*> visible;
    scene.render->CollectVisible(*camera, visible);
    EXPECT_TRUE(visible.empty());
    SetLayerRecursively(*root, 5);
    scene.render->CollectVisible(*camera, visible);
    EXPECT_EQ(visible.size(), 2u);
}

// The cameras are created in the opposite order to their depths, so creation order cannot pass for
// depth order. Depth -1 draws first and clears to its colour; depth 1 follows and clears depth
// alone, which keeps the first picture underneath.
TEST(RenderFrame, CamerasRenderInDepthOrderWithTheirClearFlags)
{
    RenderScene scene;
    Camera* game = scene.AddCamera();
    game->SetDepth(1);
    game->SetClearFlags(CameraClearFlags::Depth);
    Camera* sky = scene.AddCamera();
    // Takes this camera out of the running for Camera::Main, which is expected to return the other
    // one even though this one renders first.
    sky->GetSceneObject()->SetTag("Untagged");
    sky->SetDepth(-1);
    sky->SetClearFlags(CameraClearFlags::SolidColor);
    sky->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
    scene.engine.Step(1.0f / 60.0f);
    ASSERT_EQ(scene.device->passes.size(), 2u);
    // Pass 0 belongs to the depth -1 camera. Its blue value of 0.3 shows that the background
    // colour travelled into the pass description.
    EXPECT_TRUE(scene.device->passes[0].clearColor);
    EXPECT_FLOAT_EQ(scene.device->passes[0].clearB, 0.3f);
    EXPECT_FALSE(scene.device->passes[1].clearColor);
    EXPECT_TRUE(scene.device->passes[1].clearDepth);
    EXPECT_EQ(Camera::Main(), game);
    std::vector<Camera*> order;
    Camera::GetAllCameras(order);
    EXPECT_EQ(order, (std::vector<Camera*>{sky, game}));
}

// A target texture replaces the screen as the base for pixel size, aspect and screen coordinates,
// and a viewport rectangle then takes a fraction of that base.
TEST(RenderFrame, RenderTextureTargetSizesTheCamera)
{
    RenderScene scene(800, 600);
    Camera* camera = scene.AddCamera();
    auto texture = std::make_shared<RenderTexture>(256, 128);
    camera->SetTargetTexture(texture);
    EXPECT_EQ(camera->PixelWidth(), 256);
    EXPECT_EQ(camera->PixelHeight(), 128);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    // A point straight ahead of the camera lands in the middle of the target: 256 / 2 = 128.
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).x, 128.0f, 1e-3f);
    // The right half of the texture: x starts at 0.5 * 256 = 128 and is 0.5 * 256 = 128 wide, with
    // the full height of 128. The pass checked below has to carry the same numbers.
    camera->SetViewportRect(Rect(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(camera->PixelWidth(), 128);
    scene.engine.Step(1.0f / 60.0f);
    ASSERT_EQ(scene.device->passes.size(), 1u);
    const GpuPassDesc& pass = scene.device->passes[0];
    EXPECT_NE(pass.target, 0u);
    EXPECT_EQ(pass.target, texture->GpuTarget());
    EXPECT_EQ(pass.viewportX, 128);
    EXPECT_EQ(pass.viewportWidth, 128);
    EXPECT_EQ(pass.viewportHeight, 128);
    EXPECT_NE(texture->GpuId(), 0u);

    // Sizes below one pixel are raised to 1 on each axis, for zero and for negative input alike.
    texture->SetSize(0, -4);
    EXPECT_EQ(texture->Width(), 1);
    EXPECT_EQ(texture->Height(), 1);
    // Without a target the screen decides.
    camera->SetTargetTexture(nullptr);
    // The half-width rectangle set earlier still applies after the target is removed. Without this
    // reset the width would be 0.5 * 800 = 400 instead of 800.
    camera->SetViewportRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(camera->PixelWidth(), 800);
    EXPECT_EQ(Screen::Height(), 600);
}

// Two boxes share one material and only one gets a block, so any leak of the override into the
// material would show up on the other box.
TEST(RenderFrame, PropertyBlocksOverrideTheSharedMaterialPerRenderer)
{
    RenderScene scene;
    scene.AddCamera();
    const auto shared = SolidMaterial(Color::White());
    MeshRenderer* plain = scene.AddBox({-1, 0, 10}, shared);
    MeshRenderer* painted = scene.AddBox({1, 0, 10}, shared);

    const int colorVar0 = Shader::PropertyToId("_ColorVar0");
    EXPECT_EQ(colorVar0, Shader::PropertyToId("_ColorVar0"));
    EXPECT_EQ(Shader::PropertyName(colorVar0), "_ColorVar0");
    MaterialPropertyBlock block;
    // Reading from a renderer that never had a block gives an empty one rather than leaving the
    // caller without a result.
    painted->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    // Properties can be set by name or by the integer id from PropertyToId; both ways end up in
    // the same block.
    block.SetColor("_Color", Color::Green());
    block.SetColor(colorVar0, Color::Blue());
    block.SetFloat("_UVOffsetX", 0.25f);
    painted->SetPropertyBlock(block);

    MaterialPropertyBlock read;
    painted->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor(colorVar0), Color::Blue());
    EXPECT_FLOAT_EQ(read.GetFloat(Shader::PropertyToId("_UVOffsetX")), 0.25f);
    // A colour that was never set reads as Clear, so a caller cannot tell it from one set to Clear
    // by the value alone.
    EXPECT_EQ(read.GetColor(Shader::PropertyToId("_ColorVar1")), Color::Clear());
    EXPECT_FALSE(plain->HasPropertyBlock());
    EXPECT_EQ(shared->GetColor(), Color::White()) << "the shared material is untouched";

    scene.engine.Step(1.0f / 60.0f);
    ASSERT_EQ(scene.device->draws.size(), 2u);
    // Counting matches instead of indexing keeps the test independent of draw order. The item must
    // be green from _Color, not blue from _ColorVar0. Exact comparison works because 0.25, 0 and 1
    // are exactly representable as floats.
    const auto green = std::count_if(scene.device->draws.begin(), scene.device->draws.end(), [](const GpuDrawItem& d) {
        return d.r == 0 && d.g == 1 && d.b == 0 && d.uvOffsetX == 0.25f;
    });
    const auto white = std::count_if(scene.device->draws.begin(), scene.device->draws.end(), [](const GpuDrawItem& d) {
        return d.r == 1 && d.g == 1 && d.b == 1 && d.uvOffsetX == 0.0f;
    });
    EXPECT_EQ(green, 1);
    EXPECT_EQ(white, 1);
    EXPECT_TRUE(painted->IsVisible());

    // Setting an empty block is how an override is taken off again; afterwards the renderer
    // reports having none.
    painted->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(painted->HasPropertyBlock());
}

TEST(Materials, PropertiesInstancesAndShaders)
{
    const auto shared = SolidMaterial(Color::Red());
    shared->SetName("Paint");
    EXPECT_TRUE(shared->HasProperty("_Color"));
    EXPECT_TRUE(shared->HasProperty("_MainTex"));
    // A property the material does not know yet becomes known by being set. Reading an unknown
    // float does not fail but yields 0, so HasProperty is the way to tell missing from zero.
    EXPECT_FALSE(shared->HasProperty("_Progress"));
    shared->SetFloat("_Progress", 0.5f);
    EXPECT_TRUE(shared->HasProperty("_Progress"));
    EXPECT_FLOAT_EQ(shared->GetFloat("_Progress"), 0.5f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Missing"), 0.0f);
    shared->SetColor(shared->GetColor().WithAlpha(0.25f));
    EXPECT_FLOAT_EQ(shared->GetColor().a, 0.25f);

    RenderScene scene;
    MeshRenderer* renderer = scene.AddBox({0, 0, 5}, shared);
    // GetMaterial gives the renderer its own copy the first time and the same copy after that.
    // Changing the copy must not reach other users of the shared material.
    const auto instance = renderer->GetMaterial();
    EXPECT_NE(instance, shared);
    EXPECT_EQ(instance->Name(), "Paint (Instance)");
    EXPECT_EQ(renderer->GetMaterial(), instance) << "the instance is made once";
    instance->SetColor(Color::Blue());
    // Only red is compared, since the alpha of the shared material was lowered to 0.25 above and
    // it no longer equals Color::Red().
    EXPECT_EQ(shared->GetColor().r, 1.0f);

    // Find returns the same shader object for the same name, which makes comparing pointers a
    // valid test for equal shaders.
    EXPECT_EQ(Shader::Find("Unlit/Color"), Shader::Find("Unlit/Color"));
    EXPECT_FALSE(Shader::Find("Unlit/Color")->DrawsLit());
    EXPECT_EQ(Shader::Find("Particles/Additive")->Settings().blend, GpuBlend::Additive);
    EXPECT_EQ(Shader::Find("Sprites/Default")->Settings().renderQueue, 3000);
}

// Quality levels reach into several places at once: the shader detail limit, the resolution scale
// and, through that, the reported screen width.
TEST(Quality, LevelsSetShaderDetailResolutionAndWarmUp)
{
    RenderScene scene;
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Shader::GlobalMaximumLOD(), 600);
    EXPECT_FALSE(Shader::Find("Standard")->DrawsLit() && Shader::GlobalMaximumLOD() < 300);
    EXPECT_FLOAT_EQ(scene.render->ResolutionScale(), 0.75f);
    // The scale applies to the 800 pixel wide scene: 800 * 0.75 = 600.
    EXPECT_EQ(Screen::Width(), 600);
    // An index past the end is brought down to the highest level, here 99 to 2. Passing false
    // holds back the costly part, so the level changes while the resolution scale stays at the
    // value of level 0.
    QualitySettings::SetQualityLevel(99, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FLOAT_EQ(scene.render->ResolutionScale(), 0.75f) << "cheap changes only";
    // An empty list is refused, so there is always some level to select.
    EXPECT_FALSE(QualitySettings::SetLevels({}));
    QualitySettings::SetQualityLevel(2);

    // Standard draws lit under a limit of 1000 but not under 200: the global limit decides at the
    // time of the question, not when the shader was found.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_FALSE(Shader::Find("Standard")->DrawsLit());
    Shader::SetGlobalMaximumLOD(1000);
    EXPECT_TRUE(Shader::Find("Standard")->DrawsLit());

    ShaderVariantCollection variants;
    EXPECT_TRUE(variants.Add(Shader::Find("Standard")));
    // A shader already in the collection is reported with false. Adding alone warms nothing up,
    // and the one WarmUp call must reach the device exactly once.
    EXPECT_FALSE(variants.Add(Shader::Find("Standard")));
    EXPECT_FALSE(variants.IsWarmedUp());
    EXPECT_TRUE(variants.WarmUp());
    EXPECT_TRUE(variants.IsWarmedUp());
    EXPECT_EQ(scene.device->warmUps, 1);
}

// Draw calls are counted before and after combining the same 20 boxes, then again with members
// hidden, to show that batching saves calls without giving up control over single renderers.
TEST(StaticBatching, CombinedRenderersDrawInOneCallAndKeepCulling)
{
    RenderScene scene;
    Camera* camera = scene.AddCamera({0, 0, -30});
    SceneObject* root = scene.engine.CreateObject("Block");
    const auto grey = SolidMaterial(Color::Gray());
    const auto red = SolidMaterial(Color::Red());
    std::vector<MeshRenderer*> boxes;
    // A grid of five columns and four rows, two units apart: x runs from -4 to 4 and y from -3 to
    // 3, so box 0 sits at (-4, -3, 0). Boxes 9 and 19 are red, the other 18 grey, which gives two
    // materials to batch by.
    for (int i = 0; i < 20; ++i)
        boxes.push_back(scene.AddBox({static_cast<float>(i % 5) * 2 - 4, static_cast<float>(i / 5) * 2 - 3, 0},
                                     i % 10 == 9 ? red : grey, 0, root));
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 20);

    EXPECT_EQ(StaticBatching::Combine(*root), 20);
    EXPECT_TRUE(boxes[0]->IsStaticBatched());
    EXPECT_EQ(StaticBatching::Combine(*root), 0) << "already batched renderers are skipped";
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 2) << "one per material";

    // A hidden member splits its batch's range; a member outside the view is culled on its own.
    boxes[3]->SetEnabled(false);
    scene.engine.Step(1.0f / 60.0f);
    // The grey batch is cut at box 3 and needs two draws, the red one still takes one: 2 + 1 = 3.
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 3);
    boxes[3]->SetEnabled(true);
    camera->SetCullingMask(0);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 0);

    // World bounds stay those of the object.
    const Bounds b = boxes[0]->WorldBounds();
    // Box 0 was placed at (-4, -3, 0) with size 1. Its bounds must not grow to those of the
    // combined mesh, or culling single members would stop working.
    EXPECT_EQ(b.center, Vector3(-4, -3, 0));
    EXPECT_EQ(b.Size(), Vector3::One());
}

// Here the caller picks the objects through a list instead of handing over a whole hierarchy, so
// nothing outside the list may be drawn into the batch.
TEST(StaticBatching, AListOfObjectsCombinesOnlyTheirOwnRenderersAndStaysSwitchable)
{
    RenderScene scene;
    scene.AddCamera({0, 0, -30});
    // None of the boxes is placed under this root. The list alone decides what is combined.
    SceneObject* groupRoot = scene.engine.CreateObject("Volume");
    const auto grey = SolidMaterial(Color::Gray());
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 4; ++i)
        boxes.push_back(scene.AddBox({static_cast<float>(i) * 2 - 3, 0, 0}, grey));
    // A child of a listed object is not listed itself.
    MeshRenderer* child = scene.AddBox({0, 3, 0}, grey, 0, boxes[0]->GetSceneObject());
    // Five entries, but only three usable ones: one is null and box 2 appears twice, so the count
    // returned is 3.
    std::vector<SceneObject*> listed = {boxes[0]->GetSceneObject(), nullptr, boxes[1]->GetSceneObject(),
                                        boxes[2]->GetSceneObject(), boxes[2]->GetSceneObject()};
    EXPECT_EQ(StaticBatching::Combine(listed, *groupRoot), 3) << "missing and repeated entries are skipped";
    EXPECT_FALSE(child->IsStaticBatched());
    EXPECT_FALSE(boxes[3]->IsStaticBatched());
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 3) << "the batch, the child and the unlisted box";
    // Box 1 lies between the other two members, so switching it off leaves two separate ranges: 2
    // for the batch, plus the child and the unlisted box, makes 4. The child hangs under box 0 and
    // is not switched off with it.
    boxes[1]->GetSceneObject()->SetActive(false);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 4) << "a switched-off member splits its batch";
}

// Covers line points and bounds, then the way a trail takes up and drops points. The trail is fed
// by calling Sample with explicit times and no frame is stepped in between, so its ages are exact.
TEST(LinesAndSprites, LinePointsBoundsAndTrailAging)
{
    RenderScene scene;
    scene.AddCamera({0, 0, -10});
    SceneObject* rope = scene.engine.CreateObject("Rope");
    // Moves the object away from the points, so that world-space and local points give different
    // bounds.
    rope->GetTransform()->SetPosition({10, 0, 0});
    auto* line = rope->AddComponent<LineRenderer>();
    line->SetSharedMaterial(SolidMaterial(Color::Yellow(), "Unlit/Color"));
    line->SetStartWidth(0.2f);
    line->SetEndWidth(0.2f);
    line->SetPositionCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {0, 4, 0});
    // Writing past the position count is ignored and does not lengthen the line; reading past it
    // gives zero. SetPositionCount is what makes room.
    line->SetPosition(5, {9, 9, 9});
    EXPECT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 4, 0));
    EXPECT_EQ(line->GetPosition(7), Vector3::Zero());
    // The points run from y 0 to 4, so the centre is at 2. In world space the object's x of 10
    // plays no part; with local points it is added and the centre moves to 10.
    EXPECT_NEAR(line->WorldBounds().center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(line->WorldBounds().center.x, 0.0f, 1e-4f);
    line->SetUseWorldSpace(false);
    EXPECT_NEAR(line->WorldBounds().center.x, 10.0f, 1e-4f);
    line->SetUseWorldSpace(true);
    scene.engine.Step(1.0f / 60.0f);
    ASSERT_EQ(scene.device->draws.size(), 1u);
    // Two points make one segment, drawn as two triangles: 2 * 3 = 6 indices.
    EXPECT_EQ(scene.device->draws[0].indexCount, 6u);
    line->SetEnabled(false);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(scene.device->draws.empty());

    SceneObject* car = scene.engine.CreateObject("Car");
    auto* trail = car->AddComponent<TrailRenderer>();
    trail->SetTime(1.0f);
    trail->SetMinVertexDistance(0.5f);
    // The first sample always lays a point, here at the origin at time 0. The next is only 0.2
    // away, less than the minimum of 0.5, and is dropped.
    trail->Sample(0.0f);
    car->GetTransform()->SetPosition({0.2f, 0, 0});
    trail->Sample(0.1f);
    EXPECT_EQ(trail->PositionCount(), 1) << "closer than the minimum distance";
    car->GetTransform()->SetPosition({1, 0, 0});
    trail->Sample(0.5f);
    car->GetTransform()->SetPosition({2, 0, 0});
    // Points now exist from times 0, 0.5 and 1.2. With a lifetime of 1 the first is 1.2 old and
    // goes, the second is 0.7 old and stays, so index 0 now means the point at x = 1.
    trail->Sample(1.2f);
    EXPECT_EQ(trail->PositionCount(), 2) << "the first point is older than the trail time";
    EXPECT_EQ(trail->GetPosition(0), Vector3(1, 0, 0));
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
}

TEST(LinesAndSprites, SpriteBoundsContainTheClickPoint)
{
    RenderScene scene;
    auto texture = std::make_shared<Texture2D>(80, 40);
    // At 40 pixels per unit the 80 x 40 rectangle becomes 2 x 1 units, centred on the object by
    // the 0.5 pivot.
    const auto sprite = Sprite::Create(texture, Rect(0, 0, 80, 40), {0.5f, 0.5f}, 40.0f);
    ASSERT_NE(sprite, nullptr);
    // A missing texture or a rectangle without width gives null instead of an empty sprite, so
    // callers have to check the result.
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::Create(texture, Rect(0, 0, 0, 1)), nullptr);
    SceneObject* icon = scene.engine.CreateObject("Icon");
    icon->GetTransform()->SetPositionAndRotation({5, -99, 5}, Quaternion::Euler(90, 0, 0));
    auto* renderer = icon->AddComponent<SpriteRenderer>();
    // Without a sprite the bounds have no size, so there is nothing to hit yet.
    EXPECT_EQ(renderer->WorldBounds().Size(), Vector3::Zero());
    renderer->SetSprite(sprite);
    renderer->SetColor(Color::Red());
    const Bounds b = renderer->WorldBounds();
    // 2 x 1 units, lying flat: x spans 4..6, z spans 4.5..5.5.
    EXPECT_TRUE(b.Contains({5.9f, -99, 5.4f}));
    // z 5.8 is past the edge at 5.5, and in the next line x 6.2 is past the edge at 6. Each point
    // misses on one axis only.
    EXPECT_FALSE(b.Contains({5, -99, 5.8f}));
    EXPECT_FALSE(b.Contains({6.2f, -99, 5}));
}

// Checks size and winding of each built-in shape, then combining with and without merging, with
// skinned parts, and finally the refusal of bad triangle lists.
TEST(Meshes, PrimitivesFaceOutwardAndCombine)
{
    const struct {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vector3 size;
    } cases[] = {
        {"box", PrimitiveMeshes::Box({2, 1, 3}), {2, 1, 3}},
        {"sphere", PrimitiveMeshes::Sphere(), {1, 1, 1}},
        {"cylinder", PrimitiveMeshes::Cylinder(), {1, 2, 1}},
        {"capsule", PrimitiveMeshes::Capsule(), {1, 2, 1}},
        {"plane", PrimitiveMeshes::Plane(), {10, 0, 10}},
        {"quad", PrimitiveMeshes::Quad(), {1, 1, 0}},
        {"vehicle", PrimitiveMeshes::Vehicle(), {1.84f, 1.625f, 4.2f}}, // wheels stand out 2 cm
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        EXPECT_GT(m.TriangleCount(), 0) << c.name;
        EXPECT_NEAR(m.GetBounds().Size().x, c.size.x, 1e-3f) << c.name;
        EXPECT_NEAR(m.GetBounds().Size().y, c.size.y, 1e-3f) << c.name;
        EXPECT_NEAR(m.GetBounds().Size().z, c.size.z, 1e-3f) << c.name;
        // Every triangle winds clockwise seen from the side its normals point to (the front the GPU keeps).
        int wrong = 0;
        for (int s = 0; s < m.SubMeshCount(); ++s) {
            const auto t = m.GetTriangles(s);
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                const Vector3 face = Vector3::Cross(m.Vertices()[t[i + 1]] - m.Vertices()[t[i]],
                                                    m.Vertices()[t[i + 2]] - m.Vertices()[t[i]]);
                // Triangles with almost no area have no usable direction and are left out. For the
                // rest, the sum of the three corner normals stands for the outward side, and a
                // right angle counts as wrong too.
                if (face.SqrMagnitude() > 1e-12f &&
                    Vector3::Dot(face, m.Normals()[t[i]] + m.Normals()[t[i + 1]] + m.Normals()[t[i + 2]]) <= 0)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
    EXPECT_EQ(PrimitiveMeshes::Vehicle()->SubMeshCount(), 2);
    EXPECT_GT(PrimitiveMeshes::Plane()->Normals()[0].y, 0.99f);

    const auto box = PrimitiveMeshes::Box();
    // The unit box moved to x 10 spans 9.5 to 10.5; the one doubled at x -10 spans -11 to -9 and
    // -1 to 1 on the other axes. Together that gives the corners expected below.
    const MeshCombineInstance parts[] = {
        {box.get(), 0, Matrix4x4::Translate({10, 0, 0})},
        {box.get(), 0, Matrix4x4::TRS({-10, 0, 0}, Quaternion::Identity(), {2, 2, 2})},
    };
    Mesh combined;
    combined.CombineMeshes(parts, true);
    EXPECT_EQ(combined.SubMeshCount(), 1);
    EXPECT_EQ(combined.VertexCount(), 2 * box->VertexCount());
    EXPECT_EQ(combined.TriangleCount(), 2 * box->TriangleCount());
    EXPECT_EQ(combined.GetBounds().Min(), Vector3(-11, -1, -1));
    EXPECT_EQ(combined.GetBounds().Max(), Vector3(10.5f, 1, 1));
    // The same mesh is filled again, so earlier contents must be replaced. With false each part
    // keeps its own sub-mesh.
    combined.CombineMeshes(parts, false);
    EXPECT_EQ(combined.SubMeshCount(), 2);
    // Indices of the second part are shifted by the vertex count of the first, since all parts
    // share one vertex array.
    EXPECT_EQ(combined.GetTriangles(1)[0], static_cast<std::uint32_t>(box->VertexCount()) + box->GetTriangles(0)[0]);

    // Cloth parts of one skeleton combine into one skinned sub-mesh with that skeleton's bind poses.
    const auto body = PrimitiveMeshes::HumanoidMesh();
    const MeshCombineInstance cloth[] = {{body.get(), 0, Matrix4x4::Identity()}, {body.get(), 0, Matrix4x4::Identity()}};
    Mesh outfit;
    outfit.CombineMeshes(cloth, true);
    EXPECT_EQ(outfit.BoneWeights().size(), static_cast<std::size_t>(outfit.VertexCount()));
    // Two parts with the same skeleton keep one set of bind poses, not two, while the weights stay
    // one per vertex.
    EXPECT_EQ(outfit.BindPoses().size(), body->BindPoses().size());
    const MeshCombineInstance mixed[] = {{body.get(), 0, Matrix4x4::Identity()}, {box.get(), 0, Matrix4x4::Identity()}};
    outfit.CombineMeshes(mixed, true);
    EXPECT_TRUE(outfit.BoneWeights().empty()) << "an unskinned part makes the whole unskinned";

    Mesh bad;
    bad.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    {
        // Index 3 points past the three vertices 0 to 2. The log is captured around this call
        // alone.
        ScopedLogCapture log;
        EXPECT_FALSE(bad.SetTriangles({0, 1, 3}));
    }
    // Two indices do not make a whole triangle. After both refusals a correct list is still
    // accepted and counts as one triangle.
    EXPECT_FALSE(bad.SetTriangles({0, 1}));
    EXPECT_TRUE(bad.SetTriangles({0, 2, 1}));
    EXPECT_EQ(bad.TriangleCount(), 1);
}

// Builds a bone hierarchy by hand, bakes the skin at rest and posed, and then lets a second
// renderer use the same bones.
TEST(Meshes, SkinnedHumanoidFollowsItsBones)
{
    RenderScene scene;
    const auto& skeleton = PrimitiveMeshes::Humanoid();
    SceneObject* body = scene.engine.CreateObject("Body");
    std::vector<Handle<Transform>> bones;
    std::vector<SceneObject*> boneObjects;
    for (std::size_t i = 0; i < skeleton.boneNames.size(); ++i) {
        SceneObject* bone = scene.engine.CreateObject(skeleton.boneNames[i]);
        // A negative parent index marks a bone that hangs directly on the body. Other parents are
        // looked up among the bones already created, so the skeleton has to list each parent
        // before its children.
        Transform* parent = skeleton.parents[i] < 0 ? body->GetTransform()
                                                    : boneObjects[static_cast<std::size_t>(skeleton.parents[i])]->GetTransform();
        // The parent is set first, because the local position is meant relative to it.
        bone->GetTransform()->SetParent(parent, false);
        bone->GetTransform()->SetLocalPosition(skeleton.localPositions[i]);
        boneObjects.push_back(bone);
        bones.emplace_back(bone->GetTransform());
    }
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    const auto mesh = PrimitiveMeshes::HumanoidMesh();
    ASSERT_EQ(mesh->BindPoses().size(), skeleton.boneNames.size());
    skin->SetSharedMesh(mesh);
    skin->SetSharedMaterial(SolidMaterial(Color::White()));
    skin->SetBones(bones);
    skin->SetRootBone(boneObjects[0]->GetTransform());

    Mesh baked;
    ASSERT_TRUE(skin->BakeMesh(baked));
    EXPECT_NEAR(baked.GetBounds().Min().y, mesh->GetBounds().Min().y, 1e-4f) << "the bind pose reproduces the mesh";
    EXPECT_NEAR(baked.GetBounds().Max().y, mesh->GetBounds().Max().y, 1e-4f);

    // Raise the right arm straight up: its hand goes above the head.
    boneObjects[6]->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    body->GetTransform()->SetPosition({0, 0, 3});
    ASSERT_TRUE(skin->BakeMesh(baked));
    EXPECT_GT(baked.GetBounds().Max().y, mesh->GetBounds().Max().y + 0.2f);
    // The body was moved to z 3 and the baked vertices follow, so baking includes the placement of
    // the bones in the world.
    EXPECT_NEAR(baked.GetBounds().center.z, 3.0f, 0.1f);

    // Copying shared mesh and materials from another renderer, as clothes do.
    SceneObject* cloth = scene.engine.CreateObject("Cloth");
    auto* clothSkin = cloth->AddComponent<SkinnedMeshRenderer>();
    clothSkin->SetSharedMesh(skin->SharedMesh());
    clothSkin->SetSharedMaterials(skin->SharedMaterials());
    // Both renderers now point at the same transforms, so the clothes take every pose of the body
    // without copying it.
    clothSkin->SetBones(skin->Bones());
    EXPECT_EQ(clothSkin->SharedMesh(), mesh);
    EXPECT_EQ(clothSkin->SharedMaterial(), skin->SharedMaterial());

    scene.AddCamera({0, 1, -2});
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->FrameStats().drawCalls, 2);
}

// Each step changes one mesh and states whether the next upload may send vertices only or has to
// send everything. The steps share that mesh and build on each other, so their order matters.
TEST(Meshes, AnUploadSendsTheVerticesAloneWhenOnlyPositionsAndNormalsChanged)
{
    RenderScene scene;
    Mesh mesh("Strip");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetUV({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    mesh.SetTriangles({0, 2, 1}, 0);
    mesh.SetTriangles({1, 2, 3}, 1);
    // GpuId is also what performs a pending upload. Calling it here gets the first full upload out
    // of the way before anything is counted.
    const GpuMeshId id = mesh.GpuId();
    ASSERT_NE(id, 0u);

    // Works on a copy of the positions as they are when a step runs, not when the table is built.
    const auto shifted = [&mesh](float dy) {
        std::vector<Vector3> p = mesh.Vertices();
        for (Vector3& v : p)
            v.y += dy;
        return p;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool whole; // the triangles go up again
    };
    const Step steps[] = {
        {"positions and normals overwritten", [&] { mesh.OverwritePositionsAndNormals(shifted(1), mesh.Normals()); }, false},
        {"positions edited in place",
         [&] {
             // Positions edited in place have to be followed by FinishPositionsAndNormals, which
             // also takes the bounds.
             for (Vector3& v : mesh.EditPositions())
                 v.x += 2;
             mesh.FinishPositionsAndNormals(mesh.GetBounds());
         },
         false},
        {"uv replaced", [&] { mesh.SetUV({{1, 1}, {0, 1}, {1, 0}, {0, 0}}); }, true},
        {"positions and their device form written together",
         [&] {
             // The mesh data and its device form are both written by the caller, and the true
             // passed at the end says so. Both must get the same value, here z = 5, because the
             // uploaded copy is compared with a form built from the mesh.
             const std::span<Vector3> p = mesh.EditPositions();
             const std::span<GpuVertex> device = mesh.EditDeviceVertices();
             for (std::size_t i = 0; i < p.size(); ++i) {
                 p[i].z = 5;
                 device[i].pz = 5;
             }
             mesh.FinishPositionsAndNormals(mesh.GetBounds(), true);
         },
         false},
        {"colours overwritten", [&] { mesh.OverwriteColors(std::vector<Color>(4, Color::Red())); }, true},
        {"positions overwritten again", [&] { mesh.OverwritePositionsAndNormals(shifted(-1), mesh.Normals()); }, false},
        {"triangles replaced", [&] { mesh.SetTriangles({3, 2, 1}, 1); }, true},
        {"positions, then colours, before one upload",
         [&] {
             // The first change alone would need only the vertices, the second needs everything.
             // When both wait for one upload, the larger one must win.
             mesh.OverwritePositionsAndNormals(shifted(1), mesh.Normals());
             mesh.SetColors(std::vector<Color>(4, Color::Blue()));
         },
         true},
        {"as many positions set anew", [&] { mesh.SetVertices(shifted(1)); }, true},
        {"more positions set anew",
         [&] {
             // The vertex count grows from 4 to 5, yet the mesh is expected to keep its id on the
             // device.
             std::vector<Vector3> p = mesh.Vertices();
             p.push_back({2, 2, 0});
             mesh.SetVertices(p);
         },
         true},
        {"and overwritten", [&] { mesh.OverwritePositionsAndNormals(shifted(1), mesh.Normals()); }, false},
    };
    for (const Step& step : steps) {
        // A copy, not a reference: the counters of the live entry are about to change, and a
        // reference would make each difference below 0.
        const engine::testing::RecordingDevice::MeshCopy before = scene.device->meshes[id];
        step.change();
        // Triggers the upload of the change just made, so it has to come before the device copy is
        // read.
        EXPECT_EQ(mesh.GpuId(), id) << step.what;
        const engine::testing::RecordingDevice::MeshCopy& copy = scene.device->meshes[id];
        const auto [vertices, indices] = engine::testing::DeviceForm(mesh);
        EXPECT_EQ(engine::testing::Floats(copy.vertices), vertices) << step.what;
        EXPECT_EQ(copy.indices, indices) << step.what;
        // Together with the next check this asks for exactly one upload per step, of the right
        // kind and not of both.
        EXPECT_EQ(copy.wholeUploads - before.wholeUploads, step.whole ? 1 : 0) << step.what;
        EXPECT_EQ(copy.vertexUploads - before.vertexUploads, step.whole ? 0 : 1) << step.what;
        // The first sub-mesh holds three indices, so the second starts at index 3 after every kind
        // of upload.
        EXPECT_EQ(mesh.GpuFirstIndex(1), 3u) << step.what;
    }
}

// Four different pixels go through encoding and decoding, so a flipped row or swapped channel
// shows at once.
TEST(Images, PngRoundTripAndTextureCopies)
{
    // Rows run from the top: red and green, then blue and white with alpha 128.
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(2, 2, rgba, png));
    EXPECT_FALSE(EncodePng(0, 2, rgba, png));
    auto texture = Texture2D::Decode(png);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->GetPixelRgba(0, 1), 0xff0000ffu) << "top-left pixel, y counted from the bottom";
    // Bottom right, the last of the four. Red is in the highest byte and alpha in the lowest,
    // where 128 reads as 0x80. Coordinates outside the picture give 0.
    EXPECT_EQ(texture->GetPixelRgba(1, 0), 0xffffff80u);
    EXPECT_EQ(texture->GetPixelRgba(5, 0), 0u);
    const auto copy = texture->CopyWithoutMips();
    EXPECT_FALSE(copy->HasMipmaps());
    EXPECT_EQ(copy->GetPixelRgba(0, 0), 0x0000ffffu);
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(Texture2D::Decode(junk), nullptr);
    // 2 pixels at 40 per unit are 2 / 40 = 0.05 units.
    const auto sprite = Sprite::Create(copy, Rect(0, 0, 2, 2), {0.5f, 0.5f}, 40.0f);
    EXPECT_NEAR(sprite->LocalBounds().Size().x, 0.05f, 1e-6f);
}

} // namespace

namespace {

// Draws four quads whose textures follow the pattern a, a, b, a and remembers the width it was
// given. The two textures differ only as objects, which is enough to break a batch.
class QuadOverlay final : public IOverlayRenderer {
public:
    std::shared_ptr<Texture2D> a = std::make_shared<Texture2D>(4, 4), b = std::make_shared<Texture2D>(4, 4);
    int order = 0;
    int seenWidth = 0;
    void DrawOverlay(SpriteBatch& batch, int width, int) override
    {
        seenWidth = width;
        batch.DrawQuad(Rect(0, 0, 10, 10), Color::White(), a.get());
        // Another colour but the same texture, so it can still share a draw with the quad before
        // it.
        batch.DrawQuad(Rect(10, 0, 10, 10), Color::Red(), a.get());
        batch.DrawQuad(Rect(20, 0, 10, 10), Color::White(), b.get());
        batch.DrawQuad(Rect(30, 0, 10, 10), Color::White(), a.get());
    }
    int OverlayOrder() const override { return order; }
};

// Checks that an overlay gets its own pass after the camera's and that only neighbouring quads
// with one texture are merged.
TEST(Overlay, QuadsBatchByRunsOfTheSameTextureOnTopOfTheCameras)
{
    RenderScene scene(640, 480);
    scene.AddCamera();
    QuadOverlay overlay;
    scene.render->AddOverlay(&overlay);
    // Registering the same overlay again has no effect; drawn twice it would give 8 quads instead
    // of 4.
    scene.render->AddOverlay(&overlay);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(overlay.seenWidth, 640);
    EXPECT_EQ(scene.render->Sprites().LastQuadCount(), 4);
    // The runs are a a, b and a. The last quad cannot join the first run, because that would
    // change the drawing order around b.
    EXPECT_EQ(scene.render->Sprites().LastDrawCalls(), 3);
    ASSERT_EQ(scene.device->passes.size(), 2u);
    EXPECT_FALSE(scene.device->passes[1].clearColor) << "the overlay draws over the camera's picture";
    ASSERT_EQ(scene.device->draws.size(), 3u);
    EXPECT_FALSE(scene.device->draws[0].depthTest);
    // The first run holds two quads of six indices each: 2 * 6 = 12.
    EXPECT_EQ(scene.device->draws[0].indexCount, 12u);
    // The system was given a pointer to a local object that is destroyed before the scene, so it
    // is taken out while it still exists. The pass goes with it.
    scene.render->RemoveOverlay(&overlay);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(scene.device->passes.size(), 1u);
}

// Sets up a bare engine instead of the shared scene, to see what the render system does with
// nothing but its headless size.
TEST(RenderSystemSetup, HeadlessFallbackAndNoCamera)
{
    Engine engine;
    RenderSystemSettings settings;
    settings.headlessWidth = 320;
    settings.headlessHeight = 200;
    // The engine takes ownership of the system; the pointer returned is only for use while the
    // engine lives.
    auto* render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));
    EXPECT_TRUE(render->IsHeadless());
    EXPECT_EQ(RenderSystem::Current(), render);
    EXPECT_EQ(Screen::Width(), 320);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Capturing works before any frame was stepped and without a camera.
    ASSERT_TRUE(render->CaptureScreen(rgba, w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(rgba[0], 0) << "no camera leaves the screen black";
    EXPECT_EQ(render->LastFrameStats().cameras, 0);

    int nw = 0, nh = 0;
    Screen::NativeResolution(nw, nh);
    EXPECT_EQ(nw, 320);
    EXPECT_TRUE(Screen::SetResolution(640, 400, true));
    EXPECT_TRUE(Screen::FullScreen());
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Screen::Width(), 640);
    // A width of zero is refused, and the return value is the only sign of it the caller gets
    // here.
    EXPECT_FALSE(Screen::SetResolution(0, 400, false));
}

} // namespace

#include "engine/render/components/DebugText.h"

namespace {

// A label is queued by a static call, drawn by the next step and then forgotten. The scene has no
// camera, so labels do not depend on one.
TEST(DebugTextLabels, DrawnForOneFrameAtTheUpperLeftOfTheirRect)
{
    RenderScene scene(640, 480);
    // The text includes bytes outside ASCII and a control character, so drawing has to get through
    // those as well.
    DebugText::Label(Rect(10, 20, 300, 60), "FPS 60 \xc3\xa9\x01", 45, Color::Red());
    EXPECT_EQ(DebugText::PendingCount(), 1);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(DebugText::PendingCount(), 0);
    // The string is only ten bytes long, so more than ten quads means that a single character can
    // take several.
    EXPECT_GT(scene.render->Sprites().LastQuadCount(), 10);
    ASSERT_FALSE(scene.device->draws.empty());
    // The label is drawn with texture id 0.
    EXPECT_EQ(scene.device->draws.back().texture, 0u);
    scene.engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(scene.device->draws.empty()) << "immediate mode: gone the next frame";
}

} // namespace
