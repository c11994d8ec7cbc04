// The third-person camera through the manager: a still player keeps the camera, a moving one is followed
// at a fixed rotation and swung behind after 3 s, look input turns it within the pitch limits, the
// configurations change the distance, walls pull it forward and the swimming variant keeps it off the
// water surface.

#include "game/player/tests/CameraTestSupport.h"

#include "engine/math/Mathf.h"
#include "game/player/camera/ThirdPersonCameraBehaviour.h"

namespace {

using namespace camera_test;
using Zumbra::Velk::Common::Input::InputType;
using TP = Cam::ThirdPersonCameraBehaviour;

constexpr float Step = 0.02f;

float Yaw(const Quaternion& rotation)
{
    return rotation.EulerAngles().y;
}
float Pitch(const Quaternion& rotation)
{
    // Folds the angle into a signed one, so that looking up by 40 degrees reads as -40 and not as
    // 320, and can be compared with the pitch limits.
    return engine::Mathf::DeltaAngle(0.0f, rotation.EulerAngles().x);
}

// Holds a rig with one third-person behaviour of type B and the helpers that drive it. It is a
// plain struct, so fixtures can inherit it and a test can also create extra ones on the spot.
template <class B = TP>
struct ThirdPersonRig {
    CameraRig rig;
    B* camera = nullptr;

    ThirdPersonRig()
    {
        camera = rig.AddBehaviour<B>("ThirdPerson");
        camera->headOffset = Vector3(0, 1.6f, 0);
        camera->distance = 4.0f;
        camera->rightOffset = 0.0f;
        // Maps the strength of the input to a turning speed in radians per second: full input
        // gives 2, an input of 0.01 gives 0.02.
        camera->xSpeed = engine::AnimationCurve::Linear(0, 0, 1, 2);
        camera->ySpeed = engine::AnimationCurve::Linear(0, 0, 1, 2);
        camera->yLimitMin = -40.0f;
        camera->yLimitMax = 60.0f;
        // Each entry holds a name, whether the camera swings behind a walking player, and a
        // distance added to the 4 m above. Aim therefore ends up at 3 m.
        camera->configs = {{"Default", true, 0.0f}, {"Aim", true, -1.0f}, {"NoTurn", false, 0.0f}};
        rig.preferences.SaveValue<float>("CameraSensitivity", 1.0f);
        // The camera starts behind the player, within its distance.
        rig.camera->GetTransform()->SetPositionAndRotation(Vector3(0, 1.6f, -3.5f), Quaternion::Identity());
    }
    void Start(const char* config = "Default")
    {
        // The manager has to be started before a configuration is chosen. The single frame at the
        // end lets the camera take up its posture, so tests read their starting values after it.
        rig.Start();
        rig.manager->SetConfig(config);
        rig.Frame(Step);
    }
    void Look(float x, float y)
    {
        // The values stay in force for all later frames until the next call, so a test lets go of
        // the stick with Look(0, 0).
        rig.input->RaiseInputEvent(InputType::Horizontal, x);
        rig.input->RaiseInputEvent(InputType::Vertical, y);
    }
    void Walk(const Vector3& step, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The player moves before the frame runs, so the camera reacts to this step in the
            // same frame. A step of 0.05 m is 2.5 m/s.
            rig.target->SetPosition(rig.target->Position() + step);
            rig.Frame(Step);
        }
    }
};

struct ThirdPersonTest : ::testing::Test, ThirdPersonRig<TP> {};

TEST_F(ThirdPersonTest, AStandingPlayerWithoutInputKeepsTheCameraExactly)
{
    Start();
    const Vector3 before = rig.CameraPosition();
    const Quaternion turned = rig.CameraRotation();
    rig.Frames(200, Step);
    // Compared exactly and per axis, because a tolerance would hide a slow drift over the 200
    // frames.
    EXPECT_EQ(rig.CameraPosition().x, before.x);
    EXPECT_EQ(rig.CameraPosition().y, before.y);
    EXPECT_EQ(rig.CameraPosition().z, before.z);
    EXPECT_TRUE(rig.CameraRotation() == turned);
}

TEST_F(ThirdPersonTest, AMovingPlayerIsFollowedAtAFixedRotationThenSwungBehindAfterThreeSeconds)
{
    rig.target->SetRotation(Quaternion::Euler(0, 90, 0)); // walks along +x, facing it
    Start();
    const float startYaw = Yaw(rig.CameraRotation());
    Walk(Vector3(0.05f, 0, 0), 140); // 2.8 s
    EXPECT_NEAR(Yaw(rig.CameraRotation()), startYaw, 1e-3f) << "follows without turning for 3 s";
    EXPECT_NEAR(rig.CameraPosition().x, rig.target->Position().x, 1e-3f) << "translated with the player";
    // Brings the walk to 290 frames or 5.8 s, which leaves 2.8 s after the delay for the swing to
    // finish.
    Walk(Vector3(0.05f, 0, 0), 150);
    EXPECT_NEAR(Yaw(rig.CameraRotation()), 90.0f, 2.0f) << "swung behind the walking player";
    EXPECT_NEAR(Pitch(rig.CameraRotation()), 0.0f, 1.0f);
    EXPECT_LT(rig.CameraPosition().x, rig.target->Position().x - 3.0f) << "behind, along the walk";
}

