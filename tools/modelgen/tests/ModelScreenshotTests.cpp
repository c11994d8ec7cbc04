/*
 * Takes three generated models through a file round trip, draws them in one scene and checks
 * single pixels of the result. A helper writes each model to disk and loads it back, so both the
 * writer and the loader take part. The scene is posed and coloured first, then runs for some
 * frames, and then the camera is captured into a byte buffer. The checks project points fixed to
 * the models into that buffer, so moving the camera or a model can change what they hit.
 */
#include "tools/modelgen/ModelGen.h"

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidAvatar.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/assets/ModelAsset.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/components/Renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

using namespace engine;
using namespace modelgen;

namespace {

// Searches the generated models for an exact path match, writes the match out and loads it again.
// Failures are recorded without ending the test and the result may then be null, so the caller
// must check it before use.
std::shared_ptr<ModelAsset> Generated(const std::string& path)
{
    for (GeneratedModel& m : AllModels())
        if (m.path == path) {
            // The process id in the folder name keeps test processes running at the same time from
            // overwriting each other's models.
            const auto file = std::filesystem::path(::testing::TempDir()) / ("modelgen-shot_" + std::to_string(::getpid())) / m.path;
            std::string error;
            EXPECT_TRUE(WriteModelFile(file, m.file, error)) << error;
            auto model = ModelAsset::Load(file, error);
            EXPECT_TRUE(model) << error;
            return model;
        }
    ADD_FAILURE() << "no " << path;
    return nullptr;
}

// A dressed humanoid, a car and a helicopter side by side, drawn with a real GL device (CTest runs it under
// xvfb-run); skips without a display. The picture stays in the test's temporary folder for a person to look at.
TEST(ModelScreenshot, DressedHumanoidCarAndHelicopterSideBySide)
{
    Engine engine;
    RenderSystemSettings settings;
    settings.headless = false;
    settings.window.width = 960;
    settings.window.height = 540;
    settings.window.hidden = true;
    settings.window.vsync = false;
    RenderSystem* render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));
    // A window was asked for, but the system can still end up headless. The skip returns from the
    // test body, so no capture is tried without a context.
    if (render->IsHeadless())
        GTEST_SKIP() << "no display or no OpenGL 3.3 context";

    SceneObject* sun = engine.CreateObject("Sun");
    sun->GetTransform()->SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>()->SetType(LightType::Directional);

    auto male = Generated("Humanoid/Male.glb");
    auto sedan = Generated("Vehicle/Car/Sedan.glb");
    auto heli = Generated("Vehicle/Special/HelicopterShark.glb");
    ASSERT_TRUE(male && sedan && heli);
    SceneObject* person = male->Instantiate(engine);
    person->GetTransform()->SetPositionAndRotation({-2.9f, 0, -5.0f}, Quaternion::Euler(0, 160, 0));
    // Standing at ease rather than in the bind pose.
    auto* animator = person->AddComponent<Animator>();
    animator->SetAvatar(HumanoidAvatar::Default());
    // The callback ignores the clip name it is given and hands back the procedural idle clip,
    // which is enough for a controller with a single state.
    animator->SetRuntimeController(LoadAnimatorControllerJson(
        R"({"name": "Stand", "clips": [{"name": "Idle", "source": "procedural:Idle"}],
            "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "Idle"}]}]})",
        "Stand", [](std::string_view) { return ProceduralHumanoidClip("Idle"); }));
    SceneObject* car = sedan->Instantiate(engine);
    car->GetTransform()->SetPositionAndRotation({-0.2f, 0, 0}, Quaternion::Euler(0, -60, 0));
    SceneObject* copter = heli->Instantiate(engine);
    copter->GetTransform()->SetPositionAndRotation({6.0f, 0, 1.5f}, Quaternion::Euler(0, -120, 0));
    // The palette reaches the car's paint through the renderers' property blocks (body and doors): a red body
    // with a white stripe.
    MaterialPropertyBlock paint;
    paint.SetColor("_ColorVar0", Color(0.85f, 0.05f, 0.05f, 1));
    paint.SetColor("_ColorVar1", Color::White());
    std::vector<MeshRenderer*> parts;
    car->GetComponentsInChildren(parts);
    for (MeshRenderer* part : parts)
        part->SetPropertyBlock(paint);

    SceneObject* eye = engine.CreateObject("Camera");
    eye->GetTransform()->SetPositionAndRotation({0.5f, 3.2f, -11.0f}, Quaternion::Euler(12, 0, 0));
    auto* camera = eye->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.55f, 0.7f, 0.9f, 1));
    camera->SetFieldOfView(50);
    // 20 frames of 1/30 s advance the scene by about 0.67 s, so the animator has posed the
    // humanoid before the capture.
    engine.RunFrames(20, 1.0f / 30.0f);

    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // The size comes back with the pixels, and the lookups below use it instead of the 960 x 540
    // that was requested.
    ASSERT_TRUE(render->CaptureCamera(*camera, rgba, w, h));
    const std::string png = (std::filesystem::path(::testing::TempDir()) / "Models.png").string();
    // Saved ahead of the pixel checks, so a picture exists even when one of them fails.
    EXPECT_TRUE(render->SaveCameraPng(*camera, png));
    std::printf("models picture: %s\n", png.c_str());

    // Reads the captured pixel under a world point. Screen y counts up from the bottom while the
    // buffer's rows start at the top, hence the flip: with h = 540, screen y 0 is row 539.
    auto at = [&](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        // This check doesn't stop the lambda, so the clamps below keep the index inside the buffer
        // for a point that is off screen.
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "off screen";
        // Four bytes per pixel, row by row: with w = 960, x = 10 and y = 2 give (2 * 960 + 10) * 4
        // = 7720.
        const std::size_t i = (static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(std::clamp(x, 0, w - 1))) * 4;
        return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    };
    const Color32 sky = at({0.5f, 9.0f, 20.0f});
    // A point at chest height, 0.12 along the model's own z axis. The yaw of 160 degrees turns
    // that axis mostly toward negative z, where the camera stands.
    const Color32 shirt = at(person->GetTransform()->TransformPoint({0, 1.3f, 0.12f}));
    // Red and blue differences are added up: 25 in red and 20 in blue make 45 and pass, while a
    // point that misses the body and hits the background gives about 0.
    EXPECT_TRUE(std::abs(int(shirt.r) - int(sky.r)) + std::abs(int(shirt.b) - int(sky.b)) > 40)
        << "the humanoid's shirt stands out from the sky: " << int(shirt.r) << " " << int(shirt.g) << " " << int(shirt.b);
    // The door panel faces the camera: its paint is the palette red set on the renderer, not the material's own.
    const Color32 door = at(car->GetTransform()->TransformPoint({-0.93f, 0.55f, 0.4f}));
    // Red is compared with the other channels, not with a fixed colour, which leaves room for
    // shading. With green and blue at 40, red must exceed 100; a grey of 90, 90, 90 fails.
    EXPECT_TRUE(door.r > 2 * door.g + 20 && door.r > 2 * door.b + 20)
        << "the car body is painted red: " << int(door.r) << " " << int(door.g) << " " << int(door.b);
    const Color32 fuselage = at(copter->GetTransform()->TransformPoint({0, 1.5f, 0.3f}));
    // The second condition rejects a point that misses the fuselage, since the sky's own blue
    // would satisfy the first.
    EXPECT_TRUE(fuselage.b >= fuselage.r && std::abs(int(fuselage.b) - int(sky.b)) > 40)
        << "the helicopter's dark blue body: " << int(fuselage.r) << " " << int(fuselage.g) << " " << int(fuselage.b);
}

} // namespace
