/*
 * Checks how anchors, pivots, offsets and canvas scale turn into screen corners, local positions
 * and changed flags. Each test builds a small tree on the fixture's 800x600 screen, runs
 * UpdateLayout to settle the canvas, and compares the results with values worked out by hand.
 * MakeRect puts both anchors on one point, so a stretched rectangle needs its anchors changed
 * afterwards. Several checks read a rectangle straight after a setter, with no layout pass
 * between, and so also require setters to take effect at once.
 */
#include "UiTestSupport.h"

#include <cmath>

using namespace engine;
using namespace engine::uitest;

namespace {

class RectLayout : public UiFixture {};

// Compares x and y to within a thousandth and ignores z.
void ExpectNear(Vector3 actual, Vector2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// At 800x600 the badge's top-right pivot sits at (800 - 10, 600 - 10) = (790, 590), and taking off
// its 200x100 size gives the lower corner (590, 490). At 1600x1200 the scale is 2, so each
// corner's pixel position doubles.
TEST_F(RectLayout, AnchorsAndPivotPlaceCornersOnScreenAtTwoResolutions)
{
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(800, 600);
    // Top-right badge 200x100, 10 units in from the corner; a stretched panel with 20-unit margins.
    RectTransform* badge = MakeRect(*canvas, "Badge", Vector2(1, 1), Vector2(1, 1), Vector2(200, 100), Vector2(-10, -10));
    // Starts as a zero-size rectangle in the canvas's bottom-left corner. Moving the upper anchor
    // to (1, 1) stretches it, and the offsets then take 20 units off each side, leaving a width of
    // 800 - 40 = 760.
    RectTransform* panel = MakeRect(*canvas, "Panel", Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(0, 0));
    panel->SetAnchorMax(Vector2(1, 1));
    panel->SetOffsetMin(Vector2(20, 20));
    panel->SetOffsetMax(Vector2(-20, -20));

    struct Case {
        int width, height;
        Vector2 badgeMin, badgeMax, panelMin, panelMax;
    };
    const Case cases[] = {
        {800, 600, {590, 490}, {790, 590}, {20, 20}, {780, 580}},
        {1600, 1200, {1180, 980}, {1580, 1180}, {40, 40}, {1560, 1160}},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        ui->SetScreenSize(c.width, c.height);
        ui->UpdateLayout();
        Vector3 corners[4];
        // Index 0 is the lower-left corner and index 2 the upper-right; the array is refilled for
        // the panel.
        badge->GetWorldCorners(corners);
        ExpectNear(corners[0], c.badgeMin, name + " badge min");
        ExpectNear(corners[2], c.badgeMax, name + " badge max");
        panel->GetWorldCorners(corners);
        ExpectNear(corners[0], c.panelMin, name + " panel min");
        ExpectNear(corners[2], c.panelMax, name + " panel max");
        // Canvas units do not change with the screen.
        EXPECT_NEAR(panel->Size().x, 760.0f, 1e-3f) << name;
        EXPECT_EQ(badge->AnchoredPosition(), Vector2(-10, -10)) << name;
    }
}

// For a 1600x600 screen against 800x600 the width ratio is 2 and the height ratio 1. Halfway
// between them in log space is 2^0.5, about 1.414, where a plain average would give 1.5.
TEST_F(RectLayout, ScalerMatchesWidthHeightOrBlendsInLogSpace)
{
    struct Case {
        const char* name;
        float width, height;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    };
    using M = CanvasScaler::ScreenMatchMode;
    const Case cases[] = {
        {"double both, width", 1600, 1200, M::MatchWidthOrHeight, 0.0f, 2.0f},
        {"wide screen, width", 1600, 600, M::MatchWidthOrHeight, 0.0f, 2.0f},
        {"wide screen, height", 1600, 600, M::MatchWidthOrHeight, 1.0f, 1.0f},
        {"wide screen, half way", 1600, 600, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {"expand takes the smaller", 1600, 600, M::Expand, 0.0f, 1.0f},
        {"shrink takes the larger", 1600, 600, M::Shrink, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        // This scaler belongs to no scene object, so ComputeScale has to work from its settings
        // and the size passed in.
        CanvasScaler scaler;
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = Vector2(800, 600);
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScale(c.width, c.height), c.expected, 1e-4f) << c.name;
    }

    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(400, 300);
    // Both ratios are 3 (1200 / 400 and 900 / 300), so the result does not depend on the match
    // setting. Dividing the screen by 3 brings the canvas back to its 400x300 reference size.
    ui->SetScreenSize(1200, 900);
    ui->UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3.0f);
    EXPECT_EQ(canvas->GetRectTransform()->Size(), Vector2(400, 300));
    Image* child = MakeImage(*canvas, "Child", Vector2(0.5f, 0.5f), Vector2(10, 10));
    EXPECT_FLOAT_EQ(Canvas::Of(*child)->ScaleFactor(), 3.0f) << "nested elements share the root's scale";
}

TEST_F(RectLayout, TransformMovesFollowAnchoredPositionAndParentResizeKeepsIt)
{
    Canvas* canvas = MakeCanvas();
    ui->UpdateLayout();
    RectTransform* parent = MakeRect(*canvas, "Parent", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(200, 200));
    RectTransform* child = MakeRect(*parent, "Child", Vector2(1, 0), Vector2(0.5f, 0.5f), Vector2(20, 20), Vector2(-5, 5));

    // The parent's pivot is its centre, so its bottom-right anchor lies at (100, -100); adding
    // (-5, 5) gives (95, -95).
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vector3(95, -95, 0));
    child->GetTransform()->SetLocalPosition(Vector3(50, -50, 0));
    // The reverse direction: local (50, -50) minus the anchor at (100, -100) is (-50, 50).
    EXPECT_EQ(child->AnchoredPosition(), Vector2(-50, 50));

    parent->SetSizeDelta(Vector2(400, 200));
    EXPECT_EQ(child->AnchoredPosition(), Vector2(-50, 50)) << "the anchor moves, the offset from it stays";
    // At width 400 the anchor lies at (200, -100), and the kept offset (-50, 50) leads to (150,
    // -50).
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vector3(150, -50, 0));

