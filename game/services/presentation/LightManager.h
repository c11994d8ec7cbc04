#pragma once

// The menu's lights and the location's lights: exactly those of the current light type are on.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/events/EventCore.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <vector>

namespace Zumbra::Velk::Global::Lights {

enum class LightType : int { None = 0, Menu = 1, Location = 2 };
ENGINE_ENUM(LightType, "Zumbra.Velk.Global.Lights.LightType", {"None", LightType::None}, {"Menu", LightType::Menu},
            {"Location", LightType::Location})

/// A switchable light.
class ILight {
public:
    virtual ~ILight() = default;
    virtual void ToggleLight(bool status) = 0;
    virtual LightType GetLightType() const = 0;
};

class ILightManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(ILightManager, "Zumbra.Velk.Global.Lights.ILightManager", Corvane::Core::IBean)
    /// Switches the light for the current type and keeps it (Global: for the run, Scene: until a location unloads).
    virtual void RegisterLight(ILight* lightInstance, Common::EventController::EventContextType contextType) = 0;
    /// Switches on exactly the lights of the type; the current type changes nothing.
    virtual void SwitchLight(LightType lightType) = 0;
};

/// A light that registers itself at its post-resolution.
class LightInstance final : public engine::Component, public ILight, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LightInstance, engine::Component)
public:
    LightType lightType = LightType::None;
    Common::EventController::EventContextType contextType = Common::EventController::EventContextType::Global;
    ILightManager* lightManager = nullptr;

    void ToggleLight(bool status) override;
    LightType GetLightType() const override { return lightType; }
    void PostResolved() override;
};

/// The lights of a location scene, picked up when the location loads.
class LocationLightsHelper final : public engine::Component {
    ENGINE_COMPONENT(LocationLightsHelper, engine::Component)
public:
    /// One light of the location; always of the location type.
    struct LocationLight final : public ILight {
        ENGINE_TYPE(LocationLight, void)
        engine::Handle<engine::SceneObject> lightInstance;
        void ToggleLight(bool status) override
        {
            if (engine::SceneObject* object = lightInstance.Get()) {
                object->SetActive(status);
            }
        }
        LightType GetLightType() const override { return LightType::Location; }
    };
    std::vector<LocationLight> lights;
    /// Appends all its lights.
    void GetLights(std::vector<ILight*>& list);
};

/// The light service, a bean of the global context.
class LightManager final : public engine::Component, public ILightManager, public Corvane::Core::IPostResolved {
    ENGINE_COMPONENT(LightManager, engine::Component)
public:
    LightManager() = default;
    LightManager(const LightManager& other) : engine::Component(other) {}

    Scenes::ILoadSceneManager* loadSceneManager = nullptr;

    void RegisterLight(ILight* lightInstance, Common::EventController::EventContextType contextType) override;
    void SwitchLight(LightType lightType) override;
    /// Subscribes to scene loads and unloads and starts with the menu or location type.
    void PostResolved() override;
    LightType CurrentLightType() const { return currentLightType; }

private:
    void ApplyAll();
    void OnSceneLoad(const Scenes::SceneEventParametrs& e);
    void OnSceneUnload(const Scenes::SceneEventParametrs& e);

    std::vector<ILight*> globalContextLights;
    std::vector<ILight*> localContextLights;
    LightType currentLightType = LightType::None;
};

} // namespace Zumbra::Velk::Global::Lights
