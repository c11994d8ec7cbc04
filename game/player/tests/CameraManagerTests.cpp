// The camera manager: mode switches by name, the field of view by target speed, the focus ray's id rules,
// transitions, shakes, the sky-box camera, settings, the map turn and a missing camera.

#include "game/player/tests/CameraTestSupport.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/assets/Material.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace camera_test;

/// A behaviour that records what the manager calls and places the camera at a fixed posture.
class Recording : public engine::Component, public Cam::ICameraBehaviour {
public:
    // SetMode finds a behaviour by this name, so it has to be set before the rig starts, and two
    // behaviours may not share one.
    std::string name = "Recording";
    // May stay null; Note then records nothing, which suits tests that only need some mode to be
    // present.
    std::vector<std::string>* log = nullptr;
    Cam::CameraPosture posture{Vector3(0, 2, -5), Quaternion::Identity()};
    bool aimAssist = false;

    // Ignores the target, the current posture and the look input. Any difference between the
    // camera and `posture` therefore comes from the manager, for example from a running
    // transition. The result is a reference, so it must refer to a member and not to a local.
    const Cam::CameraPosture& ProceedCameraPosture(engine::Transform*, const Cam::CameraPosture&, const Vector2&,
                                                   bool) override
    {
        return posture;
    }
    const std::string& GetName() const override { return name; }
    void OnActivate(const Cam::CameraBehaviourReferences& references, engine::Transform*) override
    {
        Note("activate");
        EXPECT_NE(references.CameraManager, nullptr);
        EXPECT_NE(references.CameraDummy, nullptr);
    }
    void OnDeactivate() override { Note("deactivate"); }
    void SetNewTarget(engine::Transform*) override { Note("target"); }
    void SetTargetBounds(const Vector3&, const Vector3&) override { Note("bounds"); }
    void SetConfig(std::string_view configName, bool onActivate) override
    {
        // An empty name still prints as '', so the log shows that a configuration was passed and
        // was empty. The suffix tells a configuration sent with an activation from one sent to a
        // mode already active.
        Note("config '" + std::string(configName) + "'" + (onActivate ? " on activation" : ""));
    }
    float GetSpeedMultipler() const override { return 2.0f; }
    bool IsNeedAimAssist() const override { return aimAssist; }
    bool IsModeForPlayer() const override { return true; }

private:
    void Note(const std::string& what)
    {
        if (log != nullptr) {
            log->push_back(name + ": " + what);
        }
    }
};

/// A recording behaviour with field-of-view settings: speed 0 keeps 60 degrees, speed 1 doubles it.
class Widening final : public Recording, public Cam::IFOVControlled {
public:
    Cam::CameraFovControllerSettings settings;
    // The line from (0, 1) to (1, 2) makes the multiplier 1 + speed, so a speed of 0.5 gives 1.5.
    Widening() { settings.FOVMultiplierPerSpeedCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f); }
    const Cam::CameraFovControllerSettings& GetCameraFovControllerSettings() const override { return settings; }
};

struct ManagerTest : ::testing::Test {
    CameraRig rig;
    std::vector<std::string> log;

    // Adds a named behaviour that writes to the shared log, so one list shows the order of calls
    // across modes. Call it before rig.Start(): the first one added becomes the default mode, and
    // duplicate names are detected at the start.
    template <class B = Recording>
    B* Mode(const char* name)
    {
        B* mode = rig.AddBehaviour<B>(name);
        mode->name = name;
        mode->log = &log;
        return mode;
    }
};

TEST_F(ManagerTest, TheFirstBehaviourIsTheDefaultAndSwitchingCallsDeactivateBeforeActivate)
{
    Mode("First");
    Mode("Second");
    rig.Start();
    // The comparison is exact, so it also rules out a separate "target" or "bounds" call at the
    // start, although the rig already follows a target.
    EXPECT_EQ(log, (std::vector<std::string>{"First: activate", "First: config '' on activation"}));
    log.clear();
    rig.manager->SetMode("Second", "Aim", false);
    // The old mode must be released before the new one is activated, and the configuration comes
    // last, so that a mode receives it once it has its references.
    EXPECT_EQ(log, (std::vector<std::string>{"First: deactivate", "Second: activate", "Second: config 'Aim' on activation"}));
    log.clear();
    rig.manager->ResetMode();
    EXPECT_EQ(rig.manager->GetCurrentMode()->GetName(), "First");
}

