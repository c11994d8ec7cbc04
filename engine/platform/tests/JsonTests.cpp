/*
 * Pins down how JSON is read and written. Reading is forgiving: a lookup that fails gives an empty
 * node that can be queried further, the To calls return an optional, and the As calls put a
 * fallback in its place. Parsing is strict and explains each refusal through the error argument.
 * The writer's exact text is fixed by tables, and its output is parsed again to show that values
 * and escapes survive.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(JsonNode, LookupsOnMissingOrWrongKindsGiveTheEmptyNode) {
    const auto doc = JsonNode::Parse(R"({"Version":3,"AppsAndroid":[{"title":"A"},{"title":"B"}],"n":null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["Version"].AsInt(), 3);
    EXPECT_EQ((*doc)["AppsAndroid"].Size(), 2u);
    EXPECT_EQ((*doc)["AppsAndroid"][1]["title"].AsString(), "B");

    const JsonNode missing = (*doc)["RemoteAndroid"];
    // A missing member and an explicit null both report IsNull; Exists tells them apart, as "n"
    // shows below.
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(missing.IsNull());
    // Each step on an empty node gives another empty node, so a long path needs no checks between
    // its steps, just a fallback at the end.
    EXPECT_EQ(missing["deeper"][3]["still"].AsLong(-1), -1);
    EXPECT_EQ((*doc)["AppsAndroid"][2].AsString("none"), "none");
    EXPECT_EQ((*doc)["Version"]["x"].Size(), 0u) << "a member of a number";
    EXPECT_EQ((*doc)[0].Exists(), false) << "an index of an object";

    EXPECT_TRUE((*doc)["n"].Exists());
    EXPECT_TRUE((*doc)["n"].IsNull());
    EXPECT_EQ((*doc)["n"].AsString("d"), "d");

    // Keys come back in document order, not sorted.
    EXPECT_EQ(doc->Keys(), (std::vector<std::string>{"Version", "AppsAndroid", "n"}));
    EXPECT_EQ(JsonNode().Dump(), "");
}

TEST(JsonNode, ReadsAreLenientAboutTheKindOfTheValue) {
    const auto doc = JsonNode::Parse(R"({
        "int": 90, "neg": -3, "frac": 2.9, "textInt": " 42 ", "textFrac": "1.5", "textWord": "abc",
        "t": true, "f": false, "textTrue": "True", "zero": 0, "big": 1e300, "huge": 18446744073709551615,
        "obj": {"value": 1}, "arr": [1]
    })");
    ASSERT_TRUE(doc);
    const JsonNode& d = *doc;
    struct Case {
        const char* key;
        std::optional<std::int64_t> asLong;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
        std::optional<std::string> asText;
    };
    // An empty optional means the value has no such reading. Fractions are cut toward zero, so 2.9
    // and "1.5" become 2 and 1. Spaces around a number in text are ignored for numbers but kept in
    // the text. 1e300 and 18446744073709551615, which is 2^64 - 1, do not fit a signed 64-bit
    // integer but still read as doubles. Objects and arrays convert to nothing.
    const Case cases[] = {
        {"int", 90, 90.0, true, "90"},
        {"neg", -3, -3.0, true, "-3"},
        {"frac", 2, 2.9, true, "2.9"},
        {"textInt", 42, 42.0, true, " 42 "},
        {"textFrac", 1, 1.5, true, "1.5"},
        {"textWord", std::nullopt, std::nullopt, std::nullopt, "abc"},
        {"t", 1, 1.0, true, "true"},
        {"f", 0, 0.0, false, "false"},
        {"textTrue", std::nullopt, std::nullopt, true, "True"},
        {"zero", 0, 0.0, false, "0"},
        {"big", std::nullopt, 1e300, true, "1e+300"},
        {"huge", std::nullopt, 18446744073709551615.0, true, "18446744073709551615"},
        {"obj", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"arr", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"absent", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d[c.key].ToLong(), c.asLong) << c.key;
        EXPECT_EQ(d[c.key].ToDouble(), c.asDouble) << c.key;
        EXPECT_EQ(d[c.key].ToBool(), c.asBool) << c.key;
        EXPECT_EQ(d[c.key].ToText(), c.asText) << c.key;
    }
    // A number out of range gives the fallback, not a wrapped or clamped value.
    EXPECT_EQ(d["big"].AsInt(7), 7);
    EXPECT_EQ(d["huge"].AsInt(7), 7);
    EXPECT_EQ(d["textWord"].AsBool(true), true);
    EXPECT_FLOAT_EQ(d["frac"].AsFloat(), 2.9f);
    EXPECT_EQ(d["big"].AsFloat(7.0f), 7.0f) << "beyond a float's range";
}

TEST(JsonNode, ParseReportsWhatIsWrong) {
    // The brackets balance, so the 129 levels of nesting are the sole reason to refuse this text.
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    // "[1e400]" is well formed, but its number is beyond a double's range and is refused instead
    // of turning into infinity.
    for (const std::string& bad : {std::string(""), std::string("{"), std::string("{\"a\":1,}"), std::string("[1 2]"),
                                   std::string("nul"), std::string("{\"a\":1} trailing"), std::string("[1e400]"), deep}) {
        std::string error;
        EXPECT_FALSE(JsonNode::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // A parsed null is a success: the returned optional holds a null node. Any kind of value may
    // stand at the top level.
    EXPECT_TRUE(JsonNode::Parse("  null "));
    EXPECT_TRUE(JsonNode::Parse("\"just text\""));
}

TEST(JsonWriter, FloatsHaveSevenSignificantDigitsAndAlwaysADecimalMark) {
    struct Case {
        float value;
        const char* text;
    };
    // Whole numbers gain ".0" in plain notation, and rounding happens at the seventh digit.
    // 1234567 has seven digits and stays plain, while 12345678 has eight and becomes 1.234568E+07.
    // At the small end, 0.0001 is still plain and 0.00001 is not. 9.9999999f is already exactly 10
    // as a float.
    const Case cases[] = {
        {1.0f, "1.0"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {0.0f, "0.0"},
        {-2.0f, "-2.0"},
        {3.14159265f, "3.141593"},
        {1234567.0f, "1234567.0"},
        {12345678.0f, "1.234568E+07"},
        {1e10f, "1E+10"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {100.0f, "100.0"},
        {9.9999999f, "10.0"},
        {0.3f, "0.3"},
        {16777216.0f, "1.677722E+07"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::FormatFloat(c.value), c.text) << "value " << c.value;
    }
    // JSON has no number for these, so they are written as quoted strings.
    EXPECT_EQ(JsonWriter::FormatFloat(std::nanf("")), "\"NaN\"");
    EXPECT_EQ(JsonWriter::FormatFloat(-std::numeric_limits<float>::infinity()), "\"-Infinity\"");
}

TEST(JsonWriter, DoublesUseTheShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    };
    // The switch to an exponent comes at 1E+15: the 15-digit 123456789012345 is still written out.
    const Case cases[] = {
        {1.0, "1.0"}, {0.1, "0.1"}, {43.5, "43.5"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345.0"},
        {1.0 / 3.0, "0.3333333333333333"}, {2.5e-6, "2.5E-06"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::FormatDouble(c.value), c.text) << "value " << c.value;
        // Compared for exact equality, since the shortest text must still lead back to the same
        // double.
        EXPECT_EQ(JsonNode::Parse(JsonWriter::FormatDouble(c.value))->AsDouble(), c.value) << c.text;
    }
}

TEST(JsonWriter, WritesCompactNestedDocumentsThatParseBack) {
    JsonWriter writer;
    writer.BeginObject()
        .Key("$content").BeginObject().Key("Weapon/Pistol/G71").Int(1).Key("Currency/Money").Int(700).EndObject()
        .Key("list").BeginArray().String("a\"b").String("line\nbreak").Null().Bool(false).Float(0.5f).EndArray()
        .Key("$type").String("System.Int32")
        .EndObject();
    // The document counts as complete once the outermost object is closed.
    EXPECT_TRUE(writer.IsComplete());
    const std::string text = writer.Take();
    // These are raw literals, so the backslashes are characters of the output: the quote and the
    // line break must be written as escapes.
    EXPECT_EQ(text, R"({"$content":{"Weapon/Pistol/G71":1,"Currency/Money":700},)"
                    R"("list":["a\"b","line\nbreak",null,false,0.5],"$type":"System.Int32"})");
    const auto back = JsonNode::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["list"][1].AsString(), "line\nbreak");
    EXPECT_EQ(writer.Text(), "") << "Take resets the writer";
}

} // namespace
} // namespace engine
