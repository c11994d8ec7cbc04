/*
 * Runs animators inside a real Engine and checks what they leave behind: state times, bone poses,
 * body positions, callback order and events. The tests on the AnimatorTest fixture build their
 * objects in its engine, change an animator through its public calls, step frames and then read
 * the result, because calls such as Play and SetTrigger show their effect only once a later step
 * evaluates the animator. FrameRecorder and EventRecorder sit on the same object as the animator
 * and turn its callbacks into logs or run a test's own code in the middle of a pass. The last test
 * needs no engine and checks only the names in the type registry.
 */
#include "AnimationTestUtil.h"

#include "engine/animation/AnimationSubsystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::HumanoidTestController;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points. A failure is reported without ending the test, and `what` tells apart several calls made
// in one test.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// GoogleTest builds a new fixture for each test, so bodies, clock settings and the set of running
// animators never carry over from one test to another. Within one test they do, which matters
// where a loop builds several bodies in the same engine.
class AnimatorTest : public ::testing::Test {
protected:
    /// A body object with a procedural model below it and an animator bound to it.
    Animator* MakeBody(const std::string& name, Vector3 position = Vector3::Zero()) {
        SceneObject* body = engine.CreateObject(name);
        body->GetTransform()->SetPosition(position);
        // The model has to be in place before the avatar is set, since setting the avatar is what
        // binds the animator to the bones found below its object.
        CreateHumanoidModel(*body, "Model");
        Animator* animator = body->AddComponent<Animator>();
        animator->SetAvatar(HumanoidAvatar::Default());
        // Each body gets its own copy of the controller, so a test can change one body's
        // controller without touching the shared test controller or the other bodies.
        animator->SetRuntimeControllerCopy(*HumanoidTestController());
        return animator;
    }
    // The default step of 0.1 s moves a 1 s clip on by 0.1 of normalised time per frame. The times
    // and fractions expected in the tests are worked out from that, so changing the default would
    // break them.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine.Step(dt);
    }

    Engine engine;
};

