#include "engine/render/RenderTypes.h"

#include "engine/core/ReflectionMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

ENGINE_REFLECT(engine::Camera, "engine.Camera")
{
    t.Property("fieldOfView", &engine::Camera::FieldOfView, &engine::Camera::SetFieldOfView);
    t.Property("nearClipPlane", &engine::Camera::NearClipPlane, &engine::Camera::SetNearClipPlane);
    t.Property("farClipPlane", &engine::Camera::FarClipPlane, &engine::Camera::SetFarClipPlane);
    t.Property("orthographic", &engine::Camera::Orthographic, &engine::Camera::SetOrthographic);
    t.Property("orthographicSize", &engine::Camera::OrthographicSize, &engine::Camera::SetOrthographicSize);
    t.Property("clearFlags", &engine::Camera::ClearFlags, &engine::Camera::SetClearFlags);
    t.Property("backgroundColor", &engine::Camera::BackgroundColor, &engine::Camera::SetBackgroundColor);
    t.Property("cullingMask", &engine::Camera::CullingMask, &engine::Camera::SetCullingMask);
    t.Property("depth", &engine::Camera::Depth, &engine::Camera::SetDepth);
    t.Property("rect", &engine::Camera::ViewportRect, &engine::Camera::SetViewportRect);
}

ENGINE_REFLECT(engine::Light, "engine.Light")
{
    t.Property("type", &engine::Light::Type, &engine::Light::SetType);
    t.Property("color", &engine::Light::GetColor, &engine::Light::SetColor);
    t.Property("intensity", &engine::Light::Intensity, &engine::Light::SetIntensity);
    t.Property("shadows", &engine::Light::Shadows, &engine::Light::SetShadows);
}

namespace engine {

void RegisterRenderTypes()
{
    TypeOf<Camera>();
    TypeOf<Light>();
}

} // namespace engine
