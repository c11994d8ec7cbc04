/*
 * Checks UI widgets by comparing the meshes, corner positions and counters they produce with
 * numbers worked out by hand. The fixtures build a canvas whose centre the expectations place at
 * (400, 300), so a centred 100 x 100 image spans 350 to 450 across and 250 to 350 up. Geometry
 * tests change a property and then read the mesh or corners again, while input tests queue
 * scripted pointer gestures and advance frames before looking at the result. Layout, mesh building
 * and fading happen at different moments, so the order of setter, frame or layout call, and
 * reading is part of what each test relies on.
 */
#include "UiTestSupport.h"

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/core/Log.h"
#include "engine/render/device/ImageCodec.h"

#include <cmath>

using namespace engine;
using namespace engine::uitest;

namespace {

// Gives a test a canvas that has already been through some frames. Scrolling derives from it, and
// its constructor can use the canvas because this one has run first.
class Widgets : public UiFixture {
protected:
    Widgets()
    {
        canvas = MakeCanvas();
        Frames();
    }
    Canvas* canvas = nullptr;
};

// Area covered by a quad mesh (each quad as two triangles).
float MeshArea(const std::vector<UiVertex>& mesh)
{
    // Half the cross product of two edges. The absolute value makes winding irrelevant, so
    // clockwise and counter-clockwise fills measure alike, and a collapsed triangle adds nothing.
    const auto tri = [](Vector2 a, Vector2 b, Vector2 c) {
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    float area = 0;
    // Written as i + 3 < size rather than i < size - 3, because the unsigned subtraction would
    // wrap on an empty mesh, which a fill of 0 may produce. Overlapping quads would be counted
    // twice, so the sum also exposes overlap.
    for (std::size_t i = 0; i + 3 < mesh.size(); i += 4) {
        area += tri(mesh[i].position, mesh[i + 1].position, mesh[i + 2].position);
        area += tri(mesh[i].position, mesh[i + 2].position, mesh[i + 3].position);
    }
    return area;
}

TEST_F(Widgets, FillAmountsCoverTheirShareOfTheImage)
{
    Image* image = MakeImage(*canvas, "Fill", Vector2(0.5f, 0.5f), Vector2(100, 100));
    image->SetType(Image::Type::Filled);
    using F = Image::FillMethod;
    struct Case {
        F method;
        int origin;
        bool clockwise;
        float amount;
    };
    // Mixes methods, origins and directions with the two limits: 0 must cover nothing and 1 the
    // whole square, whatever the origin.
    const Case cases[] = {
        {F::Horizontal, 0, true, 0.3f}, {F::Horizontal, 1, true, 0.7f}, {F::Vertical, 0, true, 0.25f},
        {F::Vertical, 1, true, 1.0f},   {F::Radial360, 0, true, 0.25f}, {F::Radial360, 2, false, 0.5f},
        {F::Radial360, 1, true, 0.75f}, {F::Radial360, 3, true, 1.0f},  {F::Radial180, 0, true, 0.5f},
        {F::Radial90, 2, false, 0.5f},  {F::Radial360, 0, true, 0.0f},
    };
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        const std::string name = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        // The image covers 100 x 100 = 10000 square units, so an amount of 0.25 must give 2500.
        // The tolerance of 1 is a ten-thousandth of the square.
        EXPECT_NEAR(MeshArea(image->WorldMesh()), 10000.0f * c.amount, 1.0f) << name;
    }
    // A quarter clockwise from the bottom covers the bottom-left quarter of the square.
    image->SetFillMethod(F::Radial360);
    image->SetFillOrigin(0);
    image->SetFillClockwise(true);
    image->SetFillAmount(0.25f);
    // Area alone cannot tell which quarter was filled. The image is centred on (400, 300), so no
    // vertex may lie right of or above that point, apart from a small rounding margin.
    for (const UiVertex& v : image->WorldMesh()) {
        EXPECT_LE(v.position.x, 400.01f);
        EXPECT_LE(v.position.y, 300.01f);
    }
}

TEST_F(Widgets, MeshIsCachedUntilSomethingChanges)
{
    Image* image = MakeImage(*canvas, "Cached", Vector2(0.5f, 0.5f), Vector2(100, 100));
    image->WorldMesh();
    // Read after the first WorldMesh call, so the initial build is already in the baseline and
    // later counts show just the extra builds.
    const int built = image->BuildCount();
    image->WorldMesh();
    // A layout pass in which nothing moved or resized must not invalidate the mesh either.
    ui->UpdateLayout();
    image->WorldMesh();
    EXPECT_EQ(image->BuildCount(), built);
    // These setters run without a mesh read between them. The rebuild waits for the next WorldMesh
    // call, so three changes cost one build.
    image->SetFillAmount(0.5f);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetType(Image::Type::Filled);
    image->WorldMesh();
    EXPECT_EQ(image->BuildCount(), built + 1) << "several changes, one rebuild";
    // The left edge moves from 350 to 360. World positions have to follow the transform although
    // the build count stays the same.
    image->GetTransform()->SetLocalPosition(Vector3(10, 0, 0));
    EXPECT_NEAR(image->WorldMesh()[0].position.x, 360.0f, 1e-3f) << "a move re-places without a rebuild";
    EXPECT_EQ(image->BuildCount(), built + 1);
}

TEST_F(Widgets, PreserveAspectFitsTheSpriteInsideTheRectangle)
{
    auto texture = std::make_shared<Texture2D>(200, 100, false);
    Image* image = MakeImage(*canvas, "Icon", Vector2(0.5f, 0.5f), Vector2(100, 100));
    image->SetSprite(Sprite::Create(texture, Rect(0, 0, 200, 100)));
    image->SetPreserveAspect(true);
    // The 200 x 100 sprite has twice the width of its height, so in a 100 x 100 rectangle the
    // width limits it: 100 wide, 50 high, with the bottom edge at 300 - 25 = 275.
    const auto& mesh = image->WorldMesh();
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_NEAR(mesh[2].position.x - mesh[0].position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(mesh[2].position.y - mesh[0].position.y, 50.0f, 1e-3f);
    EXPECT_NEAR(mesh[0].position.y, 275.0f, 1e-3f) << "centred by the pivot";
    // 150 + 100 = 250 goes past the texture's width of 200, and Create answers with null rather
    // than a trimmed sprite.
    EXPECT_EQ(Sprite::Create(texture, Rect(150, 0, 100, 100)), nullptr) << "a rectangle outside the texture";
}

TEST_F(Widgets, SlicedImagesKeepTheirBordersAndShrinkThemWhenTooSmall)
{
    auto texture = std::make_shared<Texture2D>(40, 40, false);
    std::shared_ptr<Sprite> frame = Sprite::Create(texture, Rect(0, 0, 40, 40));
    frame->SetBorder(Vector4(10, 10, 10, 10));
    Image* image = MakeImage(*canvas, "Frame", Vector2(0.5f, 0.5f), Vector2(200, 100));
    image->SetSprite(frame);
    image->SetType(Image::Type::Sliced);
    const auto& mesh = image->WorldMesh();
    ASSERT_EQ(mesh.size(), 36u) << "nine quads";
    // The bottom-left corner quad is 10 x 10 units and maps to the sprite's 10 x 10 corner.
    EXPECT_NEAR(mesh[2].position.x - mesh[0].position.x, 10.0f, 1e-3f);
    // The border is 10 of the texture's 40 pixels, hence u = 10 / 40 = 0.25 at the inner corner.
    EXPECT_NEAR(mesh[2].uv.x, 0.25f, 1e-4f);
    // Dropping the centre removes one quad of four vertices: 36 - 4 = 32.
    image->SetFillCenter(false);
    EXPECT_EQ(image->WorldMesh().size(), 32u);
    // The left and right borders want 10 + 10 = 20 units but the rectangle is now 10 wide, so they
    // are scaled by half to 5 each instead of overlapping.
    image->GetRectTransform()->SetSizeDelta(Vector2(10, 100));
    const auto& narrow = image->WorldMesh();
    EXPECT_NEAR(narrow[2].position.x - narrow[0].position.x, 5.0f, 1e-3f) << "borders share the width";
}

TEST_F(Widgets, HorizontalGroupPlacesChildrenWithSpacingAndAlignment)
{
    RectTransform* bar = MakeRect(*canvas, "Bar", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(400, 100));
    auto* group = bar->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    // With size control and forced expansion off, the children keep their own widths of 50 and 70,
    // and the spare width goes to alignment.
    group->childControlWidth = false;
    group->childControlHeight = false;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::MiddleCenter;
    group->padding.left = 5;
    RectTransform* a = MakeRect(*bar, "A", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(50, 40));
    RectTransform* b = MakeRect(*bar, "B", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(70, 40));
    RectTransform* hidden = MakeRect(*bar, "Hidden", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(70, 40));
    // An inactive child must take neither width nor spacing. Were it counted, the preferred width
    // would be 135 + 10 + 70 = 215.
    hidden->GetSceneObject()->SetActive(false);
    ui->UpdateLayout();
    // Corner 0 is the bottom left, 1 the top left and 2 the top right, so cb[0].x - ca[2].x is the
    // gap between the two children.
    Vector3 ca[4], cb[4];
    a->GetWorldCorners(ca);
    b->GetWorldCorners(cb);
    // Content 50 + 10 + 70 = 130 (+5 padding) centred in 400: starts at 200 + 5 + (400 - 135) / 2.
    EXPECT_NEAR(ca[0].x, 200 + 5 + 132.5f, 1e-3f);
    EXPECT_NEAR(cb[0].x - ca[2].x, 10.0f, 1e-3f);
    EXPECT_NEAR(ca[0].y, 280.0f, 1e-3f) << "vertically centred";
    EXPECT_FLOAT_EQ(group->PreferredWidth(), 135.0f);
}

TEST_F(Widgets, VerticalGroupControlsSizesAndFitterGrowsOnDemand)
{
    // Starts with no height at the canvas's top edge, so the height seen later comes from the
    // fitter. The top has to stay at 600 while the column grows downwards.
    RectTransform* content = MakeRect(*canvas, "Content", Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(300, 0));
    auto* group = content->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->childForceExpandHeight = false;
    auto* fitter = content->GetSceneObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = MakeRect(*content, "Row" + std::to_string(i), Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(10, 10));
        auto* element = row->GetSceneObject()->AddComponent<LayoutElement>();
        // The preferred height of 30 must win over the row's own height of 10, since the group
        // controls child sizes here.
        element->preferredHeight = 30;
        rows.push_back(row);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    EXPECT_FLOAT_EQ(content->Size().y, 98.0f) << "3 x 30 + 2 x 4";
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rows[static_cast<std::size_t>(i)]->Size().x, 300.0f) << "width forced to the column";
        EXPECT_FLOAT_EQ(rows[static_cast<std::size_t>(i)]->Size().y, 30.0f);
        Vector3 c[4];
        rows[static_cast<std::size_t>(i)]->GetWorldCorners(c);
        // Row tops step down by 30 + 4 = 34, giving 600, 566 and 532.
        EXPECT_NEAR(c[1].y, 600.0f - 34.0f * static_cast<float>(i), 1e-3f) << "row " << i;
    }
}

