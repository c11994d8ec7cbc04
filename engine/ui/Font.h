#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/assets/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

/// One rasterised glyph: where it sits on the atlas and where it goes relative to the pen on the baseline (y up).
struct FontGlyph {
    bool inAtlas = false; ///< false for glyphs with no pixels (spaces) or a full atlas
    Rect uv;              ///< on the atlas, v = 0 at the bottom
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< quad relative to the pen, pixels, y up
    float advance = 0;    ///< pen movement, pixels
};

/// A TrueType font rasterised on demand into one atlas texture shared by every pixel size.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Loads a .ttf file; null (and logs) when it cannot be read or is not a font.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& path);
    /// Uses font file bytes; null when they are not a font.
    static std::shared_ptr<Font> FromBytes(std::vector<std::uint8_t> bytes, std::string name);

    const std::string& Name() const { return name_; }
    /// True when the font has a glyph for the code point.
    bool HasGlyph(char32_t codepoint) const;
    /// The glyph at a pixel size (rasterised on first use).
    const FontGlyph& Glyph(char32_t codepoint, int pixelSize);
    /// Height above the baseline, pixels.
    float Ascent(int pixelSize) const;
    /// Depth below the baseline (negative), pixels.
    float Descent(int pixelSize) const;
    /// Distance between baselines, pixels.
    float LineHeight(int pixelSize) const;
    /// Extra pen movement between two glyphs, pixels.
    float Kerning(char32_t first, char32_t second, int pixelSize) const;
    /// The atlas with every glyph rasterised so far (uploads pending glyphs).
    const Texture2D* Atlas();
    /// Texture coordinate of an opaque white texel on the atlas (plain quads drawn next to text share its batch).
    static Vector2 WhiteUv();
    /// Changes when the atlas was cleared to make room (texts built earlier must be built again).
    std::uint32_t AtlasVersion() const { return atlasVersion_; }

private:
    Font() = default;
    struct Impl;
    float Scale(int pixelSize) const;
    void ClearAtlas();

    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<Texture2D> atlas_;
    std::unordered_map<std::uint64_t, FontGlyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool pendingUpload_ = false;
    std::uint32_t atlasVersion_ = 1;
    std::vector<std::uint8_t> scratch_;
};

/// The fonts texts use: the default (DejaVu Sans from content/Fonts/) and a font per language.
class FontLibrary {
public:
    /// Folder holding "Fonts/"; by default $VELK_CONTENT_DIR, else $VELK_SOURCE_DIR/content, else ./content.
    static void SetContentRoot(std::filesystem::path root);
    static std::filesystem::path ContentRoot();
    /// The default font (content's Fonts/DejaVuSans.ttf, else the system's DejaVu Sans); null (and logs once) when
    /// neither exists.
    static std::shared_ptr<Font> Default();
    /// Loads "Fonts/<file>" under the content root; null (and logs) when missing.
    static std::shared_ptr<Font> LoadContentFont(const std::string& file);
    /// Makes `font` the font of a language (null removes it).
    static void SetLanguageFont(const std::string& language, std::shared_ptr<Font> font);
    /// The font of a language; the default when it has none.
    static std::shared_ptr<Font> ForLanguage(const std::string& language);
    /// Switches the current language; texts without their own font re-render with its font.
    static void SetLanguage(const std::string& language);
    static const std::string& Language();
    /// The current language's font.
    static std::shared_ptr<Font> Current();
    /// Changes whenever the current language or a language font changes.
    static std::uint32_t Version();
};

/// One character of a parsed rich text: its code point and colour.
struct RichChar {
    char32_t codepoint = 0;
    Color color;
};

/// Decodes UTF-8 text into characters coloured by `<color=#RRGGBB[AA]>` / `<color=name>` ... `</color>` tags
/// (nested; `<b>`, `<i>` and `<size=n>` tags are recognised and dropped). A tag that is not recognised, or a
/// closing tag with nothing open, stays as literal text. Without rich text the text is taken literally. `out` is
/// cleared first.
void ParseRichText(std::string_view text, const Color& baseColor, bool richText, std::vector<RichChar>& out);

} // namespace engine
