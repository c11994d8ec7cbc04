#include "ContentSupport.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every controller the content ships plays a clip in every slot: none is an empty placeholder, and every clip it
// names (built-in, clip file or model clip) loads.
TEST(AnimationContent, EveryControllerLoadsWithNoEmptySlot)
{
    const std::filesystem::path root = content_test::ContentRoot();
    engine::AnimationAssetLibrary library(root);
    int controllers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        const bool controller = name.ends_with(".controller.json") || name.ends_with(".overrideController.json");
        if (!entry.is_regular_file() || !controller)
            continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        ++controllers;
        std::shared_ptr<engine::RuntimeAnimatorController> loaded;
        try {
            loaded = library.AnyController(relative);
        } catch (const std::exception& fault) {
            ADD_FAILURE() << fault.what();
            continue;
        }
        ASSERT_NE(loaded, nullptr) << relative;
        std::vector<const engine::AnimationClip*> clips;
        loaded->GetAnimationClips(clips);
        for (std::size_t i = 0; i < clips.size(); ++i)
            EXPECT_NE(clips[i], nullptr) << relative << ": clip slot " << i << " is empty";
    }
    EXPECT_GT(controllers, 0);
}

} // namespace
