// The aim assist: tap-to-look on people only, one tap turn at a time, its share of the remaining angle,
// the sticky lock with its slowdown, drift following and re-anchoring, pedestrians versus NPCs, the
// player's switch, and a paused frame.

#include "game/player/tests/CameraTestSupport.h"

#include "engine/math/Mathf.h"
#include "game/player/camera/AimAssistController.h"

#include <cmath>

namespace {

using namespace camera_test;

/// The camera manager as the aim assist sees it: a focus, a tap ray result and a speed multiplier.
class FakeCameraManager final : public Cam::ICameraManager {
public:
    Cam::CameraRayResult focus;
    Cam::CameraRayResult tapHit;
    float speedMultiplier = 2.0f;
    int casts = 0;

    const Cam::CameraRayResult& GetCameraFocus() const override { return focus; }
    // Ignores the screen point and returns the stored hit, so a test decides what a tap meets
    // without a physics ray.
    Cam::CameraRayResult CastCameraRayByScreenPoint(const Vector3&) const override
    {
        ++const_cast<FakeCameraManager*>(this)->casts;
        return tapHit;
    }
    float GetSpeedMultipler() const override { return speedMultiplier; }

    // The overrides from here on fill in the interface with fixed neutral answers: null
    // transforms, a forward view, and points passed through without conversion.
    engine::Transform* SetFollowTarget(engine::Transform*, bool) override { return nullptr; }
    void SetFollowTargetBounds(const Vector3&, const Vector3&) override {}
    void SetMode(std::string_view, bool) override {}
    void SetMode(std::string_view, std::string_view, bool) override {}
    void SetConfig(std::string_view) override {}
    void ResetMode() override {}
    void SetCameraState(bool) override {}
    engine::Transform* GetFollowTarget() const override { return nullptr; }
    Cam::ICameraBehaviour* GetCurrentMode() const override { return nullptr; }
    engine::CameraRay GetShootRay() const override { return {}; }
    Vector3 GetGameCameraPosition() const override { return {}; }
    Vector3 GetGameCameraForward() const override { return Vector3::Forward(); }
    Quaternion GetGameCameraRotation() const override { return {}; }
    engine::Transform* GetGameCameraTransform() const override { return nullptr; }
    void GetNearClipPlaneSize(float& w, float& h) const override { w = h = 0.0f; }
    Vector3 WorldToViewportPoint(const Vector3& p) const override { return p; }
    Vector3 ViewportToScreenPoint(const Vector3& p) const override { return p; }
    Vector3 WorldToScreenPoint(const Vector3& p) const override { return p; }
    void SetClearFlags(engine::CameraClearFlags) override {}
    void SetBackgroundColor(const engine::Color&) override {}
    bool IsCurrentModeForPlayer() const override { return true; }
};

// Member order matters: the camera is created from the engine, and the assist is built from the
// manager, both fakes and the camera, so it must come after them. Each test gets a fresh fixture,
// with no lock or turn left from another.
struct AimAssistTest : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = engine.CreateObject("Camera")->AddComponent<engine::Camera>();
    FakeCameraManager manager;
    FakeNpcs npcs;
    FakePedestrians pedestrians;
    Cam::AimAssistController assist{manager, &npcs, &pedestrians, camera};
    engine::BoxCollider* person = nullptr;

    AimAssistTest()
    {
        // Id 10 is an NPC, 20 and 21 are pedestrians; any other id belongs to nobody unless a test
        // adds it.
        npcs.ids = {10};
        pedestrians.ids = {20, 21};
        person = AddWall(engine, Vector3(0, 0, 10), Vector3(1, 2, 1), "Person");
        engine.Step(0.02f);
    }
    /// The focus of this step resting on an id (the person's collider at its current place).
    void Focus(int id)
    {
        manager.focus = Cam::CameraRayResult();
        // Stamped with the current level time so the focus counts as fresh. A test that steps the
        // engine without calling this again leaves a stale focus behind.
        manager.focus.Time = engine::Time::TimeSinceLevelLoad();
        manager.focus.HittedId = id;
        manager.focus.GotObject = id != -1;
        // Even an id nobody owns gets the person's collider, so the cases differ by id alone and
        // not by what was hit.
        if (id != -1) {
            manager.focus.ObjectCollider = engine::Handle<engine::Collider>(person);
        }
    }
    // Taps with a prepared result. GotObject is true even for id -1, which stands for a hit on
    // something that has no entity id.
    void Tap(int id, const Vector3& point)
    {
        manager.tapHit = Cam::CameraRayResult();
        manager.tapHit.HittedId = id;
        manager.tapHit.GotObject = true;
        manager.tapHit.RaycastHit.point = point;
        assist.ClickedOnScreen(Vector3::Zero());
    }
    // In these tests raw comes back true when the assist has put a turn of its own into the input,
    // and false when the stick is merely slowed or left as it was.
    Vector2 Corrected(Vector2 input, bool& raw) { return assist.GetCorrectedInput(input, raw); }
};

