/*
 * Turns a string into coloured glyph quads and measures it for layout. The setters store a value
 * and mark the vertices dirty; PopulateMesh parses the text into chars_ and hands it to Layout,
 * which breaks it into lines, measures them and, when given an output, emits the quads. Best fit
 * and the preferred sizes run the same Layout without an output, so measuring and drawing break
 * lines by the same rules. chars_ is shared scratch and must be parsed before Layout runs.
 * ExternalStamp covers the changes that reach the text from outside its setters.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A half-open range of indices into chars_, with its width in local units.
struct Line {
    int begin = 0; ///< first character
    int end = 0;   ///< one past the last character drawn
    float width = 0;
};

// Horizontal and vertical factor of an anchor: 0 left/bottom, 0.5 centre, 1 right/top.
float AlignX(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
// Anchors count row by row from the top left: value 5 is column 2 of row 1, so AlignX gives 1 and
// AlignY 0.5.
float AlignY(TextAnchor anchor) { return 1.0f - static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f; }

} // namespace

void Text::SetText(std::string text)
{
    if (text_ != text) {
        text_ = std::move(text);
        SetVerticesDirty();
    }
}

void Text::SetFont(std::shared_ptr<Font> font)
{
    if (font_ != font) {
        font_ = std::move(font);
        SetVerticesDirty();
    }
}

// A font set on the text wins. Otherwise the library's current font is cached and fetched again
// once the library version moves.
std::shared_ptr<Font> Text::ResolvedFont() const
{
    if (font_ != nullptr) {
        return font_;
    }
    if (resolved_ == nullptr || resolvedVersion_ != FontLibrary::Version()) {
        resolved_ = FontLibrary::Current();
        resolvedVersion_ = FontLibrary::Version();
    }
    return resolved_;
}

void Text::SetFontSize(int size)
{
    // Layout divides by the size, so it must stay at least 1.
    size = std::max(1, size);
    if (fontSize_ != size) {
        fontSize_ = size;
        SetVerticesDirty();
    }
}

void Text::SetAlignment(TextAnchor anchor)
{
    if (alignment_ != anchor) {
        alignment_ = anchor;
        SetVerticesDirty();
    }
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode)
{
    if (horizontal_ != mode) {
        horizontal_ = mode;
        SetVerticesDirty();
    }
}

void Text::SetVerticalOverflow(VerticalWrapMode mode)
{
    if (vertical_ != mode) {
        vertical_ = mode;
        SetVerticesDirty();
    }
}

void Text::SetBestFit(bool on, int minSize, int maxSize)
{
    bestFit_ = on;
    // Keeps 1 <= minSize_ <= maxSize_, so the search in PopulateMesh has a size to try: a request
    // for 20 to 10 becomes 20 to 20.
    minSize_ = std::max(1, minSize);
    maxSize_ = std::max(minSize_, maxSize);
    SetVerticesDirty();
}

void Text::SetSupportRichText(bool on)
{
    if (richText_ != on) {
        richText_ = on;
        SetVerticesDirty();
    }
}

void Text::SetLineSpacing(float spacing)
{
    if (lineSpacing_ != spacing) {
        lineSpacing_ = spacing;
        SetVerticesDirty();
    }
}

const Texture* Text::MainTexture() const
{
    const std::shared_ptr<Font> font = ResolvedFont();
    return font != nullptr ? font->Atlas() : nullptr;
}

std::uint64_t Text::ExternalStamp() const
{
    const std::shared_ptr<Font> font = ResolvedFont();
    const std::uint64_t atlas = font != nullptr ? font->AtlasVersion() : 0;
    // The library version matters only while the text borrows the library's font.
    const std::uint64_t library = font_ == nullptr ? FontLibrary::Version() : 0;
    // The scale enters in thousandths, so 1.25 becomes 1250 and smaller jitter is ignored.
    const auto scale = static_cast<std::uint64_t>(std::lround(RasterScale() * 1000.0f));
    return (atlas << 40) ^ (library << 20) ^ scale ^ reinterpret_cast<std::uintptr_t>(font.get());
}

// Prefers the scale handed down by the canvas walk; before the first walk it asks the canvas
// itself, and without a canvas one unit is one pixel.
float Text::RasterScale() const
{
    if (CanvasScale() > 0.0f) {
        return CanvasScale();
    }
    const Canvas* canvas = GetCanvas();
    return canvas != nullptr ? std::max(0.01f, canvas->ScaleFactor()) : 1.0f;
}

Text::Metrics Text::Layout(Font& font, int size, float scale, const Rect& rect, bool wrap, std::vector<UiVertex>* out)
{
    thread_local std::vector<Line> lines;
    lines.clear();
    const int pixels = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    // Glyphs are measured at a whole pixel size, so the way back divides by the rounded one: size
    // 15 at scale 1.5 gives 23 pixels and a factor of 15/23.
    const float toLocal = 1.0f / (static_cast<float>(pixels) / static_cast<float>(size));
    const float lineHeight = font.LineHeight(pixels) * toLocal * lineSpacing_;
    const float ascent = font.Ascent(pixels) * toLocal;
    const int n = static_cast<int>(chars_.size());

    Line line;
    int lastSpace = -1;
    float widthAtSpace = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t cp = chars_[static_cast<std::size_t>(i)].codepoint;
        if (cp == U'\n') {
            // The newline belongs to neither line. A text that ends in one gets an empty last
            // line.
            line.end = i;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0};
            lastSpace = -1;
            continue;
        }
        float advance = font.Glyph(cp, pixels).advance * toLocal;
        if (i > line.begin) {
            advance += font.Kerning(chars_[static_cast<std::size_t>(i) - 1].codepoint, cp, pixels) * toLocal;
        }
        // A space never triggers a wrap and may hang past the edge. Requiring i > line.begin
        // leaves at least one character on a line, however narrow the rectangle.
        if (wrap && i > line.begin && line.width + advance > rect.width + 1e-3f && cp != U' ') {
            if (lastSpace > line.begin) {
                // Break at the last space: it is dropped, the word moves down.
                lines.push_back(Line{line.begin, lastSpace, widthAtSpace});
                const int next = lastSpace + 1;
                float width = 0;
                for (int k = next; k <= i; ++k) {
                    width += font.Glyph(chars_[static_cast<std::size_t>(k)].codepoint, pixels).advance * toLocal;
                }
                line = Line{next, i + 1, width};
            } else {
                // No space to break at, so the word itself is split before this character.
                line.end = i;
                lines.push_back(line);
                line = Line{i, i + 1, font.Glyph(cp, pixels).advance * toLocal};
            }
            lastSpace = -1;
            continue;
        }
        if (cp == U' ') {
            lastSpace = i;
            // Taken before the space's own advance, so alignment ignores the space dropped by a
            // wrap.
            widthAtSpace = line.width;
        }
        line.width += advance;
        line.end = i + 1;
    }
    line.end = n;
    lines.push_back(line);

    Metrics metrics;
    metrics.lines = static_cast<int>(lines.size());
    for (const Line& l : lines) {
        metrics.width = std::max(metrics.width, l.width);
    }
    metrics.height = lineHeight * static_cast<float>(lines.size());
    // When wrapping, only the height decides.
    metrics.fits = metrics.height <= rect.height + 1e-3f && (wrap || metrics.width <= rect.width + 1e-3f);
    if (out == nullptr) {
        return metrics;
    }

    int shown = metrics.lines;
    if (vertical_ == VerticalWrapMode::Truncate && lineHeight > 0) {
        // Only whole lines are kept: a height of 50 with lines of 20 shows 2.
        shown = std::min(shown, static_cast<int>(std::floor((rect.height + 1e-3f) / lineHeight)));
    }
    const float block = lineHeight * static_cast<float>(shown);
    const float ay = AlignY(alignment_);
    // Y grows upwards. A block of 40 centred in a height of 100 has its top 70 above the bottom
    // edge.
    const float top = rect.YMin() + block + (rect.height - block) * ay;
    const float ax = AlignX(alignment_);
    for (int li = 0; li < shown; ++li) {
        const Line& l = lines[static_cast<std::size_t>(li)];
        float penX = rect.XMin() + (rect.width - l.width) * ax;
        const float baseline = top - ascent - lineHeight * static_cast<float>(li);
        for (int i = l.begin; i < l.end; ++i) {
            const RichChar& c = chars_[static_cast<std::size_t>(i)];
            if (i > l.begin) {
                penX += font.Kerning(chars_[static_cast<std::size_t>(i) - 1].codepoint, c.codepoint, pixels) * toLocal;
            }
            const FontGlyph& g = font.Glyph(c.codepoint, pixels);
            // A glyph without an atlas image adds no quad but still moves the pen.
            if (g.inAtlas) {
                const Rect quad(penX + g.x0 * toLocal, baseline + g.y0 * toLocal, (g.x1 - g.x0) * toLocal,
                                (g.y1 - g.y0) * toLocal);
                AddQuad(*out, quad, g.uv, c.color);
            }
            penX += g.advance * toLocal;
        }
    }
    // Set only when drawing, so measuring passes leave the shown line count alone.
    lines_ = shown;
    return metrics;
}

void Text::PopulateMesh(const Rect& rect, std::vector<UiVertex>& out)
{
    const std::shared_ptr<Font> font = ResolvedFont();
    lines_ = 0;
    usedSize_ = fontSize_;
    if (font == nullptr || text_.empty()) {
        return;
    }
    ParseRichText(text_, VertexColor(), richText_, chars_);
    const float scale = RasterScale();
    const bool wrap = horizontal_ == HorizontalWrapMode::Wrap;
    int size = fontSize_;
    if (bestFit_) {
        // The largest size within min..max that fits; the minimum when none does.
        int lo = minSize_, hi = maxSize_;
        size = minSize_;
        // Binary search, which relies on every size below a fitting one fitting too. A range of 10
        // to 40 needs at most 5 layouts.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (Layout(*font, mid, scale, rect, wrap, nullptr).fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    usedSize_ = size;
    Layout(*font, size, scale, rect, wrap, &out);
}

// Width of the longest line without wrapping, at the set font size even when best fit is on. The
// result is reused until the version or the external stamp changes.
float Text::PreferredWidth()
{
    const std::shared_ptr<Font> font = ResolvedFont();
    if (font == nullptr || text_.empty()) {
        return 0.0f;
    }
    const std::uint64_t external = ExternalStamp();
    PreferredCache& cache = preferredWidth_;
    if (cache.version != Version() || cache.external != external) {
        ParseRichText(text_, VertexColor(), richText_, chars_);
        cache.value = Layout(*font, fontSize_, RasterScale(), Rect(0, 0, 1e9f, 1e9f), false, nullptr).width;
        cache.version = Version();
        cache.external = external;
    }
    return cache.value;
}

float Text::PreferredHeight()
{
    const std::shared_ptr<Font> font = ResolvedFont();
    if (font == nullptr || text_.empty()) {
        return 0.0f;
    }
    const Rect rect = GetRectTransform()->GetRect();
    const std::uint64_t external = ExternalStamp();
    PreferredCache& cache = preferredHeight_;
    // The rectangle's width is part of the key because wrapping makes the height depend on it.
    if (cache.version != Version() || cache.external != external || cache.width != rect.width) {
        ParseRichText(text_, VertexColor(), richText_, chars_);
        cache.value = Layout(*font, fontSize_, RasterScale(), Rect(0, 0, rect.width, 1e9f),
                             horizontal_ == HorizontalWrapMode::Wrap, nullptr)
                          .height;
        cache.version = Version();
        cache.external = external;
        cache.width = rect.width;
    }
    return cache.value;
}

} // namespace engine
