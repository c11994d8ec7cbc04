/*
 * Writes the default city as a scene file, loads it into a real engine and checks the result
 * through scene objects, components and physics queries. The suite writes the content folder once,
 * while each test gets its own engine and loads the scene again, so changes made by one test do
 * not reach the next. Several tests also generate the layout anew and use it as the expected
 * answer, which works because equal settings give an equal city.
 */
#include "tools/citygen/CityGen.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/components/Light.h"
#include "game/actors/swimming/SwimingController.h"
#include "game/services/presentation/LightManager.h"
#include "game/services/ServicesTypes.h"
#include "game/world/FreeCamera.h"
#include "game/world/LocationArrival.h"
#include "game/world/MapPlacesHelper.h"
#include "game/world/batching/SemiStaticBatching.h"
#include "game/world/StaticBatchRoot.h"
#include "game/world/WaterManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

using namespace engine;
using namespace citygen;

namespace {

// Writes the generated scene into a scratch content folder and loads it the way the game does.
class CityScene : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The types are registered here because every later
    // scene load has to create components of them.
    static void SetUpTestSuite()
    {
        RegisterRenderTypes();
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Global::RegisterServicesTypes();
        // A folder of this process's own: the suite's tests run as parallel processes, and a layer table being
        // copied over while another test loads it reads as a table without layers.
        content = std::filesystem::path(::testing::TempDir()) / ("citygen-content-" + std::to_string(::getpid()));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically((content / "Generated/MainLocation.scene.json").string(),
                                        CitySceneText(GenerateCity(CitySettings{})), error))
            << error;
        // The scene names its layers; the shipped table goes beside it, as in the game's content.
        std::filesystem::copy_file(std::filesystem::path(VELK_SOURCE_DIR) / "content" / engine::LayerTable::kContentPath,
                                   content / engine::LayerTable::kContentPath,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static void TearDownTestSuite()
    {
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the tests.
        std::error_code ignored;
        std::filesystem::remove_all(content, ignored);
    }

    // The order matters: content is mounted before the scene is looked up by name, and physics is
    // synced last so that rays cast by the tests meet the colliders where the loaded objects
    // stand.
    void SetUp() override
    {
        MountContent(engine, content);
        // Capturing starts before the load, so that a warning or error logged while loading fails
        // the test even when the load itself reports success.
        ScopedLogCapture log;
        const SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        scene = loaded.scene;
        for (const auto& line : log.Lines())
            if (line.level != LogLevel::Info)
                ADD_FAILURE() << "logged while loading: " << line.text;
        // One frame runs before any check, so the tests see the scene after its components have
        // had a first update.
        engine.Step(1.0f / 60.0f);
        PhysicsWorld::For(&engine)->SyncTransforms();
    }

    // Looks at root objects only and returns the first with that name, or null when there is none.
    SceneObject* Root(const std::string& name) const
    {
        for (SceneObject* o : scene->RootObjects())
            if (o->Name() == name)
                return o;
        return nullptr;
    }

    // The first collider straight below a point, from high above.
    bool GroundBelow(float x, float z, RaycastHit& hit) const
    {
        // The ray starts at height 500 and is 1000 long, so it reaches down to -500, below roofs,
        // streets and the sea bed alike. The cast is needed because this method is const while the
        // lookup takes a mutable engine.
        return PhysicsWorld::For(const_cast<Engine*>(&engine))->Raycast({{x, 500.0f, z}, {0, -1, 0}}, 1000.0f, &hit);
    }

    // Shared by the whole suite, unlike the engine and the scene below, which are new for each
    // test.
    static inline std::filesystem::path content;
    Engine engine;
    // Borrowed from the load result; the fixture does not delete it.
    Scene* scene = nullptr;
};

TEST_F(CityScene, LoadsWithItsMapPlacesCameraAndBatchedCity)
{
    SceneObject* places = Root("MapPlaces");
    ASSERT_NE(places, nullptr);
    for (const char* name : {"Home", "Hospital", "Police", "Port", "TutorialStart"}) {
        Transform* place = places->GetTransform()->Find(name);
        ASSERT_NE(place, nullptr) << name;
        std::vector<Component*> components;
        place->GetSceneObject()->GetComponents(components);
        // Counts whatever is not a Transform, so the place may carry its transform and nothing
        // else.
        EXPECT_EQ(std::count_if(components.begin(), components.end(),
                                [](Component* c) { return dynamic_cast<Transform*>(c) == nullptr; }),
                  0)
            << name << " is an empty object for the map-place component";
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(place->Position().x, place->Position().z, hit)) << name;
        // The ray comes from above, so a roof over the place would be hit first and give a greater
        // height than the place's own.
        EXPECT_NEAR(hit.point.y, place->Position().y, 0.1f) << name << " stands on what is below it, not under a roof";
    }
    // The places helper lists each place by its kind, for the player's spawn and respawn.
    auto* helper = places->GetComponent<Zumbra::Velk::Common::Map::MapPlacesHelper>();
    ASSERT_NE(helper, nullptr);
    using Zumbra::Velk::Common::Map::PlaceType;
    for (PlaceType type : {PlaceType::Home, PlaceType::Hospital, PlaceType::Police, PlaceType::Port, PlaceType::TutorialStart}) {
        // Ties the two ways of finding a place together: the object listed for a kind has to bear
        // the enum value's text as its name.
        EXPECT_EQ(helper->GetMapPlacePoint(type)->GetSceneObject()->Name(), engine::EnumText(type));
    }
    SceneObject* waypoints = Root("Waypoints");
    ASSERT_NE(waypoints, nullptr);
    EXPECT_NE(waypoints->GetTransform()->Find("HomeCorner"), nullptr);

