#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

/// A rectangle of a texture with a pivot and a scale in pixels per world unit.
class Sprite {
public:
    /// A sprite of a texture's pixel rectangle; pivot is normalised (0.5, 0.5 is the centre). Null for a null
    /// texture or an empty rectangle.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const Rect& PixelRect() const { return rect_; }
    const Vector2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    /// Local bounds in world units (flat in z).
    Bounds LocalBounds() const;
    /// The quad mesh of the sprite (pivot at the origin, facing -z).
    const Mesh& QuadMesh() const { return mesh_; }
    /// The texture rectangle in 0..1 uv.
    Rect UVRect() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    Mesh mesh_{"Sprite"};
};

/// Draws a sprite in the object's xy plane, tinted by a colour.
class SpriteRenderer final : public Renderer {
    ENGINE_TYPE(SpriteRenderer, Renderer)

public:
    ENGINE_CLONEABLE(SpriteRenderer)

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

    /// World bounds of the sprite's quad; a point at the object when there is no sprite.
    Bounds WorldBounds() const override;
    void CollectDraws(DrawContext& context) override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::White();
};

} // namespace engine
