// Every type that a content file names by "$type" must be known to the game's registry at start: static
// libraries drop registration objects that no code refers to, and such a type fails only when a player
// loads the file that names it.

#include "app/GameBoot.h"
#include "app/tests/AppTestSupport.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using Json = nlohmann::json;

void CollectTypes(const Json& j, const std::string& file, std::map<std::string, std::string>& firstSeen)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "$type" && it.value().is_string()) firstSeen.emplace(it.value().get<std::string>(), file);
            CollectTypes(it.value(), file, firstSeen);
        }
    } else if (j.is_array()) {
        for (const Json& element : j) CollectTypes(element, file, firstSeen);
    }
}

// Generators rewrite their files on every run, but a file a generator no longer writes (from a build of
// other sources in the same folder) stays behind: a generated file well older than the newest one beside
// it is such a leftover.
bool IsLeftOverGenerated(const std::filesystem::path& root, const std::filesystem::path& file)
{
    const std::string relative = std::filesystem::relative(file, root).generic_string();
    if (relative.rfind("Generated/", 0) != 0) return false;
    const auto written = std::filesystem::last_write_time(file);
    for (const auto& sibling : std::filesystem::directory_iterator(file.parent_path())) {
        if (sibling.is_regular_file() && sibling.last_write_time() - written > std::chrono::minutes(1)) return true;
    }
    return false;
}

TEST(ContentTypes, EveryTypeThatContentNamesResolvesInTheGamesRegistry)
{
    Zumbra::Velk::App::RegisterGameTypes();
    const std::filesystem::path root = app_test::ContentFolder();
    std::map<std::string, std::string> firstSeen;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        if (IsLeftOverGenerated(root, entry.path())) continue;
        const std::string file = std::filesystem::relative(entry.path(), root).string();
        std::ifstream in(entry.path());
        const Json j = Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << file << " is not JSON";
        CollectTypes(j, file, firstSeen);
        ++files;
    }
    EXPECT_GT(files, 50) << "the content folder was read";
    ASSERT_TRUE(firstSeen.count("engine.LayerTable")) << "the layer table is among the scanned files";
    ASSERT_TRUE(firstSeen.count("engine.BoxCollider")) << "the generated city is among the scanned files";
    for (const auto& [name, file] : firstSeen) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << "'" << name << "' (named in " << file << ") is not registered at start";
        EXPECT_TRUE(type->IsConstructible()) << "'" << name << "' (named in " << file << ") cannot be created";
        std::string error;
        EXPECT_TRUE(engine::TypeRegistry::Create(name, &error)) << name << ": " << error;
    }
}

} // namespace
