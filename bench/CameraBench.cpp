// The camera over the generated city: one physics step's focus ray and one late frame of the camera manager
// with the third-person camera and its box dummy's rays, while the player walks along a sidewalk beside the
// buildings and the look input keeps the camera swinging round, so that it often stands inside a wall.
// Prints the share of frames in which the dummy cast its four corner rays besides the centre one (the
// costly case: a wall in the way, or a trigger contact) and the heap allocations per frame after warm-up
// (global operator new is counted here). Target: 50 us per frame, no allocation.

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "game/player/PlayerTypes.h"
#include "game/player/camera/CameraDummies.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/camera/ThirdPersonCameraBehaviour.h"
#include "game/player/input/InputManager.h"
#include "game/services/ServicesTypes.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/world/FreeCamera.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>

namespace {

std::atomic<long long> g_allocations{0};

[[gnu::noinline]] void* Allocate(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

namespace Cam = Zumbra::Velk::Mission::Camera;
namespace Prefs = Zumbra::Velk::Global::Preferences;
using Zumbra::Velk::Common::Input::InputType;
using engine::Quaternion;
using engine::Vector3;

class Preferences final : public Prefs::IPreferenceManager {
public:
    std::map<std::string, Prefs::PreferenceValue, std::less<>> values;
    void EmergencySave() override {}
    void SaveRawValue(std::string_view key, Prefs::PreferenceValue value) override { values[std::string(key)] = value; }
    Prefs::PreferenceValue LoadRawValue(std::string_view key, Prefs::PreferenceValue fallback) override
    {
        const auto found = values.find(key);
        return found != values.end() ? found->second : fallback;
    }
};

template <class T, class B>
void Inject(T& object, std::string_view name, B* bean)
{
    const engine::FieldInfo* field = engine::TypeOf<T>().FindField(name);
    const engine::ObjectView view = engine::ObjectView::From(bean);
    field->SetInjected(engine::TypeOf<T>().CastTo(&object, field->Owner()), std::span<const engine::ObjectView>(&view, 1));
}

/// The city with the camera rig on it; the player walks a sidewalk beside a row of buildings.
struct CityCamera {
    engine::Engine engine;
    std::shared_ptr<engine::AssetDatabase> assets;
    Preferences preferences;
    Zumbra::Velk::Common::Input::InputManager* input = nullptr;
    Cam::CameraManager* manager = nullptr;
    Cam::BoxCameraDummy* dummy = nullptr;
    engine::Transform* player = nullptr;
    bool ok = false;
    long frame = 0;
    long cornerRays = 0;

    CityCamera()
    {
        Zumbra::Velk::Global::RegisterServicesTypes();
        Zumbra::Velk::Mission::World::RegisterWorldTypes();
        Zumbra::Velk::Mission::Player::RegisterPlayerTypes();
        const std::filesystem::path content = std::filesystem::path(VELK_SOURCE_DIR) / "content";
        assets = engine::MountContent(engine, content);
        const engine::SceneLoadResult loaded = engine.Scenes().LoadScene("MainLocation");
        if (!loaded.Ok()) {
            std::fprintf(stderr, "CameraBench: %s (build the city first)\n", loaded.error.c_str());
            return;
        }
        input = engine.CreateObject("Input")->AddComponent<Zumbra::Velk::Common::Input::InputManager>();
        input->PostResolved();
        engine::SceneObject* cameraObject = engine.CreateObject("GameCamera");
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetNearClipPlane(0.3f);
        engine::SceneObject* dummyObject = engine.CreateObject("CameraDummy");
        dummyObject->SetLayer(engine::LayerMask::kIgnoreRaycastLayer);
        dummyObject->AddComponent<engine::Rigidbody>();
        dummyObject->AddComponent<engine::BoxCollider>();
        dummy = dummyObject->AddComponent<Cam::BoxCameraDummy>();
        engine::SceneObject* root = engine.CreateObject("Camera");
        manager = root->AddComponent<Cam::CameraManager>();
        manager->EngineCamera = engine::Handle<engine::Camera>(camera);
        engine::SceneObject* behaviourObject = engine.CreateObject("ThirdPerson");
        behaviourObject->GetTransform()->SetParent(root->GetTransform(), false);
        auto* thirdPerson = behaviourObject->AddComponent<Cam::ThirdPersonCameraBehaviour>();
        thirdPerson->distance = 6.0f;
        thirdPerson->ySpeed = engine::AnimationCurve::Linear(0, 0, 1, 3);
        thirdPerson->configs = {{"Default", true, 0.0f}};
        player = engine.CreateObject("Player")->GetTransform();
        // The sidewalk of the block at x -452.5, 3 m from its buildings.
        player->SetPosition(Vector3(-408.0f, 0.15f, -390.0f));
        Inject(*manager, "inputManager", static_cast<Zumbra::Velk::Common::Input::IInputManager*>(input));
        Inject(*manager, "cameraDummy", static_cast<Cam::ICameraDummy*>(dummy));
        Inject(*manager, "preferenceManager", static_cast<Prefs::IPreferenceManager*>(&preferences));
        manager->FollowTarget = engine::Handle<engine::Transform>(player);
        manager->PostResolved();
        engine.RunFrames(3, 1.0f / 60.0f); // the dummy's trigger meets the city
        manager->SetConfig("Default");
        input->RaiseInputEvent(InputType::Horizontal, 0.6f); // the camera keeps swinging round
        ok = true;
    }

    /// One physics step's focus ray and one late frame, the player a few centimetres further on.
    void Frame()
    {
        ++frame;
        const float along = static_cast<float>(frame % 4000) * 0.04f; // 2 m/s for 160 m, then back
        player->SetPosition(Vector3(-408.0f, 0.15f, -390.0f + along));
        manager->OnPhysicsStep();
        manager->OnLateUpdate();
        cornerRays += dummy->LastRayCount() > 1 ? 1 : 0;
    }
};

} // namespace


namespace {

CityCamera& City()
{
    static CityCamera city;
    return city;
}

void BM_CameraLateFrameOverTheCity(benchmark::State& state)
{
    CityCamera& city = City();
    if (!city.ok) {
        state.SkipWithError("no city");
        return;
    }
    for (int i = 0; i < 600; ++i) {
        city.Frame(); // warm-up: the dummy's buffers reach their size
    }
    city.cornerRays = 0;
    const long startFrame = city.frame;
    const long long startAllocations = g_allocations.load();
    for (auto _ : state) {
        city.Frame();
    }
    const long frames = city.frame - startFrame;
    const double allocations = static_cast<double>(g_allocations.load() - startAllocations) / static_cast<double>(frames);
    state.counters["corner_ray_share"] = static_cast<double>(city.cornerRays) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] = allocations;
    std::printf("CameraBench: %ld frames, %.1f %% with the corner rays, %.3f allocations per frame\n", frames,
                100.0 * static_cast<double>(city.cornerRays) / static_cast<double>(frames), allocations);
}
BENCHMARK(BM_CameraLateFrameOverTheCity)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