TEST_F(AnimatorTest, NormalModeStopsInAPauseWhileUnscaledModeGoesOn) {
    Animator* game = MakeBody("Game");
    Animator* menu = MakeBody("Menu");
    menu->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    game->Play("Walk", 0, 0.0f);
    menu->Play("Walk", 0, 0.0f);
    Frames(2);
    const float gameBefore = game->GetCurrentAnimatorStateInfo(0).normalizedTime;
    const float menuBefore = menu->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(gameBefore, 0.0f);
    // Both times were read just before this, so the checks compare differences and do not depend
    // on how far the first two frames got. With a scale of 0 the five frames add nothing to the
    // game body, but 5 x 0.1 s = 0.5 to the menu body.
    engine.Clock().SetTimeScale(0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(game->GetCurrentAnimatorStateInfo(0).normalizedTime, gameBefore) << "paused";
    EXPECT_NEAR(menu->GetCurrentAnimatorStateInfo(0).normalizedTime, menuBefore + 0.5f, 1e-4f) << "1 s clip, 0.5 s unscaled";
    EXPECT_TRUE(game->GetCurrentAnimatorStateInfo(0).IsTag("Locomotion"));
    engine.Clock().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_GT(game->GetCurrentAnimatorStateInfo(0).normalizedTime, gameBefore);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsStateAndIsNotInitialised) {
    Animator* animator = MakeBody("Body");
    animator->Play("Walk", 0, 0.0f);
    Frames(2);
    EXPECT_TRUE(animator->IsInitialized());
    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    animator->SetEnabled(false);
    // No frame is stepped between the switch and this check: the flag has to drop at once when the
    // component is disabled.
    EXPECT_FALSE(animator->IsInitialized());
    Frames(3);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    animator->SetEnabled(true);
    Frames(1);
    // The three frames spent disabled must be neither made up nor answered with a restart.
    // Catching up would give before + 0.4, and starting the clip again would lose `before`; only
    // the one enabled frame may count.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, before + 0.1f, 1e-4f);
}

// Logs the frame callbacks and the IK pass around the animation of its object.
class FrameRecorder : public Component, public IAnimatorIKHandler {
public:
    // Not owned, and null until the test sets it. The callbacks write through it unchecked, so it
    // must be set before the next step, and the vector must live as long as frames still run with
    // this component.
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override { log->push_back("update"); }
    void OnLateUpdate() override { log->push_back("late"); }
    void OnAnimatorIK(Animator& animator, int layer) override {
        log->push_back("ik" + std::to_string(layer));
        if (onIK) onIK(animator, layer);
    }
    // Optional extra work for the IK pass, run after the entry is logged. Tests swap or clear it
    // between frames to change what the pass does.
    std::function<void(Animator&, int)> onIK;
};

TEST_F(AnimatorTest, IKPassRunsPerIKLayerBetweenFrameAndLateCallbacks) {
    Animator* animator = MakeBody("Body");
    std::vector<std::string> log;
    auto* recorder = animator->GetSceneObject()->AddComponent<FrameRecorder>();
    recorder->log = &log;
    engine.Step(0.1f);
    // The first step is dropped from the log, so that only a settled frame is compared and nothing
    // special to the first one can matter.
    log.clear();
    engine.Step(0.1f);
    // The missing "ik1" is part of the check: layer 1 has no IK pass, so the handler must not be
    // called for it. The animation runs after OnUpdate and before OnLateUpdate, so parameters set
    // in an update count in the same frame and a late update sees the finished pose.
    const std::vector<std::string> expected = {"update", "ik0", "ik2", "late"};
    EXPECT_EQ(log, expected);
}

TEST_F(AnimatorTest, HandGoalAndElbowHintMoveTheArmAndLookAtTurnsTheHead) {
    Animator* animator = MakeBody("Body", Vector3(5, 0, 0));
    Frames(1);
    Transform* hand = animator->GetBoneTransform(HumanoidBone::RightHand);
    Transform* head = animator->GetBoneTransform(HumanoidBone::Head);
    Transform* shoulder = animator->GetBoneTransform(HumanoidBone::RightUpperArm);
    ASSERT_NE(hand, nullptr);
    // Goals are points in the world, so this one is built from the shoulder of a body standing at
    // x = 5; a solver working in the body's own space would miss it. The offset is about 0.38
    // long, which the arm has to be able to reach for the 2 mm check to hold.
    const Vector3 goal = shoulder->Position() + Vector3(0.1f, -0.1f, 0.35f);
    const Vector3 lookAt = head->Position() + Vector3(3.0f, 0.0f, 3.0f);
    auto* recorder = animator->GetSceneObject()->AddComponent<FrameRecorder>();
    std::vector<std::string> log;
    recorder->log = &log;
    recorder->onIK = [&](Animator& a, int layer) {
        // The pass runs for layer 2 as well. Without this test the check below would run a second
        // time, after the first pass has already moved the hand away from its animated place.
        if (layer != 0) return;
        EXPECT_NEAR(Vector3::Distance(a.GetIKPosition(AvatarIKGoal::RightHand), hand->Position()), 0.0f, 0.05f)
            << "a goal starts at the animated hand";
        a.SetIKPosition(AvatarIKGoal::RightHand, goal);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        a.SetIKRotation(AvatarIKGoal::RightHand, Quaternion::Euler(0, 0, 45));
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
        a.SetIKHintPosition(AvatarIKHint::RightElbow, shoulder->Position() + Vector3(0.5f, -0.5f, 0.0f));
        a.SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
        a.SetLookAtPosition(lookAt);
        a.SetLookAtWeight(1.0f, 0.4f);
    };
    Frames(1);
    ExpectNear(hand->Position(), goal, 2e-3f, "hand on its goal");
    EXPECT_NEAR(Quaternion::Angle(hand->Rotation(), Quaternion::Euler(0, 0, 45)), 0.0f, 0.5f);
    EXPECT_GT(animator->GetBoneTransform(HumanoidBone::RightLowerArm)->Position().x, shoulder->Position().x)
        << "elbow out towards the hint";
    // Taken again from the head's position after the pass, because the turn of the spine moves the
    // head too. The point lies 45 degrees to the side of straight ahead, enough for the chest to
    // show its share of the turn.
    const Vector3 towards = (lookAt - head->Position()).Normalized();
    EXPECT_LT(Vector3::Angle(head->Forward(), towards), 5.0f) << "head looks at the point";
    EXPECT_GT(Vector3::Angle(animator->GetBoneTransform(HumanoidBone::Chest)->Forward(), Vector3::Forward()), 5.0f)
        << "the spine takes part of the turn";

    // Goals are not kept from one pass to the next.
    recorder->onIK = nullptr;
    // With no handler setting goals, the hand must fall back to the animated pose in the very next
    // frame; a weight left over from the last pass would keep it on the goal.
    Frames(1);
    EXPECT_GT(Vector3::Distance(hand->Position(), goal), 0.05f);
}

TEST_F(AnimatorTest, TargetMatchingPlacesTheBodyBetweenTwoNormalisedTimes) {
    Animator* animator = MakeBody("Swimmer", Vector3(0, -1, 0));
    Transform* body = animator->GetTransform();
    animator->CrossFadeInFixedTime("Climb", 0.0f, 0);
    Frames(1); // Climb at 0.1 (1 s clip)
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Climb"));
    MatchTargetSettings match;
    match.matchPosition = Vector3(0, 1, 2);
    match.target = AvatarTarget::Root;
    match.weightMask.positionXYZWeight = Vector3(1, 1, 1);
    // The window runs from 0.2 to 0.6. Each frame covers the part of the remaining distance that
    // its step takes of the remaining time. At 0.3 that is 0.1 / 0.4 of the way, so y goes from -1
    // to -0.5; at 0.4 it is 0.1 / 0.3 of the 1.5 left, which brings y to 0. At 0.6 nothing is left
    // and the match ends.
    match.startNormalizedTime = 0.2f;
    match.targetNormalizedTime = 0.6f;
    animator->MatchTarget(match);
    EXPECT_TRUE(animator->IsMatchingTarget());
    Frames(1); // 0.2: the window opens
    ExpectNear(body->Position(), Vector3(0, -1, 0), 1e-4f, "nothing before the window");
    Frames(1); // 0.3: a quarter of the way
    ExpectNear(body->Position(), Vector3(0, -0.5f, 0.5f), 1e-3f, "quarter");
    Frames(1); // 0.4: a third of what is left
    ExpectNear(body->Position(), Vector3(0, 0, 1), 1e-3f, "half");
    Frames(2); // 0.6
    ExpectNear(body->Position(), Vector3(0, 1, 2), 1e-3f, "matched");
    EXPECT_FALSE(animator->IsMatchingTarget());

    // A body part: the hips reach the point, only in the weighted axes.
    animator->Play("Climb", 0, 0.0f);
    Frames(1);
    match.target = AvatarTarget::Body;
    match.matchPosition = Vector3(3, 5, 7);
    // Here the point is meant for the hips, and the body object is moved so that they land on it.
    // The y weight of 0 means that the 5 in the target must have no effect, so the body's height
    // is read before the match and compared afterwards.
    match.weightMask.positionXYZWeight = Vector3(1, 0, 1);
    animator->MatchTarget(match);
    const float y = body->Position().y;
    // Starting from about 0.1, six frames go past the end of the window at 0.6, so the match is
    // over when the hips are read.
    Frames(6);
    const Vector3 hips = animator->GetBoneTransform(HumanoidBone::Hips)->Position();
    EXPECT_NEAR(hips.x, 3.0f, 0.05f);
    EXPECT_NEAR(hips.z, 7.0f, 0.05f);
    EXPECT_NEAR(body->Position().y, y, 1e-4f) << "unweighted axis untouched";
}

// The bones' world pose an evaluation works in is its own even when its IK pass evaluates another body or finishes
// another body's match: two bodies given the same goals end in the same pose, whether or not their pass does more.
TEST_F(AnimatorTest, AnIKPassThatEvaluatesOrMatchesAnotherBodyKeepsItsOwnPose) {
    Animator* plain = MakeBody("Plain", Vector3(0, 0, 0));
    Animator* busy = MakeBody("Busy", Vector3(0, 0, 0));
    Animator* other = MakeBody("Other", Vector3(4, 0, 0));
    Animator* climber = MakeBody("Climber", Vector3(-4, 0, 0));
    // The two bodies stand in the same place with the same parameters, so any difference between
    // their poses can only come from the extra work done in the busy body's pass.
    for (Animator* body : {plain, busy}) body->SetFloat("Forward", 0.7f);
    Frames(1);
    const auto aim = [](Animator& a) {
        const Vector3 origin = a.GetTransform()->Position();
        a.SetIKPosition(AvatarIKGoal::RightHand, origin + Vector3(0.3f, 1.2f, 0.4f));
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        a.SetLookAtPosition(origin + Vector3(2.0f, 1.6f, 5.0f));
        a.SetLookAtWeight(1.0f, 0.4f);
    };
    std::vector<std::string> log;
    auto* plainHandler = plain->GetSceneObject()->AddComponent<FrameRecorder>();
    plainHandler->log = &log;
    plainHandler->onIK = [&](Animator& a, int layer) {
        if (layer == 0) aim(a);
    };
    auto* busyHandler = busy->GetSceneObject()->AddComponent<FrameRecorder>();
    busyHandler->log = &log;
    busyHandler->onIK = [&](Animator& a, int layer) {
        if (layer != 0) return;
        aim(a);
        // Both calls happen while the busy body's own evaluation is still under way: one runs a
        // full evaluation of another body, the other completes a match and so moves the climber.
        // If they shared working data with the evaluation around them, the busy body would end in
        // a wrong pose.
        other->Evaluate(0.05f);
        climber->InterruptMatchTarget(true);
    };
    climber->CrossFadeInFixedTime("Climb", 0.0f, 0);
    Frames(1);
    for (int frame = 0; frame < 4; ++frame) {
        MatchTargetSettings match;
        // The goal moves 1 further along z in each round, so the climber has a real distance to
        // cover every time and the check that it moved stays meaningful.
        match.matchPosition = Vector3(-4, 1, 2 + static_cast<float>(frame));
        match.target = AvatarTarget::LeftHand;
        match.startNormalizedTime = 0.0f;
        match.targetNormalizedTime = 0.9f;
        climber->Play("Climb", 0, 0.1f);
        Frames(1);
        climber->MatchTarget(match);
        ASSERT_TRUE(climber->IsMatchingTarget()) << frame;
        const Vector3 climberBefore = climber->GetTransform()->Position();
        // The climber is at about 0.3 at most after this frame, far from the window's end at 0.9.
        // The match can therefore only have ended through InterruptMatchTarget in the busy body's
        // pass.
        Frames(1);
        EXPECT_FALSE(climber->IsMatchingTarget()) << frame << ": finished inside the busy body's pass";
        EXPECT_GT(Vector3::Distance(climber->GetTransform()->Position(), climberBefore), 0.1f) << frame;
        for (int bone = 0; bone < kHumanoidBoneCount; ++bone) {
            Transform* a = plain->GetBoneTransform(static_cast<HumanoidBone>(bone));
            Transform* b = busy->GetBoneTransform(static_cast<HumanoidBone>(bone));
            if (a == nullptr) continue;
            ExpectNear(b->LocalPosition(), a->LocalPosition(), 1e-5f, "frame " + std::to_string(frame));
            EXPECT_NEAR(Quaternion::Angle(b->LocalRotation(), a->LocalRotation()), 0.0f, 1e-2f)
                << "frame " << frame << ", bone " << bone;
        }
    }
}

TEST_F(AnimatorTest, ClearingAndSettingTheAvatarRebindsToANewModel) {
    Animator* animator = MakeBody("Presenter");
    SceneObject* self = animator->GetSceneObject();
    Transform* oldHips = animator->GetBoneTransform(HumanoidBone::Hips);
    ASSERT_NE(oldHips, nullptr);
    EXPECT_TRUE(animator->IsHuman());
    // Clearing the avatar lets go of the old bones before they are destroyed. The lookups below
    // must give null at once, without a frame in between.
    animator->SetAvatar(nullptr);
    EXPECT_EQ(animator->GetBoneTransform(HumanoidBone::Hips), nullptr);
    EXPECT_FALSE(animator->IsHuman());
    // Goes up from the hips to the root of the old model and destroys the whole of it, so
    // `oldHips` must not be used from here on. It also leaves only one set of bones below the body
    // for the next binding to find.
    engine.DestroyImmediate(oldHips->GetSceneObject()->GetTransform()->Parent()->GetSceneObject());
    SceneObject* model = CreateHumanoidModel(engine, "NewModel");
    model->GetTransform()->SetParent(self->GetTransform(), false);
    // The new model has to hang below the body before this call, which does the binding. Setting
    // the avatar again is enough; no Rebind is needed.
    animator->SetAvatar(HumanoidAvatar::Default());
    Transform* hips = animator->GetBoneTransform(HumanoidBone::Hips);
    ASSERT_NE(hips, nullptr);
    EXPECT_TRUE(hips->IsChildOf(model->GetTransform()));
    animator->SetBool("Sit", true);
    Frames(5);
    // Seated hips must come below 0.7. Standing ones are above 0.9, as the test of the
    // instantiated copy checks, so the limit tells a driven model from an untouched one.
    EXPECT_LT(hips->LocalPosition().y, 0.7f) << "the new model is driven";
}

// The pose goes to the bones through pointers looked up again only when some transform has gone: a bone destroyed
// at once, at the end of a frame or from inside the IK pass is left alone and the other bones are still posed.
TEST_F(AnimatorTest, ABoneThatGoesIsLeftAloneWhileTheOthersArePosed) {
    enum class Way { Immediate, EndOfFrame, InsideTheIKPass };
    for (const Way way : {Way::Immediate, Way::EndOfFrame, Way::InsideTheIKPass}) {
        const std::string name = "way " + std::to_string(static_cast<int>(way));
        Animator* animator = MakeBody(name);
        animator->SetFloat("Forward", 1.0f);
        Frames(2);
        Transform* hand = animator->GetBoneTransform(HumanoidBone::LeftHand);
        Transform* foot = animator->GetBoneTransform(HumanoidBone::RightFoot);
        ASSERT_NE(hand, nullptr) << name;
        ASSERT_NE(foot, nullptr) << name;
        SceneObject* handObject = hand->GetSceneObject();
        FrameRecorder* recorder = nullptr;
        std::vector<std::string> log;
        switch (way) {
        case Way::Immediate: engine.DestroyImmediate(handObject); break;
        // The object is still there while the next frame is animated and goes only at its end, so
        // that frame poses the bone one last time, unlike the immediate case.
        case Way::EndOfFrame: engine.Destroy(handObject); break;
        case Way::InsideTheIKPass:
            recorder = animator->GetSceneObject()->AddComponent<FrameRecorder>();
            recorder->log = &log;
            // The handler keeps running in later frames, after the object has gone. The handle
            // then gives null, where a captured raw pointer would be left dangling.
            recorder->onIK = [this, target = Handle<SceneObject>(handObject)](Animator&, int layer) {
                if (SceneObject* object = target.Get(); object != nullptr && layer == 0) {
                    engine.DestroyImmediate(object);
                }
            };
            break;
        }
        Frames(1);
        EXPECT_EQ(animator->GetBoneTransform(HumanoidBone::LeftHand), nullptr) << name;
        const Quaternion before = foot->LocalRotation();
        Frames(3);
        // A foot that turned more than 1 degree in three frames shows that the remaining bones are
        // still written, and not just that nothing crashed.
        EXPECT_GT(Quaternion::Angle(before, foot->LocalRotation()), 1.0f) << name << ": the run goes on";
        // Binding from scratch must also cope with the missing bone and leave its entry null.
        animator->Rebind();
        Frames(1);
        EXPECT_EQ(animator->GetBoneTransform(HumanoidBone::LeftHand), nullptr) << name;
        // `log` ends with this round of the loop while the engine goes on stepping in the next.
        // The body must go first, or its recorder would write to a vector that no longer exists.
        engine.DestroyImmediate(animator->GetSceneObject());
    }
}

// Switching animators off and on takes each out and puts it back at the end in constant time; the others keep their
// order, also when the switching happens inside the pass.
TEST_F(AnimatorTest, AnimatorsSwitchedOffAndOnRunInTheOrderTheyWereSwitchedOn) {
    std::vector<std::string> log;
    std::vector<Animator*> bodies;
    for (int i = 0; i < 5; ++i) {
        Animator* animator = MakeBody("Body" + std::to_string(i));
        auto* recorder = animator->GetSceneObject()->AddComponent<FrameRecorder>();
        recorder->log = &log;
        recorder->onIK = [&log, i](Animator&, int layer) {
            // The digit is added to the entries the recorder logs itself, and `i` is captured by
            // value so that each handler keeps its own number.
            if (layer == 0) log.push_back(std::to_string(i));
        };
        bodies.push_back(animator);
    }
    AnimationSubsystem* subsystem = AnimationSubsystem::Find(&engine);
    ASSERT_NE(subsystem, nullptr);
    // Steps one frame and returns the bodies in the order their IK pass ran. Only entries of one
    // character are kept, which drops "update", "ik0" and the like; this works as long as the body
    // numbers have a single digit.
    const auto order = [&] {
        log.clear();
        engine.Step(0.1f);
        std::string ran;
        for (const std::string& entry : log) {
            if (entry.size() == 1) ran += entry;
        }
        return ran;
    };
    EXPECT_EQ(order(), "01234");
    bodies[1]->SetEnabled(false);
    bodies[3]->SetEnabled(false);
    EXPECT_EQ(subsystem->Count(), 3u);
    EXPECT_EQ(order(), "024");
    bodies[1]->SetEnabled(true);
    // Body 1 comes back behind body 4 and not in its old place.
    EXPECT_EQ(order(), "0241");
    // Body 0 switches body 2 off and body 3 on during the pass: 2 is skipped, 3 runs at the end of this pass.
    static_cast<FrameRecorder*>(bodies[0]->GetSceneObject()->GetComponent<FrameRecorder>())->onIK =
        [&log, &bodies](Animator&, int layer) {
            if (layer != 0) return;
            log.push_back("0");
            bodies[2]->SetEnabled(false);
            bodies[3]->SetEnabled(true);
        };
    // The running order before this pass was 0, 2, 4, 1. Body 0 takes out 2, which has not run
    // yet, and adds 3 at the end, so 4 and 1 must neither be skipped nor run twice: "0413".
    EXPECT_EQ(order(), "0413");
    EXPECT_EQ(subsystem->Count(), 4u);
    engine.DestroyImmediate(bodies[4]->GetSceneObject());
    // Body 0's handler runs again here and asks for what is already so: 2 off and 3 on. Repeating
    // a switch must not move body 3 or count it twice.
    EXPECT_EQ(order(), "013");
    EXPECT_EQ(subsystem->Count(), 3u);
}

// Bodies of one model share what binding works out; a body whose rig differs keeps its own rest pose.
TEST_F(AnimatorTest, BodiesWithDifferentRigsKeepTheirOwnRestPoses) {
    Animator* first = MakeBody("First");
    SceneObject* body = engine.CreateObject("LongArms");
    CreateHumanoidModel(*body, "Model");
    Transform* forearm = FindDescendant(*body->GetTransform(), HumanoidAvatar::Default()->BoneName(HumanoidBone::LeftLowerArm));
    ASSERT_NE(forearm, nullptr);
    const Vector3 longer = forearm->LocalPosition() * 1.5f;
    // The bone is moved before the animator exists, so the binding takes the longer offset as the
    // rest pose. The walk clip must then leave the bone at that offset.
    forearm->SetLocalPosition(longer);
    Animator* longArms = body->AddComponent<Animator>();
    longArms->SetAvatar(HumanoidAvatar::Default());
    longArms->SetRuntimeControllerCopy(*HumanoidTestController());
    // Bound after the changed rig, to show that the longer arm does not leak into what a body of
    // the usual model gets, just as the first body's data must not reach the long one.
    Animator* third = MakeBody("Third");
    for (Animator* animator : {first, longArms, third}) animator->Play("Walk", 0, 0.0f);
    Frames(3);
    const Vector3 usual = first->GetBoneTransform(HumanoidBone::LeftLowerArm)->LocalPosition();
    ExpectNear(longArms->GetBoneTransform(HumanoidBone::LeftLowerArm)->LocalPosition(), longer, 1e-5f, "own rest pose");
    ExpectNear(third->GetBoneTransform(HumanoidBone::LeftLowerArm)->LocalPosition(), usual, 1e-5f, "same model");
    // Makes sure the two offsets really differ; otherwise the comparisons above would pass even if
    // the rest poses were mixed up.
    EXPECT_GT((usual - longer).Magnitude(), 0.01f);
}

TEST_F(AnimatorTest, RootMotionMovesTheBodyAlongItsFacingOnlyWhenOn) {
    Animator* walker = MakeBody("Walker");
    // The turn sets the body's facing apart from the world's z axis. Motion applied without the
    // body's rotation would then show up along z and not along x.
    walker->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0)); // facing +x
    walker->Play("Walk", 0, 0.0f);
    Frames(10);
    ExpectNear(walker->GetTransform()->Position(), Vector3::Zero(), 1e-5f, "root motion off");
    EXPECT_NEAR(walker->Velocity().x, 1.4f, 0.01f) << "the motion is still reported";
    walker->SetApplyRootMotion(true);
    // Ten frames of 0.1 s at 1.4 units per second give 1.4 along x. The first ten frames must not
    // be added afterwards, or the body would end near 2.8.
    Frames(10);
    ExpectNear(walker->GetTransform()->Position(), Vector3(1.4f, 0, 0), 0.01f, "1 s of walking");
}