// A 200 x 200 view spanning 300 to 500 across and 200 to 400 up, over content 600 high. The
// content can therefore travel 600 - 200 = 400 units, the range behind the positions the tests
// expect.
class Scrolling : public Widgets {
protected:
    Scrolling()
    {
        RectTransform* view = MakeRect(*canvas, "View", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 200));
        view->GetSceneObject()->AddComponent<Image>();
        view->GetSceneObject()->AddComponent<RectMask2D>();
        scroll = view->GetSceneObject()->AddComponent<ScrollRect>();
        content = MakeRect(*view, "Content", Vector2(0.5f, 1), Vector2(0.5f, 1), Vector2(200, 600));
        scroll->SetContent(content);
        scroll->horizontal = false;
        Frames();
    }
    // Queues the gesture from the next input frame and runs three frames more than it has steps,
    // so the release has been handled before the test reads anything.
    void Drag(Vector2 from, Vector2 to, int steps)
    {
        script->Drag(NextInputFrame(), steps, 0, from, to);
        Frames(steps + 3);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(Scrolling, ClampedContentStopsAtItsEnds)
{
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "starts at the top";
    // Five steps of 20 pixels; the first one only crosses the drag threshold.
    Drag(Vector2(400, 250), Vector2(400, 350), 5);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 80.0f);
    // 80 of the 400 units are scrolled, and the normalized position counts down from 1 at the top:
    // 1 - 80 / 400 = 0.8.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.8f, 1e-4f);
    // Each drag moves 190 pixels in steps of 38, the first of which is lost to the threshold, so
    // it scrolls 152. From 80 that gives 232, 384 and then 536, which is cut to 400; fewer drags
    // would not reach the end.
    Drag(Vector2(400, 200), Vector2(400, 390), 5);
    Drag(Vector2(400, 200), Vector2(400, 390), 5);
    Drag(Vector2(400, 200), Vector2(400, 390), 5);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 400.0f) << "no further than the bottom";
    Drag(Vector2(400, 390), Vector2(400, 200), 5);
    Drag(Vector2(400, 390), Vector2(400, 200), 5);
    Drag(Vector2(400, 390), Vector2(400, 200), 5);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f) << "no further than the top";

    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 200.0f);
}

