/*
 * Checks the output of the model generator with GoogleTest. Lists of generated models are examined
 * either directly in memory or after a round trip, in which a model is written to a temporary file
 * and read back as an engine asset. Humanoids and clothes go further: they are placed in a scene
 * and their skinned meshes baked, so the test sees where the vertices really end up. Weapon
 * prefabs are parsed as JSON and compared with the weapon models at the same index. The parachute
 * is posed by a small skinning routine here, which works on the file data without a scene.
 */
#include "tools/modelgen/ModelGen.h"

#include "engine/animation/HumanoidRig.h"
#include "engine/animation/HumanoidSkeleton.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/ModelAsset.h"
#include "engine/render/components/Renderer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

using namespace engine;
using namespace modelgen;

namespace {

// The process id in the directory keeps test processes running at the same time from overwriting
// each other's files. The checks here are non-fatal, so a failed load still returns its null
// pointer; callers assert on the result before using it where they need to stop.
std::shared_ptr<ModelAsset> Load(const GeneratedModel& m)
{
    // Through the file, as content loads it.
    const auto path = std::filesystem::path(::testing::TempDir()) / ("modelgen_" + std::to_string(::getpid())) / m.path;
    std::string error;
    EXPECT_TRUE(WriteModelFile(path, m.file, error)) << error;
    auto model = ModelAsset::Load(path, error);
    EXPECT_TRUE(model) << error;
    return model;
}

// Returns a reference into the caller's list, so that list must outlive the result. This is why
// the tests keep the list in a local variable instead of passing a temporary.
const GeneratedModel& Find(const std::vector<GeneratedModel>& all, const std::string& path)
{
    for (const GeneratedModel& m : all)
        if (m.path == path)
            return m;
    // Static, so the reference stays valid after the return. ADD_FAILURE marks the test as failed
    // but lets it run on with this empty model.
    static const GeneratedModel none;
    ADD_FAILURE() << "no " << path;
    return none;
}

} // namespace

TEST(ModelGen, EveryModelIsValidAndNamedByItsId)
{
    const auto all = AllModels();
    std::set<std::string> paths;
    for (const GeneratedModel& m : all) {
        // The second member of insert's result is false when the path is already in the set, which
        // catches two models that would write the same file.
        EXPECT_TRUE(paths.insert(m.path).second) << "twice: " << m.path;
        // Fatal, unlike its neighbours, because the next check reads node 0.
        ASSERT_FALSE(m.file.nodes.empty()) << m.path;
        // Node 0 has to be the root, and a parent of -1 marks a node without a parent.
        EXPECT_EQ(m.file.nodes[0].parent, -1) << m.path;
        for (const ModelFileMesh& mesh : m.file.meshes)
            for (const ModelFileSubMesh& sub : mesh.subMeshes) {
                EXPECT_FALSE(sub.indices.empty()) << m.path << " " << mesh.name;
                EXPECT_GE(sub.material, 0) << m.path << " " << mesh.name;
            }
    }
    // The ids of the game's records name the files.
    for (const char* path : {"Vehicle/Car/Sedan.glb", "Vehicle/Car/Police/Police.glb", "Vehicle/Special/Tank.glb",
                             "Vehicle/Special/HelicopterShark.glb", "Vehicle/Special/Aircraft.glb", "Vehicle/Moto/Chopper.glb",
                             "Vehicle/Moto/Bicycle.glb", "Weapon/Pistol/G71.glb", "Weapon/Heavy/RPG.glb",
                             "Weapon/Melee/Machete.glb", "Clothes/Default/HeadFull.glb", "Humanoid/Male.glb", "Prop/Crate.glb"})
        EXPECT_EQ(paths.count(path), 1u) << path;
    // These counts are fixed on purpose: adding or removing a default cloth or a body shape means
    // changing them here too.
    EXPECT_EQ(DefaultClothNames().size(), 12u);
    EXPECT_EQ(BodyShapeNames().size(), 4u);
}

