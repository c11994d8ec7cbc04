/*
 * Flies a FreeCamera inside a real engine with scripted keys, drags and touches, then checks where
 * it ends up and which way it looks. The fixture adds the input subsystem before the camera and
 * hands the tests its script. A test stamps events with input frame numbers counted from the
 * current one, runs frames of 0.1 s and compares position or angles. Pose and frame counter carry
 * on within a test, so travel is measured as a difference from a position read just before.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSubsystem.h"
#include "game/world/FreeCamera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using Zumbra::Velk::Mission::World::FreeCamera;

namespace {

constexpr float kFrame = 0.1f;

class FreeCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script lives inside the subsystem that the engine now owns, so this pointer is only
        // good while the fixture's engine is.
        script = &engine.AddSubsystem(std::make_unique<InputSubsystem>())->Script();
        SceneObject* o = engine.CreateObject("FreeCamera");
        o->GetTransform()->SetPosition({0, 10, 0});
        camera = o->AddComponent<FreeCamera>();
        // Round settings keep the expected numbers easy: one unit per 0.1 s frame, three with
        // shift, and 180 dragged pixels for a quarter turn.
        camera->moveSpeed = 10.0f;
        camera->fastMultiplier = 3.0f;
        camera->lookDegreesPerPixel = 0.5f;
        engine.Step(kFrame); // starts it
    }
    Vector3 Position() const { return camera->GetTransform()->Position(); }
    // Scripted events are stamped with this counter, so it has to be read afresh before each
    // batch; a number kept from an earlier batch would lie in the past.
    int Frame() const { return static_cast<int>(engine.GetSubsystem<InputSubsystem>()->System().Frame()); }

    Engine engine;
    ScriptedInputSource* script = nullptr;
    FreeCamera* camera = nullptr;
};

TEST_F(FreeCameraTest, KeysMoveAlongTheViewAtTheSetSpeed)
{
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vector3 direction;
        float speed;
    };
    const Case cases[] = {
        {"W forward", {KeyCode::W}, {0, 0, 1}, 10},
        {"Up arrow forward", {KeyCode::UpArrow}, {0, 0, 1}, 10},
        {"S back", {KeyCode::S}, {0, 0, -1}, 10},
        {"D right", {KeyCode::D}, {1, 0, 0}, 10},
        {"Left arrow left", {KeyCode::LeftArrow}, {-1, 0, 0}, 10},
        {"E up", {KeyCode::E}, {0, 1, 0}, 10},
        {"Q down", {KeyCode::Q}, {0, -1, 0}, 10},
        {"shift is faster", {KeyCode::LeftShift, KeyCode::W}, {0, 0, 1}, 30},
        {"W and S cancel", {KeyCode::W, KeyCode::S}, {0, 0, 0}, 0},
    };
    // The cases share one camera that keeps flying on from where the last one left it, which is
    // why only the distance moved is compared.
    for (const Case& c : cases) {
        const int start = Frame();
        for (KeyCode k : c.keys)
            script->KeyDown(start, k);
        // The release is stamped ten frames after the press, so the key counts as held for the
        // whole measured stretch: 10 units/s over 10 frames of 0.1 s gives 10 units, and 30 with
        // shift.
        for (KeyCode k : c.keys)
            script->KeyUp(start + 10, k);
        const Vector3 before = Position();
        engine.RunFrames(10, kFrame);
        const Vector3 moved = Position() - before;
        const Vector3 expected = c.direction * (c.speed * 10 * kFrame);
        EXPECT_LT((moved - expected).Magnitude(), 1e-3f) << c.name << ": moved " << moved.x << ", " << moved.y << ", " << moved.z;
        // Without these extra frames the release would still be pending when the next case starts,
        // and its keys would mix with the old ones.
        engine.RunFrames(2, kFrame); // keys up
    }
}

TEST_F(FreeCameraTest, DraggingTurnsTheViewAndTheKeysFollowIt)
{
    // 90 pixels right at 0.5 degrees a pixel: a quarter turn to the right, so forward is +x.
    script->Drag(Frame(), 3, 0, {600, 400}, {780, 400});
    engine.RunFrames(6, kFrame);
    EXPECT_NEAR(camera->Yaw(), 90.0f, 1e-3f);
    const Vector3 forward = camera->GetTransform()->Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);

    // Dragging up looks up, dragging far down stops at the pitch limit.
    script->Drag(Frame(), 2, 0, {600, 400}, {600, 440});
    engine.RunFrames(5, kFrame);
    // 40 pixels at 0.5 degrees are 20 degrees, and looking up is negative pitch. The forward y is
    // then sin 20, about 0.34, hence the bound of 0.3 below.
    EXPECT_NEAR(camera->Pitch(), -20.0f, 1e-3f);
    EXPECT_GT(camera->GetTransform()->Forward().y, 0.3f);
    script->Drag(Frame(), 2, 0, {600, 1000}, {600, 0});
    engine.RunFrames(5, kFrame);
    // 1000 pixels would add 500 degrees to the -20, so the limit alone decides the result.
    EXPECT_FLOAT_EQ(camera->Pitch(), camera->maxPitch);

    const int start = Frame();
    script->KeyDown(start, KeyCode::W);
    script->KeyUp(start + 5, KeyCode::W);
    const Vector3 before = Position();
    engine.RunFrames(5, kFrame);
    // Five frames at 10 units/s cover 5 units. The bound of 4.9 leaves room for a pitch limit a
    // little short of 90 degrees.
    EXPECT_LT((Position() - before).y, -4.9f) << "looking straight down, forward is down";
}

TEST_F(FreeCameraTest, ATouchInTheLowerLeftCornerIsAStickNotALook)
{
    camera->stickRadius = 80.0f;
    // Pushed half way forward (40 of 80 pixels) and held for ten frames: half speed, no turn.
    const int start = Frame();
    script->Press(start, 1, {100, 100});
    script->Move(start + 1, 1, {100, 140});
    script->Release(start + 11, 1);
    // The first frame only takes in the press; the push comes one frame later, so the ten measured
    // frames all run at half deflection.
    engine.RunFrames(1, kFrame);
    const Vector3 before = Position();
    engine.RunFrames(10, kFrame);
    EXPECT_NEAR((Position() - before).z, 0.5f * 10.0f * 10 * kFrame, 1e-3f);
    EXPECT_FLOAT_EQ(camera->Yaw(), 0.0f);
    EXPECT_FLOAT_EQ(camera->Pitch(), 0.0f);
    engine.RunFrames(2, kFrame);
    const Vector3 released = Position();
    engine.RunFrames(3, kFrame);
    EXPECT_EQ(Position(), released) << "the stick lets go with its finger";

    // The same drag elsewhere on the screen looks around instead.
    script->Drag(Frame(), 2, 1, {800, 400}, {800, 440});
    // These are the same 40 pixels upward as on the stick, but here they become 20 degrees of
    // pitch and the position must not change at all.
    engine.RunFrames(5, kFrame);
    EXPECT_EQ(Position(), released);
    EXPECT_NEAR(camera->Pitch(), -20.0f, 1e-3f);
}

TEST_F(FreeCameraTest, StartsFromTheAuthoredViewAndFliesWhilePaused)
{
    SceneObject* o = engine.CreateObject("Authored");
    o->GetTransform()->SetEulerAngles({30, 200, 0});
    auto* authored = o->AddComponent<FreeCamera>();
    engine.Step(kFrame);
    EXPECT_NEAR(authored->Pitch(), 30.0f, 1e-3f);
    EXPECT_NEAR(authored->Yaw(), 200.0f, 1e-3f);

    // The time scale is global, so it is set back before the check below. Five units in five
    // frames at scale zero show that the camera moves by unscaled time.
    Time::SetTimeScale(0.0f);
    const int start = Frame();
    script->KeyDown(start, KeyCode::E);
    script->KeyUp(start + 5, KeyCode::E);
    const Vector3 before = Position();
    engine.RunFrames(5, kFrame);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR((Position() - before).y, 5.0f, 1e-3f);
}

} // namespace
