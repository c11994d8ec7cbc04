// The shipped layer table and collision matrix against the masks the game's systems use.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/content/ContentSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Notes the name of the object behind a collider that enters a trigger. Stay and exit calls add
// nothing, so an overlap that lasts several steps still leaves one entry, and the size of the list
// counts entries, not steps.
class TriggerLog : public Component, public ITriggerHandler {
public:
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.GetSceneObject()->Name()); }
    void OnTriggerStay(Collider&) override {}
    void OnTriggerExit(Collider&) override {}
};

// A player with its sensors and camera dummy in front of a wall on the ground, on the shipped layers.
class GameLayers : public ::testing::Test {
protected:
    // A fatal assertion in here makes GoogleTest skip the test body, so the tests may use world,
    // wall, player and the logs without null checks.
    void SetUp() override
    {
        assets = std::make_unique<AssetDatabase>(content_test::ContentRoot(), &engine);
        std::string error;
        // Has to come before the first Layer() call and before any body is made: the objects below
        // take their layer numbers by name from the shipped table, and the tests rely on the
        // shipped collision matrix.
        ASSERT_TRUE(ApplyPhysicsSettings(engine, *assets, &error)) << error;
        world = PhysicsWorld::For(&engine);

        PhysicsFixtures::Ground(0.0f, 50.0f, Layer("Ground"));
        // The box is centred at z = 10 and is 1 deep, so its near face lies at z = 9.5. The shot
        // test derives its expected distance from that.
        wall = PhysicsFixtures::Wall(FixtureBox{Vector3(0, 2, 10), Vector3(8, 4, 1), {}, Layer("Buildings"), "Wall"});

        player = engine.CreateObject("Player");
        player->SetLayer(Layer("Player"));
        player->GetTransform()->SetPosition(Vector3(0, 1, 0));
        // With rotation frozen the capsule stays upright while the tests step the engine.
        player->AddComponent<Rigidbody>()->SetConstraints(kFreezeRotation);
        player->AddComponent<CapsuleCollider>(0.3f, 1.8f);
        // Both sensors are children of the player, so their positions are local. FrontSensor ends
        // up at (0, 1 + 0.5, 0.6) in the world, right on the line x = 0, y = 1.5 that the shot
        // test fires along; RightSensor sits 0.6 to the side.
        for (const auto& [name, x] : {std::pair{"FrontSensor", 0.0f}, std::pair{"RightSensor", 0.6f}}) {
            SceneObject* sensor = engine.CreateObject(name);
            sensor->SetLayer(Layer("PlayerSensor"));
            sensor->GetTransform()->SetParent(player->GetTransform(), false);
            sensor->GetTransform()->SetLocalPosition(Vector3(x, 0.5f, 0.6f));
            auto* box = sensor->AddComponent<BoxCollider>(Vector3(0.6f, 0.6f, 0.6f));
            box->SetIsTrigger(true);
            sensorLog = sensor->AddComponent<TriggerLog>();
        }

        dummy = engine.CreateObject("CameraDummy");
        dummy->SetLayer(Layer("CameraDummy"));
        dummy->GetTransform()->SetPosition(Vector3(0, 1.5f, -3));
        // A kinematic body is not pulled by gravity and goes where MovePosition sends it, so the
        // dummy stays at its height until a test moves it.
        dummy->AddComponent<Rigidbody>()->SetIsKinematic(true);
        dummy->AddComponent<SphereCollider>(0.3f)->SetIsTrigger(true);
        dummyLog = dummy->AddComponent<TriggerLog>();
        // The raycast tests query the world without stepping it first, so the positions set above
        // have to reach the physics world here.
        world->SyncTransforms();
    }

    // Looks a layer up by name and fails the test when the table lacks it. It uses EXPECT because
    // ASSERT cannot be used in a function that returns a value, so after a failure the negative
    // number is still returned.
    static int Layer(const char* name)
    {
        const int layer = LayerMask::NameToLayer(name);
        EXPECT_GE(layer, 0) << name << " is in the shipped layer table";
        return layer;
    }

