// Animators authored in scene and prefab files: controller files through the asset database,
// avatar choices, and copies that keep their settings and drive their own bones.

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Each state has one transition out, both with 0.1 as the threshold and no exit time, so Speed
// alone moves the animator: 1.0 goes to Walk and 0 stays in Idle.
constexpr const char* kLocomotion = R"({
  "name": "Locomotion",
  "parameters": [{"name": "Speed", "type": "float"}],
  "clips": [{"name": "Idle", "source": "procedural:Idle"}, {"name": "Walk", "source": "procedural:Walk"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Idle",
     "transitions": [{"to": "Walk", "duration": 0.1, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]},
    {"name": "Walk", "clip": "Walk",
     "transitions": [{"to": "Idle", "duration": 0.1, "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]}]}
  ]}]
})";

// Gives each test its own content folder, engine and asset database, so a prefab written by one
// test can't come out of the cache in another. Tests write files first, load them through assets,
// then instantiate and step the engine.
class AnimatorAuthoringTest : public ::testing::Test {
protected:
    AnimatorAuthoringTest() {
        RegisterAnimationTypes();
        // Clears what an interrupted earlier run may have left under the same folder name, so that
        // a stale file can't satisfy a load.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Anim");
        Write("Anim/Locomotion.controller.json", kLocomotion);
    }
    // Static because it runs in root's initializer, before the object is complete. The test name
    // keeps the folders of different tests apart, which also matters for content roots: one
    // registered by another test doesn't cover this folder.
    static std::filesystem::path TestFolder() {
        return std::filesystem::temp_directory_path() /
               ("velk-animator-authoring-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ~AnimatorAuthoringTest() override { std::filesystem::remove_all(root); }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next load. The folder in path must exist already; opening a file doesn't
    // create it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    /// A prefab file whose root has one animator with the given fields (and the given children).
    void WritePrefab(const std::string& path, const std::string& animatorFields, const std::string& children = "[]") {
        // animatorFields is pasted after a comma, so it must hold at least one JSON member and no
        // comma at its end; children must be a whole JSON array.
        Write(path, R"({"root": {"name": "Body", "components": [{"$type": "engine.Animator", )" + animatorFields +
                        R"(}], "children": )" + children + "}}");
    }
    static Animator* AnimatorOf(SceneObject* object) { return object != nullptr ? object->GetComponent<Animator>() : nullptr; }
    // With the default step Frames(4) simulates 0.4 s, longer than the 0.1 s transitions in
    // kLocomotion, so callers can check the state that was reached.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine.Step(dt);
    }

    // Order matters: members are built top to bottom and assets takes both root and the engine's
    // address. They are destroyed in reverse, assets before engine.
    std::filesystem::path root = TestFolder();
    Engine engine;
    AssetDatabase assets{root, &engine};
};

TEST_F(AnimatorAuthoringTest, PrefabAnimatorPlaysItsControllerAndEachCopyAnimatesItsOwnBones) {
    WritePrefab("Walker.prefab.json", R"("controller": "Anim/Locomotion.controller.json", "avatar": "ProceduralRig",
        "applyRootMotion": true, "updateMode": "UnscaledTime", "speed": 1.5)");
    std::string error;
    const std::shared_ptr<Prefab> prefab = assets.LoadPrefab("Walker.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    EXPECT_TRUE(assets.IsCached("Anim/Locomotion.controller.json")) << "the controller file is a cached asset";

    SceneObject* first = prefab->Instantiate();
    SceneObject* second = prefab->Instantiate();
    Animator* a = AnimatorOf(first);
    Animator* b = AnimatorOf(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (Animator* animator : {a, b}) {
        EXPECT_TRUE(animator->ApplyRootMotion());
        EXPECT_EQ(animator->UpdateMode(), AnimatorUpdateMode::UnscaledTime);
        EXPECT_FLOAT_EQ(animator->Speed(), 1.5f);
        EXPECT_EQ(animator->ControllerAsset().Path(), "Anim/Locomotion.controller.json");
        ASSERT_TRUE(animator->IsHuman()) << "the rig is built below each copy";
        EXPECT_TRUE(animator->GetBoneTransform(HumanoidBone::LeftUpperLeg)->IsChildOf(animator->GetTransform()));
    }
    EXPECT_EQ(a->RuntimeController()->Name(), "Locomotion");

    Frames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "the default state plays";
    EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);

    a->SetFloat("Speed", 1.0f);
    Frames(4);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "parameters are per copy";
    const Quaternion legA = a->GetBoneTransform(HumanoidBone::LeftUpperLeg)->LocalRotation();
    const Quaternion legB = b->GetBoneTransform(HumanoidBone::LeftUpperLeg)->LocalRotation();
    EXPECT_GT(std::abs(legA.x - legB.x) + std::abs(legA.y - legB.y) + std::abs(legA.z - legB.z), 1e-3f)
        << "each copy writes its own pose";

    // The instance writes back as it was authored.
    const nlohmann::json written = AssetWriter::WritePrefab(*first);
    // The animator is the first and only component that WritePrefab put in the file. The
    // controller must come back as its file path, not as an expanded controller.
    const nlohmann::json& animatorJson = written["root"]["components"][0];
    EXPECT_EQ(animatorJson["controller"], "Anim/Locomotion.controller.json") << written.dump();
    EXPECT_EQ(animatorJson["avatar"], "ProceduralRig");
}

TEST_F(AnimatorAuthoringTest, AvatarChoicesBindTheObjectsOwnTransforms) {
    const std::string controller = R"("controller": "Anim/Locomotion.controller.json", )";
    struct Case {
        const char* fields;
        const char* children;
        const char* hipsName; // nullptr: not humanoid
    };
    // In the first row the prefix turns Hips into rig:Hips, and the second finds Hips one level
    // down. The third has the prefixed name but no avatarPrefix, so nothing matches and the
    // animator isn't human; with None it isn't human even though a Hips child is there.
    const std::vector<Case> cases = {
        {R"("avatar": "Humanoid", "avatarPrefix": "rig:")", R"([{"name": "rig:Hips", "children": [{"name": "rig:Spine"}]}])", "rig:Hips"},
        {R"("avatar": "Humanoid")", R"([{"name": "Mesh", "children": [{"name": "Hips"}]}])", "Hips"},
        {R"("avatar": "Humanoid")", R"([{"name": "rig:Hips"}])", nullptr},
        {R"("avatar": "None")", R"([{"name": "Hips"}])", nullptr},
        {R"("avatar": "ProceduralRig")", R"([{"name": "Hips"}])", "Hips"}, // an existing rig is used, not doubled
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case needs a new path, because the asset database caches by path and could hand
        // back the earlier prefab.
        const std::string path = "Avatar" + std::to_string(i) + ".prefab.json";
        WritePrefab(path, controller + cases[i].fields, cases[i].children);
        std::string error;
        const std::shared_ptr<Prefab> prefab = assets.LoadPrefab(path, &error);
        ASSERT_NE(prefab, nullptr) << error;
        SceneObject* body = prefab->Instantiate();
        Animator* animator = AnimatorOf(body);
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->IsHuman(), cases[i].hipsName != nullptr) << cases[i].fields << " " << cases[i].children;
        if (cases[i].hipsName != nullptr) {
            EXPECT_EQ(animator->GetBoneTransform(HumanoidBone::Hips)->GetSceneObject()->Name(), cases[i].hipsName);
            // Each of these rows has one top-level child, so a count of 2 would mean a second rig
            // was built beside it.
            EXPECT_EQ(body->GetTransform()->ChildCount(), 1) << cases[i].fields;
        }
    }
}

TEST_F(AnimatorAuthoringTest, FileOverrideControllersAreCopiedPerBodyAndMayNameClipFiles) {
    // Clip files named by a controller are looked up in registered content folders; without this
    // the Stride source would be refused.
    AddAnimationContentRoot(root);
    // The 1.6 s length tells the two clips apart: the built-in Walk it replaces lasts 1.0 s.
    Write("Anim/Stride.clip.json", R"({"name": "Stride", "length": 1.6,
        "tracks": [{"bone": "LeftUpperLeg", "rotations": [[0, 0, 0, 0], [0.8, 30, 0, 0], [1.6, 0, 0, 0]]}]})");
    Write("Anim/Heavy.overrideController.json", R"({"type": "AnimatorOverrideController",
        "controller": "Anim/Locomotion.controller.json", "overrides": {"Walk": "Anim/Stride.clip.json"}})");
    WritePrefab("Heavy.prefab.json", R"("controller": "Anim/Heavy.overrideController.json", "avatar": "ProceduralRig")");
    std::string error;
    const std::shared_ptr<Prefab> prefab = assets.LoadPrefab("Heavy.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    Animator* a = AnimatorOf(prefab->Instantiate());
    Animator* b = AnimatorOf(prefab->Instantiate());
    ASSERT_TRUE(a->IsOverrideController());
    ASSERT_TRUE(b->IsOverrideController());
    // Each animator must have a separate override object; with a shared one, clearing the override
    // on a below would also change b.
    EXPECT_NE(a->OverrideController(), b->OverrideController());
    EXPECT_FLOAT_EQ(a->RuntimeController()->ClipLength("Walk"), 1.6f);
    a->OverrideController()->SetOverride("Walk", nullptr);
    EXPECT_FLOAT_EQ(a->RuntimeController()->ClipLength("Walk"), 1.0f) << "back to the placeholder";
    EXPECT_FLOAT_EQ(b->RuntimeController()->ClipLength("Walk"), 1.6f) << "the other body keeps its override";
}