TEST_F(Scrolling, ElasticContentSpringsBackEvenWhilePaused)
{
    // With game time stopped, the spring can only move the content if it runs on unscaled time.
    // The movement type is left at its default, which has to be elastic for this test.
    engine.Clock().SetTimeScale(0.0f);
    scroll->inertia = false;
    script->Drag(NextInputFrame(), 4, 0, Vector2(400, 300), Vector2(400, 200));
    // Runs 5 frames instead of the 7 the Drag helper would, leaving the spring less time to close
    // the stretch before it is measured.
    Frames(5);
    const float stretched = content->AnchoredPosition().y;
    EXPECT_LT(stretched, 0.0f) << "pulled past the top";
    EXPECT_GT(stretched, -100.0f) << "less than the finger moved";
    Frames(60);
    EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f) << "back at the top after a second";
}

TEST_F(Scrolling, WheelScrollsWithinTheClampedRange)
{
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = 30;
    EXPECT_TRUE(ui->Events().ProcessScroll(Vector2(400, 300), Vector2(0, -2)));
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 60.0f) << "wheel down shows what lies below";
    // The wheel moves 30 units a notch: -2 scrolled to 60, and +5 asks for 60 - 150 = -90, which
    // is clamped to 0.
    ui->Events().ProcessScroll(Vector2(400, 300), Vector2(0, 5));
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f) << "clamped at the top";
    EXPECT_FALSE(ui->Events().ProcessScroll(Vector2(20, 20), Vector2(0, -2))) << "outside the view";
}

