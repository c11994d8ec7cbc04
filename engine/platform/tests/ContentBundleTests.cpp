/*
 * Builds small content bundles in memory or on disk and checks loading, refusal and unloading
 * against a real engine. The fixture points the temp directory at a private folder, which makes
 * the number of unpacked bundle folders a reliable sign of leftovers. Every test starts from the
 * same writer-made bundle or from a file written in the test, and the refusal test damages or
 * replaces that text one fault at a time.
 */
#include "engine/platform/ContentBundle.h"

#include "engine/assets/SampleComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Files.h"
#include "engine/platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace bundletest {

/// A configuration asset for bundle tests.
class Tuning : public engine::Asset {
    // Gives the class its engine type, with Asset as the base.
    ENGINE_TYPE(Tuning, engine::Asset);

public:
    std::string title;
    int count = 0;
};

} // namespace bundletest

// The registered name has to match the $type in the JSON below, and the listed fields are the ones
// filled from it.
ENGINE_REFLECT(bundletest::Tuning, "BundleTest.Tuning") {
    ENGINE_FIELD(title);
    ENGINE_FIELD(count);
}

namespace engine {
namespace {

namespace fs = std::filesystem;

// The title and the count differ from the member defaults, so a test can tell that they were
// really read.
constexpr const char* kTuning = R"({"$type": "BundleTest.Tuning", "title": "Night city", "count": 3})";
constexpr const char* kPrefab = R"({"root": {"name": "Crate", "components": [
    {"$type": "engine.SampleSpinner", "degreesPerSecond": 45}]}})";
constexpr const char* kScene = R"({"objects": [{"name": "Harbour", "transform": {"position": [1, 2, 3]},
    "components": [{"$type": "engine.SampleSpinner"}]}, {"name": "Lighthouse"}]})";

// Holds one asset, one prefab and one scene. The listing test expects names in the order they are
// added here, so moving these lines changes its result.
std::string CityBundle() {
    ContentBundleWriter writer("city");
    EXPECT_TRUE(writer.Add("City/Tuning.asset.json", kTuning));
    EXPECT_TRUE(writer.Add("City/Crate.prefab.json", kPrefab));
    EXPECT_TRUE(writer.Add("City/Harbour.scene.json", kScene));
    return writer.Text();
}

// Counts entries of the temp directory whose name starts with the prefix; rfind with position 0
// matches only at the start. Compare a count with one taken earlier in the same test.
int BundleFolders() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        count += entry.path().filename().string().rfind("velk-bundle-", 0) == 0 ? 1 : 0;
    }
    return count;
}

// Each test gets its own temp folder, so counting bundle folders is not upset by tests running beside it.
class ContentBundleTest : public ::testing::Test {
protected:
    // On POSIX systems temp_directory_path reads TMPDIR, so bundles unpack into this test's folder
    // from here on. The old value is kept for TearDown, as the environment is shared by the whole
    // process.
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) {
            oldTemp_ = old;
        }
        ::setenv("TMPDIR", temp_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (oldTemp_) {
            ::setenv("TMPDIR", oldTemp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // Declared first and so destroyed last: the folder outlives the engine that may still use
    // files in it.
    testing::TestFolder temp_;
    // Empty when TMPDIR was not set at all, in which case TearDown removes the variable again.
    std::optional<std::string> oldTemp_;
    ScopedLogCapture log_;
    Engine engine_;
};

// Loads each kind of content from one bundle, by short name and by full path, and checks values
// that can only have come from the JSON.
TEST_F(ContentBundleTest, ListsItsScenesAndAssetsAndLoadsThemByNameOrPath) {
    std::string error;
    auto bundle = ContentBundle::LoadFromMemory(CityBundle(), "city.bundle", &engine_, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->Name(), "city");
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"City/Harbour.scene.json"});
    // Prefabs are listed among the assets, while scenes appear only in the scene list.
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"City/Tuning.asset.json", "City/Crate.prefab.json"}));

    const auto tuning = bundle->LoadAsset<bundletest::Tuning>("Tuning", &error);
    ASSERT_TRUE(tuning) << error;
    EXPECT_EQ(tuning->title, "Night city");
    EXPECT_EQ(tuning->count, 3);
    // Compares pointers: the short name and the full path must lead to the same object, not to two
    // equal copies.
    EXPECT_EQ(bundle->LoadAsset<bundletest::Tuning>("City/Tuning.asset.json"), tuning) << "cached";

    EXPECT_FALSE(bundle->LoadAsset<bundletest::Tuning>("Missing", &error));
    EXPECT_NE(error.find("has no asset 'Missing'"), std::string::npos) << error;
    EXPECT_FALSE(bundle->LoadAsset<Prefab>("Harbour")) << "scenes are not assets";

    const auto prefab = bundle->LoadPrefab("Crate", &error);
    ASSERT_TRUE(prefab) << error;
    SceneObject* crate = prefab->Instantiate();
    ASSERT_TRUE(crate);
    EXPECT_FLOAT_EQ(crate->GetComponent<SampleSpinner>()->degreesPerSecond, 45.0f);

    // The scene is loaded through the engine by its plain path, which works because the bundle was
    // given this engine when it was loaded.
    const auto loaded = engine_.Scenes().LoadScene(bundle->GetAllScenePaths()[0], LoadSceneMode::Additive);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    ASSERT_EQ(loaded.scene->RootObjects().size(), 2u);
    EXPECT_EQ(loaded.scene->RootObjects()[0]->GetTransform()->Position(), Vector3(1, 2, 3));
    EXPECT_TRUE(bundle->LoadAllAssets(&error)) << error;
}

