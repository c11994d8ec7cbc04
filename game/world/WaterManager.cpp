/*
 * Answers what kind of water lies at a position and switches the world between its surface and
 * underwater looks. A location load reaches OnSceneLoad, which looks for a WaterHelper and passes
 * it to TakeWater; that refills waterAreas for the position queries and waterObjects for the look
 * switch. ToggleUnderwaterEffect changes the look objects, the camera background and the overlay,
 * whose fade then runs in its own OnUpdate. PostResolved has to come first on both components: it
 * subscribes the manager to scene loads and stores the overlay's full alpha.
 */
#include "game/world/WaterManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/components/Renderer.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/player/ICameraManager.h"
#include "game/services/scenes/ILoadSceneManager.h"

#include <limits>
#include <stdexcept>

ENGINE_REFLECT(Zumbra::Velk::Mission::Water::WaterObject, "Zumbra.Velk.Mission.Water.WaterObject")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Object);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Water::WaterHelper, "Zumbra.Velk.Mission.Water.WaterHelper")
{
    ENGINE_FIELD(helpers);
    ENGINE_FIELD(waterObjects);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Water::UnderwaterVisualEffect, "Zumbra.Velk.Mission.Water.UnderwaterVisualEffect")
{
    t.Implements<Zumbra::Velk::Mission::Water::IUnderwaterVisualEffect, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(underwaterSprite);
}
ENGINE_REFLECT(Zumbra::Velk::Mission::Water::WaterManager, "Zumbra.Velk.Mission.Water.WaterManager")
{
    t.Implements<Zumbra::Velk::Mission::Water::IWaterManager, Zumbra::Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(walkOffset);
    ENGINE_FIELD(getOutOffset);
    ENGINE_FIELD(swimOffset);
    ENGINE_FIELD(underwaterOffset);
    ENGINE_FIELD(underwaterCameraBackgroundColor);
    ENGINE_FIELD(findWaterOnStart);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(underwaterVisualEffect);
}