// Collects clip events.
class EventRecorder : public Component, public IAnimationEventHandler {
public:
    std::vector<std::string> names;
    void OnAnimationEvent(Animator&, const AnimationEvent& event) override { names.push_back(event.functionName); }
};

TEST_F(AnimatorTest, EventsAndPathTracksReachTheirObjects) {
    SceneObject* car = engine.CreateObject("Car");
    SceneObject* door = engine.CreateObject("Door");
    door->GetTransform()->SetParent(car->GetTransform(), false);
    // An offset other than zero, so that the later check can tell a kept position from one reset
    // to zero.
    door->GetTransform()->SetLocalPosition(Vector3(1, 0, 0));
    // A rotation key is the time followed by three Euler angles in degrees, here a turn of 80
    // about y over one second. The path is looked up from the object that carries the animator, so
    // "Door" is the child of the car.
    auto clip = LoadAnimationClipJson(R"({"name": "Open", "length": 1,
        "tracks": [{"path": "Door", "rotations": [[0, 0, 0, 0], [1, 0, 80, 0]]}],
        "events": [{"time": 0.5, "function": "Latch"}]})", "open.json");
    auto data = std::make_shared<AnimatorControllerData>();
    data->name = "Door";
    data->parameters.push_back({"Open", 0, AnimatorParameterType::Trigger});
    data->clips = {clip};
    AnimatorLayerDesc layer;
    layer.name = "Base Layer";
    AnimatorStateDesc closed;
    closed.name = "Closed";
    AnimatorTransitionDesc open;
    open.destination = "Opening";
    open.conditions.push_back({AnimatorConditionMode::If, "Open", 0, 0.0f});
    closed.transitions.push_back(open);
    AnimatorStateDesc opening;
    opening.name = "Opening";
    opening.clip = 0;
    // The states are copied into the layer here, and the layer into the data on the next line, so
    // transitions and clip indices must be filled in before this point.
    layer.states = {closed, opening};
    data->layers.push_back(layer);
    data->Finalize();
    Animator* animator = car->AddComponent<Animator>();
    auto* events = car->AddComponent<EventRecorder>();
    animator->SetRuntimeController(std::make_shared<AnimatorController>(data));
    Frames(2);
    EXPECT_NEAR(Quaternion::Angle(door->GetTransform()->LocalRotation(), Quaternion::Identity()), 0.0f, 1e-3f);
    animator->SetTrigger("Open");
    Frames(1); // taken
    // One frame takes the transition; ten more cover the whole 1 s clip. The door is then at its
    // last key, and the event at 0.5 s has been passed exactly once.
    Frames(10);
    EXPECT_NEAR(door->GetTransform()->LocalEulerAngles().y, 80.0f, 0.5f);
    ExpectNear(door->GetTransform()->LocalPosition(), Vector3(1, 0, 0), 1e-5f, "an unanimated position keeps its value");
    EXPECT_EQ(events->names, std::vector<std::string>{"Latch"});
}