TEST_F(ManagerTest, SetModeWithTheSameEmptyOrUnknownName)
{
    struct Case {
        const char* name;
        const char* mode;
        const char* config;
        bool interpolate;
        std::vector<std::string> log;
        bool throws;
    };
    const Case cases[] = {
        {"the active name only changes the configuration, without a transition", "First", "Aim", true,
         {"First: config 'Aim'"}, false},
        {"the empty name passes the configuration on", "", "Aim", false, {"First: config 'Aim'"}, false},
        {"an unknown name fails and keeps the mode", "NoSuchBehaviour", "", true, {}, true},
    };
    // The cases share one rig and leave First active, so each begins from the same mode; only the
    // log is cleared between them.
    Mode("First");
    Mode("Second");
    rig.Start();
    for (const Case& c : cases) {
        log.clear();
        if (c.throws) {
            EXPECT_THROW(rig.manager->SetMode(c.mode, c.config, c.interpolate), std::out_of_range) << c.name;
        } else {
            rig.manager->SetMode(c.mode, c.config, c.interpolate);
        }
        // For the unknown name the expected log is empty: the lookup fails before First is
        // deactivated, so a failed switch leaves the running mode untouched.
        EXPECT_EQ(log, c.log) << c.name;
        EXPECT_EQ(rig.manager->GetCurrentMode()->GetName(), "First") << c.name;
        EXPECT_FALSE(rig.manager->IsTransitionRunning()) << c.name;
    }
    // The loop has already required the exception from the form with a configuration; here the
    // shorter form is used and the message text is checked.
    try {
        rig.manager->SetMode("NoSuchBehaviour", false);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "The given key 'NoSuchBehaviour' was not present in the dictionary.");
    }
}

TEST_F(ManagerTest, TwoBehavioursWithOneNameAreAConfigurationFault)
{
    Mode("Twin");
    Mode("Twin");
    // Only Start is wrapped, so adding the second twin must succeed; the clash appears when the
    // manager registers its behaviours by name.
    EXPECT_THROW(rig.Start(), std::invalid_argument);
}

TEST_F(ManagerTest, TheFieldOfViewFollowsTheTargetSpeedOnlyForControlledModes)
{
    Mode("Plain");
    Mode<Widening>("Widening");
    rig.Start();
    for (int i = 0; i < 20; ++i) {
        rig.target->SetPosition(rig.target->Position() + Vector3(0.5f, 0, 0)); // 0.5 m per step
        rig.Frame(0.02f);
    }
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 60.0f) << "a mode without settings keeps 60 degrees";

    // Switched without a transition, so the field of view below depends on the speed and the curve
    // and not on a blend between modes.
    rig.manager->SetMode("Widening", false);
    for (int i = 0; i < 100; ++i) {
        rig.target->SetPosition(rig.target->Position() + Vector3(0.5f, 0, 0));
        rig.Frame(0.02f);
    }
    // The unit is distance per physics step: 0.5 m every 0.02 s counts as 0.5, not as 25 m/s. The
    // curve turns it into a multiplier of 1.5, so 60 degrees widen to 90.
    EXPECT_NEAR(rig.manager->TargetSpeed(), 0.5f, 1e-4f) << "metres per physics step";
    EXPECT_NEAR(rig.camera->FieldOfView(), 60.0f * 1.5f, 0.1f);
}

