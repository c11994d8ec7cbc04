#include "engine/render/components/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/tests/RenderTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::testing;

namespace {

// Asks for the main camera the way game code does: in its per-frame callback.
class MainCameraProbe final : public Component {
public:
    Camera* seen = nullptr;
    void OnUpdate() override { seen = Camera::Main(); }
};

TEST(EngineRegistries, TwoEnginesInOneProcessEachHaveTheirOwnCamerasRenderersAndLights)
{
    RenderScene a;
    Camera* cameraA = a.AddCamera();
    a.AddBox(Vector3(0, 0, 5), SolidMaterial(Color::Red()));
    auto* probeA = a.engine.CreateObject("Probe")->AddComponent<MainCameraProbe>();

    RenderScene b;
    Camera* cameraB = b.AddCamera();
    b.AddBox(Vector3(0, 0, 5), SolidMaterial(Color::Green()));
    b.AddBox(Vector3(1, 0, 5), SolidMaterial(Color::Blue()));
    b.engine.CreateObject("Sun")->AddComponent<Light>();
    auto* probeB = b.engine.CreateObject("Probe")->AddComponent<MainCameraProbe>();

    EXPECT_EQ(Camera::Main(a.engine), cameraA);
    EXPECT_EQ(Camera::Main(b.engine), cameraB);
    EXPECT_EQ(RenderRegistry::Cameras(a.engine).size(), 1u);
    EXPECT_EQ(RenderRegistry::Renderers(a.engine).size(), 1u);
    EXPECT_EQ(RenderRegistry::Renderers(b.engine).size(), 2u);
    EXPECT_TRUE(RenderRegistry::Lights(a.engine).empty());
    EXPECT_EQ(RenderRegistry::Lights(b.engine).size(), 1u);

    // Inside an engine's frame, the main camera is that engine's, and its render draws its own boxes.
    a.engine.Step(1.0f / 60.0f);
    b.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(probeA->seen, cameraA);
    EXPECT_EQ(probeB->seen, cameraB);
    EXPECT_EQ(a.render->LastFrameStats().cameras, 1);
    EXPECT_EQ(b.render->LastFrameStats().cameras, 1);

    // One engine losing its camera leaves the other's alone.
    a.engine.DestroyImmediate(cameraA->GetSceneObject());
    EXPECT_EQ(Camera::Main(a.engine), nullptr);
    EXPECT_EQ(Camera::Main(b.engine), cameraB);
}

} // namespace
