/*
 * Runs engine::ParseJson with both nlohmann result types, json and ordered_json. The first test
 * feeds it texts it must refuse and looks at the return value, the error text and the untouched
 * target. The second builds an object with a repeated name and checks member order, the surviving
 * value and agreement with nlohmann's own parser.
 */
#include "engine/assets/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A depth of 2 gives "[[]]", which is valid JSON, so only the depth limit can be the cause of a
// refusal.
std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(ParseJson, RefusesWhatIsNotOneDocumentWithinTheLimits)
{
    struct Case {
        const char* name;
        std::string text;
        const char* reason; // part of the error
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"cut short", R"({"a": [1, 2)", ""},
        {"two documents", "{} {}", ""},
        {"a number beyond a double", R"({"speed": 1e400})", "1e400"},
        {"one level too deep", Nested(engine::kJsonMaxDepth + 1), "nesting deeper than 128"},
        {"a nesting bomb", std::string(10000, '[') , "nesting deeper than 128"},
    };
    for (const Case& c : cases) {
        for (const bool ordered : {false, true}) {
            std::string error;
            nlohmann::json plain = "kept";
            nlohmann::ordered_json inOrder = "kept";
            const bool ok = ordered ? engine::ParseJson(c.text, inOrder, &error) : engine::ParseJson(c.text, plain, &error);
            EXPECT_FALSE(ok) << c.name;
            // An empty reason is found at position 0, so those rows accept any message.
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(ordered ? inOrder.dump() : plain.dump(), "\"kept\"") << c.name << ": a refusal changes nothing";
        }
    }
    nlohmann::json deepest;
    EXPECT_TRUE(engine::ParseJson(Nested(engine::kJsonMaxDepth), deepest)) << "the limit itself is allowed";
}

TEST(ParseJson, OrderedObjectsKeepDocumentOrderAndTheLastOfARepeatedName)
{
    // Small objects are searched, large ones indexed: both keep the same rules.
    for (const int members : {3, 40}) {
        std::string text = "{";
        // Counting down makes document order differ from sorted order: 3 members give k3, k2, k1,
        // then k2 again and nested, so 4 distinct names.
        for (int i = members; i > 0; --i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        text += "\"k2\": \"again\", \"nested\": {\"b\": [true, null, 1.5], \"a\": {}}}";
        nlohmann::ordered_json json;
        std::string error;
        ASSERT_TRUE(engine::ParseJson(text, json, &error)) << error;
        ASSERT_EQ(json.size(), static_cast<std::size_t>(members) + 1);
        EXPECT_EQ(json.begin().key(), "k" + std::to_string(members)) << members;
        EXPECT_EQ(json["k2"], "again") << members;
        // k2 stands members - 2 places after the first name: index 1 of 3, index 38 of 40.
        EXPECT_EQ(std::next(json.begin(), members - 2).key(), "k2") << "a repeated name keeps its first place";
        EXPECT_EQ(json["nested"].dump(), R"({"b":[true,null,1.5],"a":{}})");

        nlohmann::json unordered;
        ASSERT_TRUE(engine::ParseJson(text, unordered, &error)) << error;
        EXPECT_EQ(unordered, nlohmann::json::parse(text)) << "the same document as the library's own parser";
    }
}

} // namespace
