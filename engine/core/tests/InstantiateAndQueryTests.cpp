/*
 * Tests copying of object trees, component searches and handles. The copy tests build a small tree
 * in the engine's template scene, where callbacks do not run, then instantiate it and check its
 * placement, its references and, through a shared trace, the order of callbacks. The search tests
 * use a fixed hierarchy whose markers carry numbers, so an expected list of numbers also states
 * the visiting order. The last test follows one component through handles of interface and base
 * types.
 */
#include "CoreTestUtil.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::Trace;
using coretest::Traced;

namespace {

using Lines = std::vector<std::string>;

/// Holds references the way registered components do, and rewires them on copy.
class Holder : public Component {
public:
    ENGINE_CLONEABLE(Holder)
    void RemapReferences(const ReferenceRemap& remap) override
    {
        // A reference into the copied tree is swapped for its counterpart in the copy. One that
        // points elsewhere, such as outside, has no counterpart and comes back unchanged.
        child = child.Remapped(remap);
        childComponent = childComponent.Remapped(remap);
        outside = outside.Remapped(remap);
        // A plain pointer has no Remapped() of its own, so it is passed through the map directly.
        // Left out, it would still point into the template.
        raw = remap.Remap(raw);
    }
    Handle<SceneObject> child;
    Handle<Traced> childComponent;
    Handle<SceneObject> outside;
    Transform* raw = nullptr;
};

// Lacks ENGINE_CLONEABLE on purpose: instantiating its object logs an error and leaves this
// component out of the copy.
class NotCloneable : public Component {};

// Not derived from Component, so finding it shows that searches and handles work for plain
// interfaces too.
struct IMarker {
    virtual ~IMarker() = default;
    virtual int Id() const = 0;
};

class Marker : public Component, public IMarker {
public:
    explicit Marker(int id) : id_(id) {}
    ENGINE_CLONEABLE(Marker)
    int Id() const override { return id_; }

private:
    int id_;
};

class SpecialMarker : public Marker {
public:
    using Marker::Marker;
    ENGINE_CLONEABLE(SpecialMarker)
};

class InstantiateTest : public ::testing::Test {
protected:
    // Builds Weapon with a Muzzle child two units ahead of it. The Holder on the root refers to
    // the child in three ways and to one object outside the tree, which covers both outcomes of
    // remapping.
    SceneObject* MakeTemplate()
    {
        SceneObject* root = engine.CreateObject("Weapon", &engine.TemplateScene());
        root->SetLayer(5);
        root->SetTag("Pickup");
        root->AddComponent<Traced>(trace, "Root");
        SceneObject* muzzle = engine.CreateObject("Muzzle", &engine.TemplateScene());
        muzzle->GetTransform()->SetParent(root->GetTransform(), false);
        muzzle->GetTransform()->SetLocalPosition({0, 0, 2});
        auto* muzzleTraced = muzzle->AddComponent<Traced>(trace, "Muzzle");
        auto* holder = root->AddComponent<Holder>();
        holder->child = muzzle;
        holder->childComponent = muzzleTraced;
        holder->outside = outside;
        holder->raw = muzzle->GetTransform();
        return root;
    }

    // Member order matters: the trace comes before the engine so that it outlives the components
    // writing to it, and outside comes after the engine because its initializer uses it.
    Trace trace;
    Engine engine;
    SceneObject* outside = engine.CreateObject("Outside");
};

TEST_F(InstantiateTest, CopiesTheTreeRewiresInnerHandlesAndKeepsOuterOnes)
{
    SceneObject* tmpl = MakeTemplate();
    EXPECT_TRUE(trace.lines.empty());  // templates never run

    SceneObject* copy = Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Weapon(Clone)");
    EXPECT_TRUE(copy->IsInstance());
    EXPECT_FALSE(tmpl->IsInstance());
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_TRUE(copy->CompareTag("Pickup"));
    EXPECT_EQ(copy->GetScene(), engine.Scenes().GetActiveScene());
    ASSERT_EQ(copy->GetTransform()->ChildCount(), 1);
    SceneObject* copiedMuzzle = copy->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(copiedMuzzle->Name(), "Muzzle");
    EXPECT_EQ(copiedMuzzle->GetTransform()->LocalPosition(), Vector3(0, 0, 2));

    auto* holder = copy->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->child.Get(), copiedMuzzle);
    EXPECT_EQ(holder->childComponent.Get(), copiedMuzzle->GetComponent<Traced>());
    EXPECT_EQ(holder->outside.Get(), outside);
    EXPECT_EQ(holder->raw, copiedMuzzle->GetTransform());
    // The template's handle still leads to the template's own muzzle, so remapping touched only
    // the copy.
    EXPECT_EQ(tmpl->GetComponent<Holder>()->child.Get(), tmpl->GetTransform()->GetChild(0)->GetSceneObject());

