#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class JointTest : public PhysicsTest {};

// Hears joint breaks on its object.
class BreakLog final : public Component, public IJointBreakHandler {
public:
    int breaks = 0;
    float force = 0.0f;
    void OnJointBreak(Joint&, float breakForce) override {
        ++breaks;
        force = breakForce;
    }
};

// A rod hanging from a fixed point by a cone-twist joint at its top, free of gravity.
struct Pendulum {
    SceneObject* rod = nullptr;
    ConeTwistJoint* joint = nullptr;
    Rigidbody* body = nullptr;
};

Pendulum MakePendulum(const Vector3& top) {
    Pendulum p;
    p.rod = PhysicsFixtures::DynamicBox(FixtureBox{top - Vector3(0, 0.5f, 0), Vector3(0.1f, 1.0f, 0.1f)});
    p.body = p.rod->GetComponent<Rigidbody>();
    p.body->SetUseGravity(false);
    p.body->SetAngularDrag(0.0f);
    p.joint = p.rod->AddComponent<ConeTwistJoint>();
    p.joint->SetAnchor(Vector3(0, 0.5f, 0));
    p.joint->SetAxis(Vector3(0, -1, 0));
    p.joint->SetSwingAxis(Vector3(1, 0, 0));
    return p;
}

// The angle in degrees the rod swung about world x from hanging straight down.
float SwingAboutX(const Pendulum& p) {
    const Vector3 down = p.rod->GetTransform()->Rotation() * Vector3(0, -1, 0);
    return std::atan2(-down.z, -down.y) * 57.29578f;
}

TEST_F(JointTest, LopsidedSwingRangesStopEachWayAtTheirOwnLimit) {
    // Far one way, less far the other. Spun both ways about the swing axis, the rod stops at
    // 60 degrees one way and 30 the other.
    float extremes[2] = {0.0f, 0.0f};
    for (int side = 0; side < 2; ++side) {
        Pendulum p = MakePendulum(Vector3(5.0f * static_cast<float>(side), 5, 0));
        p.joint->SetSwing1Range(-30.0f, 60.0f);
        p.joint->SetSwing2Range(-5.0f, 5.0f);
        p.joint->SetTwistRange(-5.0f, 5.0f);
        Steps(1);
        // Spun about its middle, pinned at its top: a quarter of the spin is left about the pin.
        p.body->SetAngularVelocity(Vector3(side == 0 ? 16.0f : -16.0f, 0, 0));
        // The furthest it gets in the direction of the spin (it may bounce back off the limit).
        const float sense = side == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            extremes[side] = sense * std::max(sense * extremes[side], sense * SwingAboutX(p));
            EXPECT_LT(p.joint->AnchorGap(), 0.02f);
        }
    }
    EXPECT_LT(extremes[0] * extremes[1], 0.0f) << "the two spins went opposite ways";
    const float wide = std::max(std::fabs(extremes[0]), std::fabs(extremes[1]));
    const float narrow = std::min(std::fabs(extremes[0]), std::fabs(extremes[1]));
    EXPECT_NEAR(wide, 60.0f, 6.0f);
    EXPECT_NEAR(narrow, 30.0f, 6.0f);
    // The swing axis decides the direction: the positive end of the range is a positive turn about it.
    EXPECT_NEAR(extremes[0], 60.0f, 6.0f);
}

TEST_F(JointTest, AConnectedAnchorSetByHandPullsTheBodyThere) {
    Pendulum p = MakePendulum(Vector3(0, 5, 0));
    p.joint->SetConnectedAnchor(Vector3(1, 5.5f, 0));  // world space: no connected body
    EXPECT_FALSE(p.joint->AutoConfigureConnectedAnchor());
    Steps(120);
    const Vector3 top = p.rod->GetTransform()->TransformPoint(Vector3(0, 0.5f, 0));
    EXPECT_LT((top - Vector3(1, 5.5f, 0)).Magnitude(), 0.02f);

    // Left to itself, the connected anchor is where the anchor lay when the joint was made.
    Pendulum q = MakePendulum(Vector3(10, 5, 0));
    Steps(1);
    EXPECT_TRUE(q.joint->AutoConfigureConnectedAnchor());
    EXPECT_LT((q.joint->ConnectedAnchor() - Vector3(10, 5, 0)).Magnitude(), 1e-4f);
}

TEST_F(JointTest, AJointOnABodyOfSeveralCollidersHoldsAtItsAnchor) {
    // A forearm with its hand: the body's centre of mass lies between the two colliders.
    Pendulum p = MakePendulum(Vector3(0, 5, 0));
    SceneObject* hand = engine.CreateObject("Hand");
    hand->GetTransform()->SetParent(p.rod->GetTransform(), false);
    hand->GetTransform()->SetLocalPosition(Vector3(0, -0.6f, 0));
    hand->AddComponent<BoxCollider>(Vector3(0.3f, 0.1f, 0.3f));
    Steps(10);
    EXPECT_EQ(hand->GetComponent<Collider>()->AttachedRigidbody(), p.body);
    EXPECT_LT(p.joint->AnchorGap(), 1e-3f);
    EXPECT_LT(p.body->Speed(), 1e-3f) << "nothing pulls the joint apart";
}

TEST_F(JointTest, AJointPulledPastItsBreakForceBreaksAndSaysSoOnce) {
    Pendulum p = MakePendulum(Vector3(0, 5, 0));
    auto* log = p.rod->AddComponent<BreakLog>();
    p.joint->SetBreakForce(500.0f);
    p.body->SetUseGravity(true);
    Steps(20);
    EXPECT_EQ(log->breaks, 0) << "its own weight (10 N) holds";
    p.body->AddForce(Vector3(0, -5000, 0));
    Steps(1);
    EXPECT_EQ(log->breaks, 1);
    EXPECT_FLOAT_EQ(log->force, 500.0f) << "it was pulled past its break force";
    EXPECT_TRUE(p.joint->IsBroken());
    EXPECT_FALSE(p.joint->IsActive());
    Steps(30);
    EXPECT_EQ(log->breaks, 1) << "once";
    EXPECT_LT(p.rod->GetTransform()->Position().y, 3.0f) << "it falls free";

    // Enabled again, it holds again.
    p.body->SetVelocity(Vector3::Zero());
    p.body->SetAngularVelocity(Vector3::Zero());
    p.joint->SetEnabled(false);
    p.joint->SetEnabled(true);
    Steps(1);
    EXPECT_FALSE(p.joint->IsBroken());
    EXPECT_TRUE(p.joint->IsActive());
}

}  // namespace
}  // namespace engine::test
