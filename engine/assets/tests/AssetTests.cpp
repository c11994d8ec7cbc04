/*
 * Checks the asset database, reader and writer through real files in a folder made for each test,
 * and through the sample content in the source tree. The reflect blocks come first, since the
 * readers find types and fields by the names given there. Round-trip tests load a file, write it
 * to JSON, read that back and compare the two JSON values. Failure tests check the message, and
 * also that no cache entry, scene or object is left behind. The mount tests at the end cover how
 * an engine finds its content.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SampleComponents.h"
#include "engine/assets/tests/AssetTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace assettest;
namespace fs = std::filesystem;

ENGINE_REFLECT(assettest::Upgrade, "AssetTest.Upgrade")
{
    ENGINE_FIELD(statName);
    ENGINE_FIELD(modifier);
}

ENGINE_REFLECT(assettest::Info, "AssetTest.Info")
{
    ENGINE_FIELD(name);
    ENGINE_FIELD(price);
    ENGINE_FIELD(currency);
    // Subclasses inherit the hook: the pistol is a WeaponInfo, yet its loadedHooks is 1 after a
    // load.
    t.AfterLoad(&Info::Loaded);
}

ENGINE_REFLECT(assettest::WeaponInfo, "AssetTest.WeaponInfo")
{
    ENGINE_FIELD(damage);
    ENGINE_FIELD(slots);
    ENGINE_FIELD(falloff);
}

ENGINE_REFLECT(assettest::ClothesInfo, "AssetTest.ClothesInfo")
{
    ENGINE_FIELD(slot);
    ENGINE_FIELD(tint);
    ENGINE_FIELD(upgrades);
}

// There are no fields to add, but the name must be registered; otherwise a file naming it would
// fail as an unknown type instead of as one that cannot be created.
ENGINE_REFLECT(assettest::AbstractInfo, "AssetTest.AbstractInfo") {}

ENGINE_REFLECT(assettest::Database, "AssetTest.Database")
{
    ENGINE_FIELD(title);
    ENGINE_FIELD(flag);
    ENGINE_FIELD(big);
    ENGINE_FIELD(small);
    ENGINE_FIELD(precise);
    ENGINE_FIELD(origin);
    ENGINE_FIELD(facing);
    ENGINE_FIELD(gradient);
    ENGINE_FIELD(entities);
    ENGINE_FIELD(owned);
    ENGINE_FIELD(next);
    ENGINE_FIELD(grid);
    // The writer leaves a transient field out, and a file that names it is refused with "this
    // field is not saved in files".
    ENGINE_FIELD(cache).Transient();
}

ENGINE_REFLECT(assettest::Linker, "AssetTest.Linker")
{
    ENGINE_FIELD(other);
    ENGINE_FIELD(peer);
    ENGINE_FIELD(anchor);
    ENGINE_FIELD(points);
    ENGINE_FIELD(speed);
    ENGINE_FIELD(slot);
    ENGINE_FIELD(record);
}

namespace {

/// A content folder of its own per test, removed afterwards.
class AssetFixture : public ::testing::Test {
protected:
    // The member initialisers have already run here, so root_ holds its path and only the folder
    // itself has to be made.
    AssetFixture() { fs::create_directories(root_); }
    ~AssetFixture() override
    {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor, where an escaping exception ends the process.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void Write(const std::string& path, const std::string& text)
    {
        // Paths such as "Items/Pistol.asset.json" need their folder first, because ofstream does
        // not create one.
        fs::create_directories((root_ / path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load on the next line sees the whole text. An existing file is overwritten, which the
        // loops over bad files depend on.
        std::ofstream(root_ / path) << text;
    }

    static fs::path NewRoot()
    {
        // The process id separates test programs running at the same time, and the counter
        // separates fixtures within one process: process 42 gets velk_assets_42_0, then
        // velk_assets_42_1.
        static std::atomic<int> counter{0};
        return fs::temp_directory_path() / ("velk_assets_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    }

    // The order of these three members matters: db_ is built from root_ and engine_, so it must
    // come last, and it is destroyed before both.
    fs::path root_ = NewRoot();
    engine::Engine engine_;
    engine::AssetDatabase db_{root_, &engine_};
};

// Several values sit on an edge. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
// reading it through one would give ...992; 255 is the largest std::uint8_t. The slots mix names
// with the number 220, and the owned list has a null entry and one without a $type.
const char* kDatabase = R"({
  "$type": "AssetTest.Database",
  "title": "Weapons",
  "flag": true,
  "big": 9007199254740993,
  "small": 255,
  "precise": 0.1,
  "origin": [1.5, -2, 0.1],
  "facing": [0, 90, 0],
  "gradient": {"colors": [[0, 1, 0, 0], [1, 0, 0, 1]], "alphas": [[0, 1], [1, 0.25]]},
  "entities": [
    "Items/Pistol.asset.json",
    {"$type": "AssetTest.ClothesInfo", "name": "Clothes/Hat", "slot": "BackPack", "tint": [0.5, 0.25, 1, 1],
     "upgrades": [{"statName": "Stat/MaxHP", "modifier": 0.3}]}
  ],
  "owned": [
    {"$type": "AssetTest.WeaponInfo", "name": "Weapon/Rifle", "slots": ["Body", 220, "Head"],
     "falloff": {"keys": [[0, 0], [1, 10, 2, 2], [5, 100]]}},
    null,
    {"name": "Plain"}
  ],
  "next": null,
  "grid": [[1, 2], [], [3]]
})";

const char* kPistol = R"({"$type": "AssetTest.WeaponInfo", "name": "Weapon/Pistol", "price": 150, "damage": 12.5})";

} // namespace

TEST_F(AssetFixture, ConfigurationAssetReadsEveryKindOfValue)
{
    Write("Db.asset.json", kDatabase);
    Write("Items/Pistol.asset.json", kPistol);
    std::string error;
    const std::shared_ptr<Database> db = db_.Load<Database>("Db.asset.json", &error);
    ASSERT_NE(db, nullptr) << error;

    EXPECT_EQ(db->AssetPath(), "Db.asset.json");
    EXPECT_EQ(db->title, "Weapons");
    EXPECT_TRUE(db->flag);
    EXPECT_EQ(db->big, 9007199254740993LL) << "64-bit integers are read exactly";
    EXPECT_EQ(db->small, 255);
    // Exact equality is right here: the text 0.1 and the literal 0.1 both give the nearest double.
    EXPECT_EQ(db->precise, 0.1);
    EXPECT_EQ(db->origin, engine::Vector3(1.5f, -2.0f, 0.1f));
    EXPECT_LT(engine::Quaternion::Angle(db->facing, engine::Quaternion::Euler({0, 90, 0})), 0.01f) << "rotations read as Euler degrees";
    // A colour key is [time, r, g, b], so [1, 0, 0, 1] is blue at time 1; an alpha key is [time,
    // alpha].
    EXPECT_EQ(db->gradient.Evaluate(1.0f).b, 1.0f);
    EXPECT_FLOAT_EQ(db->gradient.Evaluate(1.0f).a, 0.25f);

    ASSERT_EQ(db->entities.size(), 2u);
    // The list is typed as Info, so the cast proves that the $type in the pistol's own file chose
    // the class.
    auto* pistol = dynamic_cast<WeaponInfo*>(db->entities[0].Get());
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(db->entities[0].Path(), "Items/Pistol.asset.json");
    EXPECT_EQ(pistol->price, 150);
    EXPECT_EQ(pistol->currency, "Currency/Money") << "absent fields keep their defaults";
    // Exactly one call is expected, even though the pistol was reached through a reference and not
    // loaded directly.
    EXPECT_EQ(pistol->loadedHooks, 1);
    auto* hat = dynamic_cast<ClothesInfo*>(db->entities[1].Get());
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(db->entities[1].Path().empty()) << "embedded assets have no path";
    EXPECT_EQ(hat->slot, Slot::BackPack);
    EXPECT_EQ(hat->tint, engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    ASSERT_EQ(hat->upgrades.size(), 1u);
    EXPECT_FLOAT_EQ(hat->upgrades[0].modifier, 0.3f);

    ASSERT_EQ(db->owned.size(), 3u);
    auto* rifle = dynamic_cast<WeaponInfo*>(db->owned[0].get());
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->slots, (std::vector<Slot>{Slot::Body, Slot::RightToe, Slot::Head})) << "sparse enums by name or number";
    EXPECT_EQ(rifle->falloff.Length(), 3);
    EXPECT_FLOAT_EQ(rifle->falloff.Evaluate(0.0f), 0.0f);
    // At a key's own time the curve gives the key's value, whatever its tangents are: the key [1,
    // 10, 2, 2] gives 10.
    EXPECT_FLOAT_EQ(rifle->falloff.Evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(rifle->falloff.Evaluate(9.0f), 100.0f) << "held after the last key";
    EXPECT_EQ(db->owned[1], nullptr);
    ASSERT_NE(db->owned[2], nullptr);
    // Types are compared by address, so this expects exactly Info; a subclass would fail.
    EXPECT_EQ(engine::ObjectView::From(db->owned[2].get()).type, &engine::TypeOf<Info>()) << "no $type: the field's own type";
    EXPECT_EQ(db->grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
}

TEST_F(AssetFixture, SavedAssetsLoadBackEqual)
{
    Write("Db.asset.json", kDatabase);
    Write("Items/Pistol.asset.json", kPistol);
    std::string error;
    const std::shared_ptr<Database> db = db_.Load<Database>("Db.asset.json", &error);
    ASSERT_NE(db, nullptr) << error;
    // A value other than the default makes sure that the field is missing from the output because
    // it is transient, not because it was unchanged.
    db->cache = 42;

    const nlohmann::json first = engine::AssetWriter::WriteAsset(engine::ObjectView::From(db.get()));
    EXPECT_FALSE(first.contains("cache")) << "transient fields are not saved";
    EXPECT_EQ(first["entities"][0], "Items/Pistol.asset.json") << "references by path stay paths";
    EXPECT_EQ(first["owned"][0]["slots"][1], "RightToe");
    // The field is a float, and 0.1f widened to double is about 0.10000000149, which would not
    // equal 0.1. The writer has to pick the shortest number that reads back as the same float.
    EXPECT_EQ(first["origin"][2], 0.1) << "floats are written in their shortest form";

    const engine::ObjectPtr again = db_.ReadAsset(first.dump(), "saved", &error);
    ASSERT_TRUE(again) << error;
    // Comparing the JSON covers all saved fields at once. A field dropped by both writes would go
    // unnoticed, so the checks above look at a few values directly.
    EXPECT_EQ(engine::AssetWriter::WriteAsset(again.View()), first);
    const auto* copy = again.View().As<Database>();
    EXPECT_EQ(copy->entities[0].Get(), db->entities[0].Get()) << "the shared asset comes from the cache";
}

TEST_F(AssetFixture, AssetsAreCachedAndReferenceCyclesFail)
{
    Write("Items/Pistol.asset.json", kPistol);
    const auto a = db_.Load<Info>("Items/Pistol.asset.json");
    // Both spellings must lead to one cache entry, so the path is reduced to
    // Items/Pistol.asset.json before the lookup.
    const auto b = db_.Load<Info>("Items/../Items/Pistol.asset.json");
    EXPECT_EQ(a, b);
    std::string error;
    // The pistol is already cached at this point, so the type check has to apply to cached assets
    // as well as to newly read ones.
    EXPECT_EQ(db_.Load<Database>("Items/Pistol.asset.json", &error), nullptr);
    EXPECT_EQ(error, "Items/Pistol.asset.json: is a AssetTest.WeaponInfo, not a AssetTest.Database");

    Write("A.asset.json", R"({"$type": "AssetTest.Database", "next": "B.asset.json"})");
    Write("B.asset.json", R"({"$type": "AssetTest.Database", "next": "A.asset.json"})");
    EXPECT_EQ(db_.Load<Database>("A.asset.json", &error), nullptr);
    EXPECT_NE(error.find("reference cycle: A.asset.json -> B.asset.json -> A.asset.json"), std::string::npos) << error;
    // A was only partly read when the cycle was found. Keeping either file in the cache would hand
    // an incomplete asset to the next caller.
    EXPECT_FALSE(db_.IsCached("A.asset.json"));
    EXPECT_FALSE(db_.IsCached("B.asset.json"));
}

TEST_F(AssetFixture, BadConfigurationFilesNameTheFileTheFieldAndTheFault)
{
    Write("Items/Pistol.asset.json", kPistol);
    // With 200 open brackets and no closing ones, the text is both too deep and cut short; the
    // depth limit of 128 has to be reported first. The string is a local of its own because the
    // table below keeps only a pointer to its characters.
    const std::string deep = R"({"$type": "AssetTest.Database", "title": )" + std::string(200, '[');
    // The number cases separate two stages. 1e400 does not fit a double, so parsing itself fails
    // and no field is named; 1e300 parses but does not fit the float damage, so the message gives
    // the field. 3.5e38 lies just above the largest float, about 3.4e38, and 18446744073709551615
    // is 2^64 - 1, too large for a signed 64-bit field.
    struct Case {
        const char* text; // null: no file at all
        const char* message;
    } cases[] = {
        {nullptr, "Bad.asset.json: cannot open the file"},
        {R"({"$type": "AssetTest.Database", "title": )", "Bad.asset.json: broken JSON: "},
        {R"([1, 2])", "Bad.asset.json: expected a JSON object at the top, got an array"},
        {R"({"$type": "AssetTest.Nope"})", "Bad.asset.json: $type: unknown type 'AssetTest.Nope'"},
        {R"({"$type": "AssetTest.Database", "titel": "x"})", "Bad.asset.json: titel: unknown field of AssetTest.Database"},
        {R"({"$type": "AssetTest.Database", "title": 5})", "Bad.asset.json: title: expected a string, got an integer"},
        {R"({"$type": "AssetTest.Database", "small": 256})", "Bad.asset.json: small: value 256 is out of range"},
        {R"({"$type": "AssetTest.Database", "flag": "yes"})", "Bad.asset.json: flag: expected true or false, got a string"},
        {R"({"$type": "AssetTest.Database", "origin": [1, 2]})", "Bad.asset.json: origin: expected 3 numbers, got 2"},
        {R"({"$type": "AssetTest.Database", "cache": 1})", "Bad.asset.json: cache: this field is not saved in files"},
        {R"({"$type": "AssetTest.Database", "owned": [{"$type": "AssetTest.ClothesInfo", "slot": "Tail"}]})",
         "Bad.asset.json: owned[0].slot: 'Tail' is not a name of AssetTest.Slot"},
        {R"({"$type": "AssetTest.Database", "owned": [{"$type": "AssetTest.AbstractInfo"}]})",
         "Bad.asset.json: owned[0].$type: 'AssetTest.AbstractInfo' cannot be created (abstract or not default-constructible)"},
        {R"({"$type": "AssetTest.Database", "owned": [{"$type": "AssetTest.WeaponInfo", "falloff": {"keys": [[0]]}}]})",
         "Bad.asset.json: owned[0].falloff.keys[0]: a key is [time, value] or [time, value, inTangent, outTangent]"},
        {R"({"$type": "AssetTest.Database", "entities": ["Items/Missing.asset.json"]})",
         "Bad.asset.json: entities[0]: cannot load 'Items/Missing.asset.json': Items/Missing.asset.json: cannot open the file"},
        {R"({"$type": "AssetTest.Database", "next": "Items/Pistol.asset.json"})",
         "Bad.asset.json: next: cannot load 'Items/Pistol.asset.json': Items/Pistol.asset.json: is a AssetTest.WeaponInfo, not a AssetTest.Database"},
        {R"({"$type": "AssetTest.Database", "next": "../outside.asset.json"})",
         "Bad.asset.json: next: cannot load '../outside.asset.json': ../outside.asset.json: not a path inside the content folder"},
        {R"({"$type": "AssetTest.Database", "entities": [{"$ref": 1}]})",
         "Bad.asset.json: entities[0].$ref: unknown field of AssetTest.Info"},
        // Numbers too large for their field.
        {R"({"$type": "AssetTest.Database", "precise": 1e400})", "Bad.asset.json: broken JSON: "},
        {R"({"$type": "AssetTest.Database", "big": 1e30})", "Bad.asset.json: big: expected an integer, got a number"},
        {R"({"$type": "AssetTest.Database", "big": 18446744073709551615})", "Bad.asset.json: big: value 18446744073709551615 is out of range"},
        {R"({"$type": "AssetTest.Database", "owned": [{"$type": "AssetTest.WeaponInfo", "damage": 1e300}]})",
         "Bad.asset.json: owned[0].damage: value 1e+300 is out of range"},
        {R"({"$type": "AssetTest.Database", "origin": [1, -1e39, 0]})", "Bad.asset.json: origin[1]: value -1e+39 is out of range"},
        {R"({"$type": "AssetTest.Database", "owned": [{"$type": "AssetTest.WeaponInfo", "falloff": [[0, 3.5e38]]}]})",
         "Bad.asset.json: owned[0].falloff[0][1]: value 3.5e+38 is out of range"},
        {deep.c_str(), "Bad.asset.json: broken JSON: nesting deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        // Removing the file first gives the null case a missing file; when there is nothing to
        // remove, fs::remove just returns false.
        fs::remove(root_ / "Bad.asset.json");
        if (c.text) Write("Bad.asset.json", c.text);
        std::string error;
        EXPECT_EQ(db_.Load<Database>("Bad.asset.json", &error), nullptr) << c.message;
        // rfind with position 0 tests whether the error starts with the message. Entries ending in
        // "broken JSON: " therefore leave the parser's own wording open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error << "\nwant: " << c.message;
        EXPECT_FALSE(db_.IsCached("Bad.asset.json")) << c.message;
    }
}

TEST_F(AssetFixture, AFailedLoadLeavesNothingBehindForTheNextOne)
{
    // A child that fails (however it fails) takes its parent with it, and once mended both load: the parent is
    // not left on the loader's list of files being read, where it would be refused as a cycle for ever.
    const char* cases[][2] = {
        {R"({"root": {"components": [{"$type": "AssetTest.Linker", "speed": 1e400}]}})", "Child.prefab.json: broken JSON"},
        {R"({"root": {"components": [{"$type": "AssetTest.Linker", "speed": 1e300}]}})",
         "Child.prefab.json: root.components[0].speed: value 1e+300 is out of range"},
        {R"({"root": {"components": [{"$type": "AssetTest.Linker", "record": {"$type": "AssetTest.ClothesInfo", "upgrades": [{"modifier": "x"}]}}]}})",
         "Child.prefab.json: root.components[0].record.upgrades[0].modifier: expected a number, got a string"},
    };
    // The parent file is written once and never changes, so whether it loads depends only on the
    // child.
    Write("Parent.prefab.json", R"({"root": {"name": "Parent", "children": [{"prefab": "Child.prefab.json"}]}})");
    for (const auto& [child, message] : cases) {
        Write("Child.prefab.json", child);
        std::string error;
        EXPECT_EQ(db_.LoadPrefab("Parent.prefab.json", &error), nullptr) << message;
        // The child's message is searched for anywhere in the text, because the parent's error
        // wraps it.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_FALSE(db_.IsCached("Parent.prefab.json"));
        // No Clear comes between the failure and this repair, so the second load also shows that
        // the failed one left no stale state.
        Write("Child.prefab.json", R"({"root": {"name": "Child"}})");
        EXPECT_NE(db_.LoadPrefab("Parent.prefab.json", &error), nullptr) << message << ": " << error;
        // Both prefabs are cached by now. Without this, the next case would get the good parent
        // from the cache and never read its broken child.
        db_.Clear();
    }
}

// ---- scenes and prefabs ----

namespace {

// Objects have ids 1 and 2, and components have 10 and 11, all in one id space. The root's linker
// refers to 2 and 11 before either appears in the text, and 11 refers back to 10, so references
// can be settled only once the whole tree is known.
const char* kLinkedPrefab = R"({
  "root": {
    "id": 1, "name": "Root", "active": false,
    "components": [{"$type": "AssetTest.Linker", "id": 10, "other": {"$ref": 2}, "peer": {"$ref": 11},
                    "anchor": {"$ref": 2}, "points": [{"$ref": 1}, {"$ref": 2}], "speed": 3,
                    "record": {"$type": "AssetTest.ClothesInfo", "name": "Clothes/Hat"}}],
    "children": [
      {"id": 2, "name": "Child", "layer": 5, "tag": "Muzzle", "transform": {"position": [0, 0, 2], "rotation": [0, 90, 0]},
       "components": [{"$type": "AssetTest.Linker", "id": 11, "peer": {"$ref": 10}, "enabled": false}]}
    ]
  }
})";

} // namespace

TEST_F(AssetFixture, PrefabIsAnInactiveTemplateAndInstancesRewireTheirReferences)
{
    Write("Linked.prefab.json", kLinkedPrefab);
    std::string error;
    const std::shared_ptr<engine::Prefab> prefab = db_.LoadPrefab("Linked.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;
    engine::SceneObject* root = prefab->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetScene()->IsTemplateScene());
    auto* rootLinker = root->GetComponent<Linker>();
    ASSERT_NE(rootLinker, nullptr);
    // The prefab's tree already exists in full here, so a count of 0 shows that loading builds
    // components without calling OnCreate.
    EXPECT_EQ(rootLinker->created, 0) << "templates run no callbacks";
    engine::SceneObject* child = root->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(child->Layer(), 5);
    EXPECT_EQ(child->Tag(), "Muzzle");
    EXPECT_EQ(rootLinker->other.Get(), child);
    EXPECT_EQ(rootLinker->peer.Get(), child->GetComponent<Linker>());
    EXPECT_EQ(rootLinker->anchor.Get(), child->GetTransform()) << "an object id given to a Handle<Transform> names its transform";
    ASSERT_EQ(rootLinker->points.size(), 2u);
    EXPECT_EQ(rootLinker->points[0].Get(), root->GetTransform());

    engine::SceneObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf()) << "the copy keeps the template's active flag";
    // The file sets the root inactive and the copy keeps that, so it has to be switched on before
    // its callbacks are counted. The test does not pin down which of the two steps calls OnCreate,
    // only that it ran once by the end.
    copy->SetActive(true);
    auto* copyLinker = copy->GetComponent<Linker>();
    ASSERT_NE(copyLinker, nullptr);
    EXPECT_EQ(copyLinker->created, 1);
    engine::SceneObject* copyChild = copy->GetTransform()->GetChild(0)->GetSceneObject();
    // References within the tree must lead to the copy's own objects. If they still pointed at the
    // template, each instance would act on objects that never run.
    EXPECT_EQ(copyLinker->other.Get(), copyChild);
    EXPECT_EQ(copyLinker->peer.Get(), copyChild->GetComponent<Linker>());
    EXPECT_EQ(copyChild->GetComponent<Linker>()->peer.Get(), copyLinker);
    EXPECT_EQ(copyLinker->points[0].Get(), copy->GetTransform());
    EXPECT_EQ(copyLinker->speed, 3.0f);
    // The child's linker is disabled in the file, and activating the root must not change that.
    EXPECT_FALSE(copyChild->GetComponent<Linker>()->Enabled());
    ASSERT_NE(copyLinker->record, nullptr);
    EXPECT_NE(copyLinker->record.get(), rootLinker->record.get()) << "owned records are deep-copied";
    EXPECT_EQ(copyLinker->record->name, "Clothes/Hat");
    EXPECT_EQ(db_.LoadPrefab("Linked.prefab.json"), prefab) << "cached";
}

TEST_F(AssetFixture, PrefabSavesAndLoadsBackEqual)
{
    Write("Linked.prefab.json", kLinkedPrefab);
    const auto prefab = db_.LoadPrefab("Linked.prefab.json");
    ASSERT_NE(prefab, nullptr);
    const nlohmann::json first = engine::AssetWriter::WritePrefab(*prefab->Root());
    // The JSON goes through ToText and a file, so the text form is tested along with the values.
    Write("Saved.prefab.json", engine::AssetWriter::ToText(first));
    std::string error;
    const auto again = db_.LoadPrefab("Saved.prefab.json", &error);
    ASSERT_NE(again, nullptr) << error;
    // Equal output also requires the ids to come out the same for both trees, although the trees
    // are made of different objects.
    EXPECT_EQ(engine::AssetWriter::WritePrefab(*again->Root()), first);
}

TEST_F(AssetFixture, BadSceneFilesFailWholeAndCreateNothing)
{
    // The first case puts three of these before the faulty object, so the fault at objects[3] is
    // met after valid objects have been read.
    const std::string good = R"({"name": "A", "components": [{"$type": "AssetTest.Linker"}]})";
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {R"({"objects": [)" + good + "," + good + "," + good +
             R"(, {"components": [{"$type": "AssetTest.Linker", "speed": "fast"}]}]})",
         "Bad.scene.json: objects[3].components[0].speed: expected a number, got a string"},
        {R"({"objects": [)" + good + R"(, {"components": [{"$type": "Game.Unknown"}]}]})",
         "Bad.scene.json: objects[1].components[0].$type: unknown component type 'Game.Unknown'"},
        {R"({"objects": [{"children": [{"components": [{"$type": "AssetTest.Linker", "peer": {"$ref": 7}}]}]}]})",
         "Bad.scene.json: objects[0].children[0].components[0].peer: no object or component has id 7"},
        {R"({"objects": [{"id": 1, "name": "Plain"}, {"components": [{"$type": "AssetTest.Linker", "peer": {"$ref": 1}}]}]})",
         "Bad.scene.json: objects[1].components[0].peer: id 1 ('Plain') is not a AssetTest.Linker"},
        {R"({"objects": [{"id": 1}, {"id": 1}]})", "Bad.scene.json: objects[1].id: id 1 is used twice"},
        {R"({"objects": [{"layer": 40}]})", "Bad.scene.json: objects[0].layer: a layer is 0..31, got 40"},
        {R"({"objects": [{"components": [{"$type": "AssetTest.Info"}]}]})",
         "Bad.scene.json: objects[0].components[0].$type: 'AssetTest.Info' is not a component"},
        {R"({"objects": [{"nmae": "x"}]})", "Bad.scene.json: objects[0].nmae: unknown member of an object"},
        {R"({"objects": [{"prefab": "Missing.prefab.json"}]})",
         "Bad.scene.json: objects[0].prefab: cannot load 'Missing.prefab.json': Missing.prefab.json: cannot open the file"},
        {R"({"objects": [{"prefab": "Linked.prefab.json", "children": []}]})",
         "Bad.scene.json: objects[0].children: a prefab instance takes no components or children"},
        {R"({"objects": {}})", "Bad.scene.json: objects: expected an array, got an object"},
        {R"({"objects": [)", "Bad.scene.json: broken JSON: "},
    };
    engine::JsonSceneSource* source = nullptr;
    {
        auto owned = std::make_shared<engine::JsonSceneSource>(db_);
        // The raw pointer outlives the local shared_ptr because the scene manager keeps the
        // source; it is needed for AddScene below.
        source = owned.get();
        engine_.Scenes().AddSource(owned);
    }
    // Bad.scene.json does not exist yet, so adding a scene does not need the file. Each load in
    // the loop reads the text written just before it.
    ASSERT_TRUE(source->AddScene("Bad.scene.json"));
    Write("Linked.prefab.json", kLinkedPrefab);
    // Loading the prefab up front puts its template objects in place before any counting; the case
    // that instantiates it then cannot change the count by loading the template.
    ASSERT_NE(db_.LoadPrefab("Linked.prefab.json"), nullptr);
    for (const Case& c : cases) {
        Write("Bad.scene.json", c.text);
        const int before = engine_.ObjectCount();
        // A failed load also logs an error, which the capture takes in for the length of this
        // case.
        engine::ScopedLogCapture log;
        const engine::SceneLoadResult result = engine_.Scenes().LoadScene("Bad", engine::LoadSceneMode::Additive);
        EXPECT_FALSE(result.Ok()) << c.message;
        EXPECT_EQ(result.error.find(c.message) != std::string::npos, true) << "got: " << result.error << "\nwant: " << c.message;
        EXPECT_EQ(engine_.ObjectCount(), before) << c.message;
        EXPECT_FALSE(engine_.Scenes().IsLoaded("Bad")) << c.message;
    }
}

TEST_F(AssetFixture, BadPrefabLeavesNoObjectAndNoCacheEntry)
{
    // The reference is a bare 3 where {"$ref": 3} is required, and it sits in a child, so the root
    // already comes before it when the fault is found.
    Write("Bad.prefab.json", R"({"root": {"children": [{"components": [{"$type": "AssetTest.Linker", "other": 3}]}]}})");
    const int before = engine_.ObjectCount();
    std::string error;
    EXPECT_EQ(db_.LoadPrefab("Bad.prefab.json", &error), nullptr);
    EXPECT_EQ(error, "Bad.prefab.json: root.children[0].components[0].other: expected {\"$ref\": id} or null, got an integer");
    EXPECT_EQ(engine_.ObjectCount(), before);
    EXPECT_FALSE(db_.IsCached("Bad.prefab.json"));
}

// ---- the sample content ----

class SampleContent : public ::testing::Test {
protected:
    // db_ is given the address of engine_, which is declared before it and so is already built.
    SampleContent() : db_(fs::path(VELK_SOURCE_DIR) / "content", &engine_)
    {
        auto source = std::make_shared<engine::JsonSceneSource>(db_);
        // The fixture keeps a plain pointer while the scene manager shares ownership, so source_
        // stays valid as long as engine_ keeps its sources.
        source_ = source.get();
        engine_.Scenes().AddSource(source);
    }

    engine::Engine engine_;
    engine::AssetDatabase db_;
    engine::JsonSceneSource* source_ = nullptr;
};

TEST_F(SampleContent, SampleSceneLoadsByNameAndMoves)
{
    // The check is for at least one scene, so further samples can be added to the folder without
    // breaking it.
    EXPECT_GE(source_->ScanFolder("Samples"), 1);
    ASSERT_TRUE(source_->Find("SampleScene").has_value());
    // The same scene must also be found by its path with the content folder's name in front.
    EXPECT_TRUE(source_->Find("content/Samples/SampleScene.scene.json").has_value());
    const engine::SceneLoadResult result = engine_.Scenes().LoadScene("SampleScene");
    ASSERT_TRUE(result.Ok()) << result.error;
    // The indices below follow the order of objects in the sample scene file, so adding, removing
    // or reordering roots there means changing this test.
    ASSERT_EQ(result.scene->RootCount(), 5);
    engine::SceneObject* mover = result.scene->RootObjects()[0];
    engine::SceneObject* follower = result.scene->RootObjects()[2];
    engine::SceneObject* parked = result.scene->RootObjects()[3];
    EXPECT_FALSE(parked->ActiveSelf());
    EXPECT_EQ(parked->Layer(), 8);
    EXPECT_EQ(follower->GetComponent<engine::SampleFollower>()->target.Get(), mover->GetTransform());
    engine::SceneObject* orbiter = result.scene->RootObjects()[4];
    EXPECT_EQ(orbiter->Name(), "Orbiter") << "a prefab instance takes the prefab's name";
    EXPECT_TRUE(orbiter->ActiveInHierarchy());
    // The position belongs to this scene's instance, while the name above comes from the prefab.
    EXPECT_EQ(orbiter->GetTransform()->Position(), engine::Vector3(-4, 0, 2));
    EXPECT_EQ(orbiter->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<engine::SampleFollower>()->target.Get(),
              orbiter->GetTransform());

    // Thirty frames of 1/60 s make half a second of simulated time.
    engine_.RunFrames(30, 1.0f / 60.0f);
    const engine::Vector3 p = mover->GetTransform()->Position();
    EXPECT_GT(p.x, 0.5f) << "the mover moved";
    // Exact equality holds because the follower moves in OnLateUpdate, after the mover's update in
    // the same frame. In OnUpdate it could lag one frame behind, depending on the order of the
    // objects.
    EXPECT_EQ(follower->GetTransform()->Position(), p + engine::Vector3(0, 2, -3));
}

TEST_F(SampleContent, SampleSceneSavesAndLoadsBackEqual)
{
    ASSERT_TRUE(source_->AddScene("Samples/SampleScene.scene.json"));
    const engine::SceneLoadResult result = engine_.Scenes().LoadScene("SampleScene");
    ASSERT_TRUE(result.Ok()) << result.error;
    const nlohmann::json first = engine::AssetWriter::WriteScene(result.scene->RootObjects());
    // The target is a Handle<Transform>, yet it is written with the id of the object that owns the
    // transform, the same form the reader accepts.
    EXPECT_EQ(first["objects"][2]["components"][0]["target"]["$ref"], first["objects"][0]["id"]);

    // The builder runs during the LoadScene call below, while first is still in scope, so
    // capturing it by reference works.
    engine_.Scenes().RegisterScene("Copy", [&](engine::Scene& scene) {
        // Build the saved text through the same reader the files use.
        const fs::path dir = fs::temp_directory_path() / ("velk_scene_copy_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "Copy.scene.json") << first.dump();
        // This database sees only the temporary folder, which holds one file. The saved scene must
        // therefore be complete in itself: a path to the Orbiter prefab could not be found from
        // here.
        engine::AssetDatabase copyDb(dir, &engine_);
        const engine::SceneBuildResult built = copyDb.BuildScene("Copy.scene.json", scene);
        // The folder is removed before the check because a failed ASSERT returns from the lambda
        // at once and would leave it behind.
        fs::remove_all(dir);
        ASSERT_TRUE(built.ok) << built.error;
    });
    // Additive loading keeps the first scene open, so the copy has to be built beside live objects
    // that came from the same data.
    const engine::SceneLoadResult copy = engine_.Scenes().LoadScene("Copy", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(copy.Ok()) << copy.error;
    EXPECT_EQ(engine::AssetWriter::WriteScene(copy.scene->RootObjects()), first);
}

TEST_F(SampleContent, SamplePrefabInstancesFollowTheirOwnRoot)
{
    const auto prefab = db_.LoadPrefab("Samples/Orbiter.prefab.json");
    ASSERT_NE(prefab, nullptr);
    engine::SceneObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    copy->SetActive(true);
    auto* satellite = copy->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<engine::SampleFollower>();
    ASSERT_NE(satellite, nullptr);
    // The target must be this copy's root and not the template's, or all instances would have
    // their satellites follow one object that never moves.
    EXPECT_EQ(satellite->target.Get(), copy->GetTransform());
}

TEST(MountContent, ServesEverySceneOfTheContentFolderByName)
{
    engine::Engine engine;
    {
        // The returned pointer is dropped at the end of this block, so the load that follows works
        // only if the engine side holds its own share.
        const std::shared_ptr<engine::AssetDatabase> assets = engine::MountContent(engine, fs::path(VELK_SOURCE_DIR) / "content");
        ASSERT_NE(assets, nullptr);
    }
    // The scene manager keeps the database alive.
    const engine::SceneLoadResult result = engine.Scenes().LoadScene("SampleScene");
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.scene->Path(), "Samples/SampleScene.scene.json");
    // The capture has to exist before the failing load, or the error line would be missed.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(engine.Scenes().LoadScene("NoSuchScene").Ok());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchScene"));
}

TEST(MountContent, TheEngineKnowsItsMountedDatabaseForAssetsNamedByPath)
{
    engine::Engine engine;
    // Asking before anything is mounted is allowed and gives null.
    EXPECT_EQ(engine::MountedContent(engine), nullptr);
    const std::shared_ptr<engine::AssetDatabase> assets =
        engine::MountContent(engine, fs::path(VELK_SOURCE_DIR) / "content");
    EXPECT_EQ(engine::MountedContent(engine), assets);
    engine::Engine other;
    EXPECT_EQ(engine::MountedContent(other), nullptr) << "one engine's content is not another's";
}

TEST_F(AssetFixture, FileLoadersServeNonJsonAssetsToReferences)
{
    // The loader is registered on the class, not on db_, so it is not tied to this fixture's
    // database. It reports a fault by setting error and returning an empty pointer.
    engine::AssetDatabase::RegisterFileLoader(".note", [](const fs::path& file, std::string& error) -> engine::ObjectPtr {
        std::ifstream in(file);
        std::string text;
        // getline drops the newline, so "Hello\n" becomes "Hello"; on an empty file it reads
        // nothing and fails, which gives the error case.
        if (!std::getline(in, text)) {
            error = "empty note";
            return {};
        }
        engine::ObjectPtr made = engine::TypeOf<Info>().Create();
        made.View().As<Info>()->name = text;
        return made;
    });
    Write("Notes/Hello.note", "Hello\n");
    Write("Notes/Empty.note", "");
    Write("Db.asset.json", R"({"$type": "AssetTest.Database", "entities": ["Notes/Hello.note"]})");
    std::string error;
    const auto db = db_.Load<Database>("Db.asset.json", &error);
    ASSERT_NE(db, nullptr) << error;
    ASSERT_EQ(db->entities.size(), 1u);
    EXPECT_EQ(db->entities[0]->name, "Hello");
    // The loader never sets a path, so the database must fill it in after the loader returns.
    EXPECT_EQ(db->entities[0]->AssetPath(), "Notes/Hello.note");
    EXPECT_EQ(db_.Load<Info>("Notes/Empty.note", &error), nullptr);
    // The loader supplies only "empty note"; the database puts the file's path in front, as it
    // does for JSON faults.
    EXPECT_EQ(error, "Notes/Empty.note: empty note");
    EXPECT_FALSE(db_.IsCached("Notes/Empty.note"));
}

TEST_F(AssetFixture, EmbeddedObjectsOfOtherFormatsReadThroughTheSameRules)
{
    Write("Items/Pistol.asset.json", kPistol);
    const nlohmann::json node = nlohmann::json::parse(R"({"$type": "AssetTest.ClothesInfo", "name": "Hat", "slot": 250,
                                                          "upgrades": [{"statName": "Stat/Armor", "modifier": 1}]})");
    std::string error;
    // Info is only the expected base; the $type in the node selects ClothesInfo. Graph.json is a
    // label for messages, and no such file is written.
    engine::ObjectPtr made = db_.ReadObject(node, engine::TypeOf<Info>(), "Graph.json", &error);
    ASSERT_TRUE(made) << error;
    const auto* hat = made.View().As<ClothesInfo>();
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->slot, Slot::BackPack);
    EXPECT_EQ(hat->loadedHooks, 1);

    // ReadFields fills an object the caller already owns, here one on the stack, so its JSON needs
    // no $type.
    Database target;
    EXPECT_TRUE(db_.ReadFields(nlohmann::json::parse(R"({"entities": ["Items/Pistol.asset.json"]})"), engine::ObjectView::From(&target),
                               "Graph.json", &error))
        << error;
    // at() throws if the list is empty, so a failed read above ends this test instead of indexing
    // past the end.
    EXPECT_EQ(target.entities.at(0)->name, "Weapon/Pistol");
    EXPECT_FALSE(db_.ReadFields(nlohmann::json::parse(R"({"owned": [{"$type": "AssetTest.WeaponInfo", "damage": "high"}]})"),
                                engine::ObjectView::From(&target), "Graph.json", &error));
    EXPECT_EQ(error, "Graph.json: owned[0].damage: expected a number, got a string");
}
