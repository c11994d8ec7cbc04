#pragma once

// A camera rig for the camera tests: an engine with physics, the game camera, the camera manager with its
// behaviours below it, a box dummy, the input channels and small stand-ins for the services the manager
// asks (preferences, map, water, NPCs, pedestrians). Time is driven by hand, one frame at a time.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "game/framework/data/Dialing.h"
#include "game/npc/INPCManager.h"
#include "game/npc/IPedestrianManager.h"
#include "game/player/camera/CameraDummies.h"
#include "game/player/camera/CameraManager.h"
#include "game/player/input/InputManager.h"
#include "game/services/preferences/IPreferenceManager.h"
#include "game/world/IMapManager.h"
#include "game/world/IWaterManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace camera_test {

namespace Cam = Zumbra::Velk::Mission::Camera;
namespace Prefs = Zumbra::Velk::Global::Preferences;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

/// An in-memory preference store.
class FakePreferences final : public Prefs::IPreferenceManager {
public:
    std::map<std::string, Prefs::PreferenceValue, std::less<>> values;
    void EmergencySave() override {}
    void SaveRawValue(std::string_view key, Prefs::PreferenceValue value) override
    {
        values[std::string(key)] = std::move(value);
    }
    Prefs::PreferenceValue LoadRawValue(std::string_view key, Prefs::PreferenceValue defaultValue) override
    {
        const auto found = values.find(key);
        if (found != values.end()) {
            return found->second;
        }
        values[std::string(key)] = defaultValue;
        return defaultValue;
    }
};

/// Remembers the last map rotation.
class FakeMap final : public Zumbra::Velk::Mission::Map::IMapManager {
public:
    float rotation = -1.0f;
    int calls = 0;
    void SetMapRotation(float yRotation) override
    {
        rotation = yRotation;
        ++calls;
    }
};

/// One flat water surface over the whole world at `height`.
class FakeWater final : public Zumbra::Velk::Mission::Water::IWaterManager {
public:
    float height = 0.0f;
    float underwaterDepth = 1.5f;
    using Type = Zumbra::Velk::Mission::Water::WaterInteractionType;
    Type GetWaterInteractionType(const Vector3& position) const override
    {
        float h = 0.0f;
        return GetWaterInteractionType(position, h);
    }
    Type GetWaterInteractionType(const Vector3& position, float& waterHeight) const override
    {
        waterHeight = height;
        if (position.y > height) {
            return Type::None;
        }
        return position.y < height - underwaterDepth ? Type::Underwater : Type::Swiming;
    }
};

/// The ids an NPC or pedestrian manager owns.
template <class I>
class FakeOwner final : public I {
public:
    std::set<int> ids;
    bool IsContainsID(int id) const override { return ids.count(id) != 0; }
};
using FakeNpcs = FakeOwner<Zumbra::Velk::Mission::NPC::INPCManager>;
using FakePedestrians = FakeOwner<Zumbra::Velk::Mission::Pedestrians::IPedestrianManager>;

/// A runtime entity id on a root object.
class WithId final : public engine::Component, public Zumbra::Velk::Mission::RuntimeID::IWithID {
public:
    int id = -1;
    int ID() const override { return id; }
};

/// Sets an Inject field of `object` (registered class T) to the given beans.
template <class T>
void Inject(T& object, std::string_view name, std::vector<engine::ObjectView> beans)
{
    const engine::TypeInfo& type = engine::TypeOf<T>();
    const engine::FieldInfo* field = type.FindField(name);
    if (field == nullptr) {
        throw std::logic_error("no field " + std::string(name));
    }
    if (!field->SetInjected(type.CastTo(&object, field->Owner()), std::span<const engine::ObjectView>(beans))) {
        throw std::logic_error("the bean does not fit " + std::string(name));
    }
}

template <class B>
engine::ObjectView View(B* bean)
{
    return engine::ObjectView::From(bean);
}