    // The whole copied tree is created before any of it is enabled, with the parent ahead of the
    // child in both passes.
    EXPECT_EQ(trace.lines, (Lines{"Root.OnCreate", "Muzzle.OnCreate", "Root.OnEnable", "Muzzle.OnEnable"}));
}

TEST_F(InstantiateTest, CopyInheritsTheActiveFlagAndDefersCreation)
{
    SceneObject* tmpl = MakeTemplate();
    tmpl->SetActive(false);
    SceneObject* copy = Instantiate(*tmpl);
    EXPECT_FALSE(copy->ActiveSelf());
    // Running frames does not wake an inactive copy. Activating it later delivers the callbacks
    // that were held back, for the child as well as the root.
    engine.RunFrames(2);
    EXPECT_TRUE(trace.lines.empty());
    copy->SetActive(true);
    EXPECT_EQ(trace.Count("Root.OnCreate"), 1);
    EXPECT_EQ(trace.Count("Muzzle.OnEnable"), 1);
}

TEST_F(InstantiateTest, PlacesCopiesUnderAParentOrAtAWorldPose)
{
    SceneObject* tmpl = MakeTemplate();
    tmpl->GetTransform()->SetLocalPosition({1, 2, 3});
    Transform* parent = engine.CreateObject("Parent")->GetTransform();
    parent->SetPosition({10, 0, 0});

    // With a parent and no pose, the template's position is taken as local: (1, 2, 3) under a
    // parent at (10, 0, 0) ends up at (11, 2, 3) in the world.
    SceneObject* under = Instantiate(*tmpl, parent);
    EXPECT_EQ(under->GetTransform()->Parent(), parent);
    EXPECT_EQ(under->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(under->GetTransform()->Position(), Vector3(11, 2, 3));

    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    // An explicit pose is in world space even when a parent is given, so the parent's offset of 10
    // does not show in the result.
    SceneObject* placed = Instantiate(*tmpl, Vector3(0, 5, 0), yaw, parent);
    EXPECT_EQ(placed->GetTransform()->Position(), Vector3(0, 5, 0));
    EXPECT_EQ(placed->GetTransform()->Rotation(), yaw);
    // The muzzle two metres ahead of the copy now points along world +x.
    EXPECT_EQ(placed->GetTransform()->GetChild(0)->Position(), Vector3(2, 5, 0));

    SceneObject* atOwnPose = Instantiate(*tmpl);
    EXPECT_EQ(atOwnPose->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_EQ(atOwnPose->GetTransform()->Parent(), nullptr);
}

TEST_F(InstantiateTest, ComponentsWithoutCloneAreLoggedAndLeftOut)
{
    ScopedLogCapture capture;
    SceneObject* tmpl = engine.CreateObject("T", &engine.TemplateScene());
    tmpl->AddComponent<NotCloneable>();
    tmpl->AddComponent<Marker>(7);
    // A component that cannot be copied does not fail the whole copy: the object is still made,
    // with its Marker and that marker's number.
    SceneObject* copy = Instantiate(*tmpl);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NotCloneable"));
    EXPECT_EQ(copy->GetComponent<NotCloneable>(), nullptr);
    ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Marker>()->Id(), 7);
}

TEST_F(InstantiateTest, DestroyedOriginalIsRefused)
{
    ScopedLogCapture capture;
    SceneObject* tmpl = MakeTemplate();
    engine.DestroyImmediate(tmpl);
    EXPECT_EQ(engine.Instantiate(*tmpl), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "destroyed"));
}

class QueryTest : public ::testing::Test {
protected:
    // root(1) -> a(2) -> a1(3, inactive) ; root -> b(4 and special 5)
    void SetUp() override
    {
        root = engine.CreateObject("root");
        root->AddComponent<Marker>(1);
        // The order of these calls fixes the order of siblings, which the depth-first expectations
        // rely on: a and its subtree come before b.
        a = Child(root, "a", 2);
        a1 = Child(a, "a1", 3);
        a1->SetActive(false);
        b = Child(root, "b", 4);
        b->AddComponent<SpecialMarker>(5);
    }
    SceneObject* Child(SceneObject* parent, const char* name, int id)
    {
        SceneObject* object = engine.CreateObject(name);
        object->GetTransform()->SetParent(parent->GetTransform());
        object->AddComponent<Marker>(id);
        return object;
    }
    static std::vector<int> Ids(const std::vector<IMarker*>& markers)
    {
        std::vector<int> ids;
        for (const IMarker* m : markers) {
            ids.push_back(m->Id());
        }
        return ids;
    }

