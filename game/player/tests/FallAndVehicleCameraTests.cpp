// The free-fall and parachute cameras (the line of sight from the box, the steering drift, the bank) and
// the vehicle cameras (the swing in on activation, turning towards the travel, reversing, the trailing,
// the obstacle depth, water, the tank's input-only turn).

#include "game/player/tests/CameraTestSupport.h"

#include "engine/math/Mathf.h"
#include "game/player/camera/FreeFallCameraBehaviour.h"
#include "game/player/camera/SimpleCameraBehaviours.h"
#include "game/player/camera/VehicleCameraBehaviours.h"

#include <cmath>

namespace {

using namespace camera_test;
using Zumbra::Velk::Common::Input::InputType;

// Frame time in seconds, so 50 frames make one second; the frame counts below are chosen against
// that.
constexpr float Step = 0.02f;

float Yaw(const Quaternion& rotation)
{
    return rotation.EulerAngles().y;
}
// Folds the angle into the range around zero, so a slight bank the other way reads as -1 and not
// as 359.
float Roll(const Quaternion& rotation)
{
    return engine::Mathf::DeltaAngle(0.0f, rotation.EulerAngles().z);
}
bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- free fall and parachute ----

template <class B>
struct FallRig {
    CameraRig rig;
    B* camera = nullptr;
    FallRig()
    {
        camera = rig.AddBehaviour<B>("Fall");
        camera->Distance = 5.0f;
        // The two entries share their offsets and the drift bounds of 2 sideways and 1 vertically;
        // they differ in the flag that turns auto rotation on.
        camera->Configs = {{"Default", true, 0.0f, {0, 1.5f, 0}, {0, 0.5f, 0}, {2, 1, 0}, 0.0f},
                           {"Still", false, 0.0f, {0, 1.5f, 0}, {0, 0.5f, 0}, {2, 1, 0}, 0.0f}};
        rig.preferences.SaveValue<float>("CameraSensitivity", 1.0f);
        rig.camera->GetTransform()->SetPositionAndRotation(Vector3(0, 1.5f, -4.5f), Quaternion::Identity());
    }
    // The configuration is chosen after the rig has started, and one frame is run so that the
    // behaviour has worked with it before a test looks.
    void Start(const char* config = "Default")
    {
        rig.Start();
        rig.manager->SetConfig(config);
        rig.Frame(Step);
    }
    // Moves the target before each frame, so the camera always follows a position that has just
    // changed. The default step is 0.2 m in 0.02 s, a fall of 10 m/s.
    void Fall(int frames, const Vector3& step = Vector3(0, -0.2f, 0))
    {
        for (int i = 0; i < frames; ++i) {
            rig.target->SetPosition(rig.target->Position() + step);
            rig.Frame(Step);
        }
    }
};

// Inheriting from the rig lets the test bodies use rig, camera, Start and Fall directly, with a
// new rig for each test.
struct FreeFallTest : ::testing::Test, FallRig<Cam::FreeFallCameraBehaviour> {};
struct ParachuteTest : ::testing::Test, FallRig<Cam::ParachuteCameraBehaviour> {};

TEST_F(FreeFallTest, TheLineOfSightStartsAtThePivotUntilABoxIsSetThenAtTheBoxNearestTheCamera)
{
    Start();
    Fall(2);
    const Vector3 pivot = rig.target->Position() + Vector3(0, 1.5f, 0);
    EXPECT_TRUE(camera->LastCheckPoint() == pivot);
    // Centre and size relative to the target: the box spans y from 0 to 2 and z from -0.2 to 0.2.
    // The camera is behind, so the nearest face is the one at z = -0.2.
    rig.manager->SetFollowTargetBounds(Vector3(0, 1, 0), Vector3(0.6f, 2.0f, 0.4f));
    Fall(2);
    const Vector3 check = camera->LastCheckPoint();
    const Vector3 local = check - rig.target->Position();
    EXPECT_NEAR(local.z, -0.2f, 1e-4f) << "on the face towards the camera behind";
    EXPECT_GE(local.y, 0.0f - 1e-4f);
    EXPECT_LE(local.y, 2.0f + 1e-4f);
    // Setting the mode again must not lose the box that was given before.
    rig.manager->SetMode(Cam::CameraBehaviourNames::FreeFallCameraName, false);
    EXPECT_TRUE(camera->HasBounds());
}

TEST_F(FreeFallTest, AMissingConfigurationSelectsTheDefaultOffsets)
{
    Start("NoSuchConfig");
    EXPECT_EQ(camera->CurrentConfig().ConfigType, "Default");
    EXPECT_TRUE(camera->CurrentConfig().TargetOffset == Vector3(0, 1.5f, 0));
    EXPECT_TRUE(camera->CurrentConfig().CameraOffset == Vector3(0, 0.5f, 0));
}

TEST_F(FreeFallTest, ThePlayersOwnCollidersNeverBlockTheView)
{
    engine::SceneObject* body = rig.engine.CreateObject("Body");
    body->GetTransform()->SetParent(rig.target, false);
    body->GetTransform()->SetLocalPosition(Vector3(0, 1.5f, -2.0f)); // a limb between the pivot and the camera
    // Were this box taken for an obstacle, the view would be cut about 1.85 m from the pivot (2
    // less half of 0.3) instead of reaching the full 5 m.
    body->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 0.3f));
    Start();
    Fall(3);
    const Vector3 pivot = rig.target->Position() + Vector3(0, 1.5f, 0);
    EXPECT_NEAR(Vector3::Distance(rig.CameraPosition(), pivot), 5.0f, 1e-3f);
}

