#include "CoreTestUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

class TransformTest : public ::testing::Test {
protected:
    Transform* Make(const char* name) { return engine.CreateObject(name)->GetTransform(); }
    Engine engine;
};

TEST_F(TransformTest, EulerConventionsMatchWorkedNumbers)
{
    struct Case {
        const char* name;
        Vector3 euler;
        Vector3 local;
        Vector3 world;
    };
    const Case cases[] = {
        {"yaw 90 turns forward to right", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"yaw 90 turns right to back", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {"pitch 90 tips forward down", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"roll 90 turns right to up", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // z is applied before y: up -> left (roll) -> forward (yaw); the other order would give left.
        {"roll then yaw", {0, 90, 90}, {0, 1, 0}, {0, 0, 1}},
        // x before y: right stays right under pitch, then yaw turns it back.
        {"pitch then yaw", {90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    Transform* t = Make("T");
    for (const Case& c : cases) {
        t->SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(t->TransformDirection(c.local), c.world)) << c.name;
    }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360)
{
    struct Case {
        Vector3 set;
        Vector3 read;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, -45}, {350, 0, 315}},
        {{0, 450, 0}, {0, 90, 0}},
    };
    Transform* t = Make("T");
    for (const Case& c : cases) {
        t->SetLocalEulerAngles(c.set);
        EXPECT_TRUE(Near(t->LocalEulerAngles(), c.read, 1e-2f)) << c.set.x << "," << c.set.y << "," << c.set.z;
        EXPECT_TRUE(Near(t->EulerAngles(), c.read, 1e-2f));
    }
}

TEST_F(TransformTest, ChildOfRotatedParentMapsLocalForwardToWorldRight)
{
    Transform* parent = Make("P");
    parent->SetEulerAngles({0, 90, 0});
    Transform* child = Make("C");
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(child->Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));
    child->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 180, 0}, 1e-2f));
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 90, 0}, 1e-2f));
}

TEST_F(TransformTest, PointDirectionAndVectorTransformsAndInverses)
{
    Transform* t = Make("T");
    t->SetPosition({1, 0, 0});
    t->SetEulerAngles({0, 90, 0});
    t->SetLocalScale({2, 2, 2});
    const Vector3 local(0, 0, 1);
    EXPECT_TRUE(Near(t->TransformPoint(local), {3, 0, 0}));
    EXPECT_TRUE(Near(t->TransformDirection(local), {1, 0, 0}));  // no scale
    EXPECT_TRUE(Near(t->TransformVector(local), {2, 0, 0}));     // scale, no translation
    EXPECT_TRUE(Near(t->InverseTransformPoint({3, 0, 0}), local));
    EXPECT_TRUE(Near(t->InverseTransformDirection({1, 0, 0}), local));
    EXPECT_TRUE(Near(t->InverseTransformVector({2, 0, 0}), local));
    EXPECT_TRUE(Near(t->LocalToWorldMatrix().MultiplyPoint3x4(local), {3, 0, 0}));
    // "In front" test: z of a point in local space.
    EXPECT_GT(t->InverseTransformPoint({5, 0, 0}).z, 0.0f);
    EXPECT_LT(t->InverseTransformPoint({-5, 0, 0}).z, 0.0f);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues)
{
    Transform* parent = Make("P");
    parent->SetPosition({1, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});

    Transform* keepWorld = Make("W");
    keepWorld->SetPosition({5, 0, 0});
    ASSERT_TRUE(keepWorld->SetParent(parent, true));
    EXPECT_TRUE(Near(keepWorld->Position(), {5, 0, 0}));
    EXPECT_TRUE(Near(keepWorld->LocalPosition(), {0, 0, 2}));
    EXPECT_TRUE(Near(keepWorld->LocalScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(keepWorld->Forward(), {0, 0, 1}));

    Transform* keepLocal = Make("L");
    keepLocal->SetPosition({5, 0, 0});
    ASSERT_TRUE(keepLocal->SetParent(parent, false));
    EXPECT_TRUE(Near(keepLocal->LocalPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(keepLocal->Position(), {1, 0, -10}));

    // Detaching to the root keeping the world pose.
    ASSERT_TRUE(keepLocal->SetParent(nullptr, true));
    EXPECT_EQ(keepLocal->Parent(), nullptr);
    EXPECT_TRUE(Near(keepLocal->Position(), {1, 0, -10}));
    EXPECT_TRUE(Near(keepLocal->LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(keepLocal->Forward(), {1, 0, 0}));
    const auto& roots = engine.Scenes().GetActiveScene()->RootObjects();
    EXPECT_EQ(roots.back(), keepLocal->GetSceneObject());
}

TEST_F(TransformTest, SetParentRefusesCycles)
{
    ScopedLogCapture capture;
    Transform* a = Make("A");
    Transform* b = Make("B");
    ASSERT_TRUE(b->SetParent(a));
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "below"));
}

TEST_F(TransformTest, HierarchyOrderRootAndIsChildOf)
{
    Transform* root = Make("Root");
    Transform* a = Make("A");
    Transform* b = Make("B");
    Transform* c = Make("C");
    Transform* leaf = Make("Leaf");
    for (Transform* t : {a, b, c}) {
        t->SetParent(root);
    }
    leaf->SetParent(b);
    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(3), nullptr);
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), b);

    EXPECT_EQ(leaf->Root(), root);
    EXPECT_EQ(root->Root(), root);
    EXPECT_TRUE(leaf->IsChildOf(root));
    EXPECT_TRUE(leaf->IsChildOf(b));
    EXPECT_TRUE(leaf->IsChildOf(leaf));
    EXPECT_FALSE(leaf->IsChildOf(a));
    EXPECT_FALSE(root->IsChildOf(leaf));
    EXPECT_EQ(root->Find("B/Leaf"), leaf);
    EXPECT_EQ(root->Find("Leaf"), nullptr);

    // Roots are ordered in their scene too.
    Transform* first = Make("First");
    first->SetAsFirstSibling();
    EXPECT_EQ(engine.Scenes().GetActiveScene()->RootObjects().front(), first->GetSceneObject());
}

