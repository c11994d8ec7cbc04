/*
 * Pins the content of the string id catalogue and the check that compares authored data with it.
 * The catalogue tests look lists up by name, by accessor and through the attribute of a record's
 * field, and fix sizes, order and accepted ids. The content tests give CheckIdFields a live record
 * or its JSON form; it appends a problem, with field and id, to the caller's vector for an id
 * outside the lists of its field. Adding or removing an id in a list therefore means updating the
 * numbers here.
 */
#include "game/framework/data/StringIdVocabulary.h"

#include "engine/assets/AssetDatabase.h"
#include "game/framework/data/IdVocabularyCheck.h"
#include "game/framework/records/ShopItemInfo.h"
#include "game/framework/records/StatTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using Zumbra::SelectiveStrings::SelectiveStringTagsContainer;

TEST(StringIdVocabulary, ListsHoldTheirIdsInOrder)
{
    // size counts entries and distinct counts different ids, so repeats show as a gap between
    // them: SoundTypes has 114 entries but 109 different ids.
    struct Case {
        const char* list;
        std::size_t size;
        std::size_t distinct;
        const char* first;
        const char* last;
    } cases[] = {
        {"NPC", 40, 40, "NPC/DefaultNPC", "NPC/CanMan"},
        {"Vehicle", 16, 16, "Vehicle/Car/Ambulance", "Vehicle/Moto/Bicycle"},
        {"Clothes", 28, 28, "Clothes/Default/ArmsFull", "Clothes/Parachutes/Glider"},
        {"Currency", 3, 3, "Currency/Money", "Currency/SkillPoints"},
        {"StatSkill", 270, 270, "Stat/MaxHP/lvl1", "Stat/CarControl/Health/lvl5"},
        {"StatType", 56, 56, "Stat/None", "Stat/Ability/Glide"},
        {"Ammo", 6, 6, "Ammo/9mm", "Ammo/Aerostats"},
        {"Weapon", 39, 39, "Weapon/Pistol/AssaultRevolver", "Weapon/Vehicle/VehicleGrenadeLauncher"},
        // The list also names the jump sound that the movement controller plays.
        {"SoundTypes", 114, 109, "None", "Bicycle/Ride"},
        {"VisualEffect", 40, 40, "None", "Test/Explosion"},
        {"QuestName", 30, 30, "Tutorial/TutorialQuest", "None"},
        {"Collection", 3, 3, "Collection/Zumbra", "Collection/Faberge"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string>* list = SelectiveStringTagsContainer::Get(c.list);
        // Asserted, not expected, because the pointer is dereferenced on the following lines.
        ASSERT_NE(list, nullptr) << c.list;
        EXPECT_EQ(list->size(), c.size) << c.list;
        EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), c.distinct) << c.list;
        EXPECT_EQ(list->front(), c.first) << c.list;
        EXPECT_EQ(list->back(), c.last) << c.list;
    }
    // The table above samples twelve of these thirty lists; a new list changes this total even
    // when it has no row there.
    EXPECT_EQ(SelectiveStringTagsContainer::ListNames().size(), 30u);
    // An unknown list name gives null and not an empty list, so callers have to test the result.
    EXPECT_EQ(SelectiveStringTagsContainer::Get("CarColors"), nullptr);
}

TEST(StringIdVocabulary, StatSkillStepsFollowEachStatInLevelOrder)
{
    const auto& skills = SelectiveStringTagsContainer::StatSkill();
    // The levels of one stat stand together: indices 0 to 4 hold MaxHP lvl1 to lvl5, and index 5
    // starts the next stat at lvl1.
    EXPECT_EQ(skills[4], "Stat/MaxHP/lvl5");
    EXPECT_EQ(skills[5], "Stat/HPRegen/lvl1");
    EXPECT_FALSE(SelectiveStringTagsContainer::Contains("StatType", "Stat/Defence/Fire"));
}

TEST(StringIdVocabulary, TheCatalogueIsFilledOnce)
{
    // Addresses are compared, not contents: a catalogue that was rebuilt or copied for a call
    // would fail here even with equal ids.
    EXPECT_EQ(&SelectiveStringTagsContainer::NPC(), SelectiveStringTagsContainer::Get("NPC"));
    EXPECT_EQ(&SelectiveStringTagsContainer::StatSkill(), &SelectiveStringTagsContainer::StatSkill());
}

