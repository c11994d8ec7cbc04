#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/assets/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One corner of a UI quad: position (local to the graphic, or world once placed), texture coordinate, colour.
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

/// Something a UI tree draws: a mesh of quads (four vertices each: bottom left, top left, top right, bottom
/// right; a triangle repeats its last corner) built in the rectangle's local space, cached until the graphic,
/// its rectangle or its transform changes.
class Graphic : public UiElement {
public:
    Kind ElementKind() const override { return Kind::Graphic; }

    /// Base colour (vertex colour of the mesh).
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color);
    /// Multiplier set by selectable transitions, applied on top of the colour.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint);
    /// Whether hit tests can land on it.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    /// The nearest canvas above.
    Canvas* GetCanvas() const { return Canvas::Of(*this); }

    /// True when the screen point lands on the graphic (inside its rectangle).
    virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;
    /// The texture its mesh samples; nullptr for plain colour.
    virtual const Texture* MainTexture() const { return nullptr; }
    /// True when MainTexture has an opaque white texel at `uv` that plain quads may draw with.
    virtual bool WhiteTexel(Vector2& /*uv*/) const { return false; }
    /// Asks for the mesh to be built again before the next draw.
    void SetVerticesDirty() { ++version_; }

    /// The mesh in world space (rebuilt when stale); the vertex colours do not include group alpha.
    const std::vector<UiVertex>& WorldMesh();
    /// Times the mesh was built (for tests and the cache benchmark).
    int BuildCount() const { return builds_; }
    /// The canvas scale the UI walk last saw above this graphic (0 before any walk).
    float CanvasScale() const { return canvasScale_; }
    void SetCanvasScale(float scale) { canvasScale_ = scale; }

protected:
    Graphic() = default;
    Graphic(const Graphic& other);

    /// Builds the mesh in local space for the rectangle `rect` (out is cleared by the caller).
    virtual void PopulateMesh(const Rect& rect, std::vector<UiVertex>& out) = 0;
    /// Anything besides the graphic's own fields that changes the mesh (fonts, atlases).
    virtual std::uint64_t ExternalStamp() const { return 0; }
    /// Adds a quad over `r` with uvs over `uv`.
    static void AddQuad(std::vector<UiVertex>& out, const Rect& r, const Rect& uv, const Color& color);
    /// The colour vertices get: colour times tint.
    Color VertexColor() const;
    /// Changes with every SetVerticesDirty.
    std::uint64_t Version() const { return version_; }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    std::uint64_t version_ = 1;
    std::uint64_t builtVersion_ = 0;
    std::uint64_t builtTransform_ = ~std::uint64_t{0};
    std::uint64_t builtExternal_ = 0;
    std::uint32_t builtSize_ = 0;
    std::vector<UiVertex> local_;
    std::vector<UiVertex> world_;
    int builds_ = 0;
    float canvasScale_ = 0.0f;
};

/// Draws a sprite (or a plain colour without one), whole or partly filled.
class Image final : public Graphic {
    ENGINE_TYPE(Image, Component)

public:
    enum class Type : std::uint8_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : std::uint8_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom left, 1 top left,
    /// 2 top right, 3 bottom right; Radial180 and Radial360 0 bottom, 1 left, 2 top, 3 right.
    Image() = default;
    ENGINE_CLONEABLE(Image)

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return type_; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    /// Part shown by a filled image, clamped to 0..1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    /// Sliced images draw the centre (true) or only the border.
    bool FillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on);
    /// Keeps the sprite's proportions inside the rectangle (simple and filled images).
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    /// Sizes the rectangle to the sprite's pixels (divided by the canvas's reference pixels per unit ratio of 1).
    void SetNativeSize();

    const Texture* MainTexture() const override;

protected:
    void PopulateMesh(const Rect& rect, std::vector<UiVertex>& out) override;

private:
    Rect DrawRect(const Rect& rect) const;
    void Sliced(const Rect& r, const Rect& uv, std::vector<UiVertex>& out) const;
    void RadialFill(const Rect& r, const Rect& uv, std::vector<UiVertex>& out) const;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
};

/// Draws any texture (a render texture such as the map's camera output) over its rectangle.
class RawImage final : public Graphic {
    ENGINE_TYPE(RawImage, Component)

public:
    RawImage() = default;
    ENGINE_CLONEABLE(RawImage)

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    /// The part of the texture shown (0..1).
    const Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Rect& uv);

    const Texture* MainTexture() const override { return texture_.get(); }

protected:
    void PopulateMesh(const Rect& rect, std::vector<UiVertex>& out) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

/// Where text sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode : std::uint8_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : std::uint8_t { Truncate = 0, Overflow = 1 };

/// A text label: UTF-8 string, font (the current language's font unless set), size, colour, alignment, word
/// wrapping, best fit and rich-text colour tags.
class Text final : public Graphic {
    ENGINE_TYPE(Text, Component)

public:
    Text() = default;
    ENGINE_CLONEABLE(Text)

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    /// The font set on this text; null follows the current language's font.
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    /// The font drawn with (its own, or the current language's).
    std::shared_ptr<Font> ResolvedFont() const;
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    HorizontalWrapMode HorizontalOverflow() const { return horizontal_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return vertical_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    /// Shrinks (or grows) the size within min..max so the text fits its rectangle.
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool on);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);

    /// Width of the longest line without wrapping, canvas units.
    float PreferredWidth();
    /// Height of the text wrapped to the current width, canvas units.
    float PreferredHeight();
    /// The size used by the last build (best fit picks it).
    int UsedFontSize() const { return usedSize_; }
    /// Lines of the last build.
    int LineCount() const { return lines_; }

    const Texture* MainTexture() const override;
    bool WhiteTexel(Vector2& uv) const override
    {
        uv = Font::WhiteUv();
        return true;
    }

protected:
    void PopulateMesh(const Rect& rect, std::vector<UiVertex>& out) override;
    std::uint64_t ExternalStamp() const override;

private:
    struct Metrics {
        int lines = 0;
        float width = 0;
        float height = 0;
        bool fits = true;
    };
    Metrics Layout(Font& font, int size, float scale, const Rect& rect, bool wrap, std::vector<UiVertex>* out);
    float RasterScale() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    int usedSize_ = 14;
    int lines_ = 0;
    std::vector<RichChar> chars_;
    struct PreferredCache {
        std::uint64_t version = 0, external = 0;
        float width = -1.0f; ///< the rectangle width the height was measured for
        float value = 0.0f;
    };
    PreferredCache preferredWidth_, preferredHeight_;
    mutable std::shared_ptr<Font> resolved_;
    mutable std::uint32_t resolvedVersion_ = 0;
};

} // namespace engine