// Feeds one fault at a time to both the loader and the checker, then makes sure that no folder,
// scene or stray file remains.
TEST_F(ContentBundleTest, ABundleWithAnyFaultIsRefusedWholeAndLeavesNothing) {
    const std::string good = CityBundle();
    // Pastes the data in unquoted, so a case can supply a wrong JSON type or text that is not
    // valid JSON at all.
    auto entry = [](const std::string& path, const std::string& data) {
        return R"({"format":"velk-bundle","version":1,"entries":[{"path":")" + path + R"(","data":)" + data + "}]}";
    };
    struct Case {
        const char* name;
        std::string data;
        const char* why;
    };
    // The third value is a part of the error message, which proves that a case was refused for its
    // own fault and not for some other one. The nesting case uses 600000 opening brackets, so a
    // parser without a depth limit could exhaust the stack.
    const Case cases[] = {
        {"not JSON", "PK\x03\x04 zip bytes", "does not parse"},
        {"cut off", good.substr(0, good.size() / 2), "does not parse"},
        {"empty", "", "does not parse"},
        {"other format", R"({"format":"zip","version":1,"entries":[]})", "not a content bundle"},
        {"newer version", R"({"format":"velk-bundle","version":2,"entries":[]})", "unsupported bundle version"},
        {"no entries", R"({"format":"velk-bundle","version":1})", "no entries"},
        {"climbs out", entry("../../evil.asset.json", kTuning), "not a plain content-relative path"},
        {"absolute", entry("/etc/evil.asset.json", kTuning), "not a plain content-relative path"},
        {"odd kind", entry("City/run.sh", "{}"), "is not a .scene.json"},
        {"data not an object", entry("City/T.asset.json", "[1,2]"), "lacks its path or its data"},
        {"twice",
         R"({"format":"velk-bundle","version":1,"entries":[{"path":"A.asset.json","data":{}},{"path":"A.asset.json","data":{}}]})",
         "appears twice"},
        // The wrong kind of value where a string or number belongs is a fault like any other, never an exception.
        {"a number for the format", R"({"format":1})", "not a content bundle"},
        {"a string for the version", R"({"format":"velk-bundle","version":"1","entries":[]})", "unsupported bundle version"},
        {"a number for a path", R"({"format":"velk-bundle","version":1,"entries":[{"path":7,"data":{}}]})",
         "lacks its path or its data"},
        {"an entry that is not an object", R"({"format":"velk-bundle","version":1,"entries":[3]})",
         "lacks its path or its data"},
        {"a nesting bomb in an entry", entry("City/T.asset.json", std::string(600000, '[')), "nesting deeper than 128"},
        {"a number beyond a double", entry("City/T.asset.json", R"({"speed": 1e400})"), "does not parse"},
    };
    // Taken before the first case, so a folder left by any one of them shows in the final
    // comparison.
    const int foldersBefore = BundleFolders();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ContentBundle::LoadFromMemory(c.data, c.name, &engine_, &error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        std::string checked;
        // The checker gets the same data and must give the same reason, which keeps the two entry
        // points in agreement.
        EXPECT_FALSE(ContentBundle::Check(c.data, &checked)) << c.name;
        EXPECT_NE(checked.find(c.why), std::string::npos) << c.name << ": " << checked;
    }
    EXPECT_TRUE(ContentBundle::Check(good));
    EXPECT_EQ(BundleFolders(), foldersBefore) << "a refused bundle leaves no files behind";
    // The good bundle was only checked, never loaded, so its scene must be unknown to the engine
    // too.
    EXPECT_FALSE(engine_.Scenes().CanLoad("City/Harbour.scene.json"));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "evil.asset.json"));
}

