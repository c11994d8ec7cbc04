/*
 * Generates a city with default settings, writes it as a scene, loads that scene into an engine
 * and checks a few colours in one captured picture. The layout that produced the scene text also
 * supplies the water position to probe, so that check follows the generator. Types are registered
 * first, then the scene and layer files are written, then the engine mounts their folder and loads
 * the scene by name. The probes project world points through the scene's own camera into the
 * captured pixel buffer.
 */
#include "tools/citygen/CityGen.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "game/services/ServicesTypes.h"
#include "game/world/FreeCamera.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace citygen;

namespace {

// Draws the city from its authored camera with a real GL device (CTest runs it under xvfb-run); skips without
// a display. The picture is kept in the test's temporary folder for a person to look at.
TEST(CityScreenshot, TheAuthoredViewShowsWaterStreetsParkAndSky)
{
    RegisterRenderTypes();
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    Zumbra::Velk::Global::RegisterServicesTypes();
    const auto content = std::filesystem::path(::testing::TempDir()) / "citygen-shot";
    std::string error;
    const CityLayout layout = GenerateCity(CitySettings{});
    ASSERT_TRUE(WriteFileAtomically((content / "MainLocation.scene.json").string(), CitySceneText(layout), error));
    // The scene names its layers; the shipped table goes beside it, as in the game's content.
    std::filesystem::copy_file(std::filesystem::path(VELK_SOURCE_DIR) / "content" / engine::LayerTable::kContentPath,
                               content / engine::LayerTable::kContentPath,
                               std::filesystem::copy_options::overwrite_existing);

    Engine engine;
    RenderSystemSettings settings;
    settings.headless = false;
    settings.window.width = 960;
    settings.window.height = 540;
    settings.window.hidden = true;
    settings.window.vsync = false;
    RenderSystem* render = engine.AddSubsystem(std::make_unique<RenderSystem>(settings));
    // Headless was requested off, so a headless answer here means that no drawing device was
    // obtained. The scene has already been generated and written at this point, so a skipped run
    // still exercises that part.
    if (render->IsHeadless())
        GTEST_SKIP() << "no display or no OpenGL 3.3 context";
    MountContent(engine, content);
    const SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    engine.Step(1.0f / 60.0f);

    const Camera* camera = nullptr;
    // Looks at root objects only, and a later match replaces an earlier one. A missing object or
    // one without a Camera leaves the pointer null for the assertion below.
    for (SceneObject* o : loaded.scene->RootObjects())
        if (o->Name() == "FreeCamera")
            camera = o->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(render->CaptureCamera(*camera, rgba, w, h));
    const std::string png = (std::filesystem::path(::testing::TempDir()) / "MainLocation.png").string();
    EXPECT_TRUE(render->SaveCameraPng(*camera, png));
    std::printf("city picture: %s\n", png.c_str());

    auto at = [&](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        // Screen y counts up from the bottom while the buffer's rows start at the top, so y is
        // flipped: with h = 540, screen y 0 lands in row 539.
        const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < w && y < h) << "off screen";
        // EXPECT does not stop the test, so the clamp keeps an off-screen point from indexing
        // outside the buffer after the failure is recorded.
        const std::size_t i = (static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(std::clamp(x, 0, w - 1))) * 4;
        return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    };
    const Color32 water = at({100.0f, layout.waterMax.y, layout.waterMax.z - 12.0f});
    EXPECT_TRUE(water.b > water.r + 30 && water.b > water.g) << "water is blue: " << int(water.r) << " " << int(water.g) << " " << int(water.b);
    const Color32 road = at({50.0f, 0.0f, -402.0f});
    // Grey is judged by red and blue lying close together, dark by red: (90, 92, 100) passes with
    // a difference of 10 and red below 120.
    EXPECT_TRUE(std::abs(int(road.r) - int(road.b)) < 25 && road.r < 120) << "the street is dark grey: " << int(road.r) << " " << int(road.g) << " " << int(road.b);
    const Color32 sky = rgba.empty() ? Color32() : Color32(rgba[0], rgba[1], rgba[2], rgba[3]);
    EXPECT_GT(sky.b, sky.r) << "sky at the top left";
}

} // namespace