TEST_F(ThirdPersonTest, WithAutoRotationOffTheCameraOnlyTranslates)
{
    rig.target->SetRotation(Quaternion::Euler(0, 90, 0));
    Start("NoTurn");
    const Quaternion before = rig.CameraRotation();
    // Six seconds, twice the delay after which the default configuration would have started to
    // swing.
    Walk(Vector3(0.05f, 0, 0), 300);
    EXPECT_TRUE(rig.CameraRotation() == before);
}

TEST_F(ThirdPersonTest, InputAtTheThresholdCountsAsNone)
{
    struct Case {
        const char* name;
        float x, y;
        bool turns;
    };
    const Case cases[] = {{"0.0001 on both axes", 0.0001f, 0.0001f, false},
                          {"0.0002 horizontal", 0.0002f, 0.0f, true},
                          {"-0.0002 vertical", 0.0f, -0.0002f, true}};
    for (const Case& c : cases) {
        // A new rig for each case, so that neither the angles nor the held input of one case reach
        // the next.
        ThirdPersonRig<> fresh;
        fresh.Start();
        const Cam::InputRotation before = fresh.camera->Angles();
        fresh.Look(c.x, c.y);
        fresh.rig.Frames(5, Step);
        const Cam::InputRotation after = fresh.camera->Angles();
        // An exact comparison, since even the smallest turn means the input was taken into
        // account.
        EXPECT_EQ(after.rotX != before.rotX || after.rotY != before.rotY, c.turns) << c.name;
    }
}

TEST_F(ThirdPersonTest, PitchStopsAtItsLimitsAndYawIsUnbounded)
{
    Start();
    Look(0.0f, 1.0f); // 2 rad/s down
    // Two seconds at 2 rad/s would be about 229 degrees, far past the limit, so the pitch has to
    // be held at 60. The 4 s in the other direction likewise cover far more than the 100 degrees
    // down to -40.
    rig.Frames(100, Step);
    EXPECT_NEAR(Pitch(rig.CameraRotation()), 60.0f, 1e-2f);
    Look(0.0f, -1.0f);
    rig.Frames(200, Step);
    EXPECT_NEAR(Pitch(rig.CameraRotation()), -40.0f, 1e-2f);
    Look(-1.0f, 0.0f); // yaw to the right, 2 rad/s for 5 s: about 1.6 turns
    rig.Frames(250, Step);
    // The angle is kept in radians and grows with negative horizontal input. A wrapped value would
    // come out below one turn, about 3.7 instead of 10.
    EXPECT_NEAR(camera->Angles().rotY, 2.0f * 5.0f, 0.05f) << "no wrap or limit on the yaw";
    Look(0.0f, 0.0f);
}

TEST_F(ThirdPersonTest, TheCameraLooksAtThePivotFromItsDistance)
{
    Start();
    Look(-1.0f, 0.0f);
    // Turns by about 0.8 rad, so the distance and aim are checked away from the starting
    // direction.
    rig.Frames(20, Step);
    Look(0.0f, 0.0f);
    rig.Frame(Step);
    const Vector3 pivot = rig.target->Position() + Vector3(0, 1.6f, 0);
    EXPECT_NEAR(Vector3::Distance(rig.CameraPosition(), pivot), 4.0f, 1e-3f);
    const Vector3 towards = (pivot - rig.CameraPosition()).Normalized();
    // A dot product of 0.999 allows about 2.5 degrees between the view and the line to the pivot.
    EXPECT_GT(Vector3::Dot(towards, rig.CameraRotation() * Vector3::Forward()), 0.999f);
}

TEST_F(ThirdPersonTest, TheFirstLookAfterASwingContinuesFromTheSwungRotation)
{
    rig.target->SetRotation(Quaternion::Euler(0, 90, 0));
    Start();
    Walk(Vector3(0.05f, 0, 0), 400);
    const float swung = Yaw(rig.CameraRotation());
    ASSERT_NEAR(swung, 90.0f, 2.0f);
    Look(-0.01f, 0.0f);
    rig.Frame(Step);
    // An input of 0.01 turns at 0.02 rad/s, over one frame of 0.02 s that is 0.0004 rad or about
    // 0.02 degrees. Had the look resumed from the angles before the swing, the yaw would jump back
    // by about 90 degrees.
    EXPECT_NEAR(Yaw(rig.CameraRotation()), swung + 0.02f * 0.02f * engine::Mathf::kRad2Deg, 0.05f);
}

