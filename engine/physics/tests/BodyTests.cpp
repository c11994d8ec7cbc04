/*
 * Exercises rigid bodies through scene objects: how they gather colliders, derive mass properties,
 * join and leave the world, move when kinematic, and work with joints and collision groups. The
 * usual pattern is to build objects, change something, advance the world by fixed steps of 0.02 s,
 * and then compare transforms, body getters or raycast hits with values worked out by hand. Some
 * checks run without a step after the change, because queries and getters must already reflect it.
 * Bullet's own header is needed for the one test that looks at the margin of the underlying
 * shapes.
 */
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Joint.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, CompoundBodyRegathersChildCollidersOnReparentAndActivation) {
    SceneObject* car = SceneObject::Create("Car");
    car->AddComponent<BoxCollider>(Vector3(2, 1, 4));
    auto* body = car->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    SceneObject* part = SceneObject::Create("Part");
    part->GetTransform()->SetPosition(Vector3(0, 0, 10));
    auto* partCollider = part->AddComponent<SphereCollider>(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 5, 10), Vector3::Down()}, 10.0f, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr) << "a loose collider is static geometry";
    // The part exists in the scene but is not a child of the car, so it must not pull the car's
    // centre of mass towards z = 10.
    EXPECT_NEAR(body->CenterOfMass().z, 0.0f, 1e-5f);

    part->GetTransform()->SetParent(car->GetTransform(), true);
    Steps(1);
    EXPECT_EQ(partCollider->AttachedRigidbody(), body);
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 5, 10), Vector3::Down()}, 10.0f, &hit));
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.collider, partCollider);
    EXPECT_GT(body->CenterOfMass().z, 0.0f) << "the centre of mass follows the colliders";
    // The car's own box and the sphere on the child.
    EXPECT_EQ(body->SolidColliders().size(), 2u);

    // The compound moves as one.
    body->SetVelocity(Vector3(1, 0, 0));
    // 50 steps of 0.02 s make one second, so at 1 m/s the child is carried 1 m along x; linear
    // drag is 0 by default and takes nothing away.
    Steps(50);
    EXPECT_NEAR(part->GetTransform()->Position().x, 1.0f, 0.01f);
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(1, 5, 10), Vector3::Down()}, 10.0f, &hit));
    EXPECT_EQ(hit.collider, partCollider);

    part->SetActive(false);
    // No step runs between the toggle and this ray, so the query has to take the pending change
    // into account by itself. The same holds for the collider count, whose getter applies pending
    // changes before it returns.
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3(1, 5, 10), Vector3::Down()}, 10.0f, &hit));
    EXPECT_EQ(body->SolidColliders().size(), 1u);
    part->SetActive(true);
    EXPECT_TRUE(world.Raycast(PhysicsRay{Vector3(1, 5, 10), Vector3::Down()}, 10.0f, &hit));

    part->GetTransform()->SetParent(nullptr, true);
    Steps(1);
    EXPECT_EQ(partCollider->AttachedRigidbody(), nullptr);
    EXPECT_NEAR(body->CenterOfMass().z, 0.0f, 1e-5f);
}

