// The fixed, orbit, treadmill, dialog and glued cameras.

#include "game/player/tests/CameraTestSupport.h"

#include "engine/math/Mathf.h"
#include "game/player/camera/SimpleCameraBehaviours.h"

#include <cmath>

namespace {

using namespace camera_test;
using Zumbra::Velk::Common::Input::InputType;

// Fifty of these frames make one second, which is how the frame counts below turn into times.
constexpr float Step = 0.02f;

// Sets up a rig with a single camera behaviour of type B. The test adjusts the behaviour's fields
// and the target before it calls rig.Start().
template <class B>
struct Simple {
    CameraRig rig;
    B* camera = rig.AddBehaviour<B>("Simple");
    Simple()
    {
        rig.preferences.SaveValue<float>("CameraSensitivity", 1.0f);
        rig.camera->GetTransform()->SetPositionAndRotation(Vector3(0, 3, -8), Quaternion::Identity());
    }
};

TEST(HardFollowCamera, SitsInTheTarget)
{
    Simple<Cam::HardFollowBehaviour> s;
    s.rig.target->SetPositionAndRotation(Vector3(3, 1, 2), Quaternion::Euler(0, 40, 0));
    s.rig.Start();
    s.rig.Frame(Step);
    EXPECT_TRUE(s.rig.CameraPosition() == Vector3(3, 1, 2));
    EXPECT_TRUE(s.rig.CameraRotation() == Quaternion::Euler(0, 40, 0));
    EXPECT_FLOAT_EQ(s.camera->GetSpeedMultipler(), 1.0f);
}

TEST(BasicCamera, BehindAWallItEasesTowardsTheLastClearPosture)
{
    Simple<Cam::BasicCameraBehaviour> s;
    s.camera->TargetOffset = Vector3(0, 1.5f, 0);
    s.camera->CameraOffset = Vector3(0, 1.5f, -6);
    s.camera->PositionLerpSpeed = 2.0f;
    s.rig.Start();
    s.rig.Frames(400, Step);
    // The target stands at the origin, so this is TargetOffset plus CameraOffset: 1.5 + 1.5 up and
    // 6 back. The 400 frames before it give the easing 8 s to arrive.
    const Vector3 clear(0, 3, -6);
    EXPECT_NEAR(Vector3::Distance(s.rig.CameraPosition(), clear), 0.0f, 1e-3f);
    AddWall(s.rig.engine, Vector3(2, 1.5f, -3), Vector3(0.2f, 6, 3)); // beside the line of sight
    // One frame with the wall present but not in the way, so the posture remembered as clear is
    // the one from before the walk.
    s.rig.Frame(Step);
    // The player walks 2 m to the right: the wall now cuts the new line of sight.
    s.rig.target->SetPosition(Vector3(2, 0, 0));
    const Vector3 before = s.rig.CameraPosition();
    // The new line of sight runs along x = 2, straight through the wall. The camera already sits
    // at the last clear posture, so easing towards it must not move it.
    s.rig.Frame(Step);
    EXPECT_TRUE(s.camera->LastValidPosture().position == clear) << "the last clear posture is kept";
    EXPECT_NEAR(Vector3::Distance(s.rig.CameraPosition(), before), 0.0f, 1e-4f) << "already there";
}

TEST(OrbitCamera, CirclesAtThirtyDegreesTenMetresOutOneTurnEvery36Seconds)
{
    Simple<Cam::OrbitCameraBehaviour> s;
    s.camera->TargetOffset = Vector3::Zero();
    s.rig.Start();
    s.rig.Frames(50, Step); // one second
    // One turn in 36 s is 10 degrees per second.
    EXPECT_NEAR(s.camera->CurrentAlphaAngle(), 10.0f, 1e-3f);
    const Vector3 desired = s.camera->DesiredPosture().position;
    EXPECT_NEAR(desired.Magnitude(), 10.0f, 1e-3f);
    // The height over the distance is the sine of the elevation: 5 over 10 gives 30 degrees. This
    // works from the origin because both the target and its offset are zero.
    EXPECT_NEAR(std::asin(desired.y / 10.0f) * engine::Mathf::kRad2Deg, 30.0f, 1e-2f);
    s.rig.Frames(35 * 50, Step);
    EXPECT_NEAR(std::fmod(s.camera->CurrentAlphaAngle(), 360.0f), 0.0f, 0.05f) << "a full turn after 36 s";
    EXPECT_FLOAT_EQ(s.camera->GetSpeedMultipler(), 1.0f);
}

TEST(ControllableOrbitCamera, TurnsSixtyDegreesPerSecondWithoutLimits)
{
    Simple<Cam::ControllableOrbitCameraBehaviour> s;
    s.rig.Start();
    s.rig.input->RaiseInputEvent(InputType::Horizontal, 1.0f);
    s.rig.Frames(50, Step);
    // Positive horizontal input lowers the angle.
    EXPECT_NEAR(s.camera->CurrentAlphaAngle(), -60.0f, 1e-2f);
    // Input holds its last value, so the horizontal axis is released before the vertical one is
    // tested.
    s.rig.input->RaiseInputEvent(InputType::Horizontal, 0.0f);
    s.rig.input->RaiseInputEvent(InputType::Vertical, 1.0f);
    s.rig.Frames(100, Step);
    // Two seconds at 60 degrees each; a limit at 90 would show here.
    EXPECT_NEAR(s.camera->CurrentBetaAngle(), 120.0f, 1e-2f) << "past the vertical";
}

TEST(TreadmillCamera, WithoutADirectionStandsBehindTowardsNegativeZLookingAlongZ)
{
    Simple<Cam::HardControllThirdPersonCameraBehaviour> s;
    s.camera->Offset = Vector3(1, 1.5f, 0);
    s.camera->Distance = 4.0f;
    s.rig.target->SetPosition(Vector3(5, 0, 5));
    s.rig.Start();
    s.rig.Frame(Step);
    // Target (5, 0, 5) plus offset (1, 1.5, 0), then 4 back along z.
    EXPECT_TRUE(s.rig.CameraPosition() == Vector3(6, 1.5f, 1));
    EXPECT_TRUE(s.rig.CameraRotation() == Quaternion::Identity());
    s.camera->LookOnDirection(Vector3(1, 0, 0));
    s.rig.Frame(Step);
    // The offset turns with the direction: looking along +x, right is -z, so x = 5 - 4 and z = 5 -
    // 1.
    EXPECT_TRUE(s.rig.CameraPosition() == Vector3(1, 1.5f, 4)) << "turned to look along +x";
}

TEST(DialogCamera, FacesTheTargetFromTheFrontNeverMovesOutOfWallsAndShowsNoPlayer)
{
    Simple<Cam::DialogCameraBehaviour> s;
    s.camera->Offset = Vector3(0, 1.6f, 0);
    s.camera->Distance = 2.0f;
    AddWall(s.rig.engine, Vector3(0, 1.6f, 1.0f), Vector3(4, 4, 0.2f)); // between the face and the camera
    s.rig.Start();
    s.rig.Frame(Step);
    const Vector3 look = s.rig.CameraRotation() * Vector3::Forward();
    EXPECT_LT(look.z, 0.0f) << "looking back at the target's face";
    EXPECT_LT(look.y, 0.0f) << "slightly down";
    // The wall is centred on z = 1 and 0.2 thick, so its far face is at 1.1.
    EXPECT_GT(s.rig.CameraPosition().z, 1.1f) << "beyond the wall: no obstacle test";
    EXPECT_FALSE(s.rig.manager->IsCurrentModeForPlayer());
    EXPECT_FLOAT_EQ(s.rig.manager->GetSpeedMultipler(), 0.0f);
}

} // namespace