    // Members are destroyed in reverse order, so the asset database, which holds a pointer to the
    // engine, goes before the engine does. The raw pointers below are borrowed; the fixture
    // deletes none of them.
    Engine engine;
    std::unique_ptr<AssetDatabase> assets;
    PhysicsWorld* world = nullptr;
    SceneObject* wall = nullptr;
    SceneObject* player = nullptr;
    SceneObject* dummy = nullptr;
    TriggerLog* sensorLog = nullptr;
    TriggerLog* dummyLog = nullptr;
};

TEST_F(GameLayers, FixedNumbersTheGameReliesOn)
{
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreRaycast"), 4) << "explosions park ignored colliders on layer 4";
    // Ties the shipped table to the engine's constant. With the line above, both have to stay 4:
    // renumbering either one alone fails here.
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreRaycast"), LayerMask::kIgnoreRaycastLayer);
    EXPECT_EQ(LayerMask::NameToLayer("NPC"), 15) << "the NPC database's layer";
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
}

TEST_F(GameLayers, ShotsPassThePlayersSensorsAndTheCameraDummyAndStopAtTheCity)
{
    // Player, PlayerSensor and CameraDummy are missing from this mask, and objects on these three
    // layers stand on the ray's path before the wall.
    const QueryFilter shooting{LayerMask::GetMask({"Default", "Ground", "Buildings", "Water", "Vehicle", "Prop", "NPC"})};
    const PhysicsRay ray{Vector3(0, 1.5f, -5), Vector3(0, 0, 1)};
    RaycastHit hit;
    // Fatal, since a miss would leave no collider for the next lines to read.
    ASSERT_TRUE(world->Raycast(ray, 100.0f, &hit, shooting));
    EXPECT_EQ(hit.collider->GetSceneObject(), wall);
    // From the start at z = -5 to the wall's near face at z = 9.5 is 14.5.
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);

    // Without the mask the same ray stops at the dummy: the layers are what lets the shot through.
    ASSERT_TRUE(world->Raycast(ray, 100.0f, &hit));
    // The dummy's centre at z = -3 is the nearest thing ahead of z = -5. Its collider is a
    // trigger, so this also shows that a query without a filter reports triggers.
    EXPECT_EQ(hit.collider->GetSceneObject(), dummy);
}

TEST_F(GameLayers, TheGroundRayIgnoresThePlayersOwnColliders)
{
    // The same layers that CheckPlayerLayers demands of the missions' groundedLayerMask; a change
    // to one list needs the other changed too.
    const QueryFilter grounded{LayerMask::GetMask({"Default", "Ground", "Buildings", "Vehicle", "Prop"})};
    // From above the head: a ray that starts inside a collider does not see it.
    const PhysicsRay down{player->GetTransform()->Position() + Vector3(0, 1.5f, 0), Vector3(0, -1, 0)};
    RaycastHit hit;
    // The ray starts at y = 1 + 1.5 = 2.5 and is 3 long, so it reaches down to y = -0.5, enough to
    // cross the ground at y = 0.
    ASSERT_TRUE(world->Raycast(down, 3.0f, &hit, grounded));
    EXPECT_EQ(hit.collider->GetSceneObject()->Layer(), LayerMask::NameToLayer("Ground"));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

    // The counter-check: the capsule does lie on this ray, so the result above is owed to the mask
    // and not to a ray that misses the player.
    ASSERT_TRUE(world->Raycast(down, 3.0f, &hit));
    EXPECT_EQ(hit.collider->GetSceneObject(), player) << "the default layers do see the player's capsule";
}

