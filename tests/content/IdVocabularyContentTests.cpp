// Every id the shipped content writes into an annotated field is one of the vocabulary's ids: in the
// configuration assets, and in the components of the scene and prefab files.

#include "tests/content/ContentSupport.h"

#include "app/GameBoot.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "game/framework/data/IdVocabularyCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Zumbra::SelectiveStrings::CheckIdFields;
using Zumbra::SelectiveStrings::IdProblem;

void ReportProblems(const std::string& where, const std::vector<IdProblem>& problems)
{
    for (const IdProblem& problem : problems) {
        ADD_FAILURE() << where << ": " << problem.Field << " holds '" << problem.Id << "', which none of its lists names";
    }
}

/// Checks the components of an object of a scene or prefab file and of its children; a component type that is
/// not registered is a fault of the file.
void CheckObjectJson(const std::string& file, const nlohmann::json& object)
{
    for (const nlohmann::json& component : object.value("components", nlohmann::json::array())) {
        const std::string typeName = component.value("$type", "");
        const engine::TypeInfo* type = engine::TypeRegistry::Find(typeName);
        if (type == nullptr) {
            ADD_FAILURE() << file << ": " << object.value("name", "") << ": unknown component type '" << typeName << "'";
            continue;
        }
        std::vector<IdProblem> problems;
        CheckIdFields(*type, component, problems);
        ReportProblems(file + ": " + object.value("name", ""), problems);
    }
    for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) {
        CheckObjectJson(file, child);
    }
}

} // namespace

TEST(IdVocabularyContent, EveryAuthoredIdOfTheShippedContentIsAVocabularyId)
{
    Zumbra::Velk::App::RegisterGameTypes();
    engine::Engine engine; // prefabs that assets name are made in an engine
    engine::AssetDatabase assets{content_test::ContentRoot(), &engine};
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content_test::ContentRoot() / "Velk")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".asset.json") || name.ends_with(".scene.json") || name.ends_with(".prefab.json")) {
            files.push_back(std::filesystem::relative(entry.path(), content_test::ContentRoot()).generic_string());
        }
    }
    std::set<std::string> checked;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (file.ends_with(".asset.json")) {
            // Every asset must load: one that does not would have its ids go unchecked.
            std::string error;
            const engine::TypeInfo* type = nullptr;
            const std::shared_ptr<void> asset = assets.LoadAny(file, engine::TypeOf<engine::Asset>(), &type, &error);
            if (asset == nullptr || type == nullptr) {
                ADD_FAILURE() << file << " does not load: " << error;
                continue;
            }
            std::vector<IdProblem> problems;
            CheckIdFields(engine::ObjectView{asset.get(), type}, problems);
            ReportProblems(file, problems);
        } else {
            const nlohmann::json json = content_test::ReadJson(file);
            if (file.ends_with(".scene.json")) {
                for (const nlohmann::json& object : json.value("objects", nlohmann::json::array())) {
                    CheckObjectJson(file, object);
                }
            } else {
                CheckObjectJson(file, json.value("root", nlohmann::json::object()));
            }
        }
        checked.insert(file);
    }
    EXPECT_EQ(checked.size(), files.size()) << "every file was checked";
    // The kinds of file the check must reach, so that it cannot pass by finding nothing.
    for (const char* expected : {"Velk/Global/Scenes/ScenesDatabase.asset.json", "Velk/Databases/WeaponDatabase.asset.json",
                                 "Velk/Global/Analytics/AnalyticsEvents.asset.json",
                                 "Velk/Global/Quality/QualityHigh.asset.json", "Velk/Scenes/Menu.scene.json",
                                 "Velk/Scenes/Mission0.scene.json", "Velk/Global/Scenes/LoadingView.prefab.json"}) {
        EXPECT_EQ(checked.count(expected), 1u) << expected;
    }
    EXPECT_TRUE(std::any_of(checked.begin(), checked.end(), [](const std::string& f) { return f.starts_with("Velk/Global/VFX/"); }))
        << "the effects";
    EXPECT_GE(checked.size(), 60u);
}
