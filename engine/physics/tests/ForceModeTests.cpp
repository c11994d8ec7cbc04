/*
 * Compares a rigid body's velocities with numbers worked out by hand after forces, torques,
 * gravity, drag and freeze flags have acted on it. The fixture first strips gravity and drag from
 * a fresh body, so whatever change a test reads comes from its own calls. Tests read the velocity
 * straight after a call, after Steps has run the simulation, or both. That split separates the
 * modes: Impulse and VelocityChange show up at once, while Force and Acceleration wait for the
 * next step.
 */
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

// A 2 kg box of 1 x 1 x 1 m floating without gravity or drag: I = m (1 + 1) / 12 = 1/3 about each axis.
class ForceModeTest : public PhysicsTest {
protected:
    void SetUp() override {
        SceneObject* object = PhysicsFixtures::DynamicBox(FixtureBox{Vector3(0, 10, 0)}, 2.0f);
        body = object->GetComponent<Rigidbody>();
        // With gravity left on, each step would add -9.81 * 0.02 = -0.196 m/s along y and upset
        // the checks on whole velocity vectors.
        body->SetUseGravity(false);
        body->SetDrag(0.0f);
        body->SetAngularDrag(0.0f);
    }
    Rigidbody* body = nullptr;
};

// The torque test uses this table too; there both values are the angular velocity about y in
// rad/s.
struct LinearCase {
    ForceMode mode;
    float expectedNow;        // velocity x right after the call
    float expectedAfterStep;  // after one 0.02 s step
};

TEST_F(ForceModeTest, AddForceModesAgainstWorkedNumbers) {
    // F = 10 N along x on 2 kg: Force 10/2*0.02, Acceleration 10*0.02, Impulse 10/2, VelocityChange 10.
    const LinearCase cases[] = {
        {ForceMode::Force, 0.0f, 0.1f},
        {ForceMode::Acceleration, 0.0f, 0.2f},
        {ForceMode::Impulse, 5.0f, 5.0f},
        {ForceMode::VelocityChange, 10.0f, 10.0f},
    };
    for (const LinearCase& c : cases) {
        // The body is shared by all rows, so both velocities go back to zero first. Otherwise the
        // Acceleration row would start from the 0.1 m/s left by the Force row and end at 0.3
        // instead of 0.2.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->AddForce(Vector3(10, 0, 0), c.mode);
        EXPECT_NEAR(body->Velocity().x, c.expectedNow, 1e-4f) << "mode " << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.expectedAfterStep, 1e-4f) << "mode " << static_cast<int>(c.mode);
        // AddForce acts through the centre of mass, so no mode may leave any spin behind.
        EXPECT_NEAR(body->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
    }
}