namespace Zumbra::Velk::Mission::Water {

using Common::EventController::EventContextType;
using Common::EventController::Listener;
namespace Scenes = Global::Scenes;

// ---------------------------------------------------------------------------------------------------------------
// Overlay

void UnderwaterVisualEffect::PostResolved()
{
    if (engine::SceneObject* own = GetSceneObject()) {
        own->SetActive(true);
    }
    if (engine::Image* overlay = underwaterSprite.Get()) {
        // The authored alpha is the full opacity; the hidden overlay starts from clear, so the first dive fades in.
        engine::Color color = overlay->GetColor();
        uwSpriteStartAlpha = color.a;
        color.a = 0.0f;
        overlay->SetColor(color);
        if (engine::SceneObject* object = overlay->GetSceneObject()) {
            object->SetActive(false);
        }
    }
    // A time at or past UnderwaterEffectLerpTime means that no fade is running, so OnUpdate stays
    // idle until a toggle sets the clock to 0.
    uwCurrentTime = 2.0f;
}

void UnderwaterVisualEffect::ToggleUnderwaterEffect(bool status)
{
    // Without this check, a caller repeating the same status would keep setting the clock back to
    // 0 and hold up the fade.
    if (status == uwCurrentStatus) {
        return;
    }
    uwCurrentTime = 0.0f;
    uwCurrentStatus = status;
}

void UnderwaterVisualEffect::OnUpdate()
{
    if (uwCurrentTime >= UnderwaterEffectLerpTime) {
        return;
    }
    // A paused game holds the fade where it is.
    const float deltaTime = engine::Time::DeltaTime();
    if (deltaTime <= 0.0f) {
        return;
    }
    uwCurrentTime += deltaTime;
    engine::Image* overlay = underwaterSprite.Get();
    if (overlay == nullptr) {
        return;
    }
    // Since the start moves along, the fade runs ahead of a straight line: with a full alpha of
    // 0.8 and steps of 0.25 s, it goes 0.2, 0.5, 0.725, 0.8.
    engine::Color color = overlay->GetColor();
    const float target = uwCurrentStatus ? uwSpriteStartAlpha : 0.0f;
    // Each frame starts from the alpha reached so far; the clamped factor lands on the target after a second.
    color.a = engine::Mathf::Lerp(color.a, target, uwCurrentTime / UnderwaterEffectLerpTime);
    overlay->SetColor(color);
    // The object turns active with the first visible alpha and inactive once a fade out has
    // reached 0.
    if (engine::SceneObject* object = overlay->GetSceneObject()) {
        object->SetActive(color.a > 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Water service

void WaterManager::PostResolved()
{
    // The depth classes are tested in this order. Equal offsets pass and leave the class between
    // them empty.
    if (walkOffset > swimOffset || swimOffset > underwaterOffset) {
        throw std::runtime_error("WaterManager: incorrect offset parameters");
    }
    // When this condition fails, no listener is added and the water has to come from a direct call
    // to TakeWater.
    if (findWaterOnStart && loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &WaterManager::OnSceneLoad), EventContextType::Scene);
    }
}

// Where volumes overlap, the first in the helper's order decides the surface height. The pointer
// leads into waterAreas, so it must not be kept across TakeWater.
const engine::Bounds* WaterManager::FindVolume(const engine::Vector3& position) const
{
    for (const engine::Bounds& area : waterAreas) {
        if (area.Contains(position)) {
            return &area;
        }
    }
    return nullptr;
}

WaterInteractionType WaterManager::GetWaterInteractionType(const engine::Vector3& position) const
{
    float waterHeight = 0.0f;
    return GetWaterInteractionType(position, waterHeight);
}

WaterInteractionType WaterManager::GetWaterInteractionType(const engine::Vector3& position, float& waterHeight) const
{
    const engine::Bounds* volume = FindVolume(position);
    waterHeight = volume != nullptr ? volume->Max().y : 0.0f;
    if (volume == nullptr || position.y > waterHeight - walkOffset) {
        return WaterInteractionType::None;
    }
    if (position.y > waterHeight - swimOffset) {
        return WaterInteractionType::Walking;
    }
    if (position.y > waterHeight - underwaterOffset) {
        return WaterInteractionType::Swiming;
    }
    return WaterInteractionType::Underwater;
}

bool WaterManager::IsInWater(const engine::Vector3& position) const
{
    // Ignores walkOffset, so a position just below the surface is in water here while
    // GetWaterInteractionType still answers None.
    return FindVolume(position) != nullptr;
}

float WaterManager::GetWorldOceanLevel() const
{
    if (waterAreas.empty()) {
        engine::Log::Warning("There are no water in scene!");
        return std::numeric_limits<float>::lowest();
    }
    // Surfaces at 10 and 4 with the default swimOffset of 1.2 give 4 - 1.2 = 2.8.
    float lowest = std::numeric_limits<float>::max();
    for (const engine::Bounds& area : waterAreas) {
        lowest = std::min(lowest, area.Max().y);
    }
    return lowest - swimOffset;
}

void WaterManager::ToggleUnderwaterEffect(bool status)
{
    // The status starts as false, so asking for the surface look before any dive changes nothing.
    if (status == currentUnderwaterEffectStatus) {
        return;
    }
    for (const WaterObject& waterObject : waterObjects) {
        if (engine::SceneObject* object = waterObject.Object.Get()) {
            // UnderWater objects follow status and TopWater objects its opposite, so the two
            // groups swap.
            object->SetActive((waterObject.Type == WaterObjectType::UnderWater) == status);
        }
    }
    // The game camera comes with the player; a mission without one keeps its camera as it is.
    if (cameraManager == nullptr) {
        cameraManager = Corvane::Core::FindOptionalBean<Camera::ICameraManager>(Corvane::Core::SceneContext::InstanceOrNull());
    }
    if (cameraManager != nullptr) {
        if (status) {
            cameraManager->SetBackgroundColor(underwaterCameraBackgroundColor);
            cameraManager->SetClearFlags(engine::CameraClearFlags::SolidColor);
        } else {
            // The background colour can stay as it was, since the skybox is drawn in its place.
            cameraManager->SetClearFlags(engine::CameraClearFlags::Skybox);
        }
    }
    if (underwaterVisualEffect != nullptr) {
        underwaterVisualEffect->ToggleUnderwaterEffect(status);
    }
    currentUnderwaterEffectStatus = status;
}

void WaterManager::TakeWater(const WaterHelper* helper)
{
    // A new location brings its own water: the volumes of the one before are not in this city.
    ToggleUnderwaterEffect(false);
    // Clearing must follow the switch to the surface look, which still needs the old waterObjects
    // to set them back.
    waterAreas.clear();
    waterObjects.clear();
    if (helper != nullptr) {
        for (const engine::Handle<engine::SceneObject>& handle : helper->GetHelpers()) {
            engine::SceneObject* object = handle.Get();
            const engine::Renderer* renderer = object != nullptr ? object->GetComponent<engine::Renderer>() : nullptr;
            if (renderer == nullptr) {
                continue;
            }
            // The world box is stored by value, so the volume stays in place after its marker
            // object is hidden.
            waterAreas.push_back(renderer->WorldBounds());
            object->SetActive(false);
        }
        waterObjects = helper->GetWaterObjects();
        for (const WaterObject& waterObject : waterObjects) {
            if (engine::SceneObject* object = waterObject.Object.Get()) {
                // Matches the surface status set at the top of this method; a later dive swaps the
                // groups.
                object->SetActive(waterObject.Type == WaterObjectType::TopWater);
            }
        }
    }
    // Also reached with a null helper: position queries then answer None and the ocean level is
    // the lowest float.
    if (waterAreas.empty()) {
        engine::Log::Warning("Can not find water objects in game location");
    }
}

void WaterManager::OnSceneLoad(const Scenes::SceneEventParametrs& e)
{
    // Loads of other scene types leave the current water untouched.
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location) {
        return;
    }
    const WaterHelper* helper = nullptr;
    if (e.Scene != nullptr) {
        std::vector<engine::SceneObject*> roots;
        e.Scene->GetRootObjects(roots);
        for (engine::SceneObject* root : roots) {
            if ((helper = root->GetComponentInChildren<WaterHelper>(true)) != nullptr) {
                break;
            }
        }
    }
    // The engine-wide search is only the fallback, so a helper in the loaded scene wins over one
    // elsewhere.
    if (helper == nullptr) {
        if (engine::Engine* engine = GetEngine()) {
            helper = engine->FindObjectOfType<WaterHelper>(true);
        }
    }
    // Called even when no helper was found, so that the previous location's volumes are dropped.
    TakeWater(helper);
}

} // namespace Zumbra::Velk::Mission::Water