TEST_F(ManagerTest, TheSpeedIsMeasuredFromTheTargetsOwnLastPositionSoTheFieldOfViewDoesNotJump)
{
    Mode<Widening>("Widening");
    // Set before Start, 500 m from the origin. A manager that took the origin as the last position
    // would report a speed of 500 in the first step.
    rig.target->SetPosition(Vector3(300, 0, 400)); // far from the origin at start
    rig.Start();
    rig.Frame(0.02f);
    EXPECT_FLOAT_EQ(rig.manager->TargetSpeed(), 0.0f) << "the first step does not measure from the origin";
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 60.0f);

    engine::Transform* car = rig.engine.CreateObject("Car")->GetTransform();
    car->SetPosition(Vector3(-500, 0, 0));
    // The car is about 894 m from the old target. Changing targets must also reset the remembered
    // position, or that distance would count as one step's speed and widen the view at once.
    rig.manager->SetFollowTarget(car, false);
    rig.Frame(0.02f);
    EXPECT_FLOAT_EQ(rig.manager->TargetSpeed(), 0.0f) << "a new target does not count the jump to it";
    EXPECT_FLOAT_EQ(rig.camera->FieldOfView(), 60.0f);
    // The first real move after the change is measured again: 1 m in one step gives 1.0.
    car->SetPosition(Vector3(-499, 0, 0));
    rig.Frame(0.02f);
    EXPECT_NEAR(rig.manager->TargetSpeed(), 1.0f, 1e-5f);
}

// Checks two separate results: GotObject says whether the ray hit something, HittedId whose it
// was. A hit on world geometry is true with id -1, so the id alone cannot tell a miss from a plain
// wall.
TEST_F(ManagerTest, TheFocusRayNamesTheRootsIdOrMinusOne)
{
    Mode("Mode")->posture = Cam::CameraPosture(Vector3(0, 1, -10), Quaternion::Identity());
    rig.Start();
    // One frame puts the camera at the mode's posture, 10 m before the spot where the cases place
    // their objects.
    rig.Frame();
    struct Case {
        const char* name;
        bool wall;
        int rootId; // -1: no id on the root
        bool onChild;
        bool got;
        int expected;
    };
    const Case cases[] = {
        {"nothing in the way", false, -1, false, false, -1},
        {"world geometry", true, -1, false, true, -1},
        {"an object with an id", true, 42, false, true, 42},
        {"a collider below a root with an id", true, 7, true, true, 7},
        {"nothing again, whatever the last step hit", false, -1, false, false, -1},
    };
    for (const Case& c : cases) {
        engine::SceneObject* root = nullptr;
        if (c.wall) {
            root = rig.engine.CreateObject("Thing");
            root->GetTransform()->SetPosition(Vector3(0, 1, 0));
            engine::SceneObject* shape = root;
            // The collider goes on the child and the id stays on the root, so the id can be found
            // only by going up from the collider that was hit.
            if (c.onChild) {
                shape = rig.engine.CreateObject("Part");
                shape->GetTransform()->SetParent(root->GetTransform(), false);
            }
            shape->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 2));
            if (c.rootId >= 0) {
                root->AddComponent<WithId>()->id = c.rootId;
            }
        }
        rig.Frame(0.02f);
        const Cam::CameraRayResult& focus = rig.manager->GetCameraFocus();
        EXPECT_EQ(focus.GotObject, c.got) << c.name;
        EXPECT_EQ(focus.HittedId, c.expected) << c.name;
        EXPECT_EQ(focus.ObjectCollider.Get() != nullptr, c.got) << c.name;
        if (root != nullptr) {
            // Removes the object before the next case. The last case depends on this: it follows a
            // hit and expects the flag, the id and the collider all to be reset.
            rig.engine.DestroyImmediate(root);
        }
    }
}

TEST_F(ManagerTest, ATransitionRunsAtLeastOneSecondEvenWhenTheCameraIsAtItsGoal)
{
    Recording* first = Mode("First");
    Recording* second = Mode("Second");
    second->posture = first->posture; // the same goal: nothing to smooth
    rig.Start();
    rig.Frames(3);
    rig.manager->SetMode("Second", true);
    EXPECT_TRUE(rig.manager->IsTransitionRunning());
    float elapsed = 0.0f;
    // The 5 s limit keeps a transition that never ends from hanging the test; the upper bound
    // below then reports it.
    while (rig.manager->IsTransitionRunning() && elapsed < 5.0f) {
        rig.Frame(0.05f);
        elapsed += 0.05f;
    }
    // Twenty frames of 0.05 s make up the second. The small margin absorbs rounding in the sum,
    // and the limit of 1.1 leaves room for two more frames.
    EXPECT_GE(elapsed, 1.0f - 1e-4f);
    EXPECT_LE(elapsed, 1.1f);
    // Exact equality: smoothing towards a goal already reached must not move the camera at all.
    EXPECT_TRUE(rig.CameraPosition() == first->posture.position);
}

