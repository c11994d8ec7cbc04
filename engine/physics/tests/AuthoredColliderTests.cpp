/*
 * Checks that colliders described in prefab JSON get their materials and triangles from asset
 * files. The tests write files under a temporary root, open an AssetDatabase on that root, load a
 * prefab from it, and inspect the spawned colliders or cast rays at them. The fixture's setup has
 * to run first, because it registers the loader for the .ramp extension and writes the model and
 * the material that the prefabs name by path.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A model file as a model loader would give it: one named mesh, a ramp of two triangles rising
// along z from 0 to 2 m over 4 m, 4 m wide.
class RampModel final : public Asset, public IMeshShapeSource {
    ENGINE_TYPE_INLINE(RampModel, Asset, "Test.Physics.RampModel") { t.Implements<IMeshShapeSource>(); }

public:
    // Clears both arrays before looking at the name, so a refused name leaves them empty rather
    // than holding a caller's old data. An empty name is accepted as well as Ramp.
    bool MeshTriangles(std::string_view meshName, std::vector<Vector3>& positions,
                       std::vector<std::uint32_t>& indices) const override {
        positions.clear();
        indices.clear();
        if (!meshName.empty() && meshName != "Ramp") {
            return false;
        }
        // Height is half of z: the corners at z = 0 lie at y = 0, those at z = 4 at y = 2. The
        // expected hit heights further down rest on this slope.
        positions = {Vector3(-2, 0, 0), Vector3(2, 0, 0), Vector3(-2, 2, 4), Vector3(2, 2, 4)};
        // Both triangles wind the same way: (b - a) x (c - a) is (0, 16, -8) for each, so they
        // share one upward normal.
        indices = {0, 2, 1, 1, 2, 3};
        return true;
    }
};

class AuthoredColliderTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The loader ignores the file's content and makes a new RampModel, so the text written to
        // Ramp.ramp does not matter.
        AssetDatabase::RegisterFileLoader(".ramp", [](const fs::path&, std::string&) -> ObjectPtr {
            return TypeOf<RampModel>().Create();
        });
        // The process id keeps test processes running side by side out of each other's files.
        root = fs::path(::testing::TempDir()) / ("physics-authored-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write("Models/Ramp.ramp", "ramp");
        // The two friction values differ, and so do the two combine modes, so a field read in
        // place of its neighbour shows up in the checks.
        Write("Surfaces/Ice.physicMaterial.json", R"({"$type": "engine.PhysicMaterial", "name": "Ice",
            "dynamicFriction": 0.02, "staticFriction": 0.05, "bounciness": 0.1,
            "frictionCombine": "Minimum", "bounceCombine": "Maximum"})");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a database reads it.
        std::ofstream(root / path) << text;
    }
    SceneObject* Spawn(AssetDatabase& db, const std::string& path) {
        std::string error;
        std::shared_ptr<Prefab> prefab = db.LoadPrefab(path, &error);
        // ASSERT macros cannot be used in a function that returns a value, so a failed load is
        // recorded here and passed on as null; the tests assert on the result.
        EXPECT_NE(prefab, nullptr) << error;
        return prefab ? prefab->Instantiate() : nullptr;
    }

    fs::path root;
};

TEST_F(AuthoredColliderTest, CollidersNameAShippedMaterialByPathAndShareIt) {
    Write("Props/Crates.prefab.json", R"({"root": {"name": "Crates", "children": [
        {"name": "A", "components": [{"$type": "engine.BoxCollider", "material": "Surfaces/Ice.physicMaterial.json"}]},
        {"name": "B", "components": [{"$type": "engine.SphereCollider", "material": "Surfaces/Ice.physicMaterial.json"}]},
        {"name": "C", "components": [{"$type": "engine.BoxCollider",
            "material": {"$type": "engine.PhysicMaterial", "name": "Rubber", "bounciness": 0.9}}]},
        {"name": "D", "components": [{"$type": "engine.BoxCollider"}]}]}})");
    AssetDatabase db(root, &engine);
    SceneObject* crates = Spawn(db, "Props/Crates.prefab.json");
    ASSERT_NE(crates, nullptr);
    auto collider = [&](const char* name) { return crates->GetTransform()->Find(name)->GetSceneObject()->GetComponent<Collider>(); };
    const std::shared_ptr<PhysicMaterial>& ice = collider("A")->Material();
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice, collider("B")->Material()) << "one asset for every collider naming the file";
    EXPECT_EQ(ice->name, "Ice");
    EXPECT_EQ(ice->AssetPath(), "Surfaces/Ice.physicMaterial.json");
    EXPECT_FLOAT_EQ(ice->dynamicFriction, 0.02f);
    EXPECT_EQ(ice->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(ice->bounceCombine, PhysicMaterialCombine::Maximum);
    ASSERT_NE(collider("C")->Material(), nullptr);
    EXPECT_FLOAT_EQ(collider("C")->EffectiveMaterial().bounciness, 0.9f) << "written in place";
    EXPECT_EQ(collider("D")->Material(), nullptr);
    // Comparing addresses shows that a collider without a material uses the one shared default,
    // not an equal copy.
    EXPECT_EQ(&collider("D")->EffectiveMaterial(), &PhysicMaterial::Default());

    // A material that is not there fails the file with the field named, rather than a silent default.
    Write("Props/Broken.prefab.json", R"({"root": {"name": "Broken", "components": [
        {"$type": "engine.BoxCollider", "material": "Surfaces/Mud.physicMaterial.json"}]}})");
    std::string error;
    EXPECT_EQ(db.LoadPrefab("Props/Broken.prefab.json", &error), nullptr);
    EXPECT_NE(error.find("material"), std::string::npos) << error;
    EXPECT_NE(error.find("Mud.physicMaterial.json"), std::string::npos) << error;
}

TEST_F(AuthoredColliderTest, AMeshColliderTakesItsTrianglesFromTheModelItNames) {
    Write("Props/Ramps.prefab.json", R"({"root": {"name": "Ramps", "children": [
        {"name": "Near", "components": [{"$type": "engine.MeshCollider", "model": "Models/Ramp.ramp", "meshName": "Ramp"}]},
        {"name": "Far", "transform": {"position": [10, 0, 0]},
         "components": [{"$type": "engine.MeshCollider", "model": "Models/Ramp.ramp", "meshName": "Ramp"}]},
        {"name": "Wrong", "transform": {"position": [20, 0, 0]},
         "components": [{"$type": "engine.MeshCollider", "model": "Models/Ramp.ramp", "meshName": "Stairs"}]}]}})");
    AssetDatabase db(root, &engine);
    // The capture begins before the prefab is spawned, so a warning raised while its colliders
    // look up their meshes is caught.
    ScopedLogCapture log;
    SceneObject* ramps = Spawn(db, "Props/Ramps.prefab.json");
    ASSERT_NE(ramps, nullptr);
    auto mesh = [&](const char* name) {
        return ramps->GetTransform()->Find(name)->GetSceneObject()->GetComponent<MeshCollider>();
    };
    ASSERT_NE(mesh("Near")->Mesh(), nullptr);
    EXPECT_EQ(mesh("Near")->Mesh()->indices.size(), 6u);
    EXPECT_EQ(mesh("Near")->Mesh(), mesh("Far")->Mesh()) << "colliders naming one mesh of one model share its triangles";
    EXPECT_EQ(mesh("Near")->Model().Path(), "Models/Ramp.ramp");
    // Unlike a missing material, an unknown mesh name does not fail the prefab: the collider
    // exists without triangles and a warning gives the name.
    EXPECT_EQ(mesh("Wrong")->Mesh(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Stairs"));

    // Half way up the ramp its surface stands 1 m high; where the mesh was missing there is nothing.
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 5, 2), Vector3::Down()}, 10.0f, &hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, mesh("Near"));
    // At z = 3 the surface is 3 / 2 = 1.5 m high. Hitting it at x = 10 shows that the shared
    // triangles are placed by each collider's own transform.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(10, 5, 3), Vector3::Down()}, 10.0f, &hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3(20, 5, 2), Vector3::Down()}, 10.0f, &hit));

    // Triangles given in code replace the model.
    mesh("Far")->SetMesh(std::make_shared<PhysicsMesh>());
    EXPECT_FALSE(mesh("Far")->Model());
}

}  // namespace
}  // namespace engine::test
