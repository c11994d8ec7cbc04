/*
 * Rasterises TrueType glyphs with stb_truetype into one atlas per font, picks the font for the
 * current language, and turns marked-up UTF-8 into coloured characters. LoadFile reads a file and
 * hands its bytes to FromBytes, which builds the font and an empty atlas. Glyph fills that atlas
 * on demand and Atlas uploads what was added, so it belongs after the Glyph calls of a batch. A
 * full atlas is wiped and its version raised, which makes earlier texture coordinates stale. The
 * library functions share one process-wide state with its own version counter.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;

// Packs the code point above the low 16 bits, which hold the size: 'A' (65) at size 14 gives 65 *
// 65536 + 14 = 4259854. Sizes that differ by a multiple of 65536 would share a key.
std::uint64_t GlyphKey(char32_t codepoint, int pixelSize)
{
    return (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize & 0xffff);
}

} // namespace

// The metrics are in unscaled font units; Scale turns them into pixels.
struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read '" + path.string() + "'");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = FromBytes(std::move(bytes), path.stem().string());
    if (font == nullptr) {
        Log::Error("Font: '" + path.string() + "' is not a TrueType font");
    }
    return font;
}

std::shared_ptr<Font> Font::FromBytes(std::vector<std::uint8_t> bytes, std::string name)
{
    // stb_truetype is given no buffer length, so a buffer too short for a font header is turned
    // away before it reads anything.
    if (bytes.size() < 12) {
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Font> font(new Font());
    // The bytes move into the font before stb sees them, because stbtt_fontinfo keeps a pointer
    // into this buffer. It must stay alive and unchanged as long as impl_ is used.
    font->bytes_ = std::move(bytes);
    font->name_ = std::move(name);
    font->impl_ = std::make_unique<Impl>();
    const int offset = stbtt_GetFontOffsetForIndex(font->bytes_.data(), 0);
    if (offset < 0 || stbtt_InitFont(&font->impl_->info, font->bytes_.data(), offset) == 0) {
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent, &font->impl_->lineGap);
    font->atlas_ = std::make_unique<Texture2D>(kAtlasSize, kAtlasSize, false);
    font->atlas_->SetName("FontAtlas:" + font->name_);
    // Needs atlas_ to exist already. It also raises the version from its initial 1 to 2.
    font->ClearAtlas();
    return font;
}

void Font::ClearAtlas()
{
    // White everywhere, coverage in alpha: the vertex colour tints the glyphs.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 255);
    for (std::size_t i = 3; i < clear.size(); i += 4) {
        clear[i] = 0;
    }
    // One opaque texel in the top-left corner for untextured quads that share the atlas.
    clear[3] = 255;
    atlas_->SetPixels(clear);
    glyphs_.clear();
    // Packing starts at (1, 1), so column 0 and the top row stay free and no glyph overwrites the
    // opaque corner texel.
    shelfX_ = 1;
    shelfY_ = 1;
    shelfHeight_ = 0;
    pendingUpload_ = true;
    // Glyph references and texture coordinates handed out before this point no longer hold; the
    // new version is how their owners find out.
    ++atlasVersion_;
}

Vector2 Font::WhiteUv()
{
    // Aims at the middle of the corner texel, half a texel in from each edge: u = 0.5 / 1024, v =
    // 1023.5 / 1024.
    const float size = static_cast<float>(kAtlasSize);
    return Vector2(0.5f / size, (size - 0.5f) / size);
}

float Font::Scale(int pixelSize) const
{
    // Pixels per font unit, with the em square mapped to pixelSize: a 2048-unit em at size 16
    // gives 16 / 2048. Sizes below 1 count as 1, which keeps the scale positive.
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(std::max(1, pixelSize)));
}

bool Font::HasGlyph(char32_t codepoint) const
{
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Ascent(int pixelSize) const { return static_cast<float>(impl_->ascent) * Scale(pixelSize); }

float Font::Descent(int pixelSize) const { return static_cast<float>(impl_->descent) * Scale(pixelSize); }

float Font::LineHeight(int pixelSize) const
{
    // Descent is negative, so subtracting it adds the depth: 1900 - (-480) + 0 = 2380 units, about
    // 18.6 pixels at size 16 with a 2048-unit em.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * Scale(pixelSize);
}

float Font::Kerning(char32_t first, char32_t second, int pixelSize) const
{
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(first), static_cast<int>(second))) *
           Scale(pixelSize);
}

// Looks the glyph up by code point and size, and on a miss measures it, finds room on the current
// shelf, draws it and caches it. The returned reference survives later insertions, since
// unordered_map does not move its elements, but not a ClearAtlas, which a later Glyph call can
// trigger.
const FontGlyph& Font::Glyph(char32_t codepoint, int pixelSize)
{
    const std::uint64_t key = GlyphKey(codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return it->second;
    }
    const float scale = Scale(pixelSize);
    const int cp = static_cast<int>(codepoint);
    FontGlyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, cp, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&impl_->info, cp, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // Spaces, and glyphs too big for even an empty atlas, skip the drawing but are still cached
    // with their advance, so the pen moves and the work is not repeated.
    if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
        // Shelves fill left to right with one free texel between glyphs, so filtering does not
        // pick up a neighbour. With shelfX_ = 1000 and w = 30, 1031 exceeds 1024 and a new shelf
        // opens below the tallest glyph of this one.
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize) {
            // Full: start again; texts notice the new atlas version and rebuild with the glyphs they need.
            Log::Warning("Font: atlas of '" + name_ + "' is full; clearing it");
            // This resets the shelf to (1, 1), where the size check above guarantees that the
            // glyph fits.
            ClearAtlas();
        }
        scratch_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_MakeCodepointBitmap(&impl_->info, scratch_.data(), w, h, w, scale, scale, cp);
        // Rows of the bitmap run top down; the atlas's y counts from the bottom.
        for (int row = 0; row < h; ++row) {
            const int y = kAtlasSize - 1 - (shelfY_ + row);
            for (int col = 0; col < w; ++col) {
                const std::uint32_t alpha = scratch_[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                                                     static_cast<std::size_t>(col)];
                // White in the upper three bytes, coverage in the low alpha byte, matching the
                // background ClearAtlas writes.
                atlas_->SetPixelRgba(shelfX_ + col, y, 0xffffff00u | alpha);
            }
        }
        const float size = static_cast<float>(kAtlasSize);
        // Upper edge of the glyph counted from the bottom. For shelfY_ = 1 and h = 10 the rows
        // written are 1022 down to 1013, and the uv spans 1013 / 1024 to 1023 / 1024.
        const float top = static_cast<float>(kAtlasSize - shelfY_);
        glyph.uv = Rect(static_cast<float>(shelfX_) / size, (top - static_cast<float>(h)) / size,
                        static_cast<float>(w) / size, static_cast<float>(h) / size);
        glyph.x0 = static_cast<float>(x0);
        glyph.x1 = static_cast<float>(x1);
        // stb's box has y growing downwards, so the edges swap and change sign: y0 = -12, y1 = 3
        // becomes -3 to 12.
        glyph.y0 = static_cast<float>(-y1);
        glyph.y1 = static_cast<float>(-y0);
        glyph.inAtlas = true;
        shelfX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
        pendingUpload_ = true;
    }
    return glyphs_.emplace(key, glyph).first->second;
}

const Texture2D* Font::Atlas()
{
    // One Apply covers all glyphs added since the last call. Glyphs rasterised afterwards wait for
    // the next call.
    if (pendingUpload_) {
        atlas_->Apply();
        pendingUpload_ = false;
    }
    return atlas_.get();
}

// ---- library ----

namespace {

struct LibraryState {
    std::filesystem::path root;
    bool rootSet = false;
    std::shared_ptr<Font> defaultFont;
    bool defaultTried = false;
    std::map<std::string, std::shared_ptr<Font>> languages;
    std::string language;
    std::uint32_t version = 1;
};

LibraryState& Library()
{
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static LibraryState state;
    return state;
}

} // namespace

void FontLibrary::SetContentRoot(std::filesystem::path root)
{
    Library().root = std::move(root);
    Library().rootSet = true;
}

std::filesystem::path FontLibrary::ContentRoot()
{
    const LibraryState& lib = Library();
    // A flag rather than an empty-path test, so an empty root that was set explicitly still wins
    // over the environment.
    if (lib.rootSet) {
        return lib.root;
    }
    if (const char* content = std::getenv("VELK_CONTENT_DIR"); content != nullptr && *content != '\0') {
        return content;
    }
    if (const char* source = std::getenv("VELK_SOURCE_DIR"); source != nullptr && *source != '\0') {
        return std::filesystem::path(source) / "content";
    }
    return "content";
}

std::shared_ptr<Font> FontLibrary::LoadContentFont(const std::string& file)
{
    return Font::LoadFile(ContentRoot() / "Fonts" / file);
}

std::shared_ptr<Font> FontLibrary::Default()
{
    LibraryState& lib = Library();
    if (!lib.defaultTried) {
        // Set before the attempt, so a failure is remembered too and logged once. A content root
        // set after the first call no longer affects the default font.
        lib.defaultTried = true;
        // The shipped copy first; the system's copy of the same font when running outside the tree.
        const std::filesystem::path shipped = ContentRoot() / "Fonts" / "DejaVuSans.ttf";
        const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::error_code error;
        if (std::filesystem::exists(shipped, error)) {
            lib.defaultFont = Font::LoadFile(shipped);
        } else if (std::filesystem::exists(system, error)) {
            lib.defaultFont = Font::LoadFile(system);
        } else {
            Log::Error("FontLibrary: no default font at '" + shipped.string() + "'");
        }
    }
    return lib.defaultFont;
}

void FontLibrary::SetLanguageFont(const std::string& language, std::shared_ptr<Font> font)
{
    LibraryState& lib = Library();
    if (font == nullptr) {
        lib.languages.erase(language);
    } else {
        lib.languages[language] = std::move(font);
    }
    // Raised on every call, even for a language other than the current one, so anything cached
    // against Version() looks its font up again.
    ++lib.version;
}

std::shared_ptr<Font> FontLibrary::ForLanguage(const std::string& language)
{
    const LibraryState& lib = Library();
    if (auto it = lib.languages.find(language); it != lib.languages.end()) {
        return it->second;
    }
    return Default();
}

void FontLibrary::SetLanguage(const std::string& language)
{
    LibraryState& lib = Library();
    if (lib.language != language) {
        lib.language = language;
        ++lib.version;
    }
}

const std::string& FontLibrary::Language() { return Library().language; }

std::shared_ptr<Font> FontLibrary::Current() { return ForLanguage(Library().language); }

std::uint32_t FontLibrary::Version() { return Library().version; }

// ---- rich text ----

namespace {

// Decodes the character at i, which must be below text.size(), and moves i past it. Every path
// advances i by at least one, which is what ends ParseRichText's loop. Malformed input yields
// U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of continuation bytes. For C3 A9, extra is 1 and
    // cp starts as 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xe0) == 0xc0) {
        extra = 1;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        extra = 2;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xfffd;
    }
    // A sequence cut off by the end of the text consumes the remainder as one replacement
    // character.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xfffd;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xc0) != 0x80) {
            // Stops on the offending byte without consuming it, so E2 followed by an ordinary 'A'
            // and more text gives U+FFFD and then 'A'.
            i += static_cast<std::size_t>(k);
            return 0xfffd;
        }
        cp = (cp << 6) | (next & 0x3f);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool NamedColor(std::string_view name, Color& out)
{
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {
        {"aqua", Color(0, 1, 1)},           {"black", Color(0, 0, 0)},
        {"blue", Color(0, 0, 1)},           {"brown", Color(0.647f, 0.165f, 0.165f)},
        {"cyan", Color(0, 1, 1)},           {"darkblue", Color(0, 0, 0.627f)},
        {"fuchsia", Color(1, 0, 1)},        {"green", Color(0, 0.502f, 0)},
        {"grey", Color(0.502f, 0.502f, 0.502f)}, {"gray", Color(0.502f, 0.502f, 0.502f)},
        {"lightblue", Color(0.678f, 0.847f, 0.902f)}, {"lime", Color(0, 1, 0)},
        {"magenta", Color(1, 0, 1)},        {"maroon", Color(0.502f, 0, 0)},
        {"navy", Color(0, 0, 0.502f)},      {"olive", Color(0.502f, 0.502f, 0)},
        {"orange", Color(1, 0.647f, 0)},    {"purple", Color(0.502f, 0, 0.502f)},
        {"red", Color(1, 0, 0)},            {"silver", Color(0.753f, 0.753f, 0.753f)},
        {"teal", Color(0, 0.502f, 0.502f)}, {"white", Color(1, 1, 1)},
        {"yellow", Color(1, 1, 0)},
    };
    // Matching is exact and case-sensitive; out is left alone when nothing matches.
    for (const Named& named : kNames) {
        if (named.name == name) {
            out = named.color;
            return true;
        }
    }
    return false;
}

bool IsNumber(std::string_view text)
{
    // Digits only, so "size=-5" and "size=1.5" are not taken as tags and stay visible.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void ParseRichText(std::string_view text, const Color& baseColor, bool richText, std::vector<RichChar>& out)
{
    out.clear();
    // Stack of open colours, the innermost last. It is kept between calls to reuse its memory, and
    // cleared each time because a text may leave tags open.
    thread_local std::vector<Color> colors;
    colors.clear();
    // These only count open tags so that a stray closing tag can be told apart. Order between
    // kinds is not checked: "<b><i></b></i>" is dropped entirely.
    int bold = 0, italic = 0, sizes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color color;
                if (tag.substr(0, 6) == "color=") {
                    std::string_view value = tag.substr(6);
                    // The length test keeps a lone quote from being taken as both the opening and
                    // the closing one.
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front()) {
                        value = value.substr(1, value.size() - 2);
                    }
                    known = (!value.empty() && value.front() == '#') ? Color::ParseHex(value, color)
                                                                      : NamedColor(value, color);
                    if (known) {
                        colors.push_back(color);
                    }
                } else if (tag == "/color") {
                    known = !colors.empty();
                    if (known) {
                        colors.pop_back();
                    }
                } else if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    known = bold > 0;
                    bold -= known ? 1 : 0;
                } else if (tag == "i") {
                    ++italic;
                } else if (tag == "/i") {
                    known = italic > 0;
                    italic -= known ? 1 : 0;
                } else if (tag.substr(0, 5) == "size=" && IsNumber(tag.substr(5))) {
                    ++sizes;
                } else if (tag == "/size") {
                    known = sizes > 0;
                    sizes -= known ? 1 : 0;
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for plain characters and for a '<' that opens no known tag. Only that '<' is
        // emitted and scanning resumes right after it, so "<<b>" yields one '<' and still
        // recognises the "<b>".
        const char32_t cp = DecodeUtf8(text, i);
        out.push_back({cp, colors.empty() ? baseColor : colors.back()});
    }
}

} // namespace engine
