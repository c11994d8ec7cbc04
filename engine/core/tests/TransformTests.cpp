/*
 * Pins down how Transform behaves, using small poses whose results can be worked out by hand:
 * rotation conventions, local and world conversions, parenting, sibling order and change tracking.
 * The tests create objects in a real Engine, move or re-parent their transforms, and compare the
 * poses and lists that come back. Most poses use a yaw of 90 degrees, which turns forward (0,0,1)
 * to right (1,0,0), so a wrong sign or order shows up as a different axis. The last test follows
 * moves through TransformChangeList, which gathers changed transforms until it is drained.
 */
#include "CoreTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TransformChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    // The tolerance applies to each axis separately. A NaN fails the comparison, so a broken pose
    // is reported as a mismatch.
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
    // Objects start without a parent, so local and world values agree until a test calls
    // SetParent.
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
        // Sets the whole rotation instead of adding to it, so one transform serves all cases and
        // their order does not matter.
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
    // Angles come back wrapped by whole turns: -90 + 360 = 270, and 450 - 360 = 90.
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
        // T has no parent, so its world angles must equal its local ones.
        EXPECT_TRUE(Near(t->EulerAngles(), c.read, 1e-2f));
    }
}

TEST_F(TransformTest, ChildOfRotatedParentMapsLocalForwardToWorldRight)
{
    Transform* parent = Make("P");
    parent->SetEulerAngles({0, 90, 0});
    Transform* child = Make("C");
    child->SetParent(parent, false);
    // One unit along the parent's forward, which the parent's yaw has turned to world right, hence
    // (1, 0, 0).
    child->SetLocalPosition({0, 0, 1});
    EXPECT_TRUE(Near(child->Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));
    child->SetLocalEulerAngles({0, 90, 0});
    // The yaws add up in world space, 90 + 90 = 180, while the local value stays at the 90 that
    // was set.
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
    // Scale, then rotation, then translation: (0,0,1) becomes (0,0,2), then (2,0,0), then (3,0,0).
    EXPECT_TRUE(Near(t->TransformPoint(local), {3, 0, 0}));
    EXPECT_TRUE(Near(t->TransformDirection(local), {1, 0, 0}));  // no scale
    EXPECT_TRUE(Near(t->TransformVector(local), {2, 0, 0}));     // scale, no translation
    // The inverse undoes the steps in reverse: (3,0,0) less the position is (2,0,0), turned back
    // (0,0,2), divided by the scale (0,0,1).
    EXPECT_TRUE(Near(t->InverseTransformPoint({3, 0, 0}), local));
    EXPECT_TRUE(Near(t->InverseTransformDirection({1, 0, 0}), local));
    EXPECT_TRUE(Near(t->InverseTransformVector({2, 0, 0}), local));
    EXPECT_TRUE(Near(t->LocalToWorldMatrix().MultiplyPoint3x4(local), {3, 0, 0}));
    // "In front" test: z of a point in local space.
    EXPECT_GT(t->InverseTransformPoint({5, 0, 0}).z, 0.0f);
    // (-5,0,0) less the position is (-6,0,0); turned back and halved it has z = -3, which is
    // behind. The point at 5 gives z = 2.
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
    // With true the world pose stays and the local values are worked out again: the offset of 4
    // along the parent's forward, divided by its scale of 2, gives z = 2, and the local scale
    // becomes 1 / 2.
    ASSERT_TRUE(keepWorld->SetParent(parent, true));
    EXPECT_TRUE(Near(keepWorld->Position(), {5, 0, 0}));
    EXPECT_TRUE(Near(keepWorld->LocalPosition(), {0, 0, 2}));
    EXPECT_TRUE(Near(keepWorld->LocalScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(keepWorld->Forward(), {0, 0, 1}));

    Transform* keepLocal = Make("L");
    keepLocal->SetPosition({5, 0, 0});
    ASSERT_TRUE(keepLocal->SetParent(parent, false));
    EXPECT_TRUE(Near(keepLocal->LocalPosition(), {5, 0, 0}));
    // With false the local values stay and the world pose follows: (5,0,0) scaled to (10,0,0),
    // turned from right to back as (0,0,-10), plus the parent's (1,0,0).
    EXPECT_TRUE(Near(keepLocal->Position(), {1, 0, -10}));

    // Detaching to the root keeping the world pose.
    ASSERT_TRUE(keepLocal->SetParent(nullptr, true));
    EXPECT_EQ(keepLocal->Parent(), nullptr);
    EXPECT_TRUE(Near(keepLocal->Position(), {1, 0, -10}));
    // The parent's scale and rotation move into the local values, since there is no parent left to
    // supply them.
    EXPECT_TRUE(Near(keepLocal->LocalScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(keepLocal->Forward(), {1, 0, 0}));
    const auto& roots = engine.Scenes().GetActiveScene()->RootObjects();
    // A detached transform joins the end of the scene's root list, not the place it had before.
    EXPECT_EQ(roots.back(), keepLocal->GetSceneObject());
}

TEST_F(TransformTest, SetParentRefusesCycles)
{
    ScopedLogCapture capture;
    Transform* a = Make("A");
    Transform* b = Make("B");
    ASSERT_TRUE(b->SetParent(a));
    // b is already below a, so this would close a loop. The call returns false, logs an error and
    // leaves a without a parent; a transform as its own parent is refused in the same way.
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
    // An index past the last child gives null, so callers can probe without checking the count
    // first.
    EXPECT_EQ(root->GetChild(3), nullptr);
    // The order goes from a, b, c to b, c, a. Moving c to index 0 below then gives c, b, a.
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
    // A transform counts as a child of itself, so code that wants strict descendants must rule out
    // equality.
    EXPECT_TRUE(leaf->IsChildOf(leaf));
    EXPECT_FALSE(leaf->IsChildOf(a));
    EXPECT_FALSE(root->IsChildOf(leaf));
    EXPECT_EQ(root->Find("B/Leaf"), leaf);
    // Find follows a path from the direct children and does not search deeper: Leaf is found
    // through "B/Leaf" but not by its bare name.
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
    // Read before the child's position is asked for: an ancestor's move shows in the count without
    // anything refreshing the child's pose.
    const auto afterParentMove = child->ChangeCount();
    EXPECT_NE(afterParentMove, afterParenting);
    EXPECT_TRUE(Near(child->Position(), {0, 3, 0}));  // cached world pose was refreshed
    // Moves the parent again after the child's pose was refreshed, so that a pose cached after the
    // first move must be dropped too.
    parent->SetPosition({0, 4, 0});
    EXPECT_NE(child->ChangeCount(), afterParentMove);
    EXPECT_TRUE(Near(child->Position(), {0, 4, 0}));
    const auto parentCount = parent->ChangeCount();
    child->SetLocalPosition({1, 0, 0});
    // Changes travel down the hierarchy and not up: moving a child leaves its parent's count
    // alone.
    EXPECT_EQ(parent->ChangeCount(), parentCount);
}

TEST_F(TransformTest, RotateAroundLookAtAndSetForward)
{
    Transform* t = Make("T");
    t->SetPosition({0, 0, 1});
    // Turns the position about the origin and the transform's own rotation with it, so both the
    // position and the forward axis go from +z to +x.
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(t->Position(), {1, 0, 0}));
    EXPECT_TRUE(Near(t->Forward(), {1, 0, 0}));

    // Takes a point, not a direction: from (1,0,0) to (1,0,5) is straight along +z.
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
    // The offset is in local axes: 2 along a forward that points to +x takes (1,0,0) to (3,0,0).
    t->Translate({0, 0, 2});  // along its own forward
    EXPECT_TRUE(Near(t->Position(), {3, 0, 0}));
}

// Removal leaves the remaining siblings in their order, whichever end it comes from and however many go between
// two reads; indices, moves and appends after removals see the closed-up list.
TEST_F(TransformTest, SiblingsKeepTheirOrderThroughRemovals)
{
    Transform* root = Make("Root");
    std::vector<Transform*> kids;
    for (int i = 0; i < 8; ++i) {
        kids.push_back(Make(("K" + std::to_string(i)).c_str()));
        kids.back()->SetParent(root);
    }
    // Takes children from the front, the middle and the end with no read in between, so the reads
    // below meet several removals at once.
    engine.DestroyImmediate(kids[0]->GetSceneObject());
    engine.DestroyImmediate(kids[3]->GetSceneObject());
    kids[7]->SetParent(nullptr); // the last one leaves for the scene's roots
    engine.DestroyImmediate(kids[5]->GetSceneObject());
    EXPECT_EQ(root->ChildCount(), 4);
    const std::vector<Transform*> expected{kids[1], kids[2], kids[4], kids[6]};
    EXPECT_EQ(root->Children(), expected);
    EXPECT_EQ(kids[4]->GetSiblingIndex(), 2);
    EXPECT_EQ(root->GetChild(3), kids[6]);

    engine.DestroyImmediate(kids[2]->GetSceneObject());
    // Destroying K2 left K1, K4, K6. Moving K6 to the front gives K6, K1, K4, and the late child
    // is appended at index 3.
    kids[6]->SetSiblingIndex(0);
    Transform* late = Make("Late");
    late->SetParent(root);
    EXPECT_EQ(root->Children(), (std::vector<Transform*>{kids[6], kids[1], kids[4], late}));
    EXPECT_EQ(late->GetSiblingIndex(), 3);

    // The scene's roots: destroying the first ones one after another keeps the rest in order.
    Scene* scene = engine.Scenes().GetActiveScene();
    for (int i = 0; i < 4; ++i) {
        Make(("R" + std::to_string(i)).c_str());
    }
    // A copy, so roots[1] still names the second original root after the first one has left the
    // scene's own list.
    const std::vector<SceneObject*> roots = scene->RootObjects();
    engine.DestroyImmediate(roots[0]);
    engine.DestroyImmediate(roots[1]);
    const std::vector<SceneObject*> rest(roots.begin() + 2, roots.end());
    EXPECT_EQ(scene->RootObjects(), rest);
    EXPECT_EQ(scene->RootCount(), static_cast<int>(rest.size()));
    EXPECT_EQ(rest.back()->GetTransform()->GetSiblingIndex(), static_cast<int>(rest.size()) - 1);
}

// A change list hears each watched transform once per drain, for its own moves, an ancestor's, re-parenting and
// layer changes, and never for what it does not watch or for transforms destroyed before the drain. Two lists can
// watch one transform (a body and its renderer) and each hears it; a third is refused.
TEST_F(TransformTest, ChangeListsHearEachChangedTransformOnce)
{
    Transform* parent = Make("Parent");
    Transform* child = Make("Child");
    Transform* other = Make("Other");
    Transform* gone = Make("Gone");
    child->SetParent(parent);
    TransformChangeList list;
    std::vector<Transform*> drained;
    const auto drain = [&](TransformChangeList& from) {
        from.Drain(drained);
        std::vector<std::string> names;
        for (Transform* t : drained) {
            names.push_back(t->GetSceneObject()->Name());
        }
        // Sorted by name, so the expectations do not depend on the order in which a list hands
        // over its transforms.
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    for (Transform* t : {child, other, gone}) {
        ASSERT_TRUE(list.Watch(*t));
    }
    EXPECT_EQ(drain(list), (Names{"Child", "Gone", "Other"})) << "newly watched transforms count as changed";
    EXPECT_TRUE(drain(list).empty());

    parent->SetPosition({1, 0, 0});
    parent->SetPosition({2, 0, 0});
    child->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    other->GetSceneObject()->SetLayer(5);
    gone->SetPosition({3, 0, 0});
    // Destroyed with a change pending: the transform must leave the list, or the next drain would
    // hand out a dead pointer.
    engine.DestroyImmediate(gone->GetSceneObject());
    // Changed shows the pending transforms without taking them: the drain that follows still
    // returns both. The child appears once although its parent moved twice and it turned itself.
    EXPECT_EQ(list.Changed().size(), 2u);
    EXPECT_EQ(drain(list), (Names{"Child", "Other"}));
    other->GetSceneObject()->SetLayer(5); // the same layer again
    EXPECT_TRUE(drain(list).empty());

    // Drained transforms are heard again although nothing read their world matrix in between.
    parent->SetPosition({4, 0, 0});
    other->SetParent(parent);
    EXPECT_EQ(drain(list), (Names{"Child", "Other"}));

    // Watches are counted; the last Unwatch ends one and drops its pending change.
    ASSERT_TRUE(list.Watch(*child));
    (void)drain(list);
    // The child was watched in the loop above and once more here, so one Unwatch still leaves a
    // watch in place.
    list.Unwatch(*child);
    parent->SetPosition({5, 0, 0});
    // Other is reported too, because it now sits below the moving parent.
    EXPECT_EQ(drain(list), (Names{"Child", "Other"}));
    list.Unwatch(*child);
    parent->SetPosition({6, 0, 0});
    EXPECT_EQ(drain(list), (Names{"Other"}));
    EXPECT_FALSE(list.Watches(*child));

    TransformChangeList second;
    {
        TransformChangeList third;
        // Fills the places: Other is now watched by list and second, and Child will be by third
        // and list, so second finds no room on Child.
        ASSERT_TRUE(second.Watch(*other));
        ASSERT_TRUE(third.Watch(*child));
        ASSERT_TRUE(list.Watch(*child));
        EXPECT_FALSE(second.Watch(*child)) << "two lists watch it already";
        (void)drain(list);
        (void)drain(second);
        parent->SetPosition({7, 0, 0});
        EXPECT_EQ(drain(list), (Names{"Child", "Other"}));
        // The refused Watch left nothing behind: second does not hear the child's move.
        EXPECT_EQ(drain(second), (Names{"Other"}));
        // This list was not drained after its Watch, so the new watch and the move merge into one
        // report.
        EXPECT_EQ(drain(third), (Names{"Child"}));
    }
    EXPECT_TRUE(second.Watch(*child)) << "the list that ended left its place";
}

} // namespace
