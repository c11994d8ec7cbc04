#include "AnimationTestUtil.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationSubsystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanoidRig.h"
#include "engine/animation/ModelClips.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Visibility.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(ModelClips, ClipsTravelThroughModelFilesWithBonesPathsRootMotionAndEvents) {
    // A rig with a door hinge below the root and a clip that keys all three kinds of track.
    ModelFile file;
    // The first node gets index 0, which the rig and the door below name as their parent; -1 marks
    // a node without one.
    file.nodes.push_back({"Root", -1, {}, Quaternion::Identity(), Vector3::One(), -1, -1});
    const ModelFileSkin skin = AddHumanoidRigToModelFile(file, 0);
    EXPECT_EQ(skin.joints.size(), static_cast<std::size_t>(kHumanoidBoneCount));
    file.nodes.push_back({"Door", 0, {1, 0, 0}, Quaternion::Identity(), Vector3::One(), -1, -1});
    // The parent is worked out from the size before this push, so it is the index of Door,
    // whatever number of nodes the rig took up.
    file.nodes.push_back({"Hinge", static_cast<int>(file.nodes.size()) - 1, {}, Quaternion::Identity(), Vector3::One(), -1, -1});

    AnimationClip clip("Open", 1.0f, false);
    AnimationTrack& arm = clip.AddTrack(HumanoidBone::RightUpperArm);
    arm.rotations = {{0, Quaternion::Identity()}, {1, Quaternion::Euler(0, 0, -60)}};
    AnimationTrack& hinge = clip.AddTrack(std::string("Door/Hinge"));
    hinge.rotations = {{0, Quaternion::Identity()}, {1, Quaternion::Euler(0, 80, 0)}};
    clip.RootPositions() = {{0, Vector3::Zero()}, {1, Vector3(0, 0, 1.4f)}};
    clip.AddEvent({0.5f, "Latch", "", 0, 3});
    // No node matches this path, so the track has to be dropped on writing: it is counted in the
    // return value below, and two tracks, not three, come back.
    AnimationTrack& missing = clip.AddTrack(std::string("Boot/Lid"));
    missing.rotations = {{0, Quaternion::Identity()}};
    EXPECT_EQ(AddClipToModelFile(clip, file), 1) << "the lid is not in the file";

    const fs::path path = fs::temp_directory_path() / ("velk_clip_" + std::to_string(::getpid()) + ".glb");
    std::string error;
    ASSERT_TRUE(WriteModelFile(path, file, error)) << error;
    ModelFile read;
    ASSERT_TRUE(ReadModelFile(path, read, error)) << error;
    // The checks below use what is in memory, so the file can go as soon as it has been read.
    fs::remove(path);
    ASSERT_EQ(read.animations.size(), 1u);
    const auto back = ClipFromModelFile(read, read.animations[0]);
    EXPECT_EQ(back->Name(), "Open");
    EXPECT_FLOAT_EQ(back->Length(), 1.0f);
    EXPECT_FALSE(back->IsLooping());
    ASSERT_EQ(back->Tracks().size(), 2u);
    EXPECT_EQ(back->Tracks()[0].bone, HumanoidBone::RightUpperArm);
    EXPECT_EQ(back->Tracks()[1].path, "Door/Hinge");
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.9999 lets the hinge be off by about 1.6 degrees, which covers float rounding.
    EXPECT_GT(Quaternion::Dot(back->Tracks()[1].rotations[1].value, Quaternion::Euler(0, 80, 0)), 0.9999f);
    ASSERT_TRUE(back->HasRootMotion());
    Vector3 moved;
    Quaternion turned;
    // Asking for the whole span from 0 to 1 second gives the last root key minus the first, 1.4
    // along z.
    back->RootMotionDelta(0.0f, 1.0f, moved, turned);
    EXPECT_NEAR(moved.z, 1.4f, 1e-5f);
    ASSERT_EQ(back->Events().size(), 1u);
    EXPECT_EQ(back->Events()[0].functionName, "Latch");
    EXPECT_EQ(back->Events()[0].intParameter, 3);
}

