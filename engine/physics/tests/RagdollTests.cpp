/*
 * Tests a humanoid ragdoll by building it on a generated rig, stepping the physics world and
 * reading back bodies, joints, poses and contacts. A test poses or configures the model first,
 * then builds, because the build works from the hierarchy and settings it is given. Timing assumes
 * a step of 0.02 s, so step counts convert directly into seconds and speeds. The last test runs
 * its own engine and world per case and drives them directly, while the others step through the
 * shared fixture.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/animation/HumanoidRig.h"
#include "engine/core/Log.h"
#include "engine/physics/HumanoidRagdoll.h"
#include "engine/physics/Joint.h"
#include "engine/physics/tests/PhysicsTestUtil.h"

namespace engine::test {
namespace {

class RagdollTest : public PhysicsTest {
protected:
    SceneObject* Model(const Vector3& at) {
        SceneObject* model = CreateHumanoidModel(engine, "Body");
        model->GetTransform()->SetPosition(at);
        return model;
    }
    // Callers dereference the result unchecked, so the name has to exist in the rig.
    static Transform* Bone(SceneObject* model, const char* name) { return FindDescendant(*model->GetTransform(), name); }

    // World poses of every bone with a body.
    static std::vector<std::pair<Vector3, Quaternion>> Poses(const HumanoidRagdoll& ragdoll) {
        // Entries follow the order of Bodies(), so index i means the same bone in two snapshots
        // and matches BoneNames()[i]. The ragdoll must already be built, since each body is
        // dereferenced.
        std::vector<std::pair<Vector3, Quaternion>> out;
        for (const Rigidbody* body : ragdoll.Bodies()) {
            out.emplace_back(body->GetTransform()->Position(), body->GetTransform()->Rotation());
        }
        return out;
    }
};

TEST_F(RagdollTest, TheHumanoidRigGetsElevenJointedBodiesWithHandsAndFeetOnTheirLimbs) {
    SceneObject* model = Model(Vector3(0, 0, 0));
    HumanoidRagdollSettings settings;
    settings.totalMass = 80.0f;
    std::string error;
    HumanoidRagdoll* ragdoll = CreateHumanoidRagdoll(*model, settings, &error);
    ASSERT_NE(ragdoll, nullptr) << error;
    float mass = 0.0f;
    int joints = 0;
    // Bodies(), Joints() and BoneNames() are parallel arrays. The hips have a null joint entry, so
    // eleven bodies give ten joints.
    for (int i = 0; i < HumanoidRagdoll::kBoneCount; ++i) {
        Rigidbody* body = ragdoll->Bodies()[i];
        ASSERT_NE(body, nullptr) << HumanoidRagdoll::BoneNames()[i];
        EXPECT_EQ(body->GetSceneObject()->Name(), HumanoidRagdoll::BoneNames()[i]);
        mass += body->Mass();
        joints += ragdoll->Joints()[i] != nullptr ? 1 : 0;
    }
    EXPECT_NEAR(mass, 80.0f, 1e-3f);
    EXPECT_EQ(joints, HumanoidRagdoll::kBoneCount - 1) << "every body but the hips hangs from another";
    for (const char* bone : {"Hips", "Chest", "LeftUpperLeg", "RightUpperLeg"}) {
        EXPECT_NE(ragdoll->BoneBody(bone), nullptr) << bone << " carries a body, as the stand-up check needs";
    }
    Steps(1);
    // Hands and feet have colliders but no body of their own; each collider has to resolve to the
    // limb above it, so that its contacts push the forearm or shin.
    EXPECT_EQ(Bone(model, "LeftHand")->GetSceneObject()->GetComponent<Collider>()->AttachedRigidbody(),
              ragdoll->BoneBody("LeftLowerArm"));
    EXPECT_EQ(Bone(model, "RightFoot")->GetSceneObject()->GetComponent<Collider>()->AttachedRigidbody(),
              ragdoll->BoneBody("RightLowerLeg"));
    EXPECT_LT(ragdoll->MaxJointGap(), 1e-3f);
    EXPECT_TRUE(CreateHumanoidRagdoll(*model, settings) == ragdoll) << "building twice adds nothing";
    // Searching the whole hierarchy also catches bodies that a repeated build might add without
    // listing them in Bodies().
    std::vector<Rigidbody*> bodies;
    model->GetComponentsInChildren<Rigidbody>(bodies);
    EXPECT_EQ(bodies.size(), static_cast<size_t>(HumanoidRagdoll::kBoneCount));
}

TEST_F(RagdollTest, AModelWithoutABoneIsRefusedAndKeepsNoParts) {
    SceneObject* model = Model(Vector3(0, 0, 0));
    // The bone has to be gone before the build looks for it, hence the immediate destroy.
    engine.DestroyImmediate(Bone(model, "LeftLowerLeg")->GetSceneObject());
    std::string error;
    ScopedLogCapture log;
    EXPECT_EQ(CreateHumanoidRagdoll(*model, {}, &error), nullptr);
    EXPECT_NE(error.find("LeftLowerLeg"), std::string::npos) << error;
    // A failed build must be all or nothing: bones found before the missing one may not keep a
    // body, and the model may not keep the component.
    std::vector<Rigidbody*> bodies;
    model->GetComponentsInChildren<Rigidbody>(bodies);
    EXPECT_TRUE(bodies.empty());
    EXPECT_EQ(model->GetComponent<HumanoidRagdoll>(), nullptr);
}

TEST_F(RagdollTest, ARagdollThrownOnTheGroundComesToRestInOnePiece) {
    PhysicsFixtures::Ground();
    SceneObject* model = Model(Vector3(0, 0.2f, 0));
    HumanoidRagdoll* ragdoll = CreateHumanoidRagdoll(*model);
    ASSERT_NE(ragdoll, nullptr);
    Steps(1);
    ragdoll->SetVelocity(Vector3(20, 2, 0));
    float widest = 0.0f;
    int restStep = -1;
    // Stops at the first step whose fastest body is below 0.2 m/s, or after 250 steps, which is 5
    // s. restStep stays -1 if that never happens.
    for (int i = 0; i < 250 && restStep < 0; ++i) {
        Steps(1);
        widest = std::max(widest, ragdoll->MaxJointGap());
        restStep = ragdoll->MaxSpeed() < 0.2f ? i : -1;
    }
    // restStep counts from zero, so the elapsed time needs one more: index 99 means 100 steps, or
    // 2.00 s.
    std::printf("thrown ragdoll: at rest after %.2f s, widest joint gap %.1f cm\n", 0.02f * (restStep + 1), widest * 100.0f);
    EXPECT_GE(restStep, 0) << "at rest within 5 s";
    EXPECT_LT(ragdoll->MaxSpeed(), 0.2f);
    EXPECT_LT(widest, 0.02f);
    // std::max(widest, NaN) keeps the old value, so a broken simulation could leave the joint gap
    // looking small. The position is therefore tested for NaN directly.
    EXPECT_FALSE(std::isnan(ragdoll->BoneBody("Hips")->Position().x));
    EXPECT_GT(ragdoll->BoneBody("Hips")->Position().x, 1.0f) << "the push carried it along";
    EXPECT_LT(ragdoll->BoneBody("Hips")->Position().y, 0.5f) << "it lies on the ground";
}

TEST_F(RagdollTest, SwitchingToAnimatedAndBackKeepsThePoseAndPhysicalKeepsTheAnimatedSpeed) {
    PhysicsFixtures::Ground();
    SceneObject* model = Model(Vector3(0, 0.5f, 0));
    HumanoidRagdoll* ragdoll = CreateHumanoidRagdoll(*model);
    ASSERT_NE(ragdoll, nullptr);
    Steps(40);  // fallen in a heap
    const auto fallen = Poses(*ragdoll);
    // Nothing animates the model during the kinematic steps, so any change of pose would come from
    // the switching itself.
    ragdoll->SetKinematic(true);
    EXPECT_TRUE(ragdoll->BoneBody("Chest")->IsKinematic());
    Steps(10);
    ragdoll->SetKinematic(false);
    EXPECT_FALSE(ragdoll->BoneBody("Chest")->IsKinematic());
    // Read before another step runs; otherwise gravity would move the released bodies and hide
    // whether the switch kept the pose.
    const auto after = Poses(*ragdoll);
    for (size_t i = 0; i < fallen.size(); ++i) {
        EXPECT_LT((after[i].first - fallen[i].first).Magnitude(), 1e-4f) << HumanoidRagdoll::BoneNames()[i];
        EXPECT_LT(Quaternion::Angle(after[i].second, fallen[i].second), 0.05f) << HumanoidRagdoll::BoneNames()[i];
    }

    // Animated, the whole figure glides along x at 3 m/s; let go, it carries on at that speed.
    SceneObject* runner = Model(Vector3(10, 3, 0));
    HumanoidRagdollSettings animated;
    animated.startKinematic = true;
    HumanoidRagdoll* second = CreateHumanoidRagdoll(*runner, animated);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 10; ++i) {
        // Each step moves the root 0.06 m before simulating, and 0.06 / 0.02 gives the 3 m/s that
        // the bodies should have when released.
        runner->GetTransform()->Translate(Vector3(3.0f * 0.02f, 0, 0), Space::World);
        Steps(1);
    }
    second->SetKinematic(false);
    EXPECT_NEAR(second->BoneBody("Hips")->Velocity().x, 3.0f, 0.2f);
    const float before = second->BoneBody("Hips")->Position().x;
    Steps(1);
    // One step at 3 m/s covers 0.06 m. The tolerance accepts 0.04 to 0.08 m, so a body that
    // stopped dead fails.
    EXPECT_NEAR(second->BoneBody("Hips")->Position().x - before, 3.0f * 0.02f, 0.02f) << "no stop, no jump";
}

TEST_F(RagdollTest, AuthoredOnATemplateItBuildsWhenACopyFirstRunsAndCopiesOfBuiltModelsBuildNothing) {
    SceneObject* model = Model(Vector3(0, 0, 0));
    // Deactivated before the component is added, so the settings can be filled in before anything
    // builds from them.
    model->SetActive(false);
    model->AddComponent<HumanoidRagdoll>()->settings.totalMass = 50.0f;
    EXPECT_FALSE(model->GetComponent<HumanoidRagdoll>()->IsBuilt()) << "inactive, nothing runs";
    SceneObject* copy = engine.Instantiate(*model);
    copy->SetActive(true);
    // Activation alone has to build the ragdoll, as no physics step runs in between.
    auto* built = copy->GetComponent<HumanoidRagdoll>();
    ASSERT_TRUE(built->IsBuilt());
    float mass = 0.0f;
    for (const Rigidbody* body : built->Bodies()) {
        mass += body->Mass();
    }
    EXPECT_NEAR(mass, 50.0f, 1e-3f) << "with the template's settings";

    SceneObject* second = engine.Instantiate(*copy);
    auto* adopted = second->GetComponent<HumanoidRagdoll>();
    ASSERT_TRUE(adopted->IsBuilt());
    // The second copy must refer to bones in its own hierarchy. Pointers left on the first copy
    // would make one ragdoll drive the other.
    EXPECT_NE(adopted->BoneBody("Head"), built->BoneBody("Head"));
    EXPECT_EQ(adopted->BoneBody("Head")->GetSceneObject()->GetTransform()->Root(), second->GetTransform());
    std::vector<Rigidbody*> bodies;
    second->GetComponentsInChildren<Rigidbody>(bodies);
    EXPECT_EQ(bodies.size(), static_cast<size_t>(HumanoidRagdoll::kBoneCount));
}

// Which objects the bones of a ragdoll touched.
class BoneContacts final : public Component, public ICollisionHandler {
public:
    // Must be set before the first simulated step, because the handler dereferences it unchecked.
    // The list belongs to the test and may hold the same object several times.
    std::vector<const SceneObject*>* touched = nullptr;
    void OnCollisionEnter(const Collision& collision) override { touched->push_back(collision.collider->GetSceneObject()); }
};

TEST_F(RagdollTest, ItsOwnBonesPassThroughEachOtherUnlessSelfCollisionIsOnAndTouchAnotherRagdollsAlways) {
    // A ragdoll (a copy of another) with a forearm folded into its chest, dropped onto the other lying on the ground.
    struct Case {
        const char* name;
        bool selfCollision;
    };
    for (const Case& c : {Case{"self-collision off (the default)", false}, Case{"self-collision on", true}}) {
        SCOPED_TRACE(c.name);
        Engine caseEngine;
        PhysicsWorld& caseWorld = PhysicsWorld::Install(caseEngine);
        PhysicsFixtures::Ground();
        SceneObject* lower = CreateHumanoidModel(caseEngine, "Lower");
        lower->GetTransform()->SetPosition(Vector3(0, 0.2f, 0));
        lower->GetTransform()->SetRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
        HumanoidRagdollSettings settings;
        // Set before the build and the copy, so both ragdolls run with the same setting.
        settings.selfCollision = c.selfCollision;
        ASSERT_NE(CreateHumanoidRagdoll(*lower, settings), nullptr);
        SceneObject* upper = caseEngine.Instantiate(*lower);
        upper->GetTransform()->SetPosition(Vector3(0.05f, 0.7f, 0.0f));  // lying on it, a little above
        const HumanoidRagdoll& upperRagdoll = *upper->GetComponent<HumanoidRagdoll>();
        ASSERT_TRUE(upperRagdoll.IsBuilt());
        // Its left forearm folded into its chest, which no joint ties it to.
        Transform* forearm = upperRagdoll.BoneBody("LeftLowerArm")->GetTransform();
        // Starts the two bones overlapping, so a contact is certain to be available unless
        // self-collision filtering suppresses it.
        forearm->SetPosition(upperRagdoll.BoneBody("Chest")->GetTransform()->Position());
        std::vector<const SceneObject*> touched;
        // Only the upper ragdoll listens, so a contact counted as its own is between two of its
        // own parts.
        for (Rigidbody* body : upperRagdoll.Bodies()) {
            body->GetSceneObject()->AddComponent<BoneContacts>()->touched = &touched;
        }
        for (int s = 0; s < 100; ++s) {
            caseWorld.Simulate(0.02f);
        }
        int own = 0;
        int others = 0;
        for (const SceneObject* object : touched) {
            // Comparing roots also classifies hands and feet, whose colliders sit on objects
            // without a body. The ground has neither root and counts for neither side.
            const Transform* root = object->GetTransform()->Root();
            own += root == upper->GetTransform() ? 1 : 0;
            others += root == lower->GetTransform() ? 1 : 0;
        }
        // Expected in both cases: the setting governs contacts within one ragdoll, not between
        // two.
        EXPECT_GT(others, 0) << "a copy's bones touch the template's";
        if (c.selfCollision) {
            EXPECT_GT(own, 0) << "the forearm meets the chest";
        } else {
            EXPECT_EQ(own, 0);
        }
    }
}

}  // namespace
}  // namespace engine::test
