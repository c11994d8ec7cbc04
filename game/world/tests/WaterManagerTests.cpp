/*
 * Checks how deep a point stands in a location's water, how water areas come and go with location
 * loads, and how the underwater look is switched and faded. WaterWorld wires a real WaterManager
 * to recording fakes, and the tests drive it by adding volumes to a location and then raising the
 * load event, since volumes count only once that event has run. The overlay tests use a fixture of
 * their own and advance the engine by fixed quarter-second steps, so every expected alpha follows
 * from the number of steps taken.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/events/EventController.h"
#include "game/player/ICameraManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/WaterManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Mission::Water;
namespace Scenes = Zumbra::Velk::Global::Scenes;
namespace Ev = Zumbra::Velk::Common::EventController;
using engine::Vector3;

namespace {

// Passes listeners on to a real event controller, so a subscriber is registered and called by
// event type just as it would be in the game. Nothing is loaded from disk: Load only raises the
// event.
class FakeScenes final : public Scenes::ILoadSceneManager {
public:
    Ev::EventController<Scenes::SceneEvent, Scenes::SceneEventParametrs> controller;
    std::string GetCurrentLocationName() const override { return {}; }
    void AddListenerOf(std::type_index e, const Ev::Listener<Scenes::SceneEventParametrs>& l, Ev::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const Ev::Listener<Scenes::SceneEventParametrs>& l,
                          Ev::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    void Load(engine::Scene* scene, Scenes::SceneType type)
    {
        // The water tests rely on two things in this record: the scene to look through, and the
        // scene type, which decides whether the load brings water at all.
        Scenes::SceneEventParametrs p;
        p.Scene = scene;
        p.SceneContainer.SceneType = type;
        controller.RaiseEvent<Scenes::LoadSceneEvent>(p);
    }
};

/// Keeps only what the water changes on the game camera.
class FakeCamera final : public Zumbra::Velk::Mission::Camera::ICameraManager {
public:
    // Starts as Skybox, the value the tests expect back after the water look is switched off or a
    // new location is loaded.
    engine::CameraClearFlags clearFlags = engine::CameraClearFlags::Skybox;
    engine::Color background;

    void SetClearFlags(engine::CameraClearFlags flags) override { clearFlags = flags; }
    void SetBackgroundColor(const engine::Color& color) override { background = color; }

    // From here on the overrides return neutral values only to satisfy the interface; no test in
    // this suite looks at them.
    engine::Transform* SetFollowTarget(engine::Transform*, bool) override { return nullptr; }
    void SetFollowTargetBounds(const Vector3&, const Vector3&) override {}
    void SetMode(std::string_view, bool) override {}
    void SetMode(std::string_view, std::string_view, bool) override {}
    void SetConfig(std::string_view) override {}
    void ResetMode() override {}
    void SetCameraState(bool) override {}
    engine::Transform* GetFollowTarget() const override { return nullptr; }
    Zumbra::Velk::Mission::Camera::ICameraBehaviour* GetCurrentMode() const override { return nullptr; }
    engine::CameraRay GetShootRay() const override { return {}; }
    Vector3 GetGameCameraPosition() const override { return {}; }
    Vector3 GetGameCameraForward() const override { return {}; }
    engine::Quaternion GetGameCameraRotation() const override { return engine::Quaternion::Identity(); }
    engine::Transform* GetGameCameraTransform() const override { return nullptr; }
    void GetNearClipPlaneSize(float& w, float& h) const override { w = h = 0.0f; }
    Vector3 WorldToViewportPoint(const Vector3& p) const override { return p; }
    Vector3 ViewportToScreenPoint(const Vector3& p) const override { return p; }
    Vector3 WorldToScreenPoint(const Vector3& p) const override { return p; }
    const Zumbra::Velk::Mission::Camera::CameraRayResult& GetCameraFocus() const override { return focus; }
    Zumbra::Velk::Mission::Camera::CameraRayResult CastCameraRayByScreenPoint(const Vector3&) const override
    {
        return {};
    }
    float GetSpeedMultipler() const override { return 1.0f; }
    bool IsCurrentModeForPlayer() const override { return true; }

private:
    // GetCameraFocus returns a reference, so the result needs an object that lives as long as the
    // fake.
    Zumbra::Velk::Mission::Camera::CameraRayResult focus;
};

class FakeOverlay final : public IUnderwaterVisualEffect {
public:
    // One entry for each call, in call order, so a test can tell a repeated call from none at all,
    // which a single flag would hide.
    std::vector<bool> toggles;
    void ToggleUnderwaterEffect(bool status) override { toggles.push_back(status); }
};

// A world with one water manager and one current location. The usual order is NewLocation (the
// constructor makes the first), then AddVolume and AddLook, then LoadLocation. The engine is
// declared first because the objects made in the constructor need it running.
struct WaterWorld {
    engine::Engine engine;
    FakeScenes scenes;
    FakeCamera camera;
    FakeOverlay overlay;
    WaterManager* water = nullptr;
    engine::SceneObject* location = nullptr;
    WaterHelper* helper = nullptr;

    explicit WaterWorld(float walk = 0.5f, float swim = 1.2f, float under = 2.0f)
    {
        // The thresholds and the three services have to be in place before PostResolved, which
        // throws when the thresholds are out of order. The defaults give wading from a depth of
        // 0.5, swimming from 1.2 and under water from 2.
        water = engine.CreateObject("Water")->AddComponent<WaterManager>();
        water->walkOffset = walk;
        water->swimOffset = swim;
        water->underwaterOffset = under;
        water->loadSceneManager = &scenes;
        water->cameraManager = &camera;
        water->underwaterVisualEffect = &overlay;
        water->PostResolved();
        NewLocation();
    }
    /// The location before goes, as a new location load unloads it.
    void NewLocation()
    {
        // Volumes and looks are children of the location, so they go with it. Pointers that
        // AddVolume or AddLook returned earlier must not be used after this call.
        if (location != nullptr) {
            engine.DestroyImmediate(location);
        }
        location = engine.CreateObject("Location");
        helper = location->AddComponent<WaterHelper>();
    }
    /// A volume object: a box of the given size around its centre.
    engine::SceneObject* AddVolume(const Vector3& center, const Vector3& size)
    {
        // The upper face lies at centre.y plus half of size.y: a centre at -5 with a height of 10
        // puts the surface at 0. The position is set after the parent, so the centre is a world
        // position.
        engine::SceneObject* o = engine.CreateObject("Volume");
        o->GetTransform()->SetParent(location->GetTransform());
        o->GetTransform()->SetPosition(center);
        auto* filter = o->AddComponent<engine::MeshFilter>();
        filter->SetPrimitiveSize(size);
        filter->SetPrimitive("Box");
        // Without a renderer the object would not be taken as a volume, as the location load test
        // shows with its bare object.
        o->AddComponent<engine::MeshRenderer>();
        helper->helpers.emplace_back(o);
        return o;
    }
    // Adds an object that is shown only above water (TopWater) or only below it (UnderWater), and
    // records it with the helper so that the manager can switch it.
    engine::SceneObject* AddLook(WaterObjectType type)
    {
        engine::SceneObject* o = engine.CreateObject(type == WaterObjectType::TopWater ? "Surface" : "Deep");
        o->GetTransform()->SetParent(location->GetTransform());
        WaterObject record;
        record.Type = type;
        record.Object = o;
        helper->waterObjects.push_back(record);
        return o;
    }
    // Call it after the volumes and looks are added: the manager takes them from the location
    // while the event is raised.
    void LoadLocation() { scenes.Load(location->GetScene(), Scenes::SceneType::Location); }
};

TEST(WaterManager, DepthIsMeasuredDownFromTheUpperFace)
{
    WaterWorld w;
    w.AddVolume({0, -5, 0}, {10, 10, 10}); // upper face at 0
    w.LoadLocation();
    struct Case {
        const char* name;
        Vector3 position;
        WaterInteractionType type;
        float height;
        bool inWater;
    };
    // With the surface at 0 the depth is simply -y, and each threshold belongs to the deeper
    // state: 0.49 is still None, 0.5 is Walking, 1.2 is Swiming and 2 is Underwater. The faces of
    // the box count as inside, so y = 0 and y = -10 are both in water. None therefore does not
    // mean dry, which is why IsInWater has a column of its own.
    const Case cases[] = {
        {"on the surface", {0, 0, 0}, WaterInteractionType::None, 0, true},
        {"just below the surface", {0, -0.49f, 0}, WaterInteractionType::None, 0, true},
        {"wading from walkOffset", {0, -0.5f, 0}, WaterInteractionType::Walking, 0, true},
        {"still wading", {0, -1.19f, 0}, WaterInteractionType::Walking, 0, true},
        {"swimming from swimOffset", {0, -1.2f, 0}, WaterInteractionType::Swiming, 0, true},
        {"still swimming", {0, -1.99f, 0}, WaterInteractionType::Swiming, 0, true},
        {"under water from underwaterOffset", {0, -2, 0}, WaterInteractionType::Underwater, 0, true},
        {"on the floor", {4, -10, 4}, WaterInteractionType::Underwater, 0, true},
        {"above the box", {0, 1, 0}, WaterInteractionType::None, 0, false},
        {"beside the box", {6, -3, 0}, WaterInteractionType::None, 0, false},
    };
    for (const Case& c : cases) {
        // A value no case expects, so the height check fails if the call leaves its output
        // unwritten, even for points outside the water.
        float height = 99.0f;
        EXPECT_EQ(w.water->GetWaterInteractionType(c.position, height), c.type) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(w.water->GetWaterInteractionType(c.position), c.type) << c.name;
        EXPECT_EQ(w.water->IsInWater(c.position), c.inWater) << c.name;
    }
}

TEST(WaterManager, TheVolumeAddedFirstDecides)
{
    WaterWorld w;
    // The three boxes span y from 0 to 10, from -20 to 10 and from -4 to 0. The first two reach 5
    // to each side in x, the third 10.
    w.AddVolume({0, 5, 0}, {10, 10, 10});  // surface at 10
    w.AddVolume({0, -5, 0}, {10, 30, 10}); // surface at 10 too, reaching down to -20
    w.AddVolume({0, -2, 0}, {20, 4, 20});  // surface at 0, around both
    w.LoadLocation();
    float height = 0.0f;
    // The origin lies in all three boxes. Measured from the first one the depth is 10, hence
    // Underwater; measured from the third it would be 0 and the result None.
    EXPECT_EQ(w.water->GetWaterInteractionType({0, 0.0f, 0}, height), WaterInteractionType::Underwater);
    EXPECT_EQ(height, 10.0f) << "the first box holds the point";
    // At x = 8 the point is outside the two narrow boxes, so only the third counts: the depth is 0
    // - (-1) = 1, between 0.5 and 1.2.
    EXPECT_EQ(w.water->GetWaterInteractionType({8, -1.0f, 0}, height), WaterInteractionType::Walking);
    EXPECT_EQ(height, 0.0f) << "only the third box holds the point";
    EXPECT_FLOAT_EQ(w.water->GetWorldOceanLevel(), 0.0f - 1.2f) << "lowest surface less swimOffset";
}

TEST(WaterManager, ThresholdsOutOfOrderFailAtSetUp)
{
    struct Case {
        const char* name;
        float walk, swim, under;
        bool fails;
    };
    // Neighbouring thresholds may be equal, as the second row shows; only a shallower state that
    // begins deeper than the next one is refused. The names of the failing rows tell which pair is
    // broken: 1.3 over 1.2, then 2.1 over 2.
    const Case cases[] = {
        {"ordered", 0.5f, 1.2f, 2.0f, false},
        {"all equal", 1.0f, 1.0f, 1.0f, false},
        {"walk below swim", 1.3f, 1.2f, 2.0f, true},
        {"swim below under water", 0.5f, 2.1f, 2.0f, true},
    };
    for (const Case& c : cases) {
        engine::Engine engine;
        // Made directly instead of through a scene object, with no services set, because the check
        // needs nothing but the three offsets.
        WaterManager water;
        water.walkOffset = c.walk;
        water.swimOffset = c.swim;
        water.underwaterOffset = c.under;
        if (c.fails) {
            try {
                water.PostResolved();
                // Reached only when nothing was thrown. An exception of another type is not caught
                // here and fails the test as well.
                ADD_FAILURE() << c.name << ": no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "WaterManager: incorrect offset parameters") << c.name;
            }
        } else {
            EXPECT_NO_THROW(water.PostResolved()) << c.name;
        }
    }
}

TEST(WaterManager, LocationLoadTakesVolumesAndStartsAboveWater)
{
    WaterWorld w;
    engine::SceneObject* volume = w.AddVolume({0, -5, 0}, {10, 10, 10});
    engine::SceneObject* bare = w.engine.CreateObject("NoRenderer");
    w.helper->helpers.emplace_back(bare);
    engine::SceneObject* surface = w.AddLook(WaterObjectType::TopWater);
    engine::SceneObject* deep = w.AddLook(WaterObjectType::UnderWater);

    // The volume is already in the helper at this point, so an empty list shows that the scene
    // type alone kept it out.
    w.scenes.Load(w.location->GetScene(), Scenes::SceneType::Mission);
    EXPECT_TRUE(w.water->WaterAreas().empty()) << "only a location brings water";

    w.LoadLocation();
    ASSERT_EQ(w.water->WaterAreas().size(), 1u) << "an object without a renderer is no volume";
    EXPECT_FALSE(volume->ActiveSelf()) << "a volume object is hidden";
    // Both objects are in the helper's list, so this separates skipping an entry from hiding it.
    EXPECT_TRUE(bare->ActiveSelf()) << "an object without a renderer is left alone";
    EXPECT_TRUE(surface->ActiveSelf());
    EXPECT_FALSE(deep->ActiveSelf());
    EXPECT_FALSE(w.water->CurrentUnderwaterEffectStatus());
}

TEST(WaterManager, ANewLocationReplacesTheWaterOfTheOneBefore)
{
    WaterWorld w;
    w.AddVolume({0, -5, 0}, {10, 10, 10});
    w.LoadLocation();
    ASSERT_TRUE(w.water->IsInWater({0, -1, 0}));

    w.NewLocation();
    // The new box spans x from 95 to 105, well away from the old one around 0, so each point can
    // be in the water of only one of the two locations.
    w.AddVolume({100, -5, 0}, {10, 10, 10});
    w.LoadLocation();
    EXPECT_EQ(w.water->WaterAreas().size(), 1u);
    EXPECT_FALSE(w.water->IsInWater({0, -1, 0})) << "the old location's water is gone";
    EXPECT_TRUE(w.water->IsInWater({100, -1, 0}));

    w.NewLocation(); // a dry location
    w.LoadLocation();
    EXPECT_TRUE(w.water->WaterAreas().empty());
    EXPECT_EQ(w.water->GetWaterInteractionType({100, -3, 0}), WaterInteractionType::None);
    // With no volume there is no lowest surface, and the level stays at the smallest float. Taking
    // swimOffset from that value would round back to the same number, so the comparison can be
    // exact.
    EXPECT_EQ(w.water->GetWorldOceanLevel(), std::numeric_limits<float>::lowest());
}

TEST(WaterManager, ToggleSwitchesTheLookOnceEachWay)
{
    WaterWorld w;
    w.AddVolume({0, -5, 0}, {10, 10, 10});
    engine::SceneObject* surface = w.AddLook(WaterObjectType::TopWater);
    engine::SceneObject* deep = w.AddLook(WaterObjectType::UnderWater);
    w.water->underwaterCameraBackgroundColor = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    w.LoadLocation();

    // One call has to reach everything at once: the two look objects, the clear flags and
    // background of the camera, and the overlay.
    w.water->ToggleUnderwaterEffect(true);
    EXPECT_FALSE(surface->ActiveSelf());
    EXPECT_TRUE(deep->ActiveSelf());
    EXPECT_EQ(w.camera.clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(w.camera.background, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    w.water->ToggleUnderwaterEffect(true);
    EXPECT_EQ(w.overlay.toggles, std::vector<bool>{true}) << "the same state again changes nothing";

    w.water->ToggleUnderwaterEffect(false);
    EXPECT_TRUE(surface->ActiveSelf());
    EXPECT_FALSE(deep->ActiveSelf());
    EXPECT_EQ(w.camera.clearFlags, engine::CameraClearFlags::Skybox);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element list above does not need them.
    EXPECT_EQ(w.overlay.toggles, (std::vector<bool>{true, false}));

    // Leaves the look switched on while the location is replaced, so the load itself has to bring
    // it back. The surface and deep pointers are dead after NewLocation and are not read again.
    w.water->ToggleUnderwaterEffect(true);
    w.NewLocation();
    w.LoadLocation();
    EXPECT_FALSE(w.water->CurrentUnderwaterEffectStatus()) << "a new location starts above water";
    EXPECT_EQ(w.camera.clearFlags, engine::CameraClearFlags::Skybox);
}

// Holds one overlay image below the object that carries the effect. Hiding the image switches off
// only the child, so the effect's own object stays active and can fade it in again.
class UnderwaterOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::SceneObject* own = engine.CreateObject("UnderwaterEffect");
        engine::SceneObject* sprite = engine.CreateObject("Overlay");
        sprite->AddComponent<engine::RectTransform>();
        sprite->GetTransform()->SetParent(own->GetTransform(), false);
        image = sprite->AddComponent<engine::Image>();
        // The alpha of 0.8 is the full opacity that the fades are measured against; it is set
        // before PostResolved, and StartAlpha must report it afterwards.
        image->SetColor(engine::Color(0.1f, 0.3f, 0.4f, 0.8f));
        effect = own->AddComponent<UnderwaterVisualEffect>();
        effect->underwaterSprite = image;
        effect->PostResolved();
        engine.Step(0.25f);
    }
    float Alpha() const { return image->GetColor().a; }
    bool Shown() const { return image->GetSceneObject()->ActiveSelf(); }

    engine::Engine engine;
    engine::Image* image = nullptr;
    UnderwaterVisualEffect* effect = nullptr;
};

TEST_F(UnderwaterOverlayTest, FadesInWithinASecondAndOutFromTheAlphaReached)
{
    EXPECT_FALSE(Shown()) << "hidden at start";
    EXPECT_FLOAT_EQ(effect->StartAlpha(), 0.8f);

    effect->ToggleUnderwaterEffect(true);
    engine.Step(0.25f);
    const float quarter = Alpha();
    // A quarter of the one-second fade is done, so the alpha is 0.8 * 0.25 = 0.2.
    EXPECT_NEAR(quarter, 0.8f * 0.25f, 1e-5f);
    EXPECT_TRUE(Shown());
    engine.Step(0.25f);
    const float half = Alpha();
    EXPECT_GT(half, quarter);

    effect->ToggleUnderwaterEffect(true); // no restart
    effect->ToggleUnderwaterEffect(false);
    engine.Step(0.25f);
    // Had the fade-out begun at full opacity, this would read 0.6. Starting from the alpha
    // reached, about 0.4, a quarter of the way down gives about 0.3.
    EXPECT_NEAR(Alpha(), half * 0.75f, 1e-5f) << "the fade-out starts from the alpha reached";
    // With the step above these make one full second of fading out, after which the image must
    // also be switched off.
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.25f);
    }
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Shown());

    effect->ToggleUnderwaterEffect(true);
    for (int i = 0; i < 4; ++i) {
        engine.Step(0.25f);
    }
    EXPECT_FLOAT_EQ(Alpha(), 0.8f) << "lands on the full opacity after a second";
    // A step beyond the end must not push the alpha past 0.8.
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f);
}

TEST_F(UnderwaterOverlayTest, APausedGameHoldsTheFade)
{
    effect->ToggleUnderwaterEffect(true);
    engine.Step(0.25f);
    const float reached = Alpha();
    // The time scale is static and outlives the fixture, so it has to be put back to 1 or later
    // tests would run paused.
    engine::Time::SetTimeScale(0.0f);
    // Two seconds of steps, twice the length of a fade, so a fade running on unscaled time would
    // have finished by now.
    for (int i = 0; i < 8; ++i) {
        engine.Step(0.25f);
    }
    EXPECT_EQ(Alpha(), reached);
    engine::Time::SetTimeScale(1.0f);
    // The quarter second before the pause and these three steps add up to the one second a fade
    // takes.
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.25f);
    }
    EXPECT_FLOAT_EQ(Alpha(), 0.8f) << "the fade goes on after the pause";
}

} // namespace