TEST_F(GameLayers, TheCameraDummyTouchesTheWorldButNotItsTargetAndSensorsIgnoreTheDummy)
{
    // The dummy sits inside the player, then inside the wall.
    dummy->GetComponent<Rigidbody>()->MovePosition(Vector3(0, 1.3f, 0.5f));
    // MovePosition takes effect in the physics step, and trigger calls come from stepping too, so
    // a few steps must run before the logs mean anything.
    for (int i = 0; i < 3; ++i) engine.Step(0.02f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. The dummy's lowest point is 1.3 - 0.3 = 1.0, clear of the ground, so the ground
    // adds no entry either.
    EXPECT_TRUE(dummyLog->entered.empty()) << "touched " << dummyLog->entered.front();
    EXPECT_TRUE(sensorLog->entered.empty()) << "a sensor heard " << sensorLog->entered.front();

    // The centre of the wall, where the sphere is sure to overlap it.
    dummy->GetComponent<Rigidbody>()->MovePosition(Vector3(0, 2, 10));
    for (int i = 0; i < 3; ++i) engine.Step(0.02f);
    // Exactly one entry: the dummy stays in the wall for several steps but enters it once. Fatal
    // because entered[0] is read next.
    ASSERT_EQ(dummyLog->entered.size(), 1u);
    EXPECT_EQ(dummyLog->entered[0], "Wall");
}

// The missions' player: bodies on Player, sensors on PlayerSensor, and a grounded mask that stands on the
// city and never on the player's own colliders or the camera dummy.
void CheckPlayerLayers(const nlohmann::json& object, int* checked)
{
    const std::string name = object.value("name", "");
    // An object without a numeric layer is neither checked nor counted.
    if (object.contains("layer") && object["layer"].is_number()) {
        // True for a name that ends in "Sensor" with something before it: "FrontSensor" must be on
        // PlayerSensor, while a bare "Sensor" has just 6 letters and is held to Player. The length
        // test comes first because name.size() - 6 is unsigned and would wrap round for a shorter
        // name.
        const bool sensor = name.size() > 6 && name.compare(name.size() - 6, 6, "Sensor") == 0;
        EXPECT_EQ(object["layer"].get<int>(), LayerMask::NameToLayer(sensor ? "PlayerSensor" : "Player")) << name;
        ++*checked;
    }
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        if (component.contains("groundedLayerMask")) {
            const auto grounded = component["groundedLayerMask"].get<std::uint32_t>();
            for (const char* layer : {"Default", "Ground", "Buildings", "Vehicle", "Prop"}) {
                EXPECT_TRUE(LayerMask::Contains(grounded, LayerMask::NameToLayer(layer))) << layer;
            }
            for (const char* layer : {"Player", "PlayerSensor", "CameraDummy", "IgnoreRaycast", "Trigger"}) {
                EXPECT_FALSE(LayerMask::Contains(grounded, LayerMask::NameToLayer(layer))) << layer;
            }
            // Counts masks together with the layers counted above, over the whole tree, so that
            // the caller can tell a passing check from one that found nothing.
            ++*checked;
        }
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        CheckPlayerLayers(child, checked);
    }
}