TEST_F(Scrolling, InertiaKeepsTheContentGlidingAfterRelease)
{
    // A short upward drag of 60 keeps the content well inside its 400 units of travel, so movement
    // after the release comes from inertia and not from the elastic spring.
    script->Drag(NextInputFrame(), 3, 0, Vector2(400, 200), Vector2(400, 260));
    Frames(4);
    const float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    Frames(10);
    EXPECT_GT(content->AnchoredPosition().y, released);
}

TEST(RichText, ColourTagsNestAndUnknownTagsStayLiteral)
{
    const Color base = Color::White();
    struct Case {
        const char* text;
        const char* plain;
        // Positions count in the plain text, after tags are removed. In the nested case x and z
        // are red but y is blue, so closing the inner tag must bring back the outer colour.
        std::vector<int> redAt; ///< indices of characters coloured red
    };
    const Case cases[] = {
        {"ab", "ab", {}},
        {"a<color=red>b</color>c", "abc", {1}},
        {"<color=#FF0000>x<color=blue>y</color>z</color>", "xyz", {0, 2}},
        {"<b>bold</b> <i>it</i>", "bold it", {}},
        {"<size=20>big</size>", "big", {}},
        {"a</color>b", "a</color>b", {}},
        {"<color=nope>x", "<color=nope>x", {}},
        {"<unknown>x", "<unknown>x", {}},
        {"<color=red>open", "open", {0, 1, 2, 3}},
        {"1 < 2", "1 < 2", {}},
    };
    std::vector<RichChar> chars;
    for (const Case& c : cases) {
        ParseRichText(c.text, base, true, chars);
        std::string plain;
        for (const RichChar& ch : chars) {
            // Narrowing to char is enough because the table holds plain ASCII; the Cyrillic case
            // below compares code points instead.
            plain.push_back(static_cast<char>(ch.codepoint));
        }
        EXPECT_EQ(plain, c.plain) << c.text;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            const bool red = std::find(c.redAt.begin(), c.redAt.end(), static_cast<int>(i)) != c.redAt.end();
            EXPECT_EQ(chars[i].color == Color(1, 0, 0, 1), red) << c.text << " at " << i;
        }
    }
    ParseRichText("<color=red>x</color>", base, false, chars);
    // Counts the tag characters too: 11 + 1 + 8 = 20. The same vector is reused from call to call,
    // so the parser has to replace its contents, not append.
    EXPECT_EQ(chars.size(), 20u) << "without rich text tags are literal";
    ParseRichText("Жук", base, true, chars);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].codepoint, U'Ж');
}

