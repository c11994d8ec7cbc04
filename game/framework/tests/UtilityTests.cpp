#include "game/framework/common/ZumbraUtils.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using Zumbra::ExtensionMethods;
using Zumbra::RangedFloat;
using Zumbra::Shaders::ZumbraShaderHelper;
using Zumbra::Velk::Common::ZumbraUtils;

TEST(ZumbraUtils, IntegerRangesExcludeTheUpperBound)
{
    engine::Random generator(100501);
    EXPECT_EQ(ZumbraUtils::Range(generator, 3, 3), 3);
    for (int i = 0; i < 2000; ++i) {
        const int v = ZumbraUtils::Range(generator, 0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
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
    for (const Case c : {Case{1.0f, true}, Case{2.0f, true}, Case{1.0f - 0.0000001f, true}, Case{1.5f, true},
                         Case{0.99f, false}, Case{2.01f, false}}) {
        EXPECT_EQ(range.InRange(c.v), c.inside) << c.v;
    }
}

TEST(ZumbraUtils, LayersPointsAndShaderIds)
{
    EXPECT_TRUE(ExtensionMethods::LayerInMask(1u << 5, 5));
    EXPECT_TRUE(ExtensionMethods::LayerInMask(1u << 5, 37)) << "layers wrap at 32";
    EXPECT_FALSE(ExtensionMethods::LayerInMask(1u << 5, 4));
    const engine::Vector3 p = ZumbraUtils::RandomPointOnCircleEdge(3.0f);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 3.0f, 1e-4f);
    EXPECT_EQ(p.y, 0.0f);

    const int red = ZumbraShaderHelper::GetRedPropertyID();
    const int lookups = ZumbraShaderHelper::LookupCount();
    EXPECT_EQ(ZumbraShaderHelper::GetRedPropertyID(), red);
    EXPECT_EQ(ZumbraShaderHelper::LookupCount(), lookups) << "cached after the first call";
    EXPECT_NE(ZumbraShaderHelper::GetGreenPropertyID(), red);
    EXPECT_EQ(ZumbraShaderHelper::PropertyToID("_ColorVar0"), red);
}

TEST(ZumbraUtils, DestroyChildrensDetachesAtOnce)
{
    engine::Engine engine;
    engine::SceneObject* parent = engine.CreateObject("Parent");
    for (int i = 0; i < 3; ++i) {
        engine.CreateObject("Child")->GetTransform()->SetParent(parent->GetTransform());
    }
    ExtensionMethods::DestroyChildrens(*parent->GetTransform());
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
    engine.Step(0.02f);
    EXPECT_EQ(engine.Scenes().GetActiveScene()->RootCount(), 1);
}
