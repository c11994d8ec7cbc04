/*
 * Drives the map service through fakes and reads back its marks, circles, camera and route calls.
 * A test builds a MapWorld, which wires the service, gives a minimap view the focus and raises a
 * location load. The test then sets marks or input values and calls Frame, which advances game
 * time before it runs the map's own step, so expiry, zoom, scroll and icon placement show up after
 * a Frame. Input values reach the map through FakeInput, and route changes come back as strings in
 * FakeGps. Distances are metres across x and z, seen by a camera at y -90.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/TextureAsset.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IInputManager.h"
#include "game/world/IGpsManager.h"
#include "game/world/MapPlacesHelper.h"
#include "game/world/map/MapManager.h"
#include "game/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Common::Map;
namespace Scenes = Zumbra::Velk::Global::Scenes;
namespace GPS = Zumbra::Velk::Mission::GPS;
using engine::Quaternion;
using engine::Vector3;

namespace {

/// An empty scene added beside the others.
engine::Scene* NewScene(engine::Engine& engine, const std::string& name)
{
    // The builder does nothing, so the scene starts without objects. Additive loading leaves the
    // scenes that are already open in place.
    engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
    return engine.Scenes().LoadScene(name, engine::LoadSceneMode::Additive).scene;
}

/// Copies the template on every take and hides what comes back.
class FakePool final : public Zumbra::Velk::Common::Pool::IPoolManager {
public:
    int returned = 0;
    void InitPoolingTemplate(engine::SceneObject&, int) override {}
    engine::SceneObject& GetFromPool(engine::SceneObject& original, const Vector3& position,
                                     const Quaternion& rotation) override
    {
        // A take does not reuse a returned object: it instantiates the template again and switches
        // the copy on, whatever the template's own state is.
        engine::SceneObject* copy = engine::Instantiate(original, position, rotation);
        copy->SetActive(true);
        return *copy;
    }
    bool ReturnToPool(engine::SceneObject* object) override
    {
        ++returned;
        // The object is switched off but not destroyed, so taking marks away does not free their
        // icons here.
        object->SetActive(false);
        return true;
    }
};

/// The map's three input channels, raised by the test.
class FakeInput final : public Zumbra::Velk::Common::Input::IInputManager {
public:
    using InputType = Zumbra::Velk::Common::Input::InputType;
    std::vector<std::pair<InputType, Zumbra::Velk::Common::Input::InputAction>> listeners;
    bool GetStandaloneInputsStatus() const override { return false; }
    void SetStandaloneInputsStatus(bool) override {}
    void SubscribeToInputEvent(InputType type, const Zumbra::Velk::Common::Input::InputAction& action, bool) override
    {
        // Listeners are kept in order of subscription with no check for duplicates, so an action
        // added twice would run twice for one raised value.
        listeners.emplace_back(type, action);
    }
    void UnsubscribeFromInputEvent(InputType, const Zumbra::Velk::Common::Input::InputAction&) override {}
    void RaiseInputEvent(InputType type, float value) override
    {
        // Matching actions run before this call returns, so the map has the new value ahead of the
        // next Frame. A channel without listeners is passed over silently.
        for (const auto& [channel, action] : listeners) {
            if (channel == type) {
                action.Invoke(value);
            }
        }
    }
    // A logical input takes the same path as an axis value: true arrives as 1 and false as 0.
    void RaiseLogicalInputEvent(InputType type, bool value) override { RaiseInputEvent(type, value ? 1.0f : 0.0f); }
};

class FakeIds final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    // Counting starts at 1000 to stay clear of the small ids 3, 4, 5 and 7 that the tests choose
    // by hand.
    int next = 1000;
    int GetUniqueID() override { return next++; }
};

class FakeGps final : public GPS::IGpsManager {
public:
    // Route calls in the order they came, as "set" or "delete" plus the name of the line type, for
    // instance "set PlayerMark". The destination itself is not recorded, so tests can check that a
    // route was set but not where it leads.
    std::vector<std::string> calls;
    void SetNewDestination(const Vector3&, GPS::GpsLineType type) override
    {
        calls.push_back("set " + engine::EnumText(type));
    }
    void DeleteDestination(GPS::GpsLineType type) override { calls.push_back("delete " + engine::EnumText(type)); }
    void SetActiveGps(bool) override {}
};

MapSprite Sprite(SpriteState state, engine::Color color = engine::Color::White())
{
    MapSprite sprite;
    sprite.State = state;
    sprite.Color = color;
    return sprite;
}

MapSpritePack Pack(MapIconType type, std::vector<MapSprite> sprites, bool arrows = false)
{
    MapSpritePack pack;
    pack.Type = type;
    pack.Sprites = std::move(sprites);
    pack.ArrowWhenOffscreen = arrows;
    return pack;
}

// Id of the player's mark. Frame refreshes this id by default, so a test must not use it for
// another mark.
constexpr int kPlayer = 7;

/// A map service with an overhead picture of 1000 x 800 m around the origin, a focused minimap of range 100 that
/// zooms, scrolls and draws arrows, and the player's mark at the origin followed by the camera.
struct MapWorld {
    engine::Engine engine;
    world_test::FakeSceneManager scenes;
    FakePool pool;
    FakeGps gps;
    FakeInput input;
    FakeIds ids;
    MapManager* map = nullptr;
    MapCanvas* canvas = nullptr;
    engine::Scene* location = nullptr;

    explicit MapWorld(bool withPlayer = true)
    {
        // The renderer sits on a child of the icon. Tests read position and scale from the icon's
        // own transform, not from the picture's.
        engine::SceneObject* iconTemplate = engine.CreateObject("Icon", &engine.TemplateScene());
        auto* icon = iconTemplate->AddComponent<MapIcon>();
        engine::SceneObject* picture = engine.CreateObject("Picture", &engine.TemplateScene());
        picture->GetTransform()->SetParent(iconTemplate->GetTransform(), false);
        icon->spriteRenderer = engine::Handle<engine::SpriteRenderer>(picture->AddComponent<engine::SpriteRenderer>());
        // Laid flat, facing up to the overhead camera.
        icon->parametrs = {{MapIconState::Flat, {}, {90, 0, 0}, false}, {MapIconState::LookOnCamera, {}, {}, false}};

        map = engine.CreateObject("Map")->AddComponent<MapManager>();
        map->mapIconTemplate = engine::Handle<engine::SceneObject>(iconTemplate);
        // Circles share the template of the marks, so a circle's instance also carries a MapIcon
        // and its scale can be read in the same way.
        map->mapCircleTemplate = engine::Handle<engine::SceneObject>(iconTemplate);
        // The gaps in this table are used by tests. TankPlace has no pack at all, RedDot has a
        // pack without an Icon sprite, and StartQuestPoint is the one type with a HighlightedIcon.
        // PoliceCar alone asks for arrows offscreen and has the Arrow sprite for it. Filling a gap
        // would break the tests on missing sprites.
        map->mapSpritesPack = {
            Pack(MapIconType::PlayerIcon, {Sprite(SpriteState::Icon)}),
            Pack(MapIconType::UserMark, {Sprite(SpriteState::Icon)}),
            Pack(MapIconType::PoliceCar, {Sprite(SpriteState::Icon), Sprite(SpriteState::Arrow)}, true),
            Pack(MapIconType::StartQuestPoint, {Sprite(SpriteState::Icon), Sprite(SpriteState::HighlightedIcon)}),
            Pack(MapIconType::HospitalPlace, {Sprite(SpriteState::Icon)}),
            Pack(MapIconType::RedDot, {Sprite(SpriteState::Arrow)}),
        };
        // The fakes are assigned before PostResolved so that the set-up can already use them. The
        // GPS comes afterwards, through its own setter.
        map->loadSceneManager = &scenes;
        map->poolManager = &pool;
        map->inputManager = &input;
        map->runtimeGeneratorID = &ids;
        map->PostResolved();
        map->SetGPSManager(&gps);

        engine::SceneObject* view = engine.CreateObject("Minimap");
        canvas = view->AddComponent<MapCanvas>();
        // The range is measured from the centre to the edge, so a range of 100 shows 200 m across.
        // A viewport step of 0.1 is therefore 20 m.
        canvas->mapRange = 100.0f;
        canvas->canZoom = true;
        canvas->canScroll = true;
        canvas->drawArrowsWhenOffscreen = true;
        canvas->mapManager = map;
        // Focus is given last, when the range, the flags and the link to the map are in place,
        // because the map works from the focused view.
        canvas->OnFocus();

        LoadLocation();
        if (withPlayer) {
            // The mark is set first and then named as the centre. With the player at the origin
            // the camera's x and z equal the scroll, which the scrolling test relies on.
            map->SetMapIcon(kPlayer, MapIconType::PlayerIcon, {0, 0, 0}, Quaternion::Identity());
            map->SetCenterTarget(kPlayer);
        }
    }

    void LoadLocation()
    {
        // Every call loads a further scene and points location at the newest one, so a test that
        // raises events for the current location must read the field after the call.
        location = NewScene(engine, "Location");
        Scenes::SceneEventParametrs e;
        e.Scene = location;
        e.SceneContainer.SceneType = Scenes::SceneType::Location;
        auto picture = std::make_shared<engine::TextureAsset>();
        // The pixels play no part, so a tiny texture will do. What counts is Size: 1000 x 800 m
        // gives a map size of 1000, the longer side, and a scroll limit of 500.
        picture->texture = std::make_shared<engine::Texture2D>(8, 8, false);
        e.SceneContainer.MapTexture.Texture = engine::AssetRef<engine::TextureAsset>("map.png", picture);
        e.SceneContainer.MapTexture.Size = {1000, 800};
        scenes.controller.RaiseEvent<Scenes::LoadSceneEvent>(e);
    }

    /// One frame of game time, then the map's step.
    void Frame(float dt = 0.1f, bool refreshPlayer = true)
    {
        // Time moves first, so the map's step sees marks that have aged by dt. The player is
        // refreshed in between, or its mark would run out like any other mark with an id of its
        // own.
        engine.Step(dt);
        if (refreshPlayer) {
            // The mark is written back at its present position, so a player moved by a test stays
            // where it was put. If there is no such mark yet, one is created at the origin.
            map->SetMapIcon(kPlayer, MapIconType::PlayerIcon, map->FindMark(kPlayer) ? map->FindMark(kPlayer)->Position
                                                                                       : Vector3::Zero(),
                            Quaternion::Identity());
        }
        map->MUpdate();
    }

    void Zoom(float value) { input.RaiseInputEvent(FakeInput::InputType::MapZoom, value); }
    void Scroll(float value) { input.RaiseInputEvent(FakeInput::InputType::HorizontalScrollMap, value); }

    // Position of the drawn icon, which can differ from the mark's own Position: an arrow for a
    // mark at x 300 is drawn at x 98. The mark must exist and have its icon, as neither is checked
    // for null.
    Vector3 IconPosition(int id) const
    {
        return map->FindMark(id)->MapIconInstance.Get()->GetTransform()->Position();
    }
};

} // namespace

// Id -1 works as "no identity". Two calls with it add two marks, while two calls with id 3 add one
// and move it to the second position, so the count grows by 3.
TEST(MapManagerTest, IdMinusOneAddsAMarkEveryCallAnyOtherIdRefreshesItsOne)
{
    MapWorld world;
    const std::size_t before = world.map->Marks().size();
    world.map->SetMapIcon(-1, MapIconType::HospitalPlace, {1, 0, 1}, Quaternion::Identity());
    world.map->SetMapIcon(-1, MapIconType::HospitalPlace, {1, 0, 1}, Quaternion::Identity());
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {1, 0, 1}, Quaternion::Identity());
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {9, 0, 9}, Quaternion::Identity());
    EXPECT_EQ(world.map->Marks().size(), before + 3);
    EXPECT_EQ(world.map->FindMark(3)->Position, Vector3(9, 0, 9));
    EXPECT_EQ(world.map->FindMark(3)->MapIconInstance.Get()->GetSceneObject()->Layer(), world.map->mapLayerNumber);
}

// A mark with its own id has to be set again within 0.5 s of game time. Ageing stops when no view
// has the focus or when game time stands still, so marks are not lost while nobody looks at the
// map. Marks with id -1 stay without any refresh.
TEST(MapManagerTest, MarksLiveWhileRefreshed)
{
    struct Case {
        const char* name;
        bool refresh;
        bool focused;
        float timeScale;
        bool alive;
    } cases[] = {
        {"refreshed every frame", true, true, 1.0f, true},
        {"not refreshed for 0.5 s", false, true, 1.0f, false},
        {"no view has focus", false, false, 1.0f, true},
        {"game time stands still", false, true, 0.0f, true},
    };
    for (const Case& c : cases) {
        MapWorld world;
        world.map->SetMapIcon(3, MapIconType::PoliceCar, {10, 0, 10}, Quaternion::Identity());
        world.map->SetMapIcon(-1, MapIconType::HospitalPlace, {20, 0, 20}, Quaternion::Identity());
        if (!c.focused) {
            world.canvas->OnFocusLost();
        }
        engine::Time::SetTimeScale(c.timeScale);
        // Eight frames of 0.1 s make 0.8 s, well past the 0.5 s limit, so rounding in the summed
        // time cannot decide the result.
        for (int i = 0; i < 8; ++i) {
            if (c.refresh) {
                world.map->SetMapIcon(3, MapIconType::PoliceCar, {10, 0, 10}, Quaternion::Identity());
            }
            world.Frame();
        }
        // The time scale is static and outlives this world, so it is put back before the checks.
        // Otherwise the next case, or another test, would run with its clock stopped.
        engine::Time::SetTimeScale(1.0f);
        EXPECT_EQ(world.map->FindMark(3) != nullptr, c.alive) << c.name;
        EXPECT_NE(world.map->FindMark(-1), nullptr) << c.name << ": place marks stay";
    }
}

// Circles live for 0.2 s without a refresh. After 0.15 s the circle is still there, and after the
// refresh two more frames bring its age to 0.3 s, so it goes. Unlike marks, circles treat -1 as a
// normal id, so the second call refreshes the first circle instead of adding one.
TEST(MapManagerTest, CirclesLiveWhileRefreshedEveryFifthOfASecond)
{
    MapWorld world;
    world.map->SetMapIconCircle(-1, {5, 0, 5}, 30.0f, engine::Color::Red());
    world.Frame(0.15f);
    ASSERT_EQ(world.map->Circles().size(), 1u);
    // The radius is used directly as the scale on all three axes.
    EXPECT_EQ(world.map->Circles()[0].MapIconInstance.Get()->GetTransform()->LocalScale(), Vector3(30, 30, 30));
    world.map->SetMapIconCircle(-1, {5, 0, 5}, 30.0f, engine::Color::Red());
    ASSERT_EQ(world.map->Circles().size(), 1u) << "-1 is an ordinary circle id";
    world.Frame(0.15f);
    world.Frame(0.15f);
    EXPECT_TRUE(world.map->Circles().empty());
}

// Hiding is counted per type: two hides and one show leave a count of one, so the mark exists but
// is inactive and its icon is switched off. ResetHidedIcons drops the whole count at once.
TEST(MapManagerTest, AHiddenTypeNeedsShowingAsOftenAsItWasHidden)
{
    MapWorld world;
    const MapIconType police[] = {MapIconType::PoliceCar};
    world.map->HideIcons(police);
    world.map->HideIcons(police);
    world.map->ShowIcons(police);
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {10, 0, 10}, Quaternion::Identity());
    world.Frame();
    EXPECT_FALSE(world.map->FindMark(3)->IsActive);
    EXPECT_FALSE(world.map->FindMark(3)->MapIconInstance.Get()->GetSceneObject()->ActiveSelf());
    world.map->ResetHidedIcons();
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {10, 0, 10}, Quaternion::Identity());
    world.Frame();
    EXPECT_TRUE(world.map->FindMark(3)->IsActive);
}

TEST(MapManagerTest, ZoomHeldReachesTheLargestRangeIn36FramesAndStays)
{
    MapWorld world;
        // One raised value acts like a held key, because the map keeps it until another value
        // arrives on the channel. No further raise is needed in the loops below.
        world.Zoom(1.0f);
    // From 100 to 350 there are 250 m to cover. After 35 frames the range must still be short of
    // the end, and the 36th must land on it, which pins the zoom speed from both sides.
    for (int i = 0; i < 35; ++i) {
        world.Frame();
    }
    EXPECT_LT(world.map->MapRange(), MapManager::MaxRangeWithZoom);
    world.Frame();
    EXPECT_FLOAT_EQ(world.map->MapRange(), 350.0f);
    world.Frame();
    EXPECT_FLOAT_EQ(world.map->MapRange(), 350.0f);
    // The camera's orthographic size is the range itself, so picture and range cannot drift apart
    // at the limit.
    EXPECT_FLOAT_EQ(world.map->MapCamera()->OrthographicSize(), 350.0f);
    world.Zoom(-1.0f);
    // Sixty frames are more than the way back needs, so this checks the lower limit of 50 and not
    // the speed.
    for (int i = 0; i < 60; ++i) {
        world.Frame();
    }
    EXPECT_FLOAT_EQ(world.map->MapRange(), 50.0f);
}

// A step that would leave the circle is dropped whole, not shortened. Steps of 110 m give 110,
// 220, 330 and 440; the next would be 550, past 500, so the scroll rests at 440 for the remaining
// frames.
TEST(MapManagerTest, ScrollingStopsAtHalfThePicturesSizeAroundItsCentre)
{
    MapWorld world;
    world.Scroll(0.5f); // 110 m a frame at range 100
    for (int i = 0; i < 10; ++i) {
        world.Frame();
    }
    const float stopped = world.map->CurrentScroll().x;
    EXPECT_GT(stopped, 0.0f);
    EXPECT_LT(stopped, 500.0f) << "inside the circle of radius 500";
    EXPECT_GT(stopped + 110.0f, 500.0f) << "one more step would leave it";
    EXPECT_NEAR(world.map->MapCamera()->GetTransform()->Position().x, stopped, 1e-3f);
    world.Scroll(-0.5f);
    world.Frame();
    // Resting at the limit does not lock the scroll: a step back from 440 ends inside the circle,
    // at 330, and is accepted.
    EXPECT_NEAR(world.map->CurrentScroll().x, stopped - 110.0f, 1e-3f) << "scrolling back inside works";
}

// With range 100, a mark at x 300 is out of view and becomes an arrow 2 m inside the edge, at x
// 98. The mark at x 60 is in view and keeps its icon and its true place. The mark's type and the
// focused view must both allow arrows.
TEST(MapManagerTest, FarMarksTurnIntoArrowsAtTheRangesEdge)
{
    MapWorld world;
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {300, 0, 0}, Quaternion::Identity());
    world.map->SetMapIcon(4, MapIconType::PoliceCar, {60, 0, 0}, Quaternion::Identity());
    world.Frame();
    EXPECT_EQ(world.map->FindMark(3)->CurrentState, SpriteState::Arrow);
    EXPECT_NEAR(world.IconPosition(3).x, 98.0f, 1e-3f);
    // Icons lie 9 m from the camera's height of -90, whatever height the mark itself has.
    EXPECT_NEAR(world.IconPosition(3).y, -99.0f, 1e-3f);
    EXPECT_EQ(world.map->FindMark(4)->CurrentState, SpriteState::Icon);
    EXPECT_NEAR(world.IconPosition(4).x, 60.0f, 1e-3f);

    world.canvas->drawArrowsWhenOffscreen = false;
    world.canvas->OnFocus();
    // Same mark and same distance as before, so the view's flag is the one thing that can change
    // the sprite.
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {300, 0, 0}, Quaternion::Identity());
    world.Frame();
    EXPECT_EQ(world.map->FindMark(3)->CurrentState, SpriteState::Icon) << "a view without arrows";
}

// The two failures come at different moments. A type without a pack throws at once in SetMapIcon,
// while a pack that lacks the sprite for the wanted state is accepted there and throws in the
// map's next step. The messages are compared word for word, so their spelling is part of the
// contract.
TEST(MapManagerTest, MissingSpritesThrowTheirMessages)
{
    MapWorld world;
    try {
        world.map->SetMapIcon(3, MapIconType::TankPlace, {}, Quaternion::Identity());
        FAIL() << "no pack";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not found map sprite for type 'TankPlace'.");
    }
    // This call must succeed, since RedDot does have a pack. Its missing Icon sprite is noticed
    // when the frame picks the state.
    world.map->SetMapIcon(5, MapIconType::RedDot, {}, Quaternion::Identity());
    try {
        world.Frame();
        FAIL() << "no icon sprite";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can not found map sprite type 'RedDot' for state 'Icon'");
    }
}

TEST(MapManagerTest, TheUserMarkGoesWhenThePlayerComesNearAcrossTheMap)
{
    // The mark lies where the overhead camera's viewport point was (y -90); only x and z count, so a player on a
    // roof reaches it as one in the street does.
    struct Case {
        const char* name;
        Vector3 player;
        bool removed;
    } cases[] = {
        {"far in the street", {0, 0, 60}, false},
        {"near in the street", {0, 0, 40}, true},
        {"near on a roof", {0, 60, 40}, true},
        {"near on a bridge under the mark's height", {0, -95, 30}, true},
        {"far on a roof", {0, 60, 80}, false},
    };
    for (const Case& c : cases) {
        MapWorld world;
        // A frame has to run first so that the camera stands over the player; the viewport point
        // below is turned into a world position through it.
        world.Frame();
        world.map->SetUserMark({0.5f, 0.5f}); // the viewport centre: over the player at the origin
        const MapManager::MapMark* mark = world.map->FindMark(world.map->UserMarkID());
        ASSERT_NE(mark, nullptr);
        EXPECT_NEAR(mark->Position.y, -90.0f, 1e-3f);
        // Move the mark 100 m north, then the player to its place relative to the mark.
        world.map->SetMapIcon(world.map->UserMarkID(), MapIconType::UserMark, {0, -90, 100}, Quaternion::Identity());
        // The z value of a case is a distance from the mark. For "near on a roof" the player
        // stands at (0, 60, 60) and the mark at (0, -90, 100): 40 m apart across the map but about
        // 155 m in space, so a test on full distance would wrongly keep it.
        world.map->SetMapIcon(kPlayer, MapIconType::PlayerIcon, {c.player.x, c.player.y, 100 - c.player.z},
                              Quaternion::Identity());
        // Drops the "set PlayerMark" entry made by SetUserMark, so what remains comes from the
        // frame under test.
        world.gps.calls.clear();
        world.Frame();
        EXPECT_EQ(world.map->FindMark(world.map->UserMarkID()) == nullptr, c.removed) << c.name;
        EXPECT_EQ(world.gps.calls, c.removed ? std::vector<std::string>{"delete PlayerMark"} : std::vector<std::string>{})
            << c.name;
    }
}

TEST(MapManagerTest, TheUserMarkNeverExpiresAndSetsItsRoute)
{
    MapWorld world;
    world.Frame(); // the camera takes the range: the corner lies 113 m from the player
    // 0.9 is 0.4 from the centre of a view 200 m wide, so 80 m along each axis and about 113 m in
    // all. That is far enough for the player not to clear the mark by being near.
    world.map->SetUserMark({0.9f, 0.9f});
    EXPECT_EQ(world.gps.calls, std::vector<std::string>{"set PlayerMark"});
    // Two seconds without a refresh are four times the 0.5 s after which a police car's mark would
    // be gone.
    for (int i = 0; i < 20; ++i) {
        world.Frame();
    }
    EXPECT_NE(world.map->FindMark(world.map->UserMarkID()), nullptr);
    world.map->RemoveUserMark();
    EXPECT_EQ(world.map->FindMark(world.map->UserMarkID()), nullptr);
    EXPECT_EQ(world.gps.calls.back(), "delete PlayerMark");
}

// A hit needs both a clickable type and a point on the mark. The police car lies exactly under the
// first point and is still passed over.
TEST(MapManagerTest, OnlyClickableMarksArePressed)
{
    MapWorld world;
    world.map->SetMapIcon(3, MapIconType::PoliceCar, {-40, 0, 0}, Quaternion::Identity());
    world.map->SetMapIcon(4, MapIconType::StartQuestPoint, {40, 0, 0}, Quaternion::Identity());
    world.Frame();
    // The outputs start with values that a miss does not produce, so the checks prove that a miss
    // writes None and -1 instead of leaving them alone.
    MapIconType type = MapIconType::RedDot;
    int id = 0;
    // Range 100 over a square texture: viewport x 0.3 is 40 m west of the centre, 0.7 40 m east.
    EXPECT_FALSE(world.map->GetPressedMark({0.3f, 0.5f, 0.0f}, type, id));
    EXPECT_EQ(type, MapIconType::None);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(world.map->GetPressedMark({0.7f, 0.5f, 0.0f}, type, id));
    EXPECT_EQ(type, MapIconType::StartQuestPoint);
    EXPECT_EQ(id, 4);
    // The point is 80 m north of the quest mark, while its icon has a scale of 25.
    EXPECT_FALSE(world.map->GetPressedMark({0.7f, 0.9f, 0.0f}, type, id)) << "beside it";
}

// Icon scale follows the range, 100 / 4 = 25, and the highlighted mark is drawn 1.8 times as
// large, 45. The highlight is chosen by id and shows after the next frame, together with the
// change of sprite.
TEST(MapManagerTest, HighlightingEnlargesTheMark)
{
    MapWorld world;
    world.map->SetMapIcon(4, MapIconType::StartQuestPoint, {40, 0, 0}, Quaternion::Identity());
    world.Frame();
    const float plain = world.map->FindMark(4)->MapIconInstance.Get()->GetTransform()->LocalScale().x;
    EXPECT_FLOAT_EQ(plain, 25.0f) << "range 100 over the divider 4";
    world.map->SetHighlitedMarkID(4);
    world.map->SetMapIcon(4, MapIconType::StartQuestPoint, {40, 0, 0}, Quaternion::Identity());
    world.Frame();
    EXPECT_EQ(world.map->FindMark(4)->CurrentState, SpriteState::HighlightedIcon);
    EXPECT_FLOAT_EQ(world.map->FindMark(4)->MapIconInstance.Get()->GetTransform()->LocalScale().x, 45.0f);
}

TEST(MapManagerTest, LosingFocusOrLoadingALocationResetsZoomAndScroll)
{
    MapWorld world;
    world.Zoom(1.0f);
    world.Scroll(0.1f);
    world.Frame();
    // Both values must have moved first, otherwise the checks for zero below would pass without
    // any reset.
    ASSERT_NE(world.map->CurrentZoom(), 0.0f);
    ASSERT_NE(world.map->CurrentScroll().x, 0.0f);
    world.LoadLocation();
    EXPECT_EQ(world.map->CurrentZoom(), 0.0f);
    EXPECT_EQ(world.map->CurrentScroll(), Vector3::Zero());

    world.Frame();
    world.canvas->OnFocusLost();
    EXPECT_EQ(world.map->ActiveCanvas(), nullptr);
    EXPECT_EQ(world.map->CurrentZoom(), 0.0f);
    EXPECT_EQ(world.map->CurrentScroll(), Vector3::Zero());
}

TEST(MapManagerTest, ALocationsPlacesAreMarkedUntilItUnloads)
{
    // No player here, so that the marks counted below come from the location's places alone.
    MapWorld world(false);
    EXPECT_TRUE(world.map->IsHaveMap());
    EXPECT_EQ(world.map->VisualState(), MapVisualState::Flat);
    EXPECT_FLOAT_EQ(world.map->CurrentSize(), 1000.0f);

    engine::SceneObject* helperObject = world.engine.CreateObject("Places", world.location);
    auto* helper = helperObject->AddComponent<MapPlacesHelper>();
    engine::SceneObject* hospital = world.engine.CreateObject("Hospital", world.location);
    hospital->GetTransform()->SetPosition({120, 0, -40});
    helper->places = {{PlaceType::Hospital, MapIconType::HospitalPlace, engine::Handle<engine::Transform>(hospital->GetTransform())},
                      {PlaceType::Police, MapIconType::None, engine::Handle<engine::Transform>(hospital->GetTransform())}};
    // The helper was added after the constructor's load event, so a second load event for the same
    // scene is raised to have its places read.
    Scenes::SceneEventParametrs e;
    e.Scene = world.location;
    e.SceneContainer.SceneType = Scenes::SceneType::Location;
    world.scenes.controller.RaiseEvent<Scenes::LoadSceneEvent>(e);
    ASSERT_EQ(world.map->Marks().size(), 1u) << "a place without a mark type gets none";
    // Place marks carry -1, which is why they do not run out and why unloading the location has to
    // take them away.
    EXPECT_EQ(world.map->Marks()[0].ID, -1);
    EXPECT_EQ(world.map->Marks()[0].Position, Vector3(120, 0, -40));

    world.scenes.controller.RaiseEvent<Scenes::UnloadSceneEvent>(e);
    EXPECT_TRUE(world.map->Marks().empty());
    EXPECT_TRUE(world.map->IsHaveMap()) << "the picture stays until the next location";
}

TEST(MapManagerTest, ThePictureAndTheImageShowTheRenderTexture)
{
    MapWorld world;
    engine::SceneObject* imageObject = world.engine.CreateObject("Image");
    auto* image = imageObject->AddComponent<engine::RawImage>();
    world.canvas->mapImage = engine::Handle<engine::RawImage>(image);
    // MapWorld does not run the canvas's own set-up. It is run here, once mapImage is assigned, so
    // that the image receives the render texture.
    world.canvas->PostResolved();
    EXPECT_EQ(image->GetTexture(), world.map->RenderTexture());
    EXPECT_EQ(world.map->MapCamera()->TargetTexture(), world.map->RenderTexture());
    world.Frame();
    const Vector3 camera = world.map->MapCamera()->GetTransform()->Position();
    EXPECT_NEAR(camera.y, -90.0f, 1e-4f);
    EXPECT_TRUE(world.map->MapCamera()->Orthographic());
}