/// A static box of `size` centred at `centre`, on the default layer.
inline engine::BoxCollider* AddWall(engine::Engine& engine, const Vector3& centre, const Vector3& size,
                                    const char* name = "Wall")
{
    engine::SceneObject* wall = engine.CreateObject(name);
    wall->GetTransform()->SetPosition(centre);
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
}

/// The rig. Add behaviours, then Start(); the target stands at the origin facing +z.
struct CameraRig {
    engine::Engine engine;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(&engine);
    Zumbra::Velk::Common::Input::InputManager* input = nullptr;
    FakePreferences preferences;
    FakeMap map;
    FakeWater water;
    FakeNpcs npcs;
    FakePedestrians pedestrians;
    engine::Camera* camera = nullptr;
    Cam::BoxCameraDummy* dummy = nullptr;
    engine::SceneObject* managerObject = nullptr;
    Cam::CameraManager* manager = nullptr;
    engine::Transform* target = nullptr;
    bool withWater = false;

    CameraRig()
    {
        input = engine.CreateObject("Input")->AddComponent<Zumbra::Velk::Common::Input::InputManager>();
        input->PostResolved();
        engine::SceneObject* cameraObject = engine.CreateObject("GameCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetNearClipPlane(0.3f);
        engine::SceneObject* dummyObject = engine.CreateObject("CameraDummy");
        dummyObject->SetLayer(engine::LayerMask::kIgnoreRaycastLayer);
        dummyObject->AddComponent<engine::Rigidbody>();
        dummyObject->AddComponent<engine::BoxCollider>();
        dummy = dummyObject->AddComponent<Cam::BoxCameraDummy>();
        managerObject = engine.CreateObject("Camera");
        manager = managerObject->AddComponent<Cam::CameraManager>();
        manager->EngineCamera = engine::Handle<engine::Camera>(camera);
        target = engine.CreateObject("Player")->GetTransform();
    }

    /// A behaviour on its own child of the manager's object, in the order added.
    template <class B>
    B* AddBehaviour(const char* name = "Behaviour")
    {
        engine::SceneObject* child = engine.CreateObject(name);
        child->GetTransform()->SetParent(managerObject->GetTransform(), false);
        return child->AddComponent<B>();
    }

    /// Injects the stand-ins and starts the manager, following the target.
    void Start(bool follow = true)
    {
        Inject(*manager, "inputManager", {View(static_cast<Zumbra::Velk::Common::Input::IInputManager*>(input))});
        Inject(*manager, "cameraDummy", {View(static_cast<Cam::ICameraDummy*>(dummy))});
        Inject(*manager, "preferenceManager", {View(static_cast<Prefs::IPreferenceManager*>(&preferences))});
        Inject(*manager, "mapManagers", {View(static_cast<Zumbra::Velk::Mission::Map::IMapManager*>(&map))});
        if (withWater) {
            Inject(*manager, "waterManagers", {View(static_cast<Zumbra::Velk::Mission::Water::IWaterManager*>(&water))});
        }
        Inject(*manager, "npcManagers", {View(static_cast<Zumbra::Velk::Mission::NPC::INPCManager*>(&npcs))});
        Inject(*manager, "pedestrianManagers",
               {View(static_cast<Zumbra::Velk::Mission::Pedestrians::IPedestrianManager*>(&pedestrians))});
        if (follow) {
            manager->FollowTarget = engine::Handle<engine::Transform>(target);
        }
        manager->PostResolved();
    }

    /// One engine frame of `dt` seconds (physics steps run as they fall due).
    void Frame(float dt = 1.0f / 50.0f) { engine.Step(dt); }
    void Frames(int n, float dt = 1.0f / 50.0f)
    {
        for (int i = 0; i < n; ++i) {
            Frame(dt);
        }
    }
    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }
    Quaternion CameraRotation() const { return camera->GetTransform()->Rotation(); }
};

} // namespace camera_test
