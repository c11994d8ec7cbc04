/*
 * Builds sprites as ready-made quad meshes and turns them into tinted draw items. Create checks
 * the rectangle, then fixes size, pivot and texture coordinates into the mesh once; LoadPng
 * decodes a file and passes its whole picture to Create. Each frame's drawing only reads that
 * mesh, and CollectDraws adjusts the queued item with the renderer's colour and the sprite's
 * texture. Bounds are worked out from the same rectangle, pivot and scale, so they match the quad.
 */
#include "engine/render/components/SpriteRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit)
{
    // A rectangle that ends exactly on the texture's edge is accepted; only going past it fails.
    if (texture == nullptr || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.XMax() > static_cast<float>(texture->Width()) || rect.YMax() > static_cast<float>(texture->Height())) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    sprite->name_ = sprite->texture_->Name();
    const float w = rect.width / sprite->pixelsPerUnit_, h = rect.height / sprite->pixelsPerUnit_;
    // The corner is shifted so the pivot lands on the origin: 200x100 pixels at 100 per unit with
    // pivot (0.5, 0) span x -1..1 and y 0..1.
    const float x0 = -pivot.x * w, y0 = -pivot.y * h;
    const Rect uv = sprite->UvRect();
    sprite->mesh_.SetVertices({{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}});
    sprite->mesh_.SetNormals({Vector3::Back(), Vector3::Back(), Vector3::Back(), Vector3::Back()});
    sprite->mesh_.SetUV({{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height},
                         {uv.x + uv.width, uv.y}});
    sprite->mesh_.SetTriangles({0, 1, 2, 0, 2, 3});
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadPng(const std::string& path, float pixelsPerUnit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Sprite: cannot read '" + path + "'");
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<Texture2D> texture = Texture2D::Decode(bytes, false);
    if (texture == nullptr) {
        Log::Error("Sprite: '" + path + "' is not a picture");
        return nullptr;
    }
    // Must come before Create, which copies the texture's name into the sprite.
    texture->SetName(path);
    const Rect whole(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    return Create(std::move(texture), whole, Vector2(0.5f, 0.5f), pixelsPerUnit);
}

Bounds Sprite::LocalBounds() const
{
    const float w = rect_.width / pixelsPerUnit_, h = rect_.height / pixelsPerUnit_;
    // The centre is the pivot's distance from the middle: pivot (0.5, 0) on a 2x1 quad gives (0,
    // 0.5).
    return Bounds(Vector3((0.5f - pivot_.x) * w, (0.5f - pivot_.y) * h, 0), Vector3(w, h, 0));
}

Rect Sprite::UvRect() const
{
    const float tw = static_cast<float>(texture_->Width()), th = static_cast<float>(texture_->Height());
    return Rect(rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th);
}

Bounds SpriteRenderer::WorldBounds() const
{
    const Transform* t = GetTransform();
    if (!sprite_ || !t)
        return Bounds(t ? t->Position() : Vector3::Zero(), Vector3::Zero());
    return TransformBounds(sprite_->LocalBounds(), t->LocalToWorldMatrix());
}

void SpriteRenderer::CollectDraws(DrawContext& context)
{
    const Transform* t = GetTransform();
    if (!sprite_ || !t)
        return;
    // Built on the first draw that gets here, then shared by all sprite renderers.
    static const std::shared_ptr<Material> defaultMaterial = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        m->SetName("Sprites-Default");
        return m;
    }();
    const Material* material = SharedMaterial() ? SharedMaterial().get() : defaultMaterial.get();
    const std::size_t before = context.out.size();
    AddMeshDraw(context, sprite_->QuadMesh(), 0, material, t->LocalToWorldMatrix());
    // If no item was added, back() would be an earlier object's draw, or invalid on an empty list.
    if (context.out.size() == before)
        return;
    GpuDrawItem& item = context.out.back().item;
    item.r *= color_.r;
    item.g *= color_.g;
    item.b *= color_.b;
    item.a *= color_.a;
    item.texture = sprite_->GetTexture()->GpuId();
}

} // namespace engine
