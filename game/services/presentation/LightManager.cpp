/*
 * Keeps each known light on only while its type equals the manager's current light type. Lights
 * come in by two routes: a LightInstance registers itself once resolved, and loading a location
 * scene collects those listed in its LocationLightsHelper. The manager holds them as plain
 * pointers in a global and a local list, and unloading a location scene empties the local one.
 */
#include "game/services/presentation/LightManager.h"

#include "engine/core/Scene.h"

ENGINE_REFLECT(Zumbra::Velk::Global::Lights::LightInstance, "Zumbra.Velk.Global.Lights.LightInstance")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved>();
    t.Mark<Zumbra::Velk::Global::Lights::ILightManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(lightManager);
    ENGINE_FIELD(lightType);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Lights::LocationLightsHelper::LocationLight,
               "Zumbra.Velk.Global.Lights.LocationLightsHelper.LocationLight")
{
    ENGINE_FIELD(lightInstance);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Lights::LocationLightsHelper, "Zumbra.Velk.Global.Lights.LocationLightsHelper")
{
    ENGINE_FIELD(lights);
}
ENGINE_REFLECT(Zumbra::Velk::Global::Lights::LightManager, "Zumbra.Velk.Global.Lights.LightManager")
{
    t.Implements<Zumbra::Velk::Global::Lights::ILightManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    t.Mark<Zumbra::Velk::Global::Scenes::ILoadSceneManager>(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(loadSceneManager);
}

namespace Zumbra::Velk::Global::Lights {

using Common::EventController::EventContextType;
using Common::EventController::Listener;

void LightInstance::ToggleLight(bool status)
{
    if (engine::SceneObject* object = GetSceneObject()) {
        object->SetActive(status);
    }
}

void LightInstance::PostResolved()
{
    // Without a manager the light stays unregistered and keeps whatever state it had.
    if (lightManager != nullptr) {
        lightManager->RegisterLight(this, contextType);
    }
}

// Appends pointers to the helper's own elements without clearing the list, so those elements must
// stay in place for as long as the list is used.
void LocationLightsHelper::GetLights(std::vector<ILight*>& list)
{
    for (LocationLight& light : lights) {
        list.push_back(&light);
    }
}

void LightManager::PostResolved()
{
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(Listener<Scenes::SceneEventParametrs>::Bind(this, &LightManager::OnSceneLoad),
                                                              EventContextType::Global);
        loadSceneManager->AddListener<Scenes::UnloadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &LightManager::OnSceneUnload), EventContextType::Global);
    }
    // Asks for the state directly, because a mission scene loaded before the listeners were added
    // raises no event for them. Without a scene manager the menu lights are chosen.
    const bool inMission = loadSceneManager != nullptr && loadSceneManager->IsAnyMissionSceneLoaded();
    SwitchLight(inMission ? LightType::Location : LightType::Menu);
}

void LightManager::ApplyAll()
{
    for (ILight* light : globalContextLights) {
        light->ToggleLight(light->GetLightType() == currentLightType);
    }
    for (ILight* light : localContextLights) {
        light->ToggleLight(light->GetLightType() == currentLightType);
    }
}

void LightManager::SwitchLight(LightType lightType)
{
    // Lights are left untouched when the type does not change, so code that adds lights must set
    // their state itself, as RegisterLight and OnSceneLoad do.
    if (lightType == currentLightType) {
        return;
    }
    currentLightType = lightType;
    ApplyAll();
}

void LightManager::RegisterLight(ILight* light, EventContextType contextType)
{
    if (light == nullptr) {
        return;
    }
    light->ToggleLight(light->GetLightType() == currentLightType);
    // A light with any other context has been toggled once above but is not kept, so later
    // switches do not reach it.
    if (contextType == EventContextType::Global) {
        globalContextLights.push_back(light);
    } else if (contextType == EventContextType::Scene) {
        localContextLights.push_back(light);
    }
}

void LightManager::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location || e.Scene == nullptr) {
        return;
    }
    std::vector<engine::SceneObject*> roots;
    e.Scene->GetRootObjects(roots);
    for (engine::SceneObject* root : roots) {
        if (auto* helper = root->GetComponentInChildren<LocationLightsHelper>(true)) {
            helper->GetLights(localContextLights);
            // The collected lights have not been toggled yet; this brings them in line with the
            // current type, which loading a scene does not change. The search ends at the first
            // root with a helper.
            ApplyAll();
            return;
        }
    }
}

void LightManager::OnSceneUnload(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType == Scenes::SceneType::Location) {
        // Also drops lights that registered themselves with the Scene context. They are not
        // toggled, and global lights remain listed.
        localContextLights.clear();
    }
}

} // namespace Zumbra::Velk::Global::Lights
