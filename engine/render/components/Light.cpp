/*
 * Enters enabled lights in the render registry and takes them out on disabling or destruction, and
 * holds the ambient and sky colours as process-wide values that all engines and scenes share.
 */
#include "engine/render/components/Light.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

namespace {
Color gAmbient{0.4f, 0.4f, 0.45f, 1.0f};
Color gSky{0.53f, 0.72f, 0.92f, 1.0f};
} // namespace

Light::~Light()
{
    RenderRegistry::Remove(this);
}

void Light::OnEnable()
{
    RenderRegistry::Add(this);
}

void Light::OnDisable()
{
    RenderRegistry::Remove(this);
}

Color RenderSettings::AmbientLight() { return gAmbient; }
void RenderSettings::SetAmbientLight(const Color& color) { gAmbient = color; }
Color RenderSettings::SkyColor() { return gSky; }
void RenderSettings::SetSkyColor(const Color& color) { gSky = color; }

} // namespace engine