TEST_F(AnimatorAuthoringTest, BadControllerReferencesFailNamingFileAndFieldAndLeaveNothing) {
    // Registered so that ClipFile fails on the negative length in Swing, not on an unknown folder.
    AddAnimationContentRoot(root);
    Write("Anim/Broken.controller.json", R"({"parameters": [], "clips": [{"name": "Idle", "source": "procedural:Idle"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle",
          "transitions": [{"to": "Idle", "conditions": [{"parameter": "Nope", "mode": "if"}]}]}]}]})");
    Write("Anim/Orphan.overrideController.json", R"({"type": "AnimatorOverrideController", "controller": "Anim/Gone.controller.json"})");
    Write("Anim/ClipFile.controller.json", R"({"clips": [{"name": "Swing", "source": "Anim/Swing.clip.json"}],
        "layers": [{"name": "Base", "states": [{"name": "Swing", "clip": "Swing"}]}]})");
    Write("Anim/Swing.clip.json", R"({"name": "Swing", "length": -1})");
    struct Case {
        std::string fields;
        std::vector<std::string> expected; // parts of the message
        const char* controllerPath;        // must stay uncached
    };
    // The message must lead to the place that failed: for Broken the field path runs through
    // layer, state, transition and condition to the unknown parameter Nope. The last row pairs a
    // good controller with a bad avatar, so its controllerPath is null and the controller's cache
    // entry isn't checked.
    const std::vector<Case> cases = {
        {R"("controller": "Anim/Missing.controller.json")", {"Anim/Missing.controller.json", "cannot open"}, "Anim/Missing.controller.json"},
        {R"("controller": "../Outside.controller.json")", {"not a path inside the content folder"}, nullptr},
        {R"("controller": "Anim/Broken.controller.json")",
         {"Anim/Broken.controller.json: field 'layers[0].states[0].transitions[0].conditions[0].parameter'", "no parameter 'Nope'"},
         "Anim/Broken.controller.json"},
        {R"("controller": "Anim/Orphan.overrideController.json")", {"field 'controller'", "Gone.controller.json", "cannot be read"},
         "Anim/Orphan.overrideController.json"},
        {R"("controller": "Anim/ClipFile.controller.json")", {"field 'clips[0].source'", "Swing.clip.json"},
         "Anim/ClipFile.controller.json"},
        {R"("controller": 7)", {"expected an asset path"}, nullptr},
        {R"("controller": "Anim/Locomotion.controller.json", "avatar": "Robot")", {"root.components[0].avatar", "'Robot'"}, nullptr},
    };
    std::vector<SceneObject*> before;
    // Root objects and the object count are recorded before the loads, so a prefab half built and
    // then abandoned would show as a difference at the end.
    engine.TemplateScene().GetRootObjects(before);
    const int objectsBefore = engine.ObjectCount();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = "Bad" + std::to_string(i) + ".prefab.json";
        WritePrefab(path, cases[i].fields);
        std::string error;
        EXPECT_EQ(assets.LoadPrefab(path, &error), nullptr) << cases[i].fields;
        // rfind with position 0 can match only at the start, so this tests how the message begins:
        // the prefab path, then the component, as in "Bad0.prefab.json: root.components[0].".
        EXPECT_EQ(error.rfind(path + ": root.components[0].", 0), 0u) << error;
        for (const std::string& part : cases[i].expected) {
            EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' missing from: " << error;
        }
        EXPECT_FALSE(assets.IsCached(path));
        if (cases[i].controllerPath != nullptr) {
            // A controller that failed to load must not stay cached, or a later load of that path
            // could succeed without reporting the error.
            EXPECT_FALSE(assets.IsCached(cases[i].controllerPath)) << cases[i].controllerPath;
        }
    }
    EXPECT_EQ(engine.ObjectCount(), objectsBefore) << "no objects were made";
    std::vector<SceneObject*> after;
    engine.TemplateScene().GetRootObjects(after);
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(AnimatorAuthoringTest, ControllerFilesOutsideKnownContentFoldersUseOnlyBuiltInClips) {
    // This test's folder is never registered: the built-in clips load, clip files are refused.
    Write("Anim/ClipFile.controller.json", R"({"clips": [{"name": "Swing", "source": "Anim/Swing.clip.json"}],
        "layers": [{"name": "Base", "states": [{"name": "Swing", "clip": "Swing"}]}]})");
    // This clip has a valid length, unlike the Swing file in the previous test, so the refusal
    // below comes from the folder and not from the clip's content.
    Write("Anim/Swing.clip.json", R"({"name": "Swing", "length": 1})");
    std::string error;
    EXPECT_NE(assets.Load<AnimatorControllerAsset>("Anim/Locomotion.controller.json", &error), nullptr) << error;
    EXPECT_EQ(assets.Load<AnimatorControllerAsset>("Anim/ClipFile.controller.json", &error), nullptr);
    EXPECT_NE(error.find("Anim/ClipFile.controller.json: field 'clips[0].source'"), std::string::npos) << error;
    EXPECT_NE(error.find("no content folder is known"), std::string::npos) << error;
}