TEST_F(ManagerTest, ATransitionSmoothsAModeChangeAndEndsAtTheGoal)
{
    Recording* first = Mode("First");
    Recording* second = Mode("Second");
    // The goal is about 10.05 m away and turned by 90 degrees, so the limit of 5 m on the first
    // step means less than half the way.
    second->posture = Cam::CameraPosture(Vector3(10, 3, -5), Quaternion::Euler(0, 90, 0));
    rig.Start();
    rig.Frames(2);
    rig.manager->SetMode("Second", true);
    rig.Frame(0.05f);
    const float firstStep = Vector3::Distance(rig.CameraPosition(), first->posture.position);
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_LT(firstStep, 5.0f) << "smoothed, not a jump";
    // Sixty frames of 0.05 s are 3 s, well past the one-second minimum, so both the timer and the
    // smoothing have finished.
    rig.Frames(60, 0.05f);
    EXPECT_FALSE(rig.manager->IsTransitionRunning());
    EXPECT_NEAR(Vector3::Distance(rig.CameraPosition(), second->posture.position), 0.0f, 0.05f);
    EXPECT_LT(Quaternion::Angle(rig.CameraRotation(), second->posture.rotation), 0.5f);
}

TEST(CameraEffects, TwoHitsApartMakeOneLongerShakeInOneDirection)
{
    Cam::EffectHandler effects;
    effects.StartCameraEffect(Cam::CameraEffect::Hit);
    const Vector2 direction = effects.RandomAngles();
    EXPECT_NEAR(direction.Magnitude(), 5.0f, 1e-4f);
    Quaternion shake;
    float fov = 0.0f;
    float time = 0.0f;
    // Fifteen steps reach 0.3 s. Without the small margin, rounding in the sum could let a
    // sixteenth step run.
    for (; time < 0.3f - 1e-4f; time += 0.02f) {
        effects.GetCameraParameters(0.02f, shake, fov);
    }
    effects.StartCameraEffect(Cam::CameraEffect::Hit);
    EXPECT_TRUE(effects.RandomAngles() == direction) << "a hit during a hit keeps its direction";
    while (effects.CurrentEffect() == Cam::CameraEffect::Hit && time < 2.0f) {
        effects.GetCameraParameters(0.02f, shake, fov);
        time += 0.02f;
        // The call that ends the effect already returns the resting values, so the range is
        // checked only while the hit is still running.
        if (effects.CurrentEffect() == Cam::CameraEffect::Hit) {
            EXPECT_LE(fov, 60.0f);
            EXPECT_GE(fov, 58.0f);
        }
    }
    // The second hit came at 0.3 s and the shake ends at 0.8 s, 0.5 s after it. The tolerance is a
    // little over one step of 0.02 s.
    EXPECT_NEAR(time, 0.8f, 0.021f);
    EXPECT_FLOAT_EQ(fov, 60.0f);
    EXPECT_TRUE(shake == Quaternion::Identity());
}

TEST(CameraEffects, TheRunShakeRollsAndAnUnknownEffectIsRefused)
{
    Cam::EffectHandler effects;
    effects.StartCameraEffect(Cam::CameraEffect::Run);
    Quaternion shake;
    float fov = 0.0f;
    float largestRoll = 0.0f;
    for (int i = 0; i < 300; ++i) {
        effects.GetCameraParameters(0.02f, shake, fov);
        // DeltaAngle gives a signed angle, so a small roll the other way that reads as 359.7
        // counts as -0.3 and not as a huge roll.
        const float roll = engine::Mathf::DeltaAngle(0.0f, shake.EulerAngles().z);
        largestRoll = std::max(largestRoll, std::abs(roll));
        EXPECT_FLOAT_EQ(fov, 60.0f);
    }
    // Six seconds of running must show a visible roll, above 0.3 degrees, yet never more than 0.5.
    EXPECT_GT(largestRoll, 0.3f);
    EXPECT_LE(largestRoll, 0.5f + 1e-4f);
    effects.StopCameraEffect();
    EXPECT_EQ(effects.CurrentEffect(), Cam::CameraEffect::None);
    EXPECT_THROW(effects.StartCameraEffect(static_cast<Cam::CameraEffect>(150)), std::out_of_range);
}