    child->SetAnchorMin(Vector2(0, 0));
    child->SetAnchorMax(Vector2(1, 1));
    child->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_FLOAT_EQ(child->Size().x, 100.0f);
    // With stretched anchors the size is the parent's size plus the delta: 400 - 300 = 100, and
    // after the parent grows, 500 - 300 = 200.
    EXPECT_FLOAT_EQ(child->SizeDelta().x, -300.0f);
    parent->SetSizeDelta(Vector2(500, 200));
    EXPECT_FLOAT_EQ(child->Size().x, 200.0f) << "the size delta stays when the parent grows";
}

TEST_F(RectLayout, ChangedFlagSeesOwnMovesParentMovesAndResizes)
{
    Canvas* canvas = MakeCanvas();
    ui->UpdateLayout();
    RectTransform* holder = MakeRect(*canvas, "Holder", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(100, 100));
    RectTransform* item = MakeRect(*holder, "Item", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(10, 10));
    // Cleared first so that the checks below do not pick up changes made while building the tree.
    item->ClearChanged();
    holder->ClearChanged();
    EXPECT_FALSE(item->HasChanged());
    ui->UpdateLayout();
    EXPECT_FALSE(item->HasChanged()) << "a layout pass that changes nothing leaves the flag alone";

    holder->SetAnchoredPosition(Vector2(3, 0));
    EXPECT_TRUE(holder->HasChanged());
    EXPECT_TRUE(item->HasChanged()) << "an ancestor's move counts";
    // Cleared again so that the next check can pass only because of the resize. The item's anchors
    // and pivot are centred, so its position stays put.
    item->ClearChanged();
    item->SetSizeDelta(Vector2(12, 10));
    EXPECT_TRUE(item->HasChanged());
}

TEST_F(RectLayout, ScreenPointToLocalPointFollowsScaleAndPivot)
{
    Canvas* canvas = MakeCanvas();
    canvas->SetScaleFactor(2.0f);
    ui->UpdateLayout();
    RectTransform* stick = MakeRect(*canvas, "Stick", Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(100, 100), Vector2(100, 100));
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*stick, Vector2(260, 200), nullptr, local));
    EXPECT_EQ(local, Vector2(30, 0)) << "the pivot sits at (200, 200) pixels; 60 pixels are 30 units";
    // The 100-unit square covers 200 pixels around (200, 200), from 100 to 300 on each axis, so
    // 299 is inside and 301 outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*stick, Vector2(299, 299), nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*stick, Vector2(301, 200), nullptr));
}

TEST_F(RectLayout, InsetFromParentEdgeAnchorsToThatEdge)
{
    Canvas* canvas = MakeCanvas();
    ui->UpdateLayout();
    RectTransform* parent = MakeRect(*canvas, "Parent", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(300, 200));
    RectTransform* row = MakeRect(*parent, "Row", Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(50, 50));
    // The two calls set one axis each, and the second must leave the first's result alone.
    row->SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 40);
    row->SetInsetAndSizeFromParentEdge(RectEdge::Left, 5, 80);
    const Rect r = row->GetRect();
    const Vector3 p = row->GetTransform()->LocalPosition();
    // GetRect is relative to the row's pivot, so adding the local position gives parent space. The
    // 300x200 parent has its left edge at -150 and its top at 100; insets of 5 and 10 give -145
    // and 90.
    EXPECT_FLOAT_EQ(p.x + r.XMin(), -145.0f);
    EXPECT_FLOAT_EQ(p.y + r.YMax(), 90.0f);
    EXPECT_EQ(row->Size(), Vector2(80, 40));
}

} // namespace