TEST_F(Widgets, TextWrapsBestFitsAndDrawsBothScripts)
{
    std::shared_ptr<Font> font = FontLibrary::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasGlyph(U'Я'));
    EXPECT_TRUE(font->HasGlyph(U'g'));

    RectTransform* rect = MakeRect(*canvas, "Label", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(120, 200));
    Text* text = rect->GetSceneObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("Привет world and more words");
    // Builds the text first, as the line count and used font size describe the latest layout.
    text->WorldMesh();
    EXPECT_GT(text->LineCount(), 1) << "wrapped";
    const float wrappedHeight = text->PreferredHeight();
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->WorldMesh();
    EXPECT_EQ(text->LineCount(), 1);
    EXPECT_GT(text->PreferredWidth(), 120.0f);
    EXPECT_LT(text->PreferredHeight(), wrappedHeight);
    for (const UiVertex& v : text->WorldMesh()) {
        // The label is 200 high around 300, so its top edge is at 400.
        EXPECT_LE(v.position.y, 400.0f + 1e-3f) << "upper-left text stays below the top edge";
    }

    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    // At size 20 the wrapped text needs more than one line, which does not fit in a height of 24,
    // so best fit has to go below 20 although it may go up to 40.
    rect->SetSizeDelta(Vector2(120, 24));
    text->SetBestFit(true, 6, 40);
    text->WorldMesh();
    EXPECT_LT(text->UsedFontSize(), 20);
    EXPECT_GE(text->UsedFontSize(), 6);

    text->SetBestFit(false);
    text->SetText("<color=red>Red</color>");
    bool sawRed = false;
    for (const UiVertex& v : text->WorldMesh()) {
        // The default tint may have full red as well, so green must be zero for a vertex to count
        // as red.
        sawRed = sawRed || (v.color.r == 1 && v.color.g == 0);
    }
    EXPECT_TRUE(sawRed);
    EXPECT_EQ(text->WorldMesh().size(), 12u) << "three glyphs, no tag characters";
}

