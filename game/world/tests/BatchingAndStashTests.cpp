/*
 * Drives the semi-static batching manager and the stash manager against a location scene built by
 * hand. A test places boxes, lists them in the helper's handle lists, then hands the location to a
 * fake scene manager, which is the moment both managers do their work. The boxes' x positions and
 * the fake sector grid decide which sector a box falls in, and the material's name ends up in the
 * name of the volume. Helper lists, active sectors and prop lists therefore have to be filled
 * before the load. Sector events raised afterwards switch the stashed objects on and off.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/assets/Material.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/events/EventController.h"
#include "game/world/IPseudoDynamicObjects.h"
#include "game/world/batching/SemiStaticBatching.h"
#include "game/world/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Zumbra::Velk::Mission::SemiStaticBatching;
using Zumbra::Velk::Mission::Stash::StashManager;
namespace Scenes = Zumbra::Velk::Global::Scenes;
namespace Sectors = Zumbra::Velk::Common::SectorManager;
namespace EC = Zumbra::Velk::Common::EventController;
using engine::Vector3;

namespace {

/// An empty scene added beside the others.
engine::Scene* NewScene(engine::Engine& engine, const std::string& name)
{
    // The name has to be registered before LoadScene can refer to it; the empty builder leaves the
    // scene without objects.
    engine.Scenes().RegisterScene(name, [](engine::Scene&) {});
    return engine.Scenes().LoadScene(name, engine::LoadSceneMode::Additive).scene;
}

/// Sectors of 100 m along x (0..9) whose centres lie at x * 100 + 50, with events the test raises.
class EventSectors final : public Sectors::ISectorManager, public Sectors::SectorEvents {
public:
    // Read by GetAllActiveSectors alone. Raise does not touch it, so after an event this list
    // still holds what the test wrote.
    std::vector<int> active;
    EC::EventController<Sectors::SectorEvent, Sectors::SectorEventParametrs> controller;

    // x = 110 gives 110 / 100 = 1.1, cut to sector 1. The lower bound is needed because the cast
    // truncates toward zero: x = -50 would give -0.5 and land in sector 0 instead of -1. y and z
    // play no part.
    int GetSector(const Vector3& p) const override { return p.x >= 0.0f && p.x < 1000.0f ? static_cast<int>(p.x / 100.0f) : -1; }
    Vector3 GetSectorCenter(int sector) const override { return {sector * 100.0f + 50.0f, 0, 50}; }
    // Replaces whatever the caller had in out, unlike the prop list below, which appends.
    void GetAllActiveSectors(std::vector<int>& out) const override { out = active; }
    void AddListenerOf(std::type_index e, const EC::Listener<Sectors::SectorEventParametrs>& l, EC::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const EC::Listener<Sectors::SectorEventParametrs>& l,
                          EC::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
    // E selects which listeners hear the event. The parameters carry a pointer to this function's
    // own copy of the list, so a listener may read it during the call but must not keep it.
    template <class E>
    void Raise(std::vector<int> sectors)
    {
        Sectors::SectorEventParametrs p;
        p.ReadOnlySectors = &sectors;
        controller.RaiseEvent<E>(p);
    }
};

/// The prop manager's list of the location.
class PdoList final : public engine::Component, public Zumbra::Velk::Mission::PDO::IPseudoDynamicObjects {
    ENGINE_COMPONENT(PdoList, engine::Component)
public:
    // Plain pointers, not owned; the objects belong to the scene they were created in.
    std::vector<engine::SceneObject*> objects;
    void GetPseudoDynObjects(std::vector<engine::SceneObject*>& out) const override
    {
        // Appends, so entries already collected in out survive.
        out.insert(out.end(), objects.begin(), objects.end());
    }
};

// The name matters more than the material: volumes are called after it, as in "Volume_1_Brick".
std::shared_ptr<engine::Material> NamedMaterial(const std::string& name)
{
    auto material = std::make_shared<engine::Material>();
    material->SetName(name);
    return material;
}

/// A location scene with a helper, a batching manager and a stash in the mission scene.
struct StashWorld {
    engine::Engine engine;
    world_test::FakeSceneManager scenes;
    EventSectors sectors;
    engine::Scene* location = nullptr;
    SemiStaticBatchingHelper* helper = nullptr;
    SemiStaticBatchingManager* batching = nullptr;
    StashManager* stash = nullptr;
    std::shared_ptr<engine::Material> brick = NamedMaterial("Brick");
    std::shared_ptr<engine::Material> glass = NamedMaterial("Glass");

    // Wires by hand what the managers need: both dependency fields are set before PostResolved is
    // called on each. Tests load the location after this, so both managers are ready when it
    // arrives.
    StashWorld()
    {
        location = NewScene(engine, "Location");
        helper = engine.CreateObject("Batching", location)->AddComponent<SemiStaticBatchingHelper>();
        // Created without naming a scene, so the managers do not live in the location whose
        // objects they process.
        engine::SceneObject* services = engine.CreateObject("Services");
        batching = services->AddComponent<SemiStaticBatchingManager>();
        batching->loadSceneManager = &scenes;
        batching->sectorManager = &sectors;
        batching->PostResolved();
        stash = services->AddComponent<StashManager>();
        stash->loadSceneManager = &scenes;
        stash->sectorManager = &sectors;
        stash->PostResolved();
    }

    // A null material yields a bare object with neither mesh filter nor renderer, which stands for
    // a list entry that cannot be batched.
    engine::SceneObject* Box(const Vector3& at, const std::shared_ptr<engine::Material>& material)
    {
        engine::SceneObject* object = engine.CreateObject("Box", location);
        object->GetTransform()->SetPosition(at);
        if (material != nullptr) {
            object->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::PrimitiveMeshes::Box());
            object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        }
        return object;
    }
    // May be called twice with the same scene; one test does so to show that the second load
    // changes nothing.
    void LoadLocation() { scenes.Load(location, Scenes::SceneType::Location); }

    std::vector<std::string> VolumeNames() const
    {
        std::vector<std::string> names;
        for (const auto& volume : batching->Volumes()) {
            names.push_back(volume.Get()->Name());
        }
        return names;
    }
    // Returns null when no volume has the name, so callers check the result before using it.
    const engine::SceneObject* Volume(const std::string& name) const
    {
        for (const auto& volume : batching->Volumes()) {
            if (volume.Get()->Name() == name) {
                return volume.Get();
            }
        }
        return nullptr;
    }
};

// Needs an object made with a material: a bare box has no renderer, and the result of GetComponent
// is used unchecked.
bool Batched(engine::SceneObject* object)
{
    return object->GetComponent<engine::MeshRenderer>()->IsStaticBatched();
}

} // namespace

// The body is empty: objects is filled from test code and not listed as a reflected field.
ENGINE_REFLECT(PdoList, "Test.World.PdoList") {}

// By x, a, b and c fall in sector 1 (110, 150, 160) and d in sector 4 (420). Sector 1 holds two
// materials, so three volumes are expected for four batched boxes.
TEST(SemiStaticBatchingTest, SectorObjectsGoUnderOneRootPerSectorAndMaterial)
{
    StashWorld world;
    engine::SceneObject* a = world.Box({110, 0, 0}, world.brick);
    engine::SceneObject* b = world.Box({150, 0, 30}, world.brick);
    engine::SceneObject* c = world.Box({160, 0, 30}, world.glass);
    engine::SceneObject* d = world.Box({420, 0, 0}, world.brick);
    engine::SceneObject* bare = world.Box({430, 0, 0}, nullptr);
    // The list mixes in an empty handle and an object without a mesh, to show that neither stops
    // the entries after it from being batched.
    world.helper->SectorStaticObjects = {engine::Handle<engine::SceneObject>(a), {}, engine::Handle<engine::SceneObject>(b),
                                         engine::Handle<engine::SceneObject>(c), engine::Handle<engine::SceneObject>(d),
                                         engine::Handle<engine::SceneObject>(bare)};
    engine::ScopedLogCapture log;
    world.LoadLocation();
    // The comparison depends on order: sector 1 before sector 4, and Brick before Glass within a
    // sector.
    EXPECT_EQ(world.VolumeNames(), (std::vector<std::string>{"Volume_1_Brick", "Volume_1_Glass", "Volume_4_Brick"}));
    const engine::SceneObject* volume = world.Volume("Volume_1_Brick");
    ASSERT_NE(volume, nullptr);
    // Sector 1 has its centre at 1 * 100 + 50 = 150 on x and at 50 on z, as the fake grid defines
    // it.
    EXPECT_EQ(volume->GetTransform()->Position(), Vector3(150, 0, 50)) << "at the sector's centre";
    EXPECT_EQ(volume->GetHideFlags(), static_cast<std::uint32_t>(engine::kHideAndDontSave));
    EXPECT_TRUE(volume->ActiveSelf());
    EXPECT_TRUE(Batched(a) && Batched(b) && Batched(c) && Batched(d));
    // Six entries were listed; the empty handle and the bare object are not counted.
    EXPECT_EQ(world.batching->CombinedCount(), 4);
    EXPECT_TRUE(log.Lines().empty()) << "missing sector entries and objects without a mesh go without a word";
}

// The sector grid is ignored for this list: the bricks at 110 and 800 lie in sectors 1 and 8 yet
// share one volume, which sits at the origin rather than at a sector's centre. An empty entry is
// an error here, while the sector list skips it silently.
TEST(SemiStaticBatchingTest, GlobalObjectsGoUnderOneRootPerMaterialAndMissingOnesAreReported)
{
    StashWorld world;
    engine::SceneObject* a = world.Box({110, 0, 0}, world.brick);
    engine::SceneObject* b = world.Box({800, 0, 0}, world.brick);
    engine::SceneObject* c = world.Box({10, 0, 0}, world.glass);
    world.helper->StaticGlobal = {engine::Handle<engine::SceneObject>(a), {}, engine::Handle<engine::SceneObject>(b),
                                  engine::Handle<engine::SceneObject>(c)};
    engine::ScopedLogCapture log;
    world.LoadLocation();
    EXPECT_EQ(world.VolumeNames(), (std::vector<std::string>{"GlobalStaticVolume_Brick", "GlobalStaticVolume_Glass"}));
    EXPECT_EQ(world.Volume("GlobalStaticVolume_Brick")->GetTransform()->Position(), Vector3::Zero());
    EXPECT_TRUE(Batched(a) && Batched(b) && Batched(c));
    // Quotes the message, so rewording it in the manager means changing it here too.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Missing object in SemiStaticBatchingHelper. Something has been deleted, please update the list."));
}

TEST(SemiStaticBatchingTest, OnlyTheFirstLocationIsBatchedAndOtherScenesAreIgnored)
{
    StashWorld world;
    engine::SceneObject* a = world.Box({110, 0, 0}, world.brick);
    // Filled before the load as a Mission scene, so the empty volume list that follows is due to
    // the scene type and not to an empty helper.
    world.helper->SectorStaticObjects = {engine::Handle<engine::SceneObject>(a)};
    world.scenes.Load(world.location, Scenes::SceneType::Mission);
    EXPECT_TRUE(world.batching->Volumes().empty());
    world.LoadLocation();
    // x = 120 puts it in sector 1 beside a, so processing the second load would show up in both
    // managers.
    engine::SceneObject* later = world.Box({120, 0, 0}, world.brick);
    world.helper->SectorStaticObjects.emplace_back(later);
    world.LoadLocation();
    EXPECT_EQ(world.batching->Volumes().size(), 1u);
    EXPECT_FALSE(Batched(later));
    // Sector 1 would hold two objects, a and later, if the second load had been taken into the
    // stash.
    EXPECT_FALSE(world.stash->ObjectsOf(1).size() == 2) << "nor is the stash refilled";
}

// Builds its own engine and managers because StashWorld puts a helper in its location.
TEST(SemiStaticBatchingTest, ALocationWithoutAHelperWarnsFromBothManagers)
{
    engine::Engine engine;
    world_test::FakeSceneManager scenes;
    EventSectors sectors;
    engine::SceneObject* services = engine.CreateObject("Services");
    auto* batching = services->AddComponent<SemiStaticBatchingManager>();
    batching->loadSceneManager = &scenes;
    batching->sectorManager = &sectors;
    batching->PostResolved();
    auto* stash = services->AddComponent<StashManager>();
    stash->loadSceneManager = &scenes;
    stash->sectorManager = &sectors;
    stash->PostResolved();
    engine::Scene& location = *NewScene(engine, "Bare");
    // Gives the location one ordinary object, so there is something in it that is not a helper.
    engine.CreateObject("Ground", &location);
    engine::ScopedLogCapture log;
    scenes.Load(&location, Scenes::SceneType::Location);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        // The condition groups as (level and text) ? 1 : 0. Other log lines are ignored, and two
        // matches mean one from each manager.
        warnings += line.level == engine::LogLevel::Warning && line.text == "No helper found." ? 1 : 0;
    }
    EXPECT_EQ(warnings, 2);
    EXPECT_FALSE(stash->IsInited());
}

// inActive is in sector 1, while inInactive and prop share sector 3. The two in sector 3 differ in
// that prop is on the prop manager's list, so their different fates come from that list.
TEST(StashManagerTest, SectorObjectsFollowTheirSectorsActivation)
{
    StashWorld world;
    engine::SceneObject* inActive = world.Box({110, 0, 0}, world.brick);
    engine::SceneObject* inInactive = world.Box({310, 0, 0}, world.brick);
    engine::SceneObject* prop = world.Box({320, 0, 0}, world.glass);
    world.helper->SectorStaticObjects = {engine::Handle<engine::SceneObject>(inActive),
                                         engine::Handle<engine::SceneObject>(inInactive),
                                         engine::Handle<engine::SceneObject>(prop), {}};
    // Placed in the location and filled before the load, when the stash decides which objects it
    // leaves alone.
    world.engine.CreateObject("Props", world.location)->AddComponent<PdoList>()->objects = {prop};
    // Sector 3 is left out, so its stashed box has to be switched off during the load itself,
    // before any event.
    world.sectors.active = {0, 1, 2};
    world.LoadLocation();
    EXPECT_TRUE(world.stash->IsInited());
    EXPECT_TRUE(inActive->ActiveSelf());
    EXPECT_FALSE(inInactive->ActiveSelf()) << "switched off at once";
    EXPECT_TRUE(prop->ActiveSelf()) << "pseudo-dynamic objects belong to the prop manager";
    EXPECT_TRUE(Batched(prop)) << "but are batched";

    // The list is unsorted and sector 5 has no objects. The active list still reads {0, 1, 2}, so
    // sector 3 can only come from the event.
    world.sectors.Raise<Sectors::SectorActivateEvent>({5, 3});
    EXPECT_TRUE(inInactive->ActiveSelf());
    // Sector 7 is empty and goes unnoticed. Sector 3 goes off for the box, but the prop in the
    // same sector stays on.
    world.sectors.Raise<Sectors::SectorDeactivateEvent>({1, 3, 7});
    EXPECT_FALSE(inActive->ActiveSelf());
    EXPECT_FALSE(inInactive->ActiveSelf());
    EXPECT_TRUE(prop->ActiveSelf());
    world.sectors.Raise<Sectors::SectorActivateEvent>({1});
    EXPECT_TRUE(inActive->ActiveSelf());
}