TEST_F(ParachuteTest, SteeringDriftsTheCameraWithinItsBoundsAndReleasingBringsItBack)
{
    Start();
    rig.input->RaiseInputEvent(InputType::HorizontalMove, 1.0f);
    // Ten frames are 0.2 s, enough to see the drift begin but not finish; the 400 frames further
    // down are 8 s, enough for it to settle.
    Fall(10);
    const float early = camera->Drift().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 2.0f) << "smoothly";
    Fall(400);
    EXPECT_NEAR(camera->Drift().x, 2.0f, 0.05f) << "towards CameraOffsetBounds.x";
    rig.input->RaiseInputEvent(InputType::HorizontalMove, 0.0f);
    // Raised together with the sideways release, so one axis has to return to zero while the other
    // moves out.
    rig.input->RaiseInputEvent(InputType::VerticalMove, 1.0f);
    Fall(400);
    EXPECT_NEAR(camera->Drift().x, 0.0f, 0.05f) << "released";
    EXPECT_NEAR(camera->Drift().y, -1.0f, 0.05f) << "a positive vertical steer moves against the bound";
}

TEST(ParachuteCamera, KeepsHalfTheGlidersBankUnlessAutoRotationIsOff)
{
    struct Case {
        const char* config;
        float roll;
    };
    // A rig per configuration, so the bank reached in one case does not carry over to the next.
    for (const Case c : {Case{"Default", 15.0f}, Case{"Still", 0.0f}}) {
        FallRig<Cam::ParachuteCameraBehaviour> fall;
        fall.rig.target->SetRotation(Quaternion::Euler(0, 0, 30));
        fall.Start(c.config);
        // Six seconds of gliding forward, so the eased roll has settled: half of 30 degrees is 15.
        fall.Fall(300, Vector3(0, -0.05f, 0.2f));
        EXPECT_NEAR(Roll(fall.rig.CameraRotation()), c.roll, 0.5f) << c.config;
    }
}

// ---- vehicles ----

template <class B>
struct VehicleRig {
    CameraRig rig;
    B* camera = nullptr;
    VehicleRig()
    {
        // Another camera is added first and runs before the vehicle's, so SetMode is a real change
        // of mode and starts the swing of the first second.
        rig.AddBehaviour<Cam::HardFollowBehaviour>("OnFootStandIn");
        camera = rig.AddBehaviour<B>("Vehicle");
        // y is the pivot's height above the vehicle and z the distance kept behind it, hence the 6
        // m expected below.
        camera->cameraTargetOffset = Vector3(0, 2, 6);
        camera->configs = {{"Vehicle/Car/Taxi", {0, 1, 2}, {0, 0, 0}}};
        rig.preferences.SaveValue<float>("CameraSensitivity", 1.0f);
        // The car stands 20 m from the origin facing +x; the camera looks along +z.
        rig.target->SetPositionAndRotation(Vector3(20, 0, 0), Quaternion::Euler(0, 90, 0));
        rig.camera->GetTransform()->SetPositionAndRotation(Vector3(20, 2, -6), Quaternion::Identity());
    }
    // The sedan has no entry in configs, so tests that start this way run with the default
    // offsets.
    void Start(const char* config = "Vehicle/Car/Sedan")
    {
        rig.Start();
        rig.Frame(Step);
        rig.manager->SetMode(camera->GetName(), config, false);
    }
    // Moves the vehicle before each frame. A step of 0.2 m is a speed of 10 m/s.
    void Drive(const Vector3& step, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            rig.target->SetPosition(rig.target->Position() + step);
            rig.Frame(Step);
        }
    }
};