TEST_F(Widgets, LanguageFontsAreSelectable)
{
    std::shared_ptr<Font> bold = FontLibrary::LoadContentFont("DejaVuSans-Bold.ttf");
    ASSERT_NE(bold, nullptr);
    RectTransform* rect = MakeRect(*canvas, "Label", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 50));
    Text* text = rect->GetSceneObject()->AddComponent<Text>();
    EXPECT_EQ(text->ResolvedFont(), FontLibrary::Default());
    FontLibrary::SetLanguageFont("Russian", bold);
    FontLibrary::SetLanguage("Russian");
    EXPECT_EQ(text->ResolvedFont(), bold);
    // The language and its fonts are held by FontLibrary, not by this fixture, so the test goes
    // back to English and clears the Russian entry to keep later tests on the default font.
    FontLibrary::SetLanguage("English");
    EXPECT_EQ(text->ResolvedFont(), FontLibrary::Default());
    FontLibrary::SetLanguageFont("Russian", nullptr);
    EXPECT_EQ(Font::LoadFile("/nonexistent.ttf"), nullptr);
}

} // namespace

namespace {

TEST_F(Widgets, RawImageAndSpritesShowTheirTextures)
{
    auto target = std::make_shared<RenderTexture>(64, 32);
    Image* placeholder = MakeImage(*canvas, "Map", Vector2(0.5f, 0.5f), Vector2(100, 50));
    auto* raw = placeholder->GetSceneObject()->AddComponent<RawImage>();
    raw->SetTexture(target);
    raw->SetUvRect(Rect(0.25f, 0, 0.5f, 1));
    EXPECT_EQ(raw->MainTexture(), target.get());
    const auto& mesh = raw->WorldMesh();
    ASSERT_EQ(mesh.size(), 4u);
    // Vertices 0 and 2 are opposite corners: u runs from 0.25 to 0.25 + 0.5 = 0.75.
    EXPECT_EQ(mesh[0].uv, Vector2(0.25f, 0));
    EXPECT_EQ(mesh[2].uv, Vector2(0.75f, 1));

    // A PNG on disk becomes a sprite over the whole picture; a cut sprite maps to its part of the texture.
    std::vector<std::uint8_t> rgba(8 * 4 * 4, 255);
    const std::string path = ::testing::TempDir() + "ui_sprite.png";
    ASSERT_TRUE(WritePng(path, 8, 4, rgba));
    std::shared_ptr<Sprite> whole = Sprite::LoadPng(path, 16);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->PixelSize(), Vector2(8, 4));
    // At 16 pixels a unit, 8 x 4 pixels measure 0.5 x 0.25 units.
    EXPECT_EQ(whole->WorldSize(), Vector2(0.5f, 0.25f));
    std::shared_ptr<Sprite> cut = Sprite::Create(whole->GetTexture(), Rect(4, 0, 4, 2), Vector2(0, 0));
    ASSERT_NE(cut, nullptr);
    // The cut starts at pixel 4 of 8 and takes 4 x 2 of the 8 x 4 pixels, so its offset is 0.5 and
    // its size 0.5 x 0.5 in texture coordinates.
    EXPECT_EQ(cut->UvRect(), Rect(0.5f, 0, 0.5f, 0.5f));
    ScopedLogCapture capture;
    EXPECT_EQ(Sprite::LoadPng(::testing::TempDir() + "missing.png"), nullptr);
}

TEST_F(Widgets, ColourTransitionsFadeOnUnscaledTime)
{
    engine.Clock().SetTimeScale(0.0f);
    Image* image = MakeImage(*canvas, "Button", Vector2(0.5f, 0.5f), Vector2(100, 100));
    auto* button = image->GetSceneObject()->AddComponent<Button>();
    button->colors.fadeDuration = 0.1f;
    const int f = NextInputFrame();
    script->Press(f, 0, Vector2(400, 300));
    Frames(1);
    // Twelve frames are about 0.2 seconds at the 60 frames a second used here, twice the fade
    // duration. The press is not released, so the button stays in its pressed state.
    Frames(12);
    EXPECT_EQ(button->CurrentState(), Selectable::State::Pressed);
    EXPECT_NEAR(image->Tint().r, button->colors.pressedColor.r, 1e-3f) << "faded while paused";
    // Disabling must override the press that is still held and start a fade of its own.
    button->SetInteractable(false);
    Frames(12);
    EXPECT_NEAR(image->Tint().a, button->colors.disabledColor.a, 1e-3f);
}

} // namespace
