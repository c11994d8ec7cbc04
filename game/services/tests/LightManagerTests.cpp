/*
 * Drives the light manager with hand-made lamps and with a location's helper component, and checks
 * which of them are lit for the current light type. Direct calls to SwitchLight change the type,
 * while load and unload events raised on the fake scene manager's controller bring in and drop a
 * location's lamps. Each set-up assigns the fake before PostResolved, because the starting type
 * depends on whether a mission is loaded by then.
 */
#include "game/services/presentation/LightManager.h"

#include "engine/core/Engine.h"
#include "game/services/tests/ServiceDoubles.h"

#include <gtest/gtest.h>

using namespace services2_test;
using namespace Zumbra::Velk::Global::Lights;

namespace {

class Lamp final : public ILight {
public:
    LightType type;
    bool on = false;
    // Counts calls rather than changes, so a repeated call with the same status still shows.
    int toggles = 0;
    explicit Lamp(LightType t) : type(t) {}
    void ToggleLight(bool status) override
    {
        on = status;
        ++toggles;
    }
    LightType GetLightType() const override { return type; }
};

struct LightWorld {
    engine::Engine engine;
    // Declared before the manager that points to it, so it is destroyed after the manager.
    FakeSceneManager scenes;
    LightManager manager;
    LightWorld()
    {
        manager.loadSceneManager = &scenes;
        manager.PostResolved();
    }
    void RaiseLocation(bool load, engine::Scene* scene)
    {
        Scenes::SceneEventParametrs p;
        p.SceneContainer.SceneType = Scenes::SceneType::Location;
        p.Scene = scene;
        if (load) {
            scenes.controller.RaiseEvent<Zumbra::Velk::Global::Scenes::LoadSceneEvent>(p);
        } else {
            scenes.controller.RaiseEvent<Zumbra::Velk::Global::Scenes::UnloadSceneEvent>(p);
        }
    }
};

TEST(LightManager, RegisteredLightFollowsTheCurrentType)
{
    LightWorld w;
    EXPECT_EQ(w.manager.CurrentLightType(), LightType::Menu);
    Lamp street(LightType::Location);
    Lamp preview(LightType::Menu);
    w.manager.RegisterLight(&street, Ev::EventContextType::Global);
    w.manager.RegisterLight(&preview, Ev::EventContextType::Scene);
    EXPECT_FALSE(street.on);
    EXPECT_TRUE(preview.on);
    w.manager.SwitchLight(LightType::Location);
    EXPECT_TRUE(street.on);
    EXPECT_FALSE(preview.on);
    // Taken after the first switch, so the check does not depend on how many calls registration
    // made.
    const int toggles = street.toggles;
    w.manager.SwitchLight(LightType::Location);
    EXPECT_EQ(street.toggles, toggles) << "the current type changes nothing";
}

TEST(LightManager, StartsWithLocationLightsInAMission)
{
    engine::Engine engine;
    FakeSceneManager scenes;
    scenes.missionLoaded = true;
    LightManager manager;
    manager.loadSceneManager = &scenes;
    manager.PostResolved();
    EXPECT_EQ(manager.CurrentLightType(), LightType::Location);
}

TEST(LightManager, LocationLightsComeWithTheLocationAndGoWithIt)
{
    LightWorld w;
    engine::SceneObject* root = w.engine.CreateObject("Location");
    engine::SceneObject* lamp = w.engine.CreateObject("Lamp");
    lamp->GetTransform()->SetParent(root->GetTransform());
    auto* helper = root->AddComponent<LocationLightsHelper>();
    helper->lights.push_back({});
    helper->lights.back().lightInstance = lamp;
    Lamp sceneLight(LightType::Menu);
    w.manager.RegisterLight(&sceneLight, Ev::EventContextType::Scene);

    // The event carries only the scene; the lamp is reached through the helper on the scene's root
    // object.
    w.RaiseLocation(true, root->GetScene());
    EXPECT_FALSE(lamp->ActiveSelf()) << "menu type: the location lamp is off";
    w.manager.SwitchLight(LightType::Location);
    EXPECT_TRUE(lamp->ActiveSelf());

    w.RaiseLocation(false, root->GetScene());
    // Both lamps would react if still known: the location lamp would go off and the Menu lamp on.
    // Each keeps its state from the Location switch instead.
    w.manager.SwitchLight(LightType::Menu);
    EXPECT_TRUE(lamp->ActiveSelf()) << "forgotten at the unload";
    EXPECT_FALSE(sceneLight.on) << "scene lights are forgotten too";

    LightWorld bare; // a location without helper adds nothing
    bare.RaiseLocation(true, bare.engine.CreateObject("Empty")->GetScene());
    bare.manager.SwitchLight(LightType::Location);
}

} // namespace