TEST_F(BodyTest, AMovingColliderFindsItsNearestBodyAgainAsBodiesComeGoAndItsParentsChange) {
    // A chain of bodies, more than a collider keeps in place, with a sensor at its foot.
    std::vector<SceneObject*> chain;
    std::vector<Rigidbody*> bodies;
    // Each link is the child of the one before, so the last has four bodies above it. They are
    // kinematic so that gravity and contacts do not move them while the hierarchy is edited.
    for (int i = 0; i < 5; ++i) {
        SceneObject* link = SceneObject::Create("Link" + std::to_string(i));
        if (!chain.empty()) {
            link->GetTransform()->SetParent(chain.back()->GetTransform(), false);
        }
        link->GetTransform()->SetLocalPosition(Vector3(0, 0, 1));
        auto* body = link->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        chain.push_back(link);
        bodies.push_back(body);
    }
    SceneObject* other = SceneObject::Create("Other");
    auto* otherBody = other->AddComponent<Rigidbody>();
    otherBody->SetUseGravity(false);
    otherBody->SetIsKinematic(true);
    SceneObject* mount = SceneObject::Create("Mount");
    mount->GetTransform()->SetParent(chain.back()->GetTransform(), false);
    SceneObject* sensor = SceneObject::Create("Sensor");
    sensor->GetTransform()->SetParent(mount->GetTransform(), false);
    auto* collider = sensor->AddComponent<SphereCollider>(0.25f);
    // Stays null until the second row of the table creates the body. The lambdas capture it by
    // reference, so they read the value current when they run, not when the table is built.
    Rigidbody* mountBody = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<Rigidbody*()> expected;
    };
    // The rows build on each other and must keep their order. The foot's body, for example, is
    // destroyed in the fourth row, which is why the mount, back under chain[4] in the seventh,
    // finds bodies[3] and not bodies[4].
    const Step steps[] = {
        {"at the chain's foot", [] {}, [&] { return bodies[4]; }},
        {"a body added on its mount", [&] { mountBody = mount->AddComponent<Rigidbody>(); mountBody->SetIsKinematic(true); },
         [&] { return mountBody; }},
        {"the mount's body destroyed", [&] { engine.Destroy(mountBody); }, [&] { return bodies[4]; }},
        {"the foot's body destroyed", [&] { engine.Destroy(bodies[4]); }, [&] { return bodies[3]; }},
        {"the mount moved up the chain", [&] { mount->GetTransform()->SetParent(chain[1]->GetTransform(), false); },
         [&] { return bodies[1]; }},
        {"the mount moved to another body", [&] { mount->GetTransform()->SetParent(other->GetTransform(), false); },
         [&] { return otherBody; }},
        {"the mount back at the foot", [&] { mount->GetTransform()->SetParent(chain[4]->GetTransform(), false); },
         [&] { return bodies[3]; }},
        {"the mount let go", [&] { mount->GetTransform()->SetParent(nullptr, true); },
         [] { return static_cast<Rigidbody*>(nullptr); }},
    };
    float x = 0.0f;
    for (const Step& step : steps) {
        step.change();
        // The sensor moves each step, as a held or carried collider does.
        x += 0.01f;
        sensor->GetTransform()->SetLocalPosition(Vector3(x, 0, 0));
        // The expected body is asked for after the change and the steps, so it reflects the
        // hierarchy the row has just made.
        Steps(2);
        EXPECT_EQ(collider->AttachedRigidbody(), step.expected()) << step.what;
    }
}

TEST_F(BodyTest, CollidersTogglingOneByOne) {
    SceneObject* object = SceneObject::Create("Obj");
    auto* a = object->AddComponent<BoxCollider>(Vector3::One(), Vector3(0, 0, 5));
    auto* b = object->AddComponent<BoxCollider>(Vector3::One(), Vector3(0, 0, 10));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit));
    EXPECT_EQ(hit.collider, a);
    a->SetEnabled(false);
    // With the nearer box disabled, the ray goes on to the one behind it on the same object.
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit));
    EXPECT_EQ(hit.collider, b);
    b->SetCenter(Vector3(0, 0, 15));
    b->SetSize(Vector3(1, 1, 4));
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit));
    // The box is now centred at z = 15 and 4 m deep, so its near face is at 15 - 2 = 13.
    EXPECT_NEAR(hit.distance, 13.0f, 1e-3f);
    b->SetIsTrigger(true);
    // One box is disabled and the other is a trigger, which this filter leaves out, so nothing
    // remains to be hit.
    EXPECT_FALSE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit,
                               QueryFilter{LayerMask::kEverything, QueryTriggerInteraction::Ignore}));
}

