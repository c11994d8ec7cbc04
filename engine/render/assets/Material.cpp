/*
 * Keeps the registries of shaders and property names, and the value sheets that materials and
 * property blocks read. Names become integer ids through PropertyToId, and sheets are searched by
 * id and kind. Find falls through to Create with settings derived from the name, so both share one
 * registry. A material answers from its own sheet or queue first and falls back to its shader or a
 * fixed default.
 */
#include "engine/render/assets/Material.h"

#include "engine/render/device/GpuResource.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    // The empty name occupies index 0, so real ids start at 1 and 0 can stand for unknown.
    std::vector<std::string> names{""};
};

PropertyNames& Names()
{
    static PropertyNames names;
    return names;
}

// The transparent comparator lets Find look up a string_view without building a string. Shaders
// are held by unique_ptr, so the raw pointers handed out stay valid as the map grows.
std::map<std::string, std::unique_ptr<Shader>, std::less<>>& Shaders()
{
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

int gMaximumLOD = 1000;

// Derives settings from case-sensitive substrings of the name. "Particles/Alpha Blended" matches
// "Particles" and "Alpha", so it becomes unlit, alpha blended and queue 3000.
ShaderSettings BuiltInSettings(std::string_view name)
{
    ShaderSettings s;
    s.name = std::string(name);
    const auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("Unlit") || has("Sprites") || has("UI/") || has("Particles"))
        s.lit = false;
    if (has("Transparent") || has("Sprites") || has("UI/") || has("Alpha"))
        s.blend = GpuBlend::Alpha;
    // Tested after the alpha names, so additive wins when a name matches both.
    if (has("Additive"))
        s.blend = GpuBlend::Additive;
    if (s.blend != GpuBlend::Opaque)
        s.renderQueue = 3000;
    // With the global maximum lowered to 200, "Standard" at 300 loses its lighting while lit
    // shaders at the default 100 keep theirs.
    if (name == "Standard")
        s.lod = 300;
    // Paint shaders colour their mesh with two palette colours (vehicle bodies).
    if (has("Paint"))
        s.properties.insert(s.properties.end(), {"_ColorVar0", "_ColorVar1"});
    return s;
}

} // namespace

Shader::Shader(ShaderSettings settings) : settings_(std::move(settings))
{
    // Reads the member because the parameter has already been moved from.
    for (const std::string& p : settings_.properties)
        propertyIds_.push_back(PropertyToId(p));
}

Shader* Shader::Find(std::string_view name)
{
    auto& shaders = Shaders();
    const auto it = shaders.find(name);
    if (it != shaders.end())
        return it->second.get();
    return Create(BuiltInSettings(name));
}

Shader* Shader::Create(const ShaderSettings& settings)
{
    auto& shaders = Shaders();
    const auto it = shaders.find(settings.name);
    // The first registration of a name wins, and the settings passed later are ignored. This also
    // covers names that Find has already created.
    if (it != shaders.end())
        return it->second.get();
    auto shader = std::make_unique<Shader>(settings);
    Shader* raw = shader.get();
    shaders.emplace(settings.name, std::move(shader));
    return raw;
}

int Shader::PropertyToId(std::string_view name)
{
    PropertyNames& n = Names();
    const auto it = n.ids.find(std::string(name));
    if (it != n.ids.end())
        return it->second;
    // The id is the index the name is about to take, so it must be read before the name is
    // appended.
    const int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::PropertyName(int id)
{
    const PropertyNames& n = Names();
    return id > 0 && id < static_cast<int>(n.names.size()) ? n.names[static_cast<std::size_t>(id)] : n.names[0];
}

int Shader::GlobalMaximumLOD() { return gMaximumLOD; }
void Shader::SetGlobalMaximumLOD(int lod) { gMaximumLOD = lod; }

bool Shader::HasProperty(int id) const
{
    return std::find(propertyIds_.begin(), propertyIds_.end(), id) != propertyIds_.end();
}

bool ShaderVariantCollection::Add(const Shader* shader)
{
    if (!shader || std::find(shaders_.begin(), shaders_.end(), shader) != shaders_.end())
        return false;
    shaders_.push_back(shader);
    // The new shader has not been through a warm-up, so the earlier result no longer covers the
    // set.
    warmed_ = false;
    return true;
}

bool ShaderVariantCollection::WarmUp()
{
    // Every engine shader is a setting of the one device program, so warming compiles that program.
    IRenderDevice* device = GpuContext::Device();
    warmed_ = device ? device->WarmUpShaders() : true;
    return warmed_;
}

// Finds or appends the entry for an id and kind. One id can hold a float, a colour and a texture
// side by side without overwriting each other. The reference lasts only until the next append, so
// the setters write through it at once.
PropertySheet::Entry& PropertySheet::Slot(int id, Kind kind)
{
    for (Entry& e : entries_)
        if (e.id == id && e.kind == kind)
            return e;
    entries_.push_back({id, kind, 0.0f, Color(), nullptr});
    return entries_.back();
}

const PropertySheet::Entry* PropertySheet::Find(int id, Kind kind) const
{
    for (const Entry& e : entries_)
        if (e.id == id && e.kind == kind)
            return &e;
    return nullptr;
}

void PropertySheet::SetFloat(int id, float value) { Slot(id, Kind::Float).f = value; }
void PropertySheet::SetColor(int id, const Color& value) { Slot(id, Kind::Color).c = value; }
void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> value) { Slot(id, Kind::Texture).t = std::move(value); }