// Unloads one bundle with each flag value. False leaves loaded assets usable and true destroys
// them, but in both cases the scenes and the unpacked files go.
TEST_F(ContentBundleTest, UnloadingKeepsOrDestroysWhatWasLoaded) {
    const int foldersBefore = BundleFolders();
    auto keep = ContentBundle::LoadFromMemory(CityBundle(), "keep", &engine_);
    ASSERT_TRUE(keep);
    const auto keptPrefab = keep->LoadPrefab("Crate");
    const auto keptTuning = keep->LoadAsset<bundletest::Tuning>("Tuning");
    // Establishes that the scene was loadable, so the refusal after unloading is a real change.
    ASSERT_TRUE(engine_.Scenes().CanLoad("City/Harbour.scene.json"));
    keep->Unload(false);
    EXPECT_FALSE(keep->IsLoaded());
    EXPECT_FALSE(engine_.Scenes().CanLoad("City/Harbour.scene.json")) << "its scenes leave with it";
    // Instantiating works from the template in memory, since the bundle's files are no longer
    // needed at this point.
    EXPECT_TRUE(keptPrefab->Instantiate()) << "a kept prefab still instantiates";
    EXPECT_EQ(keptTuning->count, 3);
    EXPECT_FALSE(keep->LoadAsset<bundletest::Tuning>("Tuning")) << "nothing more loads from an unloaded bundle";

    auto destroy = ContentBundle::LoadFromMemory(CityBundle(), "destroy", &engine_);
    ASSERT_TRUE(destroy);
    const auto prefab = destroy->LoadPrefab("Crate");
    SceneObject* instance = prefab->Instantiate();
    // The instance is checked through a handle after the unload, because the raw pointer could not
    // tell whether the object still exists.
    Handle<SceneObject> instanceHandle(instance);
    destroy->Unload(true);
    // The prefab object itself survives through the pointer held here, but it has lost its
    // template, so instantiating returns null.
    EXPECT_EQ(prefab->Root(), nullptr) << "the template went with the bundle";
    EXPECT_EQ(prefab->Instantiate(), nullptr);
    EXPECT_TRUE(instanceHandle) << "instances already made stay in their scene";
    // Both bundle objects are still in scope, so it is Unload and not their destructors that
    // removed the folders.
    EXPECT_EQ(BundleFolders(), foldersBefore);
}

// Takes content from a file on disk through the writer into a bundle file and back through the
// loader.
TEST_F(ContentBundleTest, BundlesComeFromFilesWrittenByTheWriter) {
    testing::TestFolder folder;
    ASSERT_TRUE(PlatformFiles::CreateFolder(folder.Path() / "content" / "City"));
    ASSERT_TRUE(PlatformFiles::WriteText(folder.Path() / "content" / "City" / "Tuning.asset.json", kTuning));
    ContentBundleWriter writer("from-files");
    std::string error;
    // The content root and the relative path are passed separately; the relative part becomes the
    // entry's path in the bundle.
    ASSERT_TRUE(writer.AddFile(folder.Path() / "content", "City/Tuning.asset.json", &error)) << error;
    // A path that leaves the content root is refused.
    EXPECT_FALSE(writer.AddFile(folder.Path() / "content", "../secret.asset.json", &error));
    // Broken JSON is refused when it is added, not first when the bundle is loaded. The two
    // refused entries do not spoil the writer, as the write below succeeds.
    EXPECT_FALSE(writer.Add("City/Broken.asset.json", "{", &error));
    ASSERT_TRUE(writer.Write(folder.Path() / "city.bundle", &error)) << error;

    auto bundle = ContentBundle::LoadFromFile(folder.Path() / "city.bundle", &engine_, &error);
    ASSERT_TRUE(bundle) << error;
    // The name comes from the writer, not from the file, which is called city.bundle.
    EXPECT_EQ(bundle->Name(), "from-files");
    EXPECT_TRUE(bundle->Contains("Tuning"));
    EXPECT_FALSE(ContentBundle::LoadFromFile(folder.Path() / "missing.bundle", &engine_, &error));
    // The message has to name the file, so that a failed load can be traced to its path.
    EXPECT_NE(error.find("missing.bundle"), std::string::npos);
}

} // namespace
} // namespace engine
