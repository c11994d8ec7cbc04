/*
 * Asks the baked navigation mesh for a complete path from Home to each map place. The places come
 * from a freshly generated default city, so they match the mesh only if it was baked from that
 * same layout.
 */
#include "tools/citygen/CityGen.h"

#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace citygen;

namespace {

// The build bakes the humanoid mesh beside the generated scene; without a baked mesh there is nothing to check.
TEST(CityNavMesh, EveryMapPlaceCanBeWalkedToFromHome)
{
    const std::filesystem::path file =
        std::filesystem::path(VELK_SOURCE_DIR) / "content/Generated/MainLocation.Humanoid.navmesh";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no baked mesh at " << file;
    std::string error;
    const std::unique_ptr<NavMesh> mesh = NavMesh::LoadFromFile(file, &error);
    ASSERT_NE(mesh, nullptr) << error;

    const CityLayout layout = GenerateCity(CitySettings{});
    const CityPlace& home = layout.places.front();
    ASSERT_EQ(home.name, "Home");
    for (const CityPlace& place : layout.places) {
        NavMeshHit hit;
        // The place may lie up to 1.0 from the mesh and still count as on it.
        ASSERT_TRUE(mesh->SamplePosition(place.position, 1.0f, NavQueryFilter{}, hit)) << place.name << " is on the mesh";
        NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(home.position, place.position, NavQueryFilter{}, path)) << place.name;
        // The status is checked besides the return value, so a path that stops short of the place
        // fails too.
        EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete) << "Home to " << place.name;
    }
}

} // namespace
