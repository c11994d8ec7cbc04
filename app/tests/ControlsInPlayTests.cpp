// The booted game in the city: the desktop keys and the mouse (one finger on the on-screen controls)
// write the input channels, and pausing releases every control of the gameplay view.

#include "app/GameBoot.h"
#include "app/tests/AppTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/container/Contexts.h"
#include "game/player/input/InputCallers.h"
#include "game/player/input/InputManager.h"
#include "game/services/ui/StandInViews.h"
#include "game/player/ICameraManager.h"
#include "game/world/FreeCamera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zumbra::Velk::Common::Input::IInputManager;
using Zumbra::Velk::Common::Input::InputAction;
using Zumbra::Velk::Common::Input::InputManager;
using Zumbra::Velk::Common::Input::InputType;
namespace Controls = Zumbra::Velk::Common::Input::AdditionalComponents;

struct Heard {
    std::vector<float> values;
    void Hear(const float& value) { values.push_back(value); }
};

/// The centre of a named control of the gameplay view, in screen pixels.
engine::Vector2 CentreOf(engine::Engine& engine, const std::string& name)
{
    std::vector<Controls::InputCaller*> controls;
    engine.FindObjectsOfType(controls);
    for (Controls::InputCaller* control : controls) {
        if (control->GetSceneObject()->Name() == name) {
            return engine::Vector2(engine::RectTransform::Of(*control->GetSceneObject())->Position());
        }
    }
    ADD_FAILURE() << "no control " << name;
    return {};
}

TEST(ControlsInPlay, KeysAndTheMouseFingerDriveTheChannelsAndPauseReleasesTheControls)
{
    app_test::TempFolder data;
    Zumbra::Velk::App::GameSession session(Zumbra::Velk::App::GameSetupSettings{true, app_test::ContentFolder(), data.path});
    ASSERT_TRUE(session.Ok()) << session.Error();
    engine::Engine& engine = session.Engine();
    const auto boot = Zumbra::Velk::App::RunScriptedBoot(engine, {});
    ASSERT_TRUE(boot.ok) << boot.error;

    auto* input = Zumbra::Corvane::Core::SceneContext::Instance().GetBean<IInputManager>();
    ASSERT_NE(input, nullptr);
    Heard jump;
    input->SubscribeToInputEvent(InputType::Jump, InputAction::Bind(&jump, &Heard::Hear), false);
    engine::InputSubsystem* subsystem = engine.GetSubsystem<engine::InputSubsystem>();
    engine::ScriptedInputSource& script = subsystem->Script();
    const auto next = [&] { return subsystem->System().Frame(); };
    const auto value = [&](InputType type) { return dynamic_cast<InputManager*>(input)->LastValue(type); };

    // Keys.
    script.KeyDown(next(), engine::KeyCode::W);
    script.KeyDown(next(), engine::KeyCode::LeftArrow);
    engine.RunFrames(2, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(value(InputType::VerticalMove), 1.0f) << "W walks forward";
    EXPECT_GT(value(InputType::Horizontal), 0.0f) << "the left arrow looks left";
    script.KeyUp(next(), engine::KeyCode::W);
    script.KeyUp(next(), engine::KeyCode::LeftArrow);
    script.KeyPress(next() + 1, engine::KeyCode::Space);
    engine.RunFrames(4, 1.0f / 30.0f);
    EXPECT_EQ(value(InputType::VerticalMove), 0.0f);
    EXPECT_EQ(jump.values, (std::vector<float>{1.0f, 0.0f})) << "Space jumps";

    // The mouse as a finger: a click on the jump button, a push of the stick.
    script.Tap(next(), 0, CentreOf(engine, "JumpButton"));
    engine.RunFrames(3, 1.0f / 30.0f);
    EXPECT_EQ(jump.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f})) << "the on-screen button jumps too";
    const engine::Vector2 stick = CentreOf(engine, "MoveStick");
    script.Press(next(), 0, stick);
    script.Move(next() + 1, 0, stick + engine::Vector2(0, 200));
    engine.RunFrames(3, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(value(InputType::VerticalMove), 1.0f) << "the stick pushed up walks forward";

    // Pausing closes the gameplay view, which lets go of the stick still held.
    auto* view = engine.FindObjectOfType<Zumbra::Velk::Global::Canvas::StandInGameplayView>();
    ASSERT_NE(view, nullptr);
    view->PauseClicked();
    engine.RunFrames(2, 1.0f / 30.0f);
    EXPECT_EQ(value(InputType::VerticalMove), 0.0f);
}

} // namespace

namespace {

namespace Cam = Zumbra::Velk::Mission::Camera;

TEST(CameraInPlay, TheGameCameraFollowsThePlayerAndSwingsBehindAWalkingTarget)
{
    app_test::TempFolder data;
    Zumbra::Velk::App::GameSession session(Zumbra::Velk::App::GameSetupSettings{true, app_test::ContentFolder(), data.path});
    ASSERT_TRUE(session.Ok()) << session.Error();
    engine::Engine& engine = session.Engine();
    const auto boot = Zumbra::Velk::App::RunScriptedBoot(engine, {});
    ASSERT_TRUE(boot.ok) << boot.error;

    auto* camera = Zumbra::Corvane::Core::SceneContext::Instance().GetBean<Cam::ICameraManager>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetCurrentMode(), nullptr);
    EXPECT_EQ(camera->GetCurrentMode()->GetName(), Cam::CameraBehaviourNames::ThirdPersonCameraName);
    // The player's body is followed from the start, so the city's free camera has given way.
    ASSERT_NE(camera->GetFollowTarget(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Zumbra::Velk::Mission::World::FreeCamera>(), nullptr);

    // A stand-in for the player's body on the tutorial's start, facing +x.
    engine::SceneObject* body = engine.CreateObject("Body");
    body->GetTransform()->SetPositionAndRotation(engine::Vector3(-50, 0.23f, -150),
                                                 engine::Quaternion::Euler(0, 90, 0));
    camera->SetFollowTarget(body->GetTransform(), false);
    camera->ResetMode();
    camera->SetConfig("Default");
    engine.RunFrames(5, 1.0f / 30.0f);
    const engine::Vector3 pivot = body->GetTransform()->Position() + engine::Vector3(0, 1.65f, 0);
    EXPECT_LT(engine::Vector3::Distance(camera->GetGameCameraPosition(), pivot), 4.0f);

    // Walking on for a few seconds without looking swings the camera behind the body.
    for (int i = 0; i < 180; ++i) {
        body->GetTransform()->SetPosition(body->GetTransform()->Position() + engine::Vector3(0.05f, 0, 0));
        engine.Step(1.0f / 30.0f);
    }
    EXPECT_GT(camera->GetGameCameraForward().x, 0.9f) << "looking along the walk, from behind";
    EXPECT_LT(camera->GetGameCameraPosition().x, body->GetTransform()->Position().x);

    // The arrow keys look about.
    engine::InputSubsystem* subsystem = engine.GetSubsystem<engine::InputSubsystem>();
    const engine::Vector3 before = camera->GetGameCameraForward();
    subsystem->Script().KeyDown(subsystem->System().Frame(), engine::KeyCode::LeftArrow);
    engine.RunFrames(15, 1.0f / 30.0f);
    subsystem->Script().KeyUp(subsystem->System().Frame(), engine::KeyCode::LeftArrow);
    engine.RunFrames(2, 1.0f / 30.0f);
    EXPECT_GT(engine::Vector3::Angle(before, camera->GetGameCameraForward()), 10.0f);
}

} // namespace
