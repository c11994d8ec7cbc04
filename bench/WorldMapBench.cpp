// The map's frame and the batching of the city's scenery.
//  - BM_MinimapFrame: a focused, turning minimap over the city's map model following the player among 60 moving
//    marks (NPCs, police, cars) and 4 place marks, refreshed by their owners and stepped by the map once a frame.
//  - BM_SemiStaticBatchingOfTheCity: the generated city loaded without its own batching root, every mesh of it
//    listed as global semi-static scenery and combined per material; counters give the draw calls of the
//    generator's view before and after.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/components/SpriteRenderer.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/EventController.h"
#include "game/framework/pool/PoolManager.h"
#include "game/services/ServicesTypes.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/FreeCamera.h"
#include "game/world/StaticBatchRoot.h"
#include "game/world/batching/SemiStaticBatching.h"
#include "game/world/map/MapManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace Map = Zumbra::Velk::Common::Map;
namespace Scenes = Zumbra::Velk::Global::Scenes;
namespace EC = Zumbra::Velk::Common::EventController;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Built once, from the source directory compiled into the binary, so the benchmarks find the
// content whatever the working directory is.
const std::filesystem::path& Content()
{
    static const std::filesystem::path content = std::filesystem::path(VELK_SOURCE_DIR) / "content";
    return content;
}

// Stands in for the scene manager without loading anything. Listeners go straight into a public
// controller, so a benchmark decides itself when a LoadSceneEvent is raised and with which
// parameters.
class BenchScenes final : public Scenes::ILoadSceneManager {
public:
    EC::EventController<Scenes::SceneEvent, Scenes::SceneEventParametrs> controller;
    std::string GetCurrentLocationName() const override { return {}; }
    void AddListenerOf(std::type_index e, const EC::Listener<Scenes::SceneEventParametrs>& l, EC::EventContextType c) override
    {
        controller.AddListenerOf(e, l, c);
    }
    void RemoveListenerOf(std::type_index e, const EC::Listener<Scenes::SceneEventParametrs>& l, EC::EventContextType c) override
    {
        controller.RemoveListenerOf(e, l, c);
    }
};

// Satisfies the pool interface without reusing objects: a request instantiates a new copy, and a
// return only switches the object off and reports success. Returned copies therefore stay in the
// engine, and a mark that asks the pool again pays for a full Instantiate.
class BenchPool final : public Zumbra::Velk::Common::Pool::IPoolManager {
public:
    void InitPoolingTemplate(engine::SceneObject&, int) override {}
    engine::SceneObject& GetFromPool(engine::SceneObject& original, const Vector3& p, const Quaternion& r) override
    {
        engine::SceneObject* copy = engine::Instantiate(original, p, r);
        copy->SetActive(true);
        return *copy;
    }
    bool ReturnToPool(engine::SceneObject* object) override
    {
        object->SetActive(false);
        return true;
    }
};

// Hands out 1, 2, 3 and so on, counted separately in each instance, so a run starts from the same
// ids each time.
class BenchIds final : public Zumbra::Velk::Mission::RuntimeID::IRuntimeGeneratorID {
public:
    int next = 1;
    int GetUniqueID() override { return next++; }
};