bool PropertySheet::TryGetFloat(int id, float& value) const
{
    const Entry* e = Find(id, Kind::Float);
    if (e)
        value = e->f;
    return e != nullptr;
}

bool PropertySheet::TryGetColor(int id, Color& value) const
{
    const Entry* e = Find(id, Kind::Color);
    if (e)
        value = e->c;
    return e != nullptr;
}

bool PropertySheet::TryGetTexture(int id, std::shared_ptr<Texture>& value) const
{
    const Entry* e = Find(id, Kind::Texture);
    if (e)
        value = e->t;
    return e != nullptr;
}

bool PropertySheet::Has(int id) const
{
    // Matches on id alone, so a value of any kind counts.
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
}

float MaterialPropertyBlock::GetFloat(int id) const
{
    float v = 0;
    // The result is ignored on purpose: an unset id leaves v at its default of 0.
    sheet_.TryGetFloat(id, v);
    return v;
}

Color MaterialPropertyBlock::GetColor(int id) const
{
    Color c = Color::Clear();
    sheet_.TryGetColor(id, c);
    return c;
}

// Null becomes "Standard" here and in SetShader, which lets HasProperty and RenderQueue use
// shader_ unchecked.
Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find("Standard")) {}

void Material::SetShader(const Shader* shader)
{
    shader_ = shader ? shader : Shader::Find("Standard");
}

std::shared_ptr<Texture> Material::MainTexture() const
{
    return GetTexture(MainTexId());
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture)
{
    SetTexture(MainTexId(), std::move(texture));
}

float Material::GetFloat(int id) const
{
    float v = 0;
    sheet_.TryGetFloat(id, v);
    return v;
}

Color Material::GetColor(int id) const
{
    // An unset "_Color" must be white so that multiplying by it changes nothing; other colours
    // start transparent black.
    Color c = id == ColorId() ? Color::White() : Color::Clear();
    sheet_.TryGetColor(id, c);
    return c;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const
{
    std::shared_ptr<Texture> t;
    sheet_.TryGetTexture(id, t);
    return t;
}

bool Material::HasProperty(int id) const
{
    return shader_->HasProperty(id) || sheet_.Has(id);
}

int Material::RenderQueue() const
{
    // Any negative value defers to the shader, while 0 is a real override that draws before the
    // opaque 2000.
    return renderQueue_ >= 0 ? renderQueue_ : shader_->Settings().renderQueue;
}

int Material::ColorId()
{
    static const int id = Shader::PropertyToId("_Color");
    return id;
}

int Material::MainTexId()
{
    static const int id = Shader::PropertyToId("_MainTex");
    return id;
}

std::shared_ptr<Material> SharedColorMaterial(const Color& color)
{
    // Weak pointers let a material die with its last user; the key stays behind, and the next
    // request for that colour fills it again. Keys compare exact float components, so nearly equal
    // colours get separate materials.
    static std::map<std::array<float, 4>, std::weak_ptr<Material>> cache;
    const std::array<float, 4> key{color.r, color.g, color.b, color.a};
    if (auto it = cache.find(key); it != cache.end())
        if (auto material = it->second.lock())
            return material;
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->SetName("Color");
    material->SetColor(color);
    cache[key] = material;
    return material;
}

} // namespace engine