struct CarCameraTest : ::testing::Test, VehicleRig<Cam::ThirdPersonCarCameraBehaviour> {};

TEST_F(CarCameraTest, TheFirstSecondSwingsBehindTheVehicleAndIgnoresLookInput)
{
    rig.Start();
    rig.Frame(Step);
    rig.manager->SetMode(camera->GetName(), "", false);
    rig.Frame(0.25f); // the first frame after activation, a quarter of a second in
    EXPECT_NEAR(Yaw(rig.CameraRotation()), 22.5f, 0.5f) << "t = 0.25: a quarter of the turn";
    const Vector3 pivot = rig.target->Position() + Vector3(0, 2, 0);
    EXPECT_NEAR(Vector3::Distance(rig.CameraPosition(), pivot), 6.0f, 1e-3f)
        << "the first frame measures the travel from the origin: at the desired place at once";
    rig.Frame(0.25f);
    // The elapsed time is the share of the turn still left, not of the whole turn: 22.5 + 0.5 *
    // 67.5 = 56.25 degrees.
    EXPECT_NEAR(Yaw(rig.CameraRotation()), 22.5f + 0.5f * (90.0f - 22.5f), 0.5f) << "t = 0.5: half of the remaining turn";
    rig.input->RaiseInputEvent(InputType::Horizontal, 1.0f);
    // 20 frames bring the time to 0.9 s, still inside the first second; the 15 frames after the
    // next check bring it to 1.2 s, where look input counts.
    rig.Frames(20, Step);
    EXPECT_NEAR(Yaw(rig.CameraRotation()), 90.0f, 1.0f) << "behind the car; the look input is ignored";
    rig.Frames(15, Step);
    EXPECT_LT(Yaw(rig.CameraRotation()), 85.0f) << "after the first second the look input turns the camera";
}

TEST_F(CarCameraTest, AParkedVehicleKeepsTheRotationAndTurnsBackOnlyWhenMovingASecondAfterInput)
{
    Start();
    // 1.2 s, so the swing of the first second is over before input is given.
    rig.Frames(60, Step);
    rig.input->RaiseInputEvent(InputType::Horizontal, 1.0f);
    rig.Frames(20, Step);
    rig.input->RaiseInputEvent(InputType::Horizontal, 0.0f);
    const float looked = Yaw(rig.CameraRotation());
    // 40 frames are 0.8 s since the input was released, short of the second that must pass before
    // the camera turns back.
    Drive(Vector3(0.2f, 0, 0), 40);
    EXPECT_NEAR(Yaw(rig.CameraRotation()), looked, 1e-3f) << "moving, but the input is not a second old";
    // This jump of 8 m is itself a movement, but its frame comes 0.82 s after the release, so it
    // does not turn the camera either. From then on the vehicle stands still for two seconds.
    rig.target->SetPosition(Vector3(20, 0, 0));
    rig.Frames(100, Step);
    EXPECT_NEAR(Yaw(rig.CameraRotation()), looked, 1e-3f) << "parked: no turn";
    // Reversing: the vehicle faces +x but travels towards -x; the camera ends looking along the travel.
    Drive(Vector3(-0.2f, 0, 0), 400);
    // Travel towards -x is a yaw of 270. DeltaAngle measures the shorter way round, so the
    // tolerance holds on both sides of it.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(Yaw(rig.CameraRotation()), 270.0f), 0.0f, 3.0f);
}

TEST_F(CarCameraTest, ConfigurationsByVehicleIdAndAZeroDistanceOfOneMetre)
{
    struct Case {
        const char* config;
        const char* selected;
        float height;
    };
    Start();
    // The taxi's own height of 1 is added to the base of 2. The motorcycle has no entry and falls
    // back to DefaultConfig, which adds nothing.
    for (const Case c : {Case{"Vehicle/Car/Taxi", "Vehicle/Car/Taxi", 3.0f}, Case{"Vehicle/Moto", "DefaultConfig", 2.0f}}) {
        rig.manager->SetConfig(c.config);
        EXPECT_EQ(camera->CurrentConfig().ConfigName, c.selected);
        EXPECT_NEAR(camera->Offset().y, c.height, 1e-5f);
    }
    camera->cameraTargetOffset = Vector3(0, 2, 0);
    EXPECT_FLOAT_EQ(camera->BackDistance(), 1.0f);
    // Twelve seconds, since the camera eases in from 6 m to the substituted distance of 1 m.
    rig.Frames(600, Step);
    EXPECT_NEAR(Vector3::Distance(rig.CameraPosition(), rig.target->Position() + Vector3(0, 2, 0)), 1.0f, 1e-2f);
}