TEST_F(BodyTest, ScalingAnObjectResizesItsShapes) {
    SceneObject* wall = PhysicsFixtures::Wall(FixtureBox{Vector3(0, 0, 10)});
    SceneObject* crate = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(5, 0, 10)});
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    wall->GetTransform()->SetLocalScale(Vector3(1, 1, 4));
    crate->GetTransform()->SetLocalScale(Vector3(1, 1, 4));
    // The bounds are read before any step, so the new scale must already count here.
    EXPECT_NEAR(wall->GetComponent<Collider>()->GetBounds().Size().z, 4.0f, 0.01f);
    Steps(1);
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3::Zero(), Vector3::Forward()}, 20.0f, &hit));
    // Half the depth grows from 0.5 to 2 m about the centre at z = 10, which brings the near face
    // from 9.5 to 8. The crate must give the same figure although its shape belongs to a dynamic
    // body.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(5, 0, 0), Vector3::Forward()}, 20.0f, &hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(BodyTest, BoxesKeepACollisionMarginWhicheverAxisIsThinnest) {
    // Bullet's convex tests need a margin; it stays inside the box (a fifth of the thinnest half).
    const std::array<Vector3, 5> sizes = {Vector3(0.2f, 2, 2), Vector3(2, 0.2f, 2), Vector3(2, 2, 0.2f),
                                          Vector3(1, 1, 1), Vector3(0.05f, 3, 3)};
    for (const Vector3& size : sizes) {
        SceneObject* wall = SceneObject::Create("Wall");
        wall->AddComponent<BoxCollider>(size);
        world.SyncTransforms();
        const btCollisionObjectArray& objects = world.BulletWorld().getCollisionObjectArray();
        ASSERT_GT(objects.size(), 0);
        // Worked values: a thinnest side of 0.2 gives 0.1 * 0.2 = 0.02, a side of 0.05 gives 0.025
        // * 0.2 = 0.005, and the unit cube would give 0.1 but is capped at 0.04.
        const float thinnestHalf = std::min({size.x, size.y, size.z}) * 0.5f;
        // Walls from earlier passes stay in the world, so the one just made is looked up at the
        // end of the object array.
        EXPECT_NEAR(objects[objects.size() - 1]->getCollisionShape()->getMargin(), std::min(0.04f, thinnestHalf * 0.2f),
                    1e-6f)
            << "size " << size.x << " " << size.y << " " << size.z;
    }
}

TEST_F(BodyTest, BodiesAddedAndRemovedWithinOneFrame) {
    PhysicsFixtures::Ground();
    SceneObject* a = PhysicsFixtures::DynamicSphere(Vector3(0, 1, 0));
    Destroy(a);
    SceneObject* b = PhysicsFixtures::DynamicSphere(Vector3(2, 1, 0));
    auto* bBody = b->GetComponent<Rigidbody>();
    Destroy(bBody);
    // Only the replacement has gravity switched off. If the destroyed body still drove the object,
    // the sphere would fall from y = 1.
    b->AddComponent<Rigidbody>()->SetUseGravity(false);
    SceneObject* c = PhysicsFixtures::DynamicSphere(Vector3(4, 1, 0));
    c->SetActive(false);
    c->SetActive(true);
    Steps(20);
    EXPECT_NEAR(b->GetTransform()->Position().y, 1.0f, 1e-4f) << "the replacement body has no gravity";
    // 20 steps are 0.4 s, enough to fall about 0.8 m freely, so a sphere that rejoined the world
    // properly is well below 0.9.
    EXPECT_LT(c->GetTransform()->Position().y, 0.9f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(PhysicsRay{Vector3(0, 5, 0), Vector3::Down()}, 10.0f, &hit));
    // The sphere destroyed at the start stood on this ray's path; the ground is the first hit only
    // if nothing of it is left.
    EXPECT_EQ(hit.collider->GetSceneObject()->Name(), "Ground");
}

TEST_F(BodyTest, ABodyTakenAgainFromThePoolStartsAtRest) {
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 0, 0));
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity(Vector3(3, 0, 0));
    body->SetAngularVelocity(Vector3(0, 2, 0));
    Steps(1);
    ball->SetActive(false);  // back to the pool
    EXPECT_EQ(body->Velocity(), Vector3::Zero());
    EXPECT_EQ(body->AngularVelocity(), Vector3::Zero());
    ball->SetActive(true);  // taken again
    // Taken after re-activation, because the step before had already moved the ball along x.
    const Vector3 start = ball->GetTransform()->Position();
    Steps(2);
    EXPECT_EQ(ball->GetTransform()->Position(), start) << "it does not fly off with its old speed";

    // A speed given while it is out of the world is what it starts with.
    ball->SetActive(false);
    body->SetVelocity(Vector3(0, 0, 4));
    EXPECT_EQ(body->Velocity(), Vector3(0, 0, 4));
    ball->SetActive(true);
    Steps(1);
    EXPECT_NEAR(body->Velocity().z, 4.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicMovePositionArrivesAtTheNextStep) {
    SceneObject* platform = PhysicsFixtures::Wall(FixtureBox{Vector3::Zero()});
    auto* body = platform->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->MovePosition(Vector3(0, 0, 1));
    body->MoveRotation(Quaternion::AngleAxis(90, Vector3::Up()));
    // MovePosition only records a target; the transform stays put until the step carries it out.
    EXPECT_EQ(platform->GetTransform()->Position(), Vector3::Zero());
    Steps(1);
    EXPECT_NEAR((platform->GetTransform()->Position() - Vector3(0, 0, 1)).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(platform->GetTransform()->Rotation(), Quaternion::AngleAxis(90, Vector3::Up())), 0.0f,
                0.1f);
    EXPECT_NEAR(body->Velocity().z, 50.0f, 0.1f) << "one metre in one step";
}

