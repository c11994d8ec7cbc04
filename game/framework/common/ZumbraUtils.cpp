/*
 * Draws random values, compares floats with a tolerance, clears a transform's children, caches
 * shader property ids and answers queries about the UI camera. The random helpers here draw from
 * the engine's global generator, so they advance one shared sequence. The camera manager stores
 * the camera's transform in PostResolved; position and direction queries read that stored handle
 * and give zero until the hook has run.
 */
#include "game/framework/common/ZumbraUtils.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/components/Camera.h"
#include "engine/render/assets/Material.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>

ENGINE_REFLECT(Zumbra::Velk::Common::UICameraManager, "Zumbra.Velk.Common.UICameraManager")
{
    t.Implements<IUICameraManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(uiCamera);
}

namespace Zumbra::Velk::Common {

engine::Vector3 ZumbraUtils::RandomPointOnCircleEdge(float radius)
{
    // The point inside the circle is scaled to length 1, then by radius: (0.3, 0.4) has length
    // 0.5, becomes (0.6, 0.8), and radius 10 gives (6, 0, 8).
    engine::Vector2 inside = engine::GlobalRandom().InsideUnitCircle();
    const float length = std::sqrt(inside.x * inside.x + inside.y * inside.y);
    // The exact centre has no direction and dividing by its length would give NaN, so the x axis
    // is used.
    if (length <= 0.0f) {
        inside = {1.0f, 0.0f};
    } else {
        inside = {inside.x / length, inside.y / length};
    }
    return {inside.x * radius, 0.0f, inside.y * radius};
}

void ZumbraUtils::ApplicationQuit() { engine::Application::Quit(); }

void UICameraManager::PostResolved()
{
    if (engine::Camera* camera = uiCamera.Get()) {
        // Captured once: assigning another uiCamera later changes the clip plane and viewport
        // results, but not the position or right direction.
        cameraTransform = engine::Handle<engine::Transform>(camera->GetTransform());
    }
}

engine::Vector3 UICameraManager::GetCameraPosition() const
{
    const engine::Transform* t = cameraTransform.Get();
    return t != nullptr ? t->Position() : engine::Vector3::Zero();
}

engine::Vector3 UICameraManager::GetCameraRightDirection() const
{
    const engine::Transform* t = cameraTransform.Get();
    return t != nullptr ? t->Right() : engine::Vector3::Zero();
}

void UICameraManager::SetMenuCameraState(bool state)
{
    if (engine::Camera* camera = uiCamera.Get()) {
        camera->GetSceneObject()->SetActive(state);
    }
}

float UICameraManager::GetFarClipPlane() const
{
    const engine::Camera* camera = uiCamera.Get();
    return camera != nullptr ? camera->FarClipPlane() : 0.0f;
}

engine::Vector3 UICameraManager::ViewportToWorldPoint(const engine::Vector3& pos) const
{
    const engine::Camera* camera = uiCamera.Get();
    return camera != nullptr ? camera->ViewportToWorldPoint(pos) : engine::Vector3::Zero();
}

} // namespace Zumbra::Velk::Common

namespace Zumbra {

float RangedFloat::Random() const { return engine::GlobalRandom().Range(minValue, maxValue); }

bool RangedFloat::InRange(float v) const
{
    // With bounds 1 and 5, 5.000001 is not below 5 but lies within the tolerance of about
    // 0.000005, so it counts as inside.
    return (v > minValue || ExtensionMethods::Approximately(v, minValue)) &&
           (v < maxValue || ExtensionMethods::Approximately(v, maxValue));
}

bool ExtensionMethods::Approximately(float a, float b)
{
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The tolerance grows with the larger magnitude: 1000 and 1000.0005 differ by about 0.0005,
    // under 0.001, and match. The floor makes 0 equal 0, because the strict comparison 0 < 0 would
    // fail.
    return std::fabs(b - a) < std::max(0.000001f * scale, 8.0f * std::numeric_limits<float>::denorm_min());
}

void ExtensionMethods::DestroyChildrens(engine::Transform& transform)
{
    // Works on a copy, since detaching or destroying a child changes the parent's own list during
    // the loop.
    std::vector<engine::Transform*> children = transform.Children();
    for (engine::Transform* child : children) {
        engine::SceneObject* object = child->GetSceneObject();
        if (engine::Application::IsPlaying()) {
            child->SetParent(nullptr, true);
            engine::Destroy(object);
        } else if (engine::Engine* engine = object->GetEngine()) {
            engine->DestroyImmediate(object);
        }
    }
}

} // namespace Zumbra

namespace Zumbra::Shaders {

namespace {
std::atomic<int> g_lookups{0};
} // namespace

int ZumbraShaderHelper::PropertyToID(std::string_view name)
{
    ++g_lookups;
    // The renderer's own ids: materials are painted through them.
    return engine::Shader::PropertyToId(name);
}

int ZumbraShaderHelper::LookupCount() { return g_lookups.load(); }

int ZumbraShaderHelper::GetRedPropertyID()
{
    // -1 means not looked up yet; once the id is cached, further calls leave LookupCount
    // unchanged.
    if (redID == -1) {
        redID = PropertyToID("_ColorVar0");
    }
    return redID;
}

int ZumbraShaderHelper::GetGreenPropertyID()
{
    if (greenID == -1) {
        greenID = PropertyToID("_ColorVar1");
    }
    return greenID;
}

} // namespace Zumbra::Shaders
