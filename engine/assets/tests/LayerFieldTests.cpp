/*
 * Checks how layer and layer mask fields travel between JSON and engine objects, by name where the
 * layer table has one and by number otherwise. The fixture writes a table into a temporary content
 * folder, and the first AssetDatabase opened over that folder installs it, so the files have to be
 * written before the database is constructed. The tests then read a small reflected asset or a
 * prefab through the database, and some write it back with AssetWriter to compare the JSON.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LayerTableAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace layertest {

struct Layered : engine::Asset {
    ENGINE_TYPE(Layered, engine::Asset);
    engine::Layer layer;
    engine::LayerMask mask;
};

} // namespace layertest

// The string is the "$type" that Read puts into its JSON, so the two must stay the same. The field
// names are the JSON keys and also start the error messages checked below.
ENGINE_REFLECT(layertest::Layered, "LayerTest.Layered")
{
    ENGINE_FIELD(layer);
    ENGINE_FIELD(mask);
}

namespace {

using namespace engine;
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and a
    // database opened next sees the whole text.
    std::ofstream(file) << text;
}

// A content folder with its own layer table, installed by the first database over it.
class LayerFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the reset, a table left by an earlier test would still count as installed and
        // the folder's own would not be the one under test.
        LayerTable::Reset();
        // The process id keeps test processes running side by side out of each other's folder.
        root = fs::path(::testing::TempDir()) / ("layer-fields-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write(root / LayerTable::kContentPath, R"({"$type": "engine.LayerTable", "layers": [
            {"layer": 0, "name": "Default"}, {"layer": 1, "name": "Ground"}, {"layer": 4, "name": "IgnoreRaycast"},
            {"layer": 15, "name": "NPC"}]})");
    }
    void TearDown() override
    {
        fs::remove_all(root);
    }
    std::shared_ptr<layertest::Layered> Read(const std::string& fields, std::string* error)
    {
        // A new database for each call; the asset is released into the shared_ptr and outlives it.
        // The fields text follows a comma, so it must hold at least one member. A failed read
        // gives nullptr and leaves the reason in error.
        AssetDatabase db(root);
        ObjectPtr made = db.ReadAsset(R"({"$type": "LayerTest.Layered", )" + fields + "}", "test.asset.json", error);
        return std::shared_ptr<layertest::Layered>(made.Release<layertest::Layered>());
    }

    ScopedLayerTable keep;
    fs::path root;
};

TEST_F(LayerFields, TakeNamesListsOrNumbers)
{
    // Names become bits: Ground is layer 1 and NPC layer 15, so the first mask is 2 + 32768 =
    // 32770. Layers 31 and 2 have no name in the table and are still accepted as numbers, and -1
    // means the same full mask as 4294967295.
    const struct {
        const char* json;
        int layer;
        uint32_t mask;
    } cases[] = {
        {R"("layer": "NPC", "mask": ["Ground", "NPC"])", 15, (1u << 1) | (1u << 15)},
        {R"("layer": 1, "mask": "Ground")", 1, 1u << 1},
        {R"("layer": 0, "mask": [])", 0, 0u},
        {R"("layer": 31, "mask": 4294967295)", 31, 0xFFFFFFFFu},
        {R"("layer": 2, "mask": -1)", 2, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        std::string error;
        auto asset = Read(c.json, &error);
        ASSERT_NE(asset, nullptr) << c.json << ": " << error;
        EXPECT_EQ(asset->layer.value, c.layer) << c.json;
        EXPECT_EQ(asset->mask.value, c.mask) << c.json;
    }
    EXPECT_TRUE(LayerTable::Installed()) << "the folder's table was installed by its database";
}

TEST_F(LayerFields, AWrongNameSaysWhichFieldAndWhichName)
{
    // List positions in the messages count from 0. A mask may be a bare number, but inside a list
    // only names are accepted, so [1] is refused.
    const struct {
        const char* json;
        const char* where;
    } cases[] = {
        {R"("mask": ["Ground", "Gruond"])", "mask[1]: 'Gruond' is not a name of engine.LayerMask"},
        {R"("layer": "Water")", "layer: 'Water' is not a name of engine.Layer"},
        {R"("layer": 32)", "layer: value 32 is out of range"},
        {R"("mask": [1])", "mask[0]: expected a name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Read(c.json, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST_F(LayerFields, ObjectsTakeTheirLayerByNameAndAreWrittenByName)
{
    Write(root / "Thing.prefab.json",
          R"({"root": {"name": "Thing", "layer": "NPC", "children": [{"name": "Part", "layer": 9}]}})");
    Write(root / "Bad.prefab.json", R"({"root": {"name": "Bad", "layer": "Nowhere"}})");
    Engine engine;
    AssetDatabase db(root, &engine);
    std::string error;
    auto prefab = db.LoadPrefab("Thing.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    SceneObject* thing = prefab->Root();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->Layer(), 15);
    EXPECT_EQ(thing->GetTransform()->GetChild(0)->GetSceneObject()->Layer(), 9);

    const nlohmann::json written = AssetWriter::WritePrefab(*thing);
    EXPECT_EQ(written["root"]["layer"], "NPC");
    EXPECT_EQ(written["root"]["children"][0]["layer"], 9) << "an unnamed layer stays a number";

    EXPECT_EQ(db.LoadPrefab("Bad.prefab.json", &error), nullptr);
    EXPECT_NE(error.find("no layer is named 'Nowhere'"), std::string::npos) << error;
}

TEST_F(LayerFields, MasksAreWrittenAsNamesWhenEveryBitHasOne)
{
    std::string error;
    auto asset = Read(R"("mask": ["Ground", "NPC"])", &error);
    ASSERT_NE(asset, nullptr) << error;
    nlohmann::json j = AssetWriter::WriteAsset(ObjectView::From(asset.get()));
    EXPECT_EQ(j["mask"], nlohmann::json::array({"Ground", "NPC"}));
    // Bit 1 has a name and bit 20 has none, so the whole mask is written as 2 + 1048576 = 1048578
    // instead of a list that would lose a bit.
    asset->mask = LayerMask::Bit(1) | LayerMask::Bit(20);
    j = AssetWriter::WriteAsset(ObjectView::From(asset.get()));
    EXPECT_EQ(j["mask"], (1 << 1) | (1 << 20)) << "an unnamed bit keeps the number";
}

TEST_F(LayerFields, ABrokenTableIsReportedAndNotInstalled)
{
    // Replaces the table from SetUp before any database has opened the folder.
    Write(root / LayerTable::kContentPath,
          R"({"$type": "engine.LayerTable", "layers": [{"layer": 1, "name": "A"}, {"layer": 1, "name": "B"}]})");
    // The capture has to exist before the database, whose constructor reports the broken table.
    ScopedLogCapture log;
    AssetDatabase db(root);
    EXPECT_FALSE(LayerTable::Installed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layer 1 is named twice"));
}

} // namespace