// Idle kinematic bodies rest (so crowds of them cost little); moved again, by their transform or by
// MovePosition, they push what they meet at once, even a body that fell asleep beside them.
TEST_F(BodyTest, AnIdleKinematicBodyRestsAndPushesAgainWhenMoved) {
    PhysicsFixtures::Ground();
    for (const bool byTransform : {true, false}) {
        // The second pass runs 10 m away because the pusher and crate of the first are still in
        // the world.
        const float z = byTransform ? 0.0f : 10.0f;
        SceneObject* pusher = PhysicsFixtures::Wall(FixtureBox{Vector3(0, 0.5f, z)});
        auto* body = pusher->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        SceneObject* crate = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(1.2f, 0.5f, z)});
        Steps(200);  // both rest
        // The rest of the pass shows that a sleeping body is woken by the push, so it proves
        // nothing unless the crate really sleeps here.
        ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
        EXPECT_EQ(body->Velocity(), Vector3::Zero());
        // 25 moves of 0.04 m add up to 1 m. The pusher's front face goes from x = 0.5 to 1.5 and
        // meets the crate's near face at 0.7 on the way, so the crate's centre has to end near
        // 2.0. The speed is 0.04 / 0.02 = 2 m/s.
        for (int i = 0; i < 25; ++i) {
            // Reading the transform each time works for MovePosition too, since the step has
            // written the reached pose back to it.
            const Vector3 next = pusher->GetTransform()->Position() + Vector3(0.04f, 0, 0);
            if (byTransform) {
                pusher->GetTransform()->SetPosition(next);
            } else {
                body->MovePosition(next);
            }
            Steps(1);
        }
        EXPECT_NEAR(body->Velocity().x, 2.0f, 0.05f) << (byTransform ? "transform" : "MovePosition");
        EXPECT_GT(crate->GetTransform()->Position().x, 1.8f) << (byTransform ? "transform" : "MovePosition");
    }
}

TEST_F(BodyTest, SwitchingKinematicKeepsThePose) {
    PhysicsFixtures::Ground();
    SceneObject* box = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 3, 0)});
    auto* body = box->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Steps(10);
    EXPECT_NEAR(box->GetTransform()->Position().y, 3.0f, 1e-5f);
    body->SetIsKinematic(false);
    // The box has 2.5 m to fall, which takes about 0.7 s; 60 steps are 1.2 s and leave time to
    // settle with its centre at 0.5.
    Steps(60);
    EXPECT_NEAR(box->GetTransform()->Position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, CentreOfMassCanBeSetAndReset) {
    SceneObject* object = SceneObject::Create("Obj");
    object->AddComponent<BoxCollider>(Vector3(1, 1, 1), Vector3(0, 0, 2));
    auto* body = object->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    EXPECT_NEAR((body->CenterOfMass() - Vector3(0, 0, 2)).Magnitude(), 0.0f, 1e-5f);
    body->SetCenterOfMass(Vector3::Zero());
    EXPECT_EQ(body->CenterOfMass(), Vector3::Zero());
    EXPECT_NEAR((body->WorldCenterOfMass() - Vector3::Zero()).Magnitude(), 0.0f, 1e-5f);
    // A push at the set centre does not spin it.
    body->AddForceAtPosition(Vector3(1, 0, 0), Vector3::Zero(), ForceMode::Impulse);
    // The push goes through the centre of mass, so its arm is zero. Were the centre still at z =
    // 2, the arm (0, 0, -2) would give a torque of (0, -2, 0) and the body would spin.
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
    body->ResetCenterOfMass();
    EXPECT_NEAR(body->CenterOfMass().z, 2.0f, 1e-5f);
    // Back at the box centre the inertia is that of the box alone.
    EXPECT_NEAR(body->InertiaTensor().x, 1.0f / 6.0f + 0.0f, 1e-4f);
    body->SetInertiaTensor(Vector3(2, 2, 2));
    EXPECT_EQ(body->InertiaTensor(), Vector3(2, 2, 2));
    body->ResetInertiaTensor();
    // For a cube of 1 kg with 1 m edges, a principal moment is 1 / 12 * (1 + 1) = 1 / 6.
    EXPECT_NEAR(body->InertiaTensor().x, 1.0f / 6.0f, 1e-4f);
}

