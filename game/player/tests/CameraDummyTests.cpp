// The camera dummies: the box's centre and corner rays, depths and normals, the follow transform's own
// colliders, trigger contacts, and the sphere that only reports contact.

#include "game/player/tests/CameraTestSupport.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace {

using namespace camera_test;

// A clear box posture reports exactly this depth, which is why the tests compare it with
// EXPECT_EQ; a blocked one reports metres instead.
constexpr float Eps = engine::Mathf::kEpsilon;

/// A box dummy 1 m x 0.6 m, its box 0.3 m in front of its origin, standing at z = -5 looking along +z
/// at a target at the origin 1 m up.
struct BoxDummy : ::testing::Test {
    engine::Engine engine;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(&engine);
    Cam::BoxCameraDummy* dummy = nullptr;
    const Vector3 look{0, 1, 0};

    BoxDummy()
    {
        engine::SceneObject* object = engine.CreateObject("CameraDummy");
        object->SetLayer(engine::LayerMask::kIgnoreRaycastLayer);
        object->AddComponent<engine::Rigidbody>();
        object->AddComponent<engine::BoxCollider>();
        dummy = object->AddComponent<Cam::BoxCameraDummy>();
        // Both arguments are half extents: 0.5 and 0.3 give the box 1.0 m by 0.6 m that
        // SizeFollowsTheNearPlane expects. The offset on the next line becomes the box centre's
        // local z, so with the dummy at z = -5 the centre stands at z = -4.7, the number the wall
        // and post positions below are built on.
        dummy->ChangeSize(0.5f, 0.3f);
        dummy->ChangeNearPlaneOffset(0.3f);
        Place(Vector3(0, 1, -5));
    }
    void Place(const Vector3& position)
    {
        dummy->SetPosture(Cam::CameraPosture(position, Quaternion::Identity()));
        engine.Step(0.02f); // the kinematic move lands in the step
    }
};

TEST_F(BoxDummy, SizeFollowsTheNearPlane)
{
    const engine::BoxCollider* box = dummy->mainCollider.Get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_TRUE(box->Size() == Vector3(1.0f, 0.6f, 0.1f));
    EXPECT_TRUE(box->Center() == Vector3(0, 0, 0.3f));
    EXPECT_FLOAT_EQ(dummy->GetSize(), 0.4f);
    EXPECT_TRUE(dummy->GetPosture().position == Vector3(0, 1, -5));
}

TEST_F(BoxDummy, AClearLineOfSightCastsOneRay)
{
    // Starts at a value no result uses, so the check for Eps also proves that the call wrote its
    // output.
    float depth = -1.0f;
    EXPECT_TRUE(dummy->PostureIsClear(look, depth));
    EXPECT_EQ(depth, Eps);
    // A free centre ray with no trigger contact settles the answer, so the four corner rays are
    // not cast. The other box tests expect 5, the centre plus the corners.
    EXPECT_EQ(dummy->LastRayCount(), 1);
    EXPECT_TRUE(dummy->GetLastCollisionNormal() == Vector3::Zero());
}

TEST_F(BoxDummy, AWallBeforeTheBoxGivesItsDepthAndItsFlatNormal)
{
    struct Case {
        const char* name;
        float tilt; // degrees about x
        // A negative depth skips the depth check. The leaning wall turns about its own centre, so
        // its face meets the line of sight 0.25 / cos 20° = 0.266 m from that centre instead of
        // 0.25 m. The depth becomes about 0.716, outside the 0.01 tolerance around 0.7.
        float depth;
    };
    const Case cases[] = {{"a wall 0.7 m before the box centre", 0.0f, 0.7f}, {"a leaning wall", 20.0f, -1.0f}};
    for (const Case& c : cases) {
        // The wall's face towards the look point crosses the line of sight at z = -4.0 (the centre is at -4.7).
        engine::SceneObject* wall = engine.CreateObject("Wall");
        wall->GetTransform()->SetPositionAndRotation(Vector3(0, 1, -4.25f), Quaternion::Euler(c.tilt, 0, 0));
        // The wall is 0.5 m thick around z = -4.25, so its faces lie at -4.5 and -4.0. The depth
        // runs from the face on the look point's side to the box centre: -4.0 - (-4.7) = 0.7.
        wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(6, 6, 0.5f));
        engine.Step(0.02f);
        float depth = 0.0f;
        EXPECT_FALSE(dummy->PostureIsClear(look, depth)) << c.name;
        if (c.depth > 0.0f) {
            EXPECT_NEAR(depth, c.depth, 0.01f) << c.name; // the physics shapes carry a small margin
        }
        EXPECT_EQ(dummy->LastRayCount(), 5) << c.name << ": the corners are tested once the centre is blocked";
        const Vector3 normal = dummy->GetLastCollisionNormal();
        // The leaning face has a normal whose y is about 0.34 in size (sin 20°), so an exact zero
        // shows that the vertical part is removed and not merely small.
        EXPECT_EQ(normal.y, 0.0f) << c.name;
        EXPECT_GT(normal.z, 0.5f) << c.name << ": facing the look point";
        // The wall must go before the next case adds its own at the same place, or both would
        // block the rays.
        engine.DestroyImmediate(wall);
        engine.Step(0.02f);
    }
}

