/*
 * Describes the render components to the type registry as named properties with a getter and a
 * setter, and teaches the asset database to load picture and model files. The ENGINE_REFLECT
 * blocks list what content can set on each type; RegisterRenderTypes then touches the types and
 * registers one loader per file suffix. A loader returns a filled asset, or an empty pointer with
 * the reason in its error text.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Layers.h"
#include "engine/core/ReflectionMath.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/LineRenderer.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/TextureAsset.h"

#include "engine/assets/AssetDatabase.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

// The property names are the keys by which content finds these values, so renaming one breaks
// content that already uses it.
ENGINE_REFLECT(engine::Camera, "engine.Camera")
{
    t.Property("fieldOfView", &engine::Camera::FieldOfView, &engine::Camera::SetFieldOfView);
    t.Property("nearClipPlane", &engine::Camera::NearClipPlane, &engine::Camera::SetNearClipPlane);
    t.Property("farClipPlane", &engine::Camera::FarClipPlane, &engine::Camera::SetFarClipPlane);
    t.Property("orthographic", &engine::Camera::Orthographic, &engine::Camera::SetOrthographic);
    t.Property("orthographicSize", &engine::Camera::OrthographicSize, &engine::Camera::SetOrthographicSize);
    t.Property("clearFlags", &engine::Camera::ClearFlags, &engine::Camera::SetClearFlags);
    t.Property("backgroundColor", &engine::Camera::BackgroundColor, &engine::Camera::SetBackgroundColor);
    // Layers by name in files.
    t.Property(
        "cullingMask", [](const engine::Camera& c) { return engine::LayerMask(c.CullingMask()); },
        [](engine::Camera& c, const engine::LayerMask& mask) { c.SetCullingMask(mask.value); });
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

// Holds what is common to renderers, so that the blocks of the derived types need to list only
// their own additions.
ENGINE_REFLECT(engine::Renderer, "engine.Renderer")
{
    t.Property("sortingOrder", &engine::Renderer::SortingOrder, &engine::Renderer::SetSortingOrder);
    t.Property("receiveShadows", &engine::Renderer::ReceiveShadows, &engine::Renderer::SetReceiveShadows);
    t.Property("materials", &engine::Renderer::MaterialAssets, &engine::Renderer::SetMaterialAssets);
}

ENGINE_REFLECT(engine::MeshRenderer, "engine.MeshRenderer")
{
    // The setter replaces the whole material list with one shared colour material, so between this
    // and the materials property the one applied last wins.
    t.Property("color", &engine::MeshRenderer::MaterialColor, &engine::MeshRenderer::SetMaterialColor);
}

ENGINE_REFLECT(engine::MeshFilter, "engine.MeshFilter")
{
    // Primitive and size may come in either order: while no primitive is named the size is only
    // stored, and afterwards either setter rebuilds the mesh.
    t.Property("primitive", &engine::MeshFilter::Primitive, &engine::MeshFilter::SetPrimitive);
    t.Property("size", &engine::MeshFilter::PrimitiveSize, &engine::MeshFilter::SetPrimitiveSize);
    t.Property("mesh", &engine::MeshFilter::MeshName, &engine::MeshFilter::SetMeshName);
    t.Property("model", &engine::MeshFilter::Model, &engine::MeshFilter::SetModel);
}

ENGINE_REFLECT(engine::SkinnedMeshRenderer, "engine.SkinnedMeshRenderer")
{
    t.Property("updateWhenOffscreen", &engine::SkinnedMeshRenderer::UpdateWhenOffscreen,
               &engine::SkinnedMeshRenderer::SetUpdateWhenOffscreen);
    // The mesh and the root bone are given by name, not as direct references.
    t.Property("mesh", &engine::SkinnedMeshRenderer::MeshName, &engine::SkinnedMeshRenderer::SetMeshName);
    t.Property("rootBone", &engine::SkinnedMeshRenderer::RootBoneName, &engine::SkinnedMeshRenderer::SetRootBoneName);
    t.Property("model", &engine::SkinnedMeshRenderer::Model, &engine::SkinnedMeshRenderer::SetModel);
}

ENGINE_REFLECT(engine::LineRenderer, "engine.LineRenderer")
{
    t.Property("startWidth", &engine::LineRenderer::StartWidth, &engine::LineRenderer::SetStartWidth);
    t.Property("endWidth", &engine::LineRenderer::EndWidth, &engine::LineRenderer::SetEndWidth);
    t.Property("widthMultiplier", &engine::LineRenderer::WidthMultiplier, &engine::LineRenderer::SetWidthMultiplier);
    t.Property("startColor", &engine::LineRenderer::StartColor, &engine::LineRenderer::SetStartColor);
    t.Property("endColor", &engine::LineRenderer::EndColor, &engine::LineRenderer::SetEndColor);
    t.Property("useWorldSpace", &engine::LineRenderer::UseWorldSpace, &engine::LineRenderer::SetUseWorldSpace);
    t.Property("loop", &engine::LineRenderer::Loop, &engine::LineRenderer::SetLoop);
}

ENGINE_REFLECT(engine::TrailRenderer, "engine.TrailRenderer")
{
    t.Property("time", &engine::TrailRenderer::Time, &engine::TrailRenderer::SetTime);
    t.Property("minVertexDistance", &engine::TrailRenderer::MinVertexDistance,
               &engine::TrailRenderer::SetMinVertexDistance);
    t.Property("emitting", &engine::TrailRenderer::Emitting, &engine::TrailRenderer::SetEmitting);
}

ENGINE_REFLECT(engine::SpriteRenderer, "engine.SpriteRenderer")
{
    t.Property("color", &engine::SpriteRenderer::GetColor, &engine::SpriteRenderer::SetColor);
}

// Has no properties because the picture itself is put in by LoadPictureFile; the block just gives
// the type its name.
ENGINE_REFLECT(engine::TextureAsset, "engine.TextureAsset") {}

namespace engine {

namespace {

// Fails in two ways, an unreadable file or bytes that do not decode, and sets the error in both.
// On success the error text is left untouched.
ObjectPtr LoadPictureFile(const std::filesystem::path& file, std::string& error)
{
    // Binary mode keeps platforms that translate line ends from altering the picture's bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return {};
    }
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. The whole file is held in memory, and an empty one gives an empty list.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the bytes are handed over, so the file's suffix plays no part in the decoding.
    std::shared_ptr<Texture2D> texture = Texture2D::Decode(bytes);
    if (texture == nullptr) {
        error = "not a picture the engine decodes";
        return {};
    }
    // The asset is made through its registered type, which gives the general ObjectPtr that the
    // loader must return; the typed view is used just to fill it.
    ObjectPtr made = TypeOf<TextureAsset>().Create();
    made.View().As<TextureAsset>()->texture = std::move(texture);
    return made;
}

} // namespace

// Each TypeOf call below has its result ignored: it is made so that the type is known to the
// registry before content asks for it by name.
void RegisterRenderTypes()
{
    TypeOf<TextureAsset>();
    // The three suffixes share one loader.
    for (const char* suffix : {".png", ".jpg", ".jpeg"}) {
        AssetDatabase::RegisterFileLoader(suffix, LoadPictureFile);
    }
    TypeOf<Camera>();
    TypeOf<Light>();
    TypeOf<MeshFilter>();
    TypeOf<MeshRenderer>();
    TypeOf<SkinnedMeshRenderer>();
    TypeOf<LineRenderer>();
    TypeOf<TrailRenderer>();
    TypeOf<SpriteRenderer>();
    TypeOf<ModelAsset>();
    TypeOf<MaterialAsset>();
    AssetDatabase::RegisterFileLoader(".glb", [](const std::filesystem::path& file, std::string& error) -> ObjectPtr {
        ModelFile contents;
        std::string message;
        // The asset is created only after the file was read, so a failed read leaves no
        // half-filled model behind.
        if (!ReadModelFile(file, contents, message)) {
            // The database names the file itself.
            const std::string prefix = file.string() + ": ";
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix. For a file a.glb, "a.glb: no meshes" becomes "no meshes", and a
            // message without the prefix is passed on whole.
            error = message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
            return {};
        }
        ObjectPtr made = TypeOf<ModelAsset>().Create();
        made.View().As<ModelAsset>()->Assign(contents);
        return made;
    });
}

} // namespace engine
