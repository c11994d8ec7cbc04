#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/assets/Texture.h"

#include <memory>
#include <string>

namespace engine {

/// A picture cut from a texture: a pixel rectangle (origin bottom left), a pivot (0..1 of the rectangle) and the
/// pixels that make one world unit. Sprite renderers and the UI's images share it.
class Sprite {
public:
    /// A sprite over `rect` of `texture`; null when the texture is missing or the rectangle is empty or outside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          const Vector2& pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    /// A sprite over the whole of a PNG file's picture; null (and logs) when the file cannot be read or decoded.
    static std::shared_ptr<Sprite> LoadPng(const std::string& path, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    /// The pixel rectangle on the texture.
    const Rect& TextureRect() const { return rect_; }
    /// The pivot, normalised in the rectangle.
    const Vector2& Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    /// Local bounds in world units (flat in z).
    Bounds LocalBounds() const;
    /// The quad mesh of the sprite (pivot at the origin, facing -z).
    const Mesh& QuadMesh() const { return mesh_; }
    /// The rectangle in texture coordinates (0..1, v = 0 at the bottom).
    Rect UvRect() const;
    /// Size in pixels.
    Vector2 PixelSize() const { return rect_.Size(); }
    /// Size in world units.
    Vector2 WorldSize() const { return rect_.Size() / pixelsPerUnit_; }
    /// Nine-slice border in pixels: x left, y bottom, z right, w top (sliced images keep these edges unstretched).
    const Vector4& Border() const { return border_; }
    void SetBorder(const Vector4& border) { border_ = border; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
    std::string name_;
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
