/*
 * Loads the shipped animation content through the engine's asset library and fails where a clip is
 * missing or empty. One test walks the whole content folder for controller files and looks into
 * their clip slots. The other starts from the weapon and hit-reaction databases and follows the
 * names in them down to clips. Both read the real content folder, so a change to the content alone
 * can break them. Both also count what they visited, because a loop that finds nothing would
 * otherwise pass.
 */
#include "ContentSupport.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        // Both name endings must be tested: "X.overrideController.json" does not end in
        // ".controller.json", as the match needs the dot and is case-sensitive.
        if (!entry.is_regular_file() || !controller)
            continue;
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        ++controllers;
        std::shared_ptr<engine::RuntimeAnimatorController> loaded;
        // A throw is recorded and the walk goes on, so one run lists all the controllers that
        // throw. A null result, by contrast, ends the test at the assertion below.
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

// The fists of the player and of the NPCs fight with moves whose clips come from the engine's library, and
// the hit reactions do too: a move whose clip does not load never lands its hit (its hit time is 0).
TEST(AnimationContent, TheFistsMovesAndTheHitReactionsPlayClipsThatLoad)
{
    engine::AnimationAssetLibrary library(content_test::ContentRoot());
    // Null, zero length and a throw all give false, so the callers need one check for the three
    // ways a clip can be unusable.
    const auto loads = [&](const std::string& clip) {
        try {
            return library.Clip(clip) != nullptr && library.Clip(clip)->Length() > 0.0f;
        } catch (const std::exception&) {
            return false;
        }
    };
    const struct {
        const char* database;
        const char* weapon;
    } fists[] = {{"Velk/Databases/WeaponDatabase.asset.json", "Weapon/Melee/K25"},
                 {"Velk/Databases/NPCWeaponDatabase.asset.json", "NPCWeapon/Fist"}};
    for (const auto& fist : fists) {
        SCOPED_TRACE(fist.weapon);
        int moves = 0;
        for (const auto& entry : content_test::ReadJsonMember(fist.database, "entities")) {
            if (entry.value("weaponName", "") != fist.weapon) {
                continue;
            }
            for (const auto& path : entry.value("meleeFightMoveInfos", nlohmann::json::array())) {
                const nlohmann::json move = content_test::ReadJson(path.get<std::string>());
                SCOPED_TRACE(path.get<std::string>());
                EXPECT_TRUE(loads(move.value("hitAnimation", ""))) << move.value("hitAnimation", "");
                EXPECT_TRUE(loads(move.value("idleAnimation", ""))) << move.value("idleAnimation", "");
                // The defaults are chosen to fail: with both fields absent this compares 1.0 <
                // 0.0. An absent moveShift likewise reads as 0.0 and misses the 0.5 below.
                EXPECT_LT(move.value("hitTimePercent", 1.0), move.value("animationTimePercent", 0.0))
                    << "the hit lands before the move ends";
                EXPECT_GT(move.value("moveShift", 0.0), 0.5) << "a reach the body can step into";
                ++moves;
            }
        }
        // A weapon name that matches no entry leaves the count at 0, so a renamed fist fails here
        // too.
        EXPECT_GE(moves, 2) << "a combo needs at least two moves";
    }
    int reactions = 0;
    for (const auto& entry : content_test::ReadJsonMember("Velk/Databases/HitAnimationDataBase.asset.json", "entities")) {
        EXPECT_TRUE(loads(entry.value("HitAnim", ""))) << entry.value("AnimName", "");
        ++reactions;
    }
    EXPECT_GE(reactions, 1);
}

} // namespace