TEST_F(BodyTest, HingeHoldsItsBodyToTheWorldAndCanBeReconnected) {
    SceneObject* door = SceneObject::Create("Door");
    door->GetTransform()->SetPosition(Vector3(1, 0, 0));
    door->AddComponent<BoxCollider>(Vector3(2, 2, 0.1f));
    auto* body = door->AddComponent<Rigidbody>();
    auto* hinge = door->AddComponent<HingeJoint>();
    // The door's centre is at x = 1, so the local anchor at -1 falls on the world origin. No
    // connected body is set yet, which ties the hinge to the world.
    hinge->SetAnchor(Vector3(-1, 0, 0));
    hinge->SetAxis(Vector3(0, 0, 1));
    Steps(100);
    EXPECT_TRUE(hinge->IsActive());
    // It swings about the anchor at the origin: the door's centre stays 1 m from it.
    EXPECT_NEAR(door->GetTransform()->Position().Magnitude(), 1.0f, 0.05f);
    EXPECT_LT(door->GetTransform()->Position().y, -0.5f);
    EXPECT_NEAR(door->GetTransform()->Position().z, 0.0f, 0.02f) << "it turns only about z";

    SceneObject* frame = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(-1, 5, 0)}, 5.0f);
    // The joint is moved from the world to a body and back while it is live, with a step after
    // each change, so the solver runs with both set-ups.
    hinge->SetConnectedBody(frame->GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_EQ(hinge->ConnectedBody(), frame->GetComponent<Rigidbody>());
    hinge->SetConnectedBody(nullptr);
    Steps(1);
    EXPECT_TRUE(hinge->IsActive());
    EXPECT_EQ(hinge->ConnectedBody(), nullptr);
    EXPECT_GT(body->Mass(), 0.0f);
}

TEST_F(BodyTest, RagdollJointsKeepLimbsTogether) {
    PhysicsFixtures::Ground();
    SceneObject* hips = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 2, 0), Vector3(0.4f, 0.3f, 0.2f)}, 10.0f);
    // The boxes start 0.05 m apart, so no overlap pushes them at the first step: the hips'
    // underside is at 1.85 and the leg's top at 1.75, with the joint between them at 1.8, while
    // the chest begins at 2.2 above the hips' top at 2.15.
    SceneObject* leg = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 1.45f, 0), Vector3(0.15f, 0.6f, 0.15f)}, 5.0f);
    auto* hip = leg->AddComponent<ConeTwistJoint>();
    hip->SetAnchor(Vector3(0, 0.35f, 0));
    hip->SetAxis(Vector3(0, -1, 0));
    hip->SetLimits(20, 60, 30);
    hip->SetConnectedBody(hips->GetComponent<Rigidbody>());
    SceneObject* chest = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 2.4f, 0), Vector3(0.4f, 0.4f, 0.2f)}, 10.0f);
    auto* spine = chest->AddComponent<FixedJoint>();
    spine->SetConnectedBody(hips->GetComponent<Rigidbody>());
    // Only the hips get the 2 m/s, so the joints have to drag the leg and chest along.
    hips->GetComponent<Rigidbody>()->AddForce(Vector3(2, 0, 0), ForceMode::VelocityChange);
    Steps(150);
    EXPECT_TRUE(hip->IsActive());
    const Vector3 hipWorld = leg->GetTransform()->TransformPoint(Vector3(0, 0.35f, 0));
    // Both points start at the same place: 1.45 + 0.35 = 1.8 on the leg and 2 - 0.2 = 1.8 on the
    // hips. The distance between them is therefore how far the joint has drifted apart.
    EXPECT_LT((hipWorld - hips->GetTransform()->TransformPoint(Vector3(0, -0.2f, 0))).Magnitude(), 0.1f);
    EXPECT_NEAR((chest->GetTransform()->Position() - hips->GetTransform()->Position()).Magnitude(), 0.4f, 0.05f);
}

TEST_F(BodyTest, NoStepsWhileTimeIsStopped) {
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 10, 0));
    engine.Clock().SetTimeScale(0.0f);
    const uint64_t before = world.StepCount();
    // Frames still run, 0.5 s of them in total, but at scale 0 no simulated time builds up that a
    // step could use.
    engine.RunFrames(10, 0.05f);
    EXPECT_EQ(world.StepCount(), before);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 10.0f, 1e-6f);
}

