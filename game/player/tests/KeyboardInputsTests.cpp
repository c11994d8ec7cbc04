// The desktop keys on the input channels: writes on change only, several keys of one channel, bad
// bindings, a script driving the keys, and the shipped key map.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSubsystem.h"
#include "game/player/input/InputManager.h"
#include "game/player/input/KeyboardInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Zumbra::Velk::Common::Input;
using engine::KeyCode;

// Keeps the values an event delivers in the order they arrive, so a test can compare the whole
// sequence of writes and not just the last value.
struct Heard {
    std::vector<float> values;
    void Hear(const float& value) { values.push_back(value); }
};

class KeyboardTest : public ::testing::Test {
protected:
    // The script source of the input subsystem plays the keyboard in these tests. The manager is
    // added by hand, so PostResolved is also called by hand before anything subscribes or writes.
    KeyboardTest()
    {
        script = &engine.AddSubsystem(std::make_unique<engine::InputSubsystem>())->Script();
        manager = engine.CreateObject("Input")->AddComponent<InputManager>();
        manager->PostResolved();
    }

    // Builds a KeyboardInputs around a key map made in memory. Both the map and the input manager
    // have to be in place before PostResolved, because the bindings are checked and any errors
    // logged by the time this returns.
    KeyboardInputs* Keys(std::vector<KeyBinding> bindings)
    {
        auto map = std::make_shared<KeyMap>();
        map->bindings = std::move(bindings);
        auto* keys = engine.CreateObject("Keys")->AddComponent<KeyboardInputs>();
        keys->keyMap = engine::AssetRef<KeyMap>("", map);
        const engine::FieldInfo* field = engine::TypeOf<KeyboardInputs>().FindField("inputManager");
        // The cast makes the view describe the manager as IInputManager, the type to be injected,
        // and not as its concrete class.
        const engine::ObjectView view = engine::ObjectView::From(static_cast<IInputManager*>(manager));
        EXPECT_TRUE(field->SetInjected(keys, std::span<const engine::ObjectView>(&view, 1)));
        keys->PostResolved();
        return keys;
    }

    // Each Heard lives in its own allocation because the subscription keeps a raw pointer to it
    // and the caller keeps a reference. Stored directly in the vector, the first one would move
    // when a second Listen made the vector grow.
    Heard& Listen(InputType type)
    {
        heard.emplace_back(std::make_unique<Heard>());
        manager->SubscribeToInputEvent(type, InputAction::Bind(heard.back().get(), &Heard::Hear), false);
        return *heard.back();
    }

    void Frames(int n = 1) { engine.RunFrames(n, 1.0f / 60.0f); }
    // The frame number from which the tests schedule their key events. Script frames are absolute,
    // so tests add offsets to this number and do not depend on how many frames have already run.
    int Next() { return engine.GetSubsystem<engine::InputSubsystem>()->System().Frame(); }

    engine::Engine engine;
    engine::ScriptedInputSource* script = nullptr;
    InputManager* manager = nullptr;
    std::vector<std::unique_ptr<Heard>> heard;
};

// The first key list adds the scale and the second subtracts it: W gives 1, W with S gives 1 - 1 =
// 0, S alone gives -1. Ten frames run but the sum changes in only four of them, so exactly four
// values show that a held key is not written again every frame.
TEST_F(KeyboardTest, AxisKeysWriteTheirChannelOnlyWhenTheirValueChanges)
{
    Keys({{InputType::VerticalMove, {"W"}, {"S"}, 1.0f}});
    Heard& h = Listen(InputType::VerticalMove);
    const int start = Next();
    script->KeyDown(start, KeyCode::W);
    script->KeyDown(start + 3, KeyCode::S); // both: 0
    script->KeyUp(start + 5, KeyCode::W);   // S alone: -1
    script->KeyUp(start + 7, KeyCode::S);
    Frames(10);
    EXPECT_EQ(h.values, (std::vector<float>{1.0f, 0.0f, -1.0f, 0.0f}));
}

// Keys and the on-screen stick share a channel and the last writer wins. Three idle frames must
// leave the 0.4 alone; once D has gone down and up, the channel rests at 0 and does not go back to
// 0.4.
TEST_F(KeyboardTest, AStickThatWroteMeanwhileKeepsItsValueUntilAKeyChanges)
{
    Keys({{InputType::HorizontalMove, {"D"}, {"A"}, 1.0f}});
    // The keys get one update before the stick writes, so the 0.4 is tested against keys that are
    // already running.
    Frames();
    manager->RaiseInputEvent(InputType::HorizontalMove, 0.4f); // the on-screen stick
    Frames(3);
    EXPECT_FLOAT_EQ(manager->LastValue(InputType::HorizontalMove), 0.4f) << "idle keys write nothing";
    script->KeyPress(Next(), KeyCode::D);
    Frames(3);
    EXPECT_FLOAT_EQ(manager->LastValue(InputType::HorizontalMove), 0.0f) << "the key's release is written";
}

