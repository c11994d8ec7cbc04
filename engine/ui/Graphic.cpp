/*
 * Builds the vertex meshes of UI graphics and caches them in two stages, local and world. Setters
 * raise a version only when a value really changes; WorldMesh compares that version, the
 * rectangle's size stamp and an external stamp with those of the last build, and calls
 * PopulateMesh when one differs. It then places the local vertices in the world if the mesh or the
 * transform changed. Image fills the mesh with a plain quad, a nine-part grid, or a linear or
 * radial part of its sprite, while RawImage emits one textured quad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// Copies only the settings. The caches and counters keep their initial values, where version_ (1)
// differs from builtVersion_ (0), so the copy builds its own mesh on first use.
Graphic::Graphic(const Graphic& other)
    : UiElement(other), color_(other.color_), tint_(other.tint_), raycastTarget_(other.raycastTarget_)
{
}

void Graphic::SetColor(const Color& color)
{
    // Setting an equal colour every frame leaves the version alone and costs no rebuild.
    if (color_.r == color.r && color_.g == color.g && color_.b == color.b && color_.a == color.a) {
        return;
    }
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetTint(const Color& tint)
{
    if (tint_.r == tint.r && tint_.g == tint.g && tint_.b == tint.b && tint_.a == tint.a) {
        return;
    }
    tint_ = tint;
    SetVerticesDirty();
}

Color Graphic::VertexColor() const { return color_ * tint_; }

bool Graphic::Raycast(const Vector2& screenPoint, const Camera* eventCamera) const
{
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}

// Corners go clockwise with y up, starting at the bottom left, and each takes the matching corner
// of uv.
void Graphic::AddQuad(std::vector<UiVertex>& out, const Rect& r, const Rect& uv, const Color& color)
{
    out.push_back({{r.XMin(), r.YMin()}, {uv.XMin(), uv.YMin()}, color});
    out.push_back({{r.XMin(), r.YMax()}, {uv.XMin(), uv.YMax()}, color});
    out.push_back({{r.XMax(), r.YMax()}, {uv.XMax(), uv.YMax()}, color});
    out.push_back({{r.XMax(), r.YMin()}, {uv.XMax(), uv.YMin()}, color});
}

// The graphic must have a RectTransform. The returned reference is to the internal cache, whose
// contents the next call may replace.
const std::vector<UiVertex>& Graphic::WorldMesh()
{
    const RectTransform* rect = GetRectTransform();
    const Rect r = rect->GetRect();
    const std::uint32_t size = rect->SizeStamp();
    // Read before PopulateMesh and stored as read, so a stamp that changes during the build makes
    // the next call build again.
    const std::uint64_t external = ExternalStamp();
    if (builtVersion_ != version_ || builtSize_ != size || builtExternal_ != external) {
        local_.clear();
        PopulateMesh(r, local_);
        ++builds_;
        builtVersion_ = version_;
        builtSize_ = size;
        builtExternal_ = external;
        // A value meant to match no real change count: it forces the world pass below even if the
        // transform has not moved, since the local vertices are new.
        builtTransform_ = ~std::uint64_t{0};
    }
    const std::uint64_t moved = GetTransform()->ChangeCount();
    if (builtTransform_ != moved) {
        const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
        world_.resize(local_.size());
        for (std::size_t i = 0; i < local_.size(); ++i) {
            // Local vertices lie in the z = 0 plane, and the world z is dropped. Colours and uvs
            // are copied with them, which is why a colour change also needs this pass.
            const Vector3 p = m.MultiplyPoint3x4(Vector3(local_[i].position.x, local_[i].position.y, 0));
            world_[i] = {{p.x, p.y}, local_[i].uv, local_[i].color};
        }
        builtTransform_ = moved;
    }
    return world_;
}

// ---- Image ----

void Image::SetSprite(std::shared_ptr<Sprite> sprite)
{
    // Compares pointers, so a change inside the same sprite goes unnoticed here; SetVerticesDirty
    // has to announce it.
    if (sprite_ != sprite) {
        sprite_ = std::move(sprite);
        SetVerticesDirty();
    }
}

void Image::SetType(Type type)
{
    if (type_ != type) {
        type_ = type;
        SetVerticesDirty();
    }
}

void Image::SetFillMethod(FillMethod method)
{
    if (fillMethod_ != method) {
        fillMethod_ = method;
        SetVerticesDirty();
    }
}

void Image::SetFillOrigin(int origin)
{
    // RadialFill indexes four-entry tables with this value, so it must stay within 0..3. The
    // linear fills use only its parity, so 2 acts like 0.
    origin = std::clamp(origin, 0, 3);
    if (fillOrigin_ != origin) {
        fillOrigin_ = origin;
        SetVerticesDirty();
    }
}

void Image::SetFillClockwise(bool clockwise)
{
    if (fillClockwise_ != clockwise) {
        fillClockwise_ = clockwise;
        SetVerticesDirty();
    }
}

void Image::SetFillAmount(float amount)
{
    // Clamped before the comparison, so setting 1.5 on an already full image causes no rebuild.
    amount = Mathf::Clamp01(amount);
    if (fillAmount_ != amount) {
        fillAmount_ = amount;
        SetVerticesDirty();
    }
}

void Image::SetPreserveAspect(bool on)
{
    if (preserveAspect_ != on) {
        preserveAspect_ = on;
        SetVerticesDirty();
    }
}

void Image::SetFillCenter(bool on)
{
    if (fillCenter_ != on) {
        fillCenter_ = on;
        SetVerticesDirty();
    }
}

void Image::Sliced(const Rect& r, const Rect& uv, std::vector<UiVertex>& out) const
{
    const Vector4 border = sprite_->Border();
    const Vector2 pixels = sprite_->PixelSize();
    // Borders in canvas units (one sprite pixel per unit), shrunk together when the rectangle is too small.
    float left = border.x, bottom = border.y, right = border.z, top = border.w;
    // Each axis shrinks on its own. Borders of 80 + 80 in a width of 100 give 100 / 160 = 0.625,
    // so both columns become 50 wide and the middle one vanishes.
    const float sx = left + right > r.width && left + right > 0 ? r.width / (left + right) : 1.0f;
    const float sy = bottom + top > r.height && bottom + top > 0 ? r.height / (bottom + top) : 1.0f;
    const float xs[4] = {r.XMin(), r.XMin() + left * sx, r.XMax() - right * sx, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + bottom * sy, r.YMax() - top * sy, r.YMax()};
    // The uv cuts use the unshrunk borders, so a shrunken border shows its whole artwork,
    // squeezed. A 16-pixel border on a 64-pixel sprite takes a quarter of the uv width.
    const float us[4] = {uv.XMin(), uv.XMin() + uv.width * left / pixels.x, uv.XMax() - uv.width * right / pixels.x, uv.XMax()};
    const float vs[4] = {uv.YMin(), uv.YMin() + uv.height * bottom / pixels.y, uv.YMax() - uv.height * top / pixels.y,
                         uv.YMax()};
    const Color color = VertexColor();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Leaves out the centre on request, and cells that have no area.
            if ((x == 1 && y == 1 && !fillCenter_) || xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) {
                continue;
            }
            AddQuad(out, Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                    Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), color);
        }
    }
}

void Image::SetNativeSize()
{
    if (sprite_ == nullptr) {
        return;
    }
    RectTransform* rect = GetRectTransform();
    rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal, sprite_->PixelSize().x);
    rect->SetSizeWithCurrentAnchors(RectAxis::Vertical, sprite_->PixelSize().y);
}

const Texture* Image::MainTexture() const { return sprite_ != nullptr ? sprite_->GetTexture().get() : nullptr; }

// Fits the sprite's proportions inside the rectangle and shares out the spare room by the pivot. A
// 200x100 sprite in a 100x100 rectangle becomes 50 high and moves up 25 with pivot y 0.5, or rests
// on the bottom edge with pivot y 0. Empty rectangles return early, which avoids a division by
// zero.
Rect Image::DrawRect(const Rect& rect) const
{
    if (!preserveAspect_ || sprite_ == nullptr || rect.width <= 0 || rect.height <= 0) {
        return rect;
    }
    const Vector2 size = sprite_->PixelSize();
    const float spriteRatio = size.x / size.y;
    const float rectRatio = rect.width / rect.height;
    Rect r = rect;
    const RectTransform* t = GetRectTransform();
    const Vector2 pivot = t != nullptr ? t->Pivot() : Vector2(0.5f, 0.5f);
    if (spriteRatio > rectRatio) {
        const float height = rect.width / spriteRatio;
        r.y += (rect.height - height) * pivot.y;
        r.height = height;
    } else {
        const float width = rect.height * spriteRatio;
        r.x += (rect.width - width) * pivot.x;
        r.width = width;
    }
    return r;
}

void Image::PopulateMesh(const Rect& rect, std::vector<UiVertex>& out)
{
    const Rect uv = sprite_ != nullptr ? sprite_->UvRect() : Rect(0, 0, 1, 1);
    const Rect r = DrawRect(rect);
    const Color color = VertexColor();
    if (type_ == Type::Sliced && sprite_ != nullptr) {
        const Vector4 b = sprite_->Border();
        // A sliced image whose sprite has no border falls through to the plain quad. The grid gets
        // the full rect, as preserved proportions do not apply to it.
        if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) {
            Sliced(rect, uv, out);
            return;
        }
    }
    if (type_ != Type::Filled) {
        AddQuad(out, r, uv, color);
        return;
    }
    if (fillAmount_ <= 0.0f) {
        return;
    }
    const float f = fillAmount_;
    switch (fillMethod_) {
    case FillMethod::Horizontal:
        // The quad and its uvs are cut by the same share, so the picture is cropped and not
        // squeezed: at 0.25, a 200-wide image draws 50 units showing a quarter of the sprite.
        if (fillOrigin_ % 2 == 0) {
            AddQuad(out, Rect(r.x, r.y, r.width * f, r.height), Rect(uv.x, uv.y, uv.width * f, uv.height), color);
        } else {
            AddQuad(out, Rect(r.XMax() - r.width * f, r.y, r.width * f, r.height),
                    Rect(uv.XMax() - uv.width * f, uv.y, uv.width * f, uv.height), color);
        }
        return;
    case FillMethod::Vertical:
        if (fillOrigin_ % 2 == 0) {
            AddQuad(out, Rect(r.x, r.y, r.width, r.height * f), Rect(uv.x, uv.y, uv.width, uv.height * f), color);
        } else {
            AddQuad(out, Rect(r.x, r.YMax() - r.height * f, r.width, r.height * f),
                    Rect(uv.x, uv.YMax() - uv.height * f, uv.width, uv.height * f), color);
        }
        return;
    default:
        RadialFill(r, uv, out);
        return;
    }
}

// Draws the part of the rectangle swept around a centre as a fan of triangles. The sweep's two
// limits and the rectangle corners between them become sorted angles, and each neighbouring pair
// gives one triangle reaching the rectangle's edge. Angles are in degrees, counter-clockwise from
// the right.
void Image::RadialFill(const Rect& r, const Rect& uv, std::vector<UiVertex>& out) const
{
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    const Vector2 mid = r.Center();
    Vector2 centre = mid;
    float start = 0.0f;
    float full = 360.0f;
    const int o = fillOrigin_;
    if (fillMethod_ == FillMethod::Radial360) {
        static constexpr float kStart[4] = {-90.0f, 180.0f, 90.0f, 0.0f};
        // The angle where a clockwise sweep begins. The centre is the middle here, the middle of a
        // side for Radial180 and a corner for Radial90.
        start = kStart[o];
    } else if (fillMethod_ == FillMethod::Radial180) {
        full = 180.0f;
        const Vector2 centres[4] = {{mid.x, r.YMin()}, {r.XMin(), mid.y}, {mid.x, r.YMax()}, {r.XMax(), mid.y}};
        static constexpr float kStart[4] = {180.0f, 90.0f, 0.0f, -90.0f};
        centre = centres[o];
        start = kStart[o];
    } else {
        full = 90.0f;
        const Vector2 centres[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
        static constexpr float kStart[4] = {90.0f, 0.0f, -90.0f, 180.0f};
        centre = centres[o];
        start = kStart[o];
    }
    // Clockwise sweeps from the origin's side towards lower angles; counter-clockwise from the far side upwards.
    const float sweep = full * fillAmount_;
    // Origin bottom with Radial360, clockwise at 0.25: start is -90 and sweep 90, so the range is
    // -180 to -90, the lower left quarter.
    const float lo = fillClockwise_ ? start - sweep : start - full;
    const float hi = fillClockwise_ ? start : start - full + sweep;

    // Room for both limits and at most four corners.
    std::array<float, 6> angles{};
    int count = 0;
    angles[count++] = lo;
    const Vector2 corners[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    for (const Vector2& corner : corners) {
        const Vector2 d = corner - centre;
        // With Radial90 the centre is itself a corner, which has no direction from there.
        if (d.SqrMagnitude() < 1e-8f) {
            continue;
        }
        float a = std::atan2(d.y, d.x) * Mathf::kRad2Deg;
        // Brings the angle into lo..lo + 360 so that a plain comparison decides whether it lies in
        // the sweep. With lo = -360, a corner at 45 becomes -315.
        while (a < lo) {
            a += 360.0f;
        }
        while (a >= lo + 360.0f) {
            a -= 360.0f;
        }
        // Strict on both sides, because the limits are already in the list.
        if (a > lo && a < hi) {
            angles[count++] = a;
        }
    }
    angles[count++] = hi;
    // The corners arrive in a fixed order that need not follow their angles, so a small insertion
    // sort orders them; the fan relies on neighbouring entries.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && angles[static_cast<std::size_t>(j)] < angles[static_cast<std::size_t>(j) - 1]; --j) {
            std::swap(angles[static_cast<std::size_t>(j)], angles[static_cast<std::size_t>(j) - 1]);
        }
    }

    // Follows a ray from the centre to the nearest side it faces. In a 200x100 rectangle at 45
    // degrees from the middle, the top edge is reached first, 50 right and 50 up.
    const auto boundary = [&](float degrees) {
        const float rad = degrees * Mathf::kDeg2Rad;
        const Vector2 d(std::cos(rad), std::sin(rad));
        float t = Mathf::kInfinity;
        // The thresholds matter when the centre lies on a side and the ray runs along it: rounding
        // leaves a tiny component towards that side, whose distance is 0, and the point would
        // collapse onto the centre.
        if (d.x > 1e-6f) {
            t = std::min(t, (r.XMax() - centre.x) / d.x);
        } else if (d.x < -1e-6f) {
            t = std::min(t, (r.XMin() - centre.x) / d.x);
        }
        if (d.y > 1e-6f) {
            t = std::min(t, (r.YMax() - centre.y) / d.y);
        } else if (d.y < -1e-6f) {
            t = std::min(t, (r.YMin() - centre.y) / d.y);
        }
        return centre + d * t;
    };
    // Maps a position in r linearly onto uv, so the sprite stays in place and the sweep only
    // uncovers it.
    const auto uvAt = [&](const Vector2& p) {
        return Vector2(uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height);
    };
    const Color color = VertexColor();
    for (int i = 0; i + 1 < count; ++i) {
        // A corner almost on a limit would give a sliver with no visible area.
        if (angles[static_cast<std::size_t>(i) + 1] - angles[static_cast<std::size_t>(i)] < 1e-4f) {
            continue;
        }
        // Higher angle first: the triangle then winds clockwise on screen.
        const Vector2 a = boundary(angles[static_cast<std::size_t>(i) + 1]);
        const Vector2 b = boundary(angles[static_cast<std::size_t>(i)]);
        out.push_back({centre, uvAt(centre), color});
        out.push_back({a, uvAt(a), color});
        out.push_back({b, uvAt(b), color});
        out.push_back({b, uvAt(b), color});
    }
}

// ---- RawImage ----

void RawImage::SetTexture(std::shared_ptr<Texture> texture)
{
    // Only the pointer matters: the vertices hold uvs, not pixels, so new contents in the same
    // texture need no rebuild.
    if (texture_ != texture) {
        texture_ = std::move(texture);
        SetVerticesDirty();
    }
}

void RawImage::SetUvRect(const Rect& uv)
{
    // Not clamped, so a rectangle reaching beyond 0..1 goes into the vertices as given.
    if (!(uvRect_ == uv)) {
        uvRect_ = uv;
        SetVerticesDirty();
    }
}

void RawImage::PopulateMesh(const Rect& rect, std::vector<UiVertex>& out) { AddQuad(out, rect, uvRect_, VertexColor()); }

} // namespace engine