TEST(ModelGen, HumanoidsCarryTheRigTheSlotsAndThePlaceholders)
{
    const auto bodies = Humanoids();
    for (const GeneratedModel& body : bodies) {
        auto model = Load(body);
        ASSERT_TRUE(model);
        // The cast needs the bone values to run from 0 to kHumanoidBoneCount - 1 without gaps. A
        // FindNode result below 0 counts as a missing node.
        for (int i = 0; i < kHumanoidBoneCount; ++i)
            EXPECT_GE(model->FindNode(HumanoidBoneName(static_cast<HumanoidBone>(i))), 0) << body.path;
        for (const char* node : {"Slot_Head", "Slot_Body", "Slot_Foots", "Slot_ExternalBody", "Placeholder_Hat",
                                 "Placeholder_BackPack", "WeaponPlaceholder"})
            EXPECT_GE(model->FindNode(node), 0) << body.path << " " << node;
        // The budget covers the whole body, summed over its meshes, and both limits are exclusive:
        // 2001 to 4499 vertices pass.
        int vertices = 0;
        for (const auto& mesh : model->Meshes())
            vertices += mesh->VertexCount();
        EXPECT_GT(vertices, 2000) << body.path;
        EXPECT_LT(vertices, 4500) << body.path;
    }

    // Built in a scene, the body stands on the ground at its full height and its slots follow the bones.
    Engine engine;
    auto male = Load(Find(bodies, "Humanoid/Male.glb"));
    SceneObject* person = male->Instantiate(engine);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->Name(), "Humanoid");
    std::vector<SkinnedMeshRenderer*> slots;
    person->GetComponentsInChildren(slots);
    ASSERT_EQ(slots.size(), 9u) << "the nine body slots are dressed; the external ones start empty";
    Bounds all;
    // The first box is copied rather than merged, so that whatever a default Bounds holds cannot
    // stretch the result.
    bool first = true;
    Mesh baked;
    for (SkinnedMeshRenderer* slot : slots) {
        ASSERT_TRUE(slot->BakeMesh(baked)) << slot->GetSceneObject()->Name();
        if (first)
            all = baked.GetBounds();
        else
            all.Encapsulate(baked.GetBounds());
        first = false;
    }
    // Feet within 2 cm of the ground, the top between 1.81 and 1.93, and a width between 1.7 and
    // 1.9, taking one unit as a metre.
    EXPECT_NEAR(all.Min().y, 0.0f, 0.02f);
    EXPECT_NEAR(all.Max().y, 1.87f, 0.06f);
    EXPECT_NEAR(all.Size().x, 1.8f, 0.1f) << "arms out in the rest pose";
}

TEST(ModelGen, DefaultClothesFitTheBodyTheyDress)
{
    // Each template's mesh, bound by name to a body of the Male model, bakes where the body's own slot mesh bakes.
    const auto bodies = Humanoids();
    Engine engine;
    auto male = Load(Find(bodies, "Humanoid/Male.glb"));
    SceneObject* person = male->Instantiate(engine);
    // The body is moved off the origin so that the bake shows which bones the cloth follows. Bound
    // to this person, it centres near x = 2; a mesh left at the origin would centre near 0 and
    // fail.
    person->GetTransform()->SetPosition({2, 0, 0});
    for (const GeneratedModel& cloth : DefaultClothes()) {
        auto model = Load(cloth);
        ASSERT_TRUE(model);
        // Cuts the bare file name out of the path; the 5 is the slash plus the four characters of
        // ".glb". For "Clothes/Default/HeadFull.glb" the slash is at 15 and the size is 28, so 28
        // - 15 - 5 = 8 characters from index 16 give "HeadFull". The mesh inside the file must
        // carry this same name.
        const std::string name = cloth.path.substr(cloth.path.rfind('/') + 1, cloth.path.size() - cloth.path.rfind('/') - 5);
        ASSERT_TRUE(model->FindMesh(name)) << cloth.path;
        SceneObject* slot = engine.CreateObject("Slot_Try");
        slot->GetTransform()->SetParent(person->GetTransform(), false);
        auto* renderer = slot->AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(model->FindMesh(name));
        ASSERT_EQ(renderer->BindBonesByName(*person->GetTransform()), 0) << cloth.path;
        Mesh baked;
        ASSERT_TRUE(renderer->BakeMesh(baked));
        EXPECT_NEAR(baked.GetBounds().center.x, 2.0f, 0.05f) << cloth.path;
        // Removed on each pass, so the next cloth is tried on a body without the previous one.
        engine.DestroyImmediate(slot);
    }
}

