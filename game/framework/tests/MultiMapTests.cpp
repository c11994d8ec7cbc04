/*
 * Tests MultiMap through its public calls: a key holds its values in the order they were added,
 * single lookups answer with the first, and removal by key takes from the back.
 */
#include "game/framework/container/MultiMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zumbra::Corvane::Core::MultiMap;

TEST(MultiMap, KeepsValuesInOrderAndAnswersSingleLookupsWithTheFirst)
{
    MultiMap<std::string, int> map;
    map.Add("k", 1);
    map.Add("k", 2);
    map.Add("k", 3);
    map.Add("other", 9);
    EXPECT_EQ(map.At("k"), 1);
    EXPECT_EQ(map.ValuesByKey("k"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.ValuesCount("k"), 3u);
    // Four values were added, but Count counts keys. The loop below likewise meets one entry per
    // key, not one per value.
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_TRUE(map.Contains("k", 2));
    EXPECT_FALSE(map.Contains("k", 9));
    std::vector<std::string> keys;
    map.Keys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"k", "other"}));
    int pairs = 0;
    for (const auto& entry : map) {
        ++pairs;
        EXPECT_EQ(entry.first, entry.key == "k" ? 1 : 9);
    }
    EXPECT_EQ(pairs, 2);
}

TEST(MultiMap, RemoveTakesTheNewestValueFirstAndFinallyTheKey)
{
    MultiMap<int, char> map;
    map.Add(1, 'A');
    map.Add(1, 'B');
    map.Add(1, 'C');
    map.Add(2, 'Z');
    // Key 1 loses C, then B, then A. The third removal drops the key as well, so a fourth returns
    // false.
    EXPECT_TRUE(map.Remove(1));
    EXPECT_EQ(map.ValuesByKey(1), (std::vector<char>{'A', 'B'}));
    EXPECT_TRUE(map.Remove(1));
    EXPECT_TRUE(map.Remove(1));
    EXPECT_FALSE(map.ContainsKey(1));
    EXPECT_EQ(map.ValuesCount(1), 0u);
    EXPECT_FALSE(map.Remove(1));
    EXPECT_EQ(map.At(2), 'Z') << "the index of later keys survives the removal of an earlier one";
    EXPECT_THROW(map.At(1), std::out_of_range);
}

TEST(MultiMap, SameValueTwiceIsFiledTwiceAndSetChangesOnlyTheFirst)
{
    MultiMap<int, int> map;
    map.Add(1, 5);
    map.Add(1, 5);
    EXPECT_EQ(map.ValuesCount(1), 2u);
    map.Add(1, 7);
    // Only the first 5 becomes 4; the equal value behind it keeps its place.
    map.Set(1, 4);
    EXPECT_EQ(map.ValuesByKey(1), (std::vector<int>{4, 5, 7}));
    int out = 0;
    EXPECT_TRUE(map.TryGetValue(1, out));
    EXPECT_EQ(out, 4);
    EXPECT_FALSE(map.TryGetValue(3, out));
    std::vector<int> copy;
    EXPECT_THROW(map.CopyTo(copy, 0), std::logic_error);
}