    Engine engine;
    SceneObject* root = nullptr;
    SceneObject* a = nullptr;
    SceneObject* a1 = nullptr;
    SceneObject* b = nullptr;
};

TEST_F(QueryTest, ChildrenDepthFirstInHierarchyOrderWithAndWithoutInactive)
{
    std::vector<IMarker*> out{nullptr, nullptr};  // cleared first
    root->GetComponentsInChildren(out, true);
    EXPECT_EQ(Ids(out), (std::vector<int>{1, 2, 3, 4, 5}));
    root->GetComponentsInChildren(out, false);
    EXPECT_EQ(Ids(out), (std::vector<int>{1, 2, 4, 5}));
    // Inactive objects are skipped by default, and that includes the object the search starts
    // from.
    EXPECT_EQ(a1->GetComponentInChildren<IMarker>(), nullptr);
    EXPECT_EQ(a1->GetComponentInChildren<IMarker>(true)->Id(), 3);
    EXPECT_EQ(root->GetComponentInChildren<SpecialMarker>()->Id(), 5);
}

TEST_F(QueryTest, OnObjectParentsRootAndAllScenes)
{
    std::vector<Marker*> markers;
    b->GetComponents(markers);  // subclasses count
    ASSERT_EQ(markers.size(), 2u);
    // Components come back in the order they were added, so the special marker is second.
    EXPECT_EQ(markers[1]->Id(), 5);
    EXPECT_EQ(b->GetComponent<SpecialMarker>()->Id(), 5);
    EXPECT_EQ(a1->GetComponentInParent<IMarker>(true)->Id(), 3);
    EXPECT_EQ(a1->GetComponentInParent<IMarker>()->Id(), 2);  // inactive self skipped
    // The search goes straight to the top object, so it does not matter that a1 is inactive.
    EXPECT_EQ(a1->GetComponentInRoot<IMarker>()->Id(), 1);
    std::vector<IMarker*> inParents;
    // Starts at the object itself and walks upwards, nearest first, hence 3, 2, 1.
    a1->GetComponentsInParent(inParents, true);
    EXPECT_EQ(Ids(inParents), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(b->GetComponent<Marker>()->GetComponent<SpecialMarker>()->Id(), 5);

    EXPECT_EQ(engine.FindObjectOfType<SpecialMarker>()->Id(), 5);
    std::vector<IMarker*> all;
    engine.FindObjectsOfType(all);
    EXPECT_EQ(Ids(all), (std::vector<int>{1, 2, 4, 5}));
    // The engine-wide search follows the same rules: inactive objects are left out unless asked
    // for, and the old contents of the list are replaced.
    engine.FindObjectsOfType(all, true);
    EXPECT_EQ(Ids(all), (std::vector<int>{1, 2, 3, 4, 5}));

    // A component pending destruction is no longer found.
    Destroy(b->GetComponent<SpecialMarker>());
    EXPECT_EQ(b->GetComponent<SpecialMarker>(), nullptr);
    // A transform is found like any other component, also when the search starts from the
    // transform itself.
    EXPECT_EQ(b->GetTransform()->GetComponent<Transform>(), b->GetTransform());
}

TEST(HandleTest, WorksForInterfacesAndConvertsToBases)
{
    Engine engine;
    SceneObject* object = engine.CreateObject("A");
    auto* marker = object->AddComponent<SpecialMarker>(9);
    // IMarker is a second base beside Component, so its pointer can hold a different address from
    // the component's. The handle must still follow the same component.
    Handle<IMarker> asInterface(marker);
    Handle<Component> asBase = Handle<SpecialMarker>(marker);
    EXPECT_EQ(asInterface->Id(), 9);
    EXPECT_TRUE(asBase == Handle<Marker>(marker));
    EXPECT_EQ(asBase.As<Marker>().Get(), marker);
    // Converting to a type the component does not have gives an empty handle.
    EXPECT_EQ(asBase.As<Holder>().Get(), nullptr);
    // Destroys the component with no frame run in between, so both handles have to turn empty at
    // once.
    engine.DestroyImmediate(marker);
    EXPECT_FALSE(asInterface);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(asInterface == asBase);  // both empty now
}

} // namespace