// Everything up to the first Step is setup outside the timed loop. The loop then plays both sides
// of a frame: the owners that move their marks, and the map that digests the changes.
void BM_MinimapFrame(benchmark::State& state)
{
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    engine::Engine engine;
    const auto assets = engine::MountContent(engine, Content());
    BenchScenes scenes;
    BenchPool pool;
    BenchIds ids;
    // The icon and its picture are created in the template scene because they serve as originals
    // for the pool to copy, not as marks in their own right.
    engine::SceneObject* iconTemplate = engine.CreateObject("Icon", &engine.TemplateScene());
    auto* icon = iconTemplate->AddComponent<Map::MapIcon>();
    engine::SceneObject* picture = engine.CreateObject("Picture", &engine.TemplateScene());
    picture->GetTransform()->SetParent(iconTemplate->GetTransform(), false);
    icon->spriteRenderer = engine::Handle<engine::SpriteRenderer>(picture->AddComponent<engine::SpriteRenderer>());
    icon->parametrs = {{Map::MapIconState::Flat, {}, {90, 0, 0}, false}};

    auto* map = engine.CreateObject("Map")->AddComponent<Map::MapManager>();
    map->mapIconTemplate = engine::Handle<engine::SceneObject>(iconTemplate);
    map->mapCircleTemplate = engine::Handle<engine::SceneObject>(iconTemplate);
    // Covers each icon type that is set further down; a type added to the loops below needs a pack
    // here as well. The arrow starts as a copy of the icon sprite and so inherits CanRotate.
    // PoliceCar, for example, gets an Icon and an Arrow that both do not rotate, with
    // ArrowWhenOffscreen on.
    for (const Map::MapIconType type : {Map::MapIconType::PlayerIcon, Map::MapIconType::RedDot,
                                        Map::MapIconType::PoliceCar, Map::MapIconType::QuestTarget,
                                        Map::MapIconType::HospitalPlace}) {
        Map::MapSpritePack pack;
        pack.Type = type;
        Map::MapSprite iconSprite;
        iconSprite.State = Map::SpriteState::Icon;
        iconSprite.CanRotate = type == Map::MapIconType::PlayerIcon;
        Map::MapSprite arrow = iconSprite;
        arrow.State = Map::SpriteState::Arrow;
        pack.Sprites = {iconSprite, arrow};
        pack.ArrowWhenOffscreen = type == Map::MapIconType::QuestTarget || type == Map::MapIconType::PoliceCar;
        map->mapSpritesPack.push_back(pack);
    }
    // The three services are filled in by hand, and all of them have to be in place before
    // PostResolved runs.
    map->loadSceneManager = &scenes;
    map->poolManager = &pool;
    map->runtimeGeneratorID = &ids;
    map->PostResolved();

    std::string error;
    Scenes::SceneEventParametrs location;
    location.SceneContainer.SceneType = Scenes::SceneType::Location;
    location.SceneContainer.MeshMapTemplate = engine::AssetRef<engine::Prefab>(
        "Generated/MainLocation.MapMesh.prefab.json", assets->Load<engine::Prefab>("Generated/MainLocation.MapMesh.prefab.json", &error));
    // The map model is generated content and may be absent. Reporting an error and leaving before
    // the loop keeps a map without its model from being measured as if it were the real case.
    if (location.SceneContainer.MeshMapTemplate.Get() == nullptr) {
        state.SkipWithError("the city's map model is not generated");
        return;
    }
    // Raised only after PostResolved, so that the map has had its chance to register with the
    // controller.
    scenes.controller.RaiseEvent<Scenes::LoadSceneEvent>(location);
    for (int i = 0; i < 4; ++i) {
        // The four places stand in a row at x = -300, -100, 100 and 300, with z = 100. They are
        // set once and not refreshed in the loop, unlike the moving marks.
        map->SetMapIcon(-1, Map::MapIconType::HospitalPlace, {i * 200.0f - 300.0f, 0, 100}, Quaternion::Identity());
    }

    engine::SceneObject* view = engine.CreateObject("Minimap");
    auto* canvas = view->AddComponent<Map::MapCanvas>();
    canvas->preferedCameraState = Map::MapCameraState::Perspective;
    canvas->mapRange = 90.0f;
    canvas->rangeToMarkSizeDivider = 14.0f;
    canvas->rotateMap = true;
    canvas->drawArrowsWhenOffscreen = true;
    canvas->mapManager = map;
    canvas->OnFocus();
    // Far above the ids 1 to 60 that the moving marks use, so the player's mark cannot be
    // overwritten by one of them.
    constexpr int kPlayer = 100000;
    constexpr int kMarks = 60;
    const Map::MapIconType kinds[] = {Map::MapIconType::RedDot, Map::MapIconType::PoliceCar, Map::MapIconType::QuestTarget};
    map->SetMapIcon(kPlayer, Map::MapIconType::PlayerIcon, {}, Quaternion::Identity());
    map->SetCenterTarget(kPlayer);
    // One full engine frame before timing starts, so that first-frame work stays out of the
    // result.
    engine.Step(1.0f / 60.0f);

    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The player runs round an ellipse of 200 by 150 units, while its icon and the map turn by
        // the same 30 degrees a second. At t = 1 it is near x = 168, z = 81, with both at 30
        // degrees. Time advances by a fixed 1/60 per iteration, so the path does not depend on the
        // machine's speed.
        const Vector3 player{std::sin(t) * 200.0f, 0, std::cos(t) * 150.0f};
        map->SetMapIcon(kPlayer, Map::MapIconType::PlayerIcon, player, Quaternion::Euler(0, t * 30.0f, 0));
        map->SetMapRotation(t * 30.0f);
        // Marks circle the player at distances from 20 (i = 0) to 256 (i = 59). Against the canvas
        // range of 90, i = 17 lies at 88 and i = 18 at 92, so the set has marks on both sides of
        // that number. A mark keeps its id and kind from frame to frame, which makes these calls
        // updates after the first pass.
        for (int i = 0; i < kMarks; ++i) {
            const float a = static_cast<float>(i) * 0.7f + t;
            map->SetMapIcon(i + 1, kinds[i % 3], {player.x + std::cos(a) * (20.0f + i * 4.0f), 0,
                                                  player.z + std::sin(a) * (20.0f + i * 4.0f)},
                            Quaternion::Identity());
        }
        // The map is stepped directly instead of through engine.Step, which leaves the engine's
        // other work out of the loop.
        map->MUpdate();
    }
    // Asked from the map instead of computed from the constants, so the report shows what the map
    // really holds.
    state.counters["marks"] = static_cast<double>(map->Marks().size());
}
BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond);