TEST(StringIdVocabulary, FieldsAcceptIdsOfAnyOfTheirLists)
{
    // The key is the record's type name and the member name joined by a dot.
    const auto* reward = SelectiveStringTagsContainer::FieldAttribute("CollectionReward.rewardName");
    ASSERT_NE(reward, nullptr);
    struct Case {
        const char* id;
        bool accepted;
    } cases[] = {{"Currency/Gems", true}, {"Ammo/9mm", true},     {"Item/Armor", true},
                 {"Weapon/Heavy/RPG", true}, {"Clothes/Legs/Shorts", true}, {"Buff/Immortal", false},
                 {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(reward->Accepts(c.id), c.accepted) << c.id;
    }
    // The offer joins all the field's lists: 3 + 6 + 3 + 39 + 28 = 79 ids, the same lists from
    // which the accepted samples above are taken.
    EXPECT_EQ(reward->OfferedIds().size(), 3u + 6u + 3u + 39u + 28u);

    // The vehicle colour field also names a list the catalogue lacks; it offers only the known one.
    const auto* colours = SelectiveStringTagsContainer::FieldAttribute("VehicleInfo.vehicleColors");
    ASSERT_NE(colours, nullptr);
    // Both list names are kept in the attribute, yet all 13 offered ids come from one list; the
    // unknown name adds nothing and raises no error.
    EXPECT_EQ(colours->ValidTagsContainerName.size(), 2u);
    EXPECT_EQ(colours->OfferedIds().size(), 13u);
    EXPECT_EQ(SelectiveStringTagsContainer::FieldAttribute("Nobody.field"), nullptr);
}

// ---- the content check ----


TEST(IdVocabularyCheck, ReportsIdsOutsideTheirFieldsLists)
{
    using namespace Zumbra::Velk::Common;
    // The first record has valid ids throughout. The second breaks three fields, one inherited,
    // one its own and one in a nested element, so the walk has to reach all three places.
    Database::ClothesDatabase clothes;
    auto good = std::make_unique<Clothes::ClothesInfo>();
    good->clothesName = "Clothes/Legs/Shorts";
    good->currencyName = "Currency/Gems";
    good->shopPreviewAnim = "None";
    good->statsUpgrade.push_back({});
    good->statsUpgrade.back().statName = "Stat/MaxHP";
    auto bad = std::make_unique<Clothes::ClothesInfo>();
    bad->clothesName = "Clothes/Legs/Kilt";
    bad->currencyName = "Currency/Bogus";
    bad->statsUpgrade.push_back({});
    bad->statsUpgrade.back().statName = "Stat/Defence/Fire"; // a stat constant, but not an authorable id
    clothes.entities.push_back(std::move(good));
    clothes.entities.push_back(std::move(bad));

    Collection::CollectionInfo collection; // its default reward names "None": no id
    collection.collectionName = "Collection/Vexil";
    collection.rewardContainer.rewards.push_back({});

    std::vector<Zumbra::SelectiveStrings::IdProblem> problems;
    Zumbra::SelectiveStrings::CheckIdFields(engine::ObjectView::From(&clothes), problems);
    // Appends to the same vector, so the total of 3 also shows that the collection and its default
    // reward added no problem.
    Zumbra::SelectiveStrings::CheckIdFields(engine::ObjectView::From(&collection), problems);
    ASSERT_EQ(problems.size(), 3u);
    // The inherited field is reported before the record's own and under the type that declares it:
    // ShopItemInfo, although the record is a ClothesInfo.
    EXPECT_EQ(problems[0].Field, "ShopItemInfo.currencyName");
    EXPECT_EQ(problems[0].Id, "Currency/Bogus");
    EXPECT_EQ(problems[1].Field, "ClothesInfo.clothesName");
    EXPECT_EQ(problems[1].Id, "Clothes/Legs/Kilt");
    EXPECT_EQ(problems[2].Field, "StatsUpgrade.statName");
}

// Scene and prefab files are checked in their written form (tests/content checks the whole shipped content).
TEST(IdVocabularyCheck, TheWrittenFormOfAnObjectIsCheckedLikeTheObject)
{
    using namespace Zumbra::Velk::Common;
    const nlohmann::json written = nlohmann::json::parse(R"({
        "$type": "Zumbra.Velk.Common.Clothes.ClothesInfo",
        "clothesName": "Clothes/Legs/Kilt",
        "currencyName": "Currency/Gems",
        "shopPreviewAnim": "None",
        "statsUpgrade": [{"statName": "Stat/MaxHP"}, {"statName": "Stat/Bogus"}],
        "notAField": "Clothes/Whatever"
    })");
    std::vector<Zumbra::SelectiveStrings::IdProblem> problems;
    // The type is passed separately, as JSON has no live object to take it from. Kilt and the
    // second stat are reported; notAField is no member of the type, so its unlisted id is passed
    // over.
    Zumbra::SelectiveStrings::CheckIdFields(engine::TypeOf<Clothes::ClothesInfo>(), written, problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Field, "ClothesInfo.clothesName");
    EXPECT_EQ(problems[0].Id, "Clothes/Legs/Kilt");
    EXPECT_EQ(problems[1].Field, "StatsUpgrade.statName");
    EXPECT_EQ(problems[1].Id, "Stat/Bogus");
}

TEST(StringIdVocabulary, StatTypeListIsTheStatConstantsButFireDefence)
{
    using Zumbra::Velk::Common::Stats::StatTypes;
    std::set<std::string> constants;
    for (std::string_view id : StatTypes::All) {
        // The one constant left out of the list. Any further constant has to be added to StatType
        // as well, or the two sets differ.
        if (id != StatTypes::FireDefence) {
            constants.insert(std::string(id));
        }
    }
    const auto& list = SelectiveStringTagsContainer::StatType();
    // Compared as sets, so the order of the constants and of the list plays no part.
    EXPECT_EQ(constants, std::set<std::string>(list.begin(), list.end()));
}