TEST_F(AnimatorTest, PerBodyOverrideCopiesAreIndependent) {
    AnimatorOverrideController shared(*HumanoidTestController());
    Animator* a = MakeBody("A");
    Animator* b = MakeBody("B");
    a->SetRuntimeControllerCopy(shared);
    b->SetRuntimeControllerCopy(shared);
    ASSERT_TRUE(a->IsOverrideController());
    EXPECT_FALSE(MakeBody("C")->IsOverrideController());
    // The override goes into the copy held by `a` alone. The other body and the controller both
    // were copied from must still give the original 1.5 s.
    a->OverrideController()->SetOverride("WeaponReload", std::make_shared<AnimationClip>("LongReload", 3.0f, false));
    EXPECT_FLOAT_EQ(a->RuntimeController()->ClipLength("WeaponReload"), 3.0f);
    EXPECT_FLOAT_EQ(b->RuntimeController()->ClipLength("WeaponReload"), 1.5f);
    EXPECT_FLOAT_EQ(shared.ClipLength("WeaponReload"), 1.5f);
    const int layer = a->GetLayerIndex("Weapon Layer");
    EXPECT_EQ(layer, 1);
    // Layer weights belong to the animator as well, so `b` keeps the starting weight of 0.
    a->SetLayerWeight(layer, 0.75f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(layer), 0.75f);
    EXPECT_FLOAT_EQ(b->GetLayerWeight(layer), 0.0f);
}