// LeftArrow alone gives 0.75; with J the sum is 1.5 and is clamped to 1. For Shoot, F writes 1,
// and neither adding LeftControl nor letting go of F changes that. Only the release of the last
// key writes 0, so there are two values and not four.
TEST_F(KeyboardTest, BindingsOfOneChannelAddUpAndAreClamped)
{
    Keys({{InputType::Horizontal, {"LeftArrow"}, {"RightArrow"}, 0.75f},
          {InputType::Horizontal, {"J"}, {"L"}, 0.75f},
          {InputType::Shoot, {"F", "LeftControl"}, {}, 1.0f}});
    Heard& look = Listen(InputType::Horizontal);
    Heard& shoot = Listen(InputType::Shoot);
    const int start = Next();
    script->KeyDown(start, KeyCode::LeftArrow);
    script->KeyDown(start + 1, KeyCode::J);
    script->KeyDown(start + 2, KeyCode::F);
    script->KeyDown(start + 3, KeyCode::LeftControl);
    script->KeyUp(start + 4, KeyCode::F);
    script->KeyUp(start + 5, KeyCode::LeftControl);
    Frames(7);
    EXPECT_EQ(look.values, (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(shoot.values, (std::vector<float>{1.0f, 0.0f})) << "either key holds the button";
}

// A bad binding is dropped on its own and the rest of the map still works: of five bindings only
// the last stays active. The number in a message is the position in the map, counted from 0 with
// the rejected ones included. The value 22 has no channel name, so the message shows the number
// itself.
TEST_F(KeyboardTest, BadBindingsAreLeftOutWithAnError)
{
    // The capture is opened before Keys because the errors are logged while the component is being
    // set up.
    engine::ScopedLogCapture log;
    KeyboardInputs* keys = Keys({{InputType::Jump, {"Spce"}, {}, 1.0f},
                                 {InputType::None, {"Space"}, {}, 1.0f},
                                 {static_cast<InputType>(22), {"Space"}, {}, 1.0f},
                                 {InputType::Sprint, {}, {}, 1.0f},
                                 {InputType::Jump, {"Space"}, {}, 1.0f}});
    EXPECT_EQ(keys->ActiveBindingCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "binding 0 (Jump): unknown key 'Spce'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "binding 1 (None): no input channel"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "binding 2 (22): no input channel"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "binding 3 (Sprint): no keys"));
}

// Each script line holds an absolute frame, a command and a key name. "key" is a press followed by
// a release, so Jump hears 1 and then 0 without a separate keyup, while W needs both keydown and
// keyup.
TEST_F(KeyboardTest, AScriptDrivesTheChannelsThroughTheKeys)
{
    Keys({{InputType::VerticalMove, {"W"}, {"S"}, 1.0f}, {InputType::Jump, {"Space"}, {}, 1.0f}});
    Heard& move = Listen(InputType::VerticalMove);
    Heard& jump = Listen(InputType::Jump);
    std::string error;
    const int start = Next();
    ASSERT_TRUE(script->LoadScript(std::to_string(start) + " keydown W\n" + std::to_string(start + 2) + " key Space\n" +
                                       std::to_string(start + 5) + " keyup W\n",
                                   error))
        << error;
    Frames(8);
    EXPECT_EQ(move.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(jump.values, (std::vector<float>{1.0f, 0.0f}));
}

TEST(ShippedKeyMap, BindsEveryDesktopActionToKnownKeys)
{
    // The result is not used. The call is there so that the type's reflection data exists before
    // the database loads an asset of that type.
    engine::TypeOf<KeyMap>();
    engine::AssetDatabase assets(std::filesystem::path(VELK_SOURCE_DIR) / "content");
    std::string error;
    const std::shared_ptr<KeyMap> map = assets.Load<KeyMap>("Velk/Global/Input/KeyMap.asset.json", &error);
    ASSERT_NE(map, nullptr) << error;
    // Validate answers with the text of a problem, so an empty answer means that the map is valid.
    EXPECT_EQ(map->Validate(), "");
    // The channels a desktop player must be able to reach. A new channel is checked only once it
    // is added to this list. On failure the message gives the numeric value of the channel that
    // has no binding.
    for (InputType wanted : {InputType::HorizontalMove, InputType::VerticalMove, InputType::Horizontal, InputType::Vertical,
                             InputType::Jump, InputType::Sprint, InputType::Aim, InputType::Shoot, InputType::Interact,
                             InputType::ChangeWeapon, InputType::Ability1, InputType::Ability2, InputType::Ability3,
                             InputType::Fire2, InputType::Dive, InputType::Parachute, InputType::VerticalHelicopter,
                             InputType::Lean, InputType::VehicleJump, InputType::UseMedKit, InputType::UseArmor,
                             InputType::UseRepaitKit, InputType::AerostatBind, InputType::AerostatUnbind}) {
        // One binding is enough, and several for the same channel are fine, since bindings of one
        // channel add up.
        bool bound = false;
        for (const KeyBinding& binding : map->bindings) {
            bound = bound || binding.input == wanted;
        }
        EXPECT_TRUE(bound) << static_cast<int>(wanted);
    }
}

} // namespace