TEST_F(ThirdPersonTest, ConfigurationsByNameWithTheDefaultForAMissingOne)
{
    Start();
    struct Case {
        const char* name;
        const char* config;
        const char* selected;
    };
    // The order matters: the missing name comes after Aim, so falling back to the default differs
    // from simply keeping the current configuration.
    const Case cases[] = {{"a known name", "Aim", "Aim"},
                          {"a missing name selects the default", "Missing", "Default"},
                          {"the same missing name again", "Missing", "Default"},
                          {"back", "NoTurn", "NoTurn"}};
    for (const Case& c : cases) {
        rig.manager->SetConfig(c.config);
        EXPECT_EQ(camera->CurrentConfig().ConfigType, c.selected) << c.name;
    }
}

TEST_F(ThirdPersonTest, AClosingConfigurationMovesTheCameraInWithinHalfASecondOrAtOnceOnActivation)
{
    Start();
    rig.manager->SetConfig("Aim");
    rig.Frame(0.25f);
    EXPECT_GT(camera->CurrentAdditionalDistance(), -1.0f) << "on its way";
    // Another 0.75 s on top of the first 0.25 s, well past the half second allowed. The distance
    // must stop at -1 and not run beyond it.
    rig.Frames(15, 0.05f);
    EXPECT_NEAR(camera->CurrentAdditionalDistance(), -1.0f, 1e-4f) << "within 0.5 s";
    EXPECT_NEAR(camera->EffectiveDistance(), 3.0f, 1e-4f);

    // A second rig in which another behaviour is active first, so that the third-person camera
    // receives its configuration in the moment it is activated.
    CameraRig other;
    auto* second = other.AddBehaviour<Cam::SwimmingCameraBehaviour>("Swimming");
    auto* onFoot = other.AddBehaviour<TP>("OnFoot");
    onFoot->configs = {{"Aim", true, -1.0f}};
    other.Start();
    // Guards the setup: if the third-person camera were already current, the switch below would
    // not be an activation.
    ASSERT_EQ(other.manager->GetCurrentMode(), second);
    other.manager->SetMode(Cam::CameraBehaviourNames::ThirdPersonCameraName, "Aim", false);
    EXPECT_FLOAT_EQ(onFoot->CurrentAdditionalDistance(), -1.0f) << "set on activation";
}

TEST_F(ThirdPersonTest, AWallBetweenThePlayerAndTheCameraPullsItForward)
{
    Start();
    // Stands 2 m behind the player, between the pivot and the place the camera would take at 4 m.
    AddWall(rig.engine, Vector3(0, 1.6f, -2.0f), Vector3(6, 6, 0.2f));
    Look(0.001f, 0.0f); // any frame that recomputes the posture
    rig.Frames(3, Step);
    const Vector3 position = rig.CameraPosition();
    EXPECT_GT(position.z, -1.95f) << "in front of the wall's face";
    EXPECT_LT(position.z, 0.0f);
}

struct SwimmingTest : ::testing::Test, ThirdPersonRig<Cam::SwimmingCameraBehaviour> {};

TEST_F(SwimmingTest, TheCameraNeverLooksThroughTheWaterSurface)
{
    // Water has to be in place before Start() so that the behaviour finds it from its first frame.
    rig.withWater = true;
    rig.water.height = 2.0f;
    struct Case {
        const char* name;
        float targetY;
        float pitch; // look input held on the vertical axis
        bool below;
    };
    // Without the surface rule both cameras would end on the wrong side. In the first the head is
    // at 3.1, and at -40 degrees 4 m away the camera would drop to about 0.5. In the second the
    // head is at -0.9, and at 60 degrees it would rise to about 2.6.
    const Case cases[] = {{"swimming, looking up from below the surface", 1.5f, -1.0f, false},
                          {"under water, looking down from above", -2.5f, 1.0f, true}};
    Start();
    for (const Case& c : cases) {
        rig.target->SetPosition(Vector3(0, c.targetY, 0));
        Look(0.0f, c.pitch);
        // At 2 rad/s this is about 137 degrees, enough to cross from the lower pitch limit left by
        // the first case to the upper one in the second.
        rig.Frames(60, Step);
        const float y = rig.CameraPosition().y;
        if (c.below) {
            // The camera keeps half a metre from the surface at height 2: at most 1.5 when below,
            // at least 2.5 when above. The small extra term only absorbs rounding.
            EXPECT_LE(y, 2.0f - 0.5f + 1e-4f) << c.name;
        } else {
            EXPECT_GE(y, 2.0f + 0.5f - 1e-4f) << c.name;
        }
    }
}

} // namespace