TEST_F(AnimatorTest, BonePoseCopiesBetweenInstancesOfOneSkeleton) {
    Animator* animator = MakeBody("Body", Vector3(2, 0, 3));
    animator->SetBool("Sit", true);
    Frames(5);
    SceneObject* ragdoll = CreateHumanoidModel(engine, "Ragdoll");
    Transform* model = animator->GetBoneTransform(HumanoidBone::Hips)->Parent();
    // The target was created at the origin while the body stands at (2, 0, 3), so the equal foot
    // positions checked next also show that the model's place in the world was copied, not only
    // the bones' local poses. The return value counts the bones that were matched.
    EXPECT_EQ(CopyBonePose(*model, *ragdoll->GetTransform()), kHumanoidBoneCount);
    ExpectNear(FindDescendant(*ragdoll->GetTransform(), "LeftFoot")->Position(),
               animator->GetBoneTransform(HumanoidBone::LeftFoot)->Position(), 1e-4f, "same pose in the world");
    BonePoseCache cache;
    cache.Capture(*model);
    Frames(1);
    SceneObject* other = CreateHumanoidModel(engine, "Other");
    // Bones are matched by name, so this one finds no partner in the cache. It must cost exactly
    // one bone and not stop the rest from being applied.
    FindDescendant(*other->GetTransform(), "Head")->GetSceneObject()->SetName("Skull");
    EXPECT_EQ(cache.Apply(*other->GetTransform()), kHumanoidBoneCount - 1) << "a renamed bone is skipped";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST_F(AnimatorTest, InstantiatedCopyDrivesItsOwnModel) {
    Animator* original = MakeBody("Template");
    original->SetApplyRootMotion(true);
    original->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    SceneObject* copy = engine.Instantiate(*original->GetSceneObject());
    ASSERT_NE(copy, nullptr);
    Animator* animator = copy->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->ApplyRootMotion());
    EXPECT_EQ(animator->UpdateMode(), AnimatorUpdateMode::UnscaledTime);
    // The same controller object is shared, not copied. The Sit flag set below still reaches only
    // the copy, so parameter values must live in each animator and not in the controller.
    EXPECT_EQ(animator->RuntimeController(), original->RuntimeController());
    Transform* hips = animator->GetBoneTransform(HumanoidBone::Hips);
    ASSERT_NE(hips, nullptr);
    EXPECT_TRUE(hips->IsChildOf(copy->GetTransform())) << "bound to the copy's bones";
    animator->SetBool("Sit", true);
    Frames(5);
    EXPECT_LT(hips->LocalPosition().y, 0.7f);
    EXPECT_GT(original->GetBoneTransform(HumanoidBone::Hips)->LocalPosition().y, 0.9f) << "the template stands";
}

