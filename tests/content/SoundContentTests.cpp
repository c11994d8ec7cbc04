#include "tests/content/ContentSupport.h"

#include "engine/audio/SoundSynth.h"
#include "game/framework/StringIdVocabulary.h"
#include "game/framework/WeaponInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace Zumbra::Velk;
using Zumbra::SelectiveStrings::SelectiveStringTagsContainer;

namespace {

/// The shipped sound entries by id (read from the file: the loader has no sound database type yet).
std::map<std::string, nlohmann::json> SoundEntries()
{
    std::map<std::string, nlohmann::json> entries;
    for (const auto& entry : content_test::ReadJsonMember(content_test::SoundDatabasePath, "entities")) {
        const std::string id = entry.at("soundType").get<std::string>();
        EXPECT_TRUE(entries.emplace(id, entry).second) << "sound '" << id << "' is listed twice";
    }
    return entries;
}

} // namespace

TEST(SoundContent, EverySoundIdHasOneEntryWithAClipThatSoundsLikeIt)
{
    const auto entries = SoundEntries();
    for (const std::string& id : SelectiveStringTagsContainer::SoundTypes()) {
        if (id != "None") {
            EXPECT_EQ(entries.count(id), 1u) << "no entry for '" << id << "'";
        }
    }
    for (const auto& [id, entry] : entries) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SelectiveStringTagsContainer::Contains("SoundTypes", id));
        ASSERT_FALSE(entry.at("clips").empty());
        const auto clip = engine::SynthesizeSound(entry.at("clips")[0].at("Name").get<std::string>());
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->FrameCount(), 0u);
        // A looping entry needs a clip made to loop, or the seam clicks on every turn.
        if (entry.at("sourceTemplate").at("Loop").get<bool>()) {
            EXPECT_TRUE(engine::IsLoopingSoundKind(engine::ClassifySoundId(id))) << "loops a one-shot clip";
        }
    }
}

TEST(SoundContent, LongRunningSoundsLoopAndEventsPlayOnce)
{
    const auto entries = SoundEntries();
    const std::pair<const char*, bool> cases[] = {
        {"Ambient/City", true},          {"Music/MenuMusic", true},       {"Car/Engine/Variant1/G1", true},
        {"Helicopter/Blades", true},     {"Car/CopSiren", true},          {"Player/HealthLow", true},
        {"UI/ButtonClick", false},       {"Attack/Pistol/Normal", false}, {"Parachute/Open", false},
        {"Quest/Complete", false},       {"Hit/Bullet/Body", false},      {"Weapon/Reload", false},
    };
    for (const auto& [id, loops] : cases) {
        ASSERT_EQ(entries.count(id), 1u) << id;
        EXPECT_EQ(entries.at(id).at("sourceTemplate").at("Loop").get<bool>(), loops) << id;
    }
}

TEST(SoundContent, SoundsNamedByRecordsHaveEntries)
{
    const auto entries = SoundEntries();
    std::set<std::string> named;
    content_test::ShippedDatabases shipped;
    ASSERT_TRUE(shipped.Read()) << shipped.error;
    shipped.manager->PostResolved();
    for (const auto* fist : shipped.manager->GetAllInfoByType<Common::Weapon::FistWeaponInfo>()) {
        named.insert(fist->kickSound);
    }
    for (const auto* weapon : shipped.manager->GetAllInfoByType<Common::Weapon::RangeWeaponInfo>()) {
        named.insert(weapon->shootSound);
        named.insert(weapon->rechargeSound);
    }
    const nlohmann::json ambience = content_test::ReadJson("Velk/Global/Ambient/AmbientSounds.json");
    for (const auto& id : ambience.at("ambientSounds")) {
        named.insert(id.get<std::string>());
    }
    for (const auto& location : ambience.at("locations")) {
        for (const char* list : {"BoundSoundList", "PointSoundList"}) {
            for (const auto& sound : location.at(list)) {
                named.insert(sound.at("SoundString").get<std::string>());
            }
        }
    }
    for (const std::string& id : named) {
        EXPECT_TRUE(id == "None" || entries.count(id) == 1) << "'" << id << "' is played but has no entry";
    }
}

TEST(SoundContent, IdsDoNotCollideWithOtherDatabases)
{
    content_test::ShippedDatabases shipped;
    ASSERT_TRUE(shipped.Read()) << shipped.error;
    shipped.manager->PostResolved();
    for (const auto& [id, entry] : SoundEntries()) {
        EXPECT_EQ(shipped.manager->FindInfo(id), nullptr) << "'" << id << "' is also an id of another database";
    }
}