TEST_F(ManagerTest, TheSkyBoxCameraTakesClearFlagsAndBackgroundWhenPresent)
{
    Mode("Mode");
    engine::Camera* sky = rig.engine.CreateObject("Sky")->AddComponent<engine::Camera>();
    rig.Start();
    const engine::Color red(1, 0, 0, 1);
    rig.manager->SetClearFlags(engine::CameraClearFlags::Depth);
    rig.manager->SetBackgroundColor(red);
    EXPECT_EQ(rig.camera->ClearFlags(), engine::CameraClearFlags::Depth) << "without a sky-box camera";
    // Set by hand to a value that differs from the next request, so a write that still reached the
    // game camera would show.
    rig.camera->SetClearFlags(engine::CameraClearFlags::Skybox);
    rig.manager->EngineSkyBoxCamera = engine::Handle<engine::Camera>(sky);
    rig.manager->SetClearFlags(engine::CameraClearFlags::SolidColor);
    rig.manager->SetBackgroundColor(engine::Color(0, 1, 0, 1));
    EXPECT_EQ(sky->ClearFlags(), engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(rig.camera->ClearFlags(), engine::CameraClearFlags::Skybox) << "the game camera is left alone";
    // Red is left from the call made before the sky-box camera was assigned; the later green went
    // to the sky camera alone.
    EXPECT_EQ(rig.camera->BackgroundColor().r, 1.0f);
}

TEST_F(ManagerTest, SensitivityIsReadClampedAndScalesTheLookInput)
{
    struct Case {
        const char* name;
        float stored;
        float expected;
    };
    // A stored value of -100 means that nothing is saved for the case. NaN needs its own rule
    // because it compares false with both limits; it falls back to 1.3 like a missing value.
    const Case cases[] = {{"missing gives 1.3", -100.0f, 1.3f},
                          {"within the range", 0.8f, 0.8f},
                          {"above", 5.0f, 1.6f},
                          {"below", 0.0f, 0.05f},
                          {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.3f}};
    for (const Case& c : cases) {
        // Each case needs its own rig, since the preference has to be in the store before Start
        // for the manager to pick it up.
        CameraRig fresh;
        fresh.AddBehaviour<Recording>();
        if (c.stored != -100.0f) {
            fresh.preferences.SaveValue<float>("CameraSensitivity", c.stored);
        }
        fresh.Start();
        EXPECT_FLOAT_EQ(fresh.manager->GetCameraSensitivity(), c.expected) << c.name;
        fresh.input->RaiseInputEvent(Zumbra::Velk::Common::Input::InputType::Horizontal, 0.5f);
        // The scaled input is there at once, with no frame in between: 0.5 at the default
        // sensitivity gives 0.65.
        EXPECT_FLOAT_EQ(fresh.manager->LookInput().x, 0.5f * c.expected) << c.name;
    }
    Mode("Mode");
    rig.Start();
    rig.manager->SetCameraSensitivity(3.0f);
    EXPECT_FLOAT_EQ(rig.manager->GetCameraSensitivity(), 1.6f);
    // The value is clamped before it is saved, so the store holds 1.6 and not the 3.0 asked for.
    EXPECT_FLOAT_EQ(rig.preferences.LoadValue<float>("CameraSensitivity", 0.0f), 1.6f);
    // The false passed here applies only if the key is absent. The preference store of the rig
    // keeps the default of the first read, so a true result means the manager left it there when
    // it started.
    EXPECT_TRUE(rig.preferences.LoadValue<bool>("UseAimAssist", false)) << "the switch defaults to on";
}

TEST_F(ManagerTest, EveryStepTurnsTheMapWithTheCamerasYaw)
{
    Mode("Mode")->posture = Cam::CameraPosture(Vector3(0, 2, -5), Quaternion::Euler(10, 35, 0));
    rig.Start();
    rig.Frames(2, 0.02f);
    // The posture also has a pitch of 10 degrees, which must not leak into the map's angle.
    EXPECT_NEAR(rig.map.rotation, 35.0f, 1e-3f);
    EXPECT_GE(rig.map.calls, 2);
}

TEST_F(ManagerTest, ClipDistancesPlaceTheLowCityCameraBeyondTheMainFarPlane)
{
    Mode("Mode");
    engine::Camera* lowCity = rig.engine.CreateObject("LowCity")->AddComponent<engine::Camera>();
    rig.manager->EngineLowCityCamera = engine::Handle<engine::Camera>(lowCity);
    // Set before Start, because the low-city distances are checked straight afterwards without
    // running a frame.
    rig.camera->SetFarClipPlane(400.0f);
    rig.Start();
    // 380 is 20 m less than the main far plane of 400, so the two ranges overlap and leave no gap
    // between the cameras.
    EXPECT_FLOAT_EQ(lowCity->NearClipPlane(), 380.0f);
    EXPECT_FLOAT_EQ(lowCity->FarClipPlane(), 1500.0f);
}

TEST_F(ManagerTest, TheCrosshairIsClampedAndTheShootRayPassesThroughIt)
{
    Mode("Mode");
    rig.Start();
    // Places the camera by hand. No frame may run after this, or the active mode would move it
    // again.
    rig.camera->GetTransform()->SetPositionAndRotation(Vector3::Zero(), Quaternion::Identity());
    EXPECT_TRUE(rig.manager->GetShootRay().direction == Vector3::Forward());
    rig.manager->SetCrosshairPosition(Vector2(1.5f, -1.0f));
    // Each axis is limited to 0..1, so (1.5, -1) becomes (1, 0), the lower right corner, and the
    // ray must lean right and down. The z of 0.3 equals the near plane the rig gives its camera.
    EXPECT_TRUE(rig.manager->CrosshairPosition() == Vector3(1.0f, 0.0f, 0.3f));
    const engine::CameraRay ray = rig.manager->GetShootRay();
    EXPECT_GT(ray.direction.x, 0.0f);
    EXPECT_LT(ray.direction.y, 0.0f);
}

TEST_F(ManagerTest, MaterialsNearTheCameraFadeByTheirDistanceToTheTarget)
{
    Mode("Mode")->posture = Cam::CameraPosture(Vector3(0, 0, -1), Quaternion::Identity());
    rig.manager->transparancyProcessInfo.fadeDistance = 2.0f;
    rig.Start();
    auto material = std::make_shared<engine::Material>();
    // The null entry is dropped, which is why the count is 1 and the frame below can run over the
    // list.
    rig.manager->SetTransparencyAffectedMaterials({material, nullptr});
    EXPECT_EQ(rig.manager->Transparency().MaterialCount(), 1u);
    rig.Frame();
    EXPECT_NEAR(material->GetColor().a, 0.5f, 1e-4f) << "1 m of 2: half faded";
    // Even the transform already being followed counts as a new target here and empties the list.
    rig.manager->SetFollowTarget(rig.target, false);
    EXPECT_EQ(rig.manager->Transparency().MaterialCount(), 0u) << "a new target clears the list";
}

TEST(CameraManagerWithoutCamera, LogsTheErrorOnceAndTheWarningEveryFrame)
{
    engine::ScopedLogCapture log;
    CameraRig rig;
    // Both steps come before Start, so the manager finds neither an assigned camera nor one in the
    // scene. From here on rig.camera dangles, so the rig's CameraPosition() and CameraRotation()
    // must not be used.
    rig.engine.DestroyImmediate(rig.camera->GetSceneObject());
    rig.manager->EngineCamera.Reset();
    rig.AddBehaviour<Recording>();
    rig.Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CameraManager can't find any Camera"));
    EXPECT_EQ(rig.manager->GetCurrentMode(), nullptr) << "no mode without a camera";
    // Drops the messages from the start, so the count below covers just the three frames.
    log.Clear();
    rig.Frames(3);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.text == "CameraBehaviour was not set!" ? 1 : 0;
    }
    EXPECT_EQ(warnings, 3);
    EXPECT_NEAR(rig.map.rotation, 0.0f, 1e-6f) << "the map turns by 0 without a camera";
}

} // namespace
