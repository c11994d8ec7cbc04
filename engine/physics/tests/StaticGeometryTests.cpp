// Static geometry stays out of the step's passes over moving objects, yet bodies still land on it, rest in islands
// with each other and wake when touched.

#include "engine/physics/PhysicsDynamicsWorld.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class StaticGeometryTest : public PhysicsTest {
protected:
    const PhysicsDynamicsWorld& Bullet() { return dynamic_cast<const PhysicsDynamicsWorld&>(world.BulletWorld()); }

    Rigidbody* Crate(const Vector3& position, const char* name) {
        SceneObject* crate = SceneObject::Create(name);
        crate->GetTransform()->SetPosition(position);
        crate->AddComponent<BoxCollider>(Vector3::One());
        return crate->AddComponent<Rigidbody>();
    }
};

TEST_F(StaticGeometryTest, BodiesStackOnStaticBlocksThatTheStepNeverWalks) {
    // A block of 20 x 20 pillars, each 1 m wide and 2 m tall, tops at y = 2.
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 20; ++z) {
            SceneObject* pillar = SceneObject::Create("Pillar");
            pillar->GetTransform()->SetPosition(Vector3(static_cast<float>(x) * 3.0f, 1.0f, static_cast<float>(z) * 3.0f));
            pillar->AddComponent<BoxCollider>(Vector3(1, 2, 1));
        }
    }
    Rigidbody* bottom = Crate({9.0f, 3.0f, 9.0f}, "Bottom");
    Rigidbody* top = Crate({9.0f, 4.5f, 9.0f}, "Top");
    SceneObject* lift = SceneObject::Create("Lift");
    lift->GetTransform()->SetPosition(Vector3(30.0f, 5.0f, 30.0f));
    lift->AddComponent<BoxCollider>(Vector3(2, 0.2f, 2));
    auto* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->SetIsKinematic(true);
    Steps(1);
    EXPECT_EQ(Bullet().MovingObjects().size(), 3) << "the two crates and the lift, none of the 400 pillars";
    EXPECT_EQ(Bullet().getNumCollisionObjects(), 403);

    Steps(250);
    EXPECT_NEAR(bottom->GetTransform()->Position().y, 2.5f, 0.05f) << "landed on its pillar";
    EXPECT_NEAR(top->GetTransform()->Position().y, 3.5f, 0.05f) << "stacked on the other crate";
    EXPECT_TRUE(bottom->IsSleeping());
    EXPECT_TRUE(top->IsSleeping()) << "the stack rests as one island";

    // A push on the top crate wakes its island; it slides off and falls between the pillars.
    top->SetVelocity(Vector3(4.0f, 0.0f, 0.0f));
    Steps(1);
    EXPECT_FALSE(top->IsSleeping());
    EXPECT_FALSE(bottom->IsSleeping()) << "touching bodies wake together";
    Steps(150);
    EXPECT_LT(top->GetTransform()->Position().y, 1.0f) << "fell into the gap beside the pillar";
    EXPECT_NEAR(bottom->GetTransform()->Position().y, 2.5f, 0.05f);

    // A crate placed under the lift is carried up when the lift moves.
    Rigidbody* rider = Crate({30.0f, 5.7f, 30.0f}, "Rider");
    Steps(50);
    const float before = rider->GetTransform()->Position().y;
    for (int i = 0; i < 25; ++i) {
        liftBody->MovePosition(Vector3(30.0f, 5.0f + 0.04f * static_cast<float>(i + 1), 30.0f));
        Steps(1);
    }
    EXPECT_GT(rider->GetTransform()->Position().y, before + 0.8f) << "a kinematic lift pushes what stands on it";

    // Destroyed objects leave the walk.
    Destroy(rider->GetSceneObject());
    Steps(1);
    EXPECT_EQ(Bullet().MovingObjects().size(), 3);
}

} // namespace
} // namespace engine::test