TEST_F(AnimatorTest, AnimatePhysicsModeAdvancesInPhysicsSteps) {
    Animator* animator = MakeBody("Body");
    animator->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    animator->Play("Walk", 0, 0.0f);
    // Play takes effect in the first evaluation, so one physics step is spent on that before the
    // starting time is read.
    engine.Step(0.02f); // Play is applied by the first step's evaluation
    const float start = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.Step(0.1f); // five steps of 0.02 s
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime - start, 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, MaskedLayerMovesOnlyItsBonesByItsWeight) {
    Animator* animator = MakeBody("Body");
    Frames(1);
    const Quaternion legBefore = animator->GetBoneTransform(HumanoidBone::LeftUpperLeg)->LocalRotation();
    const Quaternion armBefore = animator->GetBoneTransform(HumanoidBone::RightUpperArm)->LocalRotation();
    // The layer's weight is 0 until now, so the rotations read above are the pose without it, and
    // the jump of the arm can only come from this change.
    animator->SetLayerWeight(animator->GetLayerIndex("Weapon Layer"), 1.0f);
    Frames(1);
    // A little movement is allowed, since the base layer goes on playing during the frame.
    EXPECT_LT(Quaternion::Angle(animator->GetBoneTransform(HumanoidBone::LeftUpperLeg)->LocalRotation(), legBefore), 1.0f)
        << "legs are outside the mask";
    EXPECT_GT(Quaternion::Angle(animator->GetBoneTransform(HumanoidBone::RightUpperArm)->LocalRotation(), armBefore), 30.0f)
        << "the aim clip raises the arm";
}

} // namespace
} // namespace engine

namespace engine {
namespace {

TEST(AnimatorRegistration, TheComponentAndItsEnumsAreKnownByName) {
    std::unique_ptr<Component> made = TypeRegistry::Create<Component>("engine.Animator");
    ASSERT_NE(made, nullptr);
    auto* animator = dynamic_cast<Animator*>(made.get());
    ASSERT_NE(animator, nullptr);
    const TypeInfo* type = TypeRegistry::Find("engine.Animator");
    ASSERT_NE(type, nullptr);
    // These fields are found by their text name, so renaming one of them breaks any lookup that
    // still uses the old name.
    for (const char* field : {"updateMode", "applyRootMotion", "speed"}) {
        EXPECT_NE(type->FindField(field), nullptr) << field;
    }
    EXPECT_EQ(EngineEnumInfoOf(TypeTag<HumanoidBone>{}).NameOf(static_cast<std::int64_t>(HumanoidBone::RightHand)), "RightHand");
    // Uses the plain number on purpose: it pins the enumerator's value as well as its name, so
    // reordering the enum fails here.
    EXPECT_EQ(EngineEnumInfoOf(TypeTag<AnimatorUpdateMode>{}).NameOf(2), "UnscaledTime");
}

} // namespace
} // namespace engine