// Combining alters the loaded scene, so an iteration builds its own engine and loads the city
// again. Loading, listing the renderers and both measured frames run with the timer paused.
void BM_SemiStaticBatchingOfTheCity(benchmark::State& state)
{
    Zumbra::Velk::Mission::World::RegisterWorldTypes();
    Zumbra::Velk::Global::RegisterServicesTypes();
    // Declared outside the loop because the engine and the renderer they are read from end with
    // the iteration.
    double before = 0.0, after = 0.0, combined = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine engine;
        auto* render = engine.AddSubsystem(std::make_unique<engine::RenderSystem>());
        const auto assets = engine::MountContent(engine, Content());
        const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("Generated/MainLocation.scene.json");
        if (!loaded.Ok()) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        // The city without its own batching root: what the semi-static lists would start from.
        std::vector<Zumbra::Velk::Mission::World::StaticBatchRoot*> roots;
        engine.FindObjectsOfType(roots, true);
        for (auto* root : roots) {
            root->SetEnabled(false);
        }
        // Draw calls are known only for a frame that has been rendered, hence a Step ahead of each
        // reading. This one comes after the batch roots are disabled and before the semi-static
        // objects exist, which makes it the baseline.
        engine.Step(1.0f / 60.0f);
        before = render->LastFrameStats().drawCalls;

        // Placed in the loaded scene, the same one the event below carries, whereas the batching
        // manager is created without naming a scene.
        engine::SceneObject* helperObject = engine.CreateObject("SemiStatic", loaded.scene);
        auto* helper = helperObject->AddComponent<Zumbra::Velk::Mission::SemiStaticBatching::SemiStaticBatchingHelper>();
        std::vector<engine::MeshRenderer*> renderers;
        for (engine::SceneObject* root : loaded.scene->RootObjects()) {
            // A new vector for each root, appended to the total, so the result does not depend on
            // whether the call clears its output.
            std::vector<engine::MeshRenderer*> found;
            root->GetComponentsInChildren(found, true);
            renderers.insert(renderers.end(), found.begin(), found.end());
        }
        for (engine::MeshRenderer* renderer : renderers) {
            helper->StaticGlobal.emplace_back(renderer->GetSceneObject());
        }
        BenchScenes scenes;
        auto* batching = engine.CreateObject("Batching")->AddComponent<Zumbra::Velk::Mission::SemiStaticBatching::SemiStaticBatchingManager>();
        batching->loadSceneManager = &scenes;
        batching->PostResolved();
        Scenes::SceneEventParametrs e;
        e.Scene = loaded.scene;
        e.SceneContainer.SceneType = Scenes::SceneType::Location;
        state.ResumeTiming();

        scenes.controller.RaiseEvent<Scenes::LoadSceneEvent>(e);

        state.PauseTiming();
        // Read straight after the event, so the benchmark relies on the combining being finished
        // when RaiseEvent returns.
        combined = batching->CombinedCount();
        engine.Step(1.0f / 60.0f);
        after = render->LastFrameStats().drawCalls;
        state.ResumeTiming();
    }
    state.counters["draw_calls_before"] = before;
    state.counters["draw_calls_after"] = after;
    state.counters["renderers_combined"] = combined;
}
// An iteration loads a whole city, so a repetition runs just one, and the spread comes from three
// repetitions reported as aggregates.
BENCHMARK(BM_SemiStaticBatchingOfTheCity)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
