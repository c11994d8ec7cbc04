/*
 * Draws small scenes on a real OpenGL device in a hidden 320 by 240 window and checks colours of
 * single pixels in the captured pictures. The fixture opens the device, skips the test when there
 * is none, and offers helpers to place unlit shapes and to find the pixel of a world point. The
 * tests build a scene, render it by a capture call or an engine step, and then probe the pixels.
 * Ambient light is global state, so it is set before each test and put back to a fixed value
 * afterwards.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/components/DebugText.h"
#include "engine/render/device/ImageCodec.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// Runs with a real GL device when a display can be opened (CTest runs it under xvfb-run); skips otherwise.
class Screenshot : public ::testing::Test {
protected:
    // Asks for a real device. The render system reports headless when it could not get one, and
    // the skip then returns from here before the test body runs.
    void SetUp() override
    {
        RenderSystemSettings settings;
        settings.headless = false;
        settings.window.width = 320;
        settings.window.height = 240;
        settings.window.hidden = true;
        settings.window.vsync = false;
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));
        if (render->IsHeadless())
            GTEST_SKIP() << "no display or no OpenGL 3.3 context";
        RenderSettings::SetAmbientLight(Color::White());
    }

    // Runs after a skip as well. The ambient light is not part of the fixture, so without this the
    // value would leak into later tests.
    void TearDown() override { RenderSettings::SetAmbientLight(Color(0.4f, 0.4f, 0.45f, 1)); }

    // Unlit, so the pixel should show the given colour whatever the lights do, and probes can
    // expect plain values such as 255, 0, 0.
    static std::shared_ptr<Material> Unlit(const Color& c)
    {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(c);
        return m;
    }

    SceneObject* Shape(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& at, const Color& c, float scale = 1)
    {
        SceneObject* o = engine.CreateObject(name);
        o->GetTransform()->SetPosition(at);
        o->GetTransform()->SetLocalScale(Vector3::One() * scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(Unlit(c));
        return o;
    }

    // The colour at a world point as the camera saw it (image rows top first).
    static Color32 At(const Camera& camera, const std::vector<std::uint8_t>& rgba, int width, int height,
                      const Vector3& world)
    {
        // Screen y counts up from the bottom while image rows count down from the top, hence the
        // flip: with height 240, a screen y of 0.5 is row 239.
        const Vector3 s = camera.WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = height - 1 - static_cast<int>(s.y);
        // A point outside the picture gives this odd colour instead of an index beyond the buffer.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return Color32(1, 2, 3, 4);
        // Four bytes per pixel, row after row. In a 320 wide picture, x = 160 and y = 120 start at
        // byte (120 * 320 + 160) * 4 = 154240.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }

    Engine engine;
    RenderSystem* render = nullptr;
};

TEST_F(Screenshot, KnownSceneDrawsItsColouredObjectsWhereExpected)
{
    SceneObject* eye = engine.CreateObject("Camera");
    // The camera looks along +z. With the default 60 degree field of view, the plane z = 0 shows
    // about 5.8 units up and down (10 * tan 30) and 7.7 to either side, so everything placed below
    // has to stay within that.
    eye->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::Black());

    Shape("Red", PrimitiveMeshes::Box(), {-5, 2, 0}, Color::Red(), 2);
    Shape("Green", PrimitiveMeshes::Box(), {5, 2, 0}, Color::Green(), 2);
    Shape("Blue", PrimitiveMeshes::Sphere(), {0, 3.5f, 0}, Color::Blue(), 2);

    SceneObject* person = engine.CreateObject("Person");
    person->GetTransform()->SetPosition({-2, -4.5f, 0});
    const auto& skeleton = PrimitiveMeshes::Humanoid();
    std::vector<Handle<Transform>> bones;
    // The skeleton must list parents before children: a bone's parent is looked up in bones, which
    // holds just the bones made so far. A negative parent index means the bone hangs directly
    // under the person.
    for (std::size_t i = 0; i < skeleton.boneNames.size(); ++i) {
        SceneObject* bone = engine.CreateObject(skeleton.boneNames[i]);
        Transform* parent = skeleton.parents[i] < 0 ? person->GetTransform()
                                                    : bones[static_cast<std::size_t>(skeleton.parents[i])].Get();
        // Parented without keeping the world pose, then given its offset from the parent. Together
        // these build the pose the mesh is bound to.
        bone->GetTransform()->SetParent(parent, false);
        bone->GetTransform()->SetLocalPosition(skeleton.localPositions[i]);
        bones.emplace_back(bone->GetTransform());
    }
    auto* skin = person->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(PrimitiveMeshes::HumanoidMesh());
    skin->SetSharedMaterial(Unlit(Color::Magenta()));
    // The handles are in the skeleton's bone order, the order in which the mesh's bone indices
    // refer to them.
    skin->SetBones(bones);
    // Scaling the root after the bones are attached doubles the whole figure, which is why the
    // chest probe below uses 2 * 1.45.
    person->GetTransform()->SetLocalScale({2, 2, 2});

    SceneObject* rope = engine.CreateObject("Rope");
    auto* line = rope->AddComponent<LineRenderer>();
    line->SetSharedMaterial(Unlit(Color(1, 1, 0, 1)));
    line->SetStartWidth(0.6f);
    line->SetEndWidth(0.6f);
    // At a width of 0.6 the rope covers y from -5.3 to -4.7, just inside the lower edge of the
    // view.
    const Vector3 points[] = {{-6, -5, 0}, {6, -5, 0}};
    line->SetPositions(points);

    SceneObject* fx = engine.CreateObject("Sparks");
    fx->GetTransform()->SetPosition({3, -2, 0});
    auto* sparks = fx->AddComponent<ParticleSystem>();
    // No particles on its own: the picture should hold just the five emitted below. Speed 0 and
    // radius 0 keep them stacked on the emitter, and the long lifetime keeps them alive through
    // the step, so the probe at the emitter's position hits them.
    sparks->SetPlayOnAwake(false);
    sparks->SetStartSpeed(0);
    sparks->SetShapeRadius(0);
    sparks->SetStartSize(1.5f);
    sparks->SetStartLifetime(100);
    sparks->SetSharedMaterial(Unlit(Color::White()));
    // Emitting comes after the start values are set, since those are what new particles begin
    // with.
    sparks->Emit(5);

    engine.Step(1.0f / 60.0f);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(render->CaptureCamera(*camera, rgba, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    // More than five means at least six: three shapes, the figure, the rope and the sparks.
    EXPECT_GT(render->LastFrameStats().drawCalls, 5);

    // Points lie on the side facing the camera. A box of size 2 around z = 0 has its near face at
    // z = -1, and with perspective the centre would project to a slightly different pixel.
    const struct {
        const char* name;
        Vector3 world;
        Color32 expected;
    } probes[] = {
        {"red box", {-5, 2, -1}, Color32(255, 0, 0, 255)},
        {"green box", {5, 2, -1}, Color32(0, 255, 0, 255)},
        {"blue sphere", {0, 3.5f, -1}, Color32(0, 0, 255, 255)},
        {"humanoid chest", {-2, -4.5f + 2 * 1.45f, -0.2f}, Color32(255, 0, 255, 255)},
        {"rope", {0, -5, 0}, Color32(255, 255, 0, 255)},
        {"sparks", {3, -2, 0}, Color32(255, 255, 255, 255)},
        {"background", {0, 0, 0}, Color32(0, 0, 0, 255)},
    };
    for (const auto& p : probes) {
        // A tolerance of 8 leaves room for rounding in the device. Alpha is not compared.
        const Color32 got = At(*camera, rgba, w, h, p.world);
        EXPECT_NEAR(got.r, p.expected.r, 8) << p.name;
        EXPECT_NEAR(got.g, p.expected.g, 8) << p.name;
        EXPECT_NEAR(got.b, p.expected.b, 8) << p.name;
    }

    // VELK_SCREENSHOT_DIR keeps the picture for a look; otherwise it goes to the test's temporary folder.
    const char* keep = std::getenv("VELK_SCREENSHOT_DIR");
    // TempDir already ends in a separator, so a slash is added only after the folder from the
    // environment.
    const std::string path = (keep ? std::string(keep) + "/" : ::testing::TempDir()) + "velk_render_screenshot.png";
    ASSERT_TRUE(render->SaveCameraPng(*camera, path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto decoded = Texture2D::Decode(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 320);
    // A picture the user asked to keep stays; the temporary one is removed.
    if (!keep)
        std::remove(path.c_str());
}

TEST_F(Screenshot, DirectionalLightSwitchesAndResolutionScaleStretches)
{
    // Replaces the white ambient from SetUp, under which the light would make no visible
    // difference.
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
    SceneObject* eye = engine.CreateObject("Camera");
    eye->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::Black());
    SceneObject* box = engine.CreateObject("Lit");
    // At size 4 the near face lies at z = -2, 8 units from the camera, and covers the middle of
    // the picture.
    box->GetTransform()->SetLocalScale({4, 4, 4});
    box->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMeshes::Box());
    auto lit = std::make_shared<Material>(Shader::Find("Standard"));
    lit->SetColor(Color::White());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(lit);
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->SetIntensity(0.8f); // shines along +z, straight onto the face the camera sees

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // Red channel of the middle pixel. It captures by reference, so each call reads the latest
    // picture and size. The material is white, so red alone stands for the brightness.
    const auto centre = [&] {
        const std::size_t i = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
        return static_cast<int>(rgba[i]);
    };
    ASSERT_TRUE(render->CaptureScreen(rgba, w, h));
    // 0.2 + 0.8 = 1.0 gives 255; without the light, 0.2 * 255 = 51.
    EXPECT_NEAR(centre(), 255, 4) << "ambient 0.2 + light 0.8";
    light->SetEnabled(false);
    ASSERT_TRUE(render->CaptureScreen(rgba, w, h));
    EXPECT_NEAR(centre(), 51, 4) << "ambient only";

    // A debug label in the upper left, 45 pixels high.
    DebugText::Label(Rect(4, 4, 200, 50), "HHHH", 45, Color::Red());
    ASSERT_TRUE(render->CaptureScreen(rgba, w, h));
    int red = 0;
    // Only red is tested, which is enough here: the background is black and the box is at 51, so
    // nothing but the label can pass 200.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            red += rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4] > 200;
    EXPECT_GT(red, 200) << "red text pixels near the top left";

    // Half resolution: the screen reports half the window and the picture still fills the window.
    render->SetResolutionScale(0.5f);
    ASSERT_TRUE(render->CaptureScreen(rgba, w, h));
    // Screen gives the scaled size, 320 * 0.5 = 160, while the captured picture keeps the window's
    // 320 pixels.
    EXPECT_EQ(Screen::Width(), 160);
    EXPECT_EQ(w, 320);
    EXPECT_NEAR(centre(), 51, 4);
    // Byte 20 is the red of the sixth pixel in the top row. Background there shows that the
    // stretched picture still has the box in the middle and not over the corner.
    const std::size_t corner = 4 * 5; // row 0, x = 5: background
    EXPECT_LT(rgba[corner], 8);
}

TEST_F(Screenshot, OrthographicCameraRendersIntoARenderTexture)
{
    // A map camera looking straight down at a plane, seeing only its layer.
    SceneObject* eye = engine.CreateObject("MapCamera");
    // Turned 90 degrees about x, the camera looks down -y and world +z points up in the picture.
    eye->GetTransform()->SetPositionAndRotation({0, -90, 0}, Quaternion::Euler(90, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // The size is half the visible height, so the square texture shows 20 by 20 units at 3.2
    // pixels per unit.
    camera->SetOrthographicSize(10);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::Black());
    // Bit 20 stands for layer 20. An object whose layer bit is missing from the mask is not drawn.
    camera->SetCullingMask(1u << 20);
    auto texture = std::make_shared<RenderTexture>(64, 64);
    camera->SetTargetTexture(texture);

    SceneObject* plane = Shape("MapPlane", PrimitiveMeshes::Plane(), {0, -100, 0}, Color::Green(), 1);
    plane->SetLayer(20);
    // Its top is at y = -98, above the plane and nearer the camera, so red must win over green.
    SceneObject* mark = Shape("Mark", PrimitiveMeshes::Box(), {5, -99, 5}, Color::Red(), 2);
    mark->SetLayer(20);
    // Sits between the camera and the plane, right over the second probe. If the mask were
    // ignored, that pixel would be blue.
    Shape("WorldBox", PrimitiveMeshes::Box(), {-5, -95, -5}, Color::Blue(), 3); // not on the map layer

    // No capture call is used here: the step itself renders the camera into its texture, so the
    // pixels can be read only afterwards.
    engine.Step(1.0f / 60.0f);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(texture->ReadPixels(rgba));
    const auto pixel = [&](const Vector3& world) {
        const Vector3 v = camera->WorldToViewportPoint(world);
        // Viewport values run from 0 to 1 with y upwards. World (5, -99, 5) gives 0.75 and 0.75,
        // so x = 48 and y = 63 - 48 = 15.
        const int x = static_cast<int>(v.x * 64), y = 63 - static_cast<int>(v.y * 64);
        const std::size_t i = (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4;
        // Alpha is fixed at 255 so that the exact comparisons below concern colour alone.
        return Color32(rgba[i], rgba[i + 1], rgba[i + 2], 255);
    };
    EXPECT_EQ(pixel({5, -99, 5}), Color32(255, 0, 0, 255)) << "mark, upper right (world +x right, +z up)";
    EXPECT_EQ(pixel({-5, -100, -5}), Color32(0, 255, 0, 255)) << "the world box is culled by layer";
    EXPECT_EQ(pixel({-9, -100, 8}), Color32(0, 0, 0, 255)) << "outside the 10 m plane";
}

} // namespace

// Checks in one picture that per-renderer values reach the shader: a colour overriding the
// material's, a progress value cutting a shape in half, and an alpha below one blending with what
// lies behind.
TEST_F(Screenshot, MaterialPropertiesSetOnRenderersReachTheShader)
{
    SceneObject* eye = engine.CreateObject("Camera");
    eye->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color::Black());

    // Paint: the vertex colour's red takes "_ColorVar0", here set on the renderer's property block.
    auto painted = PrimitiveMeshes::Box();
    // One colour per vertex, at full red, so the paint colour applies over the whole box.
    painted->SetColors(std::vector<Color>(static_cast<std::size_t>(painted->VertexCount()), Color(1, 0, 0, 1)));
    SceneObject* car = Shape("Paint", painted, {-4, 0, 0}, Color::White(), 2);
    auto paint = std::make_shared<Material>(Shader::Find("Vehicle/Paint"));
    // The material says red and the property block says blue. Seeing blue proves that the block
    // wins over the material.
    paint->SetColor("_ColorVar0", Color::Red());
    car->GetComponent<MeshRenderer>()->SetSharedMaterial(paint);
    MaterialPropertyBlock palette;
    palette.SetColor("_ColorVar0", Color::Blue());
    car->GetComponent<MeshRenderer>()->SetPropertyBlock(palette);

    // Progress: half of a strip along u is drawn.
    SceneObject* bar = Shape("Progress", PrimitiveMeshes::Box(), {0, 0, 0}, Color::White(), 2);
    MaterialPropertyBlock half;
    half.SetFloat("_Progress", 0.5f);
    bar->GetComponent<MeshRenderer>()->SetPropertyBlock(half);

    // Fading: an opaque material's alpha below one blends it over what lies behind.
    Shape("Behind", PrimitiveMeshes::Box(), {4, 0, 2}, Color::Green(), 3);
    Shape("Faded", PrimitiveMeshes::Box(), {4, 0, 0}, Color(1, 0, 0, 0.5f), 2);

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(render->CaptureCamera(*camera, rgba, w, h));
    // The box is unlike the unlit shapes in that its own shader decides the shade, so the test
    // uses loose limits instead of exact values.
    const Color32 blue = At(*camera, rgba, w, h, {-4, 0, -1});
    EXPECT_TRUE(blue.b > 200 && blue.r < 40 && blue.g < 40) << int(blue.r) << " " << int(blue.g) << " " << int(blue.b);
    const Color32 left = At(*camera, rgba, w, h, {-0.5f, 0, -1});
    const Color32 right = At(*camera, rgba, w, h, {0.5f, 0, -1});
    // Either side may be the drawn one; what matters is that exactly one is bright. The probes lie
    // in the middle of each half of the face, which runs from x = -1 to 1.
    EXPECT_NE(left.r > 200, right.r > 200) << "one half drawn: " << int(left.r) << " / " << int(right.r);
    EXPECT_TRUE(left.r < 40 || right.r < 40) << "the other half is background";
    const Color32 faded = At(*camera, rgba, w, h, {4, 0, -1});
    // Half red over full green gives about 128 in both channels, well inside 90 to 170. An opaque
    // draw would give 255 and 0.
    EXPECT_TRUE(faded.r > 90 && faded.r < 170 && faded.g > 90 && faded.g < 170)
        << "half red over green: " << int(faded.r) << " " << int(faded.g) << " " << int(faded.b);
}
