/*
 * Checks the animation asset library against real JSON files, and the animator's blend weight
 * functions against worked numbers. The fixture gives each of its tests a content folder on disk;
 * a test writes its files there, then builds a library on that folder and loads by relative path
 * or by a "procedural:" name. Failed loads are expected to throw std::runtime_error with a message
 * that points at the cause. The blend test needs no files and calls the weight functions directly.
 */
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorPlayback.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

class AnimationAssetsTest : public ::testing::Test {
protected:
    // The test name in the path keeps tests of one run apart. A folder with the same name may
    // remain from an earlier run, so it is removed before the empty tree is made.
    AnimationAssetsTest() {
        root = std::filesystem::temp_directory_path() /
               ("velk-animation-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Animation");
    }
    ~AnimationAssetsTest() override { std::filesystem::remove_all(root); }

    // The stream is a temporary, so the file is flushed and closed when the statement ends and a
    // library can read it straight away. It creates no folders: the parent of path must already
    // exist under root.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }

    std::filesystem::path root;
};

TEST_F(AnimationAssetsTest, ControllersOverridesAndClipsLoadFromTheContentFolder) {
    Write("Animation/Swing.clip.json", R"({"name": "Swing", "length": 0.9,
        "tracks": [{"bone": "RightUpperArm", "rotations": [[0, 0, 0, 0], [0.9, -80, 0, 0]]}]})");
    // Clip names differ from both the state names and the sources, so the lookups below can only
    // succeed through the clip name "PunchStep", not "Punch".
    Write("Animation/Fighter.controller.json", R"({"name": "Fighter",
        "parameters": [{"name": "Hit", "type": "trigger"}],
        "clips": [{"name": "IdleFist", "source": "procedural:Idle"}, {"name": "PunchStep", "source": "procedural:Punch"}],
        "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": "IdleFist"}, {"name": "Punch", "clip": "PunchStep"}]}]})");
    Write("Animation/Heavy.override.json", R"({"type": "AnimatorOverrideController",
        "controller": "Animation/Fighter.controller.json", "overrides": {"PunchStep": "Animation/Swing.clip.json"}})");
    AnimationAssetLibrary library(root);
    const auto controller = library.Controller("Animation/Fighter.controller.json");
    EXPECT_EQ(library.Controller("Animation/Fighter.controller.json"), controller) << "kept by path";
    // 0.6 is the length of the built-in Punch; the override below swaps in Swing, whose 0.9 shows
    // which clip is in use.
    EXPECT_FLOAT_EQ(controller->ClipLength("PunchStep"), 0.6f);
    const auto heavy = library.AnyController("Animation/Heavy.override.json");
    ASSERT_TRUE(heavy->IsOverride());
    EXPECT_FLOAT_EQ(heavy->ClipLength("PunchStep"), 0.9f);
    // heavy is still held here, so the second load cannot reuse its address and the pointer
    // comparison is meaningful.
    EXPECT_NE(library.OverrideController("Animation/Heavy.override.json"), heavy) << "each override is fresh";
    EXPECT_EQ(library.Clip("procedural:Walk")->Name(), "Walk");
}

TEST_F(AnimationAssetsTest, ReferencesOutsideTheContentFolderAndFaultsAreRefused) {
    // This file is itself readable; the load fails on the controller it refers to, which is never
    // written.
    Write("Animation/Broken.override.json", R"({"controller": "Animation/Missing.controller.json"})");
    Write("Animation/BadSlot.override.json", R"({"controller": "Animation/Base.controller.json", "overrides": {"Nope": "procedural:Run"}})");
    // Declares no clips, so the override key "Nope" has nothing to replace.
    Write("Animation/Base.controller.json", R"({"layers": [{"name": "L", "states": []}]})");
    // Rooted one level lower than top, so "../secret.json" would land inside the test folder but
    // outside this library's content.
    AnimationAssetLibrary library(root / "Animation");
    AnimationAssetLibrary top(root);
    struct Case {
        std::function<void()> load;
        const char* expected;
    };
    // The lambdas capture both libraries by reference and run in the loop below, while those are
    // still in scope. Each expected text is a fragment specific to its cause, so a refusal for
    // another reason fails the case.
    const std::array<Case, 6> cases = {{
        {[&] { library.Clip("../secret.json"); }, "'..' is not allowed"},
        {[&] { library.Controller("/etc/passwd"); }, "relative to the content folder"},
        {[&] { library.Clip("procedural:Moonwalk"); }, "no such built-in clip"},
        {[&] { top.OverrideController("Animation/Broken.override.json"); }, "cannot be read"},
        {[&] { top.OverrideController("Animation/BadSlot.override.json"); }, "overrides.Nope"},
        {[&] { top.Controller("Animation/None.json"); }, "None.json"},
    }};
    for (const Case& c : cases) {
        try {
            c.load();
            // Reached only when nothing was thrown; the failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded: " << c.expected;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(AnimatorBlendWeights, OneAndTwoDimensionalBlendsShareOutTheWeight) {
    std::vector<AnimatorBlendChildDesc> line(3);
    line[0].threshold = 0.0f;
    line[1].threshold = 0.5f;
    line[2].threshold = 1.0f;
    struct Case {
        float value;
        std::array<float, 3> weights;
    };
    // Values outside the thresholds clamp to the end child. Between two thresholds the split is
    // linear: 0.9 lies 0.4 into the 0.5 wide span from 0.5 to 1, giving 0.8 to the last child and
    // 0.2 to the middle one.
    const Case cases[] = {{-1.0f, {1, 0, 0}}, {0.0f, {1, 0, 0}}, {0.25f, {0.5f, 0.5f, 0}},
                          {0.9f, {0, 0.2f, 0.8f}}, {2.0f, {0, 0, 1}}};
    for (const Case& c : cases) {
        std::array<float, 3> out{};
        AnimatorBlend1DWeights(line, c.value, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], c.weights[static_cast<std::size_t>(i)], 1e-5f) << c.value << " #" << i;
    }
    // 2D: on a motion it takes all the weight; between two it favours the nearer; weights sum to 1.
    std::vector<AnimatorBlendChildDesc> grid(3);
    grid[1].positionY = 1.0f;  // forward
    grid[2].positionX = 1.0f;  // side
    std::array<float, 3> out{};
    AnimatorBlend2DWeights(grid, 0.0f, 1.0f, out);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    // The point is about 0.36 from grid[1] at (0, 1) and about 1.06 from grid[2] at (1, 0). Only
    // the order and the sum are checked, not exact weights.
    AnimatorBlend2DWeights(grid, 0.2f, 0.7f, out);
    EXPECT_GT(out[1], out[0]);
    EXPECT_GT(out[1], out[2]);
    EXPECT_NEAR(out[0] + out[1] + out[2], 1.0f, 1e-5f);
}

} // namespace
} // namespace engine