TEST_F(BoxDummy, TheFollowedObjectsOwnCollidersBlockOnlyTheFormWithoutIt)
{
    engine::SceneObject* player = engine.CreateObject("Player");
    engine::SceneObject* body = engine.CreateObject("Body");
    // The collider sits on a child while the test passes the parent's transform, so the exemption
    // has to reach colliders anywhere below the follow transform, not just those on it.
    body->GetTransform()->SetParent(player->GetTransform(), false);
    body->GetTransform()->SetPosition(Vector3(0, 1, -2.5f));
    body->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1, 2, 1));
    engine.Step(0.02f);
    float depth = 0.0f;
    EXPECT_TRUE(dummy->PostureIsClear(player->GetTransform(), look, depth)) << "its own colliders never block";
    EXPECT_EQ(depth, Eps);
    EXPECT_FALSE(dummy->PostureIsClear(look, depth)) << "without the follow transform they do";
    // The body spans z = -3 to -2. Measured as in the wall test, from its face at -2 to the box
    // centre at -4.7, the depth is about 2.7; the bound of 1 only separates a real depth from Eps.
    EXPECT_GT(depth, 1.0f);
}

TEST_F(BoxDummy, ATriggerContactAloneCastsTheCornersButStaysClear)
{
    // A thin post beside the box touches its trigger but leaves every ray free.
    engine::SceneObject* post = engine.CreateObject("Post");
    post->GetTransform()->SetPosition(Vector3(0.45f, 1.0f, -4.7f));
    // The post covers x from 0.425 to 0.475, inside the box's half width of 0.5 but short of the
    // corners at x = 0.5, and far from the centre ray at x = 0.
    post->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.05f, 2.0f, 0.05f));
    engine.Step(0.02f);
    engine.Step(0.02f);
    ASSERT_NE(dummy->OtherCollider(), nullptr) << "the physics step reports the contact";
    float depth = 0.0f;
    EXPECT_TRUE(dummy->PostureIsClear(look, depth));
    // The centre ray is free here, so the contact alone is what raises the count from 1 to 5. As
    // the corners are free too, the posture still counts as clear.
    EXPECT_EQ(dummy->LastRayCount(), 5);
    EXPECT_EQ(depth, Eps);
}

TEST_F(BoxDummy, WhenOneOfTwoTouchingCollidersLeavesTheContactIsNoneUntilTheNextStay)
{
    engine::SceneObject* a = engine.CreateObject("A");
    a->GetTransform()->SetPosition(Vector3(0.45f, 1.0f, -4.7f));
    a->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.05f, 2.0f, 0.05f));
    engine::SceneObject* b = engine.CreateObject("B");
    b->GetTransform()->SetPosition(Vector3(-0.45f, 1.0f, -4.7f));
    b->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.05f, 2.0f, 0.05f));
    engine.Step(0.02f);
    engine.Step(0.02f);
    ASSERT_NE(dummy->OtherCollider(), nullptr);
    // The handler is called by hand while both posts still touch the box. The dummy remembers a
    // single collider and an exit empties it, without looking for another that is still in
    // contact.
    dummy->OnTriggerExit(*a->GetComponent<engine::BoxCollider>()); // A's exit report
    EXPECT_EQ(dummy->OtherCollider(), nullptr) << "none, though B still touches";
    // With A out of reach, B is the one collider left that a stay report can name, which makes the
    // final check unambiguous.
    a->GetTransform()->SetPosition(Vector3(50, 0, 0));
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(dummy->OtherCollider(), b->GetComponent<engine::BoxCollider>()) << "the next stay names B";
}