TEST_F(AimAssistTest, TapsStartATurnOnlyOnPeopleAndOnlyOneAtATime)
{
    struct Case {
        const char* name;
        int id;
        int tapTarget;
    };
    // The cases share one assist, so their order counts: the first two must leave no turn running,
    // the third starts one, and the last two tap valid people while it runs.
    const Case cases[] = {{"a car, a wall or the sky", -1, -1},
                          {"an object no manager owns", 99, -1},
                          {"an NPC", 10, 10},
                          {"another NPC while the turn runs is ignored", 11, 10},
                          {"a pedestrian while the turn runs is ignored", 20, 10}};
    // Registers 11 as an NPC, so that its tap is refused because of the running turn and not
    // because the id is unknown. The clock does not advance in the loop, so the turn cannot run
    // out.
    npcs.ids.insert(11);
    for (const Case& c : cases) {
        Tap(c.id, Vector3(5, 0, 10));
        EXPECT_EQ(assist.TapTargetID(), c.tapTarget) << c.name;
    }
}

TEST_F(AimAssistTest, ATapTurnCoversItsShareOfTheAngleAndEndsAfterHalfASecond)
{
    const Vector3 tapped(10, 0, 10); // 45 degrees to the right
    Tap(10, tapped);
    // Half of the turn's 0.5 seconds.
    engine.Step(0.25f);
    bool raw = false;
    const Vector2 input = Corrected(Vector2(0.3f, 0.0f), raw);
    EXPECT_TRUE(raw) << "the stick input of the frame is replaced";
    // The behaviour turns by input x m x dt radians.
    const float turned = -input.x * manager.speedMultiplier * 0.25f * engine::Mathf::kRad2Deg;
    // The lerp of two unit vectors at 0.5 points along their bisector, here 22.5 degrees. The
    // matching input is about -0.785: 0.3927 radians divided by 2 * 0.25, negative because a turn
    // to the right has a negative x.
    const Vector3 halfWay = Vector3::Lerp(Vector3::Forward(), tapped.Normalized(), 0.5f);
    EXPECT_NEAR(turned, Vector3::Angle(Vector3::Forward(), halfWay), 0.01f) << "e = 0.25: half way";
    EXPECT_NEAR(input.y, 0.0f, 1e-5f);
    // Brings the total to 0.55 seconds, past the end of the turn. The input is requested once more
    // before the target id is checked.
    engine.Step(0.3f);
    Corrected(Vector2::Zero(), raw);
    EXPECT_EQ(assist.TapTargetID(), -1) << "over after 0.5 s";
    EXPECT_FALSE(raw);
}

TEST_F(AimAssistTest, ALockSlowsTheStickAndFollowsSmallDrifts)
{
    Focus(10);
    assist.ProcessCameraFocus();
    ASSERT_TRUE(assist.IsTargetLocked());
    EXPECT_TRUE(assist.DirToLockTarget() == Vector3::Forward()) << "anchored";

    // The person drifts 1 degree to the right; the next step sees it.
    const float drift = 1.0f;
    // Rotating the position about the origin changes the direction by exactly the drift and keeps
    // the distance at 10.
    person->GetTransform()->SetPosition(Quaternion::Euler(0, drift, 0) * Vector3(0, 0, 10));
    engine.Step(0.02f);
    Focus(10);
    assist.ProcessCameraFocus();
    bool raw = false;
    Vector2 input = Corrected(Vector2(0.25f, 0.0f), raw);
    EXPECT_TRUE(raw);
    const float slowed = 0.25f * 0.4f;
    // The drift term is the input that turns the view by 1 degree in this step: 1 / (2 * 0.02) =
    // 25, times 0.01745 is about 0.436. The expected x is therefore 0.1 - 0.436 = -0.336.
    EXPECT_NEAR(input.x, slowed - drift / (manager.speedMultiplier * 0.02f) * engine::Mathf::kDeg2Rad, 1e-3f)
        << "0.25 becomes 0.1 and the drift is added";
    // With the anchor moved to the latest direction, the same degree is not added again on the
    // next request.
    EXPECT_TRUE(assist.DirToLockTarget() == assist.LastDirToLockTarget()) << "re-anchored";

    // The player steers: the anchor is dropped and taken afresh at the next step.
    person->GetTransform()->SetPosition(Quaternion::Euler(0, 2.0f * drift, 0) * Vector3(0, 0, 10));
    // The person is again just 1 degree past the last anchor, a drift that was followed before, so
    // what stops the following this time is the full stick.
    engine.Step(0.02f);
    Focus(10);
    assist.ProcessCameraFocus();
    input = Corrected(Vector2(1.0f, 0.0f), raw);
    EXPECT_FLOAT_EQ(input.x, 0.4f);
    EXPECT_FALSE(raw);
    // Zero stands for having no anchor, while the slowdown to 0.4 still applied above.
    EXPECT_TRUE(assist.DirToLockTarget() == Vector3::Zero());
}