    SceneObject* camera = Root("FreeCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<Camera>(), nullptr);
    EXPECT_NE(camera->GetComponent<Zumbra::Velk::Mission::World::FreeCamera>(), nullptr);
    EXPECT_NE(camera->GetComponent<Zumbra::Velk::Mission::World::LocationArrival>(), nullptr)
        << "until the player exists, the camera's arrival uncovers the city";

    SceneObject* sun = Root("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_NE(sun->GetComponent<Light>(), nullptr);
    EXPECT_NE(sun->GetComponent<Zumbra::Velk::Global::Lights::LocationLightsHelper>(), nullptr)
        << "the light service finds the location's lights through it";

    SceneObject* city = Root("City");
    ASSERT_NE(city, nullptr);
    auto* batch = city->GetComponent<Zumbra::Velk::Mission::World::StaticBatchRoot>();
    ASSERT_NE(batch, nullptr);
    EXPECT_GT(batch->CombinedCount(), 2000);
}

// A place is found by its name (a script's teleport, the map): no group or part of the city shares one, or the
// lookup lands in the group's origin or inside the building instead.
TEST_F(CityScene, NoGroupOrPartOfTheCityTakesTheNameOfAMapPlace)
{
    std::set<std::string> places;
    for (Transform* place : Root("MapPlaces")->GetTransform()->Children()) {
        places.insert(place->GetSceneObject()->Name());
    }
    // An empty set of names would let every check below pass, so two known places are required
    // first.
    ASSERT_TRUE(places.count("Port") && places.count("Hospital"));
    // Walks the tree with a stack of its own, down to any depth. The City root is only the
    // starting point; its own name is not compared.
    std::vector<Transform*> open{Root("City")->GetTransform()};
    int seen = 0;
    while (!open.empty()) {
        Transform* at = open.back();
        open.pop_back();
        for (Transform* child : at->Children()) {
            EXPECT_FALSE(places.count(child->GetSceneObject()->Name())) << child->GetSceneObject()->Name();
            open.push_back(child);
            ++seen;
        }
    }
    EXPECT_GT(seen, 100) << "the city's parts were looked at";
}

TEST_F(CityScene, EveryRendererThatNeverMovesDrawsFromAStaticBatch)
{
    // A renderer left out of the batches costs a draw of its own per camera: the city frame grew tenfold when the
    // street lamps were. Only the water's looks, which the water service shows and hides, draw on their own.
    int lampRenderers = 0, onTheirOwn = 0;
    std::string first;
    for (SceneObject* root : scene->RootObjects()) {
        if (root->Name() == "Water")
            continue;
        std::vector<MeshRenderer*> renderers;
        root->GetComponentsInChildren(renderers, true);
        for (const MeshRenderer* renderer : renderers) {
            // A disabled renderer draws nothing, so it needs no batch.
            if (!renderer->Enabled())
                continue;
            // Counted before the batch check, so the total covers every enabled lamp renderer
            // whether batched or not. It keeps the test from passing because the lamps are gone.
            lampRenderers += root->Name() == "StreetSignals" ? 1 : 0;
            if (renderer->IsStaticBatched())
                continue;
            // The old value is compared, so only the first offender's name is kept while the count
            // goes on.
            if (onTheirOwn++ == 0)
                first = renderer->GetSceneObject()->Name() + " under " + root->Name();
        }
    }
    EXPECT_EQ(onTheirOwn, 0) << "renderers drawing on their own, the first " << first;
    EXPECT_GT(lampRenderers, 300) << "poles and lenses of the street lamps";
}

TEST_F(CityScene, EveryBuildingHasAColliderAsLargeAsItsMesh)
{
    Transform* buildings = Root("City")->GetTransform()->Find("Buildings");
    ASSERT_NE(buildings, nullptr);
    int checked = 0;
    for (int i = 0; i < buildings->ChildCount(); ++i) {
        SceneObject* b = buildings->GetChild(i)->GetSceneObject();
        // The group holds other parts as well, such as roof houses, and this check is for the
        // buildings alone.
        if (b->Name() != "Building")
            continue;
        const auto* filter = b->GetComponent<MeshFilter>();
        const auto* collider = b->GetComponent<BoxCollider>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->SharedMesh(), nullptr);
        ASSERT_NE(collider, nullptr) << "building " << i;
        // The length of the difference covers width, height and depth in one comparison.
        EXPECT_LT((collider->Size() - filter->SharedMesh()->GetBounds().Size()).Magnitude(), 1e-3f);
        ++checked;
    }
    EXPECT_GT(checked, 200);

    // From above, a street is at road level, a sidewalk at kerb height and a building at its roof.
    RaycastHit hit;
    ASSERT_TRUE(GroundBelow(0.0f, 0.0f, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << "the junction at the centre";
    // This is x -6.5, beside the street that runs through the origin, and z 50 keeps it well away
    // from the junction there.
    ASSERT_TRUE(GroundBelow(-5.0f - 1.5f, 50.0f, hit));
    EXPECT_NEAR(hit.point.y, CitySettings{}.kerbHeight, 1e-3f) << "a sidewalk";
}

TEST_F(CityScene, EveryPartSitsOnItsLayer)
{
    const int ground = LayerMask::NameToLayer("Ground");
    const int buildings = LayerMask::NameToLayer("Buildings");
    // A negative number means the layer table has no such name; without this check a missing layer
    // could be compared as if it were real.
    ASSERT_GE(ground, 0);
    ASSERT_GE(buildings, 0);
    // The layer belongs to the part and not to its group: grass in the park is ground to walk on,
    // while a trunk in the same group is an obstacle like a building.
    const struct {
        const char* group;
        const char* part;
        int layer;
    } cases[] = {{"Ground", "Ground", ground},      {"Ground", "SeaBed", ground},      {"Sidewalks", "Sidewalk", ground},
                 {"Markings", "Crossing", ground},  {"Buildings", "Building", buildings},
                 {"Buildings", "RoofHouse", buildings}, {"Park", "Grass", ground},  {"Park", "Trunk", buildings},
                 {"Docks", "Pier", ground},         {"Docks", "Container", buildings}};
    for (const auto& c : cases) {
        Transform* group = Root("City")->GetTransform()->Find(c.group);
        ASSERT_NE(group, nullptr) << c.group;
        int seen = 0;
        for (Transform* child : group->Children()) {
            if (child->GetSceneObject()->Name() != c.part)
                continue;
            EXPECT_EQ(child->GetSceneObject()->Layer(), c.layer) << c.group << "/" << c.part;
            ++seen;
        }
        // A part name that matches nothing would skip the layer check entirely, so at least one
        // match is required.
        EXPECT_GT(seen, 0) << c.group << "/" << c.part;
    }
    for (const char* name : {"WaterSurface", "WaterVolume"})
        EXPECT_EQ(Root("Water")->GetTransform()->Find(name)->GetSceneObject()->Layer(), LayerMask::NameToLayer("Water"));

    // A spawn check leaves the ground out: a free spot on a sidewalk is free, a building's wall is not.
    PhysicsWorld& world = *PhysicsWorld::For(&engine);
    // Names the layers that can block a spawn. Ground is absent on purpose, and trigger colliders
    // are ignored.
    const QueryFilter spawn{LayerMask::GetMask({"Default", "Buildings", "Player", "Vehicle", "Prop", "NPC"}),
                            QueryTriggerInteraction::Ignore};
    // The sphere's centre is 0.5 above the sidewalk and its radius is 0.6, so it dips 0.1 into the
    // ground. The unfiltered check therefore touches something, and the one without the ground
    // layer must not.
    const Vector3 sidewalk(-5.0f - 1.5f, CitySettings{}.kerbHeight + 0.5f, 50.0f);
    EXPECT_TRUE(world.CheckSphere(sidewalk, 0.6f)) << "the sidewalk is there";
    EXPECT_FALSE(world.CheckSphere(sidewalk, 0.6f, spawn));
}

TEST_F(CityScene, TheWaterVolumeIsSwimmableAndItsHelperDrawsNothing)
{
    Transform* volume = Root("Water")->GetTransform()->Find("WaterVolume");
    ASSERT_NE(volume, nullptr);
    const auto* renderer = volume->GetSceneObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << "the water is found through its renderer's bounds";
    // The renderer stays only to supply bounds; enabled, it would draw the volume as a solid
    // shape.
    EXPECT_FALSE(renderer->Enabled());
    const Bounds bounds = renderer->WorldBounds();
    const float surface = bounds.Max().y;

    // Below the middle of the water: open water down to the sea bed, deep enough to swim and dive.
    RaycastHit hit;
    // The ray has to pass through the water to reach the bed, so this also fails if the surface or
    // the volume stops rays.
    ASSERT_TRUE(GroundBelow(0.0f, bounds.center.z, hit));
    EXPECT_NEAR(hit.point.y, bounds.Min().y, 1e-3f);
    EXPECT_GE(surface - hit.point.y, 5.0f);
    EXPECT_NE(Root("Water")->GetTransform()->Find("WaterSurface"), nullptr);
}

TEST_F(CityScene, TheWaterServiceFindsTheHarbourAndThePonds)
{
    namespace Water = Zumbra::Velk::Mission::Water;
    const auto* helper = Root("Water")->GetComponent<Water::WaterHelper>();
    ASSERT_NE(helper, nullptr);
    // Supplies the expected number of ponds and the positions used below, independently of the
    // loaded scene.
    const CityLayout city = GenerateCity(CitySettings{});
    ASSERT_FALSE(city.ponds.empty());
    EXPECT_EQ(helper->GetHelpers().size(), 1 + city.ponds.size()) << "the harbour and every pond";
    ASSERT_EQ(helper->GetWaterObjects().size(), 2u);

    Water::WaterManager water;
    // Taking the water hides the volume helpers, shows the surface and hides the underside; the
    // checks that follow look at that starting state.
    water.TakeWater(helper);
    ASSERT_EQ(water.WaterAreas().size(), 1 + city.ponds.size());
    for (const auto& handle : helper->GetHelpers())
        EXPECT_FALSE(handle.Get()->ActiveSelf()) << "a volume helper is hidden";
    EXPECT_TRUE(Root("Water")->GetTransform()->Find("WaterSurface")->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(Root("Water")->GetTransform()->Find("WaterUnderside")->GetSceneObject()->ActiveSelf());

    const Vector3 harbour = (city.waterMin + city.waterMax) * 0.5f;
    const Vector3 pond = (city.ponds[0].min + city.ponds[0].max) * 0.5f;
    // The positions bracket the limits between the kinds: outside any volume gives None, 0.8 below
    // the surface Walking, 1.5 Swiming and 3.0 Underwater. The exact limits between these depths
    // are not pinned down.
    const struct {
        const char* name;
        Vector3 position;
        Water::WaterInteractionType type;
    } cases[] = {
        {"on the quay", {0.0f, CitySettings{}.kerbHeight, city.waterMax.z + 2.0f}, Water::WaterInteractionType::None},
        {"deep in the harbour", {harbour.x, city.waterMax.y - 3.0f, harbour.z}, Water::WaterInteractionType::Underwater},
        {"swimming in the harbour", {harbour.x, city.waterMax.y - 1.5f, harbour.z}, Water::WaterInteractionType::Swiming},
        {"wading in a pond", {pond.x, city.ponds[0].max.y - 0.8f, pond.z}, Water::WaterInteractionType::Walking},
    };
    for (const auto& c : cases)
        EXPECT_EQ(water.GetWaterInteractionType(c.position), c.type) << c.name;

    // The effect swaps the two looks, so exactly one of them is active before and after.
    water.ToggleUnderwaterEffect(true);
    EXPECT_FALSE(Root("Water")->GetTransform()->Find("WaterSurface")->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(Root("Water")->GetTransform()->Find("WaterUnderside")->GetSceneObject()->ActiveSelf());
}

// The pond is deep enough to swim in, and a swimmer facing its kerb finds the ledge the climb-out needs; facing
// the open water he finds none. The lookout tower's roof is solid to stand on.
TEST_F(CityScene, ASwimmerInThePondFindsItsKerbAndTheTowerHasARoofToStandOn)
{
    namespace Water = Zumbra::Velk::Mission::Water;
    const CityLayout city = GenerateCity(CitySettings{});
    const CityLayout::PondWater& pond = city.ponds.at(0);
    const float surface = pond.max.y;
    const Vector3 middle = (pond.min + pond.max) * 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(GroundBelow(middle.x, middle.z, hit));
    EXPECT_NEAR(hit.point.y, pond.min.y, 1e-3f) << "the pond's bed";

    Water::WaterManager water;
    water.TakeWater(Root("Water")->GetComponent<Water::WaterHelper>());
    const int ground = LayerMask::GetMask({"Ground"});
    SceneObject& swimmer = *scene->CreateObject("Swimmer");
    Zumbra::Velk::Mission::PlayerActors::WaterExitPointFinder finder;
    // The finder keeps the swimmer's transform, so moving the swimmer is enough for each case. It
    // is given the ground layer alone as its mask.
    finder.Init(swimmer.GetTransform(), static_cast<std::uint32_t>(ground));
    // Two cases share one position and differ only in facing, which shows that direction decides
    // the result and not just nearness to the kerb. Each position is 1.3 below the surface, and
    // those by a kerb are 0.4 away from it.
    const struct {
        const char* name;
        Vector3 position;
        Vector3 facing;
        bool ledge;
    } cases[] = {
        {"by the north kerb, facing it", {middle.x, surface - 1.3f, pond.max.z - 0.4f}, {0, 0, 1}, true},
        {"by the west kerb, facing it", {pond.min.x + 0.4f, surface - 1.3f, middle.z}, {-1, 0, 0}, true},
        {"by the north kerb, facing the water", {middle.x, surface - 1.3f, pond.max.z - 0.4f}, {0, 0, -1}, false},
        {"in the middle", {middle.x, surface - 1.3f, middle.z}, {0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms that the depth counts as swimming, so that the ledge check runs in the state it
        // is meant for.
        EXPECT_EQ(water.GetWaterInteractionType(c.position), Water::WaterInteractionType::Swiming);
        swimmer.GetTransform()->SetPositionAndRotation(c.position, Quaternion::LookRotation(c.facing, Vector3::Up()));
        Vector3 exit;
        EXPECT_EQ(finder.CheckExitOverWater(surface, exit), c.ledge);
        // The exit point is read only when a ledge is expected. It has to lie above the water, but
        // by less than the finder's maximum height.
        if (c.ledge) {
            EXPECT_GT(exit.y, surface);
            EXPECT_LT(exit.y, surface + Zumbra::Velk::Mission::PlayerActors::WaterExitPointFinder::MaxHeightOverWaterExit);
        }
    }

    const auto tower = std::find_if(city.parts.begin(), city.parts.end(), [](const CityPart& p) { return p.name == "Tower"; });
    ASSERT_NE(tower, city.parts.end());
    ASSERT_TRUE(GroundBelow(tower->center.x, tower->center.z, hit));
    // The tower stands on the kerb, so its roof is at kerb height plus tower height. A ray from
    // above that hits this level shows that the roof has a collider.
    EXPECT_NEAR(hit.point.y, CitySettings{}.kerbHeight + CitySettings{}.towerHeight, 1e-3f);
}

} // namespace

TEST_F(CityScene, TheTreesAreListedAsSectorSceneryAndThePlacesCarryTheirMarks)
{
    SceneObject* semiStatic = Root("SemiStatic");
    ASSERT_NE(semiStatic, nullptr);
    const auto* helper = semiStatic->GetComponent<Zumbra::Velk::Mission::SemiStaticBatching::SemiStaticBatchingHelper>();
    ASSERT_NE(helper, nullptr);
    // Counts parts and not whole trees, so a trunk and its crown are two entries, as they are in
    // the helper's list.
    int trees = 0;
    for (const CityPart& part : GenerateCity(CitySettings{}).parts)
        trees += part.kind == PartKind::Tree ? 1 : 0;
    ASSERT_EQ(static_cast<int>(helper->SectorStaticObjects.size()), trees);
    for (const auto& tree : helper->SectorStaticObjects) {
        // The list holds handles, so each must lead to a loaded object before its name can be
        // read.
        ASSERT_NE(tree.Get(), nullptr);
        EXPECT_TRUE(tree.Get()->Name() == "Trunk" || tree.Get()->Name() == "Crown") << tree.Get()->Name();
    }

    const auto* places = Root("MapPlaces")->GetComponent<Zumbra::Velk::Common::Map::MapPlacesHelper>();
    using Zumbra::Velk::Common::Map::MapIconType;
    using Zumbra::Velk::Common::Map::PlaceType;
    for (const auto& place : places->places) {
        // Every kind without a line of its own falls through to None, so TutorialStart must carry
        // no icon.
        const MapIconType expected = place.PlaceType == PlaceType::Home       ? MapIconType::PlayerHome
                                     : place.PlaceType == PlaceType::Hospital ? MapIconType::HospitalPlace
                                     : place.PlaceType == PlaceType::Police   ? MapIconType::PolicePlace
                                     : place.PlaceType == PlaceType::Port     ? MapIconType::PortPlace
                                                                              : MapIconType::None;
        EXPECT_EQ(place.IconType, expected) << engine::EnumText(place.PlaceType);
    }
}
