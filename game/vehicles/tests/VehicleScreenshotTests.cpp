// The vehicles standing on a street of the city, drawn with a real GL device (CTest runs it under xvfb-run);
// skips without a display. The picture is kept in the test's temporary folder for a person to look at.

#include "engine/render/components/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/vehicles/physics/Flight.h"
#include "game/vehicles/tests/VehicleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace vehicle_test;

TEST(VehicleScreenshot, TheVehiclesStandOnTheirWheelsInTheStreet)
{
    VehicleWorld world;
    engine::RenderSystemSettings settings;
    settings.headless = false;
    settings.window.width = 960;
    settings.window.height = 540;
    settings.window.hidden = true;
    settings.window.vsync = false;
    engine::RenderSystem* render = world.engine.AddSubsystem(std::make_unique<engine::RenderSystem>(settings));
    if (render->IsHeadless()) {
        GTEST_SKIP() << "no display or no OpenGL 3.3 context";
    }
    ASSERT_TRUE(world.LoadCity());
    // A row along the east-west street through the middle, seen from the south-west.
    struct Placed {
        const char* rig;
        float x;
        bool heli = false;
    };
    const Placed row[] = {{"Sedan", -30}, {"Police", -24}, {"Sport", -19}, {"Bicycle", -16},
                          {"Tank", -9},   {"Van", -1},     {"Aircraft", 9}, {"HelicopterShark", 21, true}};
    std::vector<Physics::CarVehicleParent*> wheeled;
    for (const Placed& p : row) {
        if (p.heli) {
            world.Spawn<Physics::HelicopterVehicleParent>(p.rig, 3000, Vector3(p.x, 0.05f, 0));
        } else {
            wheeled.push_back(world.Spawn(p.rig, 1500, Vector3(p.x, 0.05f, 0)));
        }
    }
    world.Drive([&] {
        for (Physics::CarVehicleParent* hub : wheeled) {
            hub->SetAccel(0.0f, true);
            hub->FixedUpdateProcess();
        }
    });
    world.Steps(60);
    engine::SceneObject* eye = engine::SceneObject::Create("VehicleCamera");
    eye->GetTransform()->SetPositionAndRotation(Vector3(-40, 4.5f, -7), Quaternion::Euler(12, 72, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    world.engine.Step(1.0f / 60.0f);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(render->CaptureCamera(*camera, rgba, w, h));
    const std::string png = (std::filesystem::path(::testing::TempDir()) / "Vehicles.png").string();
    EXPECT_TRUE(render->SaveCameraPng(*camera, png));
    std::printf("vehicles picture: %s\n", png.c_str());
    for (Physics::CarVehicleParent* hub : wheeled) {
        EXPECT_GT(hub->upDot, 0.99f) << hub->GetSceneObject()->Name();
        EXPECT_GE(hub->groundedWheels, static_cast<int>(hub->WheelsForUpdate.size()) - 0) << hub->GetSceneObject()->Name();
    }
}

} // namespace