TEST_F(TransformTest, ChangeCountFollowsOwnAndAncestorMoves)
{
    Transform* parent = Make("P");
    Transform* child = Make("C");
    child->SetParent(parent);
    const auto afterParenting = child->ChangeCount();
    (void)child->Position();
    EXPECT_EQ(child->ChangeCount(), afterParenting);  // reading changes nothing
    parent->SetPosition({0, 3, 0});
    const auto afterParentMove = child->ChangeCount();
    EXPECT_NE(afterParentMove, afterParenting);
    EXPECT_TRUE(Near(child->Position(), {0, 3, 0}));  // cached world pose was refreshed
    parent->SetPosition({0, 4, 0});
    EXPECT_NE(child->ChangeCount(), afterParentMove);
    EXPECT_TRUE(Near(child->Position(), {0, 4, 0}));
    const auto parentCount = parent->ChangeCount();
    child->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(parent->ChangeCount(), parentCount);
}

TEST_F(TransformTest, RotateAroundLookAtAndSetForward)
{
    Transform* t = Make("T");
    t->SetPosition({0, 0, 1});
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(t->Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(t->Forward(), {1, 0, 0}));

    t->LookAt({1, 0, 5});
    EXPECT_TRUE(Near(t->Forward(), {0, 0, 1}));
    t->SetForward({-1, 0, 0});
    EXPECT_TRUE(Near(t->Forward(), {-1, 0, 0}));
    EXPECT_TRUE(Near(t->Up(), {0, 1, 0}));
    t->SetForward({0, 0, 0});  // zero direction: unchanged
    EXPECT_TRUE(Near(t->Forward(), {-1, 0, 0}));

    t->SetRotation(Quaternion::Identity());
    t->Rotate({0, 90, 0});
    EXPECT_TRUE(Near(t->Forward(), {1, 0, 0}));
    t->Translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(Near(t->Position(), {3, 0, 0}));
}

} // namespace