TEST(ModelGen, VehiclesHaveTheirWorkingParts)
{
    const auto vehicles = Vehicles();
    // Pairs a model path with the node names that must be found in it; other nodes in the model
    // are not checked.
    struct Case {
        const char* path;
        std::vector<const char*> nodes;
    };
    const Case cases[] = {
        {"Vehicle/Car/Sedan.glb", {"Body", "Wheel_FL", "Wheel_RR", "Door_Driver", "Door_Passenger", "Seat_Driver", "SitPosition",
                                   "OpenPosition", "IK_LeftHand", "BackLights", "DamageParticlePoint", "WayPointDetector"}},
        {"Vehicle/Car/Police/Police.glb", {"BeaconLights", "Beacon_0", "Beacon_1"}},
        {"Vehicle/Special/Tank.glb", {"Turret", "Barrel", "Muzzle", "Track_Left", "RoadWheel_L0", "TrackBone_R4", "Seat_Driver"}},
        {"Vehicle/Special/HelicopterShark.glb", {"MainRotor", "TailRotor", "Gun_Left", "Seat_Passenger"}},
        {"Vehicle/Special/Aircraft.glb", {"Propeller", "Aileron_Left", "Elevator", "Rudder", "Wheel_Front"}},
        {"Vehicle/Moto/Sport.glb", {"Fork", "Handlebar", "Wheel_Front", "Wheel_Rear", "Seat_Driver"}},
        {"Vehicle/Moto/Bicycle.glb", {"Crank", "Pedal_Left", "Pedal_Right", "FeetRotation"}},
    };
    for (const Case& c : cases) {
        auto model = Load(Find(vehicles, c.path));
        ASSERT_TRUE(model) << c.path;
        for (const char* node : c.nodes)
            EXPECT_GE(model->FindNode(node), 0) << c.path << " " << node;
    }
    // Bodies are painted by the palette: the paint material declares both colours.
    auto sedan = Load(Find(vehicles, "Vehicle/Car/Sedan.glb"));
    const auto materials = sedan->MaterialsOf(sedan->FindMesh("Body").get());
    ASSERT_FALSE(materials.empty());
    EXPECT_TRUE(materials[0]->GetShader()->HasProperty(Shader::PropertyToId("_ColorVar0")));
    // The default of the first paint colour must be clearly blue, which shows that a value was
    // carried through the file and not just the property's name.
    EXPECT_GT(materials[0]->GetColor("_ColorVar0").b, 0.5f);
}

TEST(ModelGen, WeaponsHaveMuzzlesAndGrips)
{
    // Reads the generated data directly, with no file written, since only node names and positions
    // matter here.
    for (const GeneratedModel& w : Weapons()) {
        for (const char* node : {"Body", "Muzzle", "SubShoot", "Grip", "ForeGrip"})
            EXPECT_GE(w.file.FindNode(node), 0) << w.path << " " << node;
        const int muzzle = w.file.FindNode("Muzzle");
        EXPECT_GT(w.file.nodes[static_cast<std::size_t>(muzzle)].position.z, 0.1f) << w.path << ": barrels point along +z";
    }
}

TEST(ModelGen, WeaponPrefabsTagTheMuzzleAndTheCasingPointWhereTheModelHasThem)
{
    const std::vector<GeneratedModel> weapons = Weapons();
    const std::vector<GeneratedPrefab> prefabs = WeaponPrefabs();
    // Fatal because the loop reads both lists with one index. It also relies on order: prefab i
    // has to be made from weapon i.
    ASSERT_EQ(prefabs.size(), weapons.size());
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        SCOPED_TRACE(prefabs[i].path);
        const GeneratedModel& model = weapons[i];
        // Dropping the last four characters removes ".glb", so "Weapon/Pistol/G71.glb" becomes
        // "Weapon/Pistol/G71.prefab.json".
        EXPECT_EQ(prefabs[i].path, model.path.substr(0, model.path.size() - 4) + ".prefab.json");
        const nlohmann::json prefab = nlohmann::json::parse(prefabs[i].text);
        const nlohmann::json& root = prefab.at("root");
        EXPECT_EQ(root.at("components").at(0).at("model"), "Generated/Models/" + model.path);
        const struct {
            const char* node;
            const char* tag;
        } points[] = {{"Muzzle", "Zumbra.Velk.Common.Weapon.WeaponMuzzlePseudoTag"},
                      {"SubShoot", "Zumbra.Velk.Common.Weapon.WeaponSubShootVFXPseudoTag"}};
        for (const auto& p : points) {
            // Points into the parsed document, which lives until the end of this pass. It stays
            // null when no child has the name, and the assertion below then stops the test before
            // it is dereferenced.
            const nlohmann::json* child = nullptr;
            for (const nlohmann::json& c : root.at("children"))
                if (c.at("name") == p.node)
                    child = &c;
            ASSERT_NE(child, nullptr) << p.node;
            EXPECT_EQ(child->at("components").at(0).at("$type"), p.tag);
            const engine::Vector3 at = model.file.nodes[static_cast<std::size_t>(model.file.FindNode(p.node))].position;
            const nlohmann::json& position = child->at("transform").at("position");
            // The tolerance leaves room for rounding when the positions are written as decimal
            // text.
            EXPECT_NEAR(position.at(0).get<float>(), at.x, 1e-4f) << p.node;
            EXPECT_NEAR(position.at(1).get<float>(), at.y, 1e-4f) << p.node;
            EXPECT_NEAR(position.at(2).get<float>(), at.z, 1e-4f) << p.node;
        }
    }
}