TEST_F(AimAssistTest, AJumpOfMoreThanTwoDegreesIsNotFollowedButTheLockStays)
{
    Focus(10);
    assist.ProcessCameraFocus();
    // Five degrees in a single step is beyond the two-degree limit, so nothing is added to the
    // input; the stick is still slowed, 0.1 * 0.4 = 0.04, because the lock holds.
    person->GetTransform()->SetPosition(Quaternion::Euler(0, 5.0f, 0) * Vector3(0, 0, 10));
    engine.Step(0.02f);
    Focus(10);
    assist.ProcessCameraFocus();
    bool raw = false;
    const Vector2 input = Corrected(Vector2(0.1f, 0.0f), raw);
    EXPECT_FALSE(raw);
    EXPECT_FLOAT_EQ(input.x, 0.04f);
    EXPECT_TRUE(assist.IsTargetLocked());
}

TEST_F(AimAssistTest, TheLockBreaksWhenTheFocusLeavesOrLandsOnSomeoneElse)
{
    struct Case {
        const char* name;
        int id;
        bool locked;
        int lockId;
    };
    // Lock state carries over from row to row. The NPC appears twice to show that a lost lock can
    // be regained, and pedestrian 21 directly follows 20 to show a lock passing from one person to
    // another with no gap.
    const Case cases[] = {{"an NPC", 10, true, 10},
                          {"nothing", -1, false, -1},
                          {"an NPC again", 10, true, 10},
                          {"world geometry", 99, false, -1},
                          {"a pedestrian without a tap turn", 20, true, 20},
                          {"another pedestrian re-anchors on it", 21, true, 21}};
    for (const Case& c : cases) {
        Focus(c.id);
        assist.ProcessCameraFocus();
        EXPECT_EQ(assist.IsTargetLocked(), c.locked) << c.name;
        EXPECT_EQ(assist.LockTargetID(), c.lockId) << c.name;
    }
    // A stale focus (older than one frame) breaks the lock, which then anchors afresh on it.
    Focus(10);
    assist.ProcessCameraFocus();
    // A small drift gives LastDirToLockTarget a value, which the assertion below confirms; without
    // it the final check for zero would prove nothing.
    person->GetTransform()->SetPosition(Quaternion::Euler(0, 1.0f, 0) * Vector3(0, 0, 10));
    engine.Step(0.02f);
    Focus(10);
    assist.ProcessCameraFocus();
    ASSERT_FALSE(assist.LastDirToLockTarget() == Vector3::Zero());
    // Two steps without a new Focus call leave the stored focus 0.04 seconds old, more than one
    // 0.02 second frame.
    engine.Step(0.02f);
    engine.Step(0.02f);
    assist.ProcessCameraFocus();
    EXPECT_TRUE(assist.IsTargetLocked());
    // The lock flag alone cannot show the break, since the same call locks again; the cleared last
    // direction does.
    EXPECT_TRUE(assist.LastDirToLockTarget() == Vector3::Zero()) << "re-anchored";
}

TEST_F(AimAssistTest, DuringATapTurnOnlyTheTappedPedestrianLocksWhileNPCsAlwaysDo)
{
    // Starts the turn on pedestrian 20. No step follows, so it is still running for every case
    // below.
    Tap(20, Vector3(0, 0, 10));
    struct Case {
        const char* name;
        int id;
        bool locked;
    };
    // The refused pedestrian comes first, while nothing is locked. The NPC comes last and takes
    // the lock although the turn belongs to someone else.
    const Case cases[] = {{"another pedestrian", 21, false}, {"the tapped pedestrian", 20, true}, {"an NPC", 10, true}};
    for (const Case& c : cases) {
        Focus(c.id);
        assist.ProcessCameraFocus();
        EXPECT_EQ(assist.IsTargetLocked(), c.locked) << c.name;
    }
}