/// Drops the render components (the render module is not linked here) from an object tree.
void DropRenderComponents(nlohmann::json& object) {
    if (object.contains("components")) {
        // Starts as an array, so an object that loses all its components gets an empty list
        // instead of null.
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& component : object["components"]) {
            // rfind at position 0 is a prefix test: a type starting with "engine.Mesh" is dropped,
            // while "engine.Animator" stays.
            if (component["$type"].get<std::string>().rfind("engine.Mesh", 0) != 0) kept.push_back(component);
        }
        object["components"] = kept;
    }
    if (object.contains("children")) {
        for (nlohmann::json& child : object["children"]) DropRenderComponents(child);
    }
}

TEST_F(AnimatorAuthoringTest, SampleWalkerWalksACircleAndFollowsSpeed) {
    const std::filesystem::path samples = std::filesystem::path(VELK_SOURCE_DIR) / "content" / "Samples";
    nlohmann::json walker = nlohmann::json::parse(std::ifstream(samples / "Walker.prefab.json"));
    DropRenderComponents(walker["root"]);
    // The same Samples folder is recreated below the test root, because the prefab is loaded by
    // that relative path and its controller is copied beside it.
    std::filesystem::create_directories(root / "Samples");
    Write("Samples/Walker.prefab.json", walker.dump());
    std::filesystem::copy_file(samples / "HumanoidLocomotion.controller.json", root / "Samples/HumanoidLocomotion.controller.json");

    std::string error;
    const std::shared_ptr<Prefab> prefab = assets.LoadPrefab("Samples/Walker.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    SceneObject* body = prefab->Instantiate();
    Animator* animator = AnimatorOf(body);
    ASSERT_NE(animator, nullptr);
    for (int bone = 0; bone < kHumanoidBoneCount; ++bone) {
        EXPECT_NE(animator->GetBoneTransform(static_cast<HumanoidBone>(bone)), nullptr) << HumanoidBoneName(static_cast<HumanoidBone>(bone));
    }
    // Thirty steps of 0.1 s are 3 s of walking with no SetFloat call before them, so the authored
    // default for Speed is what picks Walk.
    Frames(30);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk")) << "the default speed walks";
    // Root motion carries the body forward while the spinner turns it: a circle of about 2.7 m radius.
    const float distance = body->GetTransform()->Position().Magnitude();
    // The bounds are loose on purpose of the circle: a chord can't be longer than the diameter, 2
    // * 2.7 = 5.4 m, and less than 2 m would mean the body hardly travelled.
    EXPECT_GT(distance, 2.0f);
    EXPECT_LT(distance, 5.4f);

    struct Step {
        float speed;
        const char* state;
    };
    // The steps build on each other: Run is entered from Walk, Walk from Run and Idle from Walk,
    // with 0.5 s for each change.
    for (const Step step : {Step{1.0f, "Run"}, Step{0.4f, "Walk"}, Step{0.0f, "Idle"}}) {
        animator->SetFloat("Speed", step.speed);
        Frames(5);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(step.state)) << step.state;
    }
}

} // namespace
} // namespace engine
