#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/components/Renderer.h"

#include <cstdint>

namespace engine {

enum class LightType : std::uint8_t { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : std::uint8_t { None = 0, Hard = 1, Soft = 2 };
ENGINE_ENUM(LightType, "engine.LightType", {"Spot", LightType::Spot}, {"Directional", LightType::Directional},
            {"Point", LightType::Point})
ENGINE_ENUM(LightShadows, "engine.LightShadows", {"None", LightShadows::None}, {"Hard", LightShadows::Hard},
            {"Soft", LightShadows::Soft})

/// A light. The render system lights the scene with the first enabled directional light (along its forward
/// axis) plus the ambient light; switching lights on and off is enabling and disabling them.
class Light final : public Component {
    ENGINE_TYPE(Light, Component)

public:
    ENGINE_CLONEABLE(Light)
    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;

    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    LightShadows Shadows() const { return shadows_; }
    void SetShadows(LightShadows shadows) { shadows_ = shadows; }

    void OnEnable() override;
    void OnDisable() override;

    RegistrySlot registrySlot;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    LightShadows shadows_ = LightShadows::None;
};

/// Scene-wide lighting values.
class RenderSettings {
public:
    static Color AmbientLight();
    static void SetAmbientLight(const Color& color);
    /// What cameras with Skybox clear flags clear to.
    static Color SkyColor();
    static void SetSkyColor(const Color& color);
};

} // namespace engine