struct SphereDummy : ::testing::Test {
    engine::Engine engine;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::For(&engine);
    Cam::SimpleCameraDummy* dummy = nullptr;

    SphereDummy()
    {
        engine::SceneObject* object = engine.CreateObject("CameraDummy");
        object->SetLayer(engine::LayerMask::kIgnoreRaycastLayer);
        object->AddComponent<engine::Rigidbody>();
        object->AddComponent<engine::SphereCollider>();
        dummy = object->AddComponent<Cam::SimpleCameraDummy>();
        // Half extents of 0.3 and 0.4 have a half diagonal of exactly 0.5, the base of the radius
        // checked below.
        dummy->ChangeSize(0.3f, 0.4f);
        dummy->ChangeNearPlaneOffset(0.3f);
        dummy->SetPosture(Cam::CameraPosture(Vector3(0, 1, -5), Quaternion::Identity()));
        engine.Step(0.02f);
    }
};

TEST_F(SphereDummy, BlockedExactlyWhileTouchedWithDepthZeroAndNoNormal)
{
    // The radius is the half diagonal enlarged by 1.3, here 0.65, and GetSize adds the near-plane
    // offset: 0.65 + 0.3 = 0.95.
    EXPECT_NEAR(dummy->mainCollider.Get()->Radius(), 0.5f * 1.3f, 1e-5f);
    EXPECT_NEAR(dummy->GetSize(), 0.65f + 0.3f, 1e-5f);
    float depth = -1.0f;
    EXPECT_TRUE(dummy->PostureIsClear(Vector3(0, 1, 0), depth));
    // Zero is the sphere's depth whether clear or blocked, unlike the box, which gives Eps when
    // clear. Callers must go by the returned bool.
    EXPECT_EQ(depth, 0.0f);
    // A wall between the look point and the sphere does not matter; only contact does.
    engine::SceneObject* wall = engine.CreateObject("Wall");
    wall->GetTransform()->SetPosition(Vector3(0, 1, -2));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(4, 4, 0.2f));
    engine.Step(0.02f);
    EXPECT_TRUE(dummy->PostureIsClear(Vector3(0, 1, 0), depth));
    // The wall's near face is at z = -2.1, just 0.1 m from the new position and well within the
    // 0.65 radius. From z = -5 the sphere could not reach it.
    dummy->SetPosture(Cam::CameraPosture(Vector3(0, 1, -2.2f), Quaternion::Identity()));
    engine.Step(0.02f);
    engine.Step(0.02f);
    // The form with a follow transform must report the wall as well, since the wall does not
    // belong to the transform passed.
    EXPECT_FALSE(dummy->PostureIsClear(dummy->GetTransform(), Vector3(0, 1, 0), depth));
    EXPECT_EQ(depth, 0.0f);
    EXPECT_TRUE(dummy->GetLastCollisionNormal() == Vector3::Zero());
    dummy->SetPosture(Cam::CameraPosture(Vector3(0, 1, -5), Quaternion::Identity()));
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_TRUE(dummy->PostureIsClear(Vector3(0, 1, 0), depth)) << "clear again once it left";
}

} // namespace

namespace {

TEST(CameraDummyDebug, EachDummyNamesWhatTouchesItInDebugMode)
{
    // Declared before the engine and so destroyed after it, the capture covers the engine's whole
    // life.
    engine::ScopedLogCapture log;
    engine::Engine engine;
    engine::SceneObject* wall = engine.CreateObject("Lamppost");
    auto* collider = wall->AddComponent<engine::BoxCollider>();
    engine::SceneObject* boxObject = engine.CreateObject("BoxDummy");
    auto* box = boxObject->AddComponent<Cam::BoxCameraDummy>();
    engine::SceneObject* sphereObject = engine.CreateObject("SphereDummy");
    auto* sphere = sphereObject->AddComponent<Cam::SimpleCameraDummy>();
    // The trigger handlers are called directly, so no physics step, rigidbody or overlap is
    // needed.
    box->OnTriggerEnter(*collider);
    sphere->OnTriggerEnter(*collider);
    EXPECT_TRUE(log.Lines().empty()) << "quiet unless asked";
    box->DebugMode = true;
    sphere->DebugMode = true;
    box->OnTriggerStay(*collider);
    sphere->OnTriggerExit(*collider);
    // The two texts differ in spelling, so a single logged line cannot satisfy both expectations.
    // Keep them letter for letter in step with the dummies' messages.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Received collision with Lamppost"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Recieved collision with Lamppost"));
}

} // namespace