TEST_F(CarCameraTest, ObstacleDepthsJumpAtOnceWhenFarApartAndAreSmoothedWhenClose)
{
    Start();
    rig.Frames(60, Step);
    // A wall across the line of sight 2 m behind the car's pivot.
    AddWall(rig.engine, rig.target->Position() + Vector3(-3.0f, 2, 0), Vector3(0.2f, 8, 8));
    rig.Frame(Step);
    // The wall's near face is 2.9 m from the pivot, so about 3.1 m of the 6 m distance is cut off.
    const float first = camera->LastObstacleOffset();
    EXPECT_GT(first, 2.5f) << "a jump of more than 0.3 is taken at once";
    const float pivotDistance = Vector3::Distance(rig.CameraPosition(), rig.target->Position() + Vector3(0, 2, 0));
    EXPECT_LT(pivotDistance, 3.0f) << "in front of the wall";
    // The car creeps back 0.1 m: the depth changes a little and is eased.
    rig.target->SetPosition(rig.target->Position() + Vector3(-0.1f, 0, 0));
    rig.Frame(Step);
    // Less than half of the 0.1 m change may be taken up in a single frame.
    EXPECT_LT(std::abs(camera->LastObstacleOffset() - first), 0.1f * 0.5f);
}

TEST_F(CarCameraTest, ZeroTimeAndCoincidingPointsLeaveTheCameraFinite)
{
    Start();
    rig.Frames(60, Step);
    rig.target->SetPosition(rig.target->Position() + Vector3(1, 0, 0));
    rig.Frame(0.0f); // a frame without time: the trailing speed divides by the unscaled frame time
    EXPECT_TRUE(Finite(rig.CameraPosition()));
    // A box around the whole scene puts the check point on the camera itself.
    rig.manager->SetFollowTargetBounds(Vector3::Zero(), Vector3(500, 500, 500));
    AddWall(rig.engine, rig.target->Position() + Vector3(-3.0f, 2, 0), Vector3(0.2f, 8, 8));
    rig.Frames(5, Step);
    EXPECT_TRUE(Finite(rig.CameraPosition()));
}

struct InWaterTest : ::testing::Test, VehicleRig<Cam::CarInWaterCameraBehaviour> {};

TEST_F(InWaterTest, TheCameraKeepsOffTheSurface)
{
    rig.withWater = true;
    rig.water.height = 5.0f;
    struct Case {
        const char* name;
        float vehicleY;
        bool below;
    };
    Start();
    // Both cases run on one rig, so the camera has to cross from above the water to below it. It
    // keeps 0.5 m from the surface at 5: at least 5.5 when above, at most 4.5 when below.
    for (const Case c : {Case{"floating", 4.5f, false}, Case{"sunk", -3.0f, true}}) {
        rig.target->SetPosition(Vector3(20, c.vehicleY, 0));
        rig.Frames(60, Step);
        if (c.below) {
            EXPECT_LE(rig.CameraPosition().y, 4.5f + 1e-4f) << c.name;
        } else {
            EXPECT_GE(rig.CameraPosition().y, 5.5f - 1e-4f) << c.name;
        }
    }
    EXPECT_EQ(camera->GetName(), "CarInWaterCameraName");
}

struct TankCameraTest : ::testing::Test, VehicleRig<Cam::ThirdPersonTankCameraBehaviour> {};

TEST_F(TankCameraTest, TurnsOnlyByLookInput)
{
    Start();
    rig.Frame(Step);
    const float start = Yaw(rig.CameraRotation());
    // Four seconds at 10 m/s, long enough for the car camera to have finished its swing and turned
    // towards the travel.
    Drive(Vector3(0.2f, 0, 0), 200);
    EXPECT_NEAR(Yaw(rig.CameraRotation()), start, 1e-3f) << "no swing and no turn towards the travel";
    rig.input->RaiseInputEvent(InputType::Horizontal, -1.0f);
    rig.Frames(10, Step);
    // Negative horizontal input raises the yaw, the reverse of the positive input that lowers it
    // in the car test.
    EXPECT_GT(Yaw(rig.CameraRotation()), start + 5.0f);
    EXPECT_EQ(camera->GetName(), Cam::CameraBehaviourNames::ThirdPersonVehicleWithGunCameraName);
}

} // namespace