namespace {

/// The canopy's vertices skinned with its corners where the clip puts them at `time` (identity rotations).
std::vector<Vector3> SkinnedCanopy(const ModelFile& f, const std::string& clip, float time)
{
    const ModelFileSkin& skin = f.skins.at(0);
    std::vector<Matrix4x4> matrices;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        // The joint's position in the file is the fallback, used when the clip has no translation
        // channel for it. Parent transforms are not applied, so the positions are taken as already
        // being in model space.
        Vector3 at = f.nodes[static_cast<std::size_t>(skin.joints[j])].position;
        for (const ModelFileAnimation& a : f.animations) {
            for (const ModelFileChannel& c : a.channels) {
                if (a.name == clip && c.node == skin.joints[j] && c.path == ModelChannelPath::Translation) {
                    // Finds the last key at or before the time and holds its value without
                    // blending. With keys at 0, 0.5 and 1, a time of 0.7 gives the key at 0.5, and
                    // a time of exactly 1 gives the last. Times before the first key use the
                    // first.
                    std::size_t k = 0;
                    while (k + 1 < c.times.size() && c.times[k + 1] <= time)
                        ++k;
                    at = c.vectors[k];
                }
            }
        }
        // The inverse bind matrix takes a vertex into the joint's space, and the translation puts
        // it where the joint is now. For a joint bound at x = 1 and moved to x = 3, a vertex at
        // 1.5 becomes 0.5 and then 3.5. Matrices are stored in the skin's joint order, the order
        // that vertex joint indices refer to.
        matrices.push_back(Matrix4x4::Translate(at) * skin.inverseBindMatrices[j]);
    }
    const ModelFileMesh* canopy = nullptr;
    for (const ModelFileMesh& mesh : f.meshes)
        if (mesh.name == "Canopy")
            canopy = &mesh;
    std::vector<Vector3> out;
    if (canopy == nullptr)
        return out;
    for (std::size_t v = 0; v < canopy->positions.size(); ++v) {
        Vector3 p;
        // Blends the four joint influences of the vertex. The sum is not normalised, so the
        // weights have to add up to 1 for the vertex to land in the right place.
        for (int i = 0; i < 4; ++i)
            p = p + matrices[canopy->joints[v][i]].MultiplyPoint(canopy->positions[v]) * canopy->weights[v][i];
        out.push_back(p);
    }
    return out;
}

} // namespace

TEST(ModelGen, TheParachuteCanopyFoldsIntoItsPackAndOpensAboveTheHarness)
{
    const auto all = AllModels();
    const GeneratedModel& m = Find(all, "Clothes/Parachutes/Infantry.glb");
    const ParachuteRig& rig = InfantryParachuteRig();
    auto model = Load(m);
    ASSERT_TRUE(model);
    EXPECT_NE(model->FindMesh("Pack"), nullptr);
    // Also protects the folded check at the end: without a canopy mesh the skinning returns an
    // empty list, and a loop over that would pass without testing anything.
    ASSERT_NE(model->FindMesh("Canopy"), nullptr);
    std::set<std::string> clips;
    for (const ModelFileAnimation& a : m.file.animations)
        clips.insert(a.name);
    // Compares whole sets, so an extra clip fails as well as a missing one.
    EXPECT_EQ(clips, (std::set<std::string>{"Closed", "Opening"})) << "the canopy controller's clips";

    const auto open = SkinnedCanopy(m.file, "Opening", rig.openTime);
    ASSERT_FALSE(open.empty());
    // Left and right start at 0, so the span is measured with the centre line included, while
    // lowest starts far above any real vertex. Edges at -2.1 and 2.1 give 4.2, which passes.
    float left = 0, right = 0, lowest = 1e9f;
    for (const Vector3& p : open) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_GE(right - left, 4.0f) << "an open canopy spans the glider";
    EXPECT_NEAR(lowest, rig.harness.y, 1e-3f) << "only the lines reach down to the harness";

    for (const char* clip : {"Closed", "Opening"}) {
        SCOPED_TRACE(clip);
        // Folded (and at the start of the opening) every vertex of the canopy and its lines lies in the pack's
        // outline seen from above; what stands out of it up or down has no area to draw.
        for (const Vector3& p : SkinnedCanopy(m.file, clip, 0.0f)) {
            // The pack size is a full width centred on the fold point, so half of it is allowed on
            // each side: a width of 0.4 around x = 0 accepts -0.2 to 0.2. Height is left out on
            // purpose.
            EXPECT_LE(std::fabs(p.x - rig.foldPoint.x), rig.packSize.x * 0.5f);
            EXPECT_LE(std::fabs(p.z - rig.foldPoint.z), rig.packSize.z * 0.5f);
        }
    }
}
