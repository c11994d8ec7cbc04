#include "engine/render/components/DebugText.h"

#include <stb/stb_easy_font.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

struct PendingLabel {
    Rect rect;
    std::string text;
    int fontSize;
    Color color;
};

std::vector<PendingLabel>& Pending()
{
    static std::vector<PendingLabel> labels;
    return labels;
}

// The segment font has 12 units per line.
constexpr float kFontUnits = 12.0f;

} // namespace

void DebugText::Label(const Rect& rect, std::string_view text, int fontSize, const Color& color)
{
    std::string safe(text);
    // The font only has glyphs for printable ASCII; anything else would index outside its tables.
    for (char& c : safe)
        if (c != '\n' && (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126))
            c = '?';
    Pending().push_back({rect, std::move(safe), std::max(fontSize, 1), color});
}

int DebugText::PendingCount()
{
    return static_cast<int>(Pending().size());
}

void DebugText::DrawOverlay(SpriteBatch& batch, int, int height)
{
    struct FontVertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    static std::vector<FontVertex> buffer(4 * 2000);
    for (PendingLabel& label : Pending()) {
        const float scale = static_cast<float>(label.fontSize) / kFontUnits;
        const int quads = stb_easy_font_print(0, 0, label.text.data(), nullptr, buffer.data(),
                                              static_cast<int>(buffer.size() * sizeof(FontVertex)));
        for (int q = 0; q < quads; ++q) {
            const FontVertex* v = &buffer[static_cast<std::size_t>(q) * 4];
            float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
            for (int k = 1; k < 4; ++k) {
                x0 = std::min(x0, v[k].x);
                x1 = std::max(x1, v[k].x);
                y0 = std::min(y0, v[k].y);
                y1 = std::max(y1, v[k].y);
            }
            // Font space is y down from the label's top left; the batch counts pixels up from the bottom.
            const float left = label.rect.x + x0 * scale;
            const float top = static_cast<float>(height) - (label.rect.y + y0 * scale);
            const float h = (y1 - y0) * scale;
            batch.DrawQuad(Rect(left, top - h, (x1 - x0) * scale, h), label.color);
        }
    }
    Pending().clear();
}

} // namespace engine
