/*
 * Checks how a content folder's physics settings reach a running world, and what happens when they
 * are wrong or absent. The fixture writes a layer table and then a settings file into a temporary
 * folder, and Apply reads them back through an asset database into the engine. The layer table has
 * to be on disk first, since the collision matrix refers to layers by name.
 */
#include <filesystem>
#include <fstream>
#include <tuple>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/PhysicsSettingsAsset.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A content folder with a layer table and physics settings, as the game's content carries them.
class SettingsTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The table is reached without an instance, so names left by an earlier test would
        // otherwise carry over.
        LayerTable::Reset();
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal clears leftovers under the same id.
        root = fs::path(::testing::TempDir()) / ("physics-settings-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write(root / LayerTable::kContentPath, R"({"$type": "engine.LayerTable", "layers": [
            {"layer": 0, "name": "Default"}, {"layer": 4, "name": "IgnoreRaycast"},
            {"layer": 6, "name": "Player"}, {"layer": 7, "name": "Sensor"}, {"layer": 9, "name": "Vehicle"}]})");
    }
    void TearDown() override {
        fs::remove_all(root);
    }
    // Writes the settings, then opens a fresh database over the folder, so a second call in one
    // test works from its own text.
    bool Apply(const std::string& settings, std::string* error) {
        Write(root / PhysicsSettingsAsset::kContentPath, settings);
        AssetDatabase db(root, &engine);
        return ApplyPhysicsSettings(engine, db, error);
    }

    ScopedLayerTable keep;
    fs::path root;
};

TEST_F(SettingsTest, ContentSetsGravityStepAndATwoWayCollisionMatrix) {
    std::string error;
    ASSERT_TRUE(Apply(R"({"$type": "engine.PhysicsSettings", "gravity": [0, -5, 0], "queriesHitTriggers": false,
        "fixedTimestep": 0.01, "solverIterations": 4,
        "collisionMatrix": [{"layer": "Sensor", "ignores": ["Player", "Sensor"]}]})",
                      &error))
        << error;
    EXPECT_EQ(world.Gravity(), Vector3(0, -5, 0));
    EXPECT_FALSE(world.QueriesHitTriggers());
    EXPECT_FLOAT_EQ(engine.Clock().FixedDeltaTime(), 0.01f);
    EXPECT_EQ(world.BulletWorld().getSolverInfo().m_numIterations, 4);
    const int sensor = LayerMask::NameToLayer("Sensor");
    const int player = LayerMask::NameToLayer("Player");
    const int vehicle = LayerMask::NameToLayer("Vehicle");
    EXPECT_TRUE(world.GetIgnoreLayerCollision(sensor, player));
    EXPECT_TRUE(world.GetIgnoreLayerCollision(player, sensor)) << "a rule holds both ways";
    EXPECT_TRUE(world.GetIgnoreLayerCollision(sensor, sensor));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(sensor, vehicle));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(player, player));
    engine.Clock().SetFixedDeltaTime(0.02f);  // the fixture steps 0.02 s frames

    // A sensor trigger hears a vehicle driving through, never the player.
    PhysicsFixtures::Ground(-20.0f);
    // Both spheres start inside the zone, and with radius 0.3 and centres 1 apart they do not
    // touch each other, so the layers alone decide which one is reported.
    SceneObject* zone = PhysicsFixtures::TriggerVolume(FixtureBox{Vector3(0, 0, 0), Vector3(6, 6, 6), {}, sensor, "Zone"});
    auto* log = zone->AddComponent<Recorder>();
    for (const auto& [name, layer, x] : {std::tuple{"Car", vehicle, 0.0f}, std::tuple{"Hero", player, 1.0f}}) {
        SceneObject* body = Named(PhysicsFixtures::DynamicSphere(Vector3(x, 0, 0), 0.3f), name);
        body->SetLayer(layer);
        // Without gravity the spheres stay in the zone for the three steps.
        body->GetComponent<Rigidbody>()->SetUseGravity(false);
    }
    Steps(3);
    EXPECT_GE(log->Count("TriggerEnter"), 1);
    // Looks at events of every kind, so an exit or stay naming the player would fail too.
    for (const PhysicsEvent& e : log->events) {
        EXPECT_EQ(e.other, "Car");
    }
}

TEST_F(SettingsTest, BadSettingsLeaveTheWorldAsItWas) {
    // Each fault is a fragment looked for inside the error, so the wording around it may change.
    const struct {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"$type": "engine.PhysicsSettings", "fixedTimestep": 0})", "fixedTimestep must be a positive"},
        {R"({"$type": "engine.PhysicsSettings", "solverIterations": 0})", "solverIterations must be at least 1"},
        {R"({"$type": "engine.PhysicsSettings", "collisionMatrix": [{"layer": "Nowhere"}]})", "'Nowhere' is not a name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Apply(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // Gravity and step must still hold the values from before the call, also after the cases
        // that came earlier in the loop.
        EXPECT_EQ(world.Gravity(), Vector3(0, -9.81f, 0));
        EXPECT_FLOAT_EQ(engine.Clock().FixedDeltaTime(), 0.02f);
    }
    // The layer table stays in the folder, so the missing settings file is the only difference.
    fs::remove(root / PhysicsSettingsAsset::kContentPath);
    AssetDatabase db(root, &engine);
    std::string error;
    EXPECT_FALSE(ApplyPhysicsSettings(engine, db, &error));
    EXPECT_FALSE(error.empty()) << "a content folder without settings is an error, not silence";
}

}  // namespace
}  // namespace engine::test
