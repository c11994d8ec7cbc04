#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/device/RenderDevice.h"
#include "engine/render/assets/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a shader draws; settings record for Shader::Create.
struct ShaderSettings {
    std::string name;
    bool lit = true;                  ///< lit by the directional and ambient light
    GpuBlend blend = GpuBlend::Opaque;
    int lod = 100;                    ///< above the global maximum the shader falls back to unlit drawing
    int renderQueue = 2000;           ///< opaque 2000, transparent 3000; lower draws first
    std::vector<std::string> properties = {"_Color", "_MainTex"}; ///< names HasProperty answers true for
};

/// A shader as the engine knows it: how its materials draw. Built-in names: "Standard", "Unlit/Color",
/// "Unlit/Texture", "Unlit/Transparent", "Sprites/Default", "UI/Default", "Particles/Additive",
/// "Particles/Alpha Blended"; other names are made on first Find as lit opaque shaders. Names containing "Paint"
/// ("Vehicle/Paint") declare "_ColorVar0" and "_ColorVar1": the vertex colour's red and green weigh those two colours
/// and its blue the material colour. Every shader honours "_UVOffsetX"/"_UVOffsetY" (texture offset), "_Progress"
/// (the share of u drawn) and an opaque material's colour alpha below 1 (drawn blended, for fading).
class Shader {
public:
    explicit Shader(ShaderSettings settings);

    /// The shader of that name, made on first use (never null).
    static Shader* Find(std::string_view name);
    /// Registers a shader with its own settings; replaces none (returns the existing one of that name).
    static Shader* Create(const ShaderSettings& settings);
    /// A stable id for a property name (the same name always gives the same id, never 0).
    static int PropertyToId(std::string_view name);
    /// The name of a property id; empty for an unknown id.
    static const std::string& PropertyName(int id);
    /// The highest shader level of detail drawn in full (default 1000).
    static int GlobalMaximumLOD();
    static void SetGlobalMaximumLOD(int lod);

    const std::string& Name() const { return settings_.name; }
    const ShaderSettings& Settings() const { return settings_; }
    int MaximumLOD() const { return settings_.lod; }
    /// True when the shader declares the property.
    bool HasProperty(int id) const;
    /// Lit unless its level of detail is above the global maximum.
    bool DrawsLit() const { return settings_.lit && settings_.lod <= GlobalMaximumLOD(); }

private:
    ShaderSettings settings_;
    std::vector<int> propertyIds_;
};

/// A set of shaders to compile ahead of play ("warm up") so the first frames do not stall.
class ShaderVariantCollection {
public:
    /// Adds a shader; false when it was already in.
    bool Add(const Shader* shader);
    int ShaderCount() const { return static_cast<int>(shaders_.size()); }
    /// Compiles every shader on the installed device; true when all compiled (also true without a device, where
    /// there is nothing to compile).
    bool WarmUp();
    /// True after a successful WarmUp, until shaders are added.
    bool IsWarmedUp() const { return warmed_; }

private:
    std::vector<const Shader*> shaders_;
    bool warmed_ = false;
};

/// Named float, colour and texture values, shared by materials and per-renderer property blocks.
class PropertySheet {
public:
    void SetFloat(int id, float value);
    void SetColor(int id, const Color& value);
    void SetTexture(int id, std::shared_ptr<Texture> value);
    /// The float of that id; false (value untouched) when not set.
    bool TryGetFloat(int id, float& value) const;
    bool TryGetColor(int id, Color& value) const;
    bool TryGetTexture(int id, std::shared_ptr<Texture>& value) const;
    bool Has(int id) const;
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    enum class Kind : std::uint8_t { Float, Color, Texture };
    struct Entry {
        int id;
        Kind kind;
        float f = 0;
        Color c;
        std::shared_ptr<Texture> t;
    };
    Entry& Slot(int id, Kind kind);
    const Entry* Find(int id, Kind kind) const;
    std::vector<Entry> entries_;
};

/// Per-renderer overrides of material properties, without copying the material.
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToId(name), value); }
    void SetColor(int id, const Color& value) { sheet_.SetColor(id, value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToId(name), value); }
    void SetTexture(int id, std::shared_ptr<Texture> value) { sheet_.SetTexture(id, std::move(value)); }
    /// The float; 0 when not set.
    float GetFloat(int id) const;
    /// The colour; transparent black when not set.
    Color GetColor(int id) const;
    /// True when the block overrides nothing.
    bool IsEmpty() const { return sheet_.Empty(); }
    void Clear() { sheet_.Clear(); }
    const PropertySheet& Sheet() const { return sheet_; }

private:
    PropertySheet sheet_;
};

/// A shader with values: colour, main texture, and any named float, colour or texture.
class Material {
public:
    explicit Material(const Shader* shader = nullptr);
    /// A copy with the same shader and values (a material instance).
    Material(const Material& other) = default;
    Material& operator=(const Material&) = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const Shader* GetShader() const { return shader_; }
    void SetShader(const Shader* shader);

    /// "_Color"; white when never set.
    Color GetColor() const { return GetColor(ColorId()); }
    void SetColor(const Color& color) { SetColor(ColorId(), color); }
    /// "_MainTex"; null when unset.
    std::shared_ptr<Texture> MainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> texture);
    Vector2 MainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(const Vector2& offset) { offset_ = offset; }

    void SetFloat(int id, float value) { sheet_.SetFloat(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToId(name), value); }
    /// The float; 0 when not set.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToId(name)); }
    void SetColor(int id, const Color& value) { sheet_.SetColor(id, value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToId(name), value); }
    /// The colour; white for "_Color" and transparent black for others when not set.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToId(name)); }
    void SetTexture(int id, std::shared_ptr<Texture> value) { sheet_.SetTexture(id, std::move(value)); }
    /// The texture; null when not set.
    std::shared_ptr<Texture> GetTexture(int id) const;
    /// True when the shader declares the property or the material has a value for it.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToId(name)); }

    /// Draw order; -1 takes the shader's.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    const PropertySheet& Sheet() const { return sheet_; }

    static int ColorId();
    static int MainTexId();

private:
    std::string name_;
    const Shader* shader_;
    PropertySheet sheet_;
    Vector2 offset_;
    int renderQueue_ = -1;
};

/// The lit "Standard" material of a colour, shared by every caller asking for the same colour while any holds it
/// (so renderers of one colour batch together). Main thread only.
std::shared_ptr<Material> SharedColorMaterial(const Color& color);

} // namespace engine