TEST_F(AimAssistTest, AFrameWithoutTimeLeavesTheInputAlone)
{
    Focus(10);
    assist.ProcessCameraFocus();
    // Prepares both kinds of correction at once, a lock with 1 degree of drift to follow and a tap
    // turn. Each converts an angle to input by dividing by speed times frame time, which the pause
    // makes zero.
    person->GetTransform()->SetPosition(Quaternion::Euler(0, 1.0f, 0) * Vector3(0, 0, 10));
    engine.Step(0.02f);
    Focus(10);
    assist.ProcessCameraFocus();
    Tap(10, Vector3(10, 0, 10));
    engine::Time::SetTimeScale(0.0f); // the stay-alive question is open
    engine.Step(0.02f);
    // Starts as true so that the check below proves the assist clears the flag itself.
    bool raw = true;
    const Vector2 input = Corrected(Vector2(0.05f, -0.2f), raw);
    EXPECT_FALSE(raw);
    EXPECT_TRUE(std::isfinite(input.x) && std::isfinite(input.y));
    // Unchanged means not even slowed: the lock's factor would have turned 0.05 into 0.02.
    EXPECT_FLOAT_EQ(input.x, 0.05f);
    EXPECT_FLOAT_EQ(input.y, -0.2f);
    // Time runs again but the divisor is still zero, now through the speed. The test asks for a
    // finite x and no replacement, not for a particular value.
    manager.speedMultiplier = 0.0f; // a mode without look speed
    engine::Time::SetTimeScale(1.0f);
    engine.Step(0.02f);
    const Vector2 still = Corrected(Vector2(0.05f, 0.0f), raw);
    EXPECT_FALSE(raw);
    EXPECT_TRUE(std::isfinite(still.x));
}

TEST(AimAssistSwitch, TurnedOffItStopsEveryEntryPoint)
{
    CameraRig rig;
    // Saved before the rig starts, so the switch is already off when the manager is set up.
    rig.preferences.SaveValue<bool>("UseAimAssist", false);
    struct Aiming final : engine::Component, Cam::ICameraBehaviour {
        Cam::CameraPosture posture{Vector3(0, 1, -10), Quaternion::Identity()};
        std::string name = "Aiming";
        Vector2 heard;
        const Cam::CameraPosture& ProceedCameraPosture(engine::Transform*, const Cam::CameraPosture&, const Vector2& input,
                                                       bool) override
        {
            // Keeps the input as the behaviour receives it, after the manager and the assist have
            // handled it.
            heard = input;
            return posture;
        }
        const std::string& GetName() const override { return name; }
        void OnActivate(const Cam::CameraBehaviourReferences&, engine::Transform*) override {}
        void OnDeactivate() override {}
        void SetNewTarget(engine::Transform*) override {}
        void SetTargetBounds(const Vector3&, const Vector3&) override {}
        void SetConfig(std::string_view, bool) override {}
        float GetSpeedMultipler() const override { return 2.0f; }
        // Asks for the assist, so that in the first half the player's switch is the one thing
        // holding it back.
        bool IsNeedAimAssist() const override { return true; }
        bool IsModeForPlayer() const override { return true; }
    };
    auto* mode = rig.AddBehaviour<Aiming>();
    rig.npcs.ids = {10};
    engine::SceneObject* npc = rig.engine.CreateObject("Npc");
    // Straight ahead of the posture at (0, 1, -10), ten units away, so the camera's own ray rests
    // on the NPC and the projected tap point falls on it too.
    npc->GetTransform()->SetPosition(Vector3(0, 1, 0));
    npc->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 1));
    npc->AddComponent<WithId>()->id = 10;
    rig.Start();
    rig.Frames(3);
    // Must hold first: if the focus missed the NPC, the missing lock below would say nothing about
    // the switch.
    ASSERT_EQ(rig.manager->GetCameraFocus().HittedId, 10);
    EXPECT_FALSE(rig.manager->AimAssist()->IsTargetLocked()) << "no lock";
    rig.manager->ClickedOnScreen(rig.camera->WorldToScreenPoint(Vector3(0, 1, 0)));
    EXPECT_EQ(rig.manager->AimAssist()->TapTargetID(), -1) << "no tap turn";
    rig.input->RaiseInputEvent(Zumbra::Velk::Common::Input::InputType::Horizontal, 0.5f);
    rig.Frame();
    // The behaviour hears 0.65; a lock would have cut that by the 0.4 factor.
    EXPECT_FLOAT_EQ(mode->heard.x, 0.5f * 1.3f) << "no slowdown";

    rig.preferences.SaveValue<bool>("UseAimAssist", true);
    // The counter-check: the same scene in a second rig that does not write the setting itself.
    // Here the same focus locks and the same tap starts a turn, so the earlier silence came from
    // the switch and not from the scene.
    CameraRig on;
    on.AddBehaviour<Aiming>();
    on.npcs.ids = {10};
    engine::SceneObject* other = on.engine.CreateObject("Npc");
    other->GetTransform()->SetPosition(Vector3(0, 1, 0));
    other->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 1));
    other->AddComponent<WithId>()->id = 10;
    on.Start();
    on.Frames(3);
    EXPECT_TRUE(on.manager->AimAssist()->IsTargetLocked()) << "on by default: the focus locks";
    on.manager->ClickedOnScreen(on.camera->WorldToScreenPoint(Vector3(0, 1, 0)));
    EXPECT_EQ(on.manager->AimAssist()->TapTargetID(), 10) << "and a tap on the NPC turns";
}

} // namespace