TEST_F(ForceModeTest, AddTorqueModesGoThroughTheInertia) {
    // The rows below multiply by 1 / I = 3. Checking the tensor first shows whether a wrong result
    // comes from the inertia or from the torque modes.
    EXPECT_NEAR(body->InertiaTensor().y, 1.0f / 3.0f, 1e-5f);
    // 1 N m about y: Force 3*0.02, Acceleration 0.02, Impulse 3, VelocityChange 1.
    const LinearCase cases[] = {
        {ForceMode::Force, 0.0f, 0.06f},
        {ForceMode::Acceleration, 0.0f, 0.02f},
        {ForceMode::Impulse, 3.0f, 3.0f},
        {ForceMode::VelocityChange, 1.0f, 1.0f},
    };
    for (const LinearCase& c : cases) {
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        body->AddTorque(Vector3(0, 1, 0), c.mode);
        EXPECT_NEAR(body->AngularVelocity().y, c.expectedNow, 1e-4f) << "mode " << static_cast<int>(c.mode);
        Steps(1);
        EXPECT_NEAR(body->AngularVelocity().y, c.expectedAfterStep, 1e-4f) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(ForceModeTest, AccelerationAndVelocityChangeTorquesIgnoreAnUnevenRotatedInertia) {
    // A 2 kg box of this size has moments 13/6, 10/6 and 5/6. If either mode divided by the
    // inertia, the three components would scale differently and the spin would no longer point
    // along the wanted vector.
    body->GetComponent<BoxCollider>()->SetSize(Vector3(1, 2, 3));
    body->SetRotation(Quaternion::Euler(30, 45, 10));
    const Vector3 wanted(0.3f, -0.7f, 0.5f);
    body->AddTorque(wanted, ForceMode::VelocityChange);
    EXPECT_NEAR((body->AngularVelocity() - wanted).Magnitude(), 0.0f, 1e-4f);
    // The second half must start from rest, or the spin from VelocityChange would be added to the
    // expected wanted * 0.02.
    body->SetAngularVelocity(Vector3::Zero());
    body->AddTorque(wanted, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR((body->AngularVelocity() - wanted * 0.02f).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(ForceModeTest, ForceAtPositionAddsTheTorqueAboutTheCentreOfMass) {
    // Impulse (0,0,1) at (1,0,0) from the centre: dv = 0.5 z; dw = I^-1 (r x J) = 3 * (0,-1,0).
    body->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 10, 0), ForceMode::Impulse);
    EXPECT_NEAR((body->Velocity() - Vector3(0, 0, 0.5f)).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((body->AngularVelocity() - Vector3(0, -3, 0)).Magnitude(), 0.0f, 1e-4f);
    // Velocity change at a point: the impulse is m * dv, so dv = 1 and dw = 3 * (0,-2,0).
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    // No step has run since SetUp, so the centre is still at (0, 10, 0) and the lever arm is still
    // 1 m along x.
    body->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 10, 0), ForceMode::VelocityChange);
    EXPECT_NEAR((body->Velocity() - Vector3(0, 0, 1)).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((body->AngularVelocity() - Vector3(0, -6, 0)).Magnitude(), 0.0f, 1e-4f);
    // At the centre of mass it is a plain force.
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    body->AddForceAtPosition(Vector3(4, 0, 0), body->WorldCenterOfMass(), ForceMode::Acceleration);
    Steps(1);
    // Acceleration leaves the mass out: 4 * 0.02 = 0.08. Dividing by 2 kg would give 0.04.
    EXPECT_NEAR(body->Velocity().x, 0.08f, 1e-4f);
    EXPECT_NEAR(body->AngularVelocity().Magnitude(), 0.0f, 1e-5f);
}

TEST_F(ForceModeTest, RelativeForcesUseTheBodyAxes) {
    body->SetRotation(Quaternion::AngleAxis(90, Vector3::Up()));  // local +z is world +x
    body->AddRelativeForce(Vector3(0, 0, 1), ForceMode::VelocityChange);
    EXPECT_NEAR((body->Velocity() - Vector3(1, 0, 0)).Magnitude(), 0.0f, 1e-4f);
    body->AddRelativeTorque(Vector3(0, 0, 1), ForceMode::VelocityChange);
    EXPECT_NEAR((body->AngularVelocity() - Vector3(1, 0, 0)).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(ForceModeTest, GravityAndItsFlag) {
    body->SetUseGravity(true);
    Steps(10);
    EXPECT_NEAR(body->Velocity().y, -9.81f * 0.2f, 1e-3f);
    body->SetUseGravity(false);
    // Turning gravity off does not take away speed already gained; without this reset the -1.962
    // m/s from the first ten steps would remain.
    body->SetVelocity(Vector3::Zero());
    Steps(10);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 1e-6f);
    // The world's gravity can change at run time.
    body->SetUseGravity(true);
    world.SetGravity(Vector3(0, -20, 0));
    Steps(1);
    // The speed was zero before this single step, so the new gravity alone gives -20 * 0.02 =
    // -0.4.
    EXPECT_NEAR(body->Velocity().y, -0.4f, 1e-4f);
}

TEST_F(ForceModeTest, KinematicBodiesIgnoreForces) {
    body->SetIsKinematic(true);
    // On a dynamic body VelocityChange acts at once, so a zero velocity after the step shows that
    // the call was neither applied nor kept for later.
    body->AddForce(Vector3(10, 0, 0), ForceMode::VelocityChange);
    body->AddTorque(Vector3(10, 0, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(body->Velocity().Magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR(body->Position().y, 10.0f, 1e-6f);
}

TEST_F(ForceModeTest, FreezeFlagsAsConfigurationStoresThem) {
    body->SetConstraints(80);  // rotation x and z
    body->AddTorque(Vector3(1, 1, 1), ForceMode::VelocityChange);
    EXPECT_NEAR((body->AngularVelocity() - Vector3(0, 1, 0)).Magnitude(), 0.0f, 1e-4f);
    body->SetAngularVelocity(Vector3::Zero());
    // 90 is 80 + 10: the rotation flags stay set and the position flags for x and z are added to
    // them.
    body->SetConstraints(90);  // also position x and z
    body->AddForce(Vector3(1, 1, 1), ForceMode::VelocityChange);
    EXPECT_NEAR((body->Velocity() - Vector3(0, 1, 0)).Magnitude(), 0.0f, 1e-4f);
    const Vector3 before = body->Position();
    Steps(5);
    EXPECT_NEAR(body->Position().x, before.x, 1e-5f);
    EXPECT_NEAR(body->Position().z, before.z, 1e-5f);
    // The free axis has to move, at 1 m/s for 0.1 s, or the two checks above would also pass for a
    // body that never moved.
    EXPECT_GT(body->Position().y, before.y);
}

TEST_F(ForceModeTest, DragSlowsTheBodyEachStep) {
    body->SetDrag(5.0f);
    body->SetVelocity(Vector3(10, 0, 0));
    Steps(1);
    // Drag takes a linear share each step, 10 * (1 - 0.1) = 9. Exponential decay would give about
    // 9.05, which the tolerance rejects.
    EXPECT_NEAR(body->Velocity().x, 10.0f * (1.0f - 5.0f * 0.02f), 1e-4f);
}

TEST_F(ForceModeTest, PointVelocityAddsTheSpin) {
    body->SetVelocity(Vector3(1, 0, 0));
    body->SetAngularVelocity(Vector3(0, 2, 0));
    // w x r = (0,2,0) x (0,0,1) = (2,0,0)
    const Vector3 v = body->GetPointVelocity(body->WorldCenterOfMass() + Vector3(0, 0, 1));
    EXPECT_NEAR((v - Vector3(3, 0, 0)).Magnitude(), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::test
