/*
 * Checks small static helpers for ranges, layers, shader ids and child removal, then the scrolling
 * of a list row to the middle of its view. The numeric tests compare return values with small
 * tables. The shader tests write a material through cached ids and read it back by property name.
 * The last two tests build their own engine, because parenting, destruction and scrolling act on
 * live scene objects. ScrollList supplies the list geometry from which the expected scroll
 * positions are worked out.
 */
#include "game/framework/common/ZumbraUtils.h"
#include "game/framework/common/ScrollRectExtensions.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/assets/Material.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Zumbra::ExtensionMethods;
using Zumbra::RangedFloat;
using Zumbra::Shaders::ZumbraShaderHelper;
using Zumbra::Velk::Common::ZumbraUtils;

TEST(ZumbraUtils, IntegerRangesExcludeTheUpperBound)
{
    engine::Random generator(100501);
    // An empty range has no value below its upper bound, so the lower bound comes back.
    EXPECT_EQ(ZumbraUtils::Range(generator, 3, 3), 3);
    // ASSERT ends the test at the first bad draw, where EXPECT could repeat the same failure up to
    // 2000 times.
    for (int i = 0; i < 2000; ++i) {
        const int v = ZumbraUtils::Range(generator, 0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        // The float arguments pick the other overload, whose upper bound may be returned, hence
        // ASSERT_LE here and ASSERT_LT above.
        const float f = ZumbraUtils::Range(generator, 1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
}

TEST(ZumbraUtils, RemapTable)
{
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // 5 is halfway through 0..10, so it lands halfway through 100..200, at 150. 15 lies outside
    // the source range and gives 1.5, so results are not clamped to the target. In the last case
    // 4..4 has length zero, and dividing by it would give no usable fraction.
    for (const Case c : {Case{5, 0, 10, 100, 200, 150}, Case{0, 0, 10, 100, 200, 100}, Case{15, 0, 10, 0, 1, 1.5f},
                         Case{5, 4, 4, 7, 9, 7} /* empty source range: the target's start */}) {
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected)
            << c.value << " in [" << c.from1 << ", " << c.to1 << "]";
    }
}

TEST(ZumbraUtils, InRangeIncludesApproximateBounds)
{
    const RangedFloat range(1.0f, 2.0f);
    struct Case {
        float v;
        bool inside;
    };
    // The third value is a different float from 1.0f, about 0.00000012 below it, so a plain >=
    // test would reject it. 0.99 and 2.01 are far enough out to fail.
    for (const Case c : {Case{1.0f, true}, Case{2.0f, true}, Case{1.0f - 0.0000001f, true}, Case{1.5f, true},
                         Case{0.99f, false}, Case{2.01f, false}}) {
        EXPECT_EQ(range.InRange(c.v), c.inside) << c.v;
    }
}

TEST(ZumbraUtils, LayersPointsAndShaderIds)
{
    EXPECT_TRUE(ExtensionMethods::LayerInMask(1u << 5, 5));
    // 37 modulo 32 is 5. C++ leaves a shift of a 32-bit value by 37 undefined, so the layer has to
    // be reduced before shifting.
    EXPECT_TRUE(ExtensionMethods::LayerInMask(1u << 5, 37)) << "layers wrap at 32";
    EXPECT_FALSE(ExtensionMethods::LayerInMask(1u << 5, 4));
    // The point is random, so only its distance from the centre is checked. The circle lies in the
    // XZ plane and y is exactly zero.
    const engine::Vector3 p = ZumbraUtils::RandomPointOnCircleEdge(3.0f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 3.0f, 1e-4f);
    EXPECT_EQ(p.y, 0.0f);

    const int red = ZumbraShaderHelper::GetRedPropertyID();
    // Read after the first getter call, which may itself do a lookup. Taken earlier, the count
    // could differ when this test runs alone.
    const int lookups = ZumbraShaderHelper::LookupCount();
    EXPECT_EQ(ZumbraShaderHelper::GetRedPropertyID(), red);
    EXPECT_EQ(ZumbraShaderHelper::LookupCount(), lookups) << "cached after the first call";
    EXPECT_NE(ZumbraShaderHelper::GetGreenPropertyID(), red);
    EXPECT_EQ(ZumbraShaderHelper::PropertyToID("_ColorVar0"), red);
}

// The palette paints materials through these ids, so they must be the renderer's own.
TEST(ZumbraUtils, PaletteIdsPaintTheRenderersProperties)
{
    // Other properties known to the renderer first, so that no table of its own could match it by chance.
    for (const char* name : {"_Color", "_MainTex", "_PaletteProbe0", "_PaletteProbe1", "_PaletteProbe2"}) {
        engine::Shader::PropertyToId(name);
    }
    EXPECT_EQ(ZumbraShaderHelper::GetRedPropertyID(), engine::Shader::PropertyToId("_ColorVar0"));
    EXPECT_EQ(ZumbraShaderHelper::GetGreenPropertyID(), engine::Shader::PropertyToId("_ColorVar1"));
    engine::Material paint;
    const engine::Color red(0.8f, 0.1f, 0.1f, 1.0f);
    const engine::Color green(0.1f, 0.7f, 0.2f, 1.0f);
    // The colours go in by id and come out by name, so the checks below hold only if both lead to
    // the same property.
    paint.SetColor(ZumbraShaderHelper::GetRedPropertyID(), red);
    paint.SetColor(ZumbraShaderHelper::GetGreenPropertyID(), green);
    EXPECT_EQ(paint.GetColor("_ColorVar0"), red);
    EXPECT_EQ(paint.GetColor("_ColorVar1"), green);
    EXPECT_EQ(engine::Shader::PropertyName(ZumbraShaderHelper::GetRedPropertyID()), "_ColorVar0");
}

TEST(ZumbraUtils, DestroyChildrensDetachesAtOnce)
{
    engine::Engine engine;
    engine::SceneObject* parent = engine.CreateObject("Parent");
    for (int i = 0; i < 3; ++i) {
        engine.CreateObject("Child")->GetTransform()->SetParent(parent->GetTransform());
    }
    ExtensionMethods::DestroyChildrens(*parent->GetTransform());
    // Checked before the engine steps: the children must have left the parent by the time the call
    // returns.
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
    engine.Step(0.02f);
    // Detached children that were not destroyed would remain as roots and make this 4 instead of
    // 1.
    EXPECT_EQ(engine.Scenes().GetActiveScene()->RootCount(), 1);
}

namespace {

/// A vertical list of 20 rows of 30 units in a 200 x 200 view (a screen-space canvas, no UI system needed).
struct ScrollList {
    // Declared first, so it is built before the pointers below are filled and destroyed after
    // them. Those pointers refer to objects created in this engine and own nothing.
    engine::Engine engine;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* view = nullptr;
    std::vector<engine::RectTransform*> rows;

    static engine::RectTransform* Rect(engine::Engine& engine, engine::Transform* parent, const char* name,
                                       engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 size,
                                       engine::Vector2 position = engine::Vector2::Zero())
    {
        engine::SceneObject* object = engine.CreateObject(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        if (parent != nullptr) {
            object->GetTransform()->SetParent(parent, false);
        }
        // Both anchors are the same point, so the size delta is the rect's full size whatever the
        // parent measures.
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return rect;
    }

    ScrollList()
    {
        view = Rect(engine, nullptr, "View", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {400, 300});
        scroll = view->GetSceneObject()->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        // 20 rows of 30 units make 600, which leaves 400 units to scroll in a view of 200. Content
        // and rows hang from the top edge, so row 10 starts 300 units below the content's top.
        auto* content = Rect(engine, view->GetTransform(), "Content", {0.5f, 1}, {0.5f, 1}, {200, 600});
        scroll->SetContent(content);
        for (int i = 0; i < 20; ++i) {
            rows.push_back(Rect(engine, content->GetTransform(), "Row", {0.5f, 1}, {0.5f, 1}, {200, 30},
                                {0, -30.0f * static_cast<float>(i)}));
        }
    }
    /// The row's centre in the view's space, along y.
    float RowCentre(int index) const
    {
        // Corners 0 and 2 are opposite, so their midpoint is the centre. The view's pivot is its
        // middle, which makes 0 mean mid-view.
        engine::Vector3 c[4];
        rows[static_cast<std::size_t>(index)]->GetWorldCorners(c);
        return view->GetTransform()->InverseTransformPoint((c[0] + c[2]) * 0.5f).y;
    }
};

} // namespace

TEST(ScrollRectExtensions, ScrollToCenterPutsTheRowMidViewAndStopsAtTheEnds)
{
    using ScrollExtentions::ScrollRectExtensions;
    struct Case {
        int row;
        float start;        ///< normalised position before
        float expected;     ///< after
        bool centred;       ///< the row ends mid-view
    };
    // Row 10 has its centre at 10 * 30 + 15 = 315 below the content's top, and the view's centre
    // is at 100, so the list moves 215 of 400 units, to 0.4625. Row 1 has its centre at 45 and
    // would need to move 55 units the wrong way. Row 19 would need 585 - 100 = 485, more than the
    // 400 available.
    const Case cases[] = {
        {10, 1.0f, 1.0f - 215.0f / 400.0f, true}, // 215 units below the centre, 400 units of scrolling
        {1, 1.0f, 1.0f, false},                   // above the centre at the top: stays at the top end
        {19, 1.0f, 0.0f, false},                  // the last row: stops at the bottom end
        {19, 0.0f, 0.0f, false},                  // already at the bottom end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new list for each case, so no scroll position carries over.
        ScrollList list;
        list.scroll->SetVerticalNormalizedPosition(c.start);
        ScrollRectExtensions::ScrollToCenter(*list.scroll, *list.rows[static_cast<std::size_t>(c.row)],
                                             engine::RectAxis::Vertical);
        EXPECT_NEAR(list.scroll->VerticalNormalizedPosition(), c.expected, 1e-4f);
        if (c.centred) {
            EXPECT_NEAR(list.RowCentre(c.row), 0.0f, 0.01f);
            // Centred already: a second call changes nothing.
            ScrollRectExtensions::ScrollToCenter(*list.scroll, *list.rows[static_cast<std::size_t>(c.row)]);
            EXPECT_NEAR(list.scroll->VerticalNormalizedPosition(), c.expected, 1e-4f);
        }
    }
}
