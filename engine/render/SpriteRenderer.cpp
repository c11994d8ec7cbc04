/*
 * Turns a pixel rectangle of a texture into a quad mesh and draws that quad with a tint. Create
 * rejects bad input, then bakes size, pivot and uv into the mesh once, so later draws only reuse
 * it. CollectDraws sends the quad through AddMeshDraw and then patches the appended item with the
 * colour and texture. WorldBounds carries the quad's box through the same object matrix that the
 * draw uses.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit)
{
    if (!texture || rect.width <= 0 || rect.height <= 0 || pixelsPerUnit <= 0)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    const float w = rect.width / pixelsPerUnit, h = rect.height / pixelsPerUnit;
    // The pivot lands on the local origin: 200 by 100 pixels at 100 per unit gives 2 by 1, and
    // pivot (0.5, 0.5) starts the quad at (-1, -0.5).
    const float x0 = -pivot.x * w, y0 = -pivot.y * h;
    // UVRect reads texture_ and rect_, so both must be set before this call.
    const Rect uv = sprite->UVRect();
    sprite->mesh_.SetVertices({{x0, y0, 0}, {x0, y0 + h, 0}, {x0 + w, y0 + h, 0}, {x0 + w, y0, 0}});
    sprite->mesh_.SetNormals({Vector3::Back(), Vector3::Back(), Vector3::Back(), Vector3::Back()});
    sprite->mesh_.SetUV({{uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height},
                         {uv.x + uv.width, uv.y}});
    sprite->mesh_.SetTriangles({0, 1, 2, 0, 2, 3});
    return sprite;
}

Bounds Sprite::LocalBounds() const
{
    const float w = rect_.width / pixelsPerUnit_, h = rect_.height / pixelsPerUnit_;
    // Pivot (0, 0) puts the centre at (w/2, h/2); pivot (0.5, 0.5) puts it at the origin.
    return Bounds(Vector3((0.5f - pivot_.x) * w, (0.5f - pivot_.y) * h, 0), Vector3(w, h, 0));
}

Rect Sprite::UVRect() const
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
    static const std::shared_ptr<Material> defaultMaterial = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        m->SetName("Sprites-Default");
        return m;
    }();
    const Material* material = SharedMaterial() ? SharedMaterial().get() : defaultMaterial.get();
    const std::size_t before = context.out.size();
    AddMeshDraw(context, sprite_->QuadMesh(), 0, material, t->LocalToWorldMatrix());
    // AddMeshDraw may append nothing; back() would then be an earlier draw's item, or not exist at
    // all.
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
