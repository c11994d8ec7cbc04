#include "CoreTestUtil.h"

#include "engine/core/TransformChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// A root with a chain below it: root -> mid -> leaf, and an unwatched sibling of mid.
class TransformChanges : public ::testing::Test {
public:
    TransformChanges()
    {
        root = Make("Root", nullptr);
        mid = Make("Mid", root);
        leaf = Make("Leaf", mid);
        sibling = Make("Sibling", root);
    }
    Transform* Make(const char* name, Transform* parent)
    {
        Transform* t = engine.CreateObject(name)->GetTransform();
        if (parent != nullptr) t->SetParent(parent, false);
        return t;
    }
    // The names of the changed transforms, sorted, and the list drained.
    std::string Take()
    {
        changes.Drain(taken);
        std::vector<std::string> names;
        for (Transform* t : taken) names.push_back(t->GetSceneObject()->Name());
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
        return out;
    }

    Engine engine;
    TransformChangeList changes;
    std::vector<Transform*> taken;
    Transform* root = nullptr;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
    Transform* sibling = nullptr;
};

TEST_F(TransformChanges, AWatchedTransformIsReportedOnceForEveryKindOfMove)
{
    ASSERT_TRUE(changes.Watch(*leaf));
    EXPECT_EQ(Take(), "Leaf") << "a newly watched transform counts as changed";
    EXPECT_EQ(Take(), "");

    const struct {
        const char* what;
        void (*move)(TransformChanges&);
    } cases[] = {
        {"its own position, three times", [](TransformChanges& f) {
             for (int i = 0; i < 3; ++i) f.leaf->SetLocalPosition(Vector3(static_cast<float>(i), 0, 0));
         }},
        {"its grandparent's rotation", [](TransformChanges& f) { f.root->Rotate(Vector3(0, 30, 0)); }},
        {"its parent's scale", [](TransformChanges& f) { f.mid->SetLocalScale(Vector3(2, 2, 2)); }},
        {"a new parent", [](TransformChanges& f) { f.leaf->SetParent(f.sibling); }},
        {"its object's layer", [](TransformChanges& f) { f.leaf->GetSceneObject()->SetLayer(7); }},
    };
    for (const auto& c : cases) {
        c.move(*this);
        EXPECT_EQ(Take(), "Leaf") << c.what;
    }
    sibling->SetLocalPosition(Vector3(0, 5, 0));  // leaf's parent now
    leaf->SetParent(mid);
    mid->SetLocalPosition(Vector3(1, 0, 0));
    EXPECT_EQ(Take(), "Leaf");
    leaf->GetSceneObject()->SetLayer(7);  // unchanged
    root->GetSceneObject()->SetLayer(3);  // not watched
    Transform* stranger = Make("Stranger", nullptr);
    stranger->SetLocalPosition(Vector3(9, 9, 9));
    EXPECT_EQ(Take(), "");
}

TEST_F(TransformChanges, AnAncestorsMoveReachesEveryWatchedTransformBelowAfterEachHandOver)
{
    changes.Watch(*mid);
    changes.Watch(*leaf);
    Take();
    // Nobody reads the world poses in between, so the transforms below stay out of date: the second
    // and third moves must still be noticed.
    for (int round = 0; round < 3; ++round) {
        root->SetLocalPosition(Vector3(static_cast<float>(round + 1), 0, 0));
        EXPECT_EQ(Take(), "Leaf Mid") << "round " << round;
    }
    // Within one round, a second move of the root does not report them twice.
    root->SetLocalPosition(Vector3(7, 0, 0));
    mid->SetLocalPosition(Vector3(0, 1, 0));
    root->SetLocalPosition(Vector3(8, 0, 0));
    EXPECT_EQ(Take(), "Leaf Mid");
    EXPECT_EQ(leaf->Position(), Vector3(8, 1, 0));
}

TEST_F(TransformChanges, WatchesCountAndEndCleanly)
{
    changes.Watch(*leaf);
    changes.Watch(*leaf);  // a body and a collider on one object
    changes.Unwatch(*leaf);
    EXPECT_TRUE(changes.Watches(*leaf));
    leaf->SetLocalPosition(Vector3(1, 0, 0));
    changes.Unwatch(*leaf);
    EXPECT_FALSE(changes.Watches(*leaf));
    EXPECT_EQ(Take(), "") << "the last unwatch drops the pending change";

    TransformChangeList other;
    TransformChangeList third;
    changes.Watch(*mid);
    EXPECT_TRUE(other.Watch(*mid)) << "a body and its renderers";
    EXPECT_FALSE(third.Watch(*mid)) << "no more lists than a transform has room for";
    other.Unwatch(*mid);

    // A watched object destroyed with a change pending leaves the list.
    changes.Watch(*sibling);
    engine.DestroyImmediate(sibling->GetSceneObject());
    engine.Step(0.02f);  // releases the object's memory
    EXPECT_EQ(Take(), "Mid");

    // A list that ends first leaves its transforms unwatched.
    {
        TransformChangeList shortLived;
        shortLived.Watch(*root);
    }
    root->SetLocalPosition(Vector3(3, 0, 0));
    EXPECT_TRUE(changes.Watch(*root));
}

} // namespace