TEST(ModelClips, ControllersNameClipsOfModelFiles) {
    const fs::path root = fs::temp_directory_path() / ("velk_clipref_" + std::to_string(::getpid()));
    fs::create_directories(root / "Models");
    ModelFile file;
    file.nodes.push_back({"Walker", -1, {}, Quaternion::Identity(), Vector3::One(), -1, -1});
    AddHumanoidRigToModelFile(file, 0);
    AddClipToModelFile(*ProceduralHumanoidClip("Walk"), file);
    std::string error;
    ASSERT_TRUE(WriteModelFile(root / "Models/Walker.glb", file, error)) << error;

    AnimationAssetLibrary library(root);
    const auto walk = library.Clip("Models/Walker.glb#Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->IsLooping());
    EXPECT_TRUE(walk->HasRootMotion());
    // The clip from the file is compared with one made afresh, so a track lost on the way shows as
    // a lower count.
    EXPECT_EQ(walk->Tracks().size(), ProceduralHumanoidClip("Walk")->Tracks().size());
    EXPECT_EQ(library.Clip("Models/Walker.glb#Walk"), walk) << "kept by reference";
    // An unknown clip in an existing file and a path that leaves the root folder both throw rather
    // than return null.
    EXPECT_THROW(library.Clip("Models/Walker.glb#Fly"), std::runtime_error);
    EXPECT_THROW(library.Clip("../Walker.glb#Walk"), std::runtime_error);
    fs::remove_all(root);
}

// Stands in for a renderer: whether a camera drew it is set by the test.
class FakeRenderer : public Component, public IVisibilitySource {
public:
    // Starts unseen, as if no camera had drawn it yet; the tests change it between frames.
    bool seen = false;
    bool WasVisible() const override { return seen; }
};

TEST(AnimatorCulling, UnseenBodiesSkipWhatTheirModeAllows) {
    struct Case {
        AnimatorCullingMode mode;
        bool seen;
        bool posed;  // the bones move
        bool moved;  // root motion moves the body
    };
    // CullCompletely is listed unseen and seen, which shows that visibility and not the mode alone
    // stops the work.
    const Case cases[] = {
        {AnimatorCullingMode::AlwaysAnimate, false, true, true},
        {AnimatorCullingMode::CullUpdateTransforms, false, false, true},
        {AnimatorCullingMode::CullCompletely, false, false, false},
        {AnimatorCullingMode::CullCompletely, true, true, true},
    };
    for (const Case& c : cases) {
        // A fresh engine for each case keeps the pose and position of one mode out of the next.
        Engine engine;
        SceneObject* body = engine.CreateObject("Body");
        SceneObject* model = CreateHumanoidModel(*body, "Model");
        auto* renderer = model->AddComponent<FakeRenderer>();
        renderer->seen = c.seen;
        auto* animator = body->AddComponent<Animator>();
        animator->SetAvatar(HumanoidAvatar::Default());
        animator->SetRuntimeControllerCopy(*test::HumanoidTestController());
        animator->SetApplyRootMotion(true);
        animator->SetFloat("Forward", 0.5f);
        animator->SetCullingMode(c.mode);
        Transform* leg = FindDescendant(*body->GetTransform(), "LeftUpperLeg");
        // The rest pose must be taken before the first frame, since the animator overwrites it.
        const Quaternion rest = leg->LocalRotation();
        // Twenty frames of 1/30 s give about 0.67 s of walking, enough for both thresholds below
        // to be passed clearly.
        engine.RunFrames(20, 1.0f / 30.0f);
        const bool posed = Quaternion::Dot(leg->LocalRotation(), rest) < 0.9999f;
        const bool moved = body->GetTransform()->Position().z > 0.1f;
        EXPECT_EQ(posed, c.posed) << static_cast<int>(c.mode) << " seen " << c.seen;
        EXPECT_EQ(moved, c.moved) << static_cast<int>(c.mode) << " seen " << c.seen;
        EXPECT_EQ(animator->HasVisibleRenderer(), c.seen);
    }
}

TEST(AnimatorCulling, TheRenderersBelowAreFoundAgainAsTheyComeGoMoveOrSleep) {
    Engine engine;
    SceneObject* body = engine.CreateObject("Body");
    CreateHumanoidModel(*body, "Model");
    auto* animator = body->AddComponent<Animator>();
    Transform* hand = FindDescendant(*body->GetTransform(), "RightHand");
    ASSERT_NE(hand, nullptr);
    SceneObject* prop = engine.CreateObject("Prop");
    // The second step fills this in. The lambdas capture it by reference, so the later steps see
    // the renderer that step made.
    FakeRenderer* renderer = nullptr;
    // Each step changes what lies below the body after the animator has looked; the next look must see it.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    };
    // The steps build on one another and must keep this order: each starts from what the one
    // before left behind.
    const Step steps[] = {
        {"nothing drawn below", [] {}, false},
        {"a seen renderer added on a held prop",
         [&] {
             prop->GetTransform()->SetParent(hand, false);
             renderer = prop->AddComponent<FakeRenderer>();
             renderer->seen = true;
         },
         true},
        {"its object switched off", [&] { prop->SetActive(false); }, false},
        {"and on again", [&] { prop->SetActive(true); }, true},
        {"the body switched off above it", [&] { hand->GetSceneObject()->SetActive(false); }, false},
        {"the body on again", [&] { hand->GetSceneObject()->SetActive(true); }, true},
        {"not seen by a camera", [&] { renderer->seen = false; }, false},
        {"seen again", [&] { renderer->seen = true; }, true},
        {"the prop dropped", [&] { prop->GetTransform()->SetParent(nullptr, true); }, false},
        {"the prop picked up", [&] { prop->GetTransform()->SetParent(hand, false); }, true},
        {"the renderer destroyed", [&] { engine.Destroy(renderer); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        // Asked before a frame has run, so the answer must follow the change at once; the second
        // check makes sure that a frame does not bring back an old answer.
        EXPECT_EQ(animator->HasVisibleRenderer(), step.visible) << step.what;
        engine.RunFrames(1, 1.0f / 30.0f);
        EXPECT_EQ(animator->HasVisibleRenderer(), step.visible) << step.what << ", a frame later";
    }
}

} // namespace
} // namespace engine