TEST_F(GameLayers, TheMissionsPlayerStandsOnTheCityOnItsOwnLayers)
{
    for (const char* scene : {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"}) {
        SCOPED_TRACE(scene);
        int checked = 0;
        // value() returns its own copy of the array, so the loop does not depend on the temporary
        // document that ReadJson yields.
        for (const auto& object : content_test::ReadJson(scene).value("objects", nlohmann::json::array())) {
            // Looks at the scene's top-level objects alone; the player's children are reached by
            // the recursion in CheckPlayerLayers.
            if (object.value("name", "") == "Player") {
                CheckPlayerLayers(object, &checked);
            }
        }
        EXPECT_GE(checked, 5) << "the player's bodies, sensors and grounded mask were found";
    }
}

// The missions' shot and NPC ground masks: shots stop at the city, vehicles, props and NPCs and pass the
// sensors and triggers; the player's shots pass the player, the NPCs' find him (his models sit on layer 8,
// the camera dummy's); NPC bodies stand on what the player stands on.
void CollectMasks(const nlohmann::json& object, std::vector<std::pair<std::string, std::uint32_t>>& masks)
{
    for (const auto& component : object.value("components", nlohmann::json::array())) {
        const std::string type = component.value("$type", "");
        for (const char* field : {"shootLayerMask", "groundLayerMask", "ragdollWakeUpGroundLayerMask"}) {
            // Each mask is stored under its component type and field, such as
            // "PlayerShootManager.shootLayerMask". A list of pairs, not a map, since several
            // components of one type may each bring a mask and all of them must be checked.
            if (component.contains(field) && component[field].is_number()) {
                masks.emplace_back(type + "." + field, component[field].get<std::uint32_t>());
            }
        }
    }
    for (const auto& child : object.value("children", nlohmann::json::array())) {
        CollectMasks(child, masks);
    }
}

TEST_F(GameLayers, TheMissionsShotAndNPCGroundMasksNameTheRightLayers)
{
    // Forbidden in every case below, in addition to the case's own out list.
    const std::vector<std::string> alwaysOut = {"IgnoreRaycast", "PlayerSensor", "Trigger", "NPCSensor", "Pickup"};
    // A layer that is in neither list of a case nor in alwaysOut is left unchecked, so a new layer
    // has to be added here before the test says anything about it.
    const struct {
        const char* field;
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {"PlayerShootManager.shootLayerMask", {"Default", "Ground", "Buildings", "Water", "Vehicle", "Prop", "NPC"},
         {"Player", "CameraDummy"}},
        {"Zumbra.Velk.Mission.NPC.NPCShootManager.shootLayerMask",
         {"Default", "Ground", "Buildings", "Water", "Vehicle", "Prop", "NPC", "Player"}, {"CameraDummy"}},
        {"Zumbra.Velk.Mission.NPC.NPCManager.groundLayerMask", {"Default", "Ground", "Buildings", "Vehicle", "Prop"},
         {"NPC", "Player", "CameraDummy"}},
        {"Zumbra.Velk.Mission.NPC.NPCManager.ragdollWakeUpGroundLayerMask",
         {"Default", "Ground", "Buildings", "Vehicle", "Prop"}, {"NPC", "Player", "CameraDummy"}},
        {"Zumbra.Velk.Mission.NPC.NPCGroupSpawner.groundLayerMask", {"Default", "Ground", "Buildings", "Vehicle", "Prop"},
         {"NPC", "Player", "CameraDummy"}},
    };
    for (const char* scene : {"Velk/Scenes/Mission0.scene.json", "Velk/Scenes/TutorialMission.scene.json"}) {
        SCOPED_TRACE(scene);
        std::vector<std::pair<std::string, std::uint32_t>> masks;
        for (const auto& object : content_test::ReadJsonMember(scene, "objects")) {
            CollectMasks(object, masks);
        }
        for (const auto& c : cases) {
            int found = 0;
            for (const auto& [field, mask] : masks) {
                // One case may match many masks. A collected mask that matches no case is passed
                // over without a failure.
                if (field != c.field) {
                    continue;
                }
                ++found;
                for (const std::string& layer : c.in) {
                    EXPECT_TRUE(LayerMask::Contains(mask, LayerMask::NameToLayer(layer))) << field << " " << layer;
                }
                for (const auto* list : {&c.out, &alwaysOut}) {
                    for (const std::string& layer : *list) {
                        EXPECT_FALSE(LayerMask::Contains(mask, LayerMask::NameToLayer(layer))) << field << " " << layer;
                    }
                }
            }
            // Required in each scene separately, so a renamed component or field fails here
            // instead of leaving its masks unchecked.
            EXPECT_GE(found, 1) << c.field;
        }
    }
}

} // namespace