// Sets the velocity in the step callback; gravity then acts on it in the same step.
class Launcher : public Component {
public:
    void OnPhysicsStep() override {
        // The flag is set only once a body was found and given its speed. Without it the velocity
        // would be put back to 5 at every step and gravity would never show.
        if (auto* body = GetComponent<Rigidbody>(); body && !done) {
            body->SetVelocity(Vector3(0, 5, 0));
            done = true;
        }
    }
    bool done = false;
};

TEST_F(BodyTest, StepCallbacksRunBeforeIntegration) {
    SceneObject* ball = PhysicsFixtures::DynamicSphere(Vector3(0, 10, 0));
    ball->AddComponent<Launcher>();
    Steps(1);
    // A callback run after integration would leave exactly 5 here. Run before it, gravity takes
    // off 9.81 * 0.02 and leaves 4.8038.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().y, 5.0f - 9.81f * 0.02f, 1e-4f);
    // The position advances with the velocity already changed by gravity: 10 + 4.8038 * 0.02 =
    // 10.0961, where the old velocity would give 10.1.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 10.0f + (5.0f - 9.81f * 0.02f) * 0.02f, 1e-4f);
}

TEST_F(BodyTest, BodiesOfOneCollisionGroupPassThroughEachOtherAndTouchTheRest) {
    // A box dropped on another resting box: it lands on it unless both share a nonzero group.
    struct Case {
        const char* name;
        // Groups given to the two boxes; 0 means none.
        uint32_t lower, upper;
        bool groupedAfterLanding;  // the group is given once the upper box rests on the lower one
        bool landsOnIt;
    };
    const uint32_t group = Rigidbody::NewCollisionGroup();
    const uint32_t other = Rigidbody::NewCollisionGroup();
    EXPECT_NE(group, 0u);
    EXPECT_NE(group, other) << "every group asked for is new";
    const Case cases[] = {
        {"no groups", 0, 0, false, true},
        {"one group", group, group, false, false},
        {"two groups", group, other, false, true},
        {"one in a group", group, 0, false, true},
        {"grouped while resting on it", group, group, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine and world, so boxes from one cannot disturb the next. The
        // world is stepped directly for that reason, not through the fixture's helper.
        Engine caseEngine;
        PhysicsWorld& caseWorld = PhysicsWorld::Install(caseEngine);
        PhysicsFixtures::Ground();
        SceneObject* lower = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 0.5f, 0)});
        // Its underside starts at 1.5, half a metre above the lower box's top at 1.0, so the boxes
        // do not touch before the groups are set.
        SceneObject* upper = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 2.0f, 0)});
        // Inside the loop this name hides the group number declared above; the values come from
        // the case.
        const auto group = [&] {
            lower->GetComponent<Rigidbody>()->SetCollisionGroup(c.lower);
            upper->GetComponent<Rigidbody>()->SetCollisionGroup(c.upper);
        };
        if (!c.groupedAfterLanding) {
            group();
        }
        for (int s = 0; s < 100; ++s) {
            caseWorld.Simulate(0.02f);
        }
        if (c.groupedAfterLanding) {
            // The grouping below is meant to act on an existing contact, so the box must first be
            // shown to rest on the other.
            ASSERT_NEAR(upper->GetTransform()->Position().y, 1.5f, 0.05f);
            group();
            for (int s = 0; s < 100; ++s) {
                caseWorld.Simulate(0.02f);
            }
        }
        EXPECT_NEAR(lower->GetTransform()->Position().y, 0.5f, 0.05f) << "on the ground";
        // Resting on the lower box puts the centre at 1 + 0.5 = 1.5. Passing through it, the upper
        // box stops on the ground at 0.5, in the same place as the lower one.
        EXPECT_NEAR(upper->GetTransform()->Position().y, c.landsOnIt ? 1.5f : 0.5f, 0.05f);
        // Uses the copy constructor directly. The cases whose upper box has a nonzero group are
        // the ones that show the reset.
        Rigidbody copied(*upper->GetComponent<Rigidbody>());
        EXPECT_EQ(copied.CollisionGroup(), 0u) << "a copy starts in no group";
    }
}

}  // namespace
}  // namespace engine::test
