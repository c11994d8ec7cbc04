/*
 * Checks that layer names and numbers, and the masks built from them, follow whichever table is
 * installed in LayerTable. That table is shared static state, so the fixture resets it before each
 * test. LayerMask then does its lookups against it, and the reflected Layer and LayerMask value
 * types read the same names.
 */
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Fills five slots and leaves the rest empty, so slots such as 2 and 7 count as unnamed in the
// tests below. The last slot, 31, holds a name with an inner space, which is allowed.
LayerTable::Names Table()
{
    LayerTable::Names names;
    names[0] = "Default";
    names[1] = "Ground";
    names[4] = "IgnoreRaycast";
    names[15] = "NPC";
    names[31] = "Last One";
    return names;
}

class Layers : public ::testing::Test {
protected:
    void SetUp() override
    {
        LayerTable::Reset();
    }
    // Being a member, this is built before SetUp calls Reset and destroyed after the test body, so
    // its scope spans each table change a test makes.
    ScopedLayerTable keep;
};

TEST_F(Layers, EngineKnowsOnlyDefaultAndIgnoreRaycastUntilATableIsInstalled)
{
    EXPECT_FALSE(LayerTable::Installed());
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreRaycast"), LayerMask::kIgnoreRaycastLayer);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, LayerMask::kIgnoreRaycastLayer));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 0));
}

TEST_F(Layers, NamesAndNumbersTranslateBothWays)
{
    ASSERT_TRUE(LayerTable::Install(Table()));
    EXPECT_TRUE(LayerTable::Installed());
    const struct {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"Ground", 1}, {"NPC", 15}, {"Last One", 31}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name) << c.layer;
    }
    // Unnamed, out of range, and names that differ only in case are not layers.
    EXPECT_EQ(LayerMask::LayerToName(2), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::NameToLayer("npc"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);

    EXPECT_EQ(LayerMask::GetMask({"Ground", "NPC"}), LayerMask::Bit(1) | LayerMask::Bit(15));
    ScopedLogCapture log;
    // An unknown name adds no bit and is logged as an error; the known names still count.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Nowhere"}), LayerMask::Bit(1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(Layers, ABadTableChangesNothing)
{
    ASSERT_TRUE(LayerTable::Install(Table()));
    const struct {
        const char* why;
        int layer;
        const char* name;
    } cases[] = {{"a repeated name", 7, "Ground"},
                 {"a separator", 7, "A|B"},
                 {"a quote", 7, "A\"B"},
                 {"an outer space", 7, " Ground2"},
                 {"too long", 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP"}};
    for (const auto& c : cases) {
        // Each case starts from the valid table, so slot 7 is the sole reason for the refusal. The
        // last name is 68 characters long.
        LayerTable::Names names = Table();
        names[c.layer] = c.name;
        std::string error;
        EXPECT_FALSE(LayerTable::Install(names, &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        // Slot 7 is empty again and "Ground" still means 1, so a refused table is not even partly
        // applied.
        EXPECT_EQ(LayerMask::NameToLayer("Ground"), 1) << c.why;
        EXPECT_EQ(LayerMask::LayerToName(7), "") << c.why;
    }
}

TEST_F(Layers, LayerAndMaskFieldsOfferTheTableAsNames)
{
    ASSERT_TRUE(LayerTable::Install(Table()));
    const ValueType& layer = ValueTypeOf<Layer>();
    const ValueType& mask = ValueTypeOf<LayerMask>();
    EXPECT_FALSE(layer.flags);
    EXPECT_TRUE(mask.flags);
    std::int64_t value = 0;
    ASSERT_TRUE(layer.enumInfo()->ValueOf("NPC", value));
    EXPECT_EQ(value, 15);
    ASSERT_TRUE(mask.enumInfo()->ValueOf("NPC", value));
    // The layer field yields the number 15, but the mask field yields the bit for it, 32768.
    EXPECT_EQ(value, 1 << 15);
    // A reinstalled table is what the next read sees.
    LayerTable::Names other = Table();
    other[15] = "People";
    ASSERT_TRUE(LayerTable::Install(other));
    EXPECT_FALSE(layer.enumInfo()->ValueOf("NPC", value));
    EXPECT_EQ(layer.enumInfo()->NameOf(15), "People");
}

} // namespace
